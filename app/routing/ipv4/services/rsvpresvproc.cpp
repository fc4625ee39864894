// Resv messages: the session's checks (path state, ports, style), then each
// flow descriptor finds or makes the reservation state of its next hop and
// senders, which traffic control merges and admits; a reservation that
// changed is refreshed towards the previous hops of its senders.
#include <cstring>

#include "rsvpint.h"

namespace {

// The fields of a Resv that its processing reads (the receive step made
// sure each object is there).
struct resvMsgT {
    rsvpSessionKeyT key;
    uint8_t style;
    uint32_t hopAddress;
    uint32_t hopLih;
    uint32_t refreshPeriod;
};

// A path state routed out of the interface the Resv names and, for FF and
// SE, a sender the descriptor lists.
bool selected_f(const rsvpPathStateT *path, uint32_t lih, uint8_t style, const rsvpFlowDescT *desc)
{
    if (rsvpOutIfListHas(path->outIfList, lih) == 0)
        return false;
    return style == RSVP_STYLE_WF || rsvpFilterListHas(desc->filterList, path->senderAddress, path->senderPort) != 0;
}

uint32_t selectedCount_f(const rsvpSessionT *session, const resvMsgT &msg, const rsvpFlowDescT *desc)
{
    uint32_t count = 0;
    utlListIterT it;
    utlListIterInit(&it, session->pathList);
    while (utlListIterValid(&it))
        if (selected_f(reinterpret_cast<const rsvpPathStateT *>(utlListIterNext(&it)), msg.hopLih, msg.style, desc))
            ++count;
    return count;
}

bool filterIs_f(const rsvpPathStateT *path, uintptr_t filter)
{
    const auto *want = reinterpret_cast<const rsvpFilterT *>(filter);
    return path->senderAddress == want->address && path->senderPort == want->port;
}

// A descriptor keeps the filters of senders that are routed out of the
// Resv's interface.
void unroutedFiltersRemove_f(const rsvpSessionT *session, uint32_t lih, rsvpFlowDescT *desc)
{
    utlListIterT it;
    utlListIterInit(&it, desc->filterList);
    while (utlListIterValid(&it)) {
        const auto *filter = reinterpret_cast<const rsvpFilterT *>(utlListIterNext(&it));
        if (rsvpPathStateRoutedTo(session, lih, filterIs_f, reinterpret_cast<uintptr_t>(filter)) == nullptr)
            rsvpFilterListRemove(desc->filterList, filter->address, filter->port);
    }
}

// Only a Controlled-Load flowspec goes into a reservation state; 1 when it
// replaced a different one.
bool flowspecTake_f(rsvpResvStateT *resv, const rsvpObjRefT &body)
{
    rsvpFlowspecT incoming{};
    if (body.body == nullptr || rsvpFlowspecValid(body.body, body.length) == 0 ||
        rsvpFlowspecFromMsg(&incoming, body) == 0)
        return false;
    if (resv->flowspec == nullptr) {
        if ((resv->flowspec = rsvpFlowspecAlloc()) == nullptr)
            return false;
    } else if (resv->flowspec->length == incoming.length &&
               std::memcmp(resv->flowspec->body, incoming.body, incoming.length) == 0) {
        return false;
    }
    *resv->flowspec = incoming;
    return true;
}

// What a refused change asked for leaves the state again: kept, it would
// weigh on every later merge of its interface, and the receiver's next
// refresh with the same request is a change again, refused again.
void flowspecRestore_f(rsvpResvStateT *resv, bool hadFlowspec, const rsvpFlowspecT &previous)
{
    if (resv->flowspec == nullptr)
        return;
    if (hadFlowspec) {
        *resv->flowspec = previous;
        return;
    }
    rsvpFlowspecFree(resv->flowspec);
    resv->flowspec = nullptr;
}

bool scopeTake_f(rsvpResvStateT *resv, const rsvpPacketT *parsed)
{
    bool changed = false;
    const uint32_t count = rsvpObjScopeCount(parsed);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t sender = rsvpObjScopeAddress(parsed, i);
        if (rsvpAddressListHas(resv->scopeList, sender) == 0) {
            rsvpAddressListAdd(resv->scopeList, sender);
            changed = true;
        }
    }
    return changed;
}

bool filtersTake_f(rsvpResvStateT *resv, const rsvpFlowDescT *desc)
{
    bool changed = false;
    utlListIterT it;
    utlListIterInit(&it, desc->filterList);
    while (utlListIterValid(&it)) {
        const auto *filter = reinterpret_cast<const rsvpFilterT *>(utlListIterNext(&it));
        if (rsvpFilterListHas(resv->filterList, filter->address, filter->port) == 0) {
            rsvpFilterListAdd(resv->filterList, filter->address, filter->port);
            changed = true;
        }
    }
    return changed;
}

void feedersMark_f(const rsvpResvStateT *resv)
{
    utlListIterT it;
    utlListIterInit(&it, resv->session->pathList);
    while (utlListIterValid(&it)) {
        auto *path = reinterpret_cast<rsvpPathStateT *>(utlListIterNext(&it));
        if (rsvpPathFeedsResv(path, resv) != 0)
            path->resvRefreshNeeded = 1;
    }
}

// One flow descriptor; true when traffic control changed.
bool flowDescProcess_f(rsvpSessionT *session, rsvpPacketT *parsed, const resvMsgT &msg, rsvpFlowDescT *desc)
{
    if (selectedCount_f(session, msg, desc) == 0) {
        rsvpResvErrSend(parsed, RSVP_ERR_NO_SENDER, 0, 0);
        return false;
    }
    if (msg.style != RSVP_STYLE_WF)
        unroutedFiltersRemove_f(session, msg.hopLih, desc);
    rsvpResvStateT *resv = rsvpResvStateFind(session, msg.hopAddress, msg.style, desc->filterList);
    const bool created = resv == nullptr;
    if (created) {
        resv = rsvpResvStateCreate(session, msg.hopAddress, msg.hopLih, msg.style, parsed->ifCode);
        if (resv == nullptr)
            return false;
    }
    const bool hadFlowspec = resv->flowspec != nullptr;
    const rsvpFlowspecT previous = hadFlowspec ? *resv->flowspec : rsvpFlowspecT{};
    bool changed = filtersTake_f(resv, desc);
    changed = flowspecTake_f(resv, desc->flowspec) || changed;
    changed = scopeTake_f(resv, parsed) || changed;
    if (created || msg.refreshPeriod > resv->refreshPeriod)
        resv->refreshPeriod = msg.refreshPeriod;
    utlTimerTimeoutSet(&resv->lifetimeTimer, rsvpLifetimeTicks(resv->refreshPeriod));
    utlTimerStart(&resv->lifetimeTimer);
    uint32_t result = RSVP_TC_UNCHANGED;
    const uint32_t receiver = rsvpObjConfirmGet(parsed);
    if (receiver != 0)
        resv->confirmAddress = receiver;
    if (receiver != 0 || changed || created)
        result = rsvpTcUpdate(parsed, resv);
    if (result == RSVP_TC_FAILED) {
        if (created)
            rsvpResvStateDelete(resv);
        else
            flowspecRestore_f(resv, hadFlowspec, previous);
        return false;
    }
    rsvpDebugResvState(resv, created ? "Added" : "Refreshed");
    if (result != RSVP_TC_CHANGED)
        return false;
    feedersMark_f(resv);
    return true;
}

bool styleConflict_f(const rsvpSessionT *session, uint8_t style)
{
    utlListIterT it;
    utlListIterInit(&it, session->resvList);
    while (utlListIterValid(&it))
        if (reinterpret_cast<const rsvpResvStateT *>(utlListIterNext(&it))->style != style)
            return true;
    return false;
}

void resvProcess_f(rsvpPacketT *parsed)
{
    resvMsgT msg{};
    rsvpObjSessionGet(parsed, &msg.key);
    msg.style = static_cast<uint8_t>(rsvpObjStyleGet(parsed));
    rsvpObjHopGet(parsed, &msg.hopAddress, &msg.hopLih);
    msg.refreshPeriod = rsvpObjRefreshGet(parsed);
    rsvpSessionT *session = rsvpSessionFind(msg.key.destAddress, msg.key.protocolId, msg.key.destPort);
    if (session == nullptr || utlListCountGet(session->pathList) == 0) {
        rsvpResvErrSend(parsed, RSVP_ERR_NO_PATH, 0, 0);
        ++rsvpCounters_g.errNoSessionState;
        return;
    }
    if (rsvpPortsConflict(session->destPort, msg.key.destPort)) {
        rsvpResvErrSend(parsed, RSVP_ERR_DEST_PORT_CONFLICT, 0, 0);
        ++rsvpCounters_g.errDestPortConflict;
        return;
    }
    if (styleConflict_f(session, msg.style)) {
        rsvpResvErrSend(parsed, RSVP_ERR_STYLE_CONFLICT, msg.style, 0);
        ++rsvpCounters_g.errStyleConflict;
        return;
    }
    bool changed = false;
    if (msg.style == RSVP_STYLE_FF || msg.style == RSVP_STYLE_SE) {
        for (uint32_t i = 0; i < parsed->flowDescCount; ++i)
            changed = flowDescProcess_f(session, parsed, msg, &parsed->flowDesc[i]) || changed;
    } else if (msg.style == RSVP_STYLE_WF) {
        changed = flowDescProcess_f(session, parsed, msg, &parsed->flowDesc[0]);
    } else {
        rsvpResvErrSend(parsed, RSVP_ERR_UNKNOWN_STYLE, 0, 0);
        return;
    }
    if (utlTimerIsRunning(&session->resvRefreshTimer) == 0) {
        utlTimerTimeoutSet(&session->resvRefreshTimer, rsvpRefreshTicks(session->refreshPeriod));
        utlTimerStart(&session->resvRefreshTimer);
    }
    if (changed)
        rsvpResvRefreshMarked(session);
    ++rsvpCounters_g.inResv;
}

}  // namespace

void rsvpResvProcess(rsvpPacketT *parsed)
{
    resvProcess_f(parsed);
    rsvpPacketFree(parsed);
}
