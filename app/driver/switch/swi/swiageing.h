// The forwarding database's ageing, as the commands and spanning tree set it.
#pragma once

#include <cstdint>

#include "swi.h"

inline constexpr uint32_t SWITCH_AGEING_DISABLE = 0;
inline constexpr uint32_t SWITCH_AGEING_ENABLE = 1;
inline constexpr uint32_t SWITCH_AGEING_SET_TIME = 2;

// Kind SWITCH_AGEING_*; value the time in seconds for SET_TIME. 1 when every
// active instance accepted (with testOnly only the chips' check runs), 0
// when one refused in the check, before any instance changed, or in the
// change itself (reported as a failed switch operation).
uint32_t switchMacAgeingTimerSet(uint32_t kind, uint32_t value, uint32_t testOnly);
