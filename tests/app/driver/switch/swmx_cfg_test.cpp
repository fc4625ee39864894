// The chip layer's device configuration: the records of each board type,
// the board class of the SDK's board table, the parameters pushed into the
// SDK's store, and the map from the kit's packet processors to instances.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

#include "os.h"
#include "pssVekAppInt.h"
#include "shim_board_info.h"
#include "swiint.h"
#include "switchkit_device.h"
#include "switchkit_init.h"
#include "swmxint.h"
#include "sys.h"
#include "test_exception.h"
#include "utl_trap.h"

namespace {

class SwmxCfg : public ::testing::Test {
protected:
    void SetUp() override
    {
        switchConfigClear();
        pssVekAppClear();
        swmxGlobals_g = swmxGlobalsT{};
    }
    void TearDown() override
    {
        switchConfigClear();
        pssVekAppClear();
        swmxGlobals_g = swmxGlobalsT{};
    }
    static int32_t Create(switchDevConfigT *record, uint16_t type, uint32_t device, uint16_t hwVersion = 0)
    {
        boardRecordT board{};
        board.typeCode = type;
        board.revision = hwVersion;
        return swmxCfgDevConfigCreate(record, &board, device);
    }
    static uint32_t Param(uint32_t kind, uint32_t id, uint32_t device)
    {
        uint32_t value = 0xDEAD;
        vekAppParamGet(kind, id, device, &value);
        return value;
    }
};

TEST_F(SwmxCfg, EachBoardTypesDevicesGetTheirPlaceOnTheBus)
{
    struct caseT {
        uint16_t type;
        uint32_t device;
        uint32_t devNum, window, bar0, slot, ports, pciId, mode;
    };
    const caseT cases[] = {
        {255, 0, 0, 0x88000000, 0x80008000, 66, 12, 0x00D111AB, 1},
        {255, 1, 1, 0x84000000, 0x80004000, 67, 12, 0x00D111AB, 1},
        {270, 1, 1, 0x84000000, 0x80004000, 67, 12, 0x011111AB, 1},
        {218, 1, 1, 0x84000000, 0x80004000, 1, 12, 0x00D111AB, 0},
        {220, 1, 1, 0x84000000, 0x80004000, 3, 12, 0x00D111AB, 1},
        {266, 0, 2, 0x98000000, 0x90008000, 68, 12, 0x00D111AB, 1},
        {265, 0, 3, 0x94000000, 0x90004000, 69, 1, 0x01D111AB, 1},
        {201, 0, 0, 0x88000000, 0x87000000, 0, 4, 0x00E111AB, 2},
    };
    for (const caseT &c : cases) {
        switchDevConfigT record{};
        ASSERT_EQ(Create(&record, c.type, c.device), SWITCH_OK) << c.type;
        const uint32_t *chip = record.chip;
        EXPECT_EQ(chip[SWMX_CFG_DEVICE_NUMBER], c.devNum) << c.type;
        EXPECT_EQ(chip[SWMX_CFG_REGISTER_WINDOW], c.window) << c.type;
        EXPECT_EQ(chip[SWMX_CFG_BAR0], c.bar0) << c.type;
        EXPECT_EQ(chip[SWMX_CFG_SLOT_CODE], c.slot) << c.type;
        EXPECT_EQ(chip[SWMX_CFG_PORT_COUNT], c.ports) << c.type;
        EXPECT_EQ(chip[SWMX_CFG_PCI_ID], c.pciId) << c.type;
        EXPECT_EQ(chip[18], c.mode) << c.type;
        EXPECT_EQ(chip[SWMX_CFG_BOARD_TYPE], c.type);
        EXPECT_EQ(chip[17], 166U);
    }
    switchDevConfigT record{};
    EXPECT_EQ(Create(&record, 300, 0), SWITCH_ERR_BAD_CONFIG);
    EXPECT_EQ(Create(&record, 210, 0, 0x8001), -196);
}

TEST_F(SwmxCfg, AThirdExpansionDeviceIsFatal)
{
    switchDevConfigT records[2]{};
    ASSERT_EQ(Create(&records[0], 266, 0), SWITCH_OK);
    ASSERT_EQ(Create(&records[1], 272, 0), SWITCH_OK);
    UtlTrapDisplaySet(0);
    OsExceptionHistoryClear();
    std::thread([] {
        static switchDevConfigT third{};
        Create(&third, 267, 0);
    }).detach();
    EXPECT_TRUE(WaitForException(OS_EXCEPTION_FATAL | UTL_TRAP_ASSERTION_FAILED));
}

TEST_F(SwmxCfg, BoardClassesOfTheBoardTable)
{
    struct caseT {
        uint32_t type;
        uint32_t hwVersion;
        int32_t result;
        uint32_t boardIndex;
        uint32_t revision;
    };
    const caseT cases[] = {
        {201, 0, 0, 1, 0},      {201, 0x8000, -196, 0, 0}, {278, 0, 0, 1, 0},   {210, 0x7FFF, 0, 2, 1},
        {210, 0x8001, -196, 0, 0}, {210, 0x8002, 0, 2, 0}, {210, 0x8003, 0, 2, 1}, {219, 0, 0, 4, 0},
        {222, 0, 0, 5, 0},      {255, 0, 0, 3, 0},         {265, 0, 0, 6, 0},   {266, 0, 0, 8, 0},
        {267, 0, 0, 7, 0},      {270, 0, 0, 9, 0},         {280, 0, 0, 9, 0},   {271, 0, 0, 10, 0},
        {273, 0, 0, 12, 0},     {279, 0, 0, 13, 0},        {300, 0, -196, 0, 0},
    };
    for (const caseT &c : cases) {
        uint32_t boardIndex = 0;
        uint32_t revision = 0;
        EXPECT_EQ(swmxCfgBoardClassGet(&boardIndex, &revision, c.type, c.hwVersion), c.result) << c.type;
        EXPECT_EQ(boardIndex, c.boardIndex) << c.type << " " << c.hwVersion;
        EXPECT_EQ(revision, c.revision) << c.type << " " << c.hwVersion;
    }
}

TEST_F(SwmxCfg, ADevicesSettingsArePushedUnderItsOwnNumber)
{
    switchDevConfigT record{};
    ASSERT_EQ(Create(&record, 255, 1, 7), SWITCH_OK);
    ASSERT_EQ(swmxCfgDeviceInitialise(&record), SWITCH_OK);
    struct expectedT {
        uint32_t id;
        uint32_t value;
    };
    for (const expectedT &e : std::initializer_list<expectedT>{
             {0, 0}, {1, 3}, {2, 7}, {5, 0}, {7, 64}, {8, 0}, {12, 1024}, {13, 0}, {16, 1024}, {14, 0}})
        EXPECT_EQ(Param(1, e.id, 1), e.value) << e.id;
    // Parameters 9 to 11 follow only a non-zero parameter 8.
    EXPECT_EQ(Param(1, 9, 1), 0xDEADU);
    EXPECT_EQ(Param(1, 7, 0), 0xDEADU);
}

TEST_F(SwmxCfg, NextHopModeTradesMulticastRoomForNextHops)
{
    swmxGlobals_g.enhancedMode = 2;
    switchDevConfigT record{};
    ASSERT_EQ(Create(&record, 255, 0), SWITCH_OK);
    ASSERT_EQ(swmxCfgDeviceInitialise(&record), SWITCH_OK);
    ASSERT_EQ(swmxCfgGlobalParamsSet(), SWITCH_OK);
    EXPECT_EQ(Param(1, 12, 0), 256U);
    const uint32_t megabytes = sysMemorySizeGet(3);
    const uint32_t prefixes = megabytes <= 128 ? 15000 : megabytes <= 256 ? 90000 : 262144;
    const std::array<uint32_t, 7> expected{4095, 8191, 1, 5060, prefixes, 256, 2800};
    for (uint32_t id = 0; id < expected.size(); ++id)
        EXPECT_EQ(Param(0, id, 128), expected[id]) << id;
}

TEST_F(SwmxCfg, AnUnsupportedBoardPanicsOnTheConsole)
{
    testing::internal::CaptureStdout();
    UtlTrapDisplaySet(0);
    OsExceptionHistoryClear();
    std::thread([] {
        static switchDevConfigT record{};
        record.chip[SWMX_CFG_BOARD_TYPE] = 300;
        swmxCfgDeviceInitialise(&record);
    }).detach();
    const bool trapped = WaitForException(OS_EXCEPTION_FATAL | UTL_TRAP_ASSERTION_FAILED);
    const std::string console = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(trapped);
    EXPECT_NE(console.find("PANIC message System board type or hardware version not supported\r\n"),
              std::string::npos)
        << console;
    EXPECT_NE(console.find("PANIC expression FALSE, in file "), std::string::npos);
}

TEST_F(SwmxCfg, TheMapListsInstancesInTheKitsTableOrder)
{
    // Identifiers by instance; the table has 0x00E1 before 0x00D1 and
    // 0x01D1 after both; 0x0999 is not in it.
    const std::array<uint32_t, SWITCH_INST_MAX> ids{0x01D111AB, 0x00D111AB, 0x099911AB, 0x00E111AB};
    static std::array<switchDevConfigT, SWITCH_INST_MAX> records{};
    for (uint32_t i = 0; i < ids.size(); ++i) {
        records[i] = switchDevConfigT{};
        records[i].driverType = SWITCH_DRIVER_TYPE_SWMX;
        records[i].chip[SWMX_CFG_PCI_ID] = ids[i];
        switchDevConfig_g[i] = &records[i];
    }
    switchLastInstIndex_g = SWITCH_INST_MAX - 1;
    std::array<uint8_t, VEK_APP_MAX_DEVICES> map{};
    ASSERT_EQ(swmxCfgDevicePpMapBuild(map.data(), 0), GT_OK);
    EXPECT_EQ((std::vector<uint8_t>(map.begin(), map.begin() + 4)), (std::vector<uint8_t>{3, 1, 0, 0x7F}));
    EXPECT_EQ(std::count(map.begin(), map.end(), VEK_APP_DEV_NONE), 125);
}

TEST_F(SwmxCfg, OnlyADeviceOfFamilySixIsOne)
{
    ASSERT_EQ(SwitchKitBoardCreate(255), GT_OK);
    for (auto [device, type] : {std::pair<uint8_t, uint32_t>{0, 0x00D111AB}, {1, 0x01D111AB}}) {
        kitPpPhase1ParamsT params{};
        params.devNum = device;
        params.deviceType = type;
        uint32_t created = 0;
        ASSERT_EQ(corePpPhase1Init(params, &created), GT_OK);
    }
    swmxDynT dyn{};
    EXPECT_EQ(swmxDeviceIsFamily6(nullptr), 0u);
    EXPECT_EQ(swmxDeviceIsFamily6(&dyn), 0u);
    dyn.devNum = 1;
    EXPECT_EQ(swmxDeviceIsFamily6(&dyn), 1u);
    dyn.devNum = 5;
    EXPECT_EQ(swmxDeviceIsFamily6(&dyn), 0u);
}

}  // namespace
