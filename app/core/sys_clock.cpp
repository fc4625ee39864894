// The core's clocks: the free-running microsecond count, the time of day
// (advanced by the tick) and the timer flags word.
#include "mono_app_int.h"
#include "os.h"
#include "sys.h"

volatile uint32_t sysMsOfDay_g = 0;
volatile uint32_t sysTimerFlags_g = 0;

namespace {

constexpr uint64_t MICROSECONDS_PER_SECOND = 1000000;

uint64_t Scaled(const osTimeT &time, uint64_t unitsPerSecond)
{
    return static_cast<uint64_t>(time.seconds) * unitsPerSecond +
           ((static_cast<uint64_t>(time.fraction) * unitsPerSecond) >> 32);
}

}  // namespace

uint32_t sysMicrosecondsGet()
{
    return static_cast<uint32_t>(Scaled(OsTimeNow(), MICROSECONDS_PER_SECOND));
}

uint32_t sysMillisecondClockGet()
{
    return sysMsOfDay_g;
}

uint32_t sysUptimeTicksGet()
{
    return __atomic_load_n(&monoAppTickState_g.uptimeTicks, __ATOMIC_RELAXED);
}

uint32_t sysUptimeSecondsGet() { return sysUptimeTicksGet() / SYS_UPTIME_TICKS_PER_SECOND; }

void sysDelayMicroseconds(uint32_t microseconds)
{
    OsSleepMicroseconds(microseconds);
}

uint32_t sysTimerFlagsSet(uint32_t bits)
{
    return __atomic_fetch_or(&sysTimerFlags_g, bits, __ATOMIC_SEQ_CST);
}

uint32_t sysTimerFlagsClear(uint32_t bits)
{
    return __atomic_fetch_and(&sysTimerFlags_g, ~bits, __ATOMIC_SEQ_CST);
}
