// Storm limits: the broadcast limit of each port, the device's limit for
// frames of unknown destination and whether multicast counts as broadcast.
#include "swmxmain.h"
#include "switchkit_bridge.h"
#include "switrace.h"

namespace {

constexpr uint32_t RATE_MODE = 2;
constexpr uint32_t RATE_UNIT = 100;
constexpr uint32_t RATE_WINDOW = 640000;

// The device-wide settings, programmed only without a port map.
int32_t deviceLimitsSet_f(const switchInstanceT *instance, const uint32_t *pair, uint32_t multicast,
                          uint32_t dlfLimit)
{
    if (pair == nullptr && dlfLimit != SWMX_NO_CHANGE) {
        const GT_STATUS status =
            dlfLimit == 0 ? coreDlfRateLimitOff() : coreDlfRateLimitSet(RATE_MODE, dlfLimit / RATE_UNIT, RATE_WINDOW);
        if (status != GT_OK)
            return SWMX_ERR_DLF_LIMIT;
    }
    if (multicast != SWMX_NO_CHANGE) {
        switchTraceLine(SWMX_MAIN_SOURCE, "swmxBcscRateLimitsSetAll [%u], Setting Multicast: %s\r\n", instance->index,
                        multicast != 0 ? "enable" : "disable");
        coreMcWithBcEnable(multicast != 0 ? 1 : 0);
    }
    return SWITCH_OK;
}

}  // namespace

int32_t swmxBcscRateLimitsSetAll(switchInstanceT *instance, const uint32_t *pair, uint32_t bcLimit,
                                 uint32_t multicast, uint32_t dlfLimit, uint32_t skip)
{
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxBcscRateLimitsSetAll [%u]\r\n", instance != nullptr ? instance->index : 0);
    if (skip != 0)
        return SWITCH_OK;
    if (instance == nullptr)
        return SWITCH_ERR_NO_PORT;
    const swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr)
        return SWITCH_ERR_BAD_CONFIG;
    if (dyn->devInitialised != 0) {
        const int32_t result = deviceLimitsSet_f(instance, pair, multicast, dlfLimit);
        if (result != SWITCH_OK)
            return result;
    }
    if (bcLimit == SWMX_NO_CHANGE || pair == nullptr)
        return SWITCH_OK;
    switchPortMapT map{};
    map.word[2 * instance->index] = pair[0];
    map.word[2 * instance->index + 1] = pair[1];
    int32_t result = SWITCH_OK;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (switchPortMapIsMember(&map, port) == 0)
            continue;
        switchPortT *record = switchPortGet(port);
        if (record == nullptr)
            return SWITCH_ERR_GENERAL;
        const uint32_t word = swmxPortWord(dyn, record->portOnDevice);
        const GT_STATUS status = bcLimit == 0 ? corePortBcRateLimitOff(word)
                                              : corePortBcRateLimitSet(word, RATE_MODE, bcLimit / RATE_UNIT, RATE_WINDOW);
        // The record shows the limit in force: a refused one leaves the old.
        if (status == GT_OK)
            record->bcscRateLimit = bcLimit;
        else
            result = SWITCH_ERR_GENERAL;
        switchTraceLine(SWMX_MAIN_SOURCE,
                        "swmxBcscRateLimitsSetAll: mxDynPt->devNum = %u, portOnDevice = %u, \t\t\t\t\t\t\t\tportNum= %u \r\n",
                        dyn->devNum, record->portOnDevice, record->absPort);
    }
    return result;
}

int32_t swmxQosSetBasicPrioToQueueMap()
{
    switchTraceError("(%u) swmxQosSetBasicPrioToQueueMap stub was invoked\r\n", 1);
    return SWITCH_OK;
}
