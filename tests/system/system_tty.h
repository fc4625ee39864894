// A unit whose console is typed at as an operator would: keys go to the
// launcher's standard input, and each check looks at what the console
// showed after the keys. Every wait is bounded, generously: a loaded
// machine can hold a unit up for seconds.
#pragma once

#include <chrono>
#include <string>
#include <thread>

#include "system_console.h"
#include "system_launch.h"

class SystemTtyTest : public SystemLaunchTest {
protected:
    static constexpr auto TTY_LIMIT = std::chrono::seconds(30);
    // The manager's prompt on a unit without a system name.
    static constexpr const char *MANAGER_PROMPT = "\r\nManager > ";

    // How much the console has shown so far.
    size_t Mark() { return SystemOutputGet(console_).size(); }
    // What the console showed from `from` on.
    std::string Since(size_t from) { return SystemOutputGet(console_).substr(from); }

    // Waits until the text shows at or after `from`.
    ::testing::AssertionResult Shows(const std::string &text, size_t from)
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
    ::testing::AssertionResult Type(const std::string &keys, const std::string &text)
    {
        const size_t from = Mark();
        if (!SystemInputWrite(console_, keys))
            return ::testing::AssertionFailure() << "the keys were not written";
        return Shows(text, from);
    }

    // Runs a command line as manager: what the console showed from the
    // command's echo to the next prompt (empty when no prompt came).
    std::string Run(const std::string &command)
    {
        const size_t from = Mark();
        if (!SystemInputWrite(console_, command + "\r") ||
            !Shows(command + "\r\n", from) ||
            !Shows(MANAGER_PROMPT, from + command.size()))
            return "";
        return Since(from);
    }

    // The console the checks above read and type at: the test's own
    // launcher, or a unit its suite shares.
    systemProcessT *console_ = &launcher_;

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

// A suite whose tests type at the console of one unit booted for the whole
// suite, its manager logged in once at the boot. A test that changes the
// unit's settings puts them back, and ends at the manager's prompt.
template <typename suiteT>
class SystemSuiteTtyTest : public SystemSuiteUnitTest<suiteT, SystemTtyTest> {
public:
    static void SuiteUnitStart(systemSuiteUnitT *unit)
    {
        ASSERT_TRUE(SystemSuiteUnitStart(unit, {"--app", QUILLON_PATH}));
        ASSERT_TRUE(ConsoleLogin(&unit->launcher));
    }

protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE((SystemSuiteUnitTest<suiteT, SystemTtyTest>::SetUp()));
        this->console_ = this->Launcher();
    }
};

// As above, each test after a fresh login of the manager: the logoff clears
// the session's history and ends the user's scripts, and each step of the
// login waits for the answer to its own keys, so that no test sees what
// another typed.
template <typename suiteT>
class SystemSuiteLoginTest : public SystemSuiteTtyTest<suiteT> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SystemSuiteTtyTest<suiteT>::SetUp());
        ASSERT_TRUE(Relogin());
    }

    // Logs the manager off and in again; each count is taken just before
    // the keys that bring the line it waits for.
    ::testing::AssertionResult Relogin()
    {
        const struct {
            std::string keys;
            const char *answer;
        } steps[] = {{"logoff\r", "login: "},
                     {"manager\r", "Password: "},
                     {std::string(SYSTEM_MANAGER_PASSWORD) + "\r", SYSTEM_MANAGER_PROMPT}};
        for (const auto &step : steps) {
            const size_t shown = SystemOutputCount(this->console_, step.answer);
            if (!SystemInputWrite(this->console_, step.keys))
                return ::testing::AssertionFailure() << "the keys " << this->Visible(step.keys) << " were not written";
            if (!SystemOutputWait(this->console_, step.answer, this->TTY_LIMIT, shown + 1))
                return ::testing::AssertionFailure() << "no \"" << step.answer << "\" after "
                                                     << this->Visible(step.keys) << " in:\n"
                                                     << this->Visible(SystemOutputGet(this->console_));
        }
        return ::testing::AssertionSuccess();
    }
};
