#include "tick_play.h"

#include "mono_app_int.h"
#include "sys.h"
#include "utltimer.h"

namespace {

constexpr uint32_t TICKS_A_SECOND_f = 10;
constexpr uint32_t UPTIME_A_TICK_f = 10;  // uptime counts in 10 ms
constexpr int EXPIRED_PASSES_f = 100;

}  // namespace

void testTicksPlay(uint32_t seconds, uint32_t *tick, const std::function<void()> &settle)
{
    for (uint32_t i = 0; i < seconds * TICKS_A_SECOND_f; ++i) {
        ++*tick;
        __atomic_add_fetch(&monoAppTickState_g.uptimeTicks, UPTIME_A_TICK_f, __ATOMIC_RELAXED);
        sysTimerFlagsSet(UTL_TIMER_FLAG_TICK_100MS | (*tick % 10 == 0 ? UTL_TIMER_FLAG_TICK_1S : 0) |
                         (*tick % 100 == 0 ? UTL_TIMER_FLAG_TICK_10S : 0));
        utlTimerProcess();
        for (int pass = 0; pass < EXPIRED_PASSES_f && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
            utlTimerProcess();
        settle();
    }
}
