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

// How much of `line` the text from `at` echoes, up to where the text ends
// or differs (*end: the position after it). The console breaks a long line
// at the end of a row ("\r\n" between two of its characters).
inline size_t SystemEchoed(const std::string &text, size_t at, const std::string &line, size_t *end)
{
    size_t i = 0;
    for (; i < line.size() && at < text.size(); ++at) {
        if (text[at] == line[i])
            ++i;
        else if (i == 0 || text.compare(at, 2, "\r\n") != 0)
            break;
        else
            ++at;
    }
    *end = at;
    return i;
}

// Where the echo of the whole line from `at` ends; npos when the text from
// `at` is no such echo.
inline size_t SystemEchoEnd(const std::string &text, size_t at, const std::string &line)
{
    size_t end = 0;
    return SystemEchoed(text, at, line, &end) == line.size() ? end : std::string::npos;
}

// Waits, until `deadline`, for the console's answer to a line typed when
// the output was `start` long and held `prompts` prompts: what the console
// showed from the line's echo once a prompt has followed it, so that a
// prompt the unit printed before the echo (the tail of the previous answer,
// a prompt printed again after a message) ends nothing. Output that breaks
// into the line while it is echoed is followed by the prompt and the line
// typed so far again, the rest of the echo after them: the echo looked for
// is the whole line, from `start` or from a prompt after it. The answer
// stops with the prompt after the echo when `cut`, else it runs on to what
// has come so far. Where the unit did not echo the line as typed (output
// ran through the echo, and no prompt was printed again), the answer runs
// from `start` once the prompt count has grown, unless the console is
// showing the line again behind its last prompt. `idle` runs between looks
// at the output (the pager's answer); false when no prompt came.
template <typename idleT>
bool SystemAnswerWait(systemProcessT *console, const std::string &line, const std::string &prompt,
                      size_t start, size_t prompts, std::chrono::steady_clock::time_point deadline,
                      bool cut, idleT idle, std::string *answer)
{
    using namespace std::chrono_literals;
    // A bare prompt last is the end of an answer or a prompt printed again
    // before the line's echo: the echo would follow it at once, so a second
    // of quiet tells them apart (an old answer's prompt is before `start`).
    constexpr auto BARE_PROMPT_QUIET = 1s;
    size_t seen = 0;
    auto changed = std::chrono::steady_clock::now();
    for (;;) {
        const size_t shown = SystemOutputCount(console, prompt);
        const std::string text = SystemOutputGet(console);
        size_t echo = text.find(line, start);
        size_t echoEnd = echo == std::string::npos ? echo : echo + line.size();
        if (echo == std::string::npos && (echoEnd = SystemEchoEnd(text, start, line)) != std::string::npos)
            echo = start;
        size_t last = std::string::npos;
        for (size_t at = text.find(prompt, start); at != std::string::npos; at = text.find(prompt, at + 1)) {
            last = at;
            if (echo == std::string::npos && (echoEnd = SystemEchoEnd(text, at + prompt.size(), line)) != std::string::npos)
                echo = at + prompt.size();
        }
        const size_t end = echo == std::string::npos ? echo : text.find(prompt, echoEnd);
        if (end != std::string::npos) {
            *answer = cut ? text.substr(echo, end + prompt.size() - echo) : text.substr(echo);
            return true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (text.size() != seen) {
            seen = text.size();
            changed = now;
        }
        if (echo == std::string::npos && shown > prompts && last != std::string::npos) {
            // What the console shows behind its last prompt ("> " ends the
            // prompt whatever the system's name).
            const size_t marker = text.find("> ", last + 2);
            const size_t shownAt = marker == std::string::npos ? last + prompt.size() : marker + 2;
            size_t shownEnd = 0;
            const size_t echoed = SystemEchoed(text, shownAt, line, &shownEnd);
            const bool redrawing = echoed != 0 && shownEnd == text.size();
            const bool bare = shownAt >= text.size();
            if (!redrawing && (!bare || now - changed >= BARE_PROMPT_QUIET)) {
                *answer = text.substr(start);
                return true;
            }
        }
        if (now > deadline) {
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
