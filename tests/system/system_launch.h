// A fixture of one unit started through the launcher with its own unit id;
// whatever is left of the unit is killed at the end.
#pragma once

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "system_boardctl.h"
#include "system_unit.h"
#include "test_unit.h"

class SystemLaunchTest : public ::testing::Test {
protected:
    static constexpr auto STARTUP_LIMIT = std::chrono::seconds(20);
    static constexpr const char *STARTUP_LINES[] = {"system: start-up complete",
                                                    "Thread_Monitor: start-up complete",
                                                    "Switch startup complete"};

    void TearDown() override
    {
        SystemUnitKill(unitId_);
        SystemProcessEnd(&launcher_);
    }

    // Starts the unit with the application and the extra "NAME=value"
    // variables, and waits for its start-up to complete.
    void Launch(const std::vector<std::string> &environment = {})
    {
        ASSERT_TRUE(SystemProcessStart(
            &launcher_, {VORNAK_PATH, "--unit", unitId_, "--app", QUILLON_PATH}, unitId_,
            environment));
        StartupExpect(1);
    }

    // All three AddressSpaces report the end of the start-up `count` times,
    // within one limit for the three lines together.
    void StartupExpect(size_t count)
    {
        const auto deadline = std::chrono::steady_clock::now() + STARTUP_LIMIT;
        for (const char *line : STARTUP_LINES) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            ASSERT_TRUE(SystemOutputWait(&launcher_, line,
                                         std::max(left, std::chrono::milliseconds(0)), count))
                << line << " missing in:\n" << SystemOutputGet(&launcher_);
        }
    }

    // Where a line first appears in the console, npos when it does not.
    size_t Position(const std::string &line) { return SystemOutputGet(&launcher_).find(line); }

    std::string unitId_ = SystemUnitIdMake();
    systemProcessT launcher_;
};

// A board directory that outlives its launchers, for tests of what the
// board keeps from one boot to the next: each Boot starts a launcher on it
// (package mode unless arguments say otherwise), PowerOff ends it through
// the control socket, and the media can be changed in between.
class SystemBoardTest : public ::testing::Test {
protected:
    static constexpr auto BOOT_LIMIT = std::chrono::seconds(20);
    static constexpr auto END_LIMIT = std::chrono::seconds(15);
    static constexpr size_t BOOT_INFO_SIZE = 400;

    void SetUp() override
    {
        std::string pattern =
            std::filesystem::temp_directory_path().string() + "/board-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        board_ = pattern;
    }
    void TearDown() override
    {
        SystemUnitKill(unitId_);
        for (systemProcessT &process : launchers_)
            SystemProcessEnd(&process);
        std::filesystem::remove_all(board_);
    }

    // Starts a launcher on the board with the extra arguments and "NAME=value"
    // variables; the boot information of this boot is then read with BootInfo.
    // A flash volume the launcher formats stays empty (no factory boot
    // configuration) unless factoryConfig_ is set.
    systemProcessT *Boot(const std::vector<std::string> &arguments = {},
                         const std::vector<std::string> &environment = {})
    {
        std::filesystem::remove(board_ + "/bootinfo.bin");
        std::vector<std::string> argv = {VORNAK_PATH, "--unit", unitId_};
        if (!factoryConfig_)
            argv.push_back("--no-factory-config");
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<std::string> variables = {"QUILLON_BOARD_DIR=" + board_};
        variables.insert(variables.end(), environment.begin(), environment.end());
        systemProcessT &launcher = launchers_.emplace_back();
        EXPECT_TRUE(SystemProcessStart(&launcher, argv, unitId_, variables));
        return &launcher;
    }

    // The boot information the running launcher wrote for its boot (waits
    // for it, bounded); empty when none came.
    std::string BootInfo()
    {
        const std::string path = board_ + "/bootinfo.bin";
        std::string block;
        const bool written = TestWaitUntil(
            [&] {
                std::ifstream file(path, std::ios::binary);
                block.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
                return block.size() == BOOT_INFO_SIZE;
            },
            BOOT_LIMIT, std::chrono::milliseconds(20));
        return written ? block : "";
    }

    // Ends the launcher through "boardctl power-off" and waits for it.
    void PowerOff(systemProcessT *launcher)
    {
        const boardctlRunT run = Boardctl({"--board", board_, "power-off"});
        EXPECT_EQ(run.status, 0) << run.reply;
        int status = -1;
        ASSERT_TRUE(SystemProcessSignalWait(launcher, 0, END_LIMIT, &status))
            << SystemOutputGet(launcher);
        SystemUnitKill(unitId_);
    }

    boardctlRunT Control(const std::vector<std::string> &arguments)
    {
        std::vector<std::string> all = {"--board", board_};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return Boardctl(all);
    }

    std::string unitId_ = SystemUnitIdMake();
    std::string board_;
    bool factoryConfig_ = false;
    std::deque<systemProcessT> launchers_;
};

// One unit for all the tests of a suite, booted once: the suite's fixture
// starts it in SetUpTestSuite (SystemSuiteUnitStart) and ends it in
// TearDownTestSuite (SystemSuiteUnitEnd), and each test checks in its
// SetUp that it still runs (SystemSuiteUnitRunning). A test that changes
// the unit's settings puts them back, so that the tests run in any order.
struct systemSuiteUnitT {
    std::string unitId = SystemUnitIdMake();
    std::string board;  // its own, removed at the end
    systemProcessT launcher;
};

// What every AddressSpace of a whole unit prints at the end of its start-up.
inline const std::vector<std::string> SYSTEM_SUITE_UNIT_STARTED = {
    "system: start-up complete", "Thread_Monitor: start-up complete", "Switch startup complete"};

// Makes the unit's board directory with the files given (name and text, in
// the directory, before the boot), starts the launcher on it with the
// arguments after "--unit ID", and waits until the console has shown each
// of the lines, all within `limit`.
inline ::testing::AssertionResult SystemSuiteUnitStart(
    systemSuiteUnitT *unit, const std::vector<std::string> &arguments,
    const std::vector<std::pair<std::string, std::string>> &files = {},
    const std::vector<std::string> &lines = SYSTEM_SUITE_UNIT_STARTED,
    std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    std::string pattern = std::filesystem::temp_directory_path().string() + "/suite-board-" +
                          unit->unitId + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return ::testing::AssertionFailure() << "no board directory " << pattern;
    unit->board = pattern;
    for (const auto &[name, text] : files)
        std::ofstream(unit->board + "/" + name, std::ios::binary) << text;
    std::vector<std::string> argv = {VORNAK_PATH, "--unit", unit->unitId};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    if (!SystemProcessStart(&unit->launcher, argv, unit->unitId,
                            {"QUILLON_BOARD_DIR=" + unit->board}))
        return ::testing::AssertionFailure() << "the launcher did not start";
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (const std::string &line : lines) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (!SystemOutputWait(&unit->launcher, line, std::max(left, std::chrono::milliseconds(0))))
            return ::testing::AssertionFailure()
                   << line << " missing in:\n" << SystemOutputGet(&unit->launcher);
    }
    return ::testing::AssertionSuccess();
}

// The suite's unit was started and its launcher has not ended.
inline ::testing::AssertionResult SystemSuiteUnitRunning(systemSuiteUnitT *unit)
{
    if (unit == nullptr || unit->launcher.pid <= 0)
        return ::testing::AssertionFailure() << "the suite's unit did not start";
    if (SystemProcessEnded(&unit->launcher))
        return ::testing::AssertionFailure() << "the suite's unit has ended:\n"
                                             << SystemOutputGet(&unit->launcher);
    return ::testing::AssertionSuccess();
}

// Powers the unit off through its board ("boardctl power-off") and waits
// for the launcher to end; then kills whatever is left of the unit and
// removes its board directory.
inline void SystemSuiteUnitEnd(systemSuiteUnitT *unit)
{
    if (unit == nullptr)
        return;
    if (unit->launcher.pid > 0 && !SystemProcessEnded(&unit->launcher)) {
        const boardctlRunT run = Boardctl({"--board", unit->board, "power-off"});
        EXPECT_EQ(run.status, 0) << run.reply;
        int status = -1;
        EXPECT_TRUE(SystemProcessSignalWait(&unit->launcher, 0, std::chrono::seconds(15), &status))
            << SystemOutputGet(&unit->launcher);
    }
    SystemUnitKill(unit->unitId);
    SystemProcessEnd(&unit->launcher);
    if (!unit->board.empty())
        std::filesystem::remove_all(unit->board);
}

// The fixture of a suite whose tests all share one unit: `suiteT`, the
// suite's own fixture, boots it in its public static SuiteUnitStart(unit)
// (SystemSuiteUnitStart, a login and whatever else every test expects to
// find); `baseT` is the fixture it builds on otherwise.
template <typename suiteT, typename baseT = ::testing::Test>
class SystemSuiteUnitTest : public baseT {
protected:
    static void SetUpTestSuite()
    {
        unit_ = std::make_unique<systemSuiteUnitT>();
        suiteT::SuiteUnitStart(unit_.get());
    }
    static void TearDownTestSuite()
    {
        SystemSuiteUnitEnd(unit_.get());
        unit_.reset();
    }
    void SetUp() override
    {
        baseT::SetUp();
        ASSERT_TRUE(SystemSuiteUnitRunning(unit_.get()));
    }

    static const std::string &UnitId() { return unit_->unitId; }
    static const std::string &Board() { return unit_->board; }
    static systemProcessT *Launcher() { return &unit_->launcher; }

    static inline std::unique_ptr<systemSuiteUnitT> unit_;
};
