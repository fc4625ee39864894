// The fabric configurations: what one configuration programs into the
// kit, in which order, the numbers outside the table, a failing kit call,
// and the choice of a configuration by main board and bays.
#include "kit_host_fixture.h"
#include "pssVekVornak.h"
#include "switchkit_fabric.h"
#include "switchkit_reg.h"

namespace {

using namespace kittest;

class pssFabricTest : public kitHostTest {
  protected:
    void SetUp() override
    {
        kitHostTest::SetUp();
        vekAppDevInfo = {};
        DevicesInSystem(2);
    }
    // Store entries 0 .. n - 1 in the system as devices 0 .. n - 1.
    static void DevicesInSystem(uint8_t n)
    {
        for (uint8_t d = 0; d < n; ++d) {
            vekAppDevInfo[d].devNum = d;
            vekAppDevInfo[d].inSystem = 1;
        }
    }
    static std::vector<std::vector<uint32_t>> Args(const std::string &name)
    {
        std::vector<std::vector<uint32_t>> args;
        for (const switchKitCallT &call : CallsNamed(name))
            args.push_back(call.args);
        return args;
    }
};

TEST_F(pssFabricTest, ConfigurationSixProgramsTheTwoDevicesInOrder)
{
    // The register groups' source words, to see them copied.
    for (uint8_t d = 0; d < 2; ++d)
        ASSERT_EQ(hwPpWriteRegister(d, 0x42100054, 0x1230u + d), GT_OK);
    ASSERT_EQ(vekAppFabricConfigApply(6), GT_OK);

    // Each entry of group 0xFF: groups 0 to 4, four lanes each, the fabric
    // adapter's lanes, the lane map and the port only for group 4.
    const auto assigns = Args("coreXbarLaneAssign");
    ASSERT_EQ(assigns.size(), 4u * 5 * 4);
    EXPECT_EQ(assigns[0], (std::vector<uint32_t>{0, 0, 4, 0, 0}));
    EXPECT_EQ(assigns[20 + 1], (std::vector<uint32_t>{0, 0, 3, 1, 1}));  // second entry, group 0, lane index 1
    EXPECT_EQ(Args("coreFaLaneEnable").size(), 4u * 4);
    EXPECT_EQ(Args("coreXbarGroupEnable").size(), 4u * 5);
    EXPECT_EQ(Args("coreFaFabricPortEnable"),
              (std::vector<std::vector<uint32_t>>{{0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, 1}}));
    uint32_t laneMap = 0;
    ASSERT_EQ(hwPpReadRegister(0, coreRegAddrGet(0)->fabricLaneMap + 4, &laneMap), GT_OK);
    EXPECT_EQ(laneMap, 0x03000300u);  // lanes 0, 3, 0, 3 of device 0's port 1

    // Every target index is written before the table is enabled.
    EXPECT_EQ(Args("coreXbarTargetEnable"),
              (std::vector<std::vector<uint32_t>>{{0, 1, SWITCHKIT_TARGET_ENTRIES}, {1, 1, SWITCHKIT_TARGET_ENTRIES}}));
    EXPECT_EQ(Args("coreXbarDeviceSet").size(), 4u);
    EXPECT_TRUE(SwitchKitFabricReachable(0, 1));

    // The register groups: base + 4 copied to base and base + 8.
    for (uint8_t d = 0; d < 2; ++d)
        for (uint32_t address : {0x42100050u, 0x42100058u}) {
            uint32_t value = 0;
            ASSERT_EQ(hwPpReadRegister(d, address, &value), GT_OK);
            EXPECT_EQ(value, 0x1230u + d) << std::hex << address;
        }
}

TEST_F(pssFabricTest, SingleGroupEntryProgramsThatGroupAlone)
{
    // Configuration 3: four devices, device 2's second entry is group 2 only.
    PpCreate(2, 0x8C000000);
    PpCreate(3, 0x90000000);
    DevicesInSystem(4);
    SwitchKitCallLogClear();
    ASSERT_EQ(vekAppFabricConfigApply(3), GT_OK);
    std::vector<std::vector<uint32_t>> groupsOfPort1;
    for (const auto &args : Args("coreXbarGroupEnable"))
        if (args[0] == 2)
            groupsOfPort1.push_back(args);
    // Device 2: port 0 all five groups, then ports 1, 2, 3 one group each.
    EXPECT_EQ(groupsOfPort1, (std::vector<std::vector<uint32_t>>{
                                 {2, 0, 1}, {2, 1, 1}, {2, 2, 1}, {2, 3, 1}, {2, 4, 1}, {2, 2, 1}, {2, 3, 1}, {2, 1, 1}}));
    std::vector<std::vector<uint32_t>> ports;
    for (const auto &args : Args("coreFaFabricPortEnable"))
        if (args[0] == 2)
            ports.push_back(args);
    EXPECT_EQ(ports, (std::vector<std::vector<uint32_t>>{{2, 0, 1}}));
}

TEST_F(pssFabricTest, EveryConfigurationSuitsTheDevicesItNames)
{
    // The main pair and two single-port 10G modules, the narrowest devices
    // a configuration meets: every lane must be below each one's ports.
    PpCreate(2, 0x8C000000, 0x01D111AB);
    PpCreate(3, 0x90000000, 0x01D111AB);
    DevicesInSystem(4);
    for (uint32_t configuration = 0; configuration < PSS_VEK_FABRIC_CONFIGS; ++configuration)
        EXPECT_EQ(vekAppFabricConfigApply(configuration), GT_OK) << configuration;
}

TEST_F(pssFabricTest, NumbersOutsideTheTableAndFailingCallsAnswerOne)
{
    for (uint32_t number : {16u, 17u, 255u, 0xFFFFFFFFu}) {
        EXPECT_EQ(vekAppFabricConfigApply(number), GT_FAIL) << number;
        EXPECT_TRUE(SwitchKitCallLogGet().empty()) << number;
    }
    // A lane map the kit refuses (a lane beyond the device's ports) stops
    // the configuration before the target tables.
    SwitchKitCallFaultSet("corePpFabricLaneMapSet", GT_BAD_PARAM);
    EXPECT_EQ(vekAppFabricConfigApply(6), GT_FAIL);
    EXPECT_TRUE(CallsNamed("coreXbarTargetEnable").empty());
    SwitchKitCallFaultsClear();
    // A configuration naming a device the kit lacks fails the same way.
    SwitchKitCallLogClear();
    EXPECT_EQ(vekAppFabricConfigApply(9), GT_FAIL);
    EXPECT_TRUE(CallsNamed("coreXbarTargetEnable").empty());
}

TEST_F(pssFabricTest, ConfigurationFollowsTheMainBoardAndItsBays)
{
    struct caseT {
        uint32_t board;
        bool bay0, bay1;
        uint32_t configuration;
    };
    const caseT cases[] = {
        {3, false, false, 6},  {3, true, false, 7},   {3, false, true, 8},   {3, true, true, 9},
        {9, false, false, 11}, {9, true, false, 12},  {9, false, true, 13},  {9, true, true, 14},
        {10, false, false, 11}, {10, true, false, 12}, {10, false, true, 13}, {10, true, true, 14},
    };
    for (const caseT &c : cases) {
        uint32_t configuration = 99;
        ASSERT_TRUE(vekAppVornakFabricConfigChoose(c.board, c.bay0, c.bay1, &configuration)) << c.board;
        EXPECT_EQ(configuration, c.configuration) << c.board << " " << c.bay0 << c.bay1;
    }
    uint32_t configuration = 99;
    EXPECT_FALSE(vekAppVornakFabricConfigChoose(6, false, false, &configuration));
    EXPECT_FALSE(vekAppVornakFabricConfigChoose(1, true, true, &configuration));
}

}  // namespace
