// Teardown: a PathTear removes a sender's path state and the reservations
// that only it fed, and goes on downstream; a ResvTear removes a next hop's
// reservation states, goes upstream to the previous hops of the senders it
// names, and refreshes what other receivers still reserve there.
#include "ipgrx.h"
#include "rsvpint.h"

namespace {

constexpr uint32_t IP_TTL_OFFSET_f = 8;

// The descriptors of one forwarded ResvTear. Main loop only; the forwarder
// sends without processing a message.
rsvpFlowDescT tearDescs_f[RSVP_FLOWDESC_MAX];

template <typename T>
T *next_f(utlListIterT *it)
{
    return reinterpret_cast<T *>(utlListIterNext(it));
}

bool otherThan_f(const rsvpPathStateT *path, uintptr_t torn)
{
    return path != reinterpret_cast<const rsvpPathStateT *>(torn);
}

// The reservations the torn sender took part in: an FF or SE state loses
// the sender's filter (and goes with its last one), a WF state goes when
// no other sender is routed to its interface. A WF state that stays is
// updated once the torn path state is gone (its interface noted in
// `shared`; at once when there is no list), so that the reservation's
// TSPEC sum and merged flag count only the senders that remain.
void senderReservationsDrop_f(const rsvpPathStateT *path, utlListT shared)
{
    utlListIterT it;
    utlListIterInit(&it, path->session->resvList);
    while (utlListIterValid(&it)) {
        auto *resv = next_f<rsvpResvStateT>(&it);
        if (rsvpOutIfListHas(path->outIfList, resv->outIfCode) == 0)
            continue;
        if (resv->style == RSVP_STYLE_WF) {
            if (rsvpPathStateRoutedTo(path->session, resv->outIfCode, otherThan_f,
                                      reinterpret_cast<uintptr_t>(path)) == nullptr)
                rsvpResvStateDelete(resv);
            else if (shared == nullptr)
                rsvpTcUpdate(nullptr, resv);
            else
                rsvpAddressListAdd(shared, resv->outIfCode);
            continue;
        }
        if (rsvpFilterListHas(resv->filterList, path->senderAddress, path->senderPort) == 0)
            continue;
        if (utlListCountGet(resv->filterList) == 1) {
            rsvpResvStateDelete(resv);
            continue;
        }
        rsvpFilterListRemove(resv->filterList, path->senderAddress, path->senderPort);
        rsvpTcUpdate(nullptr, resv);
    }
}

// The WF reservations of the interfaces noted, once each: an interface's
// WF states share one traffic control reservation.
void sharedUpdate_f(rsvpSessionT *session, utlListT shared)
{
    utlListIterT it;
    utlListIterInit(&it, session->resvList);
    while (utlListIterValid(&it)) {
        auto *resv = next_f<rsvpResvStateT>(&it);
        if (resv->style != RSVP_STYLE_WF || rsvpAddressListHas(shared, resv->outIfCode) == 0)
            continue;
        rsvpAddressListRemove(shared, resv->outIfCode);
        rsvpTcUpdate(nullptr, resv);
    }
}

void pathTearProcess_f(rsvpPacketT *parsed)
{
    rsvpPathStateT *path = rsvpMsgPathState(parsed);
    if (path == nullptr)
        return;
    if (parsed->ip[IP_TTL_OFFSET_f] == 0) {
        ++rsvpCounters_g.errTTLZero;
        return;
    }
    rsvpPathTearForward(parsed, path);
    rsvpSessionT *session = path->session;
    utlListT shared = rsvpAddressListCreate();
    senderReservationsDrop_f(path, shared);
    // Another sender reaches each interface noted: the session outlives
    // the path state.
    const bool update = shared != nullptr && utlListCountGet(shared) != 0;
    rsvpPathStateDelete(path);
    if (update)
        sharedUpdate_f(session, shared);
    rsvpAddressListDestroy(shared);
    ++rsvpCounters_g.inPathTear;
}

bool descHasSender_f(const rsvpFlowDescT *desc, const rsvpPathStateT *path)
{
    return rsvpFilterListHas(desc->filterList, path->senderAddress, path->senderPort) != 0;
}

// SE: the listed senders leave the next hop's reservation states, and a
// state left without any goes.
bool sharedFiltersRemove_f(rsvpSessionT *session, rsvpPacketT *parsed, uint32_t nextHop)
{
    bool changed = false;
    utlListIterT it;
    utlListIterInit(&it, session->resvList);
    while (utlListIterValid(&it)) {
        auto *resv = next_f<rsvpResvStateT>(&it);
        if (resv->nextHopAddress != nextHop || resv->style != RSVP_STYLE_SE)
            continue;
        bool removed = false;
        for (uint32_t i = 0; i < parsed->flowDescCount; ++i) {
            utlListIterT filters;
            utlListIterInit(&filters, parsed->flowDesc[i].filterList);
            while (utlListIterValid(&filters)) {
                const auto *filter = next_f<const rsvpFilterT>(&filters);
                if (rsvpFilterListHas(resv->filterList, filter->address, filter->port) != 0) {
                    rsvpFilterListRemove(resv->filterList, filter->address, filter->port);
                    removed = true;
                }
            }
        }
        if (!removed)
            continue;
        changed = true;
        if (utlListCountGet(resv->filterList) == 0)
            rsvpResvStateDelete(resv);
        else
            rsvpTcUpdate(nullptr, resv);
    }
    return changed;
}

// The next hop's reservation states the ResvTear names go; true when any did.
bool reservationsTear_f(rsvpSessionT *session, rsvpPacketT *parsed, uint8_t style, uint32_t nextHop)
{
    if (style == RSVP_STYLE_SE)
        return sharedFiltersRemove_f(session, parsed, nextHop);
    if (style == RSVP_STYLE_WF) {
        rsvpResvStateT *resv = rsvpResvStateFind(session, nextHop, style, nullptr);
        if (resv != nullptr)
            rsvpResvStateDelete(resv);
        return resv != nullptr;
    }
    bool changed = false;
    for (uint32_t i = 0; i < parsed->flowDescCount; ++i) {
        rsvpResvStateT *resv = rsvpResvStateFind(session, nextHop, style, parsed->flowDesc[i].filterList);
        if (resv != nullptr) {
            rsvpResvStateDelete(resv);
            changed = true;
        }
    }
    return changed;
}

// The path states a ResvTear arriving over `lih` concerns: forwarding ones
// routed out of that interface.
bool upstreamOf_f(const rsvpPathStateT *path, uint32_t lih)
{
    return path->inactive == 0 && rsvpOutIfListHas(path->outIfList, lih) != 0;
}

// Each previous hop gets one ResvTear with the descriptors of its senders
// that no copy carries yet (WF: all of them, and a copy even without one).
// Nothing is sent to a previous hop that is not remote (0 stands for the
// proxy agent's senders).
void tearForward_f(const rsvpSessionT *session, rsvpPacketT *parsed, uint8_t style, uint32_t lih)
{
    for (uint32_t i = 0; i < parsed->flowDescCount; ++i)
        parsed->flowDesc[i].sent = 0;
    utlListIterT it;
    utlListIterInit(&it, session->pathList);
    rsvpPathStateT *run = nullptr;
    uint32_t count = 0;
    for (;;) {
        rsvpPathStateT *path = utlListIterValid(&it) ? next_f<rsvpPathStateT>(&it) : nullptr;
        if (path != nullptr && !upstreamOf_f(path, lih))
            continue;
        if (run != nullptr && (path == nullptr || path->prevHopAddress != run->prevHopAddress)) {
            if (count != 0 || style == RSVP_STYLE_WF)
                rsvpResvTearForward(parsed, run, tearDescs_f, count);
            run = nullptr;
            count = 0;
        }
        if (path == nullptr)
            return;
        if (!rsvpHopIsRemote(path->prevHopAddress))
            continue;
        if (run == nullptr)
            run = path;
        for (uint32_t i = 0; i < parsed->flowDescCount; ++i) {
            rsvpFlowDescT *desc = &parsed->flowDesc[i];
            if (desc->sent != 0 || (style != RSVP_STYLE_WF && !descHasSender_f(desc, path)))
                continue;
            desc->sent = 1;
            tearDescs_f[count++] = *desc;
        }
    }
}

// Senders of the interface that a remaining reservation still covers get a
// refresh upstream; true when any did.
bool coveredMark_f(rsvpSessionT *session, uint32_t lih)
{
    bool marked = false;
    utlListIterT it;
    utlListIterInit(&it, session->pathList);
    while (utlListIterValid(&it)) {
        auto *path = next_f<rsvpPathStateT>(&it);
        if (!upstreamOf_f(path, lih))
            continue;
        utlListIterT states;
        utlListIterInit(&states, session->resvList);
        while (utlListIterValid(&states)) {
            if (rsvpPathFeedsResv(path, next_f<const rsvpResvStateT>(&states)) != 0) {
                path->resvRefreshNeeded = 1;
                marked = true;
                break;
            }
        }
    }
    return marked;
}

bool styleDiffers_f(const rsvpSessionT *session, uint8_t style)
{
    utlListIterT it;
    utlListIterInit(&it, session->resvList);
    return utlListIterValid(&it) && next_f<const rsvpResvStateT>(&it)->style != style;
}

void resvTearProcess_f(rsvpPacketT *parsed)
{
    uint32_t hopAddress = 0;
    uint32_t hopLih = 0;
    const auto style = static_cast<uint8_t>(rsvpObjStyleGet(parsed));
    rsvpObjHopGet(parsed, &hopAddress, &hopLih);
    rsvpSessionT *session = rsvpMsgSession(parsed);
    if (session == nullptr) {
        ++rsvpCounters_g.errNoSessionState;
        return;
    }
    if (styleDiffers_f(session, style)) {
        rsvpResvErrSend(parsed, RSVP_ERR_STYLE_CONFLICT, style, 0);
        ++rsvpCounters_g.errStyleConflict;
        return;
    }
    bool changed = reservationsTear_f(session, parsed, style, hopAddress);
    tearForward_f(session, parsed, style, hopLih);
    changed = coveredMark_f(session, hopLih) || changed;
    if (changed)
        rsvpResvRefreshMarked(session);
    ++rsvpCounters_g.inResvTear;
}

}  // namespace

void rsvpPathTearProcess(rsvpPacketT *parsed)
{
    pathTearProcess_f(parsed);
    rsvpPacketFree(parsed);
}

void rsvpResvTearProcess(rsvpPacketT *parsed)
{
    resvTearProcess_f(parsed);
    rsvpPacketFree(parsed);
}
