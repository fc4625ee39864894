// What the RSTP peers tests read of a booted unit and of the wire: a
// console field after its dot leader, the state the kit holds for a front
// port, bounded polling, the BPDUs tshark decodes on an interface, and
// the BPDUs scapy sends.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "front_hosts_unit.h"
#include "stp_rstp_ovs.h"
#include "test_unit.h"

// Why an RSTP peers check cannot run (OVS or a tool missing), empty when it can.
inline std::string StpRstpSkipReason(const frontHostsUnitT &u)
{
    if (std::string missing = StpRstpOvsMissing(); !missing.empty())
        return missing;
    return u.missing;
}

// Why a check that sends with scapy and reads with tshark cannot run, empty when it can.
inline std::string StpRstpToolsMissing(const frontHostsUnitT &u)
{
    for (const char *program : {"/usr/bin/tshark", "/usr/bin/python3"})
        if (access(program, X_OK) != 0)
            return std::string(program) + " is not installed";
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

// How many of three UDP broadcasts that host `from` sends (index from 0)
// host `to` sees; -1 with scapy's words in `output` when they were not sent.
inline long StpRstpBroadcastsSeen(frontHostsUnitT &u, uint32_t from, uint32_t to, std::string *output)
{
    auto capture = FrontHostsCapture(*u.hosts[to], "udp port 7");
    const std::string source = FrontHostsAddress(from);
    const std::string script = "from scapy.all import Ether, IP, UDP, sendp\n"
                               "sendp(Ether(src='" + u.macs[from] + "', dst='ff:ff:ff:ff:ff:ff')/IP(src='" + source +
                               "', dst='198.18.1.255')/UDP(sport=7, dport=7)/b'flood', iface='eth0', count=3, "
                               "inter=0.1, verbose=False)\n";
    if (!u.hosts[from]->Run({"/usr/bin/python3", "-c", script}, output, std::chrono::seconds(20)))
        return -1;
    const std::string seen = FrontHostsCaptureEnd(capture, std::chrono::seconds(2));
    return static_cast<long>(FrontHostsLinesWith(seen, source + ".7 > 198.18.1.255.7").size());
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
    return TestWaitUntil(done, limit, step);
}

// Whether the port's field shows `value` within `limit`.
inline bool StpRstpPortFieldIs(frontHostsUnitT &u, uint32_t port, const std::string &label, const std::string &value,
                               std::chrono::milliseconds limit)
{
    return StpRstpWaitFor([&]() { return StpRstpPortField(u, port, label) == value; }, limit);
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

// A tshark capture of the frames to the bridge group address that stops by
// itself after its duration, so that every frame it captured is printed.
struct stpRstpCaptureT {
    std::unique_ptr<TestProcess> tshark;
    std::chrono::steady_clock::time_point stops;  // when its duration ends
};

// tshark on the namespace's interface for `duration`, once it captures:
// "Capturing on" comes before the capture receives, so it waits for the
// first BPDU (a neighbour's hello, in every caller) before the test makes
// the event it looks for.
inline stpRstpCaptureT StpRstpCapture(const TestNetns &ns, const std::string &interface,
                                      std::chrono::seconds duration)
{
    stpRstpCaptureT capture;
    capture.stops = std::chrono::steady_clock::now() + duration;
    capture.tshark = std::make_unique<TestProcess>(
        std::vector<std::string>{"tshark", "-i", interface, "-l", "-n", "-p", "-a",
                                 "duration:" + std::to_string(duration.count()), "-f", "ether dst 01:80:c2:00:00:00",
                                 "-T", "fields", "-E", "separator=,", "-e", "frame.time_relative", "-e", "eth.src",
                                 "-e", "eth.len", "-e", "stp.version", "-e", "stp.type", "-e", "stp.flags", "-e",
                                 "stp.bridge.hw"},
        &ns);
    EXPECT_TRUE(capture.tshark->WaitForOutput("Capturing on", std::chrono::seconds(15)));
    // The first frame's relative time.
    EXPECT_TRUE(capture.tshark->WaitForOutput("\n0.000000000,", std::chrono::seconds(10)))
        << "tshark on " << interface << " captured no BPDU";
    return capture;
}

// The BPDUs the capture decoded, once it stopped (killed when it does not
// within 15 s of its duration).
inline std::vector<stpRstpBpduT> StpRstpCaptureEnd(stpRstpCaptureT &capture)
{
    int status = -1;
    std::string output;
    const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(
        capture.stops + std::chrono::seconds(15) - std::chrono::steady_clock::now());
    EXPECT_TRUE(capture.tshark->Wait(std::max(limit, std::chrono::milliseconds(0)), &status, &output))
        << "tshark did not stop by itself";
    capture.tshark.reset();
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

// The body after the LLC header of an RST BPDU (36 bytes, hex) with the
// flags, the root, cost, sending bridge and port, and the times 0, 6, 1, 4
// seconds (message age, max age, hello time, forward delay).
inline std::string StpRstpBpduBody(uint32_t flags, uint32_t rootPriority, const std::string &rootMac, uint32_t cost,
                                   uint32_t bridgePriority, const std::string &bridgeMac, uint32_t portId)
{
    auto hex = [](uint32_t value, int bytes) {
        char text[9];
        std::snprintf(text, sizeof text, "%0*x", 2 * bytes, value);
        return std::string(text);
    };
    auto mac = [](std::string text) {
        text.erase(std::remove(text.begin(), text.end(), ':'), text.end());
        return text;
    };
    return "0000" "02" "02" + hex(flags, 1) + hex(rootPriority, 2) + mac(rootMac) +
           hex(cost, 4) + hex(bridgePriority, 2) + mac(bridgeMac) + hex(portId, 2) + "0000" + "0600" + "0100" +
           "0400" + "00";
}

// A scapy script line that builds the BPDU frame of that body (LLC 42 42
// 03, the 802.3 length its size) from `source` to the bridge group address.
inline std::string StpRstpBpduFrame(const std::string &source, const std::string &body)
{
    return "Ether(src='" + source + "', dst='01:80:c2:00:00:00', type=" + std::to_string(3 + body.size() / 2) +
           ")/Raw(bytes.fromhex('424203" + body + "'))";
}

// Runs the scapy script (after its import of everything) in the namespace;
// false with scapy's words in `output` where it failed.
inline constexpr char STP_RSTP_SCAPY[] = "from scapy.all import *\n";

inline bool StpRstpScapy(const TestNetns &ns, const std::string &script, std::string *output,
                         std::chrono::seconds limit = std::chrono::seconds(30))
{
    return ns.Run({"/usr/bin/python3", "-c", STP_RSTP_SCAPY + script}, output, limit);
}

// The same script left running (ended with its process).
inline std::unique_ptr<TestProcess> StpRstpScapyStart(const TestNetns &ns, const std::string &script)
{
    return std::make_unique<TestProcess>(std::vector<std::string>{"/usr/bin/python3", "-c", STP_RSTP_SCAPY + script},
                                         &ns);
}
