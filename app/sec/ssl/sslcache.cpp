// The session resumption cache of the server role: sessions by their
// 32-byte id in a hash table keyed by the id's first four bytes, entries
// from a free list of their own, and the ageing timers (sslcache_age.cpp).
#include <cstring>

#include "ssl.h"
#include "sslmain.h"
#include "sys.h"
#include "utl_memory.h"

sslCacheT sslCache_g{};

namespace {

constexpr uint32_t BUCKETS_f = 1000;

uint32_t keyOf_f(const uint8_t *sessionId)
{
    return (uint32_t{sessionId[0]} << 24) | (uint32_t{sessionId[1]} << 16) | (uint32_t{sessionId[2]} << 8) |
           sessionId[3];
}

int32_t order_f(const uint8_t *a, const uint8_t *b)
{
    const int result = std::memcmp(a, b, SSL_SESSION_ID_SIZE);
    return result < 0 ? -1 : (result == 0 ? 0 : 1);
}

const sslSessionT *sessionOf_f(uintptr_t item) { return reinterpret_cast<const sslSessionT *>(item); }

uint32_t hash_f(uintptr_t item) { return keyOf_f(sessionOf_f(item)->sessionId); }

// Entries of one key are kept in id order, so that a look-up stops at the
// first larger id.
int32_t compare_f(uintptr_t entry, uintptr_t other)
{
    return order_f(sessionOf_f(entry)->sessionId, sessionOf_f(other)->sessionId);
}

int32_t find_f(uintptr_t entry, uintptr_t sessionId)
{
    return order_f(sessionOf_f(entry)->sessionId, reinterpret_cast<const uint8_t *>(sessionId));
}

void entryPut_f(sslSessionT *session)
{
    UtlMemWipe(session->masterSecret, sizeof session->masterSecret);
    utlFreeListPut(&sslCache_g.entryFree, session);
}

}  // namespace

utlHashT *sslSessionCacheCreate()
{
    sslCacheT &cache = sslCache_g;
    // Made once; a second start keeps the sessions it holds.
    if (cache.table != nullptr)
        return cache.table;
    // Entries are made for outside peers: the list stops at the pool's
    // record floor, and a session not made only costs its resumption.
    if (cache.entryFree.magic == 0)
        utlFreeListCreateBounded(&cache.entryFree, sizeof(sslSessionT));
    cache.table = utlHashCreate(BUCKETS_f, 0, hash_f, compare_f, find_f);
    cache.sweepPosition = 0;
    utlTimerInit(&cache.sweepTimer, UTL_TIMER_TICK_100MS, sslSessionAgeTimer, 0);
    utlTimerTimeoutSet(&cache.sweepTimer, SSL_CACHE_SWEEP_TICKS);
    utlTimerInit(&cache.continueTimer, UTL_TIMER_TICK_100MS, sslSessionAgeTimer, 0);
    utlTimerTimeoutSet(&cache.continueTimer, SSL_CACHE_CONTINUE_TICKS);
    return cache.table;
}

sslSessionT *sslSessionFind(const uint8_t *sessionId)
{
    if (sslCache_g.table == nullptr || sessionId == nullptr)
        return nullptr;
    const uintptr_t item =
        utlHashFindByKey(sslCache_g.table, keyOf_f(sessionId), reinterpret_cast<uintptr_t>(sessionId));
    return reinterpret_cast<sslSessionT *>(item);
}

uint32_t sslSessionCreate(const sslConnT *conn)
{
    sslCacheT &cache = sslCache_g;
    if (cache.table == nullptr || conn == nullptr)
        return 0;
    auto *session = static_cast<sslSessionT *>(utlFreeListGetZeroed(&cache.entryFree));
    if (session == nullptr)
        return 0;
    std::memcpy(session->sessionId, conn->sessionId, SSL_SESSION_ID_SIZE);
    std::memcpy(session->masterSecret, conn->masterSecret, SSL_MASTER_SECRET_SIZE);
    session->cipherSuite = conn->cipherSuite;
    session->version = conn->version;
    rtcDateTimeGet(&session->created);
    session->lifetime = sslGlobal_g.cacheTimeout;
    session->lastTick = sslTickNow();
    if (utlHashAdd(cache.table, reinterpret_cast<uintptr_t>(session)) == 0) {
        entryPut_f(session);
        return 0;
    }
    if (utlTimerIsRunning(&cache.sweepTimer) == 0 && utlTimerIsRunning(&cache.continueTimer) == 0)
        utlTimerStart(&cache.sweepTimer);
    return 1;
}

uint32_t sslSessionDelete(const uint8_t *sessionId)
{
    sslSessionT *session = sslSessionFind(sessionId);
    if (session == nullptr)
        return 0;
    utlHashDeleteByKey(sslCache_g.table, keyOf_f(session->sessionId), reinterpret_cast<uintptr_t>(session->sessionId));
    entryPut_f(session);
    return 1;
}

uint32_t sslSessionCount() { return sslCache_g.table != nullptr ? utlHashCountGet(sslCache_g.table) : 0; }
