// What the RSTP peers tests read of a booted unit and of the wire: a
// console field after its dot leader, the state the kit holds for a front
// port, bounded polling, and the BPDUs tshark decodes on an interface.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "front_hosts_unit.h"
#include "stp_rstp_ovs.h"

// Why an RSTP peers check cannot run (OVS or a tool missing), empty when it can.
inline std::string StpRstpSkipReason(const frontHostsUnitT &u)
{
    if (std::string missing = StpRstpOvsMissing(); !missing.empty())
        return missing;
    return u.missing;
}

inline std::string StpRstpConsole(frontHostsUnitT &u, const std::string &command)
{
    return SystemCommand(&u.launcher, command, frontHostsUnitT::COMMAND_LIMIT);
}

// The value after the dot leaders on the first line of the text holding
// `label` (empty when none).
inline std::string StpRstpField(const std::string &text, const std::string &label)
{
    const std::regex pattern(label + " \\.+ ([^\\r\\n]*)");
    std::smatch match;
    return std::regex_search(text, match, pattern) ? match[1].str() : "";
}

// A field of SHOW STP=default PORT=n ("     State", "     RSTP Port Role").
inline std::string StpRstpPortField(frontHostsUnitT &u, uint32_t port, const std::string &label)
{
    return StpRstpField(StpRstpConsole(u, "show stp=default port=" + std::to_string(port)), label);
}

// The unit's bridge MAC as tshark prints it, from SHOW STP's bridge
// identifier ("32768 : 00-11-22-33-44-55"); the unit sends its BPDUs from it.
inline std::string StpRstpUnitMac(frontHostsUnitT &u)
{
    std::string mac = StpRstpField(StpRstpConsole(u, "show stp=default"), " Bridge Identifier");
    if (mac.find(": ") == std::string::npos)
        return mac;
    mac = mac.substr(mac.find(": ") + 2, 17);
    for (char &c : mac)
        c = c == '-' ? ':' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return mac;
}

// The state the kit holds for the front port (1 = front port 1) in the
// first spanning-tree group `switch stp` lists (the default instance's);
// the whole reply when it names no such port.
inline std::string StpRstpKitState(const frontHostsUnitT &u, uint32_t port)
{
    const std::string listed = Boardctl({"--board", u.board, "switch", "stp"}).reply;
    const std::regex pattern("\"port\":\"" + FrontHostsPort(port - 1) + "\",\"state\":\"([a-z]+)\"");
    std::smatch match;
    return std::regex_search(listed, match, pattern) ? match[1].str() : listed;
}

// Polls every `step` until `done` holds, at most `limit`.
template <typename Check>
bool StpRstpWaitFor(Check done, std::chrono::milliseconds limit,
                    std::chrono::milliseconds step = std::chrono::milliseconds(200))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(step);
    }
    return done();
}

// One BPDU as tshark decodes it.
struct stpRstpBpduT {
    double time;              // seconds since the capture began
    std::string source;       // Ethernet source
    uint32_t length;          // 802.3 length field
    uint32_t version;         // protocol version
    uint32_t type;            // BPDU type
    uint32_t flags;           // flags byte (0 for a TCN)
    std::string bridge;       // sender's bridge MAC ("" for a TCN)
};

// tshark on the namespace's interface for frames to the bridge group
// address, once it listens.
inline std::unique_ptr<TestProcess> StpRstpCapture(const TestNetns &ns, const std::string &interface)
{
    auto capture = std::make_unique<TestProcess>(
        std::vector<std::string>{"tshark", "-i", interface, "-l", "-n", "-p", "-f", "ether dst 01:80:c2:00:00:00",
                                 "-T", "fields", "-E", "separator=,", "-e", "frame.time_relative", "-e", "eth.src",
                                 "-e", "eth.len", "-e", "stp.version", "-e", "stp.type", "-e", "stp.flags", "-e",
                                 "stp.bridge.hw"},
        &ns);
    EXPECT_TRUE(capture->WaitForOutput("Capturing on", std::chrono::seconds(15)));
    return capture;
}

// The BPDUs the capture decoded (after `after` more of it).
inline std::vector<stpRstpBpduT> StpRstpCaptureEnd(std::unique_ptr<TestProcess> &capture,
                                                   std::chrono::milliseconds after = std::chrono::seconds(1))
{
    int status = -1;
    std::string output;
    capture->Wait(after, &status, &output);
    capture.reset();
    std::vector<stpRstpBpduT> bpdus;
    std::istringstream lines(output);
    const std::regex row("^([0-9.]+),([0-9a-f:]+),([0-9]+),([0-9]*),(0x[0-9a-f]+|[0-9]*),(0x[0-9a-f]+|[0-9]*),"
                         "([0-9a-f:]*)\\r?$");
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (!std::regex_match(line, match, row))
            continue;
        auto number = [&](int k) { return match[k].length() ? std::stoul(match[k].str(), nullptr, 0) : 0ul; };
        bpdus.push_back({std::stod(match[1].str()), match[2].str(), static_cast<uint32_t>(number(3)),
                         static_cast<uint32_t>(number(4)), static_cast<uint32_t>(number(5)),
                         static_cast<uint32_t>(number(6)), match[7].str()});
    }
    return bpdus;
}
