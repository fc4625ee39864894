// What the stacking displays show, read back as the tests compare it: the
// labelled values of SHOW STACK, its member rows, the rows of SHOW STACK
// DATA, a counter of SHOW STACK COUNTERS and the clock of SHOW TIME; and a
// bounded wait for a display to satisfy a check.
#pragma once

#include <chrono>
#include <gtest/gtest.h>
#include <cstdint>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "test_unit.h"

inline bool StackHas(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

inline std::vector<std::string> StackLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

inline std::vector<std::string> StackWords(const std::string &line)
{
    std::vector<std::string> words;
    std::istringstream stream(line);
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// The value of a "Label ....... value" line, "" when there is none.
inline std::string StackLabelValue(const std::string &shown, const std::string &label)
{
    for (const std::string &line : StackLines(shown)) {
        if (line.rfind(label + " ", 0) != 0)
            continue;
        const size_t dots = line.find_last_of('.');
        const size_t value = line.find_first_not_of(' ', dots == std::string::npos ? label.size() : dots + 1);
        return value == std::string::npos ? "" : line.substr(value);
    }
    return "";
}

// The rows of SHOW STACK's member table, each as its words (host id, MAC,
// then DM and BDM with debugging on, then the state).
inline std::vector<std::vector<std::string>> StackMembers(const std::string &shown)
{
    std::vector<std::vector<std::string>> rows;
    bool inTable = false;
    for (const std::string &line : StackLines(shown)) {
        if (line.rfind("HostId MacAddress", 0) == 0) {
            inTable = true;
            continue;
        }
        const std::vector<std::string> words = StackWords(line);
        if (!inTable || words.size() < 3 || words[0].find_first_not_of("0123456789") != std::string::npos)
            continue;
        rows.push_back(words);
    }
    return rows;
}

// A row of SHOW STACK DATA without the parts that differ between units
// (age, refresh countdown): type, id0, id1, host, sequence, length, check.
using stackDataRowT = std::tuple<uint32_t, uint32_t, uint32_t, uint32_t, std::string, uint32_t, std::string>;

inline std::set<stackDataRowT> StackDataRows(const std::string &shown)
{
    std::set<stackDataRowT> rows;
    bool inTable = false;
    for (const std::string &line : StackLines(shown)) {
        if (line.rfind("SDR name", 0) == 0) {
            inTable = true;
            continue;
        }
        const std::vector<std::string> words = StackWords(line);
        if (!inTable || words.size() != 10 || words[1].find_first_not_of("0123456789") != std::string::npos)
            continue;
        rows.emplace(std::stoul(words[1]), std::stoul(words[2]), std::stoul(words[3]), std::stoul(words[4]),
                     words[5], std::stoul(words[7]), words[8]);
    }
    return rows;
}

// The rows of one type.
inline std::set<stackDataRowT> StackDataRowsOfType(const std::set<stackDataRowT> &rows, uint32_t type)
{
    std::set<stackDataRowT> kept;
    for (const stackDataRowT &row : rows)
        if (std::get<0>(row) == type)
            kept.insert(row);
    return kept;
}

// The number after a counter's name in SHOW STACK COUNTERS, -1 when absent.
inline int64_t StackCounter(const std::string &shown, const std::string &name)
{
    const std::regex pattern(name + "[ .:]*([0-9]+)");
    std::smatch match;
    if (!std::regex_search(shown, match, pattern))
        return -1;
    return std::stoll(match[1].str());
}

// Seconds since midnight of SHOW TIME's "System time is HH:MM:SS", -1 when absent.
inline int64_t StackClock(const std::string &shown)
{
    const std::regex pattern("System time is ([0-9]{2}):([0-9]{2}):([0-9]{2}) on ([^,]+),");
    std::smatch match;
    if (!std::regex_search(shown, match, pattern))
        return -1;
    return std::stoll(match[1].str()) * 3600 + std::stoll(match[2].str()) * 60 + std::stoll(match[3].str());
}

// The date part of SHOW TIME ("Monday 01-Jan-2024"), "" when absent.
inline std::string StackDate(const std::string &shown)
{
    const std::regex pattern("System time is [0-9:]+ on ([^,]+),");
    std::smatch match;
    return std::regex_search(shown, match, pattern) ? match[1].str() : "";
}

// Shows `show()` again every half second until `holds` accepts it or
// `limit` passes; the last display either way.
inline std::string StackShownUntil(const std::function<std::string()> &show,
                                   const std::function<bool(const std::string &)> &holds,
                                   std::chrono::milliseconds limit)
{
    std::string shown;
    TestWaitUntil(
        [&] {
            shown = show();
            return holds(shown);
        },
        limit, std::chrono::milliseconds(500));
    return shown;
}

// SHOW STACK with debugging on (by `show()`), once it lists the unit
// `self` first and every other host of `up` adjacent (full, or twoway
// between two units that are neither DM nor BDM), all rows of `up` with
// the DM and BDM given (either unchecked when empty), and any other
// neighbour down; a failure of the test otherwise.
inline std::string StackSettled(const std::function<std::string()> &show, uint32_t self,
                                const std::set<std::string> &up, const std::string &dm, const std::string &bdm,
                                std::chrono::milliseconds limit)
{
    const std::string me = std::to_string(self);
    auto holds = [&](const std::string &shown) {
        const auto rows = StackMembers(shown);
        size_t found = 0;
        for (const auto &row : rows) {
            if (row.size() != 5)
                return false;
            if (up.count(row[0]) == 0) {
                if (row[4] != "down")
                    return false;
                continue;
            }
            found++;
            if ((!dm.empty() && row[2] != dm) || (!bdm.empty() && row[3] != bdm))
                return false;
            const auto master = [&row](const std::string &host) { return host == row[2] || host == row[3]; };
            const bool twowayOnly = !dm.empty() && !bdm.empty() && !master(me) && !master(row[0]);
            const bool adjacent =
                row[4] == "full" || (row[4] == "twoway" && (twowayOnly || dm.empty() || bdm.empty()));
            if (row[0] != me && !adjacent)
                return false;
        }
        return found == up.size() && rows.front()[0] == me;
    };
    const std::string shown = StackShownUntil(show, holds, limit);
    EXPECT_TRUE(holds(shown)) << "unit " << me << " with DM " << dm << " and BDM " << bdm << ":\n" << shown;
    return shown;
}
