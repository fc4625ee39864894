// The MAC thrash tokens and their refill, and the 10-gigabit force-reset
// poll's timing.
#include "swmxmain.h"
#include "sys.h"

namespace {

constexpr uint32_t FORCE_RESET_TICKS_PER_SECOND = 100;  // uptime ticks are 10 ms

}  // namespace

std::array<uint8_t, SWMX_THRASH_TOKENS> swmxThrashTokens_g{};
utlTimerT swmxThrashRefillTimer_f{};
utlTimerT swmxForceResetPollTimer_f{};

int32_t swmxThrashTokensRefill()
{
    swmxThrashTokens_g.fill(switchThrashLimitGet());
    return SWITCH_OK;
}

void swmxThrashTokenRefill(uintptr_t)
{
    swmxThrashTokensRefill();
    utlTimerStart(&swmxThrashRefillTimer_f);
}

void swmxThrashTokenIndexRefill(uint32_t index)
{
    if (index < SWMX_THRASH_TOKENS)
        swmxThrashTokens_g[index] = switchThrashLimitGet();
}

void swmxForceResetPoll(uintptr_t)
{
    const uint32_t upSeconds = sysUptimeTicksGet() / FORCE_RESET_TICKS_PER_SECOND;
    if (upSeconds < swmxDriverSettings_f.forceResetPollSeconds)
        utlTimerStart(&swmxForceResetPollTimer_f);
}
