// The application core's words and small services used by the utility library.
#pragma once

#include <cstdint>

struct utlDateTimeT;

// The System module's initialiser: creates the buffer pool, then runs the
// utility library's initialisers in order and registers the core's
// free-list owners.
void sysInitialise();
// The System module's id, and the installing of its message texts (the
// initialiser does it; tests that print its messages may too).
inline constexpr uint32_t SYS_MODULE_ID = 34;
void sysMessagesInstall();
// The utility library's start-up steps of sysInitialise, in their order;
// tests that build their own pool call it.
void sysUtilitiesInitialise();

// Minimal standard generator (seed x 16807 mod 2^31 - 1): the next value
// reduced modulo n + 1, so 0..n for every n (n = 0xFFFFFFFF gives the new
// 31-bit value unreduced).
uint32_t sysRandomGet(uint32_t n);
// Sets the generator's seed; a seed that is 0 modulo 2^31 - 1 would stick
// at 0 and is replaced by the fixed fallback seed.
void sysRandomSeedSet(uint32_t seed);
inline constexpr uint32_t SYS_RANDOM_FALLBACK_SEED = 0x2545F491;
// The start-up seed: the big-endian word of the third to sixth characters
// of `serial` (nullptr, or shorter than six characters: the fallback seed)
// plus 5 x ((hour x 60 + minute) x 60 + v), where v holds second, month,
// day and year of `now`, most significant first.
uint32_t sysRandomSeedCompute(const char *serial, const utlDateTimeT *now);
// Seeds this generator and the run-time library's from the current local
// time (the board serial number is not available yet, so the fallback seed
// is its base); returns the new seed.
uint32_t sysRandomSeed();

// The full 64-bit product of two words.
uint64_t sysMultiply32(uint32_t a, uint32_t b);
// Divides the 64-bit value high:low by `divisor`, giving the low word of the
// quotient and the remainder; FALSE (outputs untouched) for divisor 0.
bool sysDivide64(uint32_t high, uint32_t low, uint32_t divisor, uint32_t *quotientLow, uint32_t *remainder);
// The memory size by kind: 3 the RAM in MB, 2 a bank's bytes (0x80000), any
// other the RAM in bytes. The RAM is the unit's (board initialisation sets
// it from the unit information), SYS_MEMORY_MEGABYTES_DEFAULT until then.
uint32_t sysMemorySizeGet(uint32_t kind);
inline constexpr uint32_t SYS_MEMORY_MEGABYTES_DEFAULT = 256;
// Sets the RAM in MB; 0 or more than 4095 (unknown) sets the default.
void sysMemorySizeSet(uint32_t megabytes);
// Orders every earlier memory access before every later one.
void sysMemoryBarrier();
// A free-running microsecond count.
uint32_t sysMicrosecondsGet();
void sysDelayMicroseconds(uint32_t microseconds);

inline constexpr uint32_t SYS_MS_PER_DAY = 86400000;
// Milliseconds since midnight: advanced by the 20 ms tick and held at
// SYS_MS_PER_DAY once it gets there; the clock shim sets it from the clock.
extern volatile uint32_t sysMsOfDay_g;
// The system millisecond counter: the milliseconds since midnight above.
uint32_t sysMillisecondClockGet();
// The uptime in 10 ms units, counted by the 20 ms tick.
uint32_t sysUptimeTicksGet();
inline constexpr uint32_t SYS_UPTIME_TICKS_PER_SECOND = 100;
// The uptime in whole seconds.
uint32_t sysUptimeSecondsGet();

// Timer flags word: 0x01 every tick, 0x02 every 10th, 0x04 every 100th,
// 0x08 callbacks pending, 0x10 every 20 ms. Changed only atomically.
inline constexpr uint32_t SYS_TIMER_FLAG_100MS = 0x01;
inline constexpr uint32_t SYS_TIMER_FLAG_1S = 0x02;
inline constexpr uint32_t SYS_TIMER_FLAG_10S = 0x04;
inline constexpr uint32_t SYS_TIMER_FLAG_PENDING = 0x08;
inline constexpr uint32_t SYS_TIMER_FLAG_20MS = 0x10;
extern volatile uint32_t sysTimerFlags_g;
uint32_t sysTimerFlagsSet(uint32_t bits);    // returns the previous word
uint32_t sysTimerFlagsClear(uint32_t bits);  // returns the previous word

// The current local date and time and the UTC offset in seconds; until the
// time service is connected they read values a test can set. Setting the
// fixture also sets the millisecond-of-day counter from its time.
void rtcDateTimeGet(utlDateTimeT *record);
void rtcTimeGet(utlDateTimeT *record);
// The local date and time as rtcTimeGet reads them, from the time the
// clock shim keeps between readings of the service: no request while the
// kept time holds (for readings made often, such as the log's records).
void rtcTimeKeptGet(utlDateTimeT *record);
// While a boot configuration runs, a clock never set is kept as the kept
// time is ("not set" without a request, until a setting or a change
// notification forgets it); outside a run it is asked at every reading.
void rtcNotSetKeepBegin();
void rtcNotSetKeepEnd();
int32_t rtcUtcOffsetGet();
void rtcFixtureSet(const utlDateTimeT *record, int32_t utcOffset);

// The board's time-base frequency in Hz selects the microsecond conversion:
// up to 41,000,000 Hz the 33 MHz one, above it the 41.67 MHz one.
inline constexpr uint32_t SYS_TIME_BASE_33MHZ = 0;
inline constexpr uint32_t SYS_TIME_BASE_41MHZ = 1;
void sysTimeBaseSet(uint32_t frequency);
uint32_t sysTimeBaseConversionGet();
