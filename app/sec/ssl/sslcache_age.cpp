// Ageing of the session cache: a sweep visits at most 100 sessions a step,
// 5 ticks apart, from the bucket where the last step stopped; a finished
// sweep starts the next one 30 ticks later. Each visited session loses the
// whole seconds since it was last aged and goes when none are left. The
// timers run only while the cache holds sessions.
#include "sslmain.h"

namespace {

constexpr uint32_t MS_PER_SECOND = 1000;
// A remainder above half a second counts as a second.
constexpr uint32_t ROUND_UP_ABOVE_MS = 500;

void sessionAge_f(uintptr_t item, uintptr_t now)
{
    auto *session = reinterpret_cast<sslSessionT *>(item);
    const uint32_t elapsed = sslTickElapsed(session->lastTick, static_cast<uint32_t>(now));
    uint32_t seconds = elapsed / MS_PER_SECOND;
    if (elapsed % MS_PER_SECOND > ROUND_UP_ABOVE_MS)
        ++seconds;
    session->lastTick = static_cast<uint32_t>(now);
    if (seconds >= session->lifetime) {
        sslSessionDelete(session->sessionId);
        return;
    }
    session->lifetime -= seconds;
}

}  // namespace

void sslSessionAgeTimer(uintptr_t)
{
    sslCacheT &cache = sslCache_g;
    if (cache.table == nullptr || utlHashCountGet(cache.table) == 0)
        return;
    utlHashTraversePart(cache.table, sessionAge_f, sslTickNow(), &cache.sweepPosition, SSL_CACHE_AGE_STEP);
    // The walk puts the position back to the first bucket when it reached
    // the end.
    if (cache.sweepPosition == 0) {
        if (utlHashCountGet(cache.table) != 0)
            utlTimerStart(&cache.sweepTimer);
        return;
    }
    utlTimerStart(&cache.continueTimer);
}
