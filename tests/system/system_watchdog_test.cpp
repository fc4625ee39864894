// The board's hardware watchdog in a booted unit: the thread monitor starts
// it for 30000 ms and keeps it cleared; a stopped thread monitor lets it
// expire, the kernel's handler records the watchdog's reason word and the
// board resets; a stopped kernel serves no interrupt and the second expiry
// resets it all the same, the launcher leaving the watchdog's reason word
// the kernel could not, in place of any the unit left.
//
// A unit stopped as a whole (launcher and all its processes) for longer
// than the watchdog's period resets once when it resumes, for the
// watchdog: the expiry the launcher finds late still counts, and the
// software watchdogs, overdue too, were not seen to expire by a thread
// monitor that was stopped itself.
//
// The board descriptions speed the watchdog's periods up: by 2 where the
// thread monitor must keep a healthy unit alive (its 15 s tickles against a
// period of 32.2 s / 2), by 8 where the kernel is stopped before the first
// period (4 s) ends, so that only the second expiry can reset it.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <thread>
#include <vector>

#include "system_boardctl.h"
#include "system_launch.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr auto ENABLE_LIMIT = 20s;
constexpr auto RESET_LIMIT = 40s;
constexpr auto STATUS_STEP = 100ms;
// Selector 34: 2^30 ticks of the time base at PLL ratio 8, the period the
// kernel chooses for 30000 ms.
constexpr uint32_t SELECTOR_30000_MS = 34;
constexpr char ENABLED[] = "\"enabled\":true";
constexpr char WATCHDOG_REASON[] = "\"reason\":\"0xA2743BFD\"";
// The thread monitor's record of an exception it reported on a stopped
// process's behalf.
constexpr char EXCEPTION_REASON[] = "\"reason\":\"0xCF8943DB\"";
constexpr char RESET_ONCE[] = "\"resets\":1,";

bool Holds(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// The whole command line of a process, its arguments joined by NULs.
std::string CommandLine(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// The launcher starts the kernel as "kernel" with no arguments; the kernel
// starts the thread monitor from its own executable for its boot entry.
constexpr char KERNEL_COMMAND_LINE[] = "kernel";
constexpr char MONITOR_ARGUMENTS[] = "--boot-entry\0Thread_Monitor";

// The unit's process (of a status reply) whose command line is the given
// one, or holds the given arguments; -1 when none.
pid_t UnitProcess(const std::string &status, const std::string &line, bool whole)
{
    for (const pid_t pid : StatusProcesses(status)) {
        const std::string command = CommandLine(pid);
        if (whole ? command == line + '\0' : Holds(command, line))
            return pid;
    }
    return -1;
}

class SystemWatchdogTest : public SystemLaunchTest {
protected:
    void TearDown() override
    {
        SystemLaunchTest::TearDown();
        if (!board_.empty())
            std::filesystem::remove_all(board_);
    }

    // A board directory of the test's own whose description speeds the
    // watchdog up; the variable that gives it to the launcher.
    std::string Board(uint32_t speedup)
    {
        std::string pattern =
            std::filesystem::temp_directory_path().string() + "/watchdog-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            return {};
        board_ = pattern;
        std::ofstream(board_ + "/board.json")
            << "{\"pll_ratio\": 8, \"watchdog_speedup\": " << speedup << "}\n";
        return "QUILLON_BOARD_DIR=" + board_;
    }

    std::string Status() { return Boardctl({"--board", board_, "status"}).reply; }

    // Polls the status until it holds the text; the last status.
    std::string StatusWait(const std::string &text, std::chrono::milliseconds limit)
    {
        std::string status;
        TestWaitUntil([&] { return Holds(status = Status(), text); }, limit, STATUS_STEP);
        return status;
    }

    // Stops the unit's process, runs whileStopped, and waits for the
    // watchdog to reset the unit; the status after the reset.
    std::string StopUntilReset(pid_t pid, const std::string &status,
                               const std::function<void()> &whileStopped = {})
    {
        EXPECT_GT(pid, 0) << status;
        if (pid <= 0 || kill(pid, SIGSTOP) != 0)
            return status;
        if (whileStopped)
            whileStopped();
        const std::string after = StatusWait(RESET_ONCE, RESET_LIMIT);
        EXPECT_TRUE(Holds(after, RESET_ONCE)) << after;
        EXPECT_TRUE(SystemOutputWait(&launcher_, "vornak: watchdog reset of unit " + unitId_, 1s))
            << SystemOutputGet(&launcher_);
        return after;
    }

    std::string board_;
};

TEST_F(SystemWatchdogTest, StoppedThreadMonitorGetsTheUnitReset)
{
    Launch({Board(2)});
    std::string status = StatusWait(ENABLED, ENABLE_LIMIT);
    ASSERT_TRUE(Holds(status, ENABLED)) << status;
    const size_t tcrAt = status.find("\"tcr\":\"0x");
    ASSERT_NE(tcrAt, std::string::npos) << status;
    const uint32_t tcr = static_cast<uint32_t>(std::stoul(status.substr(tcrAt + 9, 8), nullptr, 16));
    EXPECT_EQ(tcr & 0x28000000u, 0x28000000u) << status;
    EXPECT_TRUE(Holds(status, "\"selector\":" + std::to_string(SELECTOR_30000_MS) + ","))
        << status;
    EXPECT_TRUE(Holds(status, "\"expiries\":0}")) << status;

    const pid_t monitor =
        UnitProcess(status, std::string(MONITOR_ARGUMENTS, sizeof MONITOR_ARGUMENTS - 1), false);
    status = StopUntilReset(monitor, status);
    EXPECT_TRUE(Holds(status, WATCHDOG_REASON)) << status;
    // The unit boots again.
    StartupExpect(2);
}

// Once the unit has started, the kernel's main task sleeps until something
// it watches happens: the end of the thread monitor it started is reported
// on the console as soon as the process has gone.
TEST_F(SystemWatchdogTest, TheThreadMonitorsEndIsReportedAsItHappens)
{
    Launch({Board(1)});
    const std::string status = Status();
    const pid_t monitor =
        UnitProcess(status, std::string(MONITOR_ARGUMENTS, sizeof MONITOR_ARGUMENTS - 1), false);
    ASSERT_GT(monitor, 0) << status;
    ASSERT_EQ(kill(monitor, SIGKILL), 0);
    EXPECT_TRUE(SystemOutputWait(&launcher_,
                                 "system: thread monitor ended (AddressSpace " +
                                     std::to_string(monitor) + ", status 137)",
                                 5s))
        << SystemOutputGet(&launcher_);
}

// Main's software watchdog (5 s) falls due during the stop as surely as
// the hardware watchdog's period (16.1 s). The launcher goes on half a
// second after the unit's processes, when the thread monitor has cleared
// the watchdog again and seen Main's watchdog overdue: one reset, one
// reason, whoever runs first.
TEST_F(SystemWatchdogTest, AUnitStoppedWholeResetsOnceForTheWatchdog)
{
    Launch({Board(2), "QUILLON_TEST_WATCHDOG_S=5"});
    std::string status = StatusWait(ENABLED, ENABLE_LIMIT);
    ASSERT_TRUE(Holds(status, ENABLED)) << status;
    const std::vector<pid_t> unit = StatusProcesses(status);
    ASSERT_EQ(unit.size(), 3u) << status;
    ASSERT_EQ(kill(launcher_.pid, SIGSTOP), 0);
    for (const pid_t pid : unit)
        ASSERT_EQ(kill(pid, SIGSTOP), 0);
    // Longer than the period, shorter than two of them after any tickle.
    std::this_thread::sleep_for(17s);
    for (const pid_t pid : unit)
        ASSERT_EQ(kill(pid, SIGCONT), 0);
    std::this_thread::sleep_for(500ms);
    ASSERT_EQ(kill(launcher_.pid, SIGCONT), 0);

    status = StatusWait(RESET_ONCE, RESET_LIMIT);
    EXPECT_TRUE(Holds(status, RESET_ONCE)) << status;
    EXPECT_TRUE(Holds(status, WATCHDOG_REASON)) << status;
    StartupExpect(2);
    const std::string shown = SystemOutputGet(&launcher_);
    EXPECT_EQ(SystemOutputCount(&launcher_, "rebooted because of hardware watchdog timeout"), 1u) << shown;
    for (const char *other : {"rebooted because of system exception", "generated an EXCEPTION",
                              "System exception - rebooting"})
        EXPECT_EQ(SystemOutputCount(&launcher_, other), 0u) << other << "\n" << shown;
}

TEST_F(SystemWatchdogTest, StoppedKernelIsResetAtTheSecondExpiry)
{
    ASSERT_TRUE(SystemProcessStart(
        &launcher_, {VORNAK_PATH, "--unit", unitId_, "--app", QUILLON_PATH}, unitId_,
        {Board(8)}));
    std::string status = StatusWait(ENABLED, ENABLE_LIMIT);
    ASSERT_TRUE(Holds(status, ENABLED)) << status;
    // The thread monitor, which still runs, sees the stopped kernel's
    // threads miss their software watchdogs (60 s, longer than this board's
    // watchdog takes) and records a system exception for them: its reason
    // word is left here as it would leave it. The kernel never ran its
    // watchdog handler; the watchdog's reset is what ended the unit, so the
    // reset records the watchdog and the next boot reports it.
    const auto exceptionRecorded = [this] {
        std::fstream scratch(board_ + "/scratch.bin", std::ios::binary | std::ios::in | std::ios::out);
        const char word[] = {'\xCF', '\x89', '\x43', '\xDB'};
        scratch.write(word, sizeof word);
        EXPECT_TRUE(scratch.good());
    };
    status = StopUntilReset(UnitProcess(status, KERNEL_COMMAND_LINE, true), status,
                            exceptionRecorded);
    EXPECT_TRUE(Holds(status, WATCHDOG_REASON)) << status;
    EXPECT_FALSE(Holds(status, EXCEPTION_REASON)) << status;
    StartupExpect(2);
    // At this speedup a healthy unit's watchdog expires too, and its
    // handler reboots it: later boots say the watchdog again.
    EXPECT_GE(SystemOutputCount(&launcher_, "rebooted because of hardware watchdog timeout"), 1u)
        << SystemOutputGet(&launcher_);
    EXPECT_EQ(SystemOutputCount(&launcher_, "rebooted because of system exception"), 0u)
        << SystemOutputGet(&launcher_);
}

}  // namespace
