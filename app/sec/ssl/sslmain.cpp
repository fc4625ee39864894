// The SSL module's block and its start: the settings' defaults, the cipher
// list the engine's processes allow, the connection records' free list, the
// session cache, the handshake layer's operations for the record layer and
// the debug registration; the millisecond-of-day tick and
// the handshake statistics of the server role.
#include "sslmain.h"

#include "enco.h"
#include "sslmainint.h"
#include "ssl.h"
#include "sslhs.h"
#include "sys.h"

sslGlobalT sslGlobal_g{};

namespace {

static_assert(sizeof(sslConnT) <= UTL_FREE_BLOCK_BYTES, "a connection record is one unit of a free list");

// The ring's index starts on its last slot, so the first time goes to 0.
constexpr uint8_t HANDSHAKE_INDEX_START = SSL_HANDSHAKE_TIMES - 1;
// A rate is computed once the window is this old.
constexpr uint32_t RATE_WINDOW_MS = 10000;
constexpr uint32_t MS_PER_SECOND = 1000;

void cipherListBuild_f(sslGlobalT &global)
{
    uint32_t next = 0;
    const bool rsa = encoProcessAvailable(ENCO_PROCESS_RSA) != 0;
    if (rsa && encoProcessAvailable(ENCO_PROCESS_3DES) != 0)
        global.cipherList[next++] = SSL_RSA_WITH_3DES_EDE_CBC_SHA;
    if (rsa && encoProcessAvailable(ENCO_PROCESS_DES) != 0) {
        global.cipherList[next++] = SSL_RSA_WITH_DES_CBC_SHA;
        global.cipherList[next++] = SSL_RSA_EXPORT_WITH_DES40_CBC_SHA;
    }
    while (next < SSL_CIPHER_LIST_SIZE)
        global.cipherList[next++] = 0;
}

}  // namespace

void sslInit()
{
    sslGlobalT &global = sslGlobal_g;
    global.debugFlags = 0;
    global.debugOutput = SSL_DEBUG_OUTPUT_DEFAULT;
    global.cacheTimeout = SSL_CACHE_TIMEOUT_DEFAULT;
    global.debugIpAddress = 0;
    global.maxSessions = SSL_MAX_SESSIONS_DEFAULT;
    global.peakSessions = 0;
    global.handshakeIndex = HANDSHAKE_INDEX_START;
    global.handshakeCount = 0;
    for (uint32_t &slot : global.handshakeTimes)
        slot = 0;
    global.maxHandshakeTime = 0;
    global.timedJob = nullptr;
    global.timedStart = 0;
    global.lastAppDataTime = 0;
    global.maxAppDataTime = 0;
    global.rateStart = 0;
    global.rateCount = 0;
    global.handshakesPerSecond = 0;
    global.maxHandshakesPerSecond = 0;
    cipherListBuild_f(global);
    // The free lists are made once; a second start keeps their blocks.
    if (global.connFree.magic == 0)
        utlFreeListCreate(&global.connFree, sizeof(sslConnT));
    sslSessionCacheCreate();
    sslHandshakeOpsSet(&sslHandshakeOps_g);
    sslDebugRegister();
}

uint32_t sslTickNow() { return sysMsOfDay_g; }

uint32_t sslTickElapsed(uint32_t start, uint32_t now)
{
    if (now < start)
        now += SYS_MS_PER_DAY;
    return now - start;
}

void sslHandshakeTimeAdd(uint32_t milliseconds)
{
    sslGlobalT &global = sslGlobal_g;
    global.handshakeIndex = static_cast<uint8_t>((global.handshakeIndex + 1) % SSL_HANDSHAKE_TIMES);
    global.handshakeTimes[global.handshakeIndex] = milliseconds;
    if (milliseconds > global.maxHandshakeTime)
        global.maxHandshakeTime = milliseconds;
    if (global.handshakeCount < SSL_HANDSHAKE_TIMES)
        ++global.handshakeCount;
}

// A window opens with the first CLIENT HELLO; once it is ten seconds old the
// next CLIENT HELLO computes the rate and empties it (the one after opens
// the next window).
void sslHandshakeRateCount(uint32_t now)
{
    sslGlobalT &global = sslGlobal_g;
    if (global.rateCount == 0) {
        global.rateStart = now;
        global.rateCount = 1;
        return;
    }
    const uint32_t elapsed = sslTickElapsed(global.rateStart, now);
    if (elapsed >= RATE_WINDOW_MS) {
        global.handshakesPerSecond = global.rateCount / (elapsed / MS_PER_SECOND);
        global.rateCount = 0;
    } else {
        ++global.rateCount;
    }
    if (global.handshakesPerSecond > global.maxHandshakesPerSecond)
        global.maxHandshakesPerSecond = global.handshakesPerSecond;
}
