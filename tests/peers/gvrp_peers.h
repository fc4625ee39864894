// The booted board-255 units of the GVRP peers checks: one unit, or a chain
// of three A-B-C (A's port 1 to B's port 1, B's port 2 to C's port 1, each
// a veth between the units' namespaces, TAG + "c0" and TAG + "c1"), and a
// third cable from A's port 5 to C's port 5 (TAG + "c2") that is down until
// the test closes the loop A-B-C-A under spanning tree. Every unit has a
// sender namespace "s" on front port 3 (scapy writes GARP PDUs there) and a
// host namespace "h" on front port 4; A and C also have an edge namespace
// "e" on port 2, so that a VLAN created there has a member whose link is
// up. GvrpStart enables GVRP with the chain's short timers (join 0.4 s,
// leave 1.2 s, leave-all 9.6 s). Console helpers, SHOW VLAN's ports of a
// VID, GARP counters, captures of GARP frames with tshark (decoded by its
// GVRP dissector, or read octet by octet) and frames built octet by octet
// for scapy. Namespaces start with the caller's tag and go with the units,
// on a failure too. As root; `set.missing` says why not otherwise.
#pragma once

#include <chrono>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "stp_peers.h"

namespace gvrpPeers {

using namespace std::chrono_literals;

inline constexpr char SUCCESS[] = "Operation successful";
inline constexpr uint32_t A = 0;
inline constexpr uint32_t B = 1;
inline constexpr uint32_t C = 2;
inline constexpr uint32_t SENDER_PORT = 3;
inline constexpr uint32_t HOST_PORT = 4;
inline constexpr uint32_t LOOP_PORT = 5;
inline constexpr char SHORT_TIMERS[] = "set garp=gvrp timer jointime=4 leavetime=12 leavealltime=96";
// A few join and leave times of the short timers, with the load of the suite.
inline constexpr auto LEARN_LIMIT = 20s;
inline constexpr char GVRP_DA[] = "01:80:c2:00:00:21";
inline constexpr char SENDER_MAC[] = "02:00:5e:00:47:01";

struct gvrpUnitsT {
    frontHostsUnitsT set;
    std::string tag;
    bool built = false;
};

inline gvrpUnitsT *units_g = nullptr;

inline std::string Console(uint32_t unit, const std::string &command)
{
    return SystemCommand(&units_g->set.units[unit]->launcher, command, frontHostsUnitT::COMMAND_LIMIT);
}

// The command printed "Operation successful"; else what it printed.
inline ::testing::AssertionResult Ok(uint32_t unit, const std::string &command)
{
    const std::string out = Console(unit, command);
    if (FrontHostsHas(out, SUCCESS))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "unit " << unit << ": " << command << "\n" << out;
}

inline const TestNetns &Peer(uint32_t unit, const std::string &name)
{
    return *FrontHostsPeerGet(*units_g->set.units[unit], name);
}

// The interface of the cable (0: A-B, 1: B-C) in the namespace of its unit
// at end 'a' (the first unit) or 'b'.
inline std::string CableEnd(uint32_t cable, char end)
{
    return units_g->tag + "c" + std::to_string(cable) + end;
}

// B's end of the A-B cable down or up: both units lose or regain their carrier.
inline bool CableAB(bool up)
{
    return units_g->set.units[B]->unitNs->Run({"ip", "link", "set", CableEnd(0, 'b'), up ? "up" : "down"});
}

// The A-C cable (A's end) up or down: the loop A-B-C-A closed or open.
inline bool CableAC(bool up)
{
    return units_g->set.units[A]->unitNs->Run({"ip", "link", "set", CableEnd(2, 'a'), up ? "up" : "down"});
}

// `count` units (1 or 3) booted side by side, their peers' interfaces up.
inline void GvrpUnitsBuild(gvrpUnitsT &u, const std::string &tag, uint32_t count)
{
    u.tag = tag;
    std::vector<frontHostsSetupT> setups(count);
    for (frontHostsSetupT &setup : setups)
        setup.peerPorts = {{SENDER_PORT - 1, "s", "eth0"}, {HOST_PORT - 1, "h", "eth0"}};
    std::vector<frontHostsCableT> cables;
    if (count == 3) {
        setups[A].peerPorts.push_back({1, "e", "eth0"});
        setups[C].peerPorts.push_back({1, "e", "eth0"});
        cables = {{A, 0, B, 0}, {B, 1, C, 0}, {A, LOOP_PORT - 1, C, LOOP_PORT - 1, true}};
    }
    FrontHostsUnitsStart(u.set, tag, setups, cables);
    if (!u.set.booted)
        return;
    u.built = true;
    for (const auto &unit : u.set.units)
        for (const auto &[name, ns] : unit->peers)
            u.built = u.built && ns->Run({"ip", "link", "set", "eth0", "up"});
}

// GVRP enabled on the unit with the checks' short timers.
inline ::testing::AssertionResult GvrpStart(uint32_t unit)
{
    ::testing::AssertionResult enabled = Ok(unit, "enable garp=gvrp");
    if (!enabled)
        return enabled;
    return Ok(unit, SHORT_TIMERS);
}

// What SHOW VLAN prints of the VID: its name ("" when the unit has no such
// VLAN) and its untagged and tagged ports as printed ("None" when none).
struct vlanShownT {
    std::string name;
    std::string untagged;
    std::string tagged;
    std::string shown;
};

inline std::string Trimmed(std::string value)
{
    while (!value.empty() && (value.back() == ' ' || value.back() == '\r'))
        value.pop_back();
    return value;
}

inline vlanShownT VlanShown(uint32_t unit, uint32_t vid)
{
    vlanShownT v;
    v.shown = Console(unit, "show vlan=" + std::to_string(vid));
    if (Trimmed(StpField(v.shown, " Identifier")) != std::to_string(vid))
        return v;
    v.name = Trimmed(StpField(v.shown, " Name"));
    v.untagged = Trimmed(StpField(v.shown, " Untagged ports"));
    v.tagged = Trimmed(StpField(v.shown, " Tagged ports"));
    return v;
}

// The unit holds the dynamic VLAN "gvrpVID" with exactly `tagged` tagged, within the limit.
inline ::testing::AssertionResult LearntWithin(uint32_t unit, uint32_t vid, const std::string &tagged,
                                               std::chrono::milliseconds limit = LEARN_LIMIT)
{
    vlanShownT v;
    const bool done = StpWaitFor(
        [&]() {
            v = VlanShown(unit, vid);
            return v.name == "gvrp" + std::to_string(vid) && v.tagged == tagged;
        },
        limit);
    if (done)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "unit " << unit << " has not learnt VLAN " << vid << " tagged on "
                                         << tagged << ":\n" << v.shown;
}

// The unit has no VLAN of the VID, within the limit.
inline ::testing::AssertionResult GoneWithin(uint32_t unit, uint32_t vid, std::chrono::milliseconds limit = LEARN_LIMIT)
{
    vlanShownT v;
    if (StpWaitFor([&]() { return (v = VlanShown(unit, vid)).name.empty(); }, limit))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "unit " << unit << " still has VLAN " << vid << ":\n" << v.shown;
}

// A counter of SHOW GARP=GVRP COUNTER by its label (0xFFFFFFFF when not shown).
inline uint32_t Counter(uint32_t unit, const std::string &label)
{
    const std::string shown = Console(unit, "show garp=gvrp counter");
    const std::regex pattern(label + " *\\.* *([0-9]+)");
    std::smatch match;
    return std::regex_search(shown, match, pattern) ? static_cast<uint32_t>(std::stoul(match[1].str()))
                                                    : 0xFFFFFFFF;
}

// tshark on the interface of the namespace, GARP frames to `da` only, at
// most `frames` of them for at most `seconds`, written to the file; once it
// listens.
inline std::unique_ptr<TestProcess> CaptureStart(const TestNetns &ns, const std::string &interface,
                                                 const std::string &file, uint32_t seconds, uint32_t frames,
                                                 const std::string &da = GVRP_DA)
{
    auto capture = std::make_unique<TestProcess>(
        std::vector<std::string>{"tshark", "-i", interface, "-f", "ether dst " + da, "-a",
                                 "duration:" + std::to_string(seconds), "-c", std::to_string(frames), "-w", file},
        &ns);
    EXPECT_TRUE(capture->WaitForOutput("Capturing on", 10s));
    return capture;
}

// Waits for the capture's end (its own limits end it).
inline void CaptureEnd(std::unique_ptr<TestProcess> &capture, uint32_t seconds)
{
    int status = -1;
    std::string output;
    capture->Wait(std::chrono::seconds(seconds + 10), &status, &output);
    capture.reset();
}

// The frames of the capture file, one hex string each (scapy reads the file).
inline std::vector<std::string> FramesIn(const TestNetns &ns, const std::string &file)
{
    const std::string script = "from scapy.all import rdpcap\n"
                               "for p in rdpcap('" + file + "'):\n"
                               "    print(bytes(p).hex())\n";
    std::string out;
    ns.Run({"/usr/bin/python3", "-c", script}, &out, 30s);
    std::vector<std::string> frames;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (line.size() >= 2 && line.find_first_not_of("0123456789abcdef") == std::string::npos)
            frames.push_back(line);
    return frames;
}

// tshark's decode of the capture file: one line per frame with the fields,
// tab-separated, repeated fields joined by commas.
inline std::vector<std::string> DecodedIn(const TestNetns &ns, const std::string &file,
                                          const std::vector<std::string> &fields)
{
    std::vector<std::string> argv = {"tshark", "-r", file, "-T", "fields", "-E", "occurrence=a"};
    for (const std::string &field : fields) {
        argv.push_back("-e");
        argv.push_back(field);
    }
    std::string out;
    ns.Run(argv, &out, 30s);
    std::vector<std::string> lines;
    std::istringstream stream(out);
    for (std::string line; std::getline(stream, line);)
        if (!line.empty() && !FrontHostsHas(line, "Running as user"))
            lines.push_back(line);
    return lines;
}

// Sends the frame (hex, from its destination address) once out of the
// namespace's eth0 with scapy, every octet as given.
inline bool Send(const TestNetns &ns, const std::string &hex)
{
    const std::string script = "import sys\n"
                               "from scapy.all import Raw, sendp\n"
                               "sendp(Raw(bytes.fromhex(sys.argv[1])), iface='eth0', verbose=False)\n";
    std::string out;
    return ns.Run({"/usr/bin/python3", "-c", script, hex}, &out, 20s);
}

// A MAC "aa:bb:.." as hex digits.
inline std::string MacHexOf(const std::string &mac)
{
    std::string hex;
    for (const char c : mac)
        if (c != ':')
            hex += c;
    return hex;
}

inline std::string Hex(uint32_t value, uint32_t octets)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (int32_t shift = static_cast<int32_t>(octets) * 8 - 4; shift >= 0; shift -= 4)
        hex += digits[(value >> shift) & 0xF];
    return hex;
}

// One GVRP message of one attribute: type 1, length 4, the event and the
// VID, then the message's end mark.
inline std::string Message(uint32_t event, uint32_t vid)
{
    return "0104" + Hex(event, 1) + Hex(vid, 2) + "00";
}

// An untagged GARP frame from SENDER_MAC: the 802.3 length (of the LLC
// header, the protocol identifier and the octets given, unless one is
// given), LLC 42 42 03, the protocol identifier, the octets after it as
// given (the caller writes the PDU's end mark), zeros to 60 octets.
inline std::string Frame(const std::string &afterProtocol, int32_t length = -1, uint32_t protocol = 1,
                         const std::string &da = GVRP_DA)
{
    const std::string body = "424203" + Hex(protocol, 2) + afterProtocol;
    const uint32_t bytes = length >= 0 ? static_cast<uint32_t>(length) : static_cast<uint32_t>(body.size() / 2);
    std::string hex = MacHexOf(da) + MacHexOf(SENDER_MAC) + Hex(bytes, 2) + body;
    while (hex.size() < 2 * 60)
        hex += "00";
    return hex;
}


}  // namespace gvrpPeers
