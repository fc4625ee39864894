// The policer entry calculation: data-unit and tick modes, the intervals
// of the two buckets and their limits, from rates in kbps and bursts in
// bytes.
#include <algorithm>

#include "switchkit_device.h"
#include "switchkit_host.h"
#include "switchkit_pathint.h"
#include "switchkit_tcmstate.h"

namespace {

constexpr uint32_t INTERVAL_MAX = 65535;
constexpr uint32_t FRAME_TAG_BYTES = 4;

struct modeT {
    uint8_t duMode;
    uint8_t tickMode;
};
constexpr std::array<modeT, 4> modes_f = {{{0, 1}, {0, 0}, {1, 1}, {1, 0}}};

uint32_t baseOf(uint32_t clock, uint8_t duMode, uint8_t tickMode)
{
    return clock * 1000 * (duMode != 0 ? 64 : 1) * (tickMode != 0 ? 1 : 8);
}

uint32_t distance(uint32_t a, uint32_t b)
{
    return a > b ? a - b : b - a;
}

// The kit's own conversion within a mode: the interval whose rate is
// nearest (0 when none fits).
uint16_t ownInMode(uint32_t clock, uint8_t duMode, uint8_t tickMode, uint32_t *rate, uint32_t *base)
{
    *base = baseOf(clock, duMode, tickMode);
    uint32_t interval = std::min(*base / *rate, INTERVAL_MAX);
    if (interval == 0)
        return 0;
    if (interval < INTERVAL_MAX && distance(*base / (interval + 1), *rate) < distance(*base / interval, *rate))
        interval++;
    *rate = *base / interval;
    return static_cast<uint16_t>(interval);
}

// The kit's own choice of mode: the nearest rate among the modes whose
// base reaches the lowest acceptable base, the later mode on a tie.
uint16_t ownCombined(uint32_t clock, uint32_t *rate, uint8_t *duMode, uint8_t *tickMode, uint32_t *base)
{
    uint16_t best = 0;
    uint32_t bestRate = 0;
    for (const modeT &mode : modes_f) {
        uint32_t achieved = *rate;
        uint32_t modeBase = 0;
        const uint16_t interval = ownInMode(clock, mode.duMode, mode.tickMode, &achieved, &modeBase);
        if (interval == 0 || modeBase < *base)
            continue;
        if (best != 0 && distance(achieved, *rate) > distance(bestRate, *rate))
            continue;
        best = interval;
        bestRate = achieved;
        *duMode = mode.duMode;
        *tickMode = mode.tickMode;
        *base = modeBase;
    }
    if (best != 0)
        *rate = bestRate;
    return best;
}

uint16_t combinedCalc(uint8_t device, uint32_t clock, uint32_t *rate, uint8_t *duMode, uint8_t *tickMode,
                      uint32_t *base)
{
    const switchKitHostT &host = SwitchKitHost();
    if (host.tcCombinedRateCalc == nullptr)
        return ownCombined(clock, rate, duMode, tickMode, base);
    uint16_t interval = 0;
    if (host.tcCombinedRateCalc(device, rate, duMode, tickMode, &interval, base) != GT_OK)
        return 0;
    return interval;
}

uint16_t inModeCalc(uint8_t device, uint32_t clock, uint8_t duMode, uint8_t tickMode, uint32_t *rate)
{
    const switchKitHostT &host = SwitchKitHost();
    uint32_t base = 0;
    if (host.tcRateCalc == nullptr)
        return ownInMode(clock, duMode, tickMode, rate, &base);
    uint16_t interval = 0;
    host.tcRateCalc(device, duMode, tickMode, rate, &interval, &base, 0);
    return interval;
}

// The largest frame the device's ports receive, tagged.
uint32_t largestFrame(uint8_t number)
{
    uint32_t largest = SK_DEFAULT_MAX_FRAME;
    const skDeviceT *device = skDevice(number);
    for (uint32_t p = 0; device != nullptr && p < device->portCount; p++)
        largest = std::max(largest, device->ports[p].maxFrame.load(std::memory_order_relaxed));
    return largest + FRAME_TAG_BYTES;
}

// A bucket's limit: the burst in data units (a burst of 0: one frame of
// the largest receive size) times the interval, at most 28 bits.
uint32_t limitOf(uint32_t burst, uint32_t frameBytes, bool duMode, uint16_t interval)
{
    const uint64_t bytes = burst != 0 ? burst : frameBytes;
    const uint64_t unit = duMode ? 64 : 1;
    const uint64_t units = (bytes + unit - 1) / unit;
    return static_cast<uint32_t>(std::min<uint64_t>(units * interval, SK_TC_LIMIT_MAX));
}

uint32_t clamp(uint32_t rate)
{
    return std::clamp(rate, SK_TC_RATE_LOWEST, SK_TC_RATE_HIGHEST);
}

}  // namespace

GT_STATUS skTcEntryCalc(uint8_t device, const kitTcBucketsInT &buckets, skTcFieldsT *fields)
{
    const switchKitDeviceT *record = SwitchKitDeviceGet(device);
    if (record == nullptr)
        return GT_BAD_PARAM;
    const uint32_t clock = record->coreClock != 0 ? record->coreClock : SK_TC_CLOCK_MHZ;
    uint32_t committed = clamp(buckets.committedRate);
    uint32_t peak = clamp(buckets.peakRate);
    const bool twoRate = committed != peak;
    if (twoRate && peak < committed)
        return GT_BAD_PARAM;
    uint8_t duMode = 0;
    uint8_t tickMode = 0;
    uint32_t base = twoRate ? peak : 0;
    const uint16_t interval0 = combinedCalc(device, clock, &committed, &duMode, &tickMode, &base);
    if (interval0 == 0 || duMode > 1 || tickMode > 1)
        return GT_BAD_PARAM;
    uint16_t interval1 = 0;
    if (twoRate) {
        peak = std::min(peak, base);
        interval1 = inModeCalc(device, clock, duMode, tickMode, &peak);
        if (interval1 == 0)
            return GT_BAD_PARAM;
    }
    fields->duMode = duMode != 0;
    fields->tickMode = tickMode != 0;
    fields->twoRate = twoRate;
    fields->interval0 = interval0;
    fields->interval1 = interval1;
    if (clamp(buckets.committedRate) == SK_TC_RATE_HIGHEST) {
        // At the highest rate the buckets are the largest: such a
        // conditioner passes everything.
        fields->limit0 = SK_TC_LIMIT_MAX;
        fields->limit1 = SK_TC_LIMIT_MAX;
        return GT_OK;
    }
    const uint32_t frame = largestFrame(device);
    fields->limit0 = limitOf(buckets.committedBurst, frame, fields->duMode, interval0);
    fields->limit1 = limitOf(buckets.peakBurst, frame, fields->duMode, twoRate ? interval1 : interval0);
    return GT_OK;
}
