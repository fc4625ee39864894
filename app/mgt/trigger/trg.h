// The trigger module's entries that other modules call when the clock moves.
#pragma once

#include <cstdint>

// The local date has changed (midnight passed).
void trgDayChange();
// The time was set; reason 0 is a setting of the clock.
void trgTimeChange(uint32_t reason);
