// The console side of the QoS checks on a booted unit with front hosts:
// commands and their answers and the numbers in them, lines that must all
// succeed, the log's messages, the console's output of a failed check, and
// the QoS section of a configuration file written with CREATE CONFIG.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "front_hosts_unit.h"
#include "system_shown_file.h"
#include "test_unit.h"

inline constexpr char QOS_UNIT_OK[] = "Operation successful";

struct qosUnitT {
    frontHostsUnitT unit;
    std::string why;  // why the unit is not ready, empty when it is
};

// Boots the unit with `hosts` front hosts at their addresses in the
// enhanced mode QOSCOUNTERS (the conditioners count, and storm protection
// measures, only in that mode, which takes effect from the next start on),
// then types the lines: empty when all went, else why not.
inline std::string QosUnitBootCounting(qosUnitT &q, const std::string &tag, uint32_t hosts,
                                       std::string (*address)(uint32_t h), std::initializer_list<const char *> lines)
{
    frontHostsUnitT &u = q.unit;
    if (std::string why = FrontHostsUnitBoot(u, tag, hosts, address); !why.empty())
        return why;
    const std::string mode = SystemCommand(&u.launcher, "set switch enhancedmode=qoscounters");
    if (mode.find(QOS_UNIT_OK) == std::string::npos)
        return "no enhanced mode: " + mode;
    if (auto reset = FrontHostsUnitReset(u); !reset)
        return reset.message();
    return FrontHostsUnitConfigure(u, lines);
}

// `seen` within `share` of `want` either side.
inline ::testing::AssertionResult QosNear(double seen, double want, double share)
{
    if (seen >= want * (1 - share) && seen <= want * (1 + share))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << seen << ", not " << want << " within " << share * 100 << " %";
}

inline std::string QosUnitCommand(qosUnitT &u, const std::string &line)
{
    return SystemPagedCommand(&u.unit.launcher, line, std::chrono::seconds(60));
}

// The line's answer holds `text`.
inline ::testing::AssertionResult QosUnitSays(qosUnitT &u, const std::string &line, const std::string &text)
{
    const std::string shown = QosUnitCommand(u, line);
    if (FrontHostsHas(shown, text))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << line << ": not \"" << text << "\":\n" << shown;
}

// Every line answers "Operation successful".
inline ::testing::AssertionResult QosUnitDone(qosUnitT &u, std::initializer_list<std::string> lines)
{
    for (const std::string &line : lines)
        if (auto said = QosUnitSays(u, line, QOS_UNIT_OK); !said)
            return said;
    return ::testing::AssertionSuccess();
}

// The number after the first `label` in a command's answer; -1 when none.
inline int64_t QosNumberAfter(const std::string &text, const std::string &label)
{
    const size_t at = text.find(label);
    if (at == std::string::npos)
        return -1;
    const size_t digits = text.find_first_of("0123456789", at + label.size());
    return digits == std::string::npos ? -1 : std::strtoll(text.c_str() + digits, nullptr, 10);
}

// Waits (bounded) until SHOW LOG holds the text (its long messages
// joined again where the display wrapped them).
inline bool QosUnitLogShows(qosUnitT &u, const std::string &text, std::chrono::seconds limit)
{
    return TestWaitUntil(
        [&] {
            std::string shown = QosUnitCommand(u, "show log");
            for (size_t at = shown.find("\r\n "); at != std::string::npos; at = shown.find("\r\n ", at)) {
                const size_t words = shown.find_first_not_of(' ', at + 2);
                shown.replace(at, words - at, " ");
            }
            return FrontHostsHas(shown, text);
        },
        limit, std::chrono::milliseconds(500));
}

// Where the console's output stands before a check.
inline size_t QosUnitConsoleMark(qosUnitT &u)
{
    return SystemOutputGet(&u.unit.launcher).size();
}

// After a failed check, what the console showed during it.
inline void QosUnitConsolePrint(qosUnitT &u, size_t from)
{
    std::fprintf(stderr, "the console during the check:\n%s\n", SystemOutputGet(&u.unit.launcher).substr(from).c_str());
}

// CREATE CONFIG=name, then the file's lines as SHOW FILE displays them.
inline std::vector<std::string> QosUnitConfigWritten(qosUnitT &u, const std::string &name)
{
    EXPECT_TRUE(QosUnitSays(u, "create config=" + name, QOS_UNIT_OK));
    return SystemShownFileLines(QosUnitCommand(u, "show file=flash:" + name), "flash:" + name);
}

// The file has the QoS module's heading.
inline bool QosConfigHeading(const std::vector<std::string> &file)
{
    for (const std::string &line : file)
        if (FrontHostsHas(line, "# QOS configuration"))
            return true;
    return false;
}

// The lines of the QoS module's section of a configuration file: from its
// heading to the next heading.
inline std::vector<std::string> QosConfigSection(const std::vector<std::string> &file)
{
    std::vector<std::string> section;
    bool in = false;
    for (const std::string &line : file) {
        if (FrontHostsHas(line, "# QOS configuration")) {
            in = true;
            continue;
        }
        if (in && !line.empty() && line[0] == '#')
            break;
        if (in && !line.empty())
            section.push_back(line);
    }
    return section;
}

// The lines, each with its newline: a difference shows as a diff.
inline std::string QosLinesJoined(const std::vector<std::string> &lines)
{
    std::string all;
    for (const std::string &line : lines)
        all += line + "\n";
    return all;
}
