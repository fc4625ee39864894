// A booted unit as 802.1X authenticator with its peers: a board-255 unit
// (front_hosts_unit.h) on vlan1 198.18.1.254/24, hosts h1.. on front ports
// 1.. with 198.18.1.n, freeradius with EAP-MD5 (radius_peers.h) in the
// server host on the unit's default port 1645 with the users below, checked
// with eapol_test before the unit relies on it, and the unit's RADIUS
// server set to it. Helpers for the checks: pings that must pass or fail,
// the labelled lines of the displays, what freeradius received.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <initializer_list>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "front_hosts_unit.h"
#include "pa_peers.h"
#include "radius_peers.h"
#include "system_shell.h"
#include "test_unit.h"

inline constexpr char PA_UNIT_ADDRESS[] = "198.18.1.254";
inline constexpr char PA_UNIT_SECRET[] = "pa unit secret";
inline constexpr char PA_CHECK_SECRET[] = "eapol-test-secret";
inline constexpr char PA_OK[] = "Operation successful";

// The supplicants freeradius knows: a plain one, one whose accept assigns
// VLAN 10, and a second plain one for the multi-supplicant port.
inline constexpr char PA_USER[] = "ida";
inline constexpr char PA_PASSWORD[] = "ida-md5-pass";
inline constexpr char PA_VLAN_USER[] = "vela";
inline constexpr char PA_VLAN_PASSWORD[] = "vela-md5-pass";
inline constexpr char PA_OTHER_USER[] = "mona";
inline constexpr char PA_OTHER_PASSWORD[] = "mona-md5-pass";

struct paUnitT {
    frontHostsUnitT unit;
    radiusPeerT radius;
    uint32_t server = 0;  // the host freeradius runs in
    std::string why;      // why the set-up failed, empty when it did not
};

inline std::string PaUnitCommand(paUnitT &u, const std::string &line)
{
    return SystemPagedCommand(&u.unit.launcher, line, frontHostsUnitT::COMMAND_LIMIT);
}

// The freeradius users and its server set-up in host `server` (address
// 198.18.1.(server+1)); empty when it serves and eapol_test agrees.
inline std::string PaUnitRadiusStart(paUnitT &u)
{
    const std::string address = FrontHostsAddress(u.server);
    radiusPeerSetupT server;
    server.address = address;
    server.eap = true;
    server.clients = {{PA_UNIT_ADDRESS, PA_UNIT_SECRET}, {address, PA_CHECK_SECRET}};
    server.users = {{PA_USER, PA_PASSWORD, ""},
                    {PA_VLAN_USER, PA_VLAN_PASSWORD,
                     "Tunnel-Type = VLAN,\n\tTunnel-Medium-Type = IEEE-802,\n\tTunnel-Private-Group-Id = \"10\""},
                    {PA_OTHER_USER, PA_OTHER_PASSWORD, ""}};
    if (std::string why = RadiusPeerWrite(u.radius, server); !why.empty())
        return why;
    const TestNetns &ns = *u.unit.hosts[u.server];
    if (!RadiusPeerStart(u.radius, ns))
        return "freeradius did not start:\n" + RadiusPeerDebug(u.radius);
    if (std::string why = PaPeerEapolTest(ns, address, server.authPort, PA_CHECK_SECRET, PA_USER, PA_PASSWORD);
        !why.empty())
        return why;
    return PaPeerEapolTest(ns, address, server.authPort, PA_CHECK_SECRET, PA_USER, "not-the-password", false);
}

// Gives the console the lines in turn: empty when none was answered with
// an error, else the line and its answer.
inline std::string PaUnitConfigure(paUnitT &u, const std::vector<std::string> &lines)
{
    for (const std::string &line : lines)
        if (const std::string shown = PaUnitCommand(u, line); FrontHostsHas(shown, "Error"))
            return "no unit set-up: " + line + "\n" + shown;
    return "";
}

// Boots the unit as `setup` makes it (hosts addressed 198.18.1.n),
// freeradius in host `server`, the IP interface, the RADIUS server and then
// the lines; u.why says what failed.
inline void PaUnitStartWith(paUnitT &u, const std::string &tag, const frontHostsSetupT &setup, uint32_t server,
                            const std::vector<std::string> &lines)
{
    if (u.why = PaPeerMissing(); !u.why.empty())
        return;
    u.server = server;
    FrontHostsUnitStart(u.unit, tag, setup);
    if (!u.unit.missing.empty())
        return;
    if (!u.unit.booted) {
        u.why = "no boot: " + SystemOutputGet(&u.unit.launcher);
        return;
    }
    if (u.why = PaUnitRadiusStart(u); !u.why.empty())
        return;
    std::vector<std::string> all = {"enable ip", std::string("add ip interface=vlan1 ipaddress=") + PA_UNIT_ADDRESS +
                                                     " mask=255.255.255.0",
                                    "add radius server=" + FrontHostsAddress(server) + " secret=\"" + PA_UNIT_SECRET +
                                        "\""};
    all.insert(all.end(), lines.begin(), lines.end());
    u.why = PaUnitConfigure(u, all);
}

// The same with `hosts` hosts, all addressed, on front ports 1 to hosts.
inline void PaUnitStart(paUnitT &u, const std::string &tag, uint32_t hosts, uint32_t server,
                        const std::vector<std::string> &lines)
{
    frontHostsSetupT setup;
    setup.hosts = hosts;
    setup.addressed = hosts;
    PaUnitStartWith(u, tag, setup, server, lines);
}

inline void PaUnitEnd(paUnitT &u)
{
    RadiusPeerEnd(u.radius);
    FrontHostsUnitEnd(u.unit);
}

// Whether `ns` gets an echo reply from `address` within `limit`, a ping a second.
inline bool PaPingWithin(const TestNetns &ns, const std::string &address,
                         std::chrono::seconds limit = std::chrono::seconds(15))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
        if (ns.Run({"ping", "-n", "-c", "1", "-W", "1", address}, nullptr, std::chrono::seconds(3)))
            return true;
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

// Whether three pings from `ns` to `address` all go unanswered.
inline bool PaPingFails(const TestNetns &ns, const std::string &address)
{
    return !ns.Run({"ping", "-n", "-c", "3", "-i", "0.5", "-W", "1", address}, nullptr, std::chrono::seconds(8));
}

// Ends a capture of FrontHostsCapture with SIGINT, so tcpdump writes what
// it holds and its "N packets captured" summary; what it printed.
inline std::string PaCaptureEnd(std::unique_ptr<TestProcess> &capture)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the frames in flight are taken
    capture->Signal(SIGINT);
    int status = -1;
    std::string output;
    capture->Wait(std::chrono::seconds(5), &status, &output);
    capture.reset();
    return output;
}

// The value after the dots of a labelled display line ("  Port Status....
// authorised"), the first one found after `after`; empty when none.
inline std::string PaShown(const std::string &text, const std::string &label, const std::string &after = "")
{
    const size_t from = after.empty() ? 0 : text.find(after);
    if (from == std::string::npos)
        return "";
    std::smatch m;
    const std::string rest = text.substr(from);
    if (!std::regex_search(rest, m, std::regex(" " + label + "\\.+ ([^\r\n]*?) *\r?\n")))
        return "";
    return m[1];
}

// The untagged ports SHOW VLAN=vid lists ("1,3-4" as {1, 3, 4}): those it
// has now, the "Actual" line where port authentication moved ports in or
// out.
inline std::set<uint32_t> PaUntaggedPorts(const std::string &shown)
{
    std::set<uint32_t> ports;
    std::smatch m;
    if (!std::regex_search(shown, m, std::regex("\n   Actual \\.+ ([0-9,-]+)")) &&
        !std::regex_search(shown, m, std::regex(" Untagged ports \\.+ ([0-9,-]+)")))
        return ports;
    const std::string list = m[1];
    const std::regex range("([0-9]+)(-([0-9]+))?");
    for (auto it = std::sregex_iterator(list.begin(), list.end(), range); it != std::sregex_iterator(); ++it) {
        const uint32_t first = std::stoul((*it)[1]);
        const uint32_t last = (*it)[3].matched ? std::stoul((*it)[3]) : first;
        for (uint32_t p = first; p <= last; p++)
            ports.insert(p);
    }
    return ports;
}

// A pattern of the MAC ("0e:59:dd:0f:7b:5b") as a display prints it, with
// either separator and in either case (std::regex::icase).
inline std::string PaMacPattern(const std::string &mac)
{
    std::string pattern;
    for (char c : mac)
        pattern += c == ':' ? std::string("[-:]") : std::string(1, c);
    return pattern;
}

// The receive counter of a counters display row ("EAPOL Start Frames.....  3"); -1 when none.
inline int64_t PaCounter(const std::string &text, const std::string &label)
{
    std::smatch m;
    if (!std::regex_search(text, m, std::regex(label + "\\.+ *([0-9]+)")))
        return -1;
    return std::stoll(m[1]);
}

// The port's PAE state and status as SHOW PORTAUTH PORT shows them.
inline std::string PaPortState(paUnitT &u, uint32_t port)
{
    return PaShown(PaUnitCommand(u, "show portauth port=" + std::to_string(port)), "Authenticator PAE State");
}
inline std::string PaPortStatus(paUnitT &u, uint32_t port)
{
    return PaShown(PaUnitCommand(u, "show portauth port=" + std::to_string(port)), "Port Status");
}

// Waits until the port's status is `status` ("authorised", "unauthorised").
inline bool PaPortStatusWait(paUnitT &u, uint32_t port, const std::string &status,
                             std::chrono::milliseconds limit = std::chrono::seconds(15))
{
    return TestWaitUntil([&] { return PaPortStatus(u, port) == status; }, limit, std::chrono::milliseconds(300));
}
inline bool PaPortStateWait(paUnitT &u, uint32_t port, const std::string &state,
                            std::chrono::milliseconds limit = std::chrono::seconds(15))
{
    return TestWaitUntil([&] { return PaPortState(u, port) == state; }, limit, std::chrono::milliseconds(300));
}

// The replies of that kind ("Access-Accept", "Access-Reject") freeradius
// sent to the unit, and the requests it received from it.
inline size_t PaRadiusSent(const paUnitT &u, const std::string &kind)
{
    size_t count = 0;
    for (const std::string &line : FrontHostsLinesWith(RadiusPeerDebug(u.radius), "Sent " + kind))
        count += FrontHostsHas(line, std::string(" to ") + PA_UNIT_ADDRESS + ":") ? 1 : 0;
    return count;
}
inline size_t PaRadiusRequests(const paUnitT &u)
{
    return RadiusPeerRequestIds(u.radius, PA_UNIT_ADDRESS).size();
}

// The tail of what explains a failed check: the port's display, the unit's
// log, what freeradius and the supplicant said last.
inline std::string PaDiagnosis(paUnitT &u, const paSupplicantT &s, const std::string &port = "1")
{
    const auto tail = [](const std::string &text) { return text.substr(text.size() > 3000 ? text.size() - 3000 : 0); };
    return "\nthe port:\n" + PaUnitCommand(u, "show portauth port=" + port) + "\nthe log:\n" +
           tail(PaUnitCommand(u, "show log")) + "\nfreeradius:\n" + tail(RadiusPeerDebug(u.radius)) +
           "\nwpa_supplicant:\n" + tail(PaSupplicantLog(s));
}
