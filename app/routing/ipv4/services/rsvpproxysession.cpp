// Proxy sessions: the flows (PATH) and the path states on an interface
// (RESV) that the agent's entries matched, each spoken for by a local
// session. PATH sessions live while their traffic flows; RESV sessions
// while the path state they answer reaches their interface. RESET ends
// them, all or those of one entry.
#include <cstring>

#include "rsvpint.h"

utlListT rsvpProxySessionHash_g[RSVP_PROXY_BUCKETS] = {};

namespace {

utlFreeListT records_f{};
// Records taken, by type (PATH, RESV).
uint32_t count_f[2] = {0, 0};

uint32_t capOf_f(uint32_t type)
{
    return type == RSVP_PROXY_TYPE_PATH ? RSVP_PROXY_PATH_SESSION_MAX : RSVP_PROXY_RESV_SESSION_MAX;
}

// A proxy session's key: its type, RSVP session, sender and interface code.
rsvpProxySessionT key_f(uint32_t type, uint32_t destAddress, uint8_t protocolId, uint16_t destPort,
                        uint32_t senderAddress, uint16_t senderPort, rsvpIfCodeT ifCode)
{
    rsvpProxySessionT key{};
    key.type = type;
    key.destAddress = destAddress;
    key.protocolId = protocolId;
    key.destPort = destPort;
    key.senderAddress = senderAddress;
    key.senderPort = senderPort;
    key.ifCode = ifCode;
    return key;
}

uint32_t byteSum_f(uint32_t value)
{
    return (value >> 24) + (value >> 16 & 0xFF) + (value >> 8 & 0xFF) + (value & 0xFF);
}

// The low 8 bits of the byte sum of the key.
utlListT bucketOf_f(const rsvpProxySessionT *proxy)
{
    const uint32_t sum = byteSum_f(proxy->destAddress) + proxy->protocolId + byteSum_f(proxy->destPort) +
                         byteSum_f(proxy->senderAddress) + byteSum_f(proxy->senderPort) + byteSum_f(proxy->ifCode);
    return rsvpProxySessionHash_g[sum & (RSVP_PROXY_BUCKETS - 1)];
}

uint32_t keyMatch_f(uintptr_t key, uintptr_t item)
{
    const auto *k = reinterpret_cast<const rsvpProxySessionT *>(key);
    const auto *p = reinterpret_cast<const rsvpProxySessionT *>(item);
    return p->type == k->type && p->destAddress == k->destAddress && p->protocolId == k->protocolId &&
                   p->destPort == k->destPort && p->senderAddress == k->senderAddress &&
                   p->senderPort == k->senderPort && p->ifCode == k->ifCode
               ? UTL_LIST_MATCH
               : RSVP_NO_MATCH;
}

// The counts of the current sessions of a type.
uint32_t &currentOf_f(uint32_t type)
{
    return type == RSVP_PROXY_TYPE_PATH ? rsvpProxyCounters_g.currentPath : rsvpProxyCounters_g.currentResv;
}

void recordFree_f(rsvpProxySessionT *proxy)
{
    utlTimerStop(&proxy->inactivityTimer);
    utlListFindRemove(bucketOf_f(proxy), reinterpret_cast<uintptr_t>(proxy));
    count_f[proxy->type]--;
    utlFreeListPut(&records_f, proxy);
}

// A session that has started is counted in the entry's matches and in the
// current and total sessions of its type.
void countIn_f(rsvpProxyEntryT *entry, uint32_t type)
{
    entry->matches++;
    currentOf_f(type)++;
    if (type == RSVP_PROXY_TYPE_PATH)
        rsvpProxyCounters_g.totalPath++;
    else
        rsvpProxyCounters_g.totalResv++;
}

uint32_t now_f()
{
    return utlTimerTickCountGet(UTL_TIMER_TICK_100MS);
}

// A flow that stayed silent for its timeout ends. Packets do not restart
// the timer (that would walk the timer queue per forwarded packet): one
// seen since it started makes it wait out the rest of the timeout.
void inactive_f(uintptr_t argument)
{
    auto *proxy = reinterpret_cast<rsvpProxySessionT *>(argument);
    const uint32_t silent = now_f() - proxy->lastSeenTick;
    if (silent < proxy->timeoutTicks) {
        utlTimerTimeoutSet(&proxy->inactivityTimer, proxy->timeoutTicks - silent);
        utlTimerStart(&proxy->inactivityTimer);
        return;
    }
    rsvpProxySessionDelete(proxy);
}

rsvpProxySessionT *create_f(const rsvpProxyEntryT *entry, const rsvpProxySessionT &key)
{
    if (count_f[key.type] >= capOf_f(key.type))
        return nullptr;
    auto *proxy = static_cast<rsvpProxySessionT *>(utlFreeListGet(&records_f));
    if (proxy == nullptr)
        return nullptr;
    count_f[key.type]++;
    *proxy = key;
    std::memcpy(proxy->entryName, entry->name, sizeof(proxy->entryName));
    utlTimerInitInQueue(&proxy->inactivityTimer, &rsvpTimerQueue_g, inactive_f, reinterpret_cast<uintptr_t>(proxy));
    utlListAdd(bucketOf_f(proxy), reinterpret_cast<uintptr_t>(proxy));
    return proxy;
}

// A TSPEC float as a whole number, saturated at both ends.
uint32_t whole_f(float value)
{
    if (!(value > 0.0F))
        return 0;
    return value >= 4294967295.0F ? 0xFFFFFFFF : static_cast<uint32_t>(value);
}

// The sender's TSPEC value when it is non-zero and below the entry's.
uint32_t limit_f(uint32_t requested, uint32_t offered)
{
    return offered != 0 && offered < requested ? offered : requested;
}

// The entry's flowspec, each value cut down to the sender's TSPEC.
void flowspecLimit_f(rsvpProxySessionT *proxy, const rsvpTspecT *tspec)
{
    std::memcpy(proxy->flowspec, proxy->entryFlowspec, sizeof(proxy->flowspec));
    rsvpTokenBucketT bucket{};
    if (tspec == nullptr || rsvpTokenBucketGet(tspec->body, tspec->length, &bucket) == 0)
        return;
    proxy->flowspec[0] = limit_f(proxy->entryFlowspec[0], whole_f(bucket.r));
    proxy->flowspec[1] = limit_f(proxy->entryFlowspec[1], whole_f(bucket.b));
    proxy->flowspec[2] = limit_f(proxy->entryFlowspec[2], whole_f(bucket.p));
    proxy->flowspec[3] = limit_f(proxy->entryFlowspec[3], bucket.m);
    proxy->flowspec[4] = limit_f(proxy->entryFlowspec[4], bucket.maxSize);
}

// The path state of the proxy session's sender sent out of its interface.
const rsvpPathStateT *senderPath_f(const rsvpProxySessionT *proxy, const rsvpSessionT *session)
{
    utlListIterT it{};
    if (session == nullptr || utlListIterInit(&it, session->pathList) != 0)
        return nullptr;
    while (utlListIterValid(&it)) {
        const auto *path = reinterpret_cast<const rsvpPathStateT *>(utlListIterNext(&it));
        if (path->senderAddress == proxy->senderAddress && path->senderPort == proxy->senderPort &&
            rsvpOutIfListHas(path->outIfList, proxy->ifCode) != 0)
            return path;
    }
    return nullptr;
}

}  // namespace

void rsvpProxySessionsInit()
{
    if (records_f.magic != 0) {
        for (utlListT bucket : rsvpProxySessionHash_g)
            while (utlListStateGet(bucket) == UTL_LIST_STATE_ITEMS)
                recordFree_f(reinterpret_cast<rsvpProxySessionT *>(utlListGetFirst(bucket)));
        return;
    }
    utlFreeListCreateBounded(&records_f, sizeof(rsvpProxySessionT));
    for (utlListT &bucket : rsvpProxySessionHash_g)
        bucket = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
}

rsvpProxySessionT *rsvpProxySessionFind(uint32_t type, uint32_t destAddress, uint8_t protocolId, uint16_t destPort,
                                        uint32_t senderAddress, uint16_t senderPort, rsvpIfCodeT ifCode)
{
    const rsvpProxySessionT key = key_f(type, destAddress, protocolId, destPort, senderAddress, senderPort, ifCode);
    return reinterpret_cast<rsvpProxySessionT *>(
        utlListFindByFunc(bucketOf_f(&key), reinterpret_cast<uintptr_t>(&key), keyMatch_f));
}

void rsvpProxySessionDelete(rsvpProxySessionT *proxy)
{
    const uint32_t localId = proxy->localId;
    uint32_t &current = currentOf_f(proxy->type);
    if (current > 0)
        current--;
    recordFree_f(proxy);
    // Last: the tear it sends is processed before this returns.
    rsvpLocalSessionDelete(localId);
}

// A PATH proxy session for a forwarded flow: the router sends Path for the
// flow's source from now on.
rsvpProxySessionT *rsvpProxyPathSessionCreate(rsvpProxyEntryT *entry, uint32_t destAddress, uint8_t protocolId,
                                              uint16_t destPort, uint32_t senderAddress, uint16_t senderPort)
{
    const rsvpProxySessionT key =
        key_f(RSVP_PROXY_TYPE_PATH, destAddress, protocolId, destPort, senderAddress, senderPort, 0);
    rsvpProxySessionT *proxy = create_f(entry, key);
    if (proxy == nullptr)
        return nullptr;
    proxy->localId = rsvpLocalSessionCreate(destAddress, protocolId, destPort, 0, nullptr, 0);
    proxy->timeoutTicks = entry->timeout * RSVP_TICKS_PER_SECOND + 1;
    proxy->lastSeenTick = now_f();
    utlTimerTimeoutSet(&proxy->inactivityTimer, proxy->timeoutTicks);
    utlTimerStart(&proxy->inactivityTimer);
    if (proxy->localId == 0 || rsvpLocalSenderSet(proxy->localId, senderAddress, senderPort, entry->tspec) != 0) {
        // Not a sender: the local session has nothing to tear down.
        rsvpLocalSessionDelete(proxy->localId);
        recordFree_f(proxy);
        return nullptr;
    }
    countIn_f(entry, RSVP_PROXY_TYPE_PATH);
    return proxy;
}

void rsvpProxyPathSessionRefresh(rsvpProxySessionT *proxy)
{
    proxy->lastSeenTick = now_f();
}

// A RESV proxy session for a path state sent out of `ifCode`: the router
// reserves there as a receiver would, once its local session hears of
// the path state from its notify timer a tick later. Never from here:
// this runs inside the processing of the Path, which is still walking the
// path state's outgoing interfaces.
rsvpProxySessionT *rsvpProxyResvSessionCreate(rsvpProxyEntryT *entry, const rsvpPathStateT *path,
                                              rsvpIfCodeT ifCode)
{
    const rsvpSessionT *session = path->session;
    const rsvpProxySessionT key = key_f(RSVP_PROXY_TYPE_RESV, session->destAddress, session->protocolId,
                                        session->destPort, path->senderAddress, path->senderPort, ifCode);
    rsvpProxySessionT *proxy = create_f(entry, key);
    if (proxy == nullptr)
        return nullptr;
    proxy->style = entry->style;
    std::memcpy(proxy->entryFlowspec, entry->flowspec, sizeof(proxy->entryFlowspec));
    flowspecLimit_f(proxy, path->tspec);
    proxy->localId = rsvpLocalSessionCreate(session->destAddress, session->protocolId, session->destPort, ifCode,
                                            rsvpProxyUpcall, reinterpret_cast<uintptr_t>(proxy));
    if (proxy->localId == 0) {
        recordFree_f(proxy);
        return nullptr;
    }
    countIn_f(entry, RSVP_PROXY_TYPE_RESV);
    return proxy;
}

void rsvpProxyUpcall(uintptr_t argument, const rsvpPathStateT *path)
{
    auto *proxy = reinterpret_cast<rsvpProxySessionT *>(argument);
    // The session answers one sender's path state: without it, it ends.
    const rsvpPathStateT *own = path != nullptr ? senderPath_f(proxy, path->session) : nullptr;
    if (own == nullptr) {
        rsvpProxySessionDelete(proxy);
        return;
    }
    // The reservation follows the sender's TSPEC as it is now.
    flowspecLimit_f(proxy, own->tspec);
    rsvpLocalReceiverSet(proxy->localId, proxy->style, proxy->flowspec, proxy->senderAddress, proxy->senderPort, 1);
}

void rsvpProxyReset(const char *name)
{
    for (utlListT bucket : rsvpProxySessionHash_g) {
        // Each deletion changes the bucket: look again from its start.
        utlListIterT it{};
        bool deleted = true;
        while (deleted && utlListIterInit(&it, bucket) == 0) {
            deleted = false;
            while (utlListIterValid(&it)) {
                auto *proxy = reinterpret_cast<rsvpProxySessionT *>(utlListIterNext(&it));
                if (name == nullptr || std::strcmp(proxy->entryName, name) == 0) {
                    rsvpProxySessionDelete(proxy);
                    deleted = true;
                    break;
                }
            }
        }
    }
}
