// The 20 ms tick: the clocks, the periodic work it marks, and the 100 ms
// steps it owes the main loop.
#include "ip.h"
#include "mono_app_int.h"
#include "sys.h"
#include "tcp.h"
#include "utlgen.h"

monoAppTickStateT monoAppTickState_g = {};
std::atomic<uint32_t> monoAppTenthSecondCount_g{0};

namespace {

constexpr uint32_t NS_PER_MS = 1000000;
// Uptime is counted in 10 ms units.
constexpr uint32_t UPTIME_TICKS_PER_STEP = MONO_APP_TICK_MS / 10;
// A tick that finds the clock this far past the mark counts two steps.
constexpr uint32_t DOUBLE_STEP_LAG_MS = 2 * MONO_APP_TICK_MS;
constexpr uint32_t IP_WORK_TICK = 1;

// Counts the 100 ms divider down once, twice for a double step; each time
// it reaches 0 it is reloaded and one 100 ms step is owed. A double step
// that ends a 100 ms period on its first count starts the next period one
// step in, so it reloads 4.
void TenthSecondCount(monoAppTickStateT &state, bool twice)
{
    if (state.divider100ms == 0)
        return;
    if (--state.divider100ms == 0) {
        state.divider100ms = twice ? MONO_APP_TICKS_PER_TENTH - 1 : MONO_APP_TICKS_PER_TENTH;
        monoAppTenthSecondCount_g.fetch_add(1);
        return;
    }
    if (twice && --state.divider100ms == 0) {
        state.divider100ms = MONO_APP_TICKS_PER_TENTH;
        monoAppTenthSecondCount_g.fetch_add(1);
    }
}

// Advances the time of day and holds it at one day: it starts a new day
// only when the clock shim sets it again.
void TimeOfDayAdvance(uint32_t ms)
{
    const uint64_t advanced = uint64_t{sysMsOfDay_g} + ms;
    sysMsOfDay_g = advanced > SYS_MS_PER_DAY ? SYS_MS_PER_DAY : static_cast<uint32_t>(advanced);
}

}  // namespace

void monoAppTick()
{
    monoAppTickStateT &state = monoAppTickState_g;
    state.msClock += state.incrementMs;
    state.nsRemainder += state.incrementNs;
    if (state.nsRemainder >= NS_PER_MS) {
        state.nsRemainder -= NS_PER_MS;
        state.msClock++;
    }
    const uint32_t lag = state.msClock - state.mark20ms;
    if (lag >= MONO_APP_TICK_MS) {
        // A larger lag is made up one or two steps a tick.
        const bool twice = lag >= DOUBLE_STEP_LAG_MS;
        const uint32_t steps = twice ? 2 : 1;
        state.mark20ms += steps * MONO_APP_TICK_MS;
        ipWork_g = ipWork_g | IP_WORK_TICK;
        tcpWork_g = tcpWork_g | TCP_WORK_TICK;
        sysTimerFlagsSet(SYS_TIMER_FLAG_20MS);
        TenthSecondCount(state, twice);
        state.lastTickTime = sysMicrosecondsGet();
        __atomic_store_n(&state.uptimeTicks, state.uptimeTicks + steps * UPTIME_TICKS_PER_STEP,
                         __ATOMIC_RELAXED);
        TimeOfDayAdvance(steps * MONO_APP_TICK_MS);
    }
    utlGenTick();
}

void monoAppTickRateSet()
{
    monoAppTickState_g.incrementMs = MONO_APP_TICK_MS;
    monoAppTickState_g.incrementNs = 0;
}

uint32_t monoAppTicksPerSecondGet()
{
    return MONO_APP_TICKS_PER_SECOND;
}

void monoAppTickDividersInit()
{
    monoAppTickState_g.divider100ms = MONO_APP_TICKS_PER_TENTH;
    monoAppTickState_g.divider1s = MONO_APP_TENTHS_PER_SECOND;
    monoAppTickState_g.divider10s = MONO_APP_TENTHS_PER_10S;
    monoAppTickState_g.divider60s = MONO_APP_TENTHS_PER_MINUTE;
}

BOOL monoAppTenthSecondTake()
{
    uint32_t owed = monoAppTenthSecondCount_g.load();
    while (owed > 0) {
        if (monoAppTenthSecondCount_g.compare_exchange_weak(owed, owed - 1))
            return TRUE;
    }
    return FALSE;
}
