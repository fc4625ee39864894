// Admission of traffic control reservations against the bandwidth limit of
// their interface, and their modification: only a Controlled-Load flowspec
// on an interface where RSVP is enabled is accounted; a rate whose r x 8
// does not fit the 32-bit bandwidth fields is refused there, never wrapped.
#include "rsvpint.h"

namespace {

constexpr uint32_t NAME_SIZE_f = 32;
constexpr uint32_t SESSION_TEXT_SIZE_f = 64;

// The interface record when RSVP is enabled on it, else null.
rsvpInterfaceT *AccountingInterface(const rsvpTcStateT *tc)
{
    rsvpInterfaceT *iface = rsvpInterfaceGet(tc->outIfCode);
    return iface != nullptr && iface->enabled != 0 ? iface : nullptr;
}

bool ControlledLoad(const rsvpFlowspecT *flowspec)
{
    return flowspec != nullptr && flowspec->length != 0 && rsvpFlowspecValid(flowspec->body, flowspec->length) != 0;
}

void Log(uint32_t subtype, const rsvpTcStateT *tc)
{
    char name[NAME_SIZE_f];
    rsvpIfCodeName(tc->outIfCode, name, sizeof(name));
    if (subtype == RSVP_LOG_RESV_DENIED) {
        rsvpLogEvent(subtype, name);
        return;
    }
    char session[SESSION_TEXT_SIZE_f];
    rsvpSessionText(tc->session, session, sizeof(session));
    rsvpLogEvent(subtype, name, session);
}

void Deny(const rsvpTcStateT *tc, const rsvpFlowspecT *flowspec)
{
    rsvpDebugTc(RSVP_TC_ADMISSION_ERROR, tc, tc->flowspec, flowspec);
    Log(RSVP_LOG_RESV_DENIED, tc);
}

// Reserves `bps` on the interface for the reservation and counts it as
// admitted there and in the total.
void Hold(rsvpTcStateT *tc, rsvpInterfaceT *iface, uint32_t bps)
{
    rsvpInterfaceReserve(tc->outIfCode, bps);
    tc->reservedBps = bps;
    if (tc->admitted == 0) {
        tc->admitted = 1;
        ++iface->reservations;
        ++rsvpCounters_g.reservations;
    }
}

// Gives the reservation's bandwidth back and counts it out.
void Drop(rsvpTcStateT *tc)
{
    rsvpInterfaceRelease(tc->outIfCode, tc->reservedBps);
    tc->reservedBps = 0;
    tc->admitted = 0;
    if (rsvpInterfaceT *iface = rsvpInterfaceGet(tc->outIfCode); iface != nullptr && iface->reservations != 0)
        --iface->reservations;
    if (rsvpCounters_g.reservations != 0)
        --rsvpCounters_g.reservations;
}

void TspecSet(rsvpTcStateT *tc, const rsvpTspecT *tspec)
{
    if (tspec == tc->tspec)
        return;
    if (tspec == nullptr)
        tc->tspec->length = 0;
    else
        *tc->tspec = *tspec;
}

void sessionAdmit_f(rsvpSessionT *session, uintptr_t index)
{
    utlListIterT it{};
    if (utlListIterInit(&it, session->tcList) != 0)
        return;
    while (utlListIterValid(&it)) {
        auto *tc = reinterpret_cast<rsvpTcStateT *>(utlListIterNext(&it));
        if (tc->admitted == 0 && rsvpIfCodeIndex(tc->outIfCode) == index)
            rsvpTcAdmit(tc);
    }
}

}  // namespace

void rsvpTcInterfaceAdmit(uint32_t index)
{
    rsvpSessionWalk(sessionAdmit_f, index);
}

uint32_t rsvpTcAdmit(rsvpTcStateT *tc)
{
    rsvpInterfaceT *iface = AccountingInterface(tc);
    if (iface == nullptr || !ControlledLoad(tc->flowspec))
        return 0;
    rsvpInterfaceBandwidthUpdate(tc->outIfCode);
    uint32_t overflow = 0;
    const uint32_t bps = rsvpFlowspecRateBps(tc->flowspec, &overflow);
    if (overflow != 0 || iface->availableBps < bps) {
        Deny(tc, tc->flowspec);
        return 2;
    }
    Hold(tc, iface, bps);
    rsvpDebugTc(RSVP_TC_FLOW_ADDED, tc, nullptr, tc->flowspec);
    Log(RSVP_LOG_RESV_ADDED, tc);
    return 0;
}

uint32_t rsvpTcModify(rsvpTcStateT *tc, const rsvpFlowspecT *flowspec, const rsvpTspecT *tspec)
{
    if (flowspec == nullptr || flowspec->length == 0) {
        if (tc->admitted != 0) {
            Drop(tc);
            rsvpDebugTc(RSVP_TC_FLOW_REMOVED, tc, tc->flowspec, nullptr);
            Log(RSVP_LOG_RESV_REMOVED, tc);
        }
        tc->flowspec->length = 0;
        TspecSet(tc, tspec);
        return 0;
    }
    rsvpInterfaceT *iface = AccountingInterface(tc);
    if (iface != nullptr && ControlledLoad(flowspec)) {
        const uint32_t held = tc->reservedBps;
        if (tc->admitted != 0)
            rsvpInterfaceRelease(tc->outIfCode, held);
        else
            rsvpInterfaceBandwidthUpdate(tc->outIfCode);
        uint32_t overflow = 0;
        const uint32_t bps = rsvpFlowspecRateBps(flowspec, &overflow);
        if (overflow != 0 || iface->availableBps < bps) {
            if (tc->admitted != 0)
                rsvpInterfaceReserve(tc->outIfCode, held);
            Deny(tc, flowspec);
            return 2;
        }
        rsvpDebugTc(RSVP_TC_FLOW_CHANGED, tc, tc->flowspec, flowspec);
        *tc->flowspec = *flowspec;
        Hold(tc, iface, bps);
    } else {
        // Not accounted here: a reservation that held bandwidth on an
        // interface that still accounts it, but is no longer Controlled-Load,
        // gives it back; where RSVP is not enabled the bandwidth stays as it is.
        if (tc->admitted != 0 && iface != nullptr) {
            Drop(tc);
            Log(RSVP_LOG_RESV_REMOVED, tc);
        }
        *tc->flowspec = *flowspec;
    }
    TspecSet(tc, tspec);
    return 0;
}
