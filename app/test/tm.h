// The factory test manager as the main loop and the 100 ms step drive it.
#pragma once

#include <cstdint>

extern volatile uint32_t tmWork_g;
void tmService();

// The test manager's 100 ms step.
void tmTick();
