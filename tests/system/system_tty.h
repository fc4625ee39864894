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
