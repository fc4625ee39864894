// The manager's sessions on a booted unit: a command line typed at the
// console up to the prompt after it, port 1's far end logged in as the
// manager, and the order in which lines came out of a session.
#pragma once

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "system_console.h"
#include "system_port.h"
#include "system_unit.h"

// Waits, until `deadline`, for the console's answer to a line typed when
// the output was `start` long and held `prompts` prompts: what the console
// showed from the line's echo once a prompt has followed it, so that a
// prompt the unit printed before the echo (the tail of the previous answer,
// a prompt printed again after a message) ends nothing. The answer stops
// with that prompt when `cut`, else it runs on to what has come so far.
// Where the unit did not echo the line as typed, the answer runs from
// `start` once the prompt count has grown. `idle` runs between looks at the
// output (the pager's answer); false when no prompt came.
template <typename idleT>
bool SystemAnswerWait(systemProcessT *console, const std::string &line, const std::string &prompt,
                      size_t start, size_t prompts, std::chrono::steady_clock::time_point deadline,
                      bool cut, idleT idle, std::string *answer)
{
    using namespace std::chrono_literals;
    for (;;) {
        const size_t shown = SystemOutputCount(console, prompt);
        const std::string text = SystemOutputGet(console);
        const size_t echo = text.find(line, start);
        const size_t end = echo == std::string::npos ? echo : text.find(prompt, echo + line.size());
        if (end != std::string::npos) {
            *answer = cut ? text.substr(echo, end + prompt.size() - echo) : text.substr(echo);
            return true;
        }
        if (echo == std::string::npos && shown > prompts) {
            *answer = text.substr(start);
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            *answer = text.substr(start);
            return false;
        }
        idle();
        SystemOutputWait(console, prompt, 500ms, shown + 1);
    }
}

// Types the command line at the console of a logged-in manager and waits
// for the manager prompt after it; what the console showed from the
// command's echo on, "" when the line was not written or no
// prompt came within `limit` (generous: a loaded machine can hold a unit
// up for seconds).
inline std::string SystemCommand(systemProcessT *console, const std::string &line,
                                 std::chrono::milliseconds limit = std::chrono::seconds(30))
{
    const size_t prompts = SystemOutputCount(console, SYSTEM_MANAGER_PROMPT);
    const size_t start = SystemOutputGet(console).size();
    std::string answer;
    if (!SystemInputWrite(console, line + "\r") ||
        !SystemAnswerWait(console, line, SYSTEM_MANAGER_PROMPT, start, prompts,
                          std::chrono::steady_clock::now() + limit, false, [] {}, &answer))
        return "";
    return answer;
}

// SystemCommand, where a line that brings no prompt fails the test.
inline std::string SystemCheckedCommand(systemProcessT *console, const std::string &line,
                                        std::chrono::milliseconds limit = std::chrono::seconds(30))
{
    const std::string shown = SystemCommand(console, line, limit);
    EXPECT_FALSE(shown.empty()) << "no prompt after " << line << ":\n" << SystemOutputGet(console);
    return shown;
}

// Types the command line at the console and lets the pager run on ("c" at
// each "--More--") until the manager prompt after it; what the console
// showed from the command's echo to that prompt. A missing prompt within
// `limit` is a failure.
inline std::string SystemPagedCommand(systemProcessT *console, const std::string &line,
                                      std::chrono::milliseconds limit = std::chrono::seconds(30))
{
    const std::string prompt = "\r\nManager > ";
    const std::string more = "--More--";
    const size_t start = SystemOutputGet(console).size();
    const size_t prompts = SystemOutputCount(console, prompt);
    size_t pages = SystemOutputCount(console, more);
    EXPECT_TRUE(SystemInputWrite(console, line + "\r"));
    const auto pager = [&] {
        if (SystemOutputCount(console, more) > pages) {
            pages = SystemOutputCount(console, more);
            EXPECT_TRUE(SystemInputWrite(console, "c"));
        }
    };
    std::string answer;
    if (!SystemAnswerWait(console, line, prompt, start, prompts, std::chrono::steady_clock::now() + limit, true,
                          pager, &answer))
        ADD_FAILURE() << "no prompt after " << line << ":\n" << SystemOutputGet(console);
    return answer;
}

// Opens port 1 of the unit in the board directory and logs its far end in
// as the manager; each answer is awaited within `limit`.
inline ::testing::AssertionResult SystemPortLogin(systemPortT *port, const std::string &board,
                                                  std::chrono::milliseconds limit)
{
    if (!SystemPortOpen(port, board))
        return ::testing::AssertionFailure() << "port 1 does not open";
    // An empty name brings the login prompt again.
    const std::pair<std::string, std::string> steps[] = {
        {"\r", "login: "},
        {"manager\r", "Password: "},
        {std::string(SYSTEM_MANAGER_PASSWORD) + "\r", std::string(SYSTEM_MANAGER_PROMPT) + "> "},
    };
    for (const auto &[typed, answer] : steps) {
        const size_t from = port->text.size();
        if (!SystemPortWrite(port, typed) || !SystemPortWait(port, answer, from, limit))
            return ::testing::AssertionFailure() << "no " << answer << ":\n" << port->text;
    }
    return ::testing::AssertionSuccess();
}

// Each of the lines in the text, in the order given.
inline ::testing::AssertionResult SystemInOrder(const std::string &text,
                                                const std::vector<std::string> &lines)
{
    size_t at = 0;
    for (const std::string &line : lines) {
        const size_t found = text.find(line, at);
        if (found == std::string::npos)
            return ::testing::AssertionFailure()
                   << "no \"" << line << "\" after offset " << at << ":\n" << text;
        at = found + line.size();
    }
    return ::testing::AssertionSuccess();
}
