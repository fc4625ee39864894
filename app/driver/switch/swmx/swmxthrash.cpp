// The MAC thrash tokens and their refill.
#include "swmxmain.h"

std::array<uint8_t, SWMX_THRASH_TOKENS> swmxThrashTokens_g{};
utlTimerT swmxThrashRefillTimer_f{};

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
