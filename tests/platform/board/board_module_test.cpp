// The expansion-module bays through the bus, on a board that wires bay 1
// only: presence and readiness (which follows power), the control bits, the identity stream and
// its rewinding, the unwired bay, and what a board reset does.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "board_model.h"
#include "board_model_module.h"
#include "board_page.h"

namespace {

constexpr uint32_t BAY1_ABSENT = 0x01;
constexpr uint32_t BAY2_ABSENT = 0x02;
constexpr uint32_t BAY1_READY = 0x04;
constexpr uint32_t POWER = BOARD_MODULE_CONTROL_POWER;
constexpr uint32_t BUFFERS = BOARD_MODULE_CONTROL_BUFFER_ENABLE;
constexpr uint32_t RESET_RELEASE = BOARD_MODULE_CONTROL_RESET_RELEASE;
constexpr uint32_t ID_ENABLE = BOARD_MODULE_CONTROL_ID_ENABLE;
constexpr uint32_t BAY1_ID = BOARD_PLD_MODULE_ID_FIRST;
constexpr uint32_t BAY2_ID = BOARD_PLD_MODULE_ID_FIRST + 1;

uint8_t Status()
{
    return BoardBusRead8(BOARD_PLD_MODULE_STATUS);
}

void Control(uint32_t value)
{
    BoardBusWrite8(BOARD_PLD_MODULE_CONTROL, static_cast<uint8_t>(value));
}

std::string IdentityRead(uint32_t address, uint32_t count)
{
    std::string bytes;
    for (uint32_t index = 0; index < count; ++index)
        bytes.push_back(static_cast<char>(BoardBusRead8(address)));
    return bytes;
}

class BoardModule : public testing::Test {
protected:
    void SetUp() override
    {
        // The first attach of the process wires the one bay.
        ASSERT_TRUE(BoardModelModuleBaysAttach(1));
        Control(0);
        ASSERT_TRUE(BoardModelModuleRemove(0));
        ASSERT_TRUE(BoardModelModuleRemove(1));
    }
};

// Readiness follows power alone, so that the kernel can wait for it with
// the module still isolated from the bus and held in reset.
TEST_F(BoardModule, ReadyFollowsPowerAlone)
{
    EXPECT_EQ(Status(), BAY1_ABSENT | BAY2_ABSENT);
    Control(POWER | BUFFERS | RESET_RELEASE);
    EXPECT_EQ(Status(), BAY1_ABSENT | BAY2_ABSENT) << "no module, never ready";
    ASSERT_TRUE(BoardModelModuleInsert(0, 60, 1, "SN123"));
    EXPECT_EQ(Status(), BAY2_ABSENT | BAY1_READY);
    const struct {
        uint32_t control;
        uint32_t status;
    } cases[] = {
        {POWER, BAY2_ABSENT | BAY1_READY},
        {POWER | BUFFERS, BAY2_ABSENT | BAY1_READY},
        {POWER | RESET_RELEASE, BAY2_ABSENT | BAY1_READY},
        {BUFFERS | RESET_RELEASE | ID_ENABLE, BAY2_ABSENT},
        {0, BAY2_ABSENT},
    };
    for (const auto &c : cases) {
        Control(c.control);
        EXPECT_EQ(Status(), c.status) << c.control;
    }
    Control(POWER | BUFFERS | RESET_RELEASE | ID_ENABLE);
    EXPECT_EQ(BoardBusRead8(BOARD_PLD_MODULE_CONTROL), POWER | BUFFERS | RESET_RELEASE | ID_ENABLE);
    EXPECT_EQ(BoardModelModuleControlGet(0), POWER | BUFFERS | RESET_RELEASE | ID_ENABLE);
    // Byte registers only: a wider access reads all ones and writes nothing.
    EXPECT_EQ(BoardBusRead32(BOARD_PLD_MODULE_STATUS), 0xFFFFFFFFu);
    BoardBusWrite16(BOARD_PLD_MODULE_STATUS, 0);
    EXPECT_EQ(BoardModelModuleControlGet(0), POWER | BUFFERS | RESET_RELEASE | ID_ENABLE);
    ASSERT_TRUE(BoardModelModuleRemove(0));
    EXPECT_EQ(Status(), BAY1_ABSENT | BAY2_ABSENT);
    EXPECT_EQ(BoardModelModuleControlGet(0), POWER | BUFFERS | RESET_RELEASE | ID_ENABLE)
        << "the control bits are the board's, not the module's";
}

TEST_F(BoardModule, IdentityStreamsTheRecordAndRewindsOnEnable)
{
    ASSERT_TRUE(BoardModelModuleInsert(0, 0x013C, 0x0207, "SN123"));
    EXPECT_EQ(BoardBusRead8(BAY1_ID), 0xFF) << "identity enable off";
    Control(ID_ENABLE);
    std::string record = {'\x01', '\x3C', '\x02', '\x07', 'S', 'N', '1', '2', '3'};
    record.resize(BOARD_MODULE_ID_SIZE, '\0');
    EXPECT_EQ(IdentityRead(BAY1_ID, BOARD_MODULE_ID_SIZE), record);
    EXPECT_EQ(IdentityRead(BAY1_ID, 2), "\xFF\xFF") << "past the record";
    Control(ID_ENABLE | POWER);
    EXPECT_EQ(BoardBusRead8(BAY1_ID), 0xFF) << "enable kept on does not rewind";
    Control(0);
    Control(ID_ENABLE);
    EXPECT_EQ(IdentityRead(BAY1_ID, 3), record.substr(0, 3));
    EXPECT_EQ(BoardBusRead32(BOARD_PLD_MODULE_STATUS), 0xFFFFFFFFu);  // moves no record
    Control(0);
    Control(ID_ENABLE);
    EXPECT_EQ(IdentityRead(BAY1_ID, 3), record.substr(0, 3)) << "a new enable starts again";
    ASSERT_TRUE(BoardModelModuleRemove(0));
    EXPECT_EQ(BoardBusRead8(BAY1_ID), 0xFF) << "no module";
}

TEST_F(BoardModule, UnwiredBayReadsEmptyAndIgnoresControl)
{
    ASSERT_TRUE(BoardModelModuleInsert(1, 60, 0, "SN2"));
    EXPECT_EQ(Status(), BAY1_ABSENT | BAY2_ABSENT);
    Control(0xFF);
    EXPECT_EQ(BoardBusRead8(BOARD_PLD_MODULE_CONTROL), 0x0F);
    EXPECT_EQ(BoardModelModuleControlGet(1), 0u);
    EXPECT_EQ(BoardBusRead8(BAY2_ID), 0xFF);
    // The wiring is settled by the first attach.
    EXPECT_TRUE(BoardModelModuleBaysAttach(2));
    EXPECT_EQ(Status(), BAY1_ABSENT | BAY2_ABSENT);
    EXPECT_FALSE(BoardModelModuleBaysAttach(3));
}

TEST_F(BoardModule, InsertRefusesWhatTheRecordCannotHold)
{
    const std::string longest(BOARD_MODULE_SERIAL_MAX, 'Z');
    EXPECT_FALSE(BoardModelModuleInsert(0, 60, 0, (longest + "Z").c_str()));
    EXPECT_FALSE(BoardModelModuleInsert(0, 60, 0, nullptr));
    EXPECT_FALSE(BoardModelModuleInsert(BOARD_MODULE_BAYS, 60, 0, "SN"));
    EXPECT_FALSE(BoardModelModuleRemove(BOARD_MODULE_BAYS));
    EXPECT_EQ(Status(), BAY1_ABSENT | BAY2_ABSENT) << "nothing plugged by a refusal";
    ASSERT_TRUE(BoardModelModuleInsert(0, 60, 0, longest.c_str()));
    boardPageModuleIdT module{};
    ASSERT_TRUE(BoardPageModuleGet(BoardPageAttach(), 0, &module));
    EXPECT_EQ(module.typeCode, 60u);
    EXPECT_EQ(std::string(module.serial), longest);
    Control(ID_ENABLE);
    EXPECT_EQ(IdentityRead(BAY1_ID, BOARD_MODULE_ID_SIZE).substr(BOARD_MODULE_ID_SERIAL),
              longest + '\0');
}

// A board reset takes the modules' power, buffers, reset release and
// identity enable away; the modules stay in their bays.
TEST_F(BoardModule, ResetClearsControlAndKeepsTheModule)
{
    ASSERT_TRUE(BoardModelModuleInsert(0, 60, 0, "SN123"));
    Control(POWER | BUFFERS | RESET_RELEASE | ID_ENABLE);
    ASSERT_EQ(Status(), BAY2_ABSENT | BAY1_READY);
    BoardPageReset(BoardPageAttach());
    EXPECT_EQ(BoardModelModuleControlGet(0), 0u);
    EXPECT_EQ(BoardBusRead8(BOARD_PLD_MODULE_CONTROL), 0u);
    EXPECT_EQ(Status(), BAY2_ABSENT);
    EXPECT_EQ(BoardBusRead8(BAY1_ID), 0xFF);
}

}  // namespace
