// A booted unit doing MAC-based port authentication with its peers: a
// board-255 unit (front_hosts_unit.h) on vlan1 198.18.1.254/24, plain hosts
// with fixed MACs from the documentation range 00-00-5E-00-53-xx, one on a
// front port of its own or several behind a host-side Linux bridge on one
// port (no spanning tree, so the unit sees each host's own source MAC on
// that port), and freeradius (radius_peers.h, PAP only) in one of the hosts
// with a user per known MAC: the name and the Cleartext-Password both the
// MAC as the unit sends it (six two-digit lower-case hexadecimal numbers
// joined by "-"), some with reply items (the VLAN tunnel attributes). The
// server is checked with radtest before the unit relies on it. Helpers for
// the checks: a supplicant's lines of SHOW PORTAUTH=MACBASED PORT, the
// Access-Requests freeradius received for a MAC. As root; `why` or the
// unit's `missing` say why not otherwise.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "front_hosts_unit.h"
#include "pa_unit_peers.h"
#include "radius_peers.h"
#include "system_shell.h"
#include "test_netns.h"
#include "test_unit.h"

// A host of the rig: namespace TAG + name, eth0 with the MAC (the veth's
// own when empty) and the address /24, on front port `port` (1 = front
// port 1). Hosts that share a port sit behind the bridge of namespace
// TAG + "b" + port; a host alone on its port is the port's far end itself.
struct paMacHostT {
    std::string name;
    uint32_t port;
    std::string mac;
    std::string address;
};

// A freeradius user for the MAC, with its reply items (none when empty).
struct paMacUserT {
    std::string mac;
    std::string reply;
};

struct paMacSetupT {
    std::vector<paMacHostT> hosts;
    std::string server;  // the host freeradius runs in
    std::vector<paMacUserT> users;
    std::vector<std::string> lines;  // console lines after the IP interface and the RADIUS server
    bool serverDebug = true;         // freeradius -X (its requests in debug.log), else its thread pool
};

struct paMacRigT {
    frontHostsUnitT unit;
    radiusPeerT radius;
    paMacSetupT setup;
    std::vector<std::unique_ptr<TestNetns>> stations;  // hosts behind a bridge
    std::vector<std::unique_ptr<TestVeth>> wires;      // their links to the bridge
    std::map<std::string, const TestNetns *> hosts;
    std::string why;  // why the set-up failed, empty when it did not
};

inline constexpr char PA_MAC_CHECK_SECRET[] = "radtest-secret";

// The MAC ("00:00:5e:00:53:01", any case) as the unit prints it and sends
// it to RADIUS: "00-00-5e-00-53-01".
inline std::string PaMacText(const std::string &mac)
{
    std::string text = mac;
    std::replace(text.begin(), text.end(), ':', '-');
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

inline std::string PaMacCommand(paMacRigT &r, const std::string &line)
{
    return SystemPagedCommand(&r.unit.launcher, line, frontHostsUnitT::COMMAND_LIMIT);
}

inline const TestNetns &PaMacHost(const paMacRigT &r, const std::string &name) { return *r.hosts.at(name); }

inline const paMacHostT *PaMacHostSetup(const paMacRigT &r, const std::string &name)
{
    for (const paMacHostT &h : r.setup.hosts)
        if (h.name == name)
            return &h;
    return nullptr;
}

inline std::string PaMacAddress(const paMacRigT &r, const std::string &name)
{
    const paMacHostT *h = PaMacHostSetup(r, name);
    return h == nullptr ? "" : h->address;
}

inline size_t PaMacPortHosts(const paMacSetupT &s, uint32_t port)
{
    return static_cast<size_t>(
        std::count_if(s.hosts.begin(), s.hosts.end(), [&](const paMacHostT &h) { return h.port == port; }));
}

// eth0 of the host takes its MAC and its address; false when a step
// failed.
inline bool PaMacHostAddress(const TestNetns &ns, const paMacHostT &h)
{
    if (!h.mac.empty() && (!ns.Run({"ip", "link", "set", "eth0", "down"}) ||
                           !ns.Run({"ip", "link", "set", "eth0", "address", h.mac}) ||
                           !ns.Run({"ip", "link", "set", "eth0", "up"})))
        return false;
    return ns.AddressAdd("eth0", h.address + "/24");
}

// The bridges and the hosts behind them, and every host's address; empty
// when made.
inline std::string PaMacHostsMake(paMacRigT &r, const std::string &tag)
{
    std::vector<uint32_t> bridged;
    for (const paMacHostT &h : r.setup.hosts) {
        if (PaMacPortHosts(r.setup, h.port) == 1) {
            const TestNetns *ns = FrontHostsPeerGet(r.unit, h.name);
            if (ns == nullptr || !PaMacHostAddress(*ns, h))
                return "host " + h.name + " was not addressed";
            r.hosts[h.name] = ns;
            continue;
        }
        const std::string bridgeName = "b" + std::to_string(h.port);
        const TestNetns *bridge = FrontHostsPeerGet(r.unit, bridgeName);
        if (bridge == nullptr)
            return "no bridge namespace for port " + std::to_string(h.port);
        if (std::find(bridged.begin(), bridged.end(), h.port) == bridged.end()) {
            bridged.push_back(h.port);
            if (!bridge->Run({"ip", "link", "add", "br0", "type", "bridge", "stp_state", "0", "forward_delay", "0",
                              "mcast_snooping", "0"}) ||
                !bridge->Run({"ip", "link", "set", "uplink", "master", "br0"}) ||
                !bridge->Run({"ip", "link", "set", "br0", "up"}))
                return "the bridge of port " + std::to_string(h.port) + " was not made";
        }
        r.stations.push_back(std::make_unique<TestNetns>(tag + h.name));
        const TestNetns &station = *r.stations.back();
        if (!station.Made() || !FrontHostsQuiet(station))
            return "no namespace for " + h.name;
        r.wires.push_back(std::make_unique<TestVeth>(*bridge, h.name, station, "eth0"));
        if (!r.wires.back()->Made() || !bridge->Run({"ip", "link", "set", h.name, "master", "br0"}) ||
            !PaMacHostAddress(station, h))
            return "host " + h.name + " was not wired to its bridge";
        r.hosts[h.name] = &station;
    }
    return "";
}

// freeradius in the server host with the users; empty when it serves and
// radtest gets an accept for the first user and a reject for a MAC it does
// not know.
inline std::string PaMacRadiusStart(paMacRigT &r)
{
    const std::string address = PaMacAddress(r, r.setup.server);
    radiusPeerSetupT server;
    server.address = address;
    server.clients = {{PA_UNIT_ADDRESS, PA_UNIT_SECRET}, {address, PA_MAC_CHECK_SECRET}};
    for (const paMacUserT &user : r.setup.users)
        server.users.push_back({PaMacText(user.mac), PaMacText(user.mac), user.reply});
    if (std::string why = RadiusPeerWrite(r.radius, server); !why.empty())
        return why;
    if (!RadiusPeerStart(r.radius, PaMacHost(r, r.setup.server), r.setup.serverDebug))
        return "freeradius did not start:\n" + RadiusPeerDebug(r.radius);
    if (!r.setup.users.empty()) {
        const std::string first = PaMacText(r.setup.users[0].mac);
        if (std::string why = RadiusPeerCheck(r.radius, first, first, PA_MAC_CHECK_SECRET); !why.empty())
            return why;
    }
    return RadiusPeerCheck(r.radius, "00-00-5e-00-53-ff", "00-00-5e-00-53-ff", PA_MAC_CHECK_SECRET,
                           "Access-Reject");
}

// Boots the unit with every host's port wired, makes the hosts, starts
// freeradius, then gives the console the IP interface, the RADIUS server
// and the setup's lines; r.why (or r.unit.missing) says what failed.
inline void PaMacRigStart(paMacRigT &r, const std::string &tag, const paMacSetupT &setup)
{
    r.setup = setup;
    if (r.why = RadiusPeerMissing(); !r.why.empty())
        return;
    frontHostsSetupT unit;
    std::vector<uint32_t> wired;
    for (const paMacHostT &h : setup.hosts) {
        if (std::find(wired.begin(), wired.end(), h.port) != wired.end())
            continue;
        wired.push_back(h.port);
        if (PaMacPortHosts(setup, h.port) == 1)
            unit.peerPorts.push_back({h.port - 1, h.name, "eth0"});
        else
            unit.peerPorts.push_back({h.port - 1, "b" + std::to_string(h.port), "uplink"});
    }
    FrontHostsUnitStart(r.unit, tag, unit);
    if (!r.unit.missing.empty())
        return;
    if (!r.unit.booted) {
        r.why = "no boot: " + SystemOutputGet(&r.unit.launcher);
        return;
    }
    if (r.why = PaMacHostsMake(r, tag); !r.why.empty())
        return;
    if (r.why = PaMacRadiusStart(r); !r.why.empty())
        return;
    std::vector<std::string> lines = {
        "enable ip", std::string("add ip interface=vlan1 ipaddress=") + PA_UNIT_ADDRESS + " mask=255.255.255.0",
        "add radius server=" + PaMacAddress(r, setup.server) + " secret=\"" + PA_UNIT_SECRET + "\""};
    lines.insert(lines.end(), setup.lines.begin(), setup.lines.end());
    for (const std::string &line : lines)
        if (const std::string shown = PaMacCommand(r, line); FrontHostsHas(shown, "Error")) {
            r.why = "no unit set-up: " + line + "\n" + shown;
            return;
        }
}

inline void PaMacRigEnd(paMacRigT &r)
{
    RadiusPeerEnd(r.radius);
    r.wires.clear();
    r.stations.clear();
    r.hosts.clear();
    FrontHostsUnitEnd(r.unit);
}

// The block of SHOW PORTAUTH=MACBASED PORT's text that belongs to the
// supplicant with the MAC, from its "MAC Address" line up to the next
// supplicant's; empty when the MAC is not listed.
inline std::string PaMacSuppBlock(const std::string &shown, const std::string &mac)
{
    std::smatch m;
    if (!std::regex_search(shown, m, std::regex("MAC Address\\.+ " + PaMacPattern(mac), std::regex::icase)))
        return "";
    const std::string rest = m.suffix();
    const size_t next = rest.find("MAC Address");
    return rest.substr(0, next);
}

// A field of the supplicant's block ("Authenticator PAE State", "Port
// Status", "Backend Authenticator State"); empty when it has none.
inline std::string PaMacSuppField(const std::string &shown, const std::string &mac, const std::string &label)
{
    return PaShown(PaMacSuppBlock(shown, mac), label);
}

inline std::string PaMacPortShown(paMacRigT &r, uint32_t port)
{
    return PaMacCommand(r, "show portauth=macbased port=" + std::to_string(port));
}

// Waits until the supplicant's authenticator state on the port is `state`.
inline bool PaMacStateWait(paMacRigT &r, uint32_t port, const std::string &mac, const std::string &state,
                           std::chrono::milliseconds limit = std::chrono::seconds(15))
{
    return TestWaitUntil(
        [&] { return PaMacSuppField(PaMacPortShown(r, port), mac, "Authenticator PAE State") == state; }, limit,
        std::chrono::milliseconds(300));
}

// The identifiers of the Access-Requests freeradius received from the unit
// whose User-Name is the MAC's text, in order (a retransmission of one
// request counts once; accounting requests are not counted).
inline std::vector<uint32_t> PaMacRequests(const paMacRigT &r, const std::string &mac)
{
    std::vector<uint32_t> ids;
    std::istringstream lines(RadiusPeerDebug(r.radius));
    const std::string head = "Received Access-Request Id ";
    const std::string from = std::string(" from ") + PA_UNIT_ADDRESS + ":";
    const std::string name = "User-Name = \"" + PaMacText(mac) + "\"";
    int64_t current = -1;
    for (std::string line; std::getline(lines, line);) {
        if (FrontHostsHas(line, " Received ")) {
            const size_t at = line.find(head);
            current = at != std::string::npos && FrontHostsHas(line, from) ? std::stoll(line.substr(at + head.size()))
                                                                            : -1;
            continue;
        }
        if (current >= 0 && FrontHostsHas(line, name)) {
            if (ids.empty() || ids.back() != static_cast<uint32_t>(current))
                ids.push_back(static_cast<uint32_t>(current));
            current = -1;
        }
    }
    return ids;
}

// The unit's log messages of the MAC-based event ("Auth Success", "Auth
// Failure", "UnAuth") for the MAC, each whole: SHOW LOG FULL wraps a long
// message onto indented lines after its first.
inline std::vector<std::string> PaMacLogLines(paMacRigT &r, const std::string &event, const std::string &mac)
{
    std::vector<std::string> found;
    std::istringstream lines(PaMacCommand(r, "show log full"));
    const std::string indent(13, ' ');
    bool inMessage = false;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (inMessage && line.compare(0, indent.size(), indent) == 0) {
            found.back() += " " + line.substr(indent.size());
            continue;
        }
        inMessage = FrontHostsHas(line, event + " : ") && FrontHostsHas(line, "MAC=" + PaMacText(mac));
        if (inMessage)
            found.push_back(line.substr(line.find(event)));
    }
    return found;
}

// What explains a failed check: the port's display, the unit's log, what
// freeradius said last.
inline std::string PaMacDiagnosis(paMacRigT &r, uint32_t port)
{
    const auto tail = [](const std::string &text) { return text.substr(text.size() > 3000 ? text.size() - 3000 : 0); };
    return "\nthe port:\n" + PaMacPortShown(r, port) + "\nthe log:\n" + tail(PaMacCommand(r, "show log")) +
           "\nfreeradius:\n" + tail(RadiusPeerDebug(r.radius));
}
