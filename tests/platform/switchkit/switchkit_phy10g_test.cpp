// The 10-gigabit PHY registers of the model through the control socket's
// xgphy command: a register set as the PHY would set it is read back by
// the kit's read and is no write; the kit's writes are listed by port,
// oldest first, the latest ones kept; bad lines, and ports before the
// devices are made, are refused.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "switchkit_control.h"
#include "switchkit_dev_fixture.h"
#include "switchkit_model.h"
#include "switchkit_phy.h"

namespace {

class SwitchKitPhy10GTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SwitchKitModelCreate(255), GT_OK);
        // Until the switch start-up has made the devices there is no PHY.
        EXPECT_EQ(Serve("xgphy 0.4 3 0x8127 1"), R"({"error":"the board has no such port"})");
        EXPECT_EQ(Serve("xgphy 0.4"), R"({"error":"the board has no such port"})");
        ASSERT_EQ(coreGeneralInit(), GT_OK);
        ASSERT_EQ(coreSysConfigInit(), GT_OK);
        ASSERT_EQ(coreCorePhase1Init({{0, 0, 0, 0, 0}}), GT_OK);
        for (uint8_t device = 0; device < 2; device++)
            switchkitdevtest::PpPhase1(device);
    }
    void TearDown() override { SwitchKitModelCreate(255); }
    static std::string Serve(const std::string &line)
    {
        return SwitchKitControlServe(SwitchKitModelControlRoutines(), line);
    }
};

TEST_F(SwitchKitPhy10GTest, ASetRegisterIsReadBackAndOnlyTheKitsWritesAreListed)
{
    EXPECT_EQ(Serve("xgphy 1.4 3 0x8127 0x0001"), R"({"ok":"xgphy"})");
    uint16_t value = 0;
    ASSERT_EQ(coreReadPort10GSmiPhyRegisterExt(1, 4, 1, 0, 0x8127, 3, &value), GT_OK);
    EXPECT_EQ(value, 0x0001);
    EXPECT_EQ(Serve("xgphy 1.4"), R"({"writes":[]})");

    ASSERT_EQ(coreWritePort10GSmiPhyRegisterEX(1, 4, 1, 0, 0xFE31, 3, 0x8040), GT_OK);
    ASSERT_EQ(coreWritePort10GSmiPhyRegisterEX(1, 5, 1, 0, 0x0000, 4, 0x8000), GT_OK);
    ASSERT_EQ(corePhy10GRegWrite(1, 4, 3, 0x8300, 0x0001), GT_OK);
    EXPECT_EQ(Serve("xgphy 1.4"), R"({"writes":["3.FE31 = 8040","3.8300 = 0001"]})");
    EXPECT_EQ(Serve("xgphy 1.5"), R"({"writes":["4.0000 = 8000"]})");
    ASSERT_EQ(corePhy10GRegRead(1, 5, 1, 0, 0x0000, 4, &value), GT_OK);
    EXPECT_EQ(value, 0x8000) << "both kit accesses keep the same registers";
}

TEST_F(SwitchKitPhy10GTest, TheLogKeepsTheLatestWrites)
{
    for (uint32_t n = 0; n < SWITCHKIT_PHY10G_LOG_LIMIT + 3; ++n)
        ASSERT_EQ(coreWritePort10GSmiPhyRegisterEX(0, 2, 1, 0, 0x0001, 3, static_cast<uint16_t>(n)), GT_OK);
    std::vector<switchKitPhy10GWriteT> writes;
    ASSERT_EQ(SwitchKitPhy10GWritesGet(0, 2, &writes), GT_OK);
    ASSERT_EQ(writes.size(), SWITCHKIT_PHY10G_LOG_LIMIT);
    EXPECT_EQ(writes.front().value, 3u);
    EXPECT_EQ(writes.back().value, SWITCHKIT_PHY10G_LOG_LIMIT + 2);
}

TEST_F(SwitchKitPhy10GTest, BadLinesAndPortsAreRefused)
{
    const std::string usage =
        R"x({"error":"xgphy takes: PORT, or PORT MMD REG VALUE (MMD 1 to 31, REG and VALUE 16 bits)"})x";
    for (const char *line : {"xgphy", "xgphy 0.4 3", "xgphy 0.4 3 0x8127", "xgphy 0.4 0 0x8127 1",
                             "xgphy 0.4 32 0x8127 1", "xgphy 0.4 3 0x10000 1", "xgphy 0.4 3 0x8127 0x10000",
                             "xgphy 0.4 3 0x8127 one", "xgphy 0.x 3 0x8127 1", "xgphy 0.4 3 0x8127 1 2",
                             "xgphy 0.12", "xgphy 4.0 3 0x8127 1"})
        EXPECT_EQ(Serve(line), usage) << line;
    // Devices 2 and 3 are the bays' modules': this board has none.
    EXPECT_EQ(Serve("xgphy 2.0 3 0x8127 1"), R"({"error":"the board has no such port"})");
    EXPECT_EQ(coreWritePort10GSmiPhyRegisterEX(0, 12, 1, 0, 0, 3, 1), GT_BAD_PARAM);
    EXPECT_EQ(coreWritePort10GSmiPhyRegisterEX(0, 1, 1, 0, 0, 0, 1), GT_BAD_PARAM);
    uint16_t value = 0;
    EXPECT_EQ(coreReadPort10GSmiPhyRegisterExt(0, 1, 1, 0, 0, 32, &value), GT_BAD_PARAM);
    EXPECT_EQ(coreReadPort10GSmiPhyRegisterExt(0, 1, 1, 0, 0, 3, nullptr), GT_BAD_PARAM);
}

}  // namespace

// The 10-gigabit modules in the bays add their packet processors after the
// main board's, in bay order; another module adds none. The module's
// device, once up, has one port with its 10-gigabit PHY.
TEST_F(SwitchKitPhy10GTest, TheBaysTenGigabitModulesAddTheirPacketProcessors)
{
    struct caseT {
        switchKitBayModulesT modules;
        std::vector<uint32_t> added;  // the PCI ids of devices 2, 3
    };
    const caseT cases[] = {
        {{265, 0}, {0x01D111AB}},
        {{0, 272}, {0x015111AB}},
        {{272, 265}, {0x015111AB, 0x01D111AB}},
        {{266, 0}, {}},
        {{0, 0}, {}},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.modules[0] * 1000 + c.modules[1]);
        ASSERT_EQ(SwitchKitModelCreate(255, {}, c.modules), GT_OK);
        const std::span<const switchKitPciDeviceT> processors = SwitchKitBoardProcessors(*SwitchKitBoardGet());
        ASSERT_EQ(processors.size(), 2 + c.added.size());
        for (size_t n = 0; n < processors.size(); ++n) {
            EXPECT_EQ(processors[n].number, n);
            EXPECT_EQ(processors[n].pciId, n < 2 ? 0x00D111ABu : c.added[n - 2]);
        }
    }

    ASSERT_EQ(SwitchKitModelCreate(255, {}, {265, 0}), GT_OK);
    EXPECT_EQ(Serve("xgphy 2.0 3 0x8127 1"), R"({"error":"the board has no such port"})");
    kitPpPhase1ParamsT record{};
    record.devNum = 2;
    record.deviceType = 0x01D111AB;
    uint32_t type = 0;
    ASSERT_EQ(corePpPhase1Init(record, &type), GT_OK);
    EXPECT_EQ(Serve("xgphy 2.0 3 0x8127 1"), R"({"ok":"xgphy"})");
    EXPECT_EQ(Serve("xgphy 2.1 3 0x8127 1"), R"({"error":"the board has no such port"})");
    uint16_t value = 0;
    ASSERT_EQ(coreReadPort10GSmiPhyRegisterExt(2, 0, 1, 0, 0x8127, 3, &value), GT_OK);
    EXPECT_EQ(value, 1);
}
