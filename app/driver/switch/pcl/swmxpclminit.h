// The allocator's start-up data: the user-defined fields it loads into the
// kit so that the kit fields of the match-field table exist.
#pragma once

#include <cstdint>

#include "swmxpclmallocint.h"

inline constexpr uint32_t SWMX_PCL_UDF_ROWS = KIT_PCL_UDF_LAST - KIT_PCL_UDF_FIRST + 1;

// Row 0..SWMX_PCL_UDF_ROWS-1 of the table: the definition of kit field
// KIT_PCL_UDF_FIRST + row.
const kitPclUdfT &swmxPclUserDefField(uint32_t row);
