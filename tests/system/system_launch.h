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
#include <string>
#include <thread>
#include <vector>

#include "system_boardctl.h"
#include "system_unit.h"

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
        const auto deadline = std::chrono::steady_clock::now() + BOOT_LIMIT;
        const std::string path = board_ + "/bootinfo.bin";
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream file(path, std::ios::binary);
            const std::string block((std::istreambuf_iterator<char>(file)),
                                    std::istreambuf_iterator<char>());
            if (block.size() == BOOT_INFO_SIZE)
                return block;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return "";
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
