// The callback profile: how often and how long each timer callback ran.
#pragma once

#include <cstdint>

#include "utlprint.h"

inline constexpr uint32_t UTL_PROFILE_ENTRIES = 64;
// Bit of the profiling switch word that turns timer callback profiling on.
inline constexpr uint32_t UTL_PROFILE_TIMER_CALLBACKS = 0x80;

// The profiling switch word (0 at start-up).
extern uint32_t utlProfileSwitch_g;

// Clears the timestamp log and the profile, the switch and the last-print
// time; the application calls it near the end of its start.
void utlProfileInit();
// Counts one run of the callback `key` that took `microseconds`; the table
// is printed to the profile's handle at most every 30 seconds. A key of 0
// marks a free entry and is not recorded.
void utlProfileRecord(uintptr_t key, uint32_t microseconds);
// Prints the used entries with count, minimum, average and maximum.
void utlProfileDump(utlPrintHandleT handle);
