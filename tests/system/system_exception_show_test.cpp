// The exception list, core dump settings, exception-log locations and
// process partitions at a booted unit's console: recoverable traps of a
// test AddressSpace appear newest first, the settings reach the thread
// monitor and come back in the configuration, and the partition display
// lists the unit's own AddressSpaces and threads.
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>

#include "system_client.h"
#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"
#include "utl_trap.h"

namespace {

using namespace std::chrono_literals;

constexpr auto CLIENT_LIMIT = 15s;
constexpr auto TRAP_LIMIT = 20s;
const std::string RULE(79, '-');

// The suite's unit, its manager logged in, serves the tests that need no
// fresh one: they put the settings they change back. The list of a unit
// without exceptions, and settings that come back after a power cycle, need
// a unit of their own (Boot).
class SystemExceptionShowTest : public SystemSuiteUnitTest<SystemExceptionShowTest, SystemBoardTest> {
public:
    static void SuiteUnitStart(systemSuiteUnitT *unit)
    {
        ASSERT_TRUE(SystemSuiteUnitStart(unit, {"--no-factory-config"}));
        ASSERT_TRUE(ConsoleLogin(&unit->launcher, BOOT_LIMIT));
    }

protected:
    // A thread of a test AddressSpace of the unit raises a recoverable
    // trap; the partition goes on and the thread monitor logs the exception.
    static void RecoverableTrap(const std::string &unitId, systemProcessT *console, utlTrapCodeT code)
    {
        const size_t logged =
            SystemOutputCount(console, "Continuing process partition Test_Client");
        EXPECT_EQ(SystemClientRun(
                      unitId, [code] { std::thread([code] { UtlTrapRecoverable(code); }).join(); },
                      CLIENT_LIMIT),
                  0);
        EXPECT_TRUE(SystemOutputWait(console, "Continuing process partition Test_Client",
                                     TRAP_LIMIT, logged + 1))
            << SystemOutputGet(console);
    }
};

TEST_F(SystemExceptionShowTest, ExceptionsOfATestPartitionAreListedNewestFirst)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    EXPECT_NE(SystemPagedCommand(launcher, "show system exception")
                  .find("\r\nSwitch exception list is empty\r\n"),
              std::string::npos);
    EXPECT_NE(
        SystemPagedCommand(launcher, "show system exception=x")
            .find("Error (3034005): A value was given for parameter EXCEPTION, but it does not "
                  "accept values"),
        std::string::npos);

    RecoverableTrap(unitId_, launcher, UTL_TRAP_RECOVERABLE_STACKING_ERROR);
    RecoverableTrap(unitId_, launcher, UTL_TRAP_RECOVERABLE_WRONG_THREAD);
    const std::string shown = SystemPagedCommand(launcher, "show system exception");
    const std::string partition =
        "    Process Partition : Test_Client                 Class : RECOVERABLE SW TRAP \r\n";
    EXPECT_TRUE(SystemInOrder(
        shown, {"\r\nSwitch exception list\r\n" + RULE + "\r\n\r\n ", partition,
                "    Thread            : ", "Type  : 0x00000006\r\n", "    Core file         : ",
                "\r\n\r\n ", partition, "Type  : 0x00000001\r\n", "\r\n" + RULE + "\r\n"}))
        << shown;

    // The support display shows the same list.
    EXPECT_TRUE(SystemInOrder(SystemPagedCommand(launcher, "show debug"),
                              {"\r\nSHOW SYSTEM EXCEPTION\r\n", "\r\nSwitch exception list\r\n",
                               "Type  : 0x00000006\r\n", "Type  : 0x00000001\r\n"}));
    PowerOff(launcher);
}

TEST_F(SystemExceptionShowTest, CoreDumpAndLogLocationSettingsReachTheMonitorAndTheConfiguration)
{
    systemProcessT *launcher = Launcher();
    EXPECT_NE(SystemPagedCommand(launcher, "set system coredump")
                  .find("Error (3034287): One or more parameters missing; required are LEVEL "
                        "and/or THREAD"),
              std::string::npos);
    // The monitor starts with both settings at their fullest; the
    // configuration writes both settings whatever their values.
    std::string config = SystemPagedCommand(launcher, "show config dynamic=system");
    EXPECT_TRUE(SystemInOrder(
        config, {"set system core section=range\r\n", "set system core thread=all\r\n"}))
        << config;
    EXPECT_NE(SystemPagedCommand(launcher, "set system coredump sections=stackreg thread=exception")
                  .find("Operation successful"),
              std::string::npos);
    EXPECT_TRUE(
        SystemInOrder(SystemPagedCommand(launcher, "show system coredump"),
                      {"  Sections: Stack and registers\r\n", "  Thread:   Exception\r\n"}));
    // THREAD alone leaves the sections as they are.
    EXPECT_NE(SystemPagedCommand(launcher, "set system coredump thread=all")
                  .find("Info (1034003): Operation successful"),
              std::string::npos);
    EXPECT_TRUE(SystemInOrder(SystemPagedCommand(launcher, "show system coredump"),
                              {"\r\nSystem core dump configuration:\r\n\r\n",
                               "  Sections: Stack and registers\r\n", "  Thread:   All\r\n"}));

    // NVS is asked for with flash; without LOCATION flash alone.
    EXPECT_NE(SystemPagedCommand(launcher, "set system exceptionlog location=nvs")
                  .find("Operation successful"),
              std::string::npos);
    EXPECT_NE(
        SystemPagedCommand(launcher, "show system exceptionlog location")
            .find("\r\nSystem exception log location configuration:\r\n\r\n  Flash\r\n  NVS\r\n"),
        std::string::npos);
    config = SystemPagedCommand(launcher, "show config dynamic=system");
    EXPECT_NE(config.find("set system core thread=all\r\n"), std::string::npos) << config;
    EXPECT_NE(config.find("set system core section=stackreg\r\n"), std::string::npos) << config;
    EXPECT_NE(config.find("set system exceptionlog location=nvs\r\n"), std::string::npos) << config;

    EXPECT_NE(SystemPagedCommand(launcher, "set system exceptionlog").find("Operation successful"),
              std::string::npos);
    std::string shown = SystemPagedCommand(launcher, "show system exceptionlog location");
    EXPECT_NE(shown.find(":\r\n\r\n  Flash\r\n"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("  NVS"), std::string::npos) << shown;
    // The sections back to the monitor's start.
    EXPECT_NE(SystemPagedCommand(launcher, "set system coredump sections=range").find("Operation successful"),
              std::string::npos);
}

TEST_F(SystemExceptionShowTest, SettingsComeBackFromTheConfigurationAfterAPowerCycle)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    for (const char *line : {"set system coredump sections=stackreg thread=exception",
                             "set system exceptionlog location=nvs"})
        EXPECT_NE(SystemPagedCommand(launcher, line).find("Operation successful"),
                  std::string::npos)
            << line;
    const std::string created = SystemPagedCommand(launcher, "create config=flash:core.cfg set");
    EXPECT_NE(created.find("was successfully written"), std::string::npos) << created;

    const boardctlRunT run = Control({"power-cycle"});
    ASSERT_EQ(run.status, 0) << run.reply;
    ASSERT_TRUE(SystemOutputWait(launcher, " Switch startup complete", BOOT_LIMIT, 2))
        << SystemOutputGet(launcher);
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    EXPECT_TRUE(SystemInOrder(SystemPagedCommand(launcher, "show system coredump"),
                              {"  Sections: Stack and registers\r\n",
                               "  Thread:   Exception\r\n"}));
    EXPECT_TRUE(SystemInOrder(SystemPagedCommand(launcher, "show system exceptionlog location"),
                              {"  Flash\r\n", "  NVS\r\n"}));
    PowerOff(launcher);
}

TEST_F(SystemExceptionShowTest, AnAbsentCardIsKeptAsALogLocationWithAWarning)
{
    systemProcessT *launcher = Launcher();
    // No card in slot 2: the setting is kept with a warning once the log
    // has something to copy there.
    RecoverableTrap(UnitId(), launcher, UTL_TRAP_RECOVERABLE_STACKING_ERROR);
    const std::string shown =
        SystemPagedCommand(launcher, "set system exceptionlog location=card2");
    EXPECT_NE(shown.find("Warning (2034348): One or more of the devices specified are not present"),
              std::string::npos)
        << shown;
    const std::string config = SystemPagedCommand(launcher, "show config dynamic=system");
    EXPECT_NE(config.find("set system exceptionlog location=card2\r\n"), std::string::npos)
        << config;
    EXPECT_EQ(config.find("flash"), std::string::npos) << config;
    // Flash alone again, the monitor's start.
    EXPECT_NE(SystemPagedCommand(launcher, "set system exceptionlog").find("Operation successful"),
              std::string::npos);
}

TEST_F(SystemExceptionShowTest, ProcessPartitionsListTheUnitsAddressSpacesAndThreads)
{
    systemProcessT *launcher = Launcher();
    // The software manager samples the partitions every ten seconds.
    std::string shown;
    TestWaitUntil(
        [&] {
            shown = SystemPagedCommand(launcher, "show system processpartition thread");
            return shown.find("Info (1034320): There is no process partition data available yet") ==
                   std::string::npos;
        },
        25s, 500ms);
    EXPECT_TRUE(SystemInOrder(
        shown,
        {"\r\nProcess Partition" + std::string(28, ' ') + "Mem Size  Mem Usd\r\n", " Thread Name",
         "Thread Id\r\n", RULE + "\r\nQuillon ", " kB", "%\r\n", " CLI_Shell ", "\r\n\r\nsystem ",
         " Software_Manager ", "\r\n\r\nThread_Monitor ", "\r\n" + RULE + "\r\n"}))
        << shown;
    EXPECT_EQ(shown.find(" Initial "), std::string::npos) << shown;

    shown = SystemPagedCommand(launcher, "show system processpartition=system");
    EXPECT_NE(shown.find("\r\nsystem "), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Quillon"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Thread Name"), std::string::npos) << shown;
    EXPECT_NE(
        SystemPagedCommand(launcher, "show system processpartition=nosuch")
            .find("Error (3034315): There was an error reading the process partition information"),
        std::string::npos);
}

}  // namespace
