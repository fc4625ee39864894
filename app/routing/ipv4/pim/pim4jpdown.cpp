// The downstream join/prune machines: the join state neighbours asked for
// on each interface, per (*,*,RP), (*,G), (S,G) and (S,G,rpt) record, and
// the receive operations that feed them.
#include "pim4bsr.h"
#include "pim4int.h"
#include "pim4sm.h"

namespace {

uint32_t pim4PrunePendingTime_f(const pim4InterfaceT *pimInt)
{
    return pimInt->nbrCount < 2 ? PIM4_PRUNE_PENDING_ONE : PIM4_PRUNE_PENDING_MANY;
}

// One step of the table the (*,*,RP), (*,G) and (S,G) records share; true
// when a Prune-Echo is due.
bool pim4DownStep_f(uint32_t *state, uint32_t *prunePending, uint32_t *expiry, const pim4InterfaceT *pimInt,
                    uint32_t event)
{
    switch (*state) {
    case PIM4_ST_NO_INFO:
        if (event == PIM4_EV_RX_JOIN)
            *state = PIM4_ST_JOINED;
        return false;
    case PIM4_ST_JOINED:
        if (event == PIM4_EV_RX_PRUNE) {
            *prunePending = pim4PrunePendingTime_f(pimInt);
            *state = PIM4_ST_PRUNE_PENDING;
        } else if (event == PIM4_EV_TIMER) {
            *state = PIM4_ST_NO_INFO;
        }
        return false;
    case PIM4_ST_PRUNE_PENDING:
        if (event == PIM4_EV_RX_JOIN) {
            *prunePending = 0;
            *state = PIM4_ST_JOINED;
        } else if (event == PIM4_EV_PRUNE_PENDING_EXPIRED) {
            *expiry = 0;
            *state = PIM4_ST_NO_INFO;
            return true;
        } else if (event == PIM4_EV_TIMER) {
            *prunePending = 0;
            *state = PIM4_ST_NO_INFO;
        }
        return false;
    default:
        return false;
    }
}

// Raises an expiry timer to a received holdtime that is larger.
void pim4ExpiryRaise_f(uint32_t *expiry, uint32_t holdtime)
{
    if (holdtime > *expiry)
        *expiry = holdtime;
}

}  // namespace

void pim4StateStarStarRPDownstreamJP(pim4RPEntryIntT *rpInt, uint32_t event)
{
    const uint32_t old = rpInt->dsState;
    pim4JPTraceEntry("\r\npim4: info: pim4StateStarStarRPDownstreamJP: (S,G) int=%s", pim4IntName(rpInt->pimInterface),
                     0, 0, rpInt->rpEntry->rpAddress, old, event);
    if (pim4DownStep_f(&rpInt->dsState, &rpInt->prunePendingTimer, &rpInt->expiryTimer, rpInt->pimInterface, event))
        pim4SendStarStarRPPruneEcho(rpInt);
    if (rpInt->dsState != old)
        pim4RPEntryIntDownstreamChanged(rpInt);
    pim4JPTraceExit(rpInt->dsState);
}

void pim4StateStarGDownstreamJP(pim4StarGIntT *starGInt, uint32_t event)
{
    const uint32_t old = starGInt->dsState;
    pim4JPTraceEntry("\r\npim4: info: pim4StateStarGDownstreamJP: (S,G) int=%s", pim4IntName(starGInt->pimInterface),
                     0, starGInt->starG->group, 0, old, event);
    if (pim4DownStep_f(&starGInt->dsState, &starGInt->prunePendingTimer, &starGInt->expiryTimer,
                       starGInt->pimInterface, event))
        pim4SendStarGPruneEcho(starGInt);
    if (starGInt->dsState != old)
        pim4StarGIntDownstreamChanged(starGInt);
    pim4JPTraceExit(starGInt->dsState);
}

void pim4StateSGDownstreamJP(pim4SGIntT *sgInt, uint32_t event)
{
    const uint32_t old = sgInt->dsState;
    pim4JPTraceEntry("\r\npim4: info: pim4StateSGDownstreamJP: (S,G) int=%s", pim4IntName(sgInt->pimIntPt),
                     sgInt->sg->sourcePt->address, sgInt->sg->starGPt->group, 0, old, event);
    if (pim4DownStep_f(&sgInt->dsState, &sgInt->prunePendingTimer, &sgInt->expiryTimer, sgInt->pimIntPt, event))
        pim4SendSGPruneEcho(sgInt);
    if (sgInt->dsState != old)
        pim4SGIntDownstreamChanged(sgInt);
    pim4JPTraceExit(sgInt->dsState);
}

void pim4StateSGrptDownstreamJP(pim4SGIntT *sgInt, uint32_t event)
{
    uint32_t &state = sgInt->rptDsState;
    const uint32_t old = state;
    pim4JPTraceEntry("\r\npim4: info: pim4StateSGrptDownstreamJP: (S,G) int=%s", pim4IntName(sgInt->pimIntPt),
                     sgInt->sg->sourcePt->address, sgInt->sg->starGPt->group, 0, old, event);
    switch (state) {
    case PIM4_ST_NO_INFO:
        if (event == PIM4_EV_RX_PRUNE_RPT) {
            sgInt->rptPrunePendingTimer = pim4PrunePendingTime_f(sgInt->pimIntPt);
            state = PIM4_ST_PRUNE_PENDING;
        }
        break;
    case PIM4_ST_PRUNED:
        if (event == PIM4_EV_RX_JOIN)
            state = PIM4_ST_PRUNE_TEMP;
        else if (event == PIM4_EV_RX_JOIN_RPT || event == PIM4_EV_TIMER)
            state = PIM4_ST_NO_INFO;
        break;
    case PIM4_ST_PRUNE_PENDING:
        if (event == PIM4_EV_RX_JOIN)
            state = PIM4_ST_PRUNE_PENDING_TEMP;
        else if (event == PIM4_EV_RX_JOIN_RPT)
            state = PIM4_ST_NO_INFO;
        else if (event == PIM4_EV_PRUNE_PENDING_EXPIRED)
            state = PIM4_ST_PRUNED;
        break;
    case PIM4_ST_PRUNE_TEMP:
        if (event == PIM4_EV_RX_PRUNE_RPT)
            state = PIM4_ST_PRUNED;
        else if (event == PIM4_EV_END_OF_MESSAGE)
            state = PIM4_ST_NO_INFO;
        break;
    case PIM4_ST_PRUNE_PENDING_TEMP:
        if (event == PIM4_EV_RX_PRUNE_RPT)
            state = PIM4_ST_PRUNE_PENDING;
        else if (event == PIM4_EV_END_OF_MESSAGE)
            state = PIM4_ST_NO_INFO;
        break;
    default:
        break;
    }
    if (state == PIM4_ST_NO_INFO)
        sgInt->rptPrunePendingTimer = 0;
    if (state != old)
        pim4EventSGrptInheOut(sgInt);
    pim4JPTraceExit(state);
}

void pim4JPRxStarStarRP(pim4RPEntryT *rp, pim4InterfaceT *pimInt, uint32_t join, uint32_t holdtime)
{
    pim4RPEntryIntT *rpInt = pim4RPEntryIntFind(rp, pimInt);
    if (rpInt == nullptr)
        return;
    if (join)
        pim4ExpiryRaise_f(&rpInt->expiryTimer, holdtime);
    rp->holdtime = pim4Global_g.keepAliveTime;
    pim4StateStarStarRPDownstreamJP(rpInt, join ? PIM4_EV_RX_JOIN : PIM4_EV_RX_PRUNE);
}

void pim4JPRxStarG(pim4StarGT *starG, pim4InterfaceT *pimInt, uint32_t join, uint32_t holdtime)
{
    pim4StarGIntT *starGInt = pim4StarGIntFind(starG, pimInt);
    if (starGInt == nullptr)
        return;
    starG->expiry = 3 * pim4Global_g.keepAliveTime;
    if (!join) {
        pim4StateStarGDownstreamJP(starGInt, PIM4_EV_RX_PRUNE);
        return;
    }
    pim4ExpiryRaise_f(&starGInt->expiryTimer, holdtime);
    pim4StateStarGDownstreamJP(starGInt, PIM4_EV_RX_JOIN);
    pim4StateStarGAssert(starGInt, PIM4_EV_RX_JOIN, nullptr, 0, 0);
    utlListIterT it{};
    utlListIterInit(&it, starG->sgList);
    while (pim4SGT *sg = pim4ListNext<pim4SGT>(&it)) {
        if (pim4SGIntT *sgInt = pim4SGIntFind(sg, pimInt); sgInt != nullptr)
            pim4StateSGrptDownstreamJP(sgInt, PIM4_EV_RX_JOIN);
    }
}

void pim4JPRxSGrpt(pim4SGT *sg, pim4InterfaceT *pimInt, uint32_t join, uint32_t holdtime)
{
    pim4SGIntT *sgInt = pim4SGIntFind(sg, pimInt);
    if (sgInt == nullptr)
        return;
    if (join) {
        pim4StateSGrptDownstreamJP(sgInt, PIM4_EV_RX_JOIN_RPT);
        return;
    }
    pim4ExpiryRaise_f(&sgInt->rptExpiryTimer, holdtime);
    pim4StateSGrptDownstreamJP(sgInt, PIM4_EV_RX_PRUNE_RPT);
}

void pim4JPRxSG(pim4SGT *sg, pim4InterfaceT *pimInt, uint32_t join, uint32_t holdtime)
{
    pim4SGIntT *sgInt = pim4SGIntFind(sg, pimInt);
    if (sgInt == nullptr)
        return;
    if (!join) {
        pim4StateSGDownstreamJP(sgInt, PIM4_EV_RX_PRUNE);
        return;
    }
    pim4ExpiryRaise_f(&sgInt->expiryTimer, holdtime);
    pim4StateSGDownstreamJP(sgInt, PIM4_EV_RX_JOIN);
    pim4StateSGAssert(sgInt, PIM4_EV_RX_JOIN, nullptr, 0, 0);
}

void pim4JPRxEndOfMessage()
{
    utlListIterT it{};
    utlListIterInit(&it, pim4Sm_g.starGList);
    while (pim4StarGT *starG = pim4ListNext<pim4StarGT>(&it)) {
        utlListIterT sgIt{};
        utlListIterInit(&sgIt, starG->sgList);
        while (pim4SGT *sg = pim4ListNext<pim4SGT>(&sgIt)) {
            utlListIterT intIt{};
            utlListIterInit(&intIt, sg->interfaces);
            while (pim4SGIntT *sgInt = pim4ListNext<pim4SGIntT>(&intIt)) {
                if (sgInt->rptDsState == PIM4_ST_PRUNE_TEMP || sgInt->rptDsState == PIM4_ST_PRUNE_PENDING_TEMP)
                    pim4StateSGrptDownstreamJP(sgInt, PIM4_EV_END_OF_MESSAGE);
            }
        }
    }
}
