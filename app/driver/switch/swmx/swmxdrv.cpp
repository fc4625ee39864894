// The chip layer's driver start: its global state, the deferred route
// queue, the chip QoS layer, the kit's application layer and the kit event
// callbacks.
#include "pssVekApp.h"
#include "swmxmain.h"
#include "swmxqos.h"
#include "sys.h"
#include "utlprint.h"

namespace {

constexpr uint32_t ROUTE_BATCH = 20;
constexpr uint32_t MEMORY_KIND_MEGABYTES = 3;
constexpr uint32_t HW_LEARN_DELAY_US = 4000;
constexpr uint32_t ENHANCED_MODE_MAX = 2;

struct routeAllocationT {
    uint32_t upToMb;  // this row holds up to this RAM size
    uint32_t allocation;
    uint32_t largest;
};
constexpr std::array<routeAllocationT, 3> ROUTE_ALLOCATIONS{{
    {128, 200000, 200000},
    {256, 1000000, 1500000},
    {0xFFFFFFFF, 3000000, 4000000},
}};

constexpr const char *APP_INIT_FAILED = "swmxDriverInitialise: pssVekApplicationInitialise failed\r\n";

void routeQueueSetUp_f()
{
    swmxIp4RouteDeferQueueT &queue = swmxIp4RouteDeferQueue_f;
    swmxIp4RouteDeferDiscard();
    queue = swmxIp4RouteDeferQueueT{};
    queue.batchSize = ROUTE_BATCH;
    const uint32_t megabytes = sysMemorySizeGet(MEMORY_KIND_MEGABYTES);
    for (const routeAllocationT &row : ROUTE_ALLOCATIONS) {
        if (megabytes <= row.upToMb) {
            swmxIp4RouteDeferDefaultSet(row.allocation);
            swmxIp4RouteDeferLimitSet(row.allocation);
            swmxIp4RouteDeferMaxSet(row.largest);
            break;
        }
    }
    utlFreeListCreateBounded(&queue.entryFreeList, SWMX_IP4_DEFER_ENTRY_SIZE);
}

}  // namespace

swmxGlobalsT swmxGlobals_g{};
swmxIp4RouteDeferQueueT swmxIp4RouteDeferQueue_f{};

void swmxIp4RouteDeferDefaultSet(uint32_t n)
{
    swmxIp4RouteDeferQueue_f.defaultAllocation = n;
}

void swmxIp4RouteDeferLimitSet(uint32_t n)
{
    swmxIp4RouteDeferQueue_f.allocation = n;
}

void swmxIp4RouteDeferMaxSet(uint32_t n)
{
    swmxIp4RouteDeferQueue_f.maxAllocation = n;
}

int32_t swmxDriverGlobalInitialise()
{
    swmxWorkFlags_g = 0;
    swmxGlobals_g = swmxGlobalsT{};
    swmxIntrGlobalInitialise();
    routeQueueSetUp_f();
    switchHwLearnDelay_g = HW_LEARN_DELAY_US;
    swmxQosInitialise();
    return SWITCH_OK;
}

int32_t swmxDriverInitialise()
{
    swmxDriverGlobalInitialise();
    if (pssVekApplicationInitialise() != GT_OK) {
        // A kit that did not start is always said on the console.
        utlPrintDirect(APP_INIT_FAILED);
        return SWITCH_ERR_GENERAL;
    }
    swmxRegisterDefaultEventCallbacks();
    return SWITCH_OK;
}

int32_t swmxEnhancedModeSet(uint32_t mode)
{
    if (mode == 0)
        return SWITCH_OK;
    if (mode > ENHANCED_MODE_MAX)
        return 2;
    swmxGlobals_g.enhancedMode = mode;
    return SWITCH_OK;
}

uint32_t swmxRestrictedDeviceGet(const switchInstanceT *instance)
{
    if (instance == nullptr || instance->driverType != SWITCH_DRIVER_TYPE_SWMX || instance->dev == nullptr)
        return 0;
    return instance->dev->chip[SWMX_CFG_RESTRICTED];
}
