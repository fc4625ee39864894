// A hung application in a booted unit: the application's process "quillon"
// is stopped (SIGSTOP) with a short software-watchdog period for its task
// Main. The thread monitor, which holds the watchdog, sees it expire, gets
// no answer from the stopped process and reports the expiry on its behalf:
// the partition's exception is shown and logged, the unit reboots to the
// login prompt and the console lists the software-watchdog trap of Main.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <utility>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"

namespace {

using namespace std::chrono_literals;

constexpr char WATCHDOG_S[] = "5";
// The watchdog expires at most one period after the stop; the margin covers
// the report, the log and a loaded host.
constexpr auto EXPIRY_LIMIT = 5s + 15s;
constexpr auto REBOOT_LIMIT = 30s;
constexpr char STARTED[] = " Switch startup complete";
constexpr const char *UNIT_STARTED[] = {STARTED, "Thread_Monitor: start-up complete",
                                        "system: start-up complete"};

// The unit's process running the application image; -1 when none.
pid_t ApplicationProcess(const std::string &unitId)
{
    for (const pid_t pid : SystemUnitProcesses(unitId)) {
        std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
        std::string name;
        std::getline(file, name, '\0');
        if (name == "quillon")
            return pid;
    }
    return -1;
}

// A stopped application left over by a failed check is killed with the
// rest of the unit at the end.
using SystemHangTest = SystemBoardTest;

TEST_F(SystemHangTest, StoppedApplicationRebootsTheUnitWithAWatchdogRecord)
{
    systemProcessT *launcher = Boot({}, {std::string("QUILLON_TEST_WATCHDOG_S=") + WATCHDOG_S});
    for (const char *line : UNIT_STARTED)
        ASSERT_TRUE(SystemOutputWait(launcher, line, REBOOT_LIMIT)) << line << SystemOutputGet(launcher);
    const pid_t application = ApplicationProcess(unitId_);
    ASSERT_GT(application, 0);
    ASSERT_EQ(kill(application, SIGSTOP), 0);

    ASSERT_TRUE(SystemOutputWait(launcher,
                                 "\r\n ERROR: Process partition Quillon generated an EXCEPTION\r\n",
                                 EXPIRY_LIMIT))
        << SystemOutputGet(launcher);
    const std::pair<const char *, size_t> lines[] = {
        {" Logging the exception ", 1}, {STARTED, 2}, {"login: ", 2}};
    for (const auto &[line, count] : lines)
        ASSERT_TRUE(SystemOutputWait(launcher, line, REBOOT_LIMIT, count))
            << line << SystemOutputGet(launcher);
    // The stopped process went with the reboot; a new one serves the console.
    EXPECT_NE(ApplicationProcess(unitId_), application);
    ASSERT_TRUE(ConsoleLogin(launcher));

    const std::string shown = SystemPagedCommand(launcher, "show system exception");
    EXPECT_TRUE(SystemInOrder(
        shown, {"\r\nSwitch exception list\r\n", "Process Partition : Quillon ",
                "Class : SW TRAP", "Thread            : Main ", "Type  : 0x00000002\r\n"}))
        << shown;
    EXPECT_EQ(SystemOutputCount(launcher, "generated an EXCEPTION"), 1u);
    PowerOff(launcher);
}

}  // namespace
