// The platform clock from the POR PLL status register, the time base, and
// the microsecond delays measured in time-base ticks.
#include <algorithm>
#include <atomic>
#include <iterator>

#include "board_model.h"
#include "board_services.h"
#include "board_services_int.h"

namespace {

constexpr uint32_t pllRatios_f[] = {2, 3, 4, 5, 6, 8, 9, 10, 12, 16};
// The ratio's field in the POR PLL status register.
constexpr uint32_t pllRatioShift_f = 1;
constexpr uint32_t pllRatioMask_f = 0x1F;
// The time base runs at the platform clock / 8.
constexpr uint64_t timeBaseDivider_f = 8;
// Counts from here on are scaled down by 256 before the multiplication.
constexpr uint32_t delayLargeCount_f = 0x20000;
// Shorter delays advance the thread's virtual clock, longer ones sleep.
constexpr uint32_t delaySleepFrom_f = 1000;

std::atomic<uint32_t> platformClock_f{0};

// Time-base ticks per microsecond x 256 for a platform clock: fixed values
// for the 266 MHz and 333 MHz classes, else clock / 31,250.
uint32_t ticksPerMicrosecondScaled_f(uint32_t clockHz)
{
    if (clockHz > 266000000 && clockHz < 267000000)
        return 8533;
    if (clockHz > 333000000 && clockHz < 334000000)
        return 10667;
    return static_cast<uint32_t>((static_cast<uint64_t>(clockHz) * 0x431BDE83u) >> 45);
}

}  // namespace

uint32_t BoardPlatformClockForRatio(uint32_t ratio)
{
    if (std::find(std::begin(pllRatios_f), std::end(pllRatios_f), ratio) == std::end(pllRatios_f))
        return 0;
    return ratio * BOARD_PLL_REFERENCE_HZ;
}

uint32_t boardPllRatioRead()
{
    return (BoardBusRead32(BOARD_PLL_STATUS) >> pllRatioShift_f) & pllRatioMask_f;
}

uint32_t BoardPlatformClockGet()
{
    const uint32_t kept = platformClock_f.load();
    if (kept != 0)
        return kept;
    const uint32_t clockHz = BoardPlatformClockForRatio(boardPllRatioRead());
    platformClock_f.store(clockHz);
    return clockHz;
}

uint32_t BoardTimeBaseFrequencyGet()
{
    return static_cast<uint32_t>(BoardPlatformClockGet() / timeBaseDivider_f);
}

uint64_t BoardTimeBaseRead()
{
    for (;;) {
        const uint32_t upper = BoardSprRead(BOARD_SPR_TBU_READ);
        const uint32_t lower = BoardSprRead(BOARD_SPR_TBL_READ);
        if (BoardSprRead(BOARD_SPR_TBU_READ) == upper)
            return (static_cast<uint64_t>(upper) << 32) | lower;
    }
}

uint32_t BoardDelayTicksGet(uint32_t clockHz, uint32_t count)
{
    const uint64_t scaled = ticksPerMicrosecondScaled_f(clockHz);
    if (count < delayLargeCount_f)
        return static_cast<uint32_t>((count * scaled) >> 8);
    return static_cast<uint32_t>((count >> 8) * scaled);
}

void BoardDelayMicroseconds(uint32_t count)
{
    const uint32_t clockHz = BoardPlatformClockGet();
    if (clockHz == 0)
        return;
    const uint64_t ticks = BoardDelayTicksGet(clockHz, count);
    const uint64_t microseconds = ticks * 1000000 * timeBaseDivider_f / clockHz;
    if (microseconds < delaySleepFrom_f) {
        BoardModelVirtualMicrosecondsAdvance(microseconds);
        return;
    }
    OsSleepMicroseconds(static_cast<uint32_t>(std::min<uint64_t>(microseconds, UINT32_MAX)));
}

uint64_t BoardVirtualMicrosecondsGet()
{
    return BoardModelVirtualMicrosecondsGet();
}
