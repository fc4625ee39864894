// The fabric QoS kit calls: what each device keeps and reads back, what
// they refuse, and the adaptor type by board.
#include <tuple>

#include "switchkit_dev_fixture.h"
#include "switchkit_fabricqos.h"

namespace switchkitdevtest {
namespace {

class SwitchKitFabricQosTest : public SwitchKitDevTest {
  protected:
    void SetUp() override
    {
        SwitchKitDevTest::SetUp();
        PpPhase1(0);
        PpPhase1(1);
    }
};

TEST_F(SwitchKitFabricQosTest, Board255AdaptorsSupportFabricQosAndOtherBoardsDoNot)
{
    uint32_t type = 0;
    for (uint8_t device : {0, 1}) {
        ASSERT_EQ(coreFabricAdaptorTypeGet(device, &type), GT_OK);
        EXPECT_EQ(type, SWITCHKIT_FA_TYPE_QOS);
    }
    // A test may give a device another type, a new board forgets it.
    ASSERT_EQ(SwitchKitTestFabricAdaptorTypeSet(1, 4), GT_OK);
    ASSERT_EQ(coreFabricAdaptorTypeGet(1, &type), GT_OK);
    EXPECT_EQ(type, 4u);
    ASSERT_EQ(coreFabricAdaptorTypeGet(0, &type), GT_OK);
    EXPECT_EQ(type, SWITCHKIT_FA_TYPE_QOS);

    ASSERT_EQ(SwitchKitBoardCreate(270), GT_OK);
    PpPhase1(0);
    PpPhase1(1);
    ASSERT_EQ(coreFabricAdaptorTypeGet(1, &type), GT_OK);
    EXPECT_EQ(type, SWITCHKIT_FA_TYPE_PLAIN);

    // A device its phase 1 did not make has no adaptor.
    EXPECT_EQ(coreFabricAdaptorTypeGet(2, &type), GT_BAD_PARAM);
    EXPECT_EQ(SwitchKitTestFabricAdaptorTypeSet(2, SWITCHKIT_FA_TYPE_QOS), GT_BAD_PARAM);
}

TEST_F(SwitchKitFabricQosTest, TheClassToPriorityMapIsKeptPerDevice)
{
    uint32_t priority = 9;
    ASSERT_EQ(SwitchKitTestFaTc2FprioGet(0, 7, &priority), GT_OK);
    EXPECT_EQ(priority, 3u);  // power-up: two classes to a priority

    ASSERT_EQ(gtFaVoqTc2FprioMapSet(0, 7, 1), GT_OK);
    ASSERT_EQ(SwitchKitTestFaTc2FprioGet(0, 7, &priority), GT_OK);
    EXPECT_EQ(priority, 1u);
    ASSERT_EQ(SwitchKitTestFaTc2FprioGet(1, 7, &priority), GT_OK);
    EXPECT_EQ(priority, 3u);

    EXPECT_EQ(gtFaVoqTc2FprioMapSet(0, 8, 0), GT_BAD_PARAM);
    EXPECT_EQ(gtFaVoqTc2FprioMapSet(0, 0, SWITCHKIT_FABRIC_PRIORITIES), GT_BAD_PARAM);
    EXPECT_EQ(gtFaVoqTc2FprioMapSet(2, 0, 0), GT_BAD_PARAM);
    ASSERT_EQ(SwitchKitTestFaTc2FprioGet(0, 0, &priority), GT_OK);
    EXPECT_EQ(priority, 0u);
}

TEST_F(SwitchKitFabricQosTest, CrossbarArbitrationReadsBackAsWritten)
{
    ASSERT_EQ(gtXbarArbConfigSwrr(0, 4, 3, 1, 17), GT_OK);
    uint32_t strict = 9;
    uint32_t weight = 9;
    ASSERT_EQ(gtXbarGetArbConfigSwrr(0, 4, 3, &strict, &weight), GT_OK);
    EXPECT_EQ(strict, 1u);
    EXPECT_EQ(weight, 17u);
    // Its neighbours and the other device keep the power-up SWRR weight 1.
    using placeT = std::tuple<uint8_t, uint8_t, uint8_t>;  // device, fabric port, priority
    for (const auto &[device, port, priority] : {placeT{0, 4, 2}, placeT{0, 3, 3}, placeT{1, 4, 3}}) {
        ASSERT_EQ(gtXbarGetArbConfigSwrr(device, port, priority, &strict, &weight), GT_OK);
        EXPECT_EQ(strict, 0u);
        EXPECT_EQ(weight, 1u);
    }

    EXPECT_EQ(gtXbarArbConfigSwrr(0, SWITCHKIT_FABRIC_PORTS, 0, 0, 1), GT_BAD_PARAM);
    EXPECT_EQ(gtXbarArbConfigSwrr(0, 0, SWITCHKIT_FABRIC_PRIORITIES, 0, 1), GT_BAD_PARAM);
    EXPECT_EQ(gtXbarArbConfigSwrr(0, 4, 3, 2, 5), GT_BAD_PARAM);
    EXPECT_EQ(gtXbarGetArbConfigSwrr(0, 4, 3, nullptr, &weight), GT_BAD_PARAM);
    ASSERT_EQ(gtXbarGetArbConfigSwrr(0, 4, 3, &strict, &weight), GT_OK);
    EXPECT_EQ(weight, 17u);
}

TEST_F(SwitchKitFabricQosTest, DescriptorLimitsAreKeptPerPortClassAndDropPrecedence)
{
    ASSERT_EQ(gtFaVoqFportDpConfigSetMaxDescriptorLimit(1, 3, 3, 2, 2048), GT_OK);
    uint32_t limit = 0;
    ASSERT_EQ(SwitchKitTestFaDescriptorLimitGet(1, 3, 3, 2, &limit), GT_OK);
    EXPECT_EQ(limit, 2048u);
    ASSERT_EQ(SwitchKitTestFaDescriptorLimitGet(1, 3, 3, 1, &limit), GT_OK);
    EXPECT_EQ(limit, 512u);
    ASSERT_EQ(SwitchKitTestFaDescriptorLimitGet(0, 3, 3, 2, &limit), GT_OK);
    EXPECT_EQ(limit, 512u);

    EXPECT_EQ(gtFaVoqFportDpConfigSetMaxDescriptorLimit(1, SWITCHKIT_FABRIC_PORTS, 0, 0, 1), GT_BAD_PARAM);
    EXPECT_EQ(gtFaVoqFportDpConfigSetMaxDescriptorLimit(1, 0, SWITCHKIT_FABRIC_PRIORITIES, 0, 1), GT_BAD_PARAM);
    EXPECT_EQ(gtFaVoqFportDpConfigSetMaxDescriptorLimit(1, 0, 0, 3, 1), GT_BAD_PARAM);
    EXPECT_EQ(SwitchKitTestFaDescriptorLimitGet(1, 0, 0, 3, &limit), GT_BAD_PARAM);
}

TEST_F(SwitchKitFabricQosTest, FaultedCallsAnswerTheirFaultAndANewBoardForgets)
{
    ASSERT_EQ(gtXbarArbConfigSwrr(1, 0, 0, 1, 8), GT_OK);
    SwitchKitCallFaultSet("gtXbarArbConfigSwrr", GT_FAIL);
    SwitchKitCallFaultSet("gtXbarGetArbConfigSwrr", GT_HW_ERROR);
    EXPECT_EQ(gtXbarArbConfigSwrr(1, 0, 0, 0, 2), GT_FAIL);
    uint32_t strict = 9;
    uint32_t weight = 9;
    EXPECT_EQ(gtXbarGetArbConfigSwrr(1, 0, 0, &strict, &weight), GT_HW_ERROR);
    SwitchKitCallFaultsClear();
    ASSERT_EQ(gtXbarGetArbConfigSwrr(1, 0, 0, &strict, &weight), GT_OK);
    EXPECT_EQ(strict, 1u);
    EXPECT_EQ(weight, 8u);

    ASSERT_EQ(SwitchKitBoardCreate(255), GT_OK);
    PpPhase1(1);
    ASSERT_EQ(gtXbarGetArbConfigSwrr(1, 0, 0, &strict, &weight), GT_OK);
    EXPECT_EQ(strict, 0u);
    EXPECT_EQ(weight, 1u);
}

}  // namespace
}  // namespace switchkitdevtest
