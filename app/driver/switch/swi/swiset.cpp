// The switch-wide settings record and its defaults.
#include "swi.h"
#include "swmx.h"

switchSettingsT switchSettings_g{};

void switchSettingsDefaultsSet()
{
    switchSettingsT defaults{};
    for (uint32_t i = 0; i < sizeof(defaults.mac); ++i)
        defaults.mac[i] = switchSettings_g.mac[i];
    defaults.ageingTime = 300;
    defaults.ageingEnabled = 1;
    defaults.learningEnabled = 1;
    constexpr uint8_t PRIORITY_QUEUES[8] = {1, 0, 0, 1, 2, 2, 3, 3};
    for (uint32_t i = 0; i < sizeof(PRIORITY_QUEUES); ++i)
        defaults.priorityQueue[i] = PRIORITY_QUEUES[i];
    defaults.stpLimitEnabled = 1;
    defaults.stpLimit = 256;
    defaults.ipVlanIntfLimit = 4095;
    defaults.ip4McSwitching = 1;
    defaults.ip4McConfig[0] = 1;
    defaults.ip4McConfig[1] = 1;
    defaults.tpid = 0x8100;
    defaults.ip6HwWord = 1;
    defaults.cpuTxPriority = -1;
    defaults.cpuTxQueue = -1;
    defaults.thrashLimit = 10;
    switchSettings_g = defaults;
}

const uint8_t *switchGetMacAddress()
{
    return switchSettings_g.mac;
}

uint32_t switchAgeingTimeGet()
{
    return switchSettings_g.ageingTime;
}

uint32_t switchAgeingEnabledGet()
{
    return switchSettings_g.ageingEnabled;
}

uint32_t switchStpLimitEnabledGet()
{
    return switchSettings_g.stpLimitEnabled;
}

uint32_t switchIpVlanIntfLimitGet()
{
    return switchSettings_g.ipVlanIntfLimit;
}

uint32_t switchEnhancedModeGet()
{
    return switchSettings_g.enhancedMode;
}

uint8_t switchThrashLimitGet()
{
    return switchSettings_g.thrashLimit;
}

int32_t switchThrashLimitSet(uint8_t limit)
{
    switchSettings_g.thrashLimit = limit;
    return swmxChipOps_g.thrashTokensRefill();
}
