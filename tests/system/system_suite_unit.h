// A unit booted once for a whole gtest suite (ctest runs each suite of a
// booted-unit program as one process): SetUpTestSuite starts it through the
// launcher, TearDownTestSuite ends it with everything it started, and each
// test fails at once with the reason when the boot did not complete. The
// console fixture logs the manager in afresh before each test: the logoff
// clears the session's history and ends the user's scripts, and the login
// waits until the console has answered everything typed before it, so that
// no test sees what another typed.
#pragma once

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "system_console.h"
#include "system_unit.h"

struct systemSuiteUnitT {
    std::string unitId = SystemUnitIdMake();
    systemProcessT launcher;
    std::string failure;  // why the start-up or the login failed; empty when both went well
};

inline constexpr auto SYSTEM_SUITE_STARTUP_LIMIT = std::chrono::seconds(20);

// Starts a unit with the application and the extra "NAME=value" variables
// and waits, within one limit for the three lines together, until all three
// AddressSpaces report the end of the start-up; with `login`, the manager
// is then logged in at the console.
inline std::unique_ptr<systemSuiteUnitT> SystemSuiteUnitBoot(const std::vector<std::string> &environment,
                                                             bool login)
{
    auto unit = std::make_unique<systemSuiteUnitT>();
    if (!SystemProcessStart(&unit->launcher, {VORNAK_PATH, "--unit", unit->unitId, "--app", QUILLON_PATH},
                            unit->unitId, environment)) {
        unit->failure = "the launcher did not start";
        return unit;
    }
    const auto deadline = std::chrono::steady_clock::now() + SYSTEM_SUITE_STARTUP_LIMIT;
    for (const char *line :
         {"system: start-up complete", "Thread_Monitor: start-up complete", "Switch startup complete"}) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (!SystemOutputWait(&unit->launcher, line, std::max(left, std::chrono::milliseconds(0)))) {
            unit->failure = std::string(line) + " missing in:\n" + SystemOutputGet(&unit->launcher);
            return unit;
        }
    }
    if (login) {
        if (const ::testing::AssertionResult logged = ConsoleLogin(&unit->launcher); !logged)
            unit->failure = logged.message();
    }
    return unit;
}

// Ends the unit and everything it started; safe on an empty pointer.
inline void SystemSuiteUnitEnd(std::unique_ptr<systemSuiteUnitT> *unit)
{
    if (*unit == nullptr)
        return;
    SystemUnitKill((*unit)->unitId);
    SystemProcessEnd(&(*unit)->launcher);
    unit->reset();
}

// A suite whose tests share one booted unit, its console left logged out.
class SystemSuiteUnitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { unit_ = SystemSuiteUnitBoot({}, false); }
    static void TearDownTestSuite() { SystemSuiteUnitEnd(&unit_); }
    void SetUp() override
    {
        ASSERT_NE(unit_, nullptr);
        ASSERT_TRUE(unit_->failure.empty()) << unit_->failure;
    }

    static const std::string &UnitId() { return unit_->unitId; }
    static systemProcessT *Launcher() { return &unit_->launcher; }
    static const std::string &Board() { return unit_->launcher.boardDirectory; }

    static inline std::unique_ptr<systemSuiteUnitT> unit_;
};

// A suite whose tests type at the console of one booted unit as an operator
// would, each after a fresh login of the manager: keys go to the launcher's
// standard input, and each check looks at what the console showed after the
// keys. Every wait is bounded, generously: a loaded machine can hold a unit
// up for seconds.
class SystemSuiteTtyTest : public SystemSuiteUnitTest {
protected:
    static constexpr auto TTY_LIMIT = std::chrono::seconds(30);
    // The manager's prompt on a unit without a system name.
    static constexpr const char *MANAGER_PROMPT = "\r\nManager > ";

    static void SetUpTestSuite() { unit_ = SystemSuiteUnitBoot({}, true); }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SystemSuiteUnitTest::SetUp());
        ASSERT_TRUE(Relogin());
    }

    // Logs the manager off and in again; each count is taken just before
    // the keys that bring the line it waits for.
    static ::testing::AssertionResult Relogin()
    {
        systemProcessT *console = Launcher();
        const struct {
            std::string keys;
            const char *answer;
        } steps[] = {{"logoff\r", "login: "},
                     {"manager\r", "Password: "},
                     {std::string(SYSTEM_MANAGER_PASSWORD) + "\r", SYSTEM_MANAGER_PROMPT}};
        for (const auto &step : steps) {
            const size_t shown = SystemOutputCount(console, step.answer);
            if (!SystemInputWrite(console, step.keys))
                return ::testing::AssertionFailure() << "the keys " << Visible(step.keys) << " were not written";
            if (!SystemOutputWait(console, step.answer, TTY_LIMIT, shown + 1))
                return ::testing::AssertionFailure()
                       << "no \"" << step.answer << "\" after " << Visible(step.keys) << " in:\n"
                       << Visible(SystemOutputGet(console));
        }
        return ::testing::AssertionSuccess();
    }

    // How much the console has shown so far.
    static size_t Mark() { return SystemOutputGet(Launcher()).size(); }
    // What the console showed from `from` on.
    static std::string Since(size_t from) { return SystemOutputGet(Launcher()).substr(from); }

    // Waits until the text shows at or after `from`.
    static ::testing::AssertionResult Shows(const std::string &text, size_t from)
    {
        const auto deadline = std::chrono::steady_clock::now() + TTY_LIMIT;
        while (Since(from).find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= deadline)
                return ::testing::AssertionFailure()
                       << "missing \"" << Visible(text) << "\" in:\n" << Visible(Since(from));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the poll's step
        }
        return ::testing::AssertionSuccess();
    }

    // Types the keys and waits until the text shows after them.
    static ::testing::AssertionResult Type(const std::string &keys, const std::string &text)
    {
        const size_t from = Mark();
        if (!SystemInputWrite(Launcher(), keys))
            return ::testing::AssertionFailure() << "the keys were not written";
        return Shows(text, from);
    }

    // Runs a command line as manager: what the console showed from the
    // command's echo to the next prompt (empty when no prompt came).
    static std::string Run(const std::string &command)
    {
        const size_t from = Mark();
        if (!SystemInputWrite(Launcher(), command + "\r") || !Shows(command + "\r\n", from) ||
            !Shows(MANAGER_PROMPT, from + command.size()))
            return "";
        return Since(from);
    }

    // Control characters shown as escapes, for failure messages.
    static std::string Visible(const std::string &text)
    {
        std::string shown;
        for (const char c : text) {
            if (c == '\r')
                shown += "\\r";
            else if (c == '\n')
                shown += "\\n\n";
            else if (static_cast<unsigned char>(c) < 0x20)
                shown += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
            else
                shown += c;
        }
        return shown;
    }
};
