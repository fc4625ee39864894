// Traffic control update: the reservation states of a session that ask for
// one outgoing interface (and, for FF and SE, one filter set) merge into the
// traffic control reservation of that interface, which is admitted or
// modified, and a pending confirmation is answered or handed upstream.
#include "rsvpint.h"

namespace {

// The merge of the reservation states that map onto one reservation.
struct mergeT {
    rsvpFlowspecT flowspec;   // least upper bound; length 0 when none is valid
    rsvpTspecT tspec;         // the feeding senders' TSPECs added up
    utlListT filters;         // union of the states' filters
    uint8_t flags;
    bool includesResv;        // the state given is itself one of them
    bool largest;             // no merged state covers the given one strictly
};

template <typename T>
T *Item(utlListIterT *it)
{
    return reinterpret_cast<T *>(utlListIterGet(it));
}

bool SameFilters(const rsvpResvStateT *a, const rsvpResvStateT *b)
{
    return a->style == RSVP_STYLE_WF || rsvpFilterListEqual(a->filterList, b->filterList) != 0;
}

// The states of one traffic control reservation: same interface and style,
// and for FF and SE the same filters.
bool SameReservation(const rsvpResvStateT *a, const rsvpResvStateT *b)
{
    return a->outIfCode == b->outIfCode && a->style == b->style && SameFilters(a, b);
}

// Flag B: a state on another interface (FF: with the same filters) has a
// flowspec that strictly covers this one or is of another service.
bool BiggerElsewhere(const rsvpResvStateT *resv)
{
    utlListIterT it{};
    utlListIterInit(&it, resv->session->resvList);
    while (utlListIterValid(&it)) {
        const auto *other = Item<rsvpResvStateT>(&it);
        if (other->outIfCode == resv->outIfCode || (resv->style == RSVP_STYLE_FF && !SameFilters(resv, other)))
            continue;
        const uint32_t result = rsvpFlowspecCompare(other->flowspec, resv->flowspec);
        if (result == RSVP_FLOW_A_COVERS || result == RSVP_FLOW_OTHER_SERVICE)
            return true;
    }
    return false;
}

void MergeStates(const rsvpResvStateT *resv, mergeT *merge)
{
    utlListIterT it{};
    utlListIterInit(&it, resv->session->resvList);
    while (utlListIterValid(&it)) {
        const auto *state = Item<rsvpResvStateT>(&it);
        if (!SameReservation(state, resv))
            continue;
        rsvpFlowspecMergeMax(&merge->flowspec, state->flowspec);
        utlListIterT filter{};
        utlListIterInit(&filter, state->filterList);
        while (utlListIterValid(&filter)) {
            const auto *f = Item<rsvpFilterT>(&filter);
            rsvpFilterListAdd(merge->filters, f->address, f->port);
        }
        if (BiggerElsewhere(state))
            merge->flags |= RSVP_TC_FLAG_BIGGER_ELSEWHERE;
        if (state == resv)
            merge->includesResv = true;
        else if (rsvpFlowspecCompare(state->flowspec, resv->flowspec) == RSVP_FLOW_A_COVERS)
            merge->largest = false;
    }
}

void MergeSenders(const rsvpResvStateT *resv, mergeT *merge)
{
    uint32_t senders = 0;
    utlListIterT it{};
    utlListIterInit(&it, resv->session->pathList);
    while (utlListIterValid(&it)) {
        const auto *path = Item<rsvpPathStateT>(&it);
        if (rsvpPathFeedsResv(path, resv) == 0)
            continue;
        ++senders;
        rsvpTspecAdd(&merge->tspec, path->tspec);
        if (path->policing != 0)
            merge->flags |= RSVP_TC_FLAG_POLICE;
    }
    if (resv->style != RSVP_STYLE_FF && senders > 1)
        merge->flags |= RSVP_TC_FLAG_MERGED;
}

// The admission failure's answer, to a Resv only (a Path that changed a
// sender's TSPEC is not the reservation's fault).
void Refuse(const rsvpPacketT *message, rsvpResvStateT *resv, uint8_t flags)
{
    if (message != nullptr && message->messageType == RSVP_MSG_RESV)
        rsvpResvErrSend(message, RSVP_ERR_ADMISSION, RSVP_ERR_VALUE_BANDWIDTH, flags);
    resv->confirmAddress = 0;
}

void FiltersTake(rsvpTcStateT *tc, mergeT *merge)
{
    rsvpFilterListDestroy(tc->filterList);
    tc->filterList = merge->filters;
    merge->filters = nullptr;
}

// Step 3 for an existing reservation: 0 failed, 1 changed, 2 unchanged.
uint32_t Change(rsvpTcStateT *tc, const rsvpPacketT *message, rsvpResvStateT *resv, mergeT *merge)
{
    bool changed = false;
    if (rsvpTspecCompare(&merge->tspec, tc->tspec) != 0 ||
        rsvpFlowspecCompare(&merge->flowspec, tc->flowspec) != RSVP_FLOW_EQUAL || merge->flags != tc->flags) {
        if (rsvpTcModify(tc, &merge->flowspec, &merge->tspec) == 2) {
            Refuse(message, resv, RSVP_ERR_FLAG_IN_PLACE);
            return RSVP_TC_FAILED;
        }
        tc->flags = merge->flags;
        changed = true;
    }
    if (rsvpFilterListEqual(tc->filterList, merge->filters) == 0) {
        FiltersTake(tc, merge);
        rsvpDebugTc(RSVP_TC_FILTER_CHANGED, tc, nullptr, nullptr);
        changed = true;
    }
    return changed ? RSVP_TC_CHANGED : RSVP_TC_UNCHANGED;
}

// Step 3 for a new reservation: null when it was refused.
rsvpTcStateT *Create(const rsvpPacketT *message, rsvpResvStateT *resv, mergeT *merge)
{
    rsvpTcStateT *tc = rsvpTcStateCreate(resv->session, resv->outIfCode, resv->style);
    if (tc == nullptr) {
        Refuse(message, resv, 0);
        return nullptr;
    }
    *tc->flowspec = merge->flowspec;
    *tc->tspec = merge->tspec;
    tc->flags = merge->flags;
    FiltersTake(tc, merge);
    if (rsvpTcAdmit(tc) != 0) {
        Refuse(message, resv, 0);
        rsvpTcStateDelete(tc);
        return nullptr;
    }
    rsvpDebugTc(RSVP_TC_FILTER_ADDED, tc, nullptr, nullptr);
    return tc;
}

// Step 4: the largest request's confirmation goes upstream with the next
// refresh; a smaller one is already covered and is answered at once.
bool Confirm(rsvpTcStateT *tc, rsvpResvStateT *resv, const mergeT &merge)
{
    if (!merge.includesResv || resv->confirmAddress == 0)
        return false;
    const uint32_t receiver = resv->confirmAddress;
    resv->confirmAddress = 0;
    if (merge.largest) {
        tc->confirmAddress = receiver;
        return true;
    }
    rsvpResvConfSend(tc, receiver);
    return false;
}

// Deletes the session's traffic control reservations on the interface,
// other than `keep`, that no reservation state maps onto any more (an FF
// state whose filters changed leaves its old one behind); true when any went.
bool OrphansDelete(rsvpSessionT *session, rsvpIfCodeT ifCode, const rsvpTcStateT *keep)
{
    bool deleted = false;
    utlListIterT it{};
    utlListIterInit(&it, session->tcList);
    while (utlListIterValid(&it)) {
        auto *tc = Item<rsvpTcStateT>(&it);
        if (tc == keep || tc->outIfCode != ifCode)
            continue;
        bool mapped = false;
        utlListIterT states{};
        utlListIterInit(&states, session->resvList);
        while (!mapped && utlListIterValid(&states)) {
            const auto *resv = Item<rsvpResvStateT>(&states);
            mapped = resv->outIfCode == ifCode && resv->style == tc->style &&
                     (tc->style != RSVP_STYLE_FF || rsvpFilterListEqual(resv->filterList, tc->filterList) != 0);
        }
        if (!mapped) {
            rsvpTcStateDelete(tc);
            deleted = true;
        }
    }
    return deleted;
}

uint32_t Update(rsvpPacketT *message, rsvpResvStateT *resv, mergeT *merge)
{
    rsvpSessionT *session = resv->session;
    MergeStates(resv, merge);
    MergeSenders(resv, merge);
    const bool reserved = merge->flowspec.length != 0;
    rsvpTcStateT *tc = rsvpTcStateFind(session, resv->outIfCode, resv->style, resv->filterList);
    bool changed = true;
    if (tc != nullptr && !reserved) {
        // Nothing asks for this reservation any more.
        rsvpTcStateDelete(tc);
        resv->confirmAddress = 0;
        tc = nullptr;
    } else if (tc != nullptr) {
        const uint32_t result = Change(tc, message, resv, merge);
        if (result == RSVP_TC_FAILED)
            return result;
        changed = result == RSVP_TC_CHANGED;
    } else if (reserved) {
        tc = Create(message, resv, merge);
        if (tc == nullptr)
            return RSVP_TC_FAILED;
    } else {
        changed = false;
    }
    if (tc != nullptr && Confirm(tc, resv, *merge))
        changed = true;
    if (OrphansDelete(session, resv->outIfCode, tc))
        changed = true;
    if (!changed)
        return RSVP_TC_UNCHANGED;
    rsvpUpcallResvChange(resv);
    utlListIterT it{};
    utlListIterInit(&it, session->pathList);
    while (utlListIterValid(&it)) {
        auto *path = Item<rsvpPathStateT>(&it);
        if (rsvpPathFeedsResv(path, resv) != 0)
            path->resvRefreshNeeded = 1;
    }
    return RSVP_TC_CHANGED;
}

}  // namespace

uint32_t rsvpPathFeedsResv(const rsvpPathStateT *path, const rsvpResvStateT *resv)
{
    if (rsvpOutIfListHas(path->outIfList, resv->outIfCode) == 0)
        return 0;
    return resv->style == RSVP_STYLE_WF || rsvpFilterListHas(resv->filterList, path->senderAddress, path->senderPort) != 0
               ? 1
               : 0;
}

uint32_t rsvpTcUpdate(rsvpPacketT *parsed, rsvpResvStateT *resv)
{
    mergeT merge{};
    merge.largest = true;
    merge.filters = rsvpFilterListCreate();
    if (merge.filters == nullptr) {
        Refuse(parsed, resv, 0);
        return RSVP_TC_FAILED;
    }
    const uint32_t result = Update(parsed, resv, &merge);
    if (merge.filters != nullptr)
        rsvpFilterListDestroy(merge.filters);
    return result;
}

void rsvpTcUpdateForPath(rsvpPacketT *parsed, rsvpPathStateT *path)
{
    utlListIterT out{};
    utlListIterInit(&out, path->outIfList);
    while (utlListIterValid(&out)) {
        const auto code = static_cast<rsvpIfCodeT>(utlListIterGet(&out));
        utlListIterT it{};
        utlListIterInit(&it, path->session->resvList);
        while (utlListIterValid(&it)) {
            auto *resv = Item<rsvpResvStateT>(&it);
            if (resv->outIfCode == code && rsvpPathFeedsResv(path, resv) != 0) {
                rsvpTcUpdate(parsed, resv);
                break;
            }
        }
    }
}
