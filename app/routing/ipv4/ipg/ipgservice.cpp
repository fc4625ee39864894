// The IP module as the main loop drives it: the work word and its service,
// and the module's enable word other modules read.
#include "ip.h"
#include "ipg.h"
#include "ipgaddrc.h"
#include "ipgarp.h"
#include "ipgegp.h"
#include "ipgroute.h"
#include "ipgrx.h"
#include "ntp.h"

volatile uint32_t ipWork_g = 0;

namespace {

constexpr uint32_t IP_WORK_TICK_f = 0x1;
constexpr uint32_t IP_WORK_RECEIVE_f = 0x2;
constexpr uint32_t IP_WORK_DEFERRED_f = 0x8;
constexpr uint32_t SPOOF_RESET_TICKS_f = 500;  // 10 s of 20 ms ticks

constexpr uint32_t SECOND_TICKS_f = 50;
constexpr uint32_t CACHE_AGE_TICKS_f = 3000;  // a minute of 20 ms ticks

uint32_t spoofTicks_f = 0;
uint32_t secondTicks_f = 0;
uint32_t cacheTicks_f = 0;

void Tick()
{
    ipArpTick();
    ntpTick();
    if (++secondTicks_f >= SECOND_TICKS_f) {
        secondTicks_f = 0;
        ipReasmTick();
        if (ipGlobal_g.egpEnabled != 0)
            ipEgpTick();
    }
    if (++cacheTicks_f >= CACHE_AGE_TICKS_f) {
        cacheTicks_f = 0;
        ipAddressCacheAge();
    }
    if (++spoofTicks_f >= SPOOF_RESET_TICKS_f) {
        spoofTicks_f = 0;
        ipgRxSpoofLimitReset();
    }
}

}  // namespace

uint32_t ipIsEnabled() { return ipGlobal_g.enabled; }

void ipEnabledSet(uint32_t enabled) { ipGlobal_g.enabled = enabled != 0 ? 1 : 0; }

void ipService()
{
    const uint32_t work = ipWork_g;
    ipWork_g = work & IP_WORK_DEFERRED_f;
    if ((work & IP_WORK_TICK_f) != 0)
        Tick();
    if ((work & IP_WORK_DEFERRED_f) != 0)
        ipRouteDeferredService();
    if ((work & IP_WORK_RECEIVE_f) != 0)
        ipRxQueueProcess();
}
