// The port's egress rate limit and multicast mode, as SET SWITCH PORT sets
// them and the configuration writes them back.
#pragma once

#include <cstdint>

#include "swi.h"

// The egress shaper counts in steps of this many Kb/s.
inline constexpr uint32_t SWITCH_EGRESS_LIMIT_STEP = 64;
// Sets the port's egress limit in Kb/s (0 none), rounded down to the
// shaper's step (one step at least); 1 done, 0 refused: the port is
// unknown, or its instance has no egress shaper and the limit is not 0.
uint32_t switchPortSetEgressLimit(absPortNumT port, uint32_t kbps);

inline constexpr uint32_t SWITCH_MULTICAST_MODE_A = 0;
inline constexpr uint32_t SWITCH_MULTICAST_MODE_B = 1;
inline constexpr uint32_t SWITCH_MULTICAST_MODE_C = 2;
// 1 done, 0 for an unknown port or mode.
uint32_t switchPortSetMulticastMode(absPortNumT port, uint32_t mode);
// The port's multicast mode (B until one is set).
uint32_t switchPortMulticastModeGet(const switchPortT *record);
