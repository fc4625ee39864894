// Reading SHOW VRRP's "    Name ...... value" lines in the VRRP peers
// tests.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

// The value of a "    Name ...... value" line of SHOW VRRP (the name as it
// starts the line); empty when the display has no such line.
inline std::string VrrpShown(const std::string &shown, const std::string &name)
{
    const size_t at = shown.find("\r\n    " + name + " .");
    if (at == std::string::npos)
        return "";
    const size_t dots = shown.find_first_not_of('.', shown.find('.', at));
    const size_t value = shown.find_first_not_of(' ', dots);
    const size_t end = shown.find("\r\n", value);
    return value == std::string::npos ? "" : shown.substr(value, end - value);
}

// The number on that line; -1 when there is none.
inline int64_t VrrpCounter(const std::string &shown, const std::string &name)
{
    const std::string value = VrrpShown(shown, name);
    return value.empty() ? -1 : std::strtoll(value.c_str(), nullptr, 10);
}
