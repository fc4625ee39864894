// The BSR state machine: the candidate-BSR states (pending, candidate,
// elected) and the non-candidate ones (no info, accept any, accept
// preferred), with what storing and originating a bootstrap message mean.
#include "pim4bsr.h"
#include "pim4bsrint.h"
#include "pim4int.h"

// Stores the elected BSR's bootstrap message: the RPF interface toward the
// BSR, then, for a message, its forwarding, its RP set and applying it.
static void pim4BsrStore_f(pim4BsrT *bsr, const uint8_t *body, uint32_t length, pim4InterfaceT *pimInt)
{
    pim4InterfaceT *rpfInt = nullptr;
    const ipRouteT *route = nullptr;
    uint32_t code = PIM4_RPF_NO_ROUTE;
    pim4GetRPFNeighbor(bsr->bsrAddress, &rpfInt, &route, &code);
    if (code == PIM4_RPF_FOUND || code == PIM4_RPF_DIRECT ||
        (code == PIM4_RPF_NEXT_HOP_NOT_NBR && pim4Global_g.bsmSecurityCheck == 0)) {
        bsr->bsrRPFInterface = rpfInt;
    } else {
        bsr->bsrRPFInterface = nullptr;
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 can't find RPF int to BSR.\r\n");
    }
    if (body == nullptr)
        return;
    pim4ForwardBSM(body, length, pimInt);
    pim4StoreBSM(bsr, body, length, pimInt);
    pim4RPSetUpdate(bsr, 0, 0);
}

// The elected BSR's turn: its own candidate RP into the incoming set, the
// set applied and sent.
static void pim4BsrOriginate_f(pim4BsrT *bsr)
{
    pim4CRPAdvTimerExpiry(reinterpret_cast<uintptr_t>(bsr));
    pim4RPSetUpdate(bsr, 0, 0);
    pim4OriginateBSM(bsr, nullptr);
}

struct pim4BsrEventT {
    pim4BsrT *bsr;
    uint32_t event;
    const uint8_t *body;
    uint32_t length;
    pim4InterfaceT *pimInt;
};

static void pim4BsrStoreAndWait_f(const pim4BsrEventT *e)
{
    pim4BsrStore_f(e->bsr, e->body, e->length, e->pimInt);
    pim4BsrTimerRestart(e->bsr, pim4BsTimeout());
}

static void pim4BsrPendAgain_f(pim4BsrT *bsr)
{
    pim4BsrBecomePending(bsr);
    pim4BsrTimerRestart(bsr, pim4RandOverride());
    bsr->state = PIM4_BSR_PENDING;
}

static void pim4BsrPending_f(const pim4BsrEventT *e)
{
    pim4BsrT *bsr = e->bsr;
    switch (e->event) {
    case PIM4_EV_TIMER:
        bsr->bsrRPFInterface = nullptr;
        bsr->state = PIM4_BSR_ELECTED;
        pim4BsrOriginate_f(bsr);
        pim4BsrTimerRestart(bsr, pim4BsPeriod());
        break;
    case PIM4_EV_BSM_PREFERRED:
        pim4BsrStoreAndWait_f(e);
        bsr->state = PIM4_BSR_CANDIDATE;
        break;
    case PIM4_EV_BSM_NOT_PREFERRED:
        pim4BsrPendAgain_f(bsr);
        break;
    default:
        break;
    }
}

static void pim4BsrCandidate_f(const pim4BsrEventT *e)
{
    pim4BsrT *bsr = e->bsr;
    switch (e->event) {
    case PIM4_EV_TIMER:
    case PIM4_EV_BSM_FROM_ELECTED:
        if (bsr->candBsrAddress == 0) {
            pim4BsrTimerRestart(bsr, pim4BsTimeout());
            break;
        }
        if (e->event == PIM4_EV_BSM_FROM_ELECTED)
            pim4BsrLogChange(bsr->bsrAddress, bsr->candBsrAddress);
        pim4BsrPendAgain_f(bsr);
        break;
    case PIM4_EV_BSM_PREFERRED:
        pim4BsrStoreAndWait_f(e);
        break;
    default:
        break;
    }
}

static void pim4BsrElected_f(const pim4BsrEventT *e)
{
    pim4BsrT *bsr = e->bsr;
    switch (e->event) {
    case PIM4_EV_TIMER:
    case PIM4_EV_BSM_NOT_PREFERRED:
        pim4BsrOriginate_f(bsr);
        pim4BsrTimerRestart(bsr, pim4BsPeriod());
        break;
    case PIM4_EV_BSM_PREFERRED:
        bsr->state = PIM4_BSR_CANDIDATE;
        pim4BsrStoreAndWait_f(e);
        break;
    default:
        break;
    }
}

// No info and Accept any: any bootstrap message is taken.
static void pim4BsrAcceptAny_f(const pim4BsrEventT *e)
{
    if (e->event == PIM4_EV_TIMER)
        return;
    e->bsr->state = PIM4_BSR_ACCEPT_PREFERRED;
    pim4BsrStoreAndWait_f(e);
    utlTimerStart(&e->bsr->scopeZoneTimer);
}

static void pim4BsrAcceptPreferred_f(const pim4BsrEventT *e)
{
    pim4BsrT *bsr = e->bsr;
    switch (e->event) {
    case PIM4_EV_TIMER:
        pim4BsrElectedClear(bsr);
        bsr->state = PIM4_BSR_ACCEPT_ANY;
        break;
    case PIM4_EV_BSM_PREFERRED:
        pim4BsrStoreAndWait_f(e);
        utlTimerStart(&bsr->scopeZoneTimer);
        break;
    case PIM4_EV_BSM_FROM_ELECTED:
        // The elected BSR lowered its priority: the next message of anyone
        // is preferred.
        bsr->bsrPriority = 0;
        bsr->bsrRPFInterface = nullptr;
        break;
    default:
        break;
    }
}

void pim4StateBSR(pim4BsrT *bsr, uint32_t event, const uint8_t *body, uint32_t length, pim4InterfaceT *pimInt)
{
    if (pimInt != nullptr && pimInt->mode == PIM4_MODE_DENSE)
        return;
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\npim4: info: pim4StateBSR: ");
    if (pimInt != nullptr)
        pim4Trace(PIM4_DEBUG_DEVELOP, "due to msg on int=%s", pim4IntName(pimInt));
    else
        pim4Trace(PIM4_DEBUG_DEVELOP, "due to user or timer");
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\n              entry state=%u, event=%u, ", bsr->state, event);
    const pim4BsrEventT e{bsr, event, body, length, pimInt};
    switch (bsr->state) {
    case PIM4_BSR_PENDING:
        pim4BsrPending_f(&e);
        break;
    case PIM4_BSR_CANDIDATE:
        pim4BsrCandidate_f(&e);
        break;
    case PIM4_BSR_ELECTED:
        pim4BsrElected_f(&e);
        break;
    case PIM4_BSR_NO_INFO:
    case PIM4_BSR_ACCEPT_ANY:
        pim4BsrAcceptAny_f(&e);
        break;
    case PIM4_BSR_ACCEPT_PREFERRED:
        pim4BsrAcceptPreferred_f(&e);
        break;
    default:
        break;
    }
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nexit state=%u\r\n", bsr->state);
}
