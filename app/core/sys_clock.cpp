// The core's clocks: the free-running microsecond count, the millisecond
// counters and the timer flags word.
#include "mono_app_int.h"
#include "os.h"
#include "sys.h"

volatile uint32_t sysMsOfDay_g = 0;
volatile uint32_t sysTimeCounter_g = 0;
volatile uint32_t sysTimerFlags_g = 0;

namespace {

constexpr uint64_t MICROSECONDS_PER_SECOND = 1000000;
constexpr uint64_t MILLISECONDS_PER_SECOND = 1000;

uint64_t lastClockMs_f = 0;
bool clockStarted_f = false;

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

uint32_t sysUptimeTicksGet()
{
    return __atomic_load_n(&monoAppTickState_g.uptimeTicks, __ATOMIC_RELAXED);
}

void sysDelayMicroseconds(uint32_t microseconds)
{
    OsSleepMicroseconds(microseconds);
}

void sysClockUpdate()
{
    const uint64_t now = Scaled(OsTimeNow(), MILLISECONDS_PER_SECOND);
    if (!clockStarted_f) {
        clockStarted_f = true;
        lastClockMs_f = now;
        return;
    }
    const auto passed = static_cast<uint32_t>(now - lastClockMs_f);
    lastClockMs_f = now;
    sysTimeCounter_g = sysTimeCounter_g + passed;
    sysMsOfDay_g = static_cast<uint32_t>((static_cast<uint64_t>(sysMsOfDay_g) + passed) % SYS_MS_PER_DAY);
}

uint32_t sysTimerFlagsSet(uint32_t bits)
{
    return __atomic_fetch_or(&sysTimerFlags_g, bits, __ATOMIC_SEQ_CST);
}

uint32_t sysTimerFlagsClear(uint32_t bits)
{
    return __atomic_fetch_and(&sysTimerFlags_g, ~bits, __ATOMIC_SEQ_CST);
}
