// A booted board-255 unit whose front ports 1 to N are veth ends, the other
// ends eth0 of hosts h1 to hN in namespaces of their own (IPv6 off,
// offloads at the kernel's defaults, 198.18.1.n/24 by default on the hosts
// given an address),
// further front ports whose far ends share a peer namespace (where the test
// builds a bridge), pairs of front ports cabled to each other, and when
// asked a management host on the unit's eth0: the board directory, the
// namespaces and veths, the launcher inside the unit's namespace, console
// commands, captures on the hosts, a power loss and the boot after it, and
// the end of it all (on failure too). Two or more such units can be cabled
// to each other front port to front port and booted together
// (frontHostsUnitsT).
// The front ports' device ports come from the switch layer's own board
// table. As root; `missing` says why not otherwise.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "swi.h"
#include "system_boardctl.h"
#include "system_console.h"
#include "system_session.h"
#include "system_unit.h"
#include "test_netns.h"

struct frontHostsUnitT {
    static constexpr uint32_t BOARD = 255;
    static constexpr std::chrono::seconds BOOT_LIMIT{30};
    static constexpr std::chrono::seconds COMMAND_LIMIT{20};

    std::string missing;  // why the unit cannot run here
    std::unique_ptr<TestNetns> unitNs;
    std::vector<std::unique_ptr<TestNetns>> hosts;
    std::vector<std::unique_ptr<TestVeth>> wires;
    std::vector<std::string> macs;  // of the hosts' eth0
    std::unique_ptr<TestNetns> management;  // on the unit's eth0, when asked for
    std::vector<std::pair<std::string, std::unique_ptr<TestNetns>>> peers;  // shared far-end namespaces by name
    std::vector<std::string> ports;  // board.json's "D.P": "if:NAME" entries
    std::string unitId = SystemUnitIdMake();
    std::string board;
    std::vector<std::string> environment;  // "NAME=value" for the launcher beside QUILLON_BOARD_DIR
    systemProcessT launcher;
    bool booted = false;
};

inline bool FrontHostsHas(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// Host h's address (h from 0).
inline std::string FrontHostsAddress(uint32_t h)
{
    return "198.18.1." + std::to_string(h + 1);
}

// The "D.P" device port behind front port h + 1 (ports 1 to 12 on device
// 0, 13 to 24 on device 1).
inline std::string FrontHostsPort(uint32_t h)
{
    constexpr uint32_t BAY_PORTS = 12;
    for (uint32_t k = 0; k < BAY_PORTS; k++)
        if (switchBayPortPosition(frontHostsUnitT::BOARD, k) == static_cast<int32_t>(h % BAY_PORTS))
            return std::to_string(h / BAY_PORTS) + "." + std::to_string(k);
    return "";
}

// A front port (0 = front port 1) whose far end is interface `name` of the
// peer namespace `peer` (made the first time it is named, shared by every
// port naming it), up and with IPv6 as on the hosts.
struct frontHostsPeerPortT {
    uint32_t port;
    std::string peer;
    std::string name;
};

// How FrontHostsUnitStart makes the unit and its hosts.
struct frontHostsSetupT {
    uint32_t hosts = 0;
    uint32_t addressed = 0;  // the first hosts given an address
    std::string (*address)(uint32_t h) = FrontHostsAddress;
    std::string switchMembers;  // members of board.json's "switch" before "ports", each with its ", "
    std::string settings = "set asyn=0 page=off";  // the console command after login, none when empty
    bool management = false;  // a host "TAGm" whose e0 (198.18.255.2/24) faces the unit's eth0
    std::string ethernet;  // without a management host: eth0 on this interface of the unit's namespace
    std::vector<frontHostsPeerPortT> peerPorts;  // beyond the hosts' ports
    std::vector<std::pair<uint32_t, uint32_t>> looped;  // front ports cabled to each other (0 = front port 1)
};

inline constexpr char FRONT_HOSTS_MANAGEMENT_ADDRESS[] = "198.18.255.2";

// The namespace takes no IPv6 before its interfaces exist: nothing but the
// test's own frames reaches the unit.
inline bool FrontHostsQuiet(const TestNetns &ns)
{
    return ns.Run({"sysctl", "-qw", "net.ipv6.conf.all.disable_ipv6=1"}) &&
           ns.Run({"sysctl", "-qw", "net.ipv6.conf.default.disable_ipv6=1"});
}

// The board.json entry of front port h wired to the interface.
inline std::string FrontHostsPortEntry(uint32_t h, const std::string &interface)
{
    return "\"" + FrontHostsPort(h) + "\": \"if:" + interface + "\"";
}

// The peer namespace of that name, made (as TAG + name) when first asked for.
inline TestNetns *FrontHostsPeer(frontHostsUnitT &u, const std::string &tag, const std::string &name)
{
    for (auto &[known, ns] : u.peers)
        if (known == name)
            return ns.get();
    u.peers.emplace_back(name, std::make_unique<TestNetns>(tag + name));
    TestNetns *ns = u.peers.back().second.get();
    return ns->Made() && FrontHostsQuiet(*ns) ? ns : nullptr;
}

// The peer namespace of that name FrontHostsUnitStart made; null when none.
inline const TestNetns *FrontHostsPeerGet(const frontHostsUnitT &u, const std::string &name)
{
    for (const auto &[known, ns] : u.peers)
        if (known == name)
            return ns.get();
    return nullptr;
}

// A far host behind a gateway host: namespace `name` on a veth from the
// gateway's eth1 (198.18.3.1/24, forwarding on) to its eth0 (`address`/24,
// default route back through the gateway). False when a step failed.
struct frontHostsFarT {
    std::unique_ptr<TestNetns> host;
    std::unique_ptr<TestVeth> wire;
};
inline bool FrontHostsFarMake(const TestNetns &gateway, const std::string &name, const std::string &address,
                              frontHostsFarT &far)
{
    far.host = std::make_unique<TestNetns>(name);
    if (!far.host->Made() || !FrontHostsQuiet(*far.host))
        return false;
    far.wire = std::make_unique<TestVeth>(gateway, "eth1", *far.host, "eth0");
    return far.wire->Made() && gateway.AddressAdd("eth1", "198.18.3.1/24") &&
           gateway.Run({"sysctl", "-qw", "net.ipv4.ip_forward=1"}) && far.host->AddressAdd("eth0", address + "/24") &&
           far.host->Run({"ip", "route", "add", "default", "via", "198.18.3.1"});
}

// Makes the namespaces and veths (names start with `tag`) and addresses the
// first `setup.addressed` hosts; false when one could not be made.
inline bool FrontHostsUnitPrepare(frontHostsUnitT &u, const std::string &tag, const frontHostsSetupT &setup)
{
    u.missing = TestNetnsMissing();
    if (!u.missing.empty())
        return false;
    std::string pattern = std::filesystem::temp_directory_path().string() + "/" + tag + "-peers-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        u.missing = "no board directory";
        return false;
    }
    u.board = pattern;
    u.unitNs = std::make_unique<TestNetns>(tag + "u");
    if (!u.unitNs->Made() || !FrontHostsQuiet(*u.unitNs))
        return false;
    for (uint32_t h = 0; h < setup.hosts; h++) {
        const std::string n = std::to_string(h + 1);
        u.hosts.push_back(std::make_unique<TestNetns>(tag + "h" + n));
        const TestNetns &host = *u.hosts.back();
        if (!host.Made() || !FrontHostsQuiet(host))
            return false;
        u.wires.push_back(std::make_unique<TestVeth>(*u.unitNs, tag + "p" + n, host, "eth0"));
        if (!u.wires.back()->Made() || !host.Run({"sysctl", "-qw", "net.ipv6.conf.eth0.disable_ipv6=1"}) ||
            (h < setup.addressed && !host.AddressAdd("eth0", setup.address(h) + "/24")))
            return false;
        std::string mac;
        host.Run({"cat", "/sys/class/net/eth0/address"}, &mac);
        u.macs.push_back(mac.substr(0, 17));
        u.ports.push_back(FrontHostsPortEntry(h, tag + "p" + n));
    }
    for (const frontHostsPeerPortT &far : setup.peerPorts) {
        TestNetns *peer = FrontHostsPeer(u, tag, far.peer);
        if (peer == nullptr)
            return false;
        const std::string near = tag + "p" + std::to_string(far.port + 1);
        u.wires.push_back(std::make_unique<TestVeth>(*u.unitNs, near, *peer, far.name));
        if (!u.wires.back()->Made() ||
            !peer->Run({"sysctl", "-qw", "net.ipv6.conf." + far.name + ".disable_ipv6=1"}))
            return false;
        u.ports.push_back(FrontHostsPortEntry(far.port, near));
    }
    for (const auto &[a, b] : setup.looped) {
        const std::string nearA = tag + "p" + std::to_string(a + 1);
        const std::string nearB = tag + "p" + std::to_string(b + 1);
        u.wires.push_back(std::make_unique<TestVeth>(*u.unitNs, nearA, *u.unitNs, nearB));
        if (!u.wires.back()->Made())
            return false;
        u.ports.push_back(FrontHostsPortEntry(a, nearA));
        u.ports.push_back(FrontHostsPortEntry(b, nearB));
    }
    return true;
}

// Starts the unit's launcher in its namespace on the board directory as
// it stands (board.json written), with the unit's extra variables.
inline bool FrontHostsLauncherStart(frontHostsUnitT &u)
{
    std::vector<std::string> variables = {"QUILLON_BOARD_DIR=" + u.board};
    variables.insert(variables.end(), u.environment.begin(), u.environment.end());
    return SystemProcessStart(&u.launcher,
                              {"/usr/sbin/ip", "netns", "exec", u.unitNs->Name(), VORNAK_PATH, "--unit", u.unitId,
                               "--app", QUILLON_PATH},
                              u.unitId, variables);
}

// Writes board.json (with the management host when asked) and starts the
// launcher; the login follows in FrontHostsUnitLogin, so several units boot
// side by side.
inline bool FrontHostsUnitLaunch(frontHostsUnitT &u, const std::string &tag, const frontHostsSetupT &setup)
{
    std::string ethernet;
    if (setup.management) {
        u.management = std::make_unique<TestNetns>(tag + "m");
        const TestNetns &host = *u.management;
        if (!host.Made() || !FrontHostsQuiet(host))
            return false;
        u.wires.push_back(std::make_unique<TestVeth>(*u.unitNs, tag + "m0", host, "e0"));
        if (!u.wires.back()->Made() || !host.AddressAdd("e0", std::string(FRONT_HOSTS_MANAGEMENT_ADDRESS) + "/24"))
            return false;
        ethernet = "\"ethernet\": {\"tsec1\": {\"attach\": \"if:" + tag + "m0\"}}, ";
    } else if (!setup.ethernet.empty()) {
        ethernet = "\"ethernet\": {\"tsec1\": {\"attach\": \"if:" + setup.ethernet + "\"}}, ";
    }
    std::string ports;
    for (const std::string &entry : u.ports)
        ports += (ports.empty() ? "" : ", ") + entry;
    std::ofstream(u.board + "/board.json") << "{\"main_board_type\": " << frontHostsUnitT::BOARD << ", " << ethernet
                                           << "\"switch\": {" << setup.switchMembers << "\"ports\": {" << ports
                                           << "}}}\n";
    return FrontHostsLauncherStart(u);
}

// Logs in at the console of the launched unit and gives it the settings.
inline void FrontHostsUnitLogin(frontHostsUnitT &u, const frontHostsSetupT &setup)
{
    u.booted = ConsoleLogin(&u.launcher, frontHostsUnitT::BOOT_LIMIT);
    if (u.booted && !setup.settings.empty())
        SystemCommand(&u.launcher, setup.settings, frontHostsUnitT::COMMAND_LIMIT);
}

// Makes the namespaces and veths (names start with `tag`), addresses the
// first `setup.addressed` hosts, boots the unit and logs in at its console.
inline void FrontHostsUnitStart(frontHostsUnitT &u, const std::string &tag, const frontHostsSetupT &setup)
{
    if (FrontHostsUnitPrepare(u, tag, setup) && FrontHostsUnitLaunch(u, tag, setup))
        FrontHostsUnitLogin(u, setup);
}

// What the unit's console has shown of start-ups and logins so far (it
// keeps what earlier boots printed).
struct frontHostsBootsSeenT {
    size_t started = 0;
    size_t logins = 0;
    size_t passwords = 0;
    size_t prompts = 0;
};
inline frontHostsBootsSeenT FrontHostsBootsSeen(frontHostsUnitT &u)
{
    return {SystemOutputCount(&u.launcher, " Switch startup complete"), SystemOutputCount(&u.launcher, "login: "),
            SystemOutputCount(&u.launcher, "Password: "), SystemOutputCount(&u.launcher, SYSTEM_MANAGER_PROMPT)};
}

// Waits for the unit's next start-up after `seen`, logs in at the console
// and gives it the settings after login.
inline ::testing::AssertionResult FrontHostsUnitLoginAfter(frontHostsUnitT &u, const frontHostsBootsSeenT &seen,
                                                           const std::string &settings)
{
    systemProcessT *launcher = &u.launcher;
    if (!SystemOutputWait(launcher, " Switch startup complete", frontHostsUnitT::BOOT_LIMIT, seen.started + 1) ||
        !SystemOutputWait(launcher, "login: ", frontHostsUnitT::BOOT_LIMIT, seen.logins + 1))
        return ::testing::AssertionFailure() << "no start-up:\n" << SystemOutputGet(launcher);
    if (!SystemInputWrite(launcher, "manager\r") ||
        !SystemOutputWait(launcher, "Password: ", frontHostsUnitT::COMMAND_LIMIT, seen.passwords + 1) ||
        !SystemInputWrite(launcher, std::string(SYSTEM_MANAGER_PASSWORD) + "\r") ||
        !SystemOutputWait(launcher, SYSTEM_MANAGER_PROMPT, frontHostsUnitT::COMMAND_LIMIT, seen.prompts + 1))
        return ::testing::AssertionFailure() << "no login:\n" << SystemOutputGet(launcher);
    if (!settings.empty())
        SystemCommand(launcher, settings, frontHostsUnitT::COMMAND_LIMIT);
    return ::testing::AssertionSuccess();
}

// Resets the board with boardctl (`how`: "reset", or "power-cycle", which
// also clears the scratch area), waits for the start-up that follows and
// logs in at the console again, giving it the console settings after login.
inline ::testing::AssertionResult FrontHostsUnitReset(frontHostsUnitT &u,
                                                      const std::string &settings = "set asyn=0 page=off",
                                                      const std::string &how = "reset")
{
    const frontHostsBootsSeenT seen = FrontHostsBootsSeen(u);
    const boardctlRunT reset = Boardctl({"--board", u.board, how});
    if (reset.status != 0)
        return ::testing::AssertionFailure() << how << " failed: " << reset.reply;
    return FrontHostsUnitLoginAfter(u, seen, settings);
}

// Ends the unit as a power loss does: SIGKILL to the launcher's process
// group and to every process of the unit, so nothing gets a word out (no
// goodbye on any protocol, a flash write under way cut short); the
// namespaces, wires and board directory stay for FrontHostsUnitPowerOn.
inline void FrontHostsUnitKill(frontHostsUnitT &u)
{
    if (u.launcher.pid > 0)
        kill(-u.launcher.pid, SIGKILL);
    SystemUnitKill(u.unitId);
    SystemProcessEnd(&u.launcher);
    u.booted = false;
}

// Boots a unit FrontHostsUnitKill ended on its board as the loss left it
// and logs in at the console, giving it the settings after login.
inline ::testing::AssertionResult FrontHostsUnitPowerOn(frontHostsUnitT &u,
                                                        const std::string &settings = "set asyn=0 page=off")
{
    const frontHostsBootsSeenT seen = FrontHostsBootsSeen(u);
    if (!FrontHostsLauncherStart(u))
        return ::testing::AssertionFailure() << "the launcher did not start";
    const ::testing::AssertionResult in = FrontHostsUnitLoginAfter(u, seen, settings);
    u.booted = in;
    return in;
}

// Powers the unit off and removes everything FrontHostsUnitStart made.
inline void FrontHostsUnitEnd(frontHostsUnitT &u)
{
    if (u.booted)
        Boardctl({"--board", u.board, "power-off"});
    SystemUnitKill(u.unitId);
    SystemProcessEnd(&u.launcher);
    u.wires.clear();
    u.hosts.clear();
    u.peers.clear();
    u.management.reset();
    u.unitNs.reset();
    if (!u.board.empty())
        std::filesystem::remove_all(u.board);
}

// A capture of every frame on the host's eth0 with its link header, once it
// listens; `verbose` adds each IP header's fields (TOS, id, TTL).
inline std::unique_ptr<TestProcess> FrontHostsCapture(const TestNetns &host, const std::string &filter = "",
                                                      bool verbose = false)
{
    std::vector<std::string> argv = {"tcpdump", "-i", "eth0", "-nn", "-e", "-l", "-p"};
    if (verbose)
        argv.push_back("-v");
    if (!filter.empty())
        argv.push_back(filter);
    auto capture = std::make_unique<TestProcess>(argv, &host);
    EXPECT_TRUE(capture->WaitForOutput("listening on", std::chrono::seconds(10)));
    return capture;
}

// What the capture printed, `after` more of it first.
inline std::string FrontHostsCaptureEnd(std::unique_ptr<TestProcess> &capture,
                                        std::chrono::milliseconds after = std::chrono::seconds(1))
{
    int status = -1;
    std::string output;
    capture->Wait(after, &status, &output);
    capture.reset();
    return output;
}

// Three broadcasts of UDP to port 7 from `source`, tagged with `vid`, sent
// from the host's eth0 with scapy's raw sockets (the kernel has no 802.1Q
// module); false with scapy's words in `output` where they were not sent.
inline bool FrontHostsSendTagged(const TestNetns &host, const std::string &mac, uint32_t vid,
                                 const std::string &source, const std::string &destination, std::string *output)
{
    const std::string script = "from scapy.all import Ether, Dot1Q, IP, UDP, sendp\n"
                               "sendp(Ether(src='" + mac + "', dst='ff:ff:ff:ff:ff:ff')/Dot1Q(vlan=" +
                               std::to_string(vid) + ")/IP(src='" + source + "', dst='" + destination +
                               "')/UDP(sport=7, dport=7)/b'tagged', iface='eth0', count=3, inter=0.1, "
                               "verbose=False)\n";
    return host.Run({"/usr/bin/python3", "-c", script}, output, std::chrono::seconds(20));
}

// The lines of the text holding `part`.
inline std::vector<std::string> FrontHostsLinesWith(const std::string &text, const std::string &part)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        if (FrontHostsHas(line, part))
            lines.push_back(line);
    return lines;
}

// Units cabled to each other through front ports, each in its own
// namespace with its own hosts and peers, booted side by side.
struct frontHostsCableT {
    uint32_t a;      // the unit at one end (index into the set's setups)
    uint32_t portA;  // its front port (0 = front port 1)
    uint32_t b;
    uint32_t portB;
    bool down = false;  // the cable's carrier off until the test brings end 'a' up
};

// A LAN of several units' front ports: a Linux bridge that forwards every
// frame at once (no STP, no snooping) in a namespace of its own, and hosts
// on it whose eth0 is a bridge port (IPv6 off, each given its address
// when `address` is set).
struct frontHostsLanT {
    std::vector<std::pair<uint32_t, uint32_t>> ends;  // (unit, front port) on the bridge
    uint32_t hosts = 0;
    std::string (*address)(uint32_t h) = nullptr;
};

// What FrontHostsUnitsStart made of a LAN: the bridge's namespace
// (TAG + 'l' + k) and its hosts (TAG + 'l' + k + 'h' + j).
struct frontHostsLanNsT {
    std::unique_ptr<TestNetns> bridge;
    std::vector<std::unique_ptr<TestNetns>> hosts;
};

struct frontHostsUnitsT {
    std::string missing;
    std::vector<std::unique_ptr<frontHostsUnitT>> units;  // unit i tagged TAG + 'a' + i
    std::vector<std::unique_ptr<TestVeth>> cables;  // and the LANs' wires
    std::vector<frontHostsLanNsT> lans;
    bool booted = false;  // every unit logged in
};

// Makes LAN k of the set: its bridge, a wire from each end's front port
// (TAG + 'l' + k + 'u' + unit in the unit's namespace, 'u' + unit on the
// bridge) and its hosts; false when a step failed.
inline bool FrontHostsLanMake(frontHostsUnitsT &set, const std::string &tag, size_t k, const frontHostsLanT &lan)
{
    const std::string name = tag + "l" + std::to_string(k);
    set.lans.emplace_back();
    frontHostsLanNsT &made = set.lans.back();
    made.bridge = std::make_unique<TestNetns>(name);
    const TestNetns &bridge = *made.bridge;
    if (!bridge.Made() || !FrontHostsQuiet(bridge) ||
        !bridge.Run({"ip", "link", "add", "br0", "type", "bridge", "stp_state", "0", "forward_delay", "0",
                     "mcast_snooping", "0"}) ||
        !bridge.Run({"ip", "link", "set", "br0", "up"}))
        return false;
    const auto wire = [&](const TestNetns &near, const std::string &nearEnd, const std::string &farEnd) {
        set.cables.push_back(std::make_unique<TestVeth>(near, nearEnd, bridge, farEnd));
        return set.cables.back()->Made() && bridge.Run({"ip", "link", "set", farEnd, "master", "br0"});
    };
    for (const auto &[unit, port] : lan.ends) {
        if (unit >= set.units.size())
            return false;
        frontHostsUnitT &u = *set.units[unit];
        const std::string near = name + "u" + std::to_string(unit);
        if (!wire(*u.unitNs, near, "u" + std::to_string(unit)))
            return false;
        u.ports.push_back(FrontHostsPortEntry(port, near));
    }
    for (uint32_t h = 0; h < lan.hosts; h++) {
        made.hosts.push_back(std::make_unique<TestNetns>(name + "h" + std::to_string(h)));
        const TestNetns &host = *made.hosts.back();
        if (!host.Made() || !FrontHostsQuiet(host) || !wire(host, "eth0", "h" + std::to_string(h)) ||
            !host.Run({"sysctl", "-qw", "net.ipv6.conf.eth0.disable_ipv6=1"}) ||
            (lan.address != nullptr && !host.AddressAdd("eth0", lan.address(h) + "/24")))
            return false;
    }
    return true;
}

// Makes every unit's namespaces, the cables (veths TAG + 'c' + k + 'a'/'b';
// a cable marked down has end 'a' down, so no loop closes before the test
// wants it) and the LANs, boots the units together and logs in at each
// console.
inline void FrontHostsUnitsStart(frontHostsUnitsT &set, const std::string &tag,
                                 const std::vector<frontHostsSetupT> &setups,
                                 const std::vector<frontHostsCableT> &cables,
                                 const std::vector<frontHostsLanT> &lans = {})
{
    for (size_t i = 0; i < setups.size(); i++) {
        set.units.push_back(std::make_unique<frontHostsUnitT>());
        if (!FrontHostsUnitPrepare(*set.units.back(), tag + static_cast<char>('a' + i), setups[i])) {
            set.missing = set.units.back()->missing;
            return;
        }
    }
    for (size_t k = 0; k < cables.size(); k++) {
        const frontHostsCableT &c = cables[k];
        if (c.a >= set.units.size() || c.b >= set.units.size() || c.a == c.b)
            return;
        const std::string name = tag + "c" + std::to_string(k);
        frontHostsUnitT &a = *set.units[c.a];
        frontHostsUnitT &b = *set.units[c.b];
        set.cables.push_back(std::make_unique<TestVeth>(*a.unitNs, name + "a", *b.unitNs, name + "b"));
        if (!set.cables.back()->Made() || (c.down && !a.unitNs->Run({"ip", "link", "set", name + "a", "down"})))
            return;
        a.ports.push_back(FrontHostsPortEntry(c.portA, name + "a"));
        b.ports.push_back(FrontHostsPortEntry(c.portB, name + "b"));
    }
    for (size_t k = 0; k < lans.size(); k++)
        if (!FrontHostsLanMake(set, tag, k, lans[k]))
            return;
    for (size_t i = 0; i < setups.size(); i++)
        if (!FrontHostsUnitLaunch(*set.units[i], tag + static_cast<char>('a' + i), setups[i]))
            return;
    set.booted = true;
    for (size_t i = 0; i < setups.size(); i++) {
        FrontHostsUnitLogin(*set.units[i], setups[i]);
        set.booted = set.booted && set.units[i]->booted;
    }
}

// Powers every unit of the set off and ends its launcher, keeping the
// namespaces, cables and board directories.
inline void FrontHostsUnitsPowerOff(frontHostsUnitsT &set)
{
    for (auto &u : set.units)
        if (u->booted)
            Boardctl({"--board", u->board, "power-off"});
    for (auto &u : set.units) {
        SystemUnitKill(u->unitId);
        SystemProcessEnd(&u->launcher);
        u->booted = false;
    }
}

// Powers every unit off and removes the cables and everything each unit had.
inline void FrontHostsUnitsEnd(frontHostsUnitsT &set)
{
    FrontHostsUnitsPowerOff(set);
    set.cables.clear();
    set.lans.clear();
    for (auto &u : set.units)
        FrontHostsUnitEnd(*u);
    set.units.clear();
    set.booted = false;
}

// FrontHostsUnitStart with `hosts` hosts, all given an address by `address`:
// empty when the unit is booted and logged in, else why not.
inline std::string FrontHostsUnitBoot(frontHostsUnitT &u, const std::string &tag, uint32_t hosts,
                                      std::string (*address)(uint32_t h), bool management = false)
{
    frontHostsSetupT setup;
    setup.management = management;
    setup.hosts = hosts;
    setup.addressed = hosts;
    setup.address = address;
    FrontHostsUnitStart(u, tag, setup);
    if (!u.missing.empty())
        return u.missing;
    if (!u.booted)
        return "no boot: " + SystemOutputGet(&u.launcher);
    return "";
}

// A new directory in the temporary one, named `stem` and six characters:
// its path, empty when it could not be made.
inline std::string FrontHostsTempDir(const std::string &stem)
{
    std::string pattern = std::filesystem::temp_directory_path().string() + "/" + stem + "XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return "";
    return pattern;
}

// The CPU's received packets of instance 0 in SHOW SWITCH COUNTER's
// text; -1 when the display has none.
inline int64_t FrontHostsCpuReceived(const std::string &text)
{
    const size_t instance = text.find("Switch instance:");
    const size_t at = instance == std::string::npos ? instance : text.find("  Packets", instance);
    if (at == std::string::npos)
        return -1;
    const size_t digits = text.find_first_of("0123456789", at + 9);
    return digits == std::string::npos ? -1 : std::strtoll(text.c_str() + digits, nullptr, 10);
}

// Gives the unit's console the lines in turn: empty when none was answered
// with an error, else "no unit set-up: " and the answers.
inline std::string FrontHostsUnitConfigure(frontHostsUnitT &u, std::initializer_list<const char *> lines)
{
    std::string console;
    for (const char *line : lines)
        console += SystemPagedCommand(&u.launcher, line);
    if (FrontHostsHas(console, "Error"))
        return "no unit set-up: " + console;
    return "";
}
