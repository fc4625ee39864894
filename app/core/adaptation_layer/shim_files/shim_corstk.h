// Board records and time synchronisation across the stack: every unit
// describes itself in a "Device" record, whose arrival and removal announce
// the units joining and leaving; each publishes its clock in a short-lived
// "TimeSync" record, and the clocks are set from the stack's time source
// when they differ by a second or more.
#pragma once

#include <cstdint>

// The sources corStkTimeSet is told of (the clock's RTC_SOURCE_* values).
inline constexpr uint32_t COR_STK_CLOCK_SET_FROM_OTHER_SOURCE = 0;
inline constexpr uint32_t COR_STK_CLOCK_SET_FROM_STACKING = 1;

// Attaches the "Device" and "TimeSync" types and installs corStkTimeSet as
// the clock's stacking hook: TRUE, FALSE when a type would not attach.
bool corStkInitialise();
// The stack's start-up phase ended: the designated master refreshes its
// board record, which also publishes its time. FALSE when the refresh fails.
bool corStkStartupComplete();
// Builds this unit's board record and adds it for every stacking interface;
// on the designated master after start-up also publishes its time. TRUE.
bool corStkRefreshBoard();
// The clock was set (source COR_STK_CLOCK_SET_FROM_*): a setting from
// outside the stack is published to every unit while stacking is enabled.
void corStkTimeSet(uint32_t source);
