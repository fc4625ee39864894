// RSVP path states: one per sender and previous hop of a session, kept in
// the session's path list by previous-hop address.
#include "rsvpint.h"

namespace {

const rsvpPathStateT *pathOf_f(uintptr_t value)
{
    return reinterpret_cast<const rsvpPathStateT *>(value);
}

void timersInit_f(rsvpPathStateT *path)
{
    const auto argument = reinterpret_cast<uintptr_t>(path);
    utlTimerInitInQueue(&path->lifetimeTimer, &rsvpTimerQueue_g, rsvpPathStateExpire, argument);
    utlTimerInitInQueue(&path->localRepairTimer, &rsvpTimerQueue_g, rsvpLocalRepair, argument);
}

void recordFree_f(rsvpPathStateT *path)
{
    rsvpAddressListDestroy(path->outIfList);
    rsvpTspecFree(path->tspec);
    rsvpAdspecFree(path->adspec);
    rsvpRecordFree(RSVP_RECORD_PATH, path);
}

}  // namespace

uint32_t rsvpIfCodeSame(rsvpIfCodeT a, rsvpIfCodeT b)
{
    if (a == b)
        return 1;
    // The low byte of a VLAN interface's code names the port, not the interface.
    const ipIntT *ipInt = rsvpIfCodeIndex(a) == rsvpIfCodeIndex(b) ? ipIntGet(rsvpIfCodeIndex(a)) : nullptr;
    return ipInt != nullptr && ipIfIdType(ipInt->ifId) == IP_IF_TYPE_VLAN && (a & ~0xFFu) == (b & ~0xFFu) ? 1 : 0;
}

uint32_t rsvpPathStateCompare(uintptr_t key, uintptr_t item)
{
    const uint32_t a = pathOf_f(key)->prevHopAddress;
    const uint32_t b = pathOf_f(item)->prevHopAddress;
    return a > b ? RSVP_CMP_GREATER : a == b ? RSVP_CMP_EQUAL : RSVP_CMP_LESS;
}

uint32_t rsvpPathStateMatch(uintptr_t key, uintptr_t item)
{
    const rsvpPathStateT *want = pathOf_f(key);
    const rsvpPathStateT *path = pathOf_f(item);
    if (want->senderAddress != path->senderAddress)
        return RSVP_NO_MATCH;
    if (want->senderPort != path->senderPort && want->senderPort != 0 && path->senderPort != 0)
        return RSVP_NO_MATCH;
    if (rsvpIfCodeIsLocal(want->inIfCode))
        return RSVP_MATCH;
    if (path->session != nullptr && path->session->multicast != 0)
        return rsvpIfCodeSame(want->inIfCode, path->inIfCode) != 0 ? RSVP_MATCH : RSVP_NO_MATCH;
    return want->prevHopAddress == path->prevHopAddress ? RSVP_MATCH : RSVP_NO_MATCH;
}

rsvpPathStateT *rsvpPathStateFind(rsvpSessionT *session, uint32_t senderAddress, uint16_t senderPort,
                                  rsvpIfCodeT inIfCode, uint32_t prevHopAddress)
{
    if (session == nullptr)
        return nullptr;
    rsvpPathStateT key{};
    key.session = session;
    key.senderAddress = senderAddress;
    key.senderPort = senderPort;
    key.inIfCode = inIfCode;
    key.prevHopAddress = prevHopAddress;
    return reinterpret_cast<rsvpPathStateT *>(utlListFindMatch(session->pathList, reinterpret_cast<uintptr_t>(&key)));
}

rsvpPathStateT *rsvpPathStateCreate(rsvpSessionT *session, uint32_t senderAddress, uint16_t senderPort,
                                    rsvpIfCodeT inIfCode, uint32_t prevHopAddress, uint32_t prevHopLih)
{
    if (session == nullptr)
        return nullptr;
    auto *path = static_cast<rsvpPathStateT *>(rsvpRecordAlloc(RSVP_RECORD_PATH));
    if (path == nullptr)
        return nullptr;
    path->outIfList = rsvpAddressListCreate();
    path->tspec = rsvpTspecAlloc();
    if (path->outIfList == nullptr || path->tspec == nullptr) {
        recordFree_f(path);
        return nullptr;
    }
    path->session = session;
    path->senderAddress = senderAddress;
    path->senderPort = senderPort;
    path->inIfCode = inIfCode;
    path->prevHopAddress = prevHopAddress;
    path->prevHopLih = prevHopLih;
    timersInit_f(path);
    utlListAdd(session->pathList, reinterpret_cast<uintptr_t>(path));
    ++rsvpCounters_g.paths;
    char text[RSVP_SESSION_TEXT_SIZE];
    rsvpSessionText(session, text, sizeof text);
    rsvpLogEvent(RSVP_LOG_PATH_ADDED, senderAddress, 0u, text);
    return path;
}

void rsvpPathStateRemove(rsvpPathStateT *path)
{
    if (path == nullptr)
        return;
    rsvpSessionT *session = path->session;
    utlTimerStop(&path->lifetimeTimer);
    utlTimerStop(&path->localRepairTimer);
    rsvpDebugPathState(path, "Deleted");
    rsvpListRemoveItem(session->pathList, reinterpret_cast<uintptr_t>(path));
    --rsvpCounters_g.paths;
    const uint32_t sender = path->senderAddress;
    recordFree_f(path);
    rsvpLocalNotify(session);
    char text[RSVP_SESSION_TEXT_SIZE];
    rsvpSessionText(session, text, sizeof text);
    rsvpLogEvent(RSVP_LOG_PATH_DELETED, sender, 0u, text);
}

void rsvpPathStateDelete(rsvpPathStateT *path)
{
    if (path == nullptr)
        return;
    rsvpSessionT *session = path->session;
    rsvpPathStateRemove(path);
    if (utlListCountGet(session->pathList) == 0)
        rsvpSessionDelete(session);
}
