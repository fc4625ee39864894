// The device that owns the global configuration, as the switch module's
// start of board 255 through the real chip layer leaves it: the first
// device started after the driver's global start owns it, a device started
// again keeps what it was, and a switch-wide map is written through the
// owner alone.
#include "swmx_boot_unit.h"
#include "swmxqos.h"

namespace {

using SwmxQosOwner = swmxBootTest;

TEST_F(SwmxQosOwner, TheFirstDeviceStartedAfterTheGlobalStartOwnsTheGlobalConfiguration)
{
    Start();
    ASSERT_NE(swmxDevDyn(0), nullptr);
    ASSERT_NE(swmxDevDyn(1), nullptr);
    EXPECT_EQ(swmxDevDyn(0)->globalConfigOwner, 1u);
    EXPECT_EQ(swmxDevDyn(1)->globalConfigOwner, 0u);

    // Each instance is offered the map; only the owner's device writes it.
    SwitchKitCallLogClear();
    const uint32_t map[8] = {1, 2, 0, 3, 4, 5, 6, 7};
    swmxQosInfoT info{SWMX_QOS_SET, SWMX_QOS_NOT_APPLICABLE, SWMX_QOS_NOT_APPLICABLE, SWMX_QOS_NOT_APPLICABLE,
                      SWMX_QOS_NOT_APPLICABLE, SWMX_QOS_NOT_APPLICABLE, SWMX_QOS_NOT_APPLICABLE,
                      SWMX_QOS_PID_TC_TO_PRIORITY, reinterpret_cast<uintptr_t>(map), 0};
    EXPECT_EQ(swmxQosUpdate(switchInstTable_g[1], &info), SWMX_QOS_NOT_HERE);
    EXPECT_TRUE(Named("gcosSetTc2UserPrio").empty());
    EXPECT_EQ(switchQosUpdate(&info), SWMX_QOS_NOT_HERE);
    EXPECT_EQ(Named("gcosSetTc2UserPrio").size(), 8u);

    // Started again without a global start, each device keeps its part.
    testing::internal::CaptureStdout();
    swmxDeviceInitialise(switchInstTable_g[0]);
    swmxDeviceInitialise(switchInstTable_g[1]);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(swmxDevDyn(0)->globalConfigOwner, 1u);
    EXPECT_EQ(swmxDevDyn(1)->globalConfigOwner, 0u);

    // After a global start the first device started takes the part from
    // the other, which does not get it back when it is started later.
    testing::internal::CaptureStdout();
    swmxDriverGlobalInitialise();
    swmxDeviceInitialise(switchInstTable_g[1]);
    swmxDeviceInitialise(switchInstTable_g[0]);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(swmxDevDyn(1)->globalConfigOwner, 1u);
    EXPECT_EQ(swmxDevDyn(0)->globalConfigOwner, 0u);
}

}  // namespace
