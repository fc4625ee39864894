// The Asyn commands through the command processor, with every port's
// configuration record and terminal session in place and the UART service
// a scripted stand-in: refusals and their messages (a refused SET ASYN
// changes neither the record nor the line), SET then SHOW, the summary
// table, ENABLE/DISABLE, RESET COUNTERS and the manager port (its security
// entry in secure mode, its session's privilege and automatic login, and
// how a purge ends them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "mono_app_main.h"
#include "portcmd_cmd.h"
#include "portcmd_test_unit.h"
#include "shim_asyn.h"
#include "shim_asyn_int.h"
#include "tacp.h"
#include "tty.h"
#include "uart_stand_in.h"
#include "user.h"
#include "userint.h"

namespace {

// A manager's session that is no asyn port: its output stays with the driver.
constexpr uint16_t CONSOLE = 30;

class asynCmdTest : public asynStandInTest {
protected:
    void SetUp() override
    {
        asynStandInTest::SetUp();
        if (HasFatalFailure())
            return;
        asynPortModuleInitialise();
        ASSERT_NE(asynPortRecordGet(1), nullptr);
        UartStandInRefuse(0);
        cmdDriverCollect();
        UartStandInRequests();
    }
    void TearDown() override
    {
        monoAppSecurityMode_g = 0;
        UartStandInRefuse(0);
        asynStandInTest::TearDown();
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
        // The name and the prompt are saved between double quotes.
        {"SET ASYN=1 NAME=a\"b", "Error (3043006): The following syntax error was detected while parsing a "
                                 "parameter:\r\n \"imbedded double quote\"."},
        {"SET ASYN=1 PROMPT=a\"b SPEED=9600", "\"imbedded double quote\""},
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

// What port 1's own session printed on the port after a line it ran.
std::string PortOutput()
{
    std::string output;
    for (int pass = 0; pass < 20 && output.find(".") == std::string::npos; ++pass) {
        ttyService();
        output += UartStandInWritten();
    }
    return output;
}

struct portRefusalT {
    const char *line;
    bool fromPort;      // typed on port 1's own session
    uint32_t state;     // port 1's session state first (0 keeps it)
    bool noSession;     // port 1's session gone first
    const char *expected;
};

// Refusals that depend on port 1's session: each leaves the record and the
// line alone, also the SPEED and PARITY given with them.
TEST_F(asynCmdTest, SessionRefusalsChangeNothing)
{
    constexpr uint32_t ASSIGNED = ASYN_SESSION_ASSIGNED;
    const portRefusalT refusals[] = {
        {"SET ASYN=1 LOGIN=OFF SPEED=9600", true, 0, false,
         "Error (3043294): Disabling LOGIN on current user port not permitted."},
        {"SET ASYN=1 PARITY=EVEN", false, ASSIGNED, false, "Error (3043269): Asyn is assigned."},
        {"SET ASYN=1 SPEED=9600", true, ASSIGNED, false,
         "Error (3043268): Invalid for host asyn."},
        {"SET ASYN=1 SPEED=9600 PARITY=ODD", false, 0, true, "Error (3043262): Asyn is unused."},
        {"DISABLE ASYN=1", false, ASSIGNED, false,
         "Error (3043263): Cannot disable an assigned device."},
    };
    for (const portRefusalT &refusal : refusals) {
        SCOPED_TRACE(refusal.line);
        ttyReset();
        ttyModuleInit();
        asynPortModuleInitialise();
        const uint32_t tty = ttyFindByAsynPort(1);
        ASSERT_NE(tty, 0u);
        if (refusal.state != 0)
            ttyStateSet(tty, refusal.state);
        if (refusal.noSession)
            ttySessionDestroy(tty);
        cmdDriverCollect();
        UartStandInWritten();
        UartStandInRequests();
        const asynPortRecordT before = Record(1);
        cmdDriverLineT how;
        how.handle = static_cast<uint16_t>(refusal.fromPort ? tty : CONSOLE);
        const std::string shown = cmdDriverRun(refusal.line, how).text(CONSOLE);
        const std::string output = refusal.fromPort ? PortOutput() : shown;
        EXPECT_NE(output.find(refusal.expected), std::string::npos) << output;
        EXPECT_TRUE(SameRecord(before, Record(1)));
        EXPECT_TRUE(LineSets().empty());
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
    // Port 1's row: name and owner, the line as it reads back (the
    // stand-in answers its reads with zeros), the session.
    const std::string row1 = "001 Printer          TSER   Ten     Auto,?,5,?  brk  yes   no  -\r\n";
    EXPECT_NE(summary.find(row1), std::string::npos) << summary;
    EXPECT_NE(summary.find("000 Asyn 0           TSER"), std::string::npos) << summary;
    // The closing rule follows the last row.
    EXPECT_TRUE(summary.ends_with("  brk  yes   no  -\r\n" + rule + "\r\n\r\n")) << summary;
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

// The UART service is asked to clear, and the shim's own counters of the
// port start again from zero.
TEST_F(asynCmdTest, ResetCountersPassesTheSelection)
{
    asynPortGet(1)->counters.outBuffers = 5;
    asynPortGet(1)->counters.receiveDiscards = 2;
    EXPECT_NE(Run("RESET ASYN=1 COUNTERS=RS232").find("Operation successful"), std::string::npos);
    const std::vector<std::string> requests = UartStandInRequests();
    EXPECT_NE(std::find(requests.begin(), requests.end(), "26:1,2"), requests.end())
        << ::testing::PrintToString(requests);
    EXPECT_EQ(asynPortGet(1)->counters.outBuffers, 0u);
    EXPECT_EQ(asynPortGet(1)->counters.receiveDiscards, 0u);
}

TEST_F(asynCmdTest, ShowCountersHeading)
{
    const std::string output = Run("SHOW ASYN=1 COUNTERS=RS232");
    EXPECT_EQ(output.find("\r\nASYN 1: "), 0u) << output;
    EXPECT_NE(output.find(" seconds    Last change at: "), std::string::npos) << output;
}

// Port 1's session as the manager port leaves it: nobody logged in, no
// manager privilege, waiting for a login.
void ExpectNoManagerSession(uint32_t tty)
{
    uint16_t privilege = 9;
    ttyPrivilegeGet(tty, &privilege);
    EXPECT_EQ(privilege, 0u);
    uint8_t method = 9;
    ttyLoggedInGet(tty, &method);
    EXPECT_EQ(method, 0u);
    EXPECT_NE(ttySecureGet(tty), 0u);
}

TEST_F(asynCmdTest, ManagerPortNoneThenOne)
{
    EXPECT_NE(Run("SET MANAGER ASYN=NONE", true)
                  .find("Info (1043285): There is no semi-permanent manager asyn now."),
              std::string::npos);
    EXPECT_EQ(Run("SHOW MANAGER ASYN"), "\r\nNo manager port is defined.\r\n");
    EXPECT_NE(Run("SET MANAGER ASYN=2", true).find("Error (3043266): Invalid asyn number."),
              std::string::npos);
    EXPECT_NE(Run("SET MANAGER ASYN=ALL", true).find("ASYN"), std::string::npos);
    EXPECT_EQ(asynManagerPortGet(), ASYN_MANAGER_NONE);

    EXPECT_NE(Run("SET MANAGER ASYN=1", true)
                  .find("Info (1043286): Asyn 1 is the semi-permanent manager asyn."),
              std::string::npos);
    EXPECT_EQ(asynManagerPortGet(), 1);
    EXPECT_EQ(Record(1).manager, 1);
    EXPECT_EQ(Record(0).manager, 0);
    EXPECT_EQ(Run("SHOW MANAGER ASYN"), "\r\nThe manager asyn is asyn 1\r\n");
    // Port 1's session is the manager's without a login.
    const uint32_t tty = ttyFindByAsynPort(1);
    uint16_t privilege = 0;
    ttyPrivilegeGet(tty, &privilege);
    EXPECT_EQ(privilege, 1u);
    uint8_t method = 0;
    ttyLoggedInGet(tty, &method);
    EXPECT_NE(method, 0u);
    EXPECT_STREQ(ttyLoginNameGet(tty), "manager");
    EXPECT_EQ(ttySecureGet(tty), 0u);
    EXPECT_NE(Run("SHOW ASYN=1 SUMMARY").find("  brk  no    yes -\r\n"), std::string::npos);

    // Naming the same port again keeps its session logged in.
    Run("SET MANAGER ASYN=1", true);
    ttyLoggedInGet(tty, &method);
    EXPECT_NE(method, 0u);

    Run("SET MANAGER ASYN=NONE", true);
    EXPECT_EQ(Record(1).manager, 0);
    EXPECT_EQ(asynManagerPortGet(), ASYN_MANAGER_NONE);
    ExpectNoManagerSession(tty);
}

// While TACACS+ authenticates logins (enabled, with a server) the manager
// port, which needs no login, is neither named nor cleared.
TEST_F(asynCmdTest, ManagerPortIsRefusedWhileTacacsPlusIsEnabled)
{
    Run("SET MANAGER ASYN=1", true);
    ASSERT_EQ(asynManagerPortGet(), 1);
    const std::string refused = "Error (3043296): Command not executed: TACACS+ already enabled.";
    tacpInit();
    Run("ENABLE TACPLUS");
    EXPECT_EQ(Run("SET MANAGER ASYN=0", true).find(refused), std::string::npos) << "no server: TACACS+ is not in use";
    EXPECT_EQ(asynManagerPortGet(), 0);
    Run("ADD TACPLUS SERVER=198.18.7.2");
    for (const char *line : {"SET MANAGER ASYN=1", "SET MANAGER ASYN=NONE"}) {
        EXPECT_NE(Run(line, true).find(refused), std::string::npos) << line;
        EXPECT_EQ(asynManagerPortGet(), 0) << line;
        EXPECT_EQ(Record(0).manager, 1) << line;
    }
    Run("DISABLE TACPLUS");
    EXPECT_EQ(Run("SET MANAGER ASYN=NONE", true).find(refused), std::string::npos);
    EXPECT_EQ(asynManagerPortGet(), ASYN_MANAGER_NONE);
    Run("DELETE TACPLUS SERVER=198.18.7.2");
}

// Purging the manager port ends its privilege and its automatic login,
// and the port is no longer the manager port, nor written as one.
TEST_F(asynCmdTest, PurgeEndsTheManagerPort)
{
    struct purgeT {
        const char *name;
        void (*run)();
    };
    const purgeT purges[] = {
        {"PURGE ASYN=1", [] { Run("PURGE ASYN=1"); }},
        {"PURGE ASYN=ALL", [] { Run("PURGE ASYN=ALL"); }},
        {"asynPortReset", [] { asynPortReset(1); }},
        {"module purge", [] { asynPortModulePurge(); }},
    };
    for (const purgeT &purge : purges) {
        SCOPED_TRACE(purge.name);
        Run("SET MANAGER ASYN=1", true);
        ASSERT_EQ(Record(1).manager, 1);
        purge.run();
        EXPECT_EQ(Record(1).manager, 0);
        EXPECT_EQ(asynManagerPortGet(), ASYN_MANAGER_NONE);
        ExpectNoManagerSession(ttyFindByAsynPort(1));
        EXPECT_EQ(Run("SHOW MANAGER ASYN"), "\r\nNo manager port is defined.\r\n");
        asynPortConfigWrite(CONSOLE, 1);
        EXPECT_EQ(cmdDriverCollect().text(CONSOLE).find("manager"), std::string::npos);
        // SECURE=OFF afterwards gives a command line without a login, but
        // no manager privilege.
        Run("SET ASYN=1 SECURE=OFF");
        uint16_t privilege = 9;
        ttyPrivilegeGet(ttyFindByAsynPort(1), &privilege);
        EXPECT_EQ(privilege, 0u);
        Run("SET ASYN=1 SECURE=ON");
    }
}

// Typed on a session nobody logged in to, the security command is refused
// before its parameters are looked at.
TEST_F(asynCmdTest, ManagerNeedsALoggedInSession)
{
    for (const char *line : {"SET MANAGER ASYN=1", "SET MANAGER ASYN"}) {
        SCOPED_TRACE(line);
        const std::string output = Run(line);
        EXPECT_NE(output.find("Error (3045283): No user is logged in"), std::string::npos)
            << output;
        EXPECT_EQ(asynManagerPortGet(), ASYN_MANAGER_NONE);
    }
}

// The manager logged in at a session of a unit in secure mode.
class asynSecureTest : public asynCmdTest {
protected:
    void SetUp() override
    {
        asynCmdTest::SetUp();
        ASSERT_EQ(ttySessionAllocate(CONSOLE), CONSOLE);
        manager_ = userFindByName(USER_MANAGER_NAME);
        ASSERT_NE(manager_, nullptr);
        ttySetUserEntry(CONSOLE, manager_);
        ttyLoggedInSet(CONSOLE, 1);
        ttySecOffActiveSet(CONSOLE, 0);
        monoAppSecurityMode_g = 1;
    }
    userRecordT *manager_ = nullptr;
};

// With the security window closed a security officer is asked for the
// password; the right one runs the command, parameter checks included.
TEST_F(asynSecureTest, ClosedWindowAsksForThePasswordThenRuns)
{
    manager_->securityOfficer = 1;
    EXPECT_NE(Run("SET MANAGER ASYN=1")
                  .find("\r\nThis is a security command, enter your password at the prompt\r\n"),
              std::string::npos);
    EXPECT_EQ(asynManagerPortGet(), ASYN_MANAGER_NONE);
    const std::string password = userManagerPasswordDefaultGet();
    userSecurityPasswordInput(CONSOLE, (password + "\r").c_str());
    EXPECT_NE(cmdDriverCollect().text(CONSOLE).find(
                  "Info (1043286): Asyn 1 is the semi-permanent manager asyn."),
              std::string::npos);
    EXPECT_EQ(asynManagerPortGet(), 1);

    // The window is open now: the next one runs at once, its usage checked.
    EXPECT_NE(Run("SET MANAGER ASYN").find("Error (3043284): Too many parameters"),
              std::string::npos);
    EXPECT_NE(Run("SET MANAGER ASYN=NONE").find("Info (1043285)"), std::string::npos);
    EXPECT_EQ(asynManagerPortGet(), ASYN_MANAGER_NONE);
}

TEST_F(asynSecureTest, NonOfficerIsRefused)
{
    const std::string output = Run("SET MANAGER ASYN=1");
    EXPECT_NE(output.find("Command needs Security Officer privilege"), std::string::npos)
        << output;
    EXPECT_EQ(output.find("enter your password"), std::string::npos);
    EXPECT_EQ(asynManagerPortGet(), ASYN_MANAGER_NONE);
}

}  // namespace
