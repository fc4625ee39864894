// A fixture of one unit started through the launcher with its own unit id;
// whatever is left of the unit is killed at the end.
#pragma once

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "system_unit.h"

class SystemLaunchTest : public ::testing::Test {
protected:
    static constexpr auto STARTUP_LIMIT = std::chrono::seconds(20);
    static constexpr const char *STARTUP_LINES[] = {"system: start-up complete",
                                                    "Thread_Monitor: start-up complete",
                                                    "Quillon: start-up complete"};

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
