// The router log protocol's start, stop, port registrations and the
// minute timer that asks for a transmission pass.
#include "ip.h"
#include "logint.h"
#include "utltimer.h"

namespace {

constexpr char NEW_OWNER[] = "SRLP LOG";
constexpr char OLD_OWNER[] = "NETM LOG";
ipUdpPortT *newPort_f = nullptr;
ipUdpPortT *oldPort_f = nullptr;

constexpr uint32_t PASS_PERIOD_SECONDS = 60;
utlTimerT passTimer_f{};
bool passTimerMade_f = false;

// A firing while the log is disabled ends the timer until the log starts.
void passTimerFire_f(uintptr_t)
{
    if (logGlobal_g.logEnabled == 0)
        return;
    logWork_g = logWork_g | LOG_WORK_ROUTER_TRANSMIT;
    utlTimerStart(&passTimer_f);
}

void passTimerStart_f()
{
    if (passTimerMade_f)
        utlTimerStop(&passTimer_f);
    utlTimerInit(&passTimer_f, UTL_TIMER_TICK_1S, passTimerFire_f, 0);
    utlTimerTimeoutSet(&passTimer_f, PASS_PERIOD_SECONDS);
    passTimerMade_f = true;
    utlTimerStart(&passTimer_f);
}

}  // namespace

uint32_t logRouterOpen()
{
    newPort_f = ipUdpOpen(logRouterUdpReceiveNew, 0, LOG_ROUTER_NEW_PORT, NEW_OWNER);
    oldPort_f = ipUdpOpen(logRouterUdpReceiveOld, 0, LOG_ROUTER_OLD_PORT, OLD_OWNER);
    return newPort_f != nullptr && oldPort_f != nullptr ? 1 : 0;
}

uint32_t logRouterClose()
{
    const uint32_t closed = ipUdpClose(newPort_f) & ipUdpClose(oldPort_f);
    newPort_f = nullptr;
    oldPort_f = nullptr;
    return closed;
}

void logRouterInit()
{
    logProtocolCounters_g = {};
    logRouterAckClear();
    logRouterPendingClear();
    logRouterSeedLoad();
    newPort_f = nullptr;
    oldPort_f = nullptr;
    passTimerStart_f();
    logWork_g = logWork_g | LOG_WORK_ROUTER_REBUILD;
}

void logRouterStop()
{
    logRouterAckClear();
    logRouterPendingClear();
    logRouterClose();
    if (passTimerMade_f)
        utlTimerStop(&passTimer_f);
    logWork_g = logWork_g & ~(LOG_WORK_ROUTER_ACK | LOG_WORK_ROUTER_REBUILD | LOG_WORK_ROUTER_TRANSMIT);
}
