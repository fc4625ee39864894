// Unit discovery in a booted unit: the main board's record carries the
// personality the board generator provisioned in the hardware database,
// the switch chips go through their reset sequence on the board logic, and
// a power supply in its bay at power-on is recorded as a board of the unit.
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

#include "board_generator.h"
#include "board_model_pld.h"
#include "system_boardctl.h"
#include "system_client.h"
#include "system_launch.h"
#include "uis_interface.h"

namespace {

using namespace std::chrono_literals;

constexpr auto CLIENT_LIMIT = 20s;
constexpr char STARTED[] = "Switch startup complete";
constexpr uint32_t MAIN_BOARD_TYPE = 255;
constexpr uint32_t SUPPLY_BOARD_TYPE = 212;

// The suite's unit, a main board of type 255, serves the tests that read
// what its start-up did; a supply found at power-on needs a unit of its
// own (BootAs), reset after the supply went in.
class SystemDiscoveryTest : public SystemSuiteUnitTest<SystemDiscoveryTest, SystemBoardTest> {
public:
    static void SuiteUnitStart(systemSuiteUnitT *unit)
    {
        ASSERT_TRUE(SystemSuiteUnitStart(
            unit, {"--no-factory-config"},
            {{"board.json", "{\"main_board_type\": " + std::to_string(MAIN_BOARD_TYPE) + "}\n"}},
            {STARTED}));
    }

protected:
    // Boots the board as a main board of the type and waits for the end of
    // its start-up.
    systemProcessT *BootAs(uint32_t mainBoardType)
    {
        std::ofstream(board_ + "/board.json")
            << "{\"main_board_type\": " << mainBoardType << "}\n";
        systemProcessT *launcher = Boot();
        EXPECT_TRUE(SystemOutputWait(launcher, STARTED, BOOT_LIMIT)) << SystemOutputGet(launcher);
        return launcher;
    }
};

// ---------------------------------------------------------------- personality

TEST_F(SystemDiscoveryTest, UnitRecordCarriesTheProvisionedPersonality)
{
    const boardPersonalityImageT provisioned = BoardGeneratorPersonality(MAIN_BOARD_TYPE, UnitId());
    const std::string serial(provisioned.serialNumber.data(),
                             strnlen(provisioned.serialNumber.data(),
                                     provisioned.serialNumber.size()));
    const int result = SystemClientRun(
        UnitId(),
        [&provisioned, &serial] {
            ASSERT_TRUE(UisInterfaceInitialise());
            // Each returns once its phase has been published.
            for (uint32_t phase = 1; phase <= 3; ++phase)
                UisReadyWait(phase);

            uisBoardRecordT record{};
            ASSERT_EQ(UisBoardRecordGet(0, &record), UIS_STATUS_SUCCESS);
            uisBoardFieldsT fields{};
            UisBoardFieldsDecode(&record, &fields);
            EXPECT_EQ(fields.boardType, MAIN_BOARD_TYPE);
            EXPECT_EQ(fields.boardClass, UIS_BOARD_CLASS_MAIN);
            EXPECT_EQ(fields.serialNumber, serial);
            EXPECT_EQ(0, std::memcmp(fields.macAddress, provisioned.macAddress.data(),
                                     UIS_BOARD_MAC_SIZE));

            uint8_t mac[UIS_BOARD_MAC_SIZE];
            ASSERT_TRUE(UisBoardMacGet(mac));
            EXPECT_EQ(0, std::memcmp(mac, provisioned.macAddress.data(), UIS_BOARD_MAC_SIZE));
            char text[UIS_BOARD_SERIAL_SIZE];
            ASSERT_TRUE(UisBoardTextGet(text, sizeof text));
            EXPECT_EQ(text, serial);
        },
        CLIENT_LIMIT);
    EXPECT_EQ(result, 0);
}

// ---------------------------------------------------------------- switch-chip resets

// One write of the reset trace.
struct resetWriteT {
    uint64_t microseconds;
    uint32_t address;
    uint32_t value;
};

std::vector<resetWriteT> ResetWrites(const std::string &reply)
{
    static const std::regex entry(
        R"re(\{"time_us":(\d+),"address":"0x([0-9A-Fa-f]+)","value":(\d+)\})re");
    std::vector<resetWriteT> writes;
    for (std::sregex_iterator match(reply.begin(), reply.end(), entry), end; match != end;
         ++match)
        writes.push_back({std::stoull((*match)[1]),
                          static_cast<uint32_t>(std::stoul((*match)[2], nullptr, 16)),
                          static_cast<uint32_t>(std::stoul((*match)[3]))});
    return writes;
}

// The reset lines the start-up drives, each a field of one of the three
// reset registers; a line is asserted while any bit of its field is 1.
enum resetLineT : size_t {
    LINE_PP,
    LINE_PP_BUF_MEM,
    LINE_FA,
    LINE_FA_BUF_MEM,
    LINE_PHY_PP1,
    LINE_PHY_PP2,
    LINE_FA_TWS,
    LINE_COUNT
};

struct resetFieldT {
    uint32_t address;
    uint32_t mask;
};

constexpr std::array<resetFieldT, LINE_COUNT> RESET_FIELDS = {{
    {BOARD_PLD_RESETS_SWITCH, 0x3u << BOARD_PLD_RESET_PP_SHIFT},
    {BOARD_PLD_RESETS_SWITCH, 0x3u << BOARD_PLD_RESET_PP_BUF_MEM_SHIFT},
    {BOARD_PLD_RESETS_SWITCH, 0x3u << BOARD_PLD_RESET_FA_SHIFT},
    {BOARD_PLD_RESETS_SWITCH, 0x3u << BOARD_PLD_RESET_FA_BUF_MEM_SHIFT},
    {BOARD_PLD_RESETS_PHY, 0xFu << BOARD_PLD_RESET_PHY_PP1_SHIFT},
    {BOARD_PLD_RESETS_PHY, 0xFu << BOARD_PLD_RESET_PHY_PP2_SHIFT},
    {BOARD_PLD_RESETS_MISC, BOARD_PLD_RESET_FA_TWS_BIT},
}};

// The state of the lines after each write: registers start released.
struct resetStateT {
    uint64_t microseconds;
    std::array<bool, LINE_COUNT> asserted;
};

std::vector<resetStateT> ResetStates(const std::vector<resetWriteT> &writes)
{
    uint32_t registers[3] = {};
    std::vector<resetStateT> states;
    for (const resetWriteT &write : writes) {
        if (write.address < BOARD_PLD_RESETS_FIRST || write.address > BOARD_PLD_RESETS_LAST)
            continue;
        registers[write.address - BOARD_PLD_RESETS_FIRST] = write.value;
        resetStateT state{write.microseconds, {}};
        for (size_t line = 0; line < LINE_COUNT; ++line)
            state.asserted[line] =
                (registers[RESET_FIELDS[line].address - BOARD_PLD_RESETS_FIRST] &
                 RESET_FIELDS[line].mask) != 0;
        states.push_back(state);
    }
    return states;
}

// The first state from `from` on for which the predicate holds; the
// states' size when none does.
template <typename predicateT>
size_t StateFind(const std::vector<resetStateT> &states, size_t from, predicateT predicate)
{
    while (from < states.size() && !predicate(states[from].asserted))
        ++from;
    return from;
}

TEST_F(SystemDiscoveryTest, SwitchChipsGoThroughTheirResetSequence)
{
    const boardctlRunT run = Boardctl({"--board", Board(), "trace", "resets"});
    ASSERT_EQ(run.status, 0) << run.reply;
    ASSERT_EQ(run.reply.rfind("{\"resets\":[", 0), 0u) << run.reply;
    const std::vector<resetStateT> states = ResetStates(ResetWrites(run.reply));
    ASSERT_FALSE(states.empty()) << run.reply;

    const size_t all = StateFind(states, 0, [](const std::array<bool, LINE_COUNT> &lines) {
        for (const bool asserted : lines)
            if (!asserted)
                return false;
        return true;
    });
    ASSERT_LT(all, states.size()) << "never all asserted: " << run.reply;

    const size_t chipsReleased =
        StateFind(states, all, [](const std::array<bool, LINE_COUNT> &lines) {
            return !lines[LINE_PP] && !lines[LINE_FA] && !lines[LINE_FA_TWS];
        });
    ASSERT_LT(chipsReleased, states.size()) << run.reply;
    EXPECT_GE(states[chipsReleased].microseconds - states[all].microseconds, 100000u)
        << run.reply;
    // The chips come out of reset before their buffer memories do.
    EXPECT_TRUE(states[chipsReleased].asserted[LINE_PP_BUF_MEM]) << run.reply;
    EXPECT_TRUE(states[chipsReleased].asserted[LINE_FA_BUF_MEM]) << run.reply;

    const size_t memoriesReleased =
        StateFind(states, chipsReleased, [](const std::array<bool, LINE_COUNT> &lines) {
            return !lines[LINE_PP_BUF_MEM] && !lines[LINE_FA_BUF_MEM];
        });
    ASSERT_LT(memoriesReleased, states.size()) << run.reply;
    EXPECT_GE(states[memoriesReleased].microseconds, states[chipsReleased].microseconds);

    // The PHYs stay in reset for the switch driver.
    EXPECT_TRUE(states.back().asserted[LINE_PHY_PP1]) << run.reply;
    EXPECT_TRUE(states.back().asserted[LINE_PHY_PP2]) << run.reply;
    EXPECT_FALSE(states.back().asserted[LINE_PP]) << run.reply;
    EXPECT_FALSE(states.back().asserted[LINE_FA]) << run.reply;
}

// ---------------------------------------------------------------- bays

// A supply put into its bay while the unit runs is found by the next
// start-up, which records it as a board of the unit with the serial number
// of its identity memory.
TEST_F(SystemDiscoveryTest, PowerSupplyPresentAtPowerOnIsRecorded)
{
    systemProcessT *launcher = BootAs(MAIN_BOARD_TYPE);
    boardctlRunT run = Control({"bay", "psu1", "insert", "type=" + std::to_string(SUPPLY_BOARD_TYPE), "serial=420042"});
    ASSERT_EQ(run.status, 0) << run.reply;
    run = Control({"reset"});
    ASSERT_EQ(run.status, 0) << run.reply;
    ASSERT_TRUE(SystemOutputWait(launcher, STARTED, BOOT_LIMIT, 2)) << SystemOutputGet(launcher);

    const int result = SystemClientRun(
        unitId_,
        [] {
            ASSERT_TRUE(UisInterfaceInitialise());
            UisReadyWait(3);
            uint32_t supplies = 0;
            uint32_t board = UIS_INSTANCE_NONE;
            while (UisBoardNext(board, &board) == UIS_STATUS_SUCCESS) {
                uisBoardRecordT record{};
                ASSERT_EQ(UisBoardRecordGet(board, &record), UIS_STATUS_SUCCESS);
                uisBoardFieldsT fields{};
                UisBoardFieldsDecode(&record, &fields);
                if (fields.boardType != SUPPLY_BOARD_TYPE)
                    continue;
                ++supplies;
                EXPECT_EQ(fields.boardClass, UIS_BOARD_CLASS_POWER_SUPPLY);
                EXPECT_NE(std::string(fields.serialNumber).find("420042"), std::string::npos)
                    << fields.serialNumber;
                EXPECT_EQ(fields.holderBoard, 0u);
            }
            EXPECT_EQ(supplies, 1u);
        },
        CLIENT_LIMIT);
    EXPECT_EQ(result, 0);
    PowerOff(launcher);
}

}  // namespace
