// The rows of an snmpwalk -On of one column: the last sub-identifier of
// each binding and its value text.
#pragma once

#include <cstdint>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

inline std::vector<std::pair<uint32_t, std::string>> SnmpWalkRows(const std::string &walk)
{
    std::vector<std::pair<uint32_t, std::string>> rows;
    std::istringstream in(walk);
    const std::regex line("^\\.[0-9.]*\\.([0-9]+) = (.*)$");
    for (std::string text; std::getline(in, text);) {
        std::smatch match;
        if (std::regex_match(text, match, line))
            rows.emplace_back(static_cast<uint32_t>(std::stoul(match[1].str())), match[2].str());
    }
    return rows;
}
