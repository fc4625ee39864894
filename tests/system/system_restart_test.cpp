// Restarts in a running unit: restarting the AddressSpace "Quillon" stops
// its threads, unloads its process and starts it again while the rest of the
// unit runs on; restarts naming the kernel or the thread monitor do nothing.
// A restart of the unit reboots it, and the next boot gives that as cause.
// RESTART at the console: refusals restart nothing, a warm restart with a
// configuration runs it for that start only, and RESTART REBOOT reboots.
// RESET CPU UTILISATION restarts the software manager's load statistics,
// which SHOW SYSTEM CPU UTILISATION shows beside SHOW SYSTEM MEMORY.
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "system_client.h"
#include "system_files.h"
#include "system_session.h"
#include "system_launch.h"
#include "system_console.h"
#include "system_tty.h"
#include "test_unit.h"
#include "tms_api.h"

namespace {

using namespace std::chrono_literals;

constexpr auto CLIENT_LIMIT = 10s;
constexpr char UNLOAD_THREAD[] = "Main";
constexpr char CALLBACK_FINISHED[] = "Quillon: Main unload callback finished";
constexpr char QUILLON_STARTED[] = "Switch startup complete";
// "TmsService" primitive 4's answer after a restart the unit asked for.
constexpr uint32_t CAUSE_UNIT_RESTART = 3;

class SystemRestartTest : public SystemLaunchTest {
protected:
    void SetUp() override { Launch({std::string("QUILLON_TEST_UNLOAD_THREAD=") + UNLOAD_THREAD}); }
};

TEST_F(SystemRestartTest, RestartOfQuillonStartsItAgainAndLeavesTheRest)
{
    const std::vector<pid_t> before = SystemUnitProcesses(unitId_);
    EXPECT_EQ(SystemClientRun(
                  unitId_,
                  [] {
                      SmsPartitionStop("system");
                      SmsPartitionStop("Thread_Monitor");
                      SmsPartitionStop("Quillon");
                  },
                  CLIENT_LIMIT),
              0);
    ASSERT_TRUE(SystemOutputWait(&launcher_, QUILLON_STARTED, 10s, 2)) << SystemOutputGet(&launcher_);
    EXPECT_EQ(SystemOutputCount(&launcher_, CALLBACK_FINISHED), 1u) << SystemOutputGet(&launcher_);
    EXPECT_LT(Position(CALLBACK_FINISHED), SystemOutputGet(&launcher_).rfind(QUILLON_STARTED));
    EXPECT_EQ(SystemOutputCount(&launcher_, "system: start-up complete"), 1u);
    EXPECT_EQ(SystemOutputCount(&launcher_, "Thread_Monitor: start-up complete"), 1u);
    // One boot only: the kernel initialised its file system once.
    EXPECT_EQ(SystemOutputCount(&launcher_, " Initialising file system access"), 1u);
    EXPECT_EQ(Position("ERROR"), std::string::npos) << SystemOutputGet(&launcher_);

    // The same number of processes, the application's a new one.
    const std::vector<pid_t> after = SystemUnitProcesses(unitId_);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_NE(after, before);
}

TEST_F(SystemRestartTest, RestartOfTheUnitRebootsItAndTheNextBootKnowsWhy)
{
    EXPECT_EQ(SystemClientRun(
                  unitId_,
                  [] {
                      // No such configuration: nothing happens.
                      SmsRestartWithConfig("missing.scp");
                      SmsRestart();
                  },
                  CLIENT_LIMIT),
              0);
    StartupExpect(2);
    EXPECT_EQ(SystemClientRun(
                  unitId_,
                  [] {
                      ASSERT_TRUE(TmsApiAuxInitialise());
                      uint32_t cause = 0;
                      ASSERT_EQ(TmsRestartCauseGet(&cause), TMS_STATUS_SUCCESS);
                      EXPECT_EQ(cause, CAUSE_UNIT_RESTART);
                  },
                  CLIENT_LIMIT),
              0);
    EXPECT_EQ(Position("ERROR"), std::string::npos) << SystemOutputGet(&launcher_);
}

// A unit in package mode, whose software manager chooses the configuration
// of each start, typed at through its console.
class SystemRestartCommandTest : public SystemBoardTest {
protected:
    // Types the restart line and waits for the start it causes and its login prompt.
    ::testing::AssertionResult Restart(systemProcessT *launcher, const std::string &line,
                                       size_t starts)
    {
        const size_t logins = SystemOutputCount(launcher, "login: ");
        if (!SystemInputWrite(launcher, line + "\r"))
            return ::testing::AssertionFailure() << "the line was not written";
        if (!SystemOutputWait(launcher, STARTED, BOOT_LIMIT, starts) ||
            !SystemOutputWait(launcher, "login: ", BOOT_LIMIT, logins + 1))
            return ::testing::AssertionFailure()
                   << "no start after " << line << ":\n" << SystemOutputGet(launcher);
        return ::testing::AssertionSuccess();
    }

    // Logs the manager in at the login prompt already shown.
    ::testing::AssertionResult Login(systemProcessT *launcher)
    {
        const size_t prompts = SystemOutputCount(launcher, SYSTEM_MANAGER_PROMPT);
        const size_t asked = SystemOutputCount(launcher, "Password: ");
        if (!SystemInputWrite(launcher, "manager\r") ||
            !SystemOutputWait(launcher, "Password: ", COMMAND_LIMIT, asked + 1) ||
            !SystemInputWrite(launcher, std::string(SYSTEM_MANAGER_PASSWORD) + "\r") ||
            !SystemOutputWait(launcher, SYSTEM_MANAGER_PROMPT, COMMAND_LIMIT, prompts + 1))
            return ::testing::AssertionFailure() << "no login:\n" << SystemOutputGet(launcher);
        return ::testing::AssertionSuccess();
    }

    static constexpr auto COMMAND_LIMIT = std::chrono::seconds(20);
    static constexpr char STARTED[] = " Switch startup complete";
    static constexpr char EXECUTING[] = " Executing configuration script <flash:x.cfg>";
};

TEST_F(SystemRestartCommandTest, RestartCommandRunsAConfigurationOnceAndRebootsWithItsCause)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    EXPECT_NE(SystemCommand(launcher, "restart reboot router", COMMAND_LIMIT)
                  .find("Error (3034046): Parameters REBOOT and ROUTER are mutually exclusive."),
              std::string::npos);
    EXPECT_NE(SystemCommand(launcher, "restart reboot config=x.cfg", COMMAND_LIMIT)
                  .find("Parameters REBOOT and CONFIG are mutually exclusive."),
              std::string::npos);
    EXPECT_NE(SystemCommand(launcher, "restart router config=nofile.cfg", COMMAND_LIMIT)
                  .find("Error (3056257): The specified file was not found on the system."),
              std::string::npos);
    ASSERT_TRUE(SystemFilesPut(unitId_, {{"flash:/x.cfg", "show time\r\n"}}));

    // This start only: x.cfg runs once.
    ASSERT_TRUE(Restart(launcher, "restart router config=flash:x.cfg", 2));
    EXPECT_EQ(SystemOutputCount(launcher, EXECUTING), 1u) << SystemOutputGet(launcher);

    // NONE: the next start runs no configuration.
    ASSERT_TRUE(Login(launcher));
    ASSERT_TRUE(Restart(launcher, "restart router config=NONE", 3));
    EXPECT_EQ(SystemOutputCount(launcher, "Executing configuration script"), 1u)
        << SystemOutputGet(launcher);

    // A cold restart goes through the software manager, which records why.
    ASSERT_TRUE(Login(launcher));
    ASSERT_TRUE(Restart(launcher, "restart reboot", 4));
    EXPECT_EQ(SystemOutputCount(launcher, "Executing configuration script"), 1u);
    // The launcher tells the asked-for reboots (every restart above is one)
    // from a watchdog's.
    EXPECT_EQ(SystemOutputCount(launcher, "vornak: restart requested, rebooting unit " + unitId_), 3u)
        << SystemOutputGet(launcher);
    EXPECT_EQ(SystemOutputCount(launcher, "watchdog reset"), 0u) << SystemOutputGet(launcher);
    EXPECT_EQ(SystemClientRun(
                  unitId_,
                  [] {
                      ASSERT_TRUE(TmsApiAuxInitialise());
                      uint32_t cause = 0;
                      ASSERT_EQ(TmsRestartCauseGet(&cause), TMS_STATUS_SUCCESS);
                      EXPECT_EQ(cause, CAUSE_UNIT_RESTART);
                  },
                  CLIENT_LIMIT),
              0);
    PowerOff(launcher);
}

using SystemRestartCpuTest = SystemTtyTest;

TEST_F(SystemRestartCpuTest, CpuAndMemoryDisplaysReadTheSoftwareManager)
{
    constexpr char NO_CPU_DATA[] = "Info (1034320): There is no CPU data available yet.";
    constexpr char NO_MEMORY_DATA[] = "Info (1034320): There is no memory data available yet.";
    constexpr char DRAM[] = "\r\n  Memory ( DRAM ) ........ ";
    Launch();
    ASSERT_TRUE(ConsoleLogin(&launcher_));
    std::string shown = Run("show system cpu");
    EXPECT_NE(shown.find("Error (3049007): One or more parameters may be missing."),
              std::string::npos)
        << Visible(shown);
    shown = Run("reset cpu utilisation");
    EXPECT_NE(shown.find("Info (1049003): Operation successful."), std::string::npos);
    // Right after the start the software manager may have no sample yet.
    shown = Run("show system cpu utilisation");
    EXPECT_TRUE(shown.find("\r\nCPU Utilisation ( as a percentage )\r\n") != std::string::npos ||
                shown.find(NO_CPU_DATA) != std::string::npos)
        << Visible(shown);
    // The software manager samples every 10 s; until then there are no data.
    shown = Run("show system memory");
    EXPECT_TRUE(shown.find(DRAM) != std::string::npos ||
                shown.find(NO_MEMORY_DATA) != std::string::npos)
        << Visible(shown);
    TestWaitUntil([&] { return (shown = Run("show system memory")).find(DRAM) != std::string::npos; }, 15s,
                  500ms);
    EXPECT_TRUE(SystemInOrder(shown, {DRAM, " kB\r\n", "  Process Partitions ..... ", "%\r\n",
                                      "  Buffer Pool ............ ", "%\r\n",
                                      "    Free buffers ......... ",
                                      "    Total buffers ........ "}))
        << Visible(shown);
}

}  // namespace
