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
