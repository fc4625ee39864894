// The modules whose initialiser application start calls, in the order it
// calls them: the filled initialiser slots of the module table, taken in
// the init order.
#pragma once

#include <cstdint>

inline constexpr uint32_t MODULES_INITIALISED_IN_ORDER[] = {
    34, 47, 23, 35, 57, 36, 56, 87, 86,  73, 18,  43,  5,   66,  50, 97,  105, 98, 59,
    22, 33, 75, 108, 39, 40, 58, 45, 51, 70,  117, 48,  69,  54,  76, 78,  96,  95, 83,
    88, 93, 84, 91, 92, 124, 89, 120, 100, 99, 103, 53, 111, 112, 118, 122, 136};
