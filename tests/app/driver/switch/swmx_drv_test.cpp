// The chip layer's driver start: its global state and the deferred route
// queue by RAM size, the enhanced mode and restricted-device accessors, and
// the interrupt operations the kit may not use.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "os.h"
#include "switch_unit.h"
#include "swmxint.h"
#include "sys.h"
#include "test_exception.h"
#include "utl_trap.h"

namespace {

class SwmxDriver : public switchUnitTest {
protected:
    void TearDown() override
    {
        sysMemorySizeSet(0);
        swmxGlobals_g = swmxGlobalsT{};
        switchUnitTest::TearDown();
    }
};

TEST_F(SwmxDriver, TheRouteQueueIsSizedByTheRam)
{
    struct caseT {
        uint32_t megabytes;
        uint32_t allocation;
        uint32_t largest;
    };
    for (const caseT &c : {caseT{128, 200000, 200000}, caseT{256, 1000000, 1500000}, caseT{512, 3000000, 4000000}}) {
        sysMemorySizeSet(c.megabytes);
        swmxGlobals_g = swmxGlobalsT{1, 2, 3, 4};
        swmxWorkFlags_g = 1;
        ASSERT_EQ(swmxDriverGlobalInitialise(), SWITCH_OK);
        const swmxIp4RouteDeferQueueT &queue = swmxIp4RouteDeferQueue_f;
        EXPECT_EQ(queue.defaultAllocation, c.allocation) << c.megabytes;
        EXPECT_EQ(queue.allocation, c.allocation) << c.megabytes;
        EXPECT_EQ(queue.maxAllocation, c.largest) << c.megabytes;
        EXPECT_EQ(queue.batchSize, 20U);
        EXPECT_EQ(queue.count, 0U);
        EXPECT_EQ(queue.entryFreeList.source, UTL_FREE_POOL_BOUNDED) << "stops at the record floor";
        EXPECT_EQ(switchHwLearnDelay_g, 4000U);
        EXPECT_EQ(swmxGlobals_g.hwInitialised, 0);
        EXPECT_EQ(swmxGlobals_g.enhancedMode, 0U);
        EXPECT_EQ(swmxGlobals_g.pclRuleTotal, 0U);
        EXPECT_EQ(swmxWorkFlags_g, 0U);
    }
}

TEST_F(SwmxDriver, TheEnhancedModeKeepsItsValueForZeroAndForTooLarge)
{
    struct caseT {
        uint32_t mode;
        int32_t result;
        uint32_t kept;
    };
    for (const caseT &c : {caseT{2, 0, 2}, caseT{0, 0, 2}, caseT{3, 2, 2}, caseT{1, 0, 1}}) {
        EXPECT_EQ(swmxEnhancedModeSet(c.mode), c.result) << c.mode;
        EXPECT_EQ(swmxGlobals_g.enhancedMode, c.kept) << c.mode;
    }
}

TEST_F(SwmxDriver, OnlyARestrictedChipLayerDeviceIsReportedRestricted)
{
    auto instance = std::make_unique<switchInstanceT>();
    auto config = std::make_unique<switchDevConfigT>();
    instance->dev = config.get();
    config->chip[SWMX_CFG_RESTRICTED] = 1;
    EXPECT_EQ(swmxRestrictedDeviceGet(nullptr), 0U);
    instance->driverType = 2;
    EXPECT_EQ(swmxRestrictedDeviceGet(instance.get()), 0U);
    instance->driverType = SWITCH_DRIVER_TYPE_SWMX;
    EXPECT_EQ(swmxRestrictedDeviceGet(instance.get()), 1U);
    config->chip[SWMX_CFG_RESTRICTED] = 0;
    EXPECT_EQ(swmxRestrictedDeviceGet(instance.get()), 0U);
}

TEST_F(SwmxDriver, TheKitMayNotDisableAnInterrupt)
{
    UtlTrapDisplaySet(0);
    OsExceptionHistoryClear();
    std::thread([] { swmxIntDisable(3); }).detach();
    EXPECT_TRUE(WaitForException(OS_EXCEPTION_FATAL | UTL_TRAP_ASSERTION_FAILED));
}

}  // namespace
