// The DHCP server's displays as the booted tests and the bench read them:
// SHOW DHCP CLIENT's entry lines, SHOW DHCP RANGE's address lists and the
// counters of SHOW DHCP and SHOW DHCP RANGE.
#pragma once

#include <map>
#include <regex>
#include <string>
#include <vector>

// One entry line of SHOW DHCP CLIENT.
struct dhcpShownEntryT {
    std::string clientId;  // hexadecimal text, empty when none
    std::string state;     // unused, reclaim, inuse, offered
    std::string type;      // unused, auto, dyn, static
    std::string expiry;    // "never", a date and time, or empty
};

// SHOW DHCP CLIENT's entries by address.
inline std::map<std::string, dhcpShownEntryT> DhcpClientEntries(const std::string &shown)
{
    std::map<std::string, dhcpShownEntryT> entries;
    const std::regex line(
        "(198\\.18\\.[0-9]+\\.[0-9]+) +([0-9a-f-]*) *(unused|reclaim|inuse|offered) +(unused|auto|dyn|static) *"
        "([^\r\n]*)");
    for (std::sregex_iterator it(shown.begin(), shown.end(), line), end; it != end; ++it) {
        std::string expiry = (*it)[5];
        while (!expiry.empty() && expiry.back() == ' ')
            expiry.pop_back();
        entries[(*it)[1]] = {(*it)[2], (*it)[3], (*it)[4], expiry};
    }
    return entries;
}

// The addresses of one of SHOW DHCP RANGE's lists ("Used", "Free",
// "Reclaiming"); the list may wrap over several lines.
inline std::vector<std::string> DhcpRangeList(const std::string &shown, const std::string &list)
{
    std::vector<std::string> addresses;
    const size_t at = shown.find("  " + list + " Address(es) ");
    if (at == std::string::npos)
        return addresses;
    size_t end = shown.find(" Address(es) ", at + list.size() + 14);
    const size_t counters = shown.find("  In DHCP Messages", at);
    if (end == std::string::npos || (counters != std::string::npos && counters < end))
        end = counters;
    const std::string part = shown.substr(at, end == std::string::npos ? std::string::npos : end - at);
    const std::regex address("198\\.18\\.[0-9]+\\.[0-9]+");
    for (std::sregex_iterator it(part.begin(), part.end(), address), stop; it != stop; ++it)
        addresses.push_back((*it)[0]);
    return addresses;
}

// A counter of SHOW DHCP or SHOW DHCP RANGE ("In DHCP Messages", ...); -1
// when not shown.
inline long DhcpCounter(const std::string &shown, const std::string &label)
{
    std::smatch match;
    const std::regex counter("  " + label + " \\.+ ([0-9]+)\r\n");
    return std::regex_search(shown, match, counter) ? std::stol(match[1]) : -1;
}
