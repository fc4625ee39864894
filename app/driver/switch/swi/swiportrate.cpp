// The port's egress rate limit and multicast mode.
#include "swiportrate.h"

uint32_t switchPortSetEgressLimit(absPortNumT port, uint32_t kbps)
{
    switchPortT *record = switchPortGet(port);
    if (record == nullptr)
        return 0;
    if (kbps == 0) {
        record->egressRateLimit = 0;
        return 1;
    }
    const switchInstanceT *instance = record->switchInstPt;
    if (instance == nullptr || instance->egressLimitSupported == 0)
        return 0;
    const uint32_t steps = kbps / SWITCH_EGRESS_LIMIT_STEP;
    record->egressRateLimit = (steps == 0 ? 1 : steps) * SWITCH_EGRESS_LIMIT_STEP;
    return 1;
}

uint32_t switchPortSetMulticastMode(absPortNumT port, uint32_t mode)
{
    switchPortT *record = switchPortGet(port);
    if (record == nullptr || mode > SWITCH_MULTICAST_MODE_C)
        return 0;
    record->multicastMode = static_cast<uint8_t>(mode);
    record->multicastModeSet = 1;
    return 1;
}

uint32_t switchPortMulticastModeGet(const switchPortT *record)
{
    return record->multicastModeSet != 0 ? record->multicastMode : SWITCH_MULTICAST_MODE_B;
}
