// The stacked-command figure of stack_bench: the round trip of SHOW SYSTEM
// typed on a telnet session to unit 1 of n booted units.
#pragma once

#include <cstddef>

// Median seconds from sending the line until the last unit's answer has
// printed, over `rounds` lines; negative when the units or the session
// could not be had. As root.
double stackCommandsRoundTrip(size_t units, int rounds);
