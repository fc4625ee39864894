// The application core's words and small services used by the utility library.
#pragma once

#include <cstdint>

struct utlDateTimeT;

// The System module's initialiser: the utility library's initialisers in order.
void sysInitialise();

// Minimal standard generator (seed x 16807 mod 2^31 - 1) reduced modulo n + 1;
// n = 0xFFFFFFFF gives the new 31-bit value unreduced.
uint32_t sysRandomGet(uint32_t n);
void sysRandomSeedSet(uint32_t seed);
// A free-running microsecond count.
uint32_t sysMicrosecondsGet();
void sysDelayMicroseconds(uint32_t microseconds);

extern volatile uint32_t sysMsOfDay_g;    // milliseconds since midnight, wraps at 86400000
extern volatile uint32_t sysTimeCounter_g;
// Timer flags word: 0x01 every tick, 0x02 every 10th, 0x04 every 100th,
// 0x08 callbacks pending, 0x10 every 20 ms. Changed only atomically.
extern volatile uint32_t sysTimerFlags_g;
uint32_t sysTimerFlagsSet(uint32_t bits);    // returns the previous word
uint32_t sysTimerFlagsClear(uint32_t bits);  // returns the previous word

// The current local date and time and the UTC offset in seconds; until the
// time service is connected they read values a test can set.
void rtcDateTimeGet(utlDateTimeT *record);
void rtcTimeGet(utlDateTimeT *record);
int32_t rtcUtcOffsetGet();
void rtcFixtureSet(const utlDateTimeT *record, int32_t utcOffset);
