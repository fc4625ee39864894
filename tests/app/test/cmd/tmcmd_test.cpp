// The TEST commands walked from the verb table on the in-process switch
// (board 255, two instances of 12 front ports): the rows the test manager
// builds for its ports, started and stopped through procedures that attach
// at once, and the refusals the commands give before anything changes.
#include <gtest/gtest.h>

#include <string>

#include "cmd.h"
#include "shim_board_info.h"
#include "swiprim.h"
#include "switch_unit.h"
#include "tm.h"
#include "tmcmd.h"
#include "tmstress.h"
#include "utlcmd.h"

namespace {

constexpr uint16_t OUT = 16;

// How often the chips were told to enter and leave the test mode.
uint32_t testModeStarts_g = 0;
uint32_t testModeStops_g = 0;
int32_t testModeStart_f(switchInstanceT *)
{
    ++testModeStarts_g;
    return 0;
}
int32_t testModeStop_f(switchInstanceT *)
{
    ++testModeStops_g;
    return 0;
}

// A procedure that attaches at once and sends nothing: the commands' side
// of a row is all these tests look at.
const tmProcedureT quiet_f{};
constexpr uint32_t QUIET_TYPES_f[] = {TM_TYPE_ETH, TM_TYPE_ASYN, TM_TYPE_PORT, TM_TYPE_VCT};

class TmCmd : public switchUnitTest {
protected:
    void SetUp() override
    {
        switchUnitTest::SetUp();
        Boot(BOARD_TYPE_BASE_24);
        boardInfoBaseMake({BOARD_TYPE_BASE_24, 0, 0, 1, "A12345"});
        for (uint32_t index = 0; index < 2; ++index) {
            DriverSlotSet(index, SWITCH_SLOT_TEST_START, reinterpret_cast<void *>(testModeStart_f));
            DriverSlotSet(index, SWITCH_SLOT_TEST_STOP, reinterpret_cast<void *>(testModeStop_f));
        }
        testModeStarts_g = testModeStops_g = 0;
        for (uint32_t type : QUIET_TYPES_f) {
            saved_[type] = tmProcedureTable_g[type];
            tmProcedureTable_g[type] = &quiet_f;
        }
        tmCmdMessagesInstall();
        tmBoardCountsT counts{};
        tmBoardCountsRead(&counts);
        tmRowsBuild(counts);
        Console();
    }
    void TearDown() override
    {
        tmRowsFree();
        for (uint32_t type : QUIET_TYPES_f)
            tmProcedureTable_g[type] = saved_[type];
        boardInfoClear();
        switchUnitTest::TearDown();
    }
    // Runs a command line as the console does; what it printed.
    static std::string Line(std::string line)
    {
        line += "\r";
        cmdContextT context{};
        context.line = line.data();
        context.lineLimit = line.data() + line.size();
        context.handle = OUT;
        context.privilege = 2;
        context.mode = CMD_MODE_EXECUTE;
        utlCmdItemT item{};
        cmdServiceSelectTable(&context, utlCmdVerbTable_g, &item);
        return Console();
    }
    static const tmTestT *Row(const char *name)
    {
        uint32_t row = 0;
        return tmTestRowByName(name, &row) == TM_OK ? tmTestRowGet(row) : nullptr;
    }
    static const tmTestT *CableRow(uint32_t port) { return tmTestRowGet(tmTestFind(TM_TYPE_VCT, port)); }
    static uint32_t Running(uint32_t mask)
    {
        uint32_t running = 0;
        for (uint32_t row = tmTestNext(0, mask); row != 0; row = tmTestNext(row, mask))
            running += tmTestRowGet(row)->running;
        return running;
    }
    static bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

private:
    const tmProcedureT *saved_[TM_TYPE_COUNT] = {};
};

// Every refusal prints its message and leaves every row idle and the
// chips out of the test mode.
TEST_F(TmCmd, RefusedEnableChangesNothing)
{
    const struct {
        const char *line;
        const char *message;
    } cases[] = {
        {"enable test interface=all more",
         "Parameters MORE and INTERFACE, with an interface group name, are mutually exclusive"},
        {"enable test interface=port256", "Invalid option \"port256\""},
        {"enable test interface=port1234", "Invalid option \"port1234\""},
        {"enable test interface=port1x", "Invalid option \"port1x\""},
        {"enable test interface=port99", "Invalid option \"port99\""},
        // Types that have no rows on this unit.
        {"enable test interface=syn0", "Interface not found \"syn0\""},
        {"enable test interface=bri1", "Interface not found \"bri1\""},
        {"enable test interface=enco0", "Interface not found \"enco0\""},
        {"enable test interface=expansion", "Interface not found \"EXPANSION\""},
        {"enable test interface=enco", "Interface not found \"ENCO\""},
        {"enable test interface=port1 type=basic", "BASIC tests are not implemented"},
        {"enable test interface=base type=basic", "BASIC tests are not implemented"},
        {"enable test interface=port1 time=1 time=2",
         "Error (3018000): Parameter TIME was incorrectly entered twice on the command line"},
        {"enable test interface=port1 time=100000", "TIME"},
    };
    for (const auto &c : cases) {
        const std::string shown = Line(c.line);
        EXPECT_TRUE(Has(shown, c.message)) << c.line << "\n" << shown;
        EXPECT_EQ(Running(TM_CMD_GROUP_ALL | TM_CMD_GROUP_CABLE), 0u) << c.line;
        EXPECT_EQ(testModeStarts_g, 0u) << c.line;
    }
    // BASIC is refused once, not once for every row of the group.
    const std::string shown = Line("enable test interface=base type=basic");
    EXPECT_EQ(shown.find("BASIC"), shown.rfind("BASIC")) << shown;
}

TEST_F(TmCmd, EnableStartsTheNamedRowsWithTheCommandsValues)
{
    EXPECT_EQ(Line("enable test interface=port1 more"), "");
    const tmTestT *port1 = Row("port1");
    ASSERT_NE(port1, nullptr);
    EXPECT_EQ(port1->running, 1u);
    EXPECT_EQ(port1->resultState, TM_RESULT_TESTING);
    EXPECT_EQ(port1->more, 1u);
    EXPECT_EQ(port1->slots[TM_SLOT_DURATION], 4u * TM_MINUTE_HUNDREDTHS);  // the default four minutes
    EXPECT_EQ(testModeStarts_g, 2u);                                       // every instance
    EXPECT_EQ(Running(TM_CMD_GROUP_ALL), 1u);

    // TIME=0 never counts down: the row runs until it is disabled.
    EXPECT_EQ(Line("enable test interface=port2 time=0"), "");
    EXPECT_EQ(Row("port2")->running, 1u);
    EXPECT_EQ(Row("port2")->slots[TM_SLOT_DURATION], TM_SLOT_IDLE);
    EXPECT_EQ(Line("enable test interface=port3 time=continuous"), "");
    EXPECT_EQ(Row("port3")->slots[TM_SLOT_DURATION], TM_SLOT_NEVER);

    // A row of the group already runs: nothing more starts.
    EXPECT_TRUE(Has(Line("enable test interface=port1"), "Requested test(s) already running,\r\nno action taken"));
    EXPECT_TRUE(Has(Line("enable test interface=base"), "Requested test(s) already running,\r\nno action taken"));
    EXPECT_EQ(Running(TM_CMD_GROUP_ALL), 3u);
}

TEST_F(TmCmd, EnableAGroupStartsEachOfItsRows)
{
    uint32_t rows = 0;
    for (uint32_t row = tmTestNext(0, TM_CMD_GROUP_BASE); row != 0; row = tmTestNext(row, TM_CMD_GROUP_BASE))
        ++rows;
    EXPECT_EQ(Line("enable test interface=base time=1"), "");
    EXPECT_GE(rows, 24u);  // the ports, and the base board's other interfaces
    EXPECT_EQ(Running(TM_CMD_GROUP_BASE), rows);
    EXPECT_EQ(Running(TM_CMD_GROUP_CABLE), 0u);
    EXPECT_EQ(Row("port24")->more, 0u);
    EXPECT_EQ(Row("port24")->slots[TM_SLOT_DURATION], TM_MINUTE_HUNDREDTHS);
}

TEST_F(TmCmd, DisableStopsRowsAsCompleteAndResetClearsOnlyWhenNoneRuns)
{
    EXPECT_TRUE(Has(Line("disable test interface=all"), "No tests running, no action taken"));
    EXPECT_TRUE(Has(Line("reset test interface"), "Interface test results cleared"));

    testModeStops_g = 0;
    ASSERT_EQ(Line("enable test interface=port1"), "");
    ASSERT_EQ(Line("enable test interface=port2"), "");
    EXPECT_TRUE(Has(Line("reset test interface"), "Tests still running"));
    EXPECT_EQ(Row("port1")->resultState, TM_RESULT_TESTING);

    // One row stopped: the other keeps the chips in the test mode.
    EXPECT_TRUE(Has(Line("disable test interface=port1"), "Test(s) halted"));
    EXPECT_EQ(Row("port1")->running, 0u);
    EXPECT_EQ(Row("port1")->resultState, TM_RESULT_COMPLETE);
    EXPECT_EQ(testModeStops_g, 0u);
    EXPECT_TRUE(Has(Line("disable test interface=port1"), "No tests running, no action taken"));

    EXPECT_TRUE(Has(Line("disable test interface=base"), "Test(s) halted"));
    EXPECT_EQ(Row("port2")->resultState, TM_RESULT_COMPLETE);
    EXPECT_EQ(testModeStops_g, 2u);

    EXPECT_TRUE(Has(Line("reset test interface"), "Interface test results cleared"));
    EXPECT_EQ(Row("port1")->resultState, TM_RESULT_NONE);
    EXPECT_EQ(Row("port2")->resultState, TM_RESULT_NONE);
}

TEST_F(TmCmd, CableCommandsTakeTheCableRowOfAPortOrAll)
{
    EXPECT_EQ(Line("enable test cable port=3"), "");
    EXPECT_EQ(CableRow(3)->running, 1u);
    EXPECT_EQ(CableRow(3)->slots[TM_SLOT_DURATION], TM_SLOT_IDLE);
    EXPECT_EQ(Running(TM_CMD_GROUP_CABLE), 1u);
    EXPECT_EQ(Running(TM_CMD_GROUP_ALL), 0u);  // interface rows are not cable rows
    EXPECT_TRUE(Has(Line("enable test cable port=3"), "Requested test(s) already running,\r\nno action taken"));
    EXPECT_TRUE(Has(Line("enable test cable"), "Requested test(s) already running,\r\nno action taken"));
    EXPECT_TRUE(Has(Line("reset test cable"), "Tests still running"));
    EXPECT_FALSE(Has(Line("enable test cable port=99"), "Operation successful"));
    EXPECT_EQ(Running(TM_CMD_GROUP_CABLE), 1u);

    EXPECT_TRUE(Has(Line("disable test cable"), "Test(s) halted"));
    EXPECT_EQ(CableRow(3)->resultState, TM_RESULT_COMPLETE);
    EXPECT_TRUE(Has(Line("disable test cable"), "No tests running, no action taken"));
    EXPECT_TRUE(Has(Line("reset test cable"), "Cable test results cleared"));
    EXPECT_EQ(CableRow(3)->resultState, TM_RESULT_NONE);

    EXPECT_EQ(Line("enable test cable port=all"), "");
    EXPECT_EQ(Running(TM_CMD_GROUP_CABLE), 24u);
}

// SHOW TEST INTERFACE with one interface shows that row alone; a group or
// no value shows the group or every row.
TEST_F(TmCmd, ShowTakesARowOrAGroup)
{
    const std::string one = Line("show test interface=port1");
    EXPECT_TRUE(Has(one, "port1 ")) << one;
    EXPECT_FALSE(Has(one, "port2 ")) << one;
    for (const char *line : {"show test", "show test interface", "show test interface=base"}) {
        const std::string all = Line(line);
        EXPECT_TRUE(Has(all, "port1 ") && Has(all, "port24 ")) << line << "\n" << all;
    }
    const std::string counters = Line("show test counters interface=port2");
    EXPECT_TRUE(Has(counters, "port2")) << counters;
    EXPECT_FALSE(Has(counters, "port1 ")) << counters;
}

// Each stress keyword reaches its own test.
TEST_F(TmCmd, StressCommandsNameTheirTest)
{
    ASSERT_TRUE(tmStressInit());
    const struct {
        const char *line;
        const char *message;
    } cases[] = {
        {"disable test ram", "RAM test is not running, no action taken"},
        {"disable test pci", "PCI stress test is not running, no action taken"},
        {"disable test dma", "DMA stress test is not running, no action taken"},
        {"reset test ram", "RAM test results have been cleared"},
        {"reset test pci", "PCI stress test results have been cleared"},
        {"reset test dma", "DMA stress test results have been cleared"},
    };
    for (const auto &c : cases) {
        const std::string shown = Line(c.line);
        EXPECT_TRUE(Has(shown, c.message)) << c.line << "\n" << shown;
    }
}

// The access code given is neither echoed nor left in the command's workspace.
TEST_F(TmCmd, PasswordLeavesNoTrace)
{
    const std::string shown = Line("enable test autoburnin time=1 password=NOTTHECODE");
    EXPECT_FALSE(Has(shown, "NOTTHECODE")) << shown;
    cmdContextT bare{};
    const tmCmdParamsT *params = tmCmdParams(&bare);
    for (char c : params->password)
        EXPECT_EQ(c, 0);
}

TEST_F(TmCmd, BoardChecksAcceptTheTestBoards)
{
    for (uint32_t type : {0xD9u, 0xE1u, 0xFFu, 0x10Eu, 0x118u})
        EXPECT_TRUE(tmCmdBoardTypeAccepted(type)) << type;
    for (uint32_t type : {0xD8u, 0xE2u, 0x100u, 0x119u})
        EXPECT_FALSE(tmCmdBoardTypeAccepted(type)) << type;
    for (uint32_t type : {0xFFu, 0x10Eu, 0x10Fu, 0x118u})
        EXPECT_TRUE(tmCmdLedBoardTypeAccepted(type)) << type;
    for (uint32_t type : {0xD9u, 0xE1u})
        EXPECT_FALSE(tmCmdLedBoardTypeAccepted(type)) << type;
}

}  // namespace
