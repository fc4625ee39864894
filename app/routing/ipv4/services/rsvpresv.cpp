// RSVP reservation states: one per next hop, style and filter set of a
// session, kept in the session's list by next-hop address, then style.
#include "rsvpint.h"

namespace {

const rsvpResvStateT *resvOf_f(uintptr_t value)
{
    return reinterpret_cast<const rsvpResvStateT *>(value);
}

void recordFree_f(rsvpResvStateT *resv)
{
    rsvpFilterListDestroy(resv->filterList);
    rsvpAddressListDestroy(resv->scopeList);
    rsvpFlowspecFree(resv->flowspec);
    rsvpRecordFree(RSVP_RECORD_RESV, resv);
}

void unlink_f(rsvpResvStateT *resv)
{
    utlTimerStop(&resv->lifetimeTimer);
    rsvpDebugResvState(resv, "Deleted");
    rsvpListRemoveItem(resv->session->resvList, reinterpret_cast<uintptr_t>(resv));
    --rsvpCounters_g.resvStates;
}

void sessionInterfaceEnd_f(rsvpSessionT *session, uintptr_t index)
{
    utlListIterT it{};
    // Each reservation first, so that no merge runs for the states after it.
    if (utlListIterInit(&it, session->tcList) == 0)
        while (utlListIterValid(&it)) {
            auto *tc = reinterpret_cast<rsvpTcStateT *>(utlListIterNext(&it));
            if (rsvpIfCodeIndex(tc->outIfCode) == index)
                rsvpTcStateDelete(tc);
        }
    if (utlListIterInit(&it, session->resvList) == 0)
        while (utlListIterValid(&it)) {
            auto *resv = reinterpret_cast<rsvpResvStateT *>(utlListIterNext(&it));
            if (rsvpIfCodeIndex(resv->outIfCode) == index)
                rsvpResvStateRemove(resv);
        }
}

}  // namespace

uint32_t rsvpResvStateCompare(uintptr_t key, uintptr_t item)
{
    const rsvpResvStateT *a = resvOf_f(key);
    const rsvpResvStateT *b = resvOf_f(item);
    if (a->nextHopAddress != b->nextHopAddress)
        return a->nextHopAddress > b->nextHopAddress ? RSVP_CMP_GREATER : RSVP_CMP_LESS;
    if (a->style != b->style)
        return a->style > b->style ? RSVP_CMP_GREATER : RSVP_CMP_LESS;
    return RSVP_CMP_EQUAL;
}

uint32_t rsvpResvStateMatch(uintptr_t key, uintptr_t item)
{
    const rsvpResvStateT *want = resvOf_f(key);
    const rsvpResvStateT *resv = resvOf_f(item);
    if (want->nextHopAddress != resv->nextHopAddress || want->style != resv->style)
        return RSVP_NO_MATCH;
    // A WF reservation of a next hop is one whatever senders it covers.
    if (want->style != RSVP_STYLE_WF && rsvpFilterListEqual(want->filterList, resv->filterList) == 0)
        return RSVP_NO_MATCH;
    return RSVP_MATCH;
}

rsvpResvStateT *rsvpResvStateFind(rsvpSessionT *session, uint32_t nextHopAddress, uint8_t style, utlListT filters)
{
    if (session == nullptr)
        return nullptr;
    rsvpResvStateT key{};
    key.nextHopAddress = nextHopAddress;
    key.style = style;
    key.filterList = filters;
    return reinterpret_cast<rsvpResvStateT *>(utlListFindMatch(session->resvList, reinterpret_cast<uintptr_t>(&key)));
}

rsvpResvStateT *rsvpResvStateCreate(rsvpSessionT *session, uint32_t nextHopAddress, uint32_t nextHopLih,
                                    uint8_t style, rsvpIfCodeT outIfCode)
{
    if (session == nullptr)
        return nullptr;
    auto *resv = static_cast<rsvpResvStateT *>(rsvpRecordAlloc(RSVP_RECORD_RESV));
    if (resv == nullptr)
        return nullptr;
    resv->filterList = rsvpFilterListCreate();
    resv->scopeList = rsvpAddressListCreate();
    if (resv->filterList == nullptr || resv->scopeList == nullptr) {
        recordFree_f(resv);
        return nullptr;
    }
    resv->session = session;
    resv->nextHopAddress = nextHopAddress;
    resv->nextHopLih = nextHopLih;
    resv->style = style;
    resv->outIfCode = outIfCode;
    utlTimerInitInQueue(&resv->lifetimeTimer, &rsvpTimerQueue_g, rsvpResvStateExpire,
                        reinterpret_cast<uintptr_t>(resv));
    utlListAdd(session->resvList, reinterpret_cast<uintptr_t>(resv));
    ++rsvpCounters_g.resvStates;
    return resv;
}

void rsvpResvStateRemove(rsvpResvStateT *resv)
{
    if (resv == nullptr)
        return;
    unlink_f(resv);
    recordFree_f(resv);
}

void rsvpResvStateDelete(rsvpResvStateT *resv)
{
    if (resv == nullptr)
        return;
    unlink_f(resv);
    // Out of the list, the state no longer merges into its interface's
    // traffic control reservation, which goes when nothing is left.
    rsvpTcUpdate(nullptr, resv);
    recordFree_f(resv);
}

void rsvpResvInterfaceEnd(uint32_t index)
{
    rsvpSessionWalk(sessionInterfaceEnd_f, index);
}
