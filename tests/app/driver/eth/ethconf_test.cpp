// The board Ethernet configuration: the records each board type gets, the
// station addresses counted up from the base, the board interface records
// named after the units, the PHY enable byte, and the fatal trap of a bad
// base address.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <thread>

#include "cmd_driver.h"
#include "eth85xxT.h"
#include "ethconf.h"
#include "ethfec.h"
#include "ethmodel.h"
#include "if_table.h"
#include "mono.h"
#include "os.h"
#include "shim_board_info_slot.h"
#include "test_exception.h"
#include "utl_trap.h"

namespace {

using macT = std::array<uint8_t, 6>;

class EthconfTest : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        ifTableInit();
        ethconfClear();
        ASSERT_EQ(boardSlotsCreate(0, 0, 8), 0u);
    }
    void TearDown() override { boardRecordsFree(0); }
    static std::string BoardIfName(uint32_t number)
    {
        const boardIfT *record = boardIfGet(0, number);
        return record != nullptr ? record->name : "";
    }
    static macT Mac(uint32_t unit)
    {
        macT mac{};
        std::memcpy(mac.data(), ethConfigTable[unit]->macAddress, 6);
        return mac;
    }
};

constexpr macT BASE = {0x02, 0x00, 0x00, 0x12, 0x34, 0x56};

TEST_F(EthconfTest, OneTsecBoardGetsOneRecordAndEnablesThePhys)
{
    ethModelHostT host{};
    ASSERT_EQ(EthModelCreate(0xFF, host), ethModelStatusT::Ok);
    EthModelWrite8(TSEC_BOARD_PHY_ENABLE_REGISTER, 0x5A);
    ethconfBoardSetup(0xFF, BASE.data());
    ASSERT_NE(ethConfigTable[0], nullptr);
    EXPECT_EQ(ethConfigTable[1], nullptr);
    const ethConfigT &config = *ethConfigTable[0];
    EXPECT_EQ(config.unit, 0);
    EXPECT_EQ(config.controllerType, ETH_CTRL_M85XXT);
    EXPECT_EQ(Mac(0), (macT{0x02, 0x00, 0x00, 0x12, 0x34, 0x57}));
    EXPECT_EQ(config.tsec.regs, 0xFF724000u);
    EXPECT_EQ(config.tsec.miiRegs, 0xFF724000u);
    EXPECT_EQ(config.tsec.tsecNumber, 0u);
    EXPECT_EQ(config.tsec.phyAddress, 1u);
    EXPECT_EQ(config.tsec.phyIrqVector, 0x40u);
    EXPECT_EQ(config.tsec.irqVectorBase, 0x2Du);
    EXPECT_EQ(config.tsec.phyResetRegister, 0xFF0000AEu);
    EXPECT_EQ(config.tsec.phyResetValue, 0u);
    EXPECT_EQ(config.tsec.speedCapability, ETH_SPEED_CAP_1000);
    EXPECT_EQ(config.linkTestFlag, 1);
    EXPECT_EQ(config.linkSource, ETH_LINK_SOURCE_DRIVER);
    EXPECT_EQ(config.driverOps, &tsecDriverOps);
    ASSERT_NE(config.ifRecord, nullptr);
    EXPECT_EQ(BoardIfName(2), "eth0");
    EXPECT_EQ(boardIfGet(0, 2)->id, config.ifRecord->ifIndex);
    EXPECT_EQ(EthModelRead8(TSEC_BOARD_PHY_ENABLE_REGISTER), 0);
    EXPECT_EQ(ethInstanceCount, 1u);
    EXPECT_EQ(ethConfigUnitNext, 1u);
    EthModelStop();
}

TEST_F(EthconfTest, TwoTsecBoardGetsTwoUnits)
{
    ethconfBoardSetup(0xF0, BASE.data());
    ASSERT_NE(ethConfigTable[1], nullptr);
    struct expectT {
        uint8_t macLast;
        uint32_t regs, phy, vectorBase, phyVector, boardIf;
    };
    const expectT expected[] = {{0x57, 0xFF724000, 0x11, 0x2D, 1, 7}, {0x58, 0xFF725000, 0x13, 0x33, 2, 8}};
    for (uint32_t unit = 0; unit < 2; ++unit) {
        const ethConfigT &config = *ethConfigTable[unit];
        EXPECT_EQ(config.unit, unit);
        EXPECT_EQ(Mac(unit)[5], expected[unit].macLast);
        EXPECT_EQ(config.tsec.regs, expected[unit].regs);
        EXPECT_EQ(config.tsec.miiRegs, 0xFF724000u);
        EXPECT_EQ(config.tsec.tsecNumber, unit);
        EXPECT_EQ(config.tsec.phyAddress, expected[unit].phy);
        EXPECT_EQ(config.tsec.irqVectorBase, expected[unit].vectorBase);
        EXPECT_EQ(config.tsec.phyIrqVector, expected[unit].phyVector);
        EXPECT_EQ(config.tsec.phyResetRegister, 0xFF790D11u);
        EXPECT_EQ(config.tsec.phyResetValue, 0x20u);
        EXPECT_EQ(config.tsec.speedCapability, ETH_SPEED_CAP_NO_1000);
        EXPECT_EQ(BoardIfName(expected[unit].boardIf), "eth" + std::to_string(unit));
    }
    EXPECT_EQ(ethInstanceCount, 2u);
    EXPECT_EQ(ethconfFreeUnit(), 2u);
}

TEST_F(EthconfTest, StationAddressesCarryInTheLastThreeBytesOnly)
{
    struct caseT {
        macT base, first, second;
    };
    const caseT cases[] = {
        {{0x02, 0x00, 0x00, 0x12, 0xFF, 0xFF}, {0x02, 0x00, 0x00, 0x13, 0x00, 0x00}, {0x02, 0x00, 0x00, 0x13, 0x00, 0x01}},
        {{0x02, 0x00, 0x00, 0xFF, 0xFF, 0xFF}, {0x02, 0x00, 0x00, 0x00, 0x00, 0x00}, {0x02, 0x00, 0x00, 0x00, 0x00, 0x01}},
    };
    for (const caseT &c : cases) {
        ethconfClear();
        ethconfBoardSetup(0xF0, c.base.data());
        EXPECT_EQ(Mac(0), c.first);
        EXPECT_EQ(Mac(1), c.second);
    }
}

TEST_F(EthconfTest, FecBoardsTakeTheBaseAddressAndNameRecordThreeOnSomeTypes)
{
    const std::pair<uint16_t, bool> cases[] = {{0x3D, false}, {0x3E, true}, {0x3F, false}, {0x49, false},
                                               {0xB5, true}, {0xC2, true}};
    for (const auto &[type, named] : cases) {
        ethconfClear();
        boardRecordsFree(0);
        ASSERT_EQ(boardSlotsCreate(0, 0, 8), 0u);
        ethconfBoardSetup(type, BASE.data());
        ASSERT_NE(ethConfigTable[0], nullptr) << type;
        EXPECT_EQ(ethConfigTable[1], nullptr);
        EXPECT_EQ(ethConfigTable[0]->controllerType, ETH_CTRL_M860F);
        EXPECT_EQ(ethConfigTable[0]->driverOps, &ethFecDriverOps);
        EXPECT_EQ(ethConfigTable[0]->fec.regs, 0xFF000E00u);
        EXPECT_EQ(ethConfigTable[0]->fec.clock, 80000000u);
        EXPECT_EQ(Mac(0), BASE);
        EXPECT_EQ(BoardIfName(3), named ? "eth0" : "") << type;
        EXPECT_EQ(ethInstanceCount, 1u);
    }
}

TEST_F(EthconfTest, OtherBoardsGetNoController)
{
    ethconfBoardSetup(0xB0, BASE.data());
    EXPECT_EQ(ethConfigTable[0], nullptr);
    EXPECT_EQ(ethInstanceCount, 0u);
    EXPECT_EQ(ethconfFreeUnit(), 0u);
}

TEST_F(EthconfTest, CountAndFreeUnitSeeDormantRecords)
{
    ethconfBoardSetup(0xF0, BASE.data());
    // Unit 0 taken out of service: unit 1 still counts, unit 0 stays taken.
    ethDormantConfigTable[0] = ethConfigTable[0];
    ethConfigTable[0] = nullptr;
    ethconfCountUnits();
    EXPECT_EQ(ethInstanceCount, 2u);
    EXPECT_EQ(ethconfFreeUnit(), 2u);
    ethDormantConfigTable[0] = nullptr;
    ethConfigTable[1] = nullptr;
    ethconfCountUnits();
    EXPECT_EQ(ethInstanceCount, 0u);
    EXPECT_EQ(ethconfFreeUnit(), 0u);
}

TEST_F(EthconfTest, GroupOrZeroBaseAddressIsFatalTrapThree)
{
    UtlTrapDisplaySet(0);
    for (const macT &bad : {macT{0x03, 0, 0, 0, 0, 1}, macT{}}) {
        OsExceptionHistoryClear();
        ethconfClear();
        std::thread([bad] { ethconfBoardSetup(0x3D, bad.data()); }).detach();
        EXPECT_TRUE(WaitForException(OS_EXCEPTION_FATAL | 3));
    }
}

}  // namespace
