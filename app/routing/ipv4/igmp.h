// IGMP as application start reaches it.
#pragma once

#include <cstdint>

// The start-up step of IGMP, run once at the end of application start.
void igmpStartupTimerStart();
