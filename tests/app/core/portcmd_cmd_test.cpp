// The Asyn commands through the command processor, with every port's
// configuration record and terminal session in place and the UART service
// a scripted stand-in: refusals and their messages (a refused SET ASYN
// changes neither the record nor the line), SET then SHOW, the summary
// table, ENABLE/DISABLE, RESET COUNTERS and the manager port.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "portcmd_int.h"
#include "shim_asyn.h"
#include "tty.h"
#include "uart_stand_in.h"
#include "user.h"

namespace {

// A manager's session that is no asyn port: its output stays with the driver.
constexpr uint16_t CONSOLE = 30;

class asynCmdTest : public cmdDriverTest {
protected:
    static void SetUpTestSuite()
    {
        cmdDriverTest::SetUpTestSuite();
        UartStandInStart();
    }
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        ttyModuleInit();
        userModuleInit();
        ASSERT_EQ(asynShimInitialise(), ASYN_OK);
        asynPortModuleInitialise();
        ASSERT_GE(asynPortCountGet(), 2u);
        ASSERT_NE(asynPortRecordGet(1), nullptr);
        UartStandInRefuse(0);
        cmdDriverCollect();
        UartStandInRequests();
    }
    void TearDown() override
    {
        UartStandInRefuse(0);
        userPurge();
        ttyReset();
    }

    // A line typed by a manager.
    static std::string Run(const std::string &line, bool fromScript = false)
    {
        cmdDriverLineT how;
        how.handle = CONSOLE;
        how.fromScript = fromScript;
        return cmdDriverRun(line, how).text(CONSOLE);
    }
    static asynPortRecordT Record(uint32_t port) { return *asynPortRecordGet(port); }
    static bool SameRecord(const asynPortRecordT &a, const asynPortRecordT &b)
    {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
    // Requests that set something on the line (not the reads).
    static std::vector<std::string> LineSets()
    {
        std::vector<std::string> sets;
        for (const std::string &request : UartStandInRequests()) {
            for (const char *prefix : {"29:", "35:", "46:", "50:", "51:"}) {
                if (request.rfind(prefix, 0) == 0)
                    sets.push_back(request);
            }
        }
        return sets;
    }
};

struct refusalT {
    const char *line;
    const char *expected;
};

// Each refusal prints its message and leaves port 1's record and the line alone.
TEST_F(asynCmdTest, RefusalsPrintTheirMessageAndChangeNothing)
{
    const refusalT refusals[] = {
        {"SET ASYN=1 NAME=ABCDEFGHIJKLMNOP", "Error (3043271): Specified asyn name is too long."},
        {"SET ASYN=1 PROMPT=ABCDEFGHIJKLMNOP",
         "Error (3043271): Specified asyn prompt is too long."},
        {"PURGE ASYN", "Error (3043293): PURGE ASYN=n|all, value must be given."},
        {"SET ASYN=2 SPEED=9600", "Error (3043266): Invalid asyn number."},
        {"SHOW ASYN=2", "Error (3043266): Invalid asyn number."},
        {"SET ASYN=1 SPEED=9600 SPEED=19200", "Parameter SPEED was incorrectly entered twice"},
        {"SET ASYN=1 SPEED=AUTO ATTENTION=^P",
         "Error (3043276): Attention must be BREAK when speed is AUTO."},
        {"SET ASYN=1 PAGE=100", "Error (3043291): Page value out of range: 0 - 99."},
        {"SET ASYN=1 IDLETIMEOUT=5", "Parameter IDLETIMEOUT, value too low; minimum is 10"},
        {"SET ASYN=0 SHELLSERVER=OFF", "Error (3043266): Invalid asyn number."},
        {"SET ASYN=1", "One or more parameters may be missing"},
        {"ENABLE ASYN=1", "Error (3043265): Asyn is already enabled."},
        {"ENABLE ASYN=1 HISTORY", "Error (3043256): ASYN is the only permitted parameter."},
        {"RESET ASYN=1 HISTORY SUMMARY", "Error (3043257): Illegal parameter."},
        {"SHOW ASYN=1 SUMMARY COUNTERS", "Error (3043258): Illegal parameter."},
        {"SET MANAGER ASYN=2", "Error (3043266): Invalid asyn number."},
        {"SET ASYN SPEED=9600", "Error (3043267): Cannot set virtual asyn."},
    };
    for (const refusalT &refusal : refusals) {
        SCOPED_TRACE(refusal.line);
        const asynPortRecordT before1 = Record(1);
        const asynPortRecordT before0 = Record(0);
        const std::string output = Run(refusal.line);
        EXPECT_NE(output.find(refusal.expected), std::string::npos) << output;
        EXPECT_EQ(output.find("Configuration updated"), std::string::npos);
        EXPECT_TRUE(SameRecord(before1, Record(1)));
        EXPECT_TRUE(SameRecord(before0, Record(0)));
        EXPECT_TRUE(LineSets().empty());
    }
}

// A user without privilege may not change or name another port.
TEST_F(asynCmdTest, UserRefusals)
{
    const refusalT refusals[] = {
        {"SET ASYN=1 SPEED=9600",
         "Error (3043261): Not enough privilege to set asyn 1 (not own asyn)."},
        {"SHOW ASYN=1", "Error (3043283): SHOW ASYN=n is not permitted in USER mode"},
        {"SHOW ASYN=1 COUNTERS", "Error (3043259): Not enough privilege to show port counters."},
        {"SHOW ASYN=1 SUMMARY", "Error (3043259): Not enough privilege to show port summary."},
    };
    for (const refusalT &refusal : refusals) {
        SCOPED_TRACE(refusal.line);
        const asynPortRecordT before = Record(1);
        cmdDriverLineT how;
        how.handle = CONSOLE;
        how.privilege = 0;
        const std::string output = cmdDriverRun(refusal.line, how).text(CONSOLE);
        EXPECT_NE(output.find(refusal.expected), std::string::npos) << output;
        EXPECT_TRUE(SameRecord(before, Record(1)));
    }
}

// A speed the line does not offer is refused before anything else changes:
// the parity given with it reaches neither the record nor the line.
TEST_F(asynCmdTest, SpeedTheLineRefusesChangesNothing)
{
    const asynPortRecordT before = Record(1);
    UartStandInRefuse(UART_PRIM_SPEED_SET);
    const std::string output = Run("SET ASYN=1 PARITY=EVEN SPEED=19200");
    EXPECT_NE(output.find("Error (3043292): Specified speed not available for that asyn."),
              std::string::npos)
        << output;
    EXPECT_TRUE(SameRecord(before, Record(1)));
    EXPECT_TRUE(LineSets().empty());
}

TEST_F(asynCmdTest, SetStoresAppliesAndShowsInTheSummary)
{
    const std::string output = Run("SET ASYN=1 SPEED=19200 PARITY=EVEN NAME=Printer");
    EXPECT_NE(output.find("Info (1043281): Configuration updated."), std::string::npos) << output;
    const asynPortRecordT record = Record(1);
    EXPECT_EQ(record.speed, 14);
    EXPECT_EQ(record.parity, 3);
    EXPECT_STREQ(record.name, "Printer");
    // A manager's change does not make the port a manager port.
    EXPECT_EQ(record.manager, 0);
    const std::vector<std::string> sets = LineSets();
    EXPECT_NE(std::find(sets.begin(), sets.end(), "29:1,14"), sets.end());
    EXPECT_NE(std::find(sets.begin(), sets.end(), "46:1,3"), sets.end());

    // The same values again change nothing and print nothing.
    EXPECT_EQ(Run("SET ASYN=1 SPEED=19200 PARITY=EVEN").find("Configuration updated"),
              std::string::npos);

    const std::string summary = Run("SHOW ASYN=ALL SUMMARY");
    const std::string rule(80, '-');
    EXPECT_EQ(summary.rfind(
                  "\r\nAsyn Name            Module Mode    Data Format Attn Secur Mgr Service\r\n" +
                      rule + "\r\n",
                  0),
              0u)
        << summary;
    EXPECT_NE(summary.find("001 Printer          TSER   Ten    "), std::string::npos) << summary;
    EXPECT_NE(summary.find("000 Asyn 0           TSER"), std::string::npos) << summary;
    EXPECT_NE(summary.find(rule + "\r\n\r\n"), std::string::npos);
}

TEST_F(asynCmdTest, SpeedAutoAloneKeepsTheConfiguredSpeedOnTheLine)
{
    const std::string output = Run("SET ASYN=1 SPEED=AUTO");
    EXPECT_NE(output.find("Info (1043281): Configuration updated."), std::string::npos) << output;
    EXPECT_EQ(Record(1).speed, 0);
    EXPECT_EQ(Record(1).attentionMode, ASYN_ATTENTION_BREAK);
}

TEST_F(asynCmdTest, IdleTimeoutIsLogged)
{
    cmdDriverLineT how;
    how.handle = CONSOLE;
    const cmdDriverResultT result = cmdDriverRun("SET ASYN=1 IDLETIMEOUT=300", how);
    EXPECT_EQ(Record(1).idleTimeout, 300u);
    const auto found = std::find_if(result.logs.begin(), result.logs.end(),
                                    [](const logRecordedT &log) { return log.module == 43; });
    ASSERT_NE(found, result.logs.end());
    const logRecordedT &log = *found;
    EXPECT_EQ(log.text, "Idle timeout for Asyn 1 set to 300.");
    EXPECT_EQ(log.module, 43u);
    EXPECT_EQ(log.type, 82u);
    EXPECT_EQ(log.subtype, 1u);
    EXPECT_EQ(log.severity & 0x7, 3u);
}

// INFLOW and OUTFLOW change one direction of the port's flow.
TEST_F(asynCmdTest, InflowAndOutflowCombine)
{
    Run("SET ASYN=1 FLOW=NONE");
    EXPECT_EQ(Record(1).flow, ASYN_FLOW_NONE);
    Run("SET ASYN=1 OUTFLOW=HARDWARE");
    EXPECT_EQ(Record(1).flow, ASYN_FLOW_NONE | 16);
    Run("SET ASYN=1 INFLOW=HARDWARE");
    EXPECT_EQ(Record(1).flow, ASYN_FLOW_HARDWARE);
}

TEST_F(asynCmdTest, DisableThenEnable)
{
    EXPECT_NE(Run("DISABLE ASYN=1").find("Info (1043003): Operation successful."),
              std::string::npos);
    EXPECT_EQ(Record(1).enabled, 0);
    uint8_t state = ASYN_ENABLED;
    asynLineEnableStateGet(1, &state);
    EXPECT_EQ(state, ASYN_DISABLED);
    EXPECT_NE(Run("DISABLE ASYN=1").find("Error (3043265): Asyn is already disabled."),
              std::string::npos);
    EXPECT_NE(Run("ENABLE ASYN=1").find("Operation successful"), std::string::npos);
    EXPECT_EQ(Record(1).enabled, 1);
}

// The port's own session may not disable it (message 260).
TEST_F(asynCmdTest, OwnPortCannotBeDisabled)
{
    cmdDriverLineT how;
    how.handle = static_cast<uint16_t>(ttyFindByAsynPort(1));
    ASSERT_NE(how.handle, 0);
    cmdDriverRun("DISABLE ASYN=1", how);
    // The port's session writes what it prints to the port.
    std::string output;
    for (int pass = 0; pass < 20 && output.find("asyn.") == std::string::npos; ++pass) {
        ttyService();
        output += UartStandInWritten();
    }
    EXPECT_NE(output.find("Error (3043260): Cannot disable own asyn."), std::string::npos)
        << output;
    EXPECT_EQ(Record(1).enabled, 1);
}

TEST_F(asynCmdTest, ResetCountersPassesTheSelection)
{
    EXPECT_NE(Run("RESET ASYN=1 COUNTERS=RS232").find("Operation successful"), std::string::npos);
    const std::vector<std::string> requests = UartStandInRequests();
    EXPECT_NE(std::find_if(requests.begin(), requests.end(),
                           [](const std::string &r) { return r.rfind("26:", 0) == 0; }),
              requests.end());
}

TEST_F(asynCmdTest, ShowCountersHeading)
{
    const std::string output = Run("SHOW ASYN=1 COUNTERS=RS232");
    EXPECT_EQ(output.find("\r\nASYN 1: "), 0u) << output;
    EXPECT_NE(output.find(" seconds    Last change at: "), std::string::npos) << output;
}

TEST_F(asynCmdTest, ManagerPortNoneThenOne)
{
    EXPECT_NE(Run("SET MANAGER ASYN=NONE", true)
                  .find("Info (1043285): There is no semi-permanent manager asyn now."),
              std::string::npos);
    EXPECT_EQ(Run("SHOW MANAGER ASYN"), "\r\nNo manager port is defined.\r\n");

    EXPECT_NE(Run("SET MANAGER ASYN=1", true)
                  .find("Info (1043286): Asyn 1 is the semi-permanent manager asyn."),
              std::string::npos);
    EXPECT_EQ(asynManagerPortGet(), 1);
    EXPECT_EQ(Record(1).manager, 1);
    EXPECT_EQ(Record(0).manager, 0);
    EXPECT_EQ(Run("SHOW MANAGER ASYN"), "\r\nThe manager asyn is asyn 1\r\n");

    Run("SET MANAGER ASYN=NONE", true);
    EXPECT_EQ(Record(1).manager, 0);
    EXPECT_EQ(asynManagerPortGet(), ASYN_MANAGER_NONE);
}

// Typed on a session nobody logged in to, the security command is refused.
TEST_F(asynCmdTest, ManagerNeedsALoggedInSession)
{
    const std::string output = Run("SET MANAGER ASYN=1");
    EXPECT_NE(output.find("No user is logged in"), std::string::npos) << output;
    EXPECT_EQ(asynManagerPortGet(), ASYN_MANAGER_NONE);
}

}  // namespace
