// The text of a file as a unit's SHOW FILE=name displayed it on the console.
#pragma once

#include <string>
#include <vector>

// The lines SHOW FILE=name displayed, each without its "N:" number: those
// numbered in turn from 1 after the blank line below "File : name".
inline std::vector<std::string> SystemShownFileLines(const std::string &shown, const std::string &name)
{
    std::vector<std::string> lines;
    const std::string heading = "\r\nFile : " + name + "\r\n\r\n";
    const size_t start = shown.find(heading);
    if (start == std::string::npos)
        return lines;
    size_t at = start + heading.size();
    for (unsigned number = 1;; ++number) {
        const std::string prefix = std::to_string(number) + ":";
        const size_t end = shown.find("\r\n", at);
        if (shown.compare(at, prefix.size(), prefix) != 0 || end == std::string::npos)
            return lines;
        lines.push_back(shown.substr(at + prefix.size(), end - at - prefix.size()));
        at = end + 2;
    }
}
