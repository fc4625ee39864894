// The rate conversion as the QoS module calls it: with the kit's rate
// bounds and the clock of the kit's first device.
#include "switchkit_device.h"
#include "switchkit_iptables.h"
#include "swmxtrfcint.h"

namespace {

struct kitBoundsT {
    uint32_t lowest;
    uint32_t highest;
    uint32_t clock;
};

kitBoundsT kitBounds_f()
{
    kitBoundsT bounds{};
    coreTcRateLimitsGet(&bounds.lowest, &bounds.highest);
    uint8_t device = 0;
    if (coreDeviceFirstGet(&device) == GT_OK)
        if (const switchKitDeviceT *record = SwitchKitDeviceGet(device); record != nullptr)
            bounds.clock = record->coreClock;
    return bounds;
}

}  // namespace

void swmxlbI0CalculDefault(uint32_t *rate, uint8_t *duMode, uint8_t *tickMode, uint16_t *interval, uint32_t *base)
{
    const kitBoundsT bounds = kitBounds_f();
    swmxlbI0Calcul(rate, duMode, tickMode, interval, base, bounds.lowest, bounds.highest, bounds.clock);
}

int32_t swmxlbICalculInModeDefault(uint8_t duMode, uint8_t tickMode, uint32_t *rate, uint16_t *interval,
                                   uint32_t *base)
{
    const kitBoundsT bounds = kitBounds_f();
    if (swmxlbICalculInMode(duMode, tickMode, rate, interval, base, bounds.lowest, bounds.highest, bounds.clock) != 0)
        return SWMX_TRFC_KIT_FAILED;
    return SWMX_TRFC_OK;
}

void swmxTrfcRateConvert(uint32_t *rate, uint32_t *granularity, uint32_t *byteFlag, uint32_t *multiplier,
                         uint32_t *rangeMax)
{
    uint8_t duMode = 0;
    uint8_t tickMode = 0;
    uint16_t interval = 0;
    uint32_t base = *rangeMax;
    swmxlbI0CalculDefault(rate, &duMode, &tickMode, &interval, &base);
    *granularity = duMode;
    *byteFlag = tickMode;
    *multiplier = interval;
    *rangeMax = base;
}

int32_t swmxTrfcRateConvertFixed(uint32_t granularity, uint32_t byteFlag, uint32_t *rate, uint32_t *multiplier,
                                 uint32_t *rangeMax)
{
    uint16_t interval = 0;
    const int32_t result = swmxlbICalculInModeDefault(static_cast<uint8_t>(granularity),
                                                      static_cast<uint8_t>(byteFlag), rate, &interval, rangeMax);
    *multiplier = interval;
    return result;
}
