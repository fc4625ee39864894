// Board records beyond the base board: plug-in module ports, records whose
// type is not the instances' board type, the trunk limits the base board
// sets, and the neighbours told of an instance made after start-up.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "if_table.h"
#include "shim_board_info.h"
#include "switch_unit.h"

namespace {

using SwitchBoards = switchUnitTest;

constexpr uint16_t MODULE = 273;

boardRecordT Board(uint16_t typeCode, uint32_t number, uint32_t kind = 0)
{
    boardRecordT board{};
    board.number = number;
    board.typeCode = typeCode;
    board.kind = kind;
    return board;
}

boardRecordT Module(uint8_t host, uint8_t devicePort, uint32_t number = 1)
{
    boardRecordT board = Board(MODULE, number);
    board.hostInstance = host;
    board.moduleDevicePort = devicePort;
    return board;
}

TEST_F(SwitchBoards, AModulePortJoinsItsHostAndIsNumberedAboveTheBays)
{
    Configure(255);
    Configure(Module(0, 12));
    Configure(Module(1, 12, 2));
    const switchDevConfigT *host = switchDevConfigGet(0);
    const switchPortT *module = host->ports[12];
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(host->portCount, 13);
    EXPECT_EQ(host->portSlotCount, 13);
    EXPECT_EQ(host->localPort[12], 48U);
    EXPECT_EQ(host->displayNum[12], 49U);
    EXPECT_EQ(module->modulePort, 1);
    EXPECT_EQ(std::memcmp(module->mac, MAC, 6), 0);
    EXPECT_EQ(module->ifEntry->mau.jackType, 1U);
    // The second module takes the next free number.
    EXPECT_EQ(switchDevConfigGet(1)->localPort[12], 49U);

    switchInitialise();
    ASSERT_EQ(switchPortGet(48), module);
    EXPECT_EQ(module->portOnDevice, 12U);
    EXPECT_EQ(switchPortGetAbsPortNum(49), 48U);
    EXPECT_EQ(switchPortIsValid(48), 1U);
    EXPECT_EQ(switchPortGetIndex(48), 12) << "created after its host's twelve front ports";
    EXPECT_EQ(std::string(module->ifEntry->ifName, module->ifEntry->ifNameLength), "port49");
    uint32_t pair[2] = {0xFFFFFFFF, 0xFFFFFFFF};
    switchInstMaskValidPorts(0, pair);
    EXPECT_EQ(pair[1], 0x1FFFU) << "the module port counts with the front ports";
    uint32_t count = 0;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0)
        ++count;
    EXPECT_EQ(count, 26U);
}

TEST_F(SwitchBoards, AModuleWithoutRoomAddsNoPort)
{
    struct caseT {
        const char *name;
        uint8_t host;
        uint8_t devicePort;
        bool hostKind2;
        bool reported;
    };
    const caseT cases[] = {
        {"a front port's place", 0, 3, false, true},
        {"the CPU port", 0, 63, false, true},
        {"beyond the device ports", 0, 64, false, true},
        {"a host that has no device", 3, 12, false, true},
        {"a host of chip kind 2", 0, 12, true, false},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        switchConfigClear();
        Configure(255);
        switchDevConfigT *host = switchDevConfigGet(0);
        if (c.hostKind2)
            host->chipKind = SWITCH_CHIP_KIND_2;
        switchTrace_g.flags = SWITCH_TRACE_ENABLE;
        Console();
        Configure(Module(c.host, c.devicePort));
        switchTrace_g.flags = 0;
        EXPECT_EQ(host->portCount, 12);
        EXPECT_EQ(host->portSlotCount, 12);
        for (uint32_t k = 12; k < SWITCH_DEV_PORT_MAX; ++k)
            EXPECT_EQ(host->ports[k], nullptr) << k;
        const std::string console = Console();
        EXPECT_EQ(console.find("has no free port") != std::string::npos, c.reported) << console;
    }
}

TEST_F(SwitchBoards, AModuleForARunningHostIsRefused)
{
    // The host's ports entered the port table when it was made.
    Boot(255);
    switchTrace_g.flags = SWITCH_TRACE_ENABLE;
    Configure(Module(0, 12));
    EXPECT_EQ(switchDevConfigGet(0)->ports[12], nullptr);
    EXPECT_EQ(switchDevConfigGet(0)->portCount, 12);
    EXPECT_NE(Console().find("swiConfig: module of board 1 has no free port 12 on instance 0"), std::string::npos);
}

TEST_F(SwitchBoards, ARecordOfKind17LeavesTheBoardTypeOfItsInstancesUnset)
{
    Configure(255);
    Configure(Board(266, 1, BOARD_KIND_NO_TYPE));
    switchInitialise();
    EXPECT_EQ(switchInstBoardType_g[0], 255U);
    EXPECT_EQ(switchInstBoardType_g[1], 255U);
    EXPECT_EQ(switchInstBoardType_g[2], 0U);
    ASSERT_NE(switchInstTable_g[2], nullptr);
    EXPECT_EQ(switchInstTable_g[2]->boardType, 266U);

    // A base board of that kind leaves index 0 unset as well.
    switchConfigClear();
    Configure(Board(255, 0, BOARD_KIND_NO_TYPE));
    EXPECT_EQ(switchInstBoardType_g[0], 0U);
}

TEST_F(SwitchBoards, TheFirstBoardConfiguredSetsTheTrunkLimits)
{
    struct caseT {
        std::vector<uint16_t> boards;
        uint32_t groups;
        uint32_t ports;
    };
    const caseT cases[] = {
        {{}, 0, 0},
        {{255}, 12, 8},
        {{270}, 12, 8},
        {{255, 266}, 12, 8},
        {{266}, 12, 4},
    };
    for (const caseT &c : cases) {
        switchConfigClear();
        for (const uint16_t board : c.boards)
            Configure(board);
        SCOPED_TRACE(c.boards.empty() ? 0 : c.boards[0]);
        EXPECT_EQ(switchTrunkMaxGroupsGet(), c.groups);
        EXPECT_EQ(switchTrunkMaxPortsGet(), c.ports);
        EXPECT_EQ(switchTrunkCanCreate(), c.groups != 0 ? 1U : 0U);
    }
}

TEST_F(SwitchBoards, AnInstanceMadeAfterStartUpIsAnnouncedToItsNeighbours)
{
    Boot(255);
    EXPECT_TRUE(fake_g.neighbours.empty()) << "nothing is announced during start-up";
    Configure(Board(266, 1));
    switchCreateInstance(2);
    std::vector<std::string> expected{"stp 2"};
    for (uint32_t k = 0; k < 12; ++k)
        expected.push_back("pa " + std::to_string(switchDevConfigGet(2)->ports[k]->ifEntry->ifIndex));
    EXPECT_EQ(fake_g.neighbours, expected);

    // A device that does not start is announced when a later start brings it back.
    fake_g.neighbours.clear();
    Configure(Board(266, 2));
    fake_g.deviceStart[3] = {-200};
    switchCreateInstance(3);
    EXPECT_TRUE(fake_g.neighbours.empty());
    switchStartInstance(3, 0);
    ASSERT_EQ(fake_g.neighbours.size(), 13U);
    EXPECT_EQ(fake_g.neighbours[0], "stp 3");
}

}  // namespace
