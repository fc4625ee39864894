// The policy-rule management instances the devices take as the switch
// module starts the board through the real chip layer and kit adaptation.
#include "swmx_boot_unit.h"
#include "swmxpclm.h"

namespace {

using SwmxPclInstance = swmxBootTest;

TEST_F(SwmxPclInstance, EachDeviceTakesTheNextInstanceAndKeepsItWhenStartedAgain)
{
    Start();
    ASSERT_NE(swmxDevDyn(0), nullptr);
    ASSERT_NE(swmxDevDyn(1), nullptr);
    EXPECT_EQ(swmxDevDyn(0)->pclMgmtInst, 0U);
    EXPECT_EQ(swmxDevDyn(1)->pclMgmtInst, 1U);
    EXPECT_EQ(swmxGlobals_g.pclMgmtInstCount, 2U);
    swmxPclPortAttachT attach{};
    ASSERT_EQ(swmxPclConfigurePortAttachType(1, 45 + 3, &attach), 0);
    EXPECT_EQ(attach.devNum, 1);
    EXPECT_EQ(attach.attachId, 3U);
    testing::internal::CaptureStdout();
    swmxDeviceInitialise(switchInstTable_g[0]);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(swmxDevDyn(0)->pclMgmtInst, 0U);
    EXPECT_EQ(swmxGlobals_g.pclMgmtInstCount, 2U);
}

}  // namespace
