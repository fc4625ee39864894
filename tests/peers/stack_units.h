// Two to four booted board-255 units wired as a stack: each in a network
// namespace of its own with its own unit id (so each has its own serial
// number and MAC address), front ports 23 and 24 on veths "pa" and "pb" and
// eth0 on "m0". In a star every unit's port 24 is on a Linux bridge in
// namespace "hub" (where captures and packet faults are made); in a chain
// unit k's port 24 is wired to unit k+1's port 23. Every eth0 is on a bridge
// in namespace "lan" (198.18.255.0/24, the bridge itself .254) for clients
// such as net-snmp. Each unit boots its own boot.cfg, put onto its flash
// before the first boot; boardctl powers a unit off and a new launcher on
// the same board powers it on again. Every wait is bounded and everything
// is removed at the end, on failure too. As root; `missing` says why not
// otherwise.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "system_boardctl.h"
#include "system_console.h"
#include "system_session.h"
#include "system_unit.h"
#include "test_netns.h"

inline constexpr char STACK_HUB_BRIDGE[] = "br0";
inline constexpr char STACK_LAN_ADDRESS[] = "198.18.255.254";

enum class stackTopologyT { STAR, CHAIN };

struct stackUnitT {
    uint32_t host = 0;  // the host id its boot.cfg sets, 0 for none
    std::string unitId = SystemUnitIdMake();
    std::string board;
    std::unique_ptr<TestNetns> ns;
    std::unique_ptr<systemProcessT> launcher;  // none while powered off
    bool up = false;                           // booted and logged in at the console
    std::vector<std::string> environment;      // NAME=value settings of its launcher besides the board
    bool package = false;                      // package mode: the build's package and GUI resource file
};

struct stackUnitsT {
    static constexpr uint32_t BOARD = 255;
    static constexpr std::chrono::seconds BOOT_LIMIT{60};
    static constexpr std::chrono::seconds COMMAND_LIMIT{30};

    std::string missing;  // why the units cannot run here
    std::unique_ptr<TestNetns> hub;
    std::unique_ptr<TestNetns> lan;
    std::vector<std::unique_ptr<stackUnitT>> units;
    std::vector<std::unique_ptr<TestVeth>> wires;
    std::string scratch;                   // a directory of the test's own files
    std::unique_ptr<TestProcess> capture;  // tcpdump in the hub, when asked for
    std::string capturePath;
};

// How StackUnitsStart makes the units: their host ids (one a unit), the
// wiring, and each unit's boot.cfg lines after the line giving eth0 its
// address (`bootLines` gets the unit's index and host id).
struct stackSetupT {
    std::vector<uint32_t> hosts;
    stackTopologyT topology = stackTopologyT::STAR;
    std::vector<std::string> (*bootLines)(size_t k, uint32_t host) = nullptr;
    // A hub interface whose every frame is captured from before the first
    // boot on ("u1": all that unit 1 sends and receives), none when empty.
    std::string capture;
    // The units booted at the start; the others stay off until powered on.
    size_t launched = SIZE_MAX;
    // NAME=value settings every unit's launcher gets (a test security
    // officer, say), none when empty.
    std::vector<std::string> environment;
    // Package mode in place of development mode: the launcher puts the
    // build's release package and GUI resource file onto each flash beside
    // its boot.cfg, and the preferred install names both.
    bool package = false;
};

// Unit k's eth0 address on the lan bridge.
inline std::string StackLanAddressOf(size_t k)
{
    return "198.18.255." + std::to_string(k + 1);
}

// Ports 23 and 24 into VLAN 4000 on a unit with a host id, which numbers
// its ports host.board.port.
inline std::string StackPortsLine(uint32_t host)
{
    const std::string h = std::to_string(host);
    return "add vlan=4000 port=" + h + ".0.23-" + h + ".0.24";
}

// The lines every stacking unit boots with: its host id, VLAN 4000 on ports
// 23 and 24 as the stacking interface, MD5 with `password`, enabled.
inline std::vector<std::string> StackBootLines(uint32_t host, const std::string &password)
{
    return {"set system hostid=" + std::to_string(host),
            "create vlan=stack vid=4000",
            StackPortsLine(host),
            "add stack interface=vlan4000",
            "set stack authentication=md5 password=" + password,
            "enable stack"};
}

// The namespace takes no IPv6 before its interfaces exist: nothing but the
// units' own frames is on the wires.
inline ::testing::AssertionResult StackQuiet(const TestNetns &ns)
{
    ::testing::AssertionResult made = ns.Made();
    if (made)
        made = ns.Run({"sysctl", "-qw", "net.ipv6.conf.all.disable_ipv6=1"});
    if (made)
        made = ns.Run({"sysctl", "-qw", "net.ipv6.conf.default.disable_ipv6=1"});
    return made;
}

// A bridge that forwards at once (no STP, no snooping) in the namespace.
inline ::testing::AssertionResult StackBridgeMake(const TestNetns &ns)
{
    ::testing::AssertionResult made = ns.Run({"ip", "link", "add", STACK_HUB_BRIDGE, "type", "bridge", "stp_state",
                                              "0", "forward_delay", "0", "mcast_snooping", "0"});
    if (made)
        made = ns.Run({"ip", "link", "set", STACK_HUB_BRIDGE, "up"});
    return made;
}

// A veth between two namespaces; the far end on the namespace's bridge
// when `bridged`.
inline ::testing::AssertionResult StackWire(stackUnitsT &s, const TestNetns &near, const std::string &nearEnd,
                                            const TestNetns &far, const std::string &farEnd, bool bridged)
{
    s.wires.push_back(std::make_unique<TestVeth>(near, nearEnd, far, farEnd));
    ::testing::AssertionResult made = s.wires.back()->Made();
    if (made && bridged)
        made = far.Run({"ip", "link", "set", farEnd, "master", STACK_HUB_BRIDGE});
    return made;
}

// Runs a tool of the build; its output in *output.
inline ::testing::AssertionResult StackTool(const std::vector<std::string> &argv, std::string *output = nullptr)
{
    TestProcess tool(argv);
    int status = -1;
    std::string said;
    const bool ended = tool.Wait(std::chrono::seconds(30), &status, &said);
    if (output != nullptr)
        *output = said;
    if (ended && status == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << argv[0] << " " << argv.back() << ": " << status << ": " << said;
}

// The board directory with board.json, a flash provisioned under the unit's
// id and a volume holding nothing but `bootCfg` as boot.cfg.
inline ::testing::AssertionResult StackBoardMake(stackUnitT &u, const std::string &tag, const std::string &bootCfg)
{
    std::string pattern = std::filesystem::temp_directory_path().string() + "/" + tag + "-stack-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return ::testing::AssertionFailure() << "no board directory";
    u.board = pattern;
    std::ofstream(u.board + "/board.json")
        << "{\"main_board_type\": " << stackUnitsT::BOARD
        << ", \"ethernet\": {\"tsec1\": {\"attach\": \"if:m0\"}}, "
           "\"switch\": {\"ports\": {\"1.0\": \"if:pa\", \"1.1\": \"if:pb\"}}}\n";
    std::ofstream(u.board + "/boot.cfg.host", std::ios::binary) << bootCfg;
    ::testing::AssertionResult made =
        StackTool({QUILLON_BOARD_PATH, "--unit", u.unitId, "--no-factory-config", u.board});
    if (made)
        made = StackTool({QUILLON_FILES_PATH, "--board", u.board, "format", "flash", "QUILLON"});
    if (made)
        made = StackTool({QUILLON_FILES_PATH, "--board", u.board, "put", "flash:/boot.cfg", u.board + "/boot.cfg.host"});
    std::filesystem::remove(u.board + "/boot.cfg.host");
    return made;
}

// The launcher's settings: the board directory and the unit's own.
inline std::vector<std::string> StackUnitEnvironment(const stackUnitT &u)
{
    std::vector<std::string> environment = {"QUILLON_BOARD_DIR=" + u.board};
    environment.insert(environment.end(), u.environment.begin(), u.environment.end());
    return environment;
}

// Starts the unit's launcher in its namespace (its boot runs on meanwhile).
inline bool StackUnitLaunch(stackUnitT &u)
{
    u.launcher = std::make_unique<systemProcessT>();
    std::vector<std::string> argv = {"/usr/sbin/ip", "netns", "exec", u.ns->Name(), VORNAK_PATH, "--unit", u.unitId,
                                     "--no-factory-config"};
    if (!u.package) {
        argv.push_back("--app");
        argv.push_back(QUILLON_PATH);
    }
    return SystemProcessStart(u.launcher.get(), argv, u.unitId, StackUnitEnvironment(u));
}

// Logs in at the console of a unit that was launched, with paging and
// asynchronous messages as the tests read them.
inline ::testing::AssertionResult StackUnitLogin(stackUnitT &u)
{
    ::testing::AssertionResult in = ConsoleLogin(u.launcher.get(), stackUnitsT::BOOT_LIMIT);
    u.up = in;
    if (in)
        SystemCommand(u.launcher.get(), "set asyn=0 page=off", stackUnitsT::COMMAND_LIMIT);
    return in;
}

// Makes the namespaces, bridges and wires, writes each unit's board and
// boot.cfg, boots all units at once and logs in at every console. The
// namespaces' names start with `tag`.
inline void StackUnitsStart(stackUnitsT &s, const std::string &tag, const stackSetupT &setup)
{
    s.missing = TestNetnsMissing();
    if (!s.missing.empty())
        return;
    s.hub = std::make_unique<TestNetns>(tag + "hub");
    s.lan = std::make_unique<TestNetns>(tag + "lan");
    for (const TestNetns *ns : {s.hub.get(), s.lan.get()})
        if (!StackQuiet(*ns) || !StackBridgeMake(*ns)) {
            ADD_FAILURE() << ns->Name() << ": no bridge";
            return;
        }
    if (!s.lan->AddressAdd(STACK_HUB_BRIDGE, std::string(STACK_LAN_ADDRESS) + "/24"))
        return;
    std::string pattern = std::filesystem::temp_directory_path().string() + "/" + tag + "-stack-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "no scratch directory";
        return;
    }
    s.scratch = pattern;
    for (size_t k = 0; k < setup.hosts.size(); k++) {
        auto u = std::make_unique<stackUnitT>();
        u->host = setup.hosts[k];
        u->environment = setup.environment;
        u->package = setup.package;
        const std::string n = std::to_string(k + 1);
        u->ns = std::make_unique<TestNetns>(tag + "u" + n);
        ::testing::AssertionResult made = StackQuiet(*u->ns);
        if (made)
            made = StackWire(s, *u->ns, "m0", *s.lan, "m" + n, true);
        if (made && setup.topology == stackTopologyT::STAR)
            made = StackWire(s, *u->ns, "pb", *s.hub, "u" + n, true);
        if (made && setup.topology == stackTopologyT::CHAIN && k > 0)
            made = StackWire(s, *s.units.back()->ns, "pb", *u->ns, "pa", false);
        std::string bootCfg = "enable ip\r\nadd ip interface=eth0 ipaddress=" + StackLanAddressOf(k) +
                              " mask=255.255.255.0\r\n";
        if (setup.bootLines != nullptr)
            for (const std::string &line : setup.bootLines(k, u->host))
                bootCfg += line + "\r\n";
        if (made)
            made = StackBoardMake(*u, tag, bootCfg);
        s.units.push_back(std::move(u));
        if (!made) {
            ADD_FAILURE() << "unit " << n << ": " << made.message();
            return;
        }
    }
    // A port wired to nothing is a veth of its own, so that every front port
    // the board names is there: port 23 in a star, the chain ends' free ports.
    for (size_t k = 0; k < s.units.size(); k++) {
        const TestNetns &ns = *s.units[k]->ns;
        if (setup.topology == stackTopologyT::STAR || k == 0)
            s.wires.push_back(std::make_unique<TestVeth>(ns, "pa", ns, "xa"));
        if (setup.topology == stackTopologyT::CHAIN && k + 1 == s.units.size())
            s.wires.push_back(std::make_unique<TestVeth>(ns, "pb", ns, "xb"));
    }
    if (!setup.capture.empty()) {
        s.capturePath = s.scratch + "/hub.pcap";
        s.capture = std::make_unique<TestProcess>(
            std::vector<std::string>{"tcpdump", "-i", setup.capture, "-p", "-U", "-s", "0", "-w", s.capturePath},
            s.hub.get());
        if (!s.capture->WaitForOutput("listening on", std::chrono::seconds(10))) {
            ADD_FAILURE() << "tcpdump does not listen on the hub";
            return;
        }
    }
    for (size_t k = 0; k < s.units.size() && k < setup.launched; k++)
        if (!StackUnitLaunch(*s.units[k]))
            return;
    for (size_t k = 0; k < s.units.size() && k < setup.launched; k++)
        if (!StackUnitLogin(*s.units[k])) {
            ADD_FAILURE() << s.units[k]->unitId << ":\n" << SystemOutputGet(s.units[k]->launcher.get());
            return;
        }
}

// Whether every unit that was launched booted and took its login.
inline bool StackUnitsUp(const stackUnitsT &s)
{
    if (s.units.empty())
        return false;
    for (const auto &u : s.units)
        if (u->launcher && !u->up)
            return false;
    return s.units.front()->up;
}

inline systemProcessT *StackConsole(stackUnitsT &s, size_t k)
{
    return s.units[k]->launcher.get();
}

// Waits (bounded) until unit k's console has printed nothing for `quiet`.
inline void StackConsoleQuiet(stackUnitsT &s, size_t k, std::chrono::milliseconds quiet)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (size_t size = SystemOutputGet(StackConsole(s, k)).size(); std::chrono::steady_clock::now() < deadline;) {
        // Silence for `quiet` is what is waited for: the console is read again after it.
        std::this_thread::sleep_for(quiet);
        const size_t now = SystemOutputGet(StackConsole(s, k)).size();
        if (now == size)
            return;
        size = now;
    }
}

// The command at unit k's console and what the console printed until it
// fell quiet after the prompt: an announcement prints a prompt of its own,
// which may come before the command's answer. A missing prompt fails the
// test.
inline std::string StackCommand(stackUnitsT &s, size_t k, const std::string &line)
{
    const size_t from = SystemOutputGet(StackConsole(s, k)).size();
    if (SystemCheckedCommand(StackConsole(s, k), line, stackUnitsT::COMMAND_LIMIT).empty())
        return "";
    StackConsoleQuiet(s, k, std::chrono::milliseconds(150));
    return SystemOutputGet(StackConsole(s, k)).substr(from);
}

// Whether unit k's console shows `text` at least `count` times within
// `limit`. An announcement prints the prompt again after it: the console
// is then let fall quiet (bounded), so that the next command's prompt is
// its own.
inline bool StackConsoleWait(stackUnitsT &s, size_t k, const std::string &text, std::chrono::milliseconds limit,
                             size_t count = 1)
{
    if (!SystemOutputWait(StackConsole(s, k), text, limit, count))
        return false;
    StackConsoleQuiet(s, k, std::chrono::milliseconds(300));
    return true;
}

inline size_t StackConsoleCount(stackUnitsT &s, size_t k, const std::string &text)
{
    return SystemOutputCount(StackConsole(s, k), text);
}

// Whether every unit's console has announced every other unit.
inline bool StackUnitsAnnounced(stackUnitsT &s)
{
    for (size_t k = 0; k < s.units.size(); k++)
        for (const auto &other : s.units)
            if (other->host != s.units[k]->host &&
                StackConsoleCount(s, k, "Stacking host id:" + std::to_string(other->host) + " added to stack") == 0)
                return false;
    return true;
}

// A net-snmp tool (snmpget, snmpwalk, snmpset) in the lan against unit k:
// SNMPv2c with the community, numeric OIDs, 2-s timeout and one retry;
// its output whatever its exit status.
inline std::string StackSnmp(stackUnitsT &s, const std::string &tool, size_t k, const std::string &community,
                             const std::vector<std::string> &arguments)
{
    std::vector<std::string> argv = {tool, "-On", "-v2c", "-c", community, "-t", "2", "-r", "1",
                                     StackLanAddressOf(k)};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::string output;
    s.lan->Run(argv, &output, std::chrono::seconds(30));
    return output;
}

// Powers unit k off through its board's control socket and ends its launcher.
inline ::testing::AssertionResult StackUnitPowerOff(stackUnitsT &s, size_t k)
{
    stackUnitT &u = *s.units[k];
    if (!u.launcher)
        return ::testing::AssertionFailure() << "unit " << k + 1 << " is off already";
    const boardctlRunT off = Boardctl({"--board", u.board, "power-off"});
    SystemUnitKill(u.unitId);
    SystemProcessEnd(u.launcher.get());
    u.launcher.reset();
    u.up = false;
    if (off.status != 0)
        return ::testing::AssertionFailure() << "power-off: " << off.reply;
    return ::testing::AssertionSuccess();
}

// Boots unit k again on its board (the flash as it left it) and logs in.
inline ::testing::AssertionResult StackUnitPowerOn(stackUnitsT &s, size_t k)
{
    stackUnitT &u = *s.units[k];
    if (u.launcher)
        return ::testing::AssertionFailure() << "unit " << k + 1 << " is on already";
    if (!StackUnitLaunch(u))
        return ::testing::AssertionFailure() << "no launcher";
    return StackUnitLogin(u);
}

// Puts nftables rules of the bridge family into the hub's chain "forward"
// (table "faults", made anew): `rules` one a line, such as
// `iifname "u1" oifname "u2" drop` or `numgen random mod 100 < 30 drop`.
inline ::testing::AssertionResult StackFaultsSet(stackUnitsT &s, const std::string &rules)
{
    s.hub->Run({"nft", "delete", "table", "bridge", "faults"});
    const std::string path = s.scratch + "/faults.nft";
    std::ofstream(path) << "table bridge faults {\n  chain forward {\n"
                           "    type filter hook forward priority 0; policy accept;\n"
                        << rules << "\n  }\n}\n";
    return s.hub->Run({"nft", "-f", path});
}

inline ::testing::AssertionResult StackFaultsClear(stackUnitsT &s)
{
    return s.hub->Run({"nft", "delete", "table", "bridge", "faults"});
}

// Powers every unit off and removes everything StackUnitsStart made.
inline void StackUnitsEnd(stackUnitsT &s)
{
    for (auto &u : s.units) {
        if (u->launcher) {
            if (u->up)
                Boardctl({"--board", u->board, "power-off"});
            SystemUnitKill(u->unitId);
            SystemProcessEnd(u->launcher.get());
        }
        u->launcher.reset();
    }
    s.wires.clear();
    for (auto &u : s.units) {
        u->ns.reset();
        if (!u->board.empty())
            std::filesystem::remove_all(u->board);
    }
    s.units.clear();
    s.capture.reset();
    s.hub.reset();
    s.lan.reset();
    if (!s.scratch.empty())
        std::filesystem::remove_all(s.scratch);
}

// Ends the hub's capture (a second more of it first); its file stays.
inline void StackCaptureEnd(stackUnitsT &s)
{
    if (!s.capture)
        return;
    int status = -1;
    s.capture->Wait(std::chrono::seconds(1), &status);
    s.capture.reset();
}
