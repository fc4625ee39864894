// A unit's processes as a user runs them: the launcher starts the kernel,
// the thread monitor and the application, each reaches the end of the
// framework start-up, and stopping the launcher leaves no process behind.
#include <algorithm>
#include <csignal>
#include <deque>
#include <fstream>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "os.h"
#include "system_console.h"
#include "system_launch.h"
#include "system_unit.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr auto STARTUP_LIMIT = 20s;
constexpr auto STOP_LIMIT = 15s;
constexpr char KERNEL_COMPLETE[] = "system: start-up complete";
constexpr char MONITOR_COMPLETE[] = "Thread_Monitor: start-up complete";
constexpr char APP_COMPLETE[] = "Switch startup complete";
constexpr char LOGIN[] = " login: ";
constexpr char APP_KILLED[] = "ERROR: Process partition Quillon generated an EXCEPTION";

// The unit's application process, found by its loader name; 0 when none.
pid_t ApplicationFind(const std::string &unitId)
{
    for (const pid_t pid : SystemUnitProcesses(unitId)) {
        std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
        std::string name;
        std::getline(file, name, '\0');
        if (name == "quillon")
            return pid;
    }
    return 0;
}

// One launcher with its own unit id; whatever is left of the unit is
// killed and counted at the end.
class SystemUnitTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (const std::string &unitId : unitIds_)
            SystemUnitKill(unitId);
        for (systemProcessT &process : processes_)
            SystemProcessEnd(&process);
    }

    systemProcessT *Launch(const std::string &unitId, bool withApp = true)
    {
        std::vector<std::string> argv = {VORNAK_PATH, "--unit", unitId};
        if (withApp) {
            argv.push_back("--app");
            argv.push_back(QUILLON_PATH);
        }
        return Start(argv, unitId);
    }

    systemProcessT *Start(const std::vector<std::string> &argv, const std::string &unitId)
    {
        systemProcessT &process = processes_.emplace_back();
        unitIds_.push_back(unitId);
        EXPECT_TRUE(SystemProcessStart(&process, argv, unitId));
        return &process;
    }

    // All three AddressSpaces report the end of the start-up `count` times.
    // One limit for the three lines together.
    static void StartupExpect(systemProcessT *process, size_t count = 1)
    {
        const auto deadline = std::chrono::steady_clock::now() + STARTUP_LIMIT;
        for (const char *line : {KERNEL_COMPLETE, MONITOR_COMPLETE, APP_COMPLETE}) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            ASSERT_TRUE(SystemOutputWait(process, line, std::max(left, 0ms), count))
                << line << " missing in:\n" << SystemOutputGet(process);
        }
    }

    // The launcher ends on the signal with status 0 and takes the unit along.
    static void StopExpect(systemProcessT *process, const std::string &unitId, int signal)
    {
        int status = -1;
        ASSERT_TRUE(SystemProcessSignalWait(process, signal, STOP_LIMIT, &status));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_TRUE(SystemUnitProcesses(unitId).empty());
    }

    std::deque<systemProcessT> processes_;
    std::vector<std::string> unitIds_;
};

TEST_F(SystemUnitTest, UnitStartsCompletesAndStopsOnInterrupt)
{
    const std::string unitId = SystemUnitIdMake();
    systemProcessT *launcher = Launch(unitId);
    StartupExpect(launcher);
    EXPECT_EQ(SystemUnitProcesses(unitId).size(), 4u);  // launcher, kernel, monitor, application
    EXPECT_EQ(SystemOutputCount(launcher, "Quorvalent v0.0.0-A0, built "), 1u);
    StopExpect(launcher, unitId, SIGINT);
    EXPECT_EQ(SystemOutputCount(launcher, "vornak: unit " + unitId + " stopped"), 1u);
}

TEST_F(SystemUnitTest, TwoUnitsRunSideBySide)
{
    const std::string first = SystemUnitIdMake();
    const std::string second = SystemUnitIdMake();
    systemProcessT *a = Launch(first);
    systemProcessT *b = Launch(second);
    StartupExpect(a);
    StartupExpect(b);
    StopExpect(a, first, SIGTERM);
    EXPECT_EQ(SystemUnitProcesses(second).size(), 4u);
    StopExpect(b, second, SIGTERM);
}

// The application belongs to a unit: started on its own it waits for the
// unit's kernel and never completes its start-up.
TEST_F(SystemUnitTest, ApplicationWithoutAKernelWaits)
{
    const std::string unitId = SystemUnitIdMake();
    systemProcessT *application = Start({QUILLON_PATH}, unitId);
    EXPECT_FALSE(SystemOutputWait(application, APP_COMPLETE, 1500ms));
    EXPECT_FALSE(application->ended);
}

// The software manager runs the application under its loader name; killed
// from outside, it ends without a report, which the thread monitor handles
// as a fatal exception of the partition: the unit starts again and its
// console comes back to the login prompt, where the manager logs in.
TEST_F(SystemUnitTest, ApplicationKilledRestartsTheUnit)
{
    const std::string unitId = SystemUnitIdMake();
    systemProcessT *launcher = Launch(unitId);
    StartupExpect(launcher);
    ASSERT_TRUE(SystemOutputWait(launcher, LOGIN, STARTUP_LIMIT)) << SystemOutputGet(launcher);
    const pid_t application = ApplicationFind(unitId);
    ASSERT_GT(application, 0);

    ASSERT_EQ(kill(application, SIGKILL), 0);
    EXPECT_TRUE(SystemOutputWait(launcher, APP_KILLED, 10s)) << SystemOutputGet(launcher);
    StartupExpect(launcher, 2);
    ASSERT_TRUE(SystemOutputWait(launcher, LOGIN, STARTUP_LIMIT, 2)) << SystemOutputGet(launcher);
    const pid_t again = ApplicationFind(unitId);
    EXPECT_GT(again, 0);
    EXPECT_NE(again, application);
    EXPECT_TRUE(ConsoleLogin(launcher));
    StopExpect(launcher, unitId, SIGTERM);
}

// The same from the release package in the unit's flash, as `./run` boots.
using SystemUnitPackageTest = SystemBoardTest;

TEST_F(SystemUnitPackageTest, ApplicationKilledBringsTheLoginPromptBack)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(SystemOutputWait(launcher, LOGIN, BOOT_LIMIT)) << SystemOutputGet(launcher);
    const pid_t application = ApplicationFind(unitId_);
    ASSERT_GT(application, 0);

    ASSERT_EQ(kill(application, SIGKILL), 0);
    EXPECT_TRUE(SystemOutputWait(launcher, APP_KILLED, 10s)) << SystemOutputGet(launcher);
    ASSERT_TRUE(SystemOutputWait(launcher, " Switch startup complete", BOOT_LIMIT, 2))
        << SystemOutputGet(launcher);
    ASSERT_TRUE(SystemOutputWait(launcher, LOGIN, BOOT_LIMIT, 2)) << SystemOutputGet(launcher);
    EXPECT_TRUE(ConsoleLogin(launcher));
    PowerOff(launcher);
}

TEST_F(SystemUnitTest, RestartRequestRestartsTheUnitUnderTheSameId)
{
    const std::string unitId = SystemUnitIdMake();
    systemProcessT *launcher = Launch(unitId);
    StartupExpect(launcher);

    ASSERT_EQ(setenv("QUILLON_UNIT_ID", unitId.c_str(), 1), 0);
    EXPECT_EQ(OsUnitRestartRequest(), Success);
    unsetenv("QUILLON_UNIT_ID");
    ASSERT_TRUE(SystemOutputWait(launcher, "vornak: restarting unit " + unitId, 5s));
    StartupExpect(launcher, 2);
    EXPECT_EQ(SystemUnitProcesses(unitId).size(), 4u);
    StopExpect(launcher, unitId, SIGTERM);
}

TEST_F(SystemUnitTest, LauncherKilledTakesTheUnitAlong)
{
    const std::string unitId = SystemUnitIdMake();
    systemProcessT *launcher = Launch(unitId);
    StartupExpect(launcher);
    ASSERT_TRUE(SystemProcessSignalWait(launcher, SIGKILL, STOP_LIMIT, nullptr));
    TestWaitUntil([&unitId] { return SystemUnitProcesses(unitId).empty(); }, 5s, 20ms);
    EXPECT_TRUE(SystemUnitProcesses(unitId).empty());
}

// A kernel that ends leaves the board's watchdog unserved: the launcher
// resets the unit as the watchdog would, and the next boot reports the
// watchdog as the cause of its restart.
TEST_F(SystemUnitTest, KernelKilledIsResetAsByTheWatchdog)
{
    const std::string unitId = SystemUnitIdMake();
    systemProcessT *launcher = Launch(unitId);
    StartupExpect(launcher);
    std::ifstream children("/proc/" + std::to_string(launcher->pid) + "/task/" +
                           std::to_string(launcher->pid) + "/children");
    pid_t kernel = 0;
    ASSERT_TRUE(children >> kernel);
    ASSERT_EQ(kill(kernel, SIGKILL), 0);

    ASSERT_TRUE(SystemOutputWait(launcher, "vornak: watchdog reset of unit " + unitId, STOP_LIMIT))
        << SystemOutputGet(launcher);
    EXPECT_EQ(SystemOutputCount(launcher, "kernel of unit " + unitId + " ended (signal 9)"), 1u);
    StartupExpect(launcher, 2);
    EXPECT_TRUE(SystemOutputWait(launcher, LOGIN, STARTUP_LIMIT, 2)) << SystemOutputGet(launcher);
    EXPECT_GE(SystemOutputCount(launcher, "rebooted because of hardware watchdog timeout"), 1u)
        << SystemOutputGet(launcher);
    const boardctlRunT status = Boardctl({"--board", launcher->boardDirectory, "status"});
    EXPECT_NE(status.reply.find("\"state\":\"running\",\"resets\":1,\"reason\":\"0xA2743BFD\""),
              std::string::npos)
        << status.reply;
    StopExpect(launcher, unitId, SIGTERM);
}

TEST_F(SystemUnitTest, LauncherRefusesABadOrBusyUnitId)
{
    const std::string unitId = SystemUnitIdMake();
    systemProcessT *bad = Start({VORNAK_PATH, "--unit", "no/slash"}, unitId);
    int status = -1;
    ASSERT_TRUE(SystemProcessSignalWait(bad, 0, STOP_LIMIT, &status));
    EXPECT_EQ(WEXITSTATUS(status), 2);

    systemProcessT *first = Launch(unitId, false);
    ASSERT_TRUE(SystemOutputWait(first, "vornak: unit " + unitId, STARTUP_LIMIT));
    systemProcessT *second = Start({VORNAK_PATH, "--unit", unitId}, unitId);
    ASSERT_TRUE(SystemProcessSignalWait(second, 0, STOP_LIMIT, &status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_TRUE(SystemOutputWait(second, "is running already", 1s));
}

}  // namespace
