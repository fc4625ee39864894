// Three booted board-255 units of the campus, set up at their consoles:
// U1, U2 and U3 in a triangle of front-port cables (ports 5 and 6) under
// RSTP with U1 the root, and U2 and U3 also a stack (host ids 2 and 3) over
// VLAN 4000 on their own cable (port 7), that VLAN in a spanning-tree
// instance of its own that stays disabled so the stack link always
// forwards. Unit n has VLAN n0 on port 1 with a host (198.18.n0.10) and
// an IP interface 198.18.n0.1, VLAN 1 on port 3 with a backbone host
// (198.18.100.1n) and an IP interface 198.18.100.n on which RIP runs,
// GVRP, a name server and an SNMP community and v3 user; every eth0 is on
// one management bridge (198.18.255.n, the bridge .254).
//
// The stack: SHOW STACK on both lists both hosts; a line with a host-list
// prefix typed on a telnet session to U2 runs on U3 and its answer comes
// back; CREATE CONFIG typed on a telnet session to the stack's master
// writes a script with the other unit's own lines in it; powered off, the
// master leaves the other unit master, whose hosts still reach U1's hosts
// switched and routed (RIP) and whose SNMP still answers.
//
// The round trip: CREATE CONFIG and SET CONFIG on every unit, then a
// boardctl reset of all three; after the start-up the stack, spanning tree
// (one discarding port in the triangle), GVRP, the RIP routes, the name
// server and SNMP are back without anything retyped, and a second CREATE
// CONFIG writes the same bytes on each unit. A unit's front cables are down
// while it boots, so that no loop closes before its spanning tree runs.
// One set of units for the whole file, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "front_hosts_unit.h"
#include "stack_shown.h"
#include "system_shown_file.h"
#include "system_tmux_pane.h"
#include "test_netsnmp_state.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t UNITS = 3;
constexpr char SUCCESS[] = "Operation successful";
constexpr char LAN_BRIDGE[] = "br0";
constexpr char LAN_ADDRESS[] = "198.18.255.254";
constexpr char COMMUNITY[] = "campus";
constexpr char PASSWORD[] = "campus1";
constexpr auto COMMAND_LIMIT = frontHostsUnitT::COMMAND_LIMIT;
constexpr auto JOIN_LIMIT = 60s;
// Inactivity (12 s) and the purge (2 s) with room for a loaded machine.
constexpr auto LEAVE_LIMIT = 45s;
constexpr auto SETTLE_LIMIT = 45s;
constexpr auto ANSWER_LIMIT = 20s;
// A boot that runs a whole saved script, three units at once on two cores.
constexpr auto BOOT_LIMIT = 90s;

// Front ports (0 = front port 1).
constexpr uint32_t HOST_PORT = 0;
constexpr uint32_t BACKBONE_PORT = 2;
constexpr uint32_t LOOP_PORTS[] = {4, 5};
constexpr uint32_t STACK_PORT = 6;

// The cables: U1-U2 and U2-U3 up from the start, U1-U3 (closing the
// triangle) and the stack cable U2-U3 once their protocols run.
const std::vector<frontHostsCableT> CABLES = {
    {0, 4, 1, 4}, {1, 5, 2, 5}, {0, 5, 2, 4, true}, {1, STACK_PORT, 2, STACK_PORT, true}};
constexpr size_t CLOSING_CABLE = 2;
constexpr size_t STACK_CABLE = 3;

struct campusT {
    frontHostsUnitsT set;
    std::string tag = "m3s";
    std::unique_ptr<TestNetns> lan;
    bool built = false;
};

campusT *campus_f = nullptr;

std::string N(size_t k) { return std::to_string(k + 1); }
// Unit k's host id, 0 for U1 which is no stack member.
uint32_t HostId(size_t k) { return k == 0 ? 0 : static_cast<uint32_t>(k + 1); }
// A front port as unit k's port lists name it: host.bay.port once it has a host id.
std::string Port(size_t k, uint32_t port)
{
    const std::string p = std::to_string(port + 1);
    return HostId(k) == 0 ? p : std::to_string(HostId(k)) + ".0." + p;
}
std::string LanAddress(size_t k) { return "198.18.255." + N(k); }
std::string SubnetHost(size_t k) { return "198.18." + N(k) + "0.10"; }
std::string SubnetGateway(size_t k) { return "198.18." + N(k) + "0.1"; }
std::string BackboneHost(size_t k) { return "198.18.100.1" + N(k); }

frontHostsUnitT &Unit(size_t k) { return *campus_f->set.units[k]; }
systemProcessT *Console(size_t k) { return &Unit(k).launcher; }
const TestNetns &SubnetHostNs(size_t k) { return *Unit(k).hosts[0]; }
const TestNetns &BackboneHostNs(size_t k) { return *FrontHostsPeerGet(Unit(k), "b"); }

// Waits (bounded) until unit k's console has printed nothing for `quiet`.
void Quiet(size_t k, std::chrono::milliseconds quiet)
{
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    for (size_t size = SystemOutputGet(Console(k)).size(); std::chrono::steady_clock::now() < deadline;) {
        // Silence for `quiet` is what is waited for: the console is read again after it.
        std::this_thread::sleep_for(quiet);
        const size_t now = SystemOutputGet(Console(k)).size();
        if (now == size)
            return;
        size = now;
    }
}

// The command at unit k's console and all the console printed until it
// fell quiet after the prompt: a stack announcement prints a prompt of its
// own, which may come before the command's answer.
std::string Command(size_t k, const std::string &line)
{
    const size_t from = SystemOutputGet(Console(k)).size();
    if (SystemCheckedCommand(Console(k), line, COMMAND_LIMIT).empty())
        return "";
    Quiet(k, 150ms);
    return SystemOutputGet(Console(k)).substr(from);
}

// The console lines that set unit k up, in an order in which no loop
// closes: the stack's VLAN and instance before the stack cable is up, the
// spanning tree before the closing cable is.
std::vector<std::string> SetupLines(size_t k)
{
    const std::string n = N(k);
    std::vector<std::string> lines;
    if (HostId(k) != 0)
        lines = {"set system hostid=" + n,
                 "create vlan=stack vid=4000",
                 "add vlan=4000 port=" + Port(k, STACK_PORT),
                 "create stp=stk",
                 "add stp=stk vlan=stack",
                 "add stack interface=vlan4000",
                 "set stack authentication=md5 password=" + std::string(PASSWORD),
                 "enable stack"};
    const std::vector<std::string> rest = {
        "enable ip",
        "add ip interface=eth0 ipaddress=" + LanAddress(k) + " mask=255.255.255.0",
        "create vlan=v" + n + "0 vid=" + n + "0",
        "add vlan=" + n + "0 port=" + Port(k, HOST_PORT),
        "add ip interface=vlan" + n + "0 ipaddress=" + SubnetGateway(k) + " mask=255.255.255.0",
        "add ip interface=vlan1 ipaddress=198.18.100." + n + " mask=255.255.255.0",
        "set stp=default mode=rapid",
        "set stp=default forwarddelay=4 hellotime=1 maxage=6 priority=" + std::string(k == 0 ? "4096" : "32768"),
        "set stp=default port=" + Port(k, HOST_PORT) + "," + Port(k, BACKBONE_PORT) + " edgeport=yes",
        "enable stp=default",
        "enable garp=gvrp",
        "set garp=gvrp timer jointime=4 leavetime=12 leavealltime=96",
        "add ip rip interface=vlan1 send=rip2 receive=rip2",
        "set ip riptimer update=1 invalid=3 holddown=1 flush=4",
        "set ip nameserver=" + std::string(LAN_ADDRESS),
        "enable snmp",
        "create snmp community=" + std::string(COMMUNITY) + " access=write",
        "add snmp community=" + std::string(COMMUNITY) + " manager=" + LAN_ADDRESS,
        "add snmp view=all oid=1.3.6.1 type=include",
        "add snmp group=ops securitylevel=authpriv readview=all writeview=all",
        "add snmp user=ops group=ops authprotocol=sha authpassword=authpass12 privprotocol=des "
        "privpassword=privpass12"};
    // SNMP's lines need a host list at the console of a stacking unit.
    const std::string hosts = HostId(k) != 0 ? n + ": " : "";
    for (const std::string &line : rest)
        lines.push_back(line.rfind("enable snmp", 0) == 0 || line.find(" snmp ") != std::string::npos ? hosts + line
                                                                                                       : line);
    return lines;
}

// A cable's end in unit a's namespace up or down.
::testing::AssertionResult CableSet(size_t cable, bool up)
{
    const std::string end = campus_f->tag + "c" + std::to_string(cable) + "a";
    return Unit(CABLES[cable].a).unitNs->Run({"ip", "link", "set", end, up ? "up" : "down"});
}

// Every cable end in unit k's own namespace up or down: the unit's front
// cables go dark (both ends lose their carrier) or come back.
::testing::AssertionResult UnitCablesSet(size_t k, bool up)
{
    for (size_t c = 0; c < CABLES.size(); c++) {
        const char end = CABLES[c].a == k ? 'a' : CABLES[c].b == k ? 'b' : 0;
        if (end == 0)
            continue;
        const std::string name = campus_f->tag + "c" + std::to_string(c) + end;
        if (auto set = Unit(k).unitNs->Run({"ip", "link", "set", name, up ? "up" : "down"}); !set)
            return set;
    }
    return ::testing::AssertionSuccess();
}

// The management hosts' ends of the eth0 veths move onto one bridge in
// the lan namespace (m1 to m3), so that every unit and the manager share a
// LAN as a stack's SNMP needs.
::testing::AssertionResult LanJoin()
{
    campus_f->lan = std::make_unique<TestNetns>(campus_f->tag + "lan");
    const TestNetns &lan = *campus_f->lan;
    ::testing::AssertionResult made = lan.Made();
    for (const char *knob : {"net.ipv6.conf.all.disable_ipv6=1", "net.ipv6.conf.default.disable_ipv6=1"})
        if (made)
            made = lan.Run({"sysctl", "-qw", knob});
    if (made)
        made = lan.Run({"ip", "link", "add", LAN_BRIDGE, "type", "bridge", "stp_state", "0", "forward_delay", "0"});
    if (made)
        made = lan.AddressAdd(LAN_BRIDGE, std::string(LAN_ADDRESS) + "/24");
    for (size_t k = 0; k < UNITS && made; k++) {
        const std::string name = "m" + N(k);
        made = Unit(k).management->Run({"ip", "link", "set", "e0", "netns", lan.Name(), "name", name});
        if (made)
            made = lan.Run({"ip", "link", "set", name, "master", LAN_BRIDGE, "up"});
    }
    return made;
}

// The hosts' addresses and routes: the subnet host through its unit, the
// backbone hosts on VLAN 1.
::testing::AssertionResult HostsAddress()
{
    for (size_t k = 0; k < UNITS; k++) {
        ::testing::AssertionResult made = SubnetHostNs(k).AddressAdd("eth0", SubnetHost(k) + "/24");
        if (made)
            made = SubnetHostNs(k).Run({"ip", "route", "add", "default", "via", SubnetGateway(k)});
        if (made)
            made = BackboneHostNs(k).AddressAdd("eth0", BackboneHost(k) + "/24");
        if (!made)
            return made;
    }
    return ::testing::AssertionSuccess();
}

// A net-snmp tool in the lan against unit k: numeric OIDs, 2-s timeout and
// one retry, SNMPv2c with the community or v3 authPriv as the user; its
// output whatever its exit status.
std::string Snmp(const std::string &tool, size_t k, bool v3, const std::vector<std::string> &arguments)
{
    std::vector<std::string> argv = {tool, "-On", "-t", "2", "-r", "1"};
    const std::vector<std::string> security =
        v3 ? std::vector<std::string>{"-v3", "-l", "authPriv", "-u", "ops", "-a", "SHA", "-A", "authpass12", "-x",
                                      "DES", "-X", "privpass12"}
           : std::vector<std::string>{"-v2c", "-c", COMMUNITY};
    argv.insert(argv.end(), security.begin(), security.end());
    argv.push_back(LanAddress(k));
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::string output;
    campus_f->lan->Run(argv, &output, 30s);
    return output;
}

// Whether sysUpTime comes back from unit k.
bool SnmpAnswers(size_t k, bool v3)
{
    return StackHas(Snmp("snmpget", k, v3, {".1.3.6.1.2.1.1.3.0"}), ".1.3.6.1.2.1.1.3.0 = Timeticks:");
}

// Whether `from` reaches `to` by ping within `limit`: rounds of three
// pings until one round gets an answer.
bool Reaches(const TestNetns &from, const std::string &to, std::chrono::seconds limit = 30s)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    do {
        std::string output;
        if (from.Run({"ping", "-c", "3", "-i", "0.3", "-W", "1", to}, &output, 10s))
            return true;
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

// Why unit k's subnet host does not reach unit `to`'s: what the host
// reaches on the way, and both units' ARP, forwarding and routing tables.
std::string RouteDiagnosis(size_t k, size_t to);

// The value after a label's dot leader.
std::string Field(const std::string &text, const std::string &label)
{
    std::smatch match;
    const std::regex pattern(label + " \\.+ ([^\\r\\n]*)");
    return std::regex_search(text, match, pattern) ? match[1].str() : "";
}

// Waits (bounded) until the triangle has settled: exactly one of its loop
// ports discarding and every other one forwarding.
::testing::AssertionResult Converged()
{
    std::string states;
    const bool settled = TestWaitUntil(
        [&states] {
            states.clear();
            size_t discarding = 0;
            size_t forwarding = 0;
            for (size_t k = 0; k < UNITS; k++)
                for (uint32_t port : LOOP_PORTS) {
                    const std::string state = Field(Command(k, "show stp=default port=" + Port(k, port)), "     State");
                    discarding += state == "Discarding";
                    forwarding += state == "Forwarding";
                    states += "U" + N(k) + " port " + std::to_string(port + 1) + ": " + state + "\n";
                }
            return discarding == 1 && forwarding == 2 * UNITS - 1;
        },
        SETTLE_LIMIT, 500ms);
    if (settled)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the triangle did not settle:\n" << states;
}

// What a unit shows of its protocols, without what follows the clock or
// the order of learning: SHOW STP without its topology-change lines, the
// GVRP application, the routes without their ages, the name server, and
// SNMP without the engine's boots and time. The routes, and a list of
// VLANs continued on further lines (learnt ones come in the order GVRP
// heard them), are sorted.
std::string Protocols(size_t k)
{
    static const std::regex route(R"(^([0-9]+\.[0-9.]+ .*[^ ]) +[0-9]+ *$)");
    static const std::regex sorted(R"(^( +[0-9]+ \([^)]*\)|[0-9]+\.[0-9.]+ .*)$)");
    std::vector<std::string> rows;
    for (const char *line : {"show stp", "show garp", "show ip route", "show ip dns", "show snmp"}) {
        const std::vector<std::string> shown = StackLines(Command(k, line));
        for (size_t i = 0; i < shown.size(); i++) {
            const std::string &row = shown[i];
            if (StackHas(row, " TC ") || StackHas(row, "Topology") || StackHas(row, "Manager >") ||
                StackHas(row, "Stacking host") || StackHas(row, "snmpEngineBoots") || StackHas(row, "snmpEngineTime"))
                continue;
            // A route is two lines: its first without the age, then its second;
            // equal-cost routes come in the order they were learnt.
            std::smatch match;
            if (std::regex_match(row, match, route) && i + 1 < shown.size())
                rows.push_back(match[1].str() + " |" + shown[++i]);
            else
                rows.push_back(row);
        }
    }
    for (size_t at = 0; at < rows.size();) {
        size_t end = at;
        while (end < rows.size() && std::regex_match(rows[end], sorted))
            end++;
        std::sort(rows.begin() + static_cast<std::ptrdiff_t>(at), rows.begin() + static_cast<std::ptrdiff_t>(end));
        at = end == at ? at + 1 : end;
    }
    std::string kept;
    for (const std::string &row : rows)
        kept += row + "\n";
    return kept;
}

// Whether what unit k shows of its protocols holds the other units' subnet
// VLANs registered by GVRP and their subnets' routes learnt by RIP.
bool Learnt(size_t k, const std::string &shown)
{
    for (size_t other = 0; other < UNITS; other++) {
        if (other == k)
            continue;
        const std::string vid = N(other) + "0";
        if (!StackHas(shown, "gvrp" + vid + " (" + vid + ")") || !StackHas(shown, "198.18." + vid + ".0 "))
            return false;
    }
    return true;
}

// SHOW SNMP's count of the engine's boots, -1 when not shown.
long EngineBoots(size_t k)
{
    const std::string boots = Field(Command(k, "show snmp"), "    snmpEngineBoots");
    return boots.empty() ? -1 : std::stol(boots);
}

// Unit k's SHOW STACK with debugging on: its member rows.
std::vector<std::vector<std::string>> Members(size_t k)
{
    return StackMembers(Command(k, "show stack"));
}

// The DM as unit k's SHOW STACK names it in its own row, "" when none.
std::string DmSeenBy(size_t k)
{
    for (const auto &row : Members(k))
        if (row[0] == std::to_string(HostId(k)) && row.size() == 5)
            return row[2];
    return "";
}

// Waits (bounded) until the stack units agree on a DM; its unit index,
// UNITS when they never do.
size_t StackMaster()
{
    size_t master = UNITS;
    StackShownUntil(
        [&master] {
            const std::string two = DmSeenBy(1);
            master = !two.empty() && two == DmSeenBy(2) && (two == "2" || two == "3") ? std::stoul(two) - 1 : UNITS;
            return two;
        },
        [&master](const std::string &) { return master != UNITS; }, SETTLE_LIMIT);
    return master;
}

// Powers unit k off through its board's control socket and ends its launcher.
::testing::AssertionResult PowerOff(size_t k)
{
    const boardctlRunT off = Boardctl({"--board", Unit(k).board, "power-off"});
    SystemUnitKill(Unit(k).unitId);
    SystemProcessEnd(Console(k));
    Unit(k).booted = false;
    if (off.status != 0)
        return ::testing::AssertionFailure() << "power-off: " << off.reply;
    return ::testing::AssertionSuccess();
}

// What unit k's console has shown of its start-ups and login prompts so far.
struct bootsSeenT {
    size_t started = 0;
    size_t logins = 0;
};
bootsSeenT BootsSeen(size_t k)
{
    return {SystemOutputCount(Console(k), " Switch startup complete"), SystemOutputCount(Console(k), "login: ")};
}

// Waits for unit k's next start-up after `seen` and logs in at its console
// (the console keeps what earlier boots printed).
::testing::AssertionResult LoginAfter(size_t k, const bootsSeenT &seen)
{
    systemProcessT *console = Console(k);
    if (!SystemOutputWait(console, " Switch startup complete", BOOT_LIMIT, seen.started + 1) ||
        !SystemOutputWait(console, "login: ", BOOT_LIMIT, seen.logins + 1))
        return ::testing::AssertionFailure() << "unit " << N(k) << " did not start:\n" << SystemOutputGet(console);
    const size_t passwords = SystemOutputCount(console, "Password: ");
    const size_t prompts = SystemOutputCount(console, SYSTEM_MANAGER_PROMPT);
    if (!SystemInputWrite(console, "manager\r") ||
        !SystemOutputWait(console, "Password: ", COMMAND_LIMIT, passwords + 1) ||
        !SystemInputWrite(console, std::string(SYSTEM_MANAGER_PASSWORD) + "\r") ||
        !SystemOutputWait(console, SYSTEM_MANAGER_PROMPT, COMMAND_LIMIT, prompts + 1))
        return ::testing::AssertionFailure() << "unit " << N(k) << ": no login:\n" << SystemOutputGet(console);
    Unit(k).booted = true;
    SystemCommand(console, "set asyn=0 page=off", COMMAND_LIMIT);
    return ::testing::AssertionSuccess();
}

// Boots unit k again on its board, its cables dark until it has started.
::testing::AssertionResult PowerOn(size_t k)
{
    frontHostsUnitT &u = Unit(k);
    if (auto dark = UnitCablesSet(k, false); !dark)
        return dark;
    const bootsSeenT seen = BootsSeen(k);
    if (!SystemProcessStart(&u.launcher,
                            {"/usr/sbin/ip", "netns", "exec", u.unitNs->Name(), VORNAK_PATH, "--unit", u.unitId,
                             "--app", QUILLON_PATH},
                            u.unitId, {"QUILLON_BOARD_DIR=" + u.board}))
        return ::testing::AssertionFailure() << "no launcher";
    if (auto in = LoginAfter(k, seen); !in)
        return in;
    return UnitCablesSet(k, true);
}

// Resets every board at once with boardctl, each unit's cables dark until
// it has started again, and logs in at each console.
::testing::AssertionResult ResetAll()
{
    std::vector<bootsSeenT> seen;
    for (size_t k = 0; k < UNITS; k++) {
        if (auto dark = UnitCablesSet(k, false); !dark)
            return dark;
        seen.push_back(BootsSeen(k));
    }
    for (size_t k = 0; k < UNITS; k++)
        if (const boardctlRunT reset = Boardctl({"--board", Unit(k).board, "reset"}); reset.status != 0)
            return ::testing::AssertionFailure() << "unit " << N(k) << " reset: " << reset.reply;
    for (size_t k = 0; k < UNITS; k++)
        if (auto in = LoginAfter(k, seen[k]); !in)
            return in;
    for (size_t k = 0; k < UNITS; k++)
        if (auto lit = UnitCablesSet(k, true); !lit)
            return lit;
    return ::testing::AssertionSuccess();
}

// Whether unit k's console has announced host `host` joining at least `count` times within the limit.
bool Joined(size_t k, uint32_t host, size_t count = 1)
{
    if (!SystemOutputWait(Console(k), "Stacking host id:" + std::to_string(host) + " added to stack", JOIN_LIMIT,
                          count))
        return false;
    Quiet(k, 300ms);
    return true;
}

// A file of unit k's flash, read with quillon-files while the unit is off.
std::string FlashFile(size_t k, const std::string &name)
{
    const std::string copy = Unit(k).board + "/" + name + ".host";
    std::filesystem::remove(copy);
    TestProcess get({QUILLON_FILES_PATH, "--board", Unit(k).board, "get", "flash:/" + name, copy});
    int status = -1;
    if (!get.Wait(30s, &status) || status != 0)
        return "(unreadable)";
    std::ifstream in(copy, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string RouteDiagnosis(size_t k, size_t to)
{
    std::string found = "\nfrom U" + N(k) + "'s subnet host to U" + N(to) + "'s:\n";
    for (const std::string &address : {SubnetGateway(k), "198.18.100." + N(k), "198.18.100." + N(to), SubnetGateway(to),
                                       SubnetHost(to)}) {
        std::string output;
        const bool reached = SubnetHostNs(k).Run({"ping", "-c", "2", "-i", "0.3", "-W", "1", address}, &output, 10s);
        found += address + (reached ? " reached\n" : " not reached\n");
    }
    for (size_t unit : {k, to})
        for (const char *line : {"show ip arp", "show switch fdb", "show switch table=ip", "show stp port"})
            found += "U" + N(unit) + ": " + Command(unit, line);
    return found;
}

class M3CampusStackPeersTest : public ::testing::Test {
protected:
    // Declared first, so that it goes after the processes the fixture holds.
    TestNetSnmpState netSnmp_;

    static void SetUpTestSuite()
    {
        campus_f = new campusT;
        std::vector<frontHostsSetupT> setups(UNITS);
        for (frontHostsSetupT &setup : setups) {
            setup.hosts = 1;
            setup.management = true;
            setup.peerPorts = {{BACKBONE_PORT, "b", "eth0"}};
        }
        FrontHostsUnitsStart(campus_f->set, campus_f->tag, setups, CABLES);
        if (!campus_f->set.booted)
            return;
        campus_f->built = LanJoin() && HostsAddress();
    }

    static void TearDownTestSuite()
    {
        FrontHostsUnitsEnd(campus_f->set);
        campus_f->lan.reset();
        delete campus_f;
        campus_f = nullptr;
    }

    void SetUp() override
    {
        if (!campus_f->set.missing.empty())
            GTEST_SKIP() << campus_f->set.missing;
        for (const char *tool : {"/usr/bin/snmpget", "/usr/bin/telnet", "/usr/bin/tmux"})
            if (access(tool, X_OK) != 0)
                GTEST_SKIP() << tool << " is not installed";
        ASSERT_TRUE(campus_f->set.booted);
        ASSERT_TRUE(campus_f->built);
    }

    // Debian's telnet in the lan, logged in as manager at unit k.
    static std::unique_ptr<systemTmuxPaneT> TelnetTo(size_t k)
    {
        auto telnet = std::make_unique<systemTmuxPaneT>(Unit(k).unitId + "t");
        telnet->Start("ip netns exec " + campus_f->lan->Name() + " telnet " + LanAddress(k));
        EXPECT_TRUE(telnet->Login("manager", SYSTEM_MANAGER_PASSWORD, 20s)) << telnet->Output();
        return telnet;
    }

    // The line typed on the session and what it printed from then on, once
    // `until` has come and the prompt after it, the end of every host's
    // answer (bounded).
    static std::string Typed(systemTmuxPaneT &telnet, const std::string &line, const std::string &until)
    {
        const size_t from = telnet.Mark();
        telnet.Line(line);
        EXPECT_TRUE(telnet.Shows(until, from, ANSWER_LIMIT)) << line;
        const size_t at = telnet.Output().find(until, from);
        if (at != std::string::npos) {
            EXPECT_TRUE(telnet.Shows("Manager > ", at + until.size(), ANSWER_LIMIT)) << line;
        }
        return telnet.Output().substr(from);
    }
};

TEST_F(M3CampusStackPeersTest, TheStackSurvivesItsMasterAndEveryUnitComesBackFromItsSavedConfiguration)
{
    // Set up at the consoles; each cable that closes a loop comes up once
    // its protocol runs on both of its units.
    for (size_t k = 0; k < UNITS; k++)
        for (const std::string &line : SetupLines(k)) {
            const std::string shown = Command(k, line);
            EXPECT_FALSE(StackHas(shown, "Error") || StackHas(shown, "rror (")) << "unit " << N(k) << ": " << shown;
        }
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(CableSet(CLOSING_CABLE, true));
    ASSERT_TRUE(CableSet(STACK_CABLE, true));
    ASSERT_TRUE(Converged());

    // The stack: both units list both hosts.
    ASSERT_TRUE(Joined(1, 3)) << SystemOutputGet(Console(1));
    ASSERT_TRUE(Joined(2, 2)) << SystemOutputGet(Console(2));
    for (size_t k : {1, 2})
        EXPECT_TRUE(StackHas(Command(k, "enable stack debug=state"), SUCCESS)) << k;
    for (size_t k : {1, 2}) {
        const auto rows = Members(k);
        std::vector<std::string> hosts;
        for (const auto &row : rows)
            hosts.push_back(row[0]);
        EXPECT_EQ(hosts.size(), 2u) << Command(k, "show stack");
        EXPECT_NE(std::find(hosts.begin(), hosts.end(), "2"), hosts.end());
        EXPECT_NE(std::find(hosts.begin(), hosts.end(), "3"), hosts.end());
    }
    const size_t master = StackMaster();
    ASSERT_LT(master, UNITS) << Command(1, "show stack") << Command(2, "show stack");
    const size_t other = master == 1 ? 2 : 1;

    // A line for host 3 typed at U2's telnet runs on U3: its answer, with
    // U3's own subnet, comes back under U3's header alone.
    {
        auto telnet = TelnetTo(1);
        ASSERT_FALSE(HasFailure());
        const std::string answer = Typed(*telnet, "3: show ip interface", "\r\nStack Host 3:\r\n");
        const size_t at = answer.find("\r\nStack Host 3:\r\n");
        ASSERT_NE(at, std::string::npos) << answer;
        EXPECT_TRUE(StackHas(answer.substr(at), SubnetGateway(2))) << answer;
        EXPECT_FALSE(StackHas(answer.substr(at), SubnetGateway(1))) << answer;
    }
    // CREATE CONFIG typed at the master's telnet gathers the other unit's
    // configuration: the script holds the other's own lines under its host id.
    {
        auto telnet = TelnetTo(master);
        ASSERT_FALSE(HasFailure());
        Typed(*telnet, "create config=stack.cfg", "Configuration file (stack.cfg) was successfully written");
        const std::vector<std::string> script =
            SystemShownFileLines(Command(master, "show file=flash:stack.cfg"), "flash:stack.cfg");
        const std::string mine = std::to_string(HostId(master)) + ": ";
        const std::string theirs = std::to_string(HostId(other)) + ": ";
        auto holds = [&script](const std::string &prefix, const std::string &part) {
            return std::any_of(script.begin(), script.end(), [&](const std::string &line) {
                return line.rfind(prefix, 0) == 0 && StackHas(line, part);
            });
        };
        EXPECT_TRUE(holds(theirs + "set system hostid=" + std::to_string(HostId(other)), "")) << theirs;
        EXPECT_TRUE(holds(theirs, SubnetGateway(other))) << theirs;
        EXPECT_TRUE(holds(mine, SubnetGateway(master))) << mine;
    }

    // The stack-wide script travels to the other unit, which boots from a
    // script of the same name: once the stack's time is set, the master's
    // new file is dated now and the other's own copy, written before, is
    // older, so the other fetches the master's.
    {
        EXPECT_TRUE(StackHas(Command(other, "create config=stack.cfg"), SUCCESS)) << other;
        Command(other, "set config=stack.cfg");
        const std::vector<std::string> own =
            SystemShownFileLines(Command(other, "show file=flash:stack.cfg"), "flash:stack.cfg");
        const std::string timeSet = Command(master, "set time=12:00:00 date=31-dec-2026");
        EXPECT_FALSE(StackHas(timeSet, "rror")) << timeSet;
        auto telnet = TelnetTo(master);
        ASSERT_FALSE(HasFailure());
        Typed(*telnet, "create config=stack.cfg", "Configuration file (stack.cfg) was successfully written");
        const std::vector<std::string> written =
            SystemShownFileLines(Command(master, "show file=flash:stack.cfg"), "flash:stack.cfg");
        ASSERT_NE(own, written) << "the other unit's own script is not the stack-wide one";
        std::vector<std::string> arrived;
        TestWaitUntil(
            [&] {
                arrived = SystemShownFileLines(Command(other, "show file=flash:stack.cfg"), "flash:stack.cfg");
                return arrived == written;
            },
            60s, 500ms);
        EXPECT_EQ(arrived, written) << "the master's stack.cfg on unit " << N(other);
    }

    // The round trip's first half: every unit's configuration saved as its
    // boot script, and what each shows of its protocols once all is learnt.
    for (size_t k = 0; k < UNITS; k++) {
        const std::string name = "u" + N(k) + ".cfg";
        EXPECT_TRUE(StackHas(Command(k, "create config=" + name), SUCCESS)) << k;
        // A stacking unit takes SET CONFIG without a word: SHOW CONFIG tells.
        Command(k, "set config=" + name);
        const std::string config = Command(k, "show config");
        EXPECT_TRUE(StackHas(config, name)) << config;
    }
    for (size_t k = 0; k < UNITS; k++)
        EXPECT_TRUE(Reaches(SubnetHostNs(k), SubnetHost((k + 1) % UNITS))) << RouteDiagnosis(k, (k + 1) % UNITS);
    // Taken once GVRP has registered every other unit's subnet VLAN and RIP
    // has brought its route: a LeaveAll that a loaded unit answers late
    // deregisters a VLAN for a moment.
    std::vector<std::string> before(UNITS);
    for (size_t k = 0; k < UNITS; k++) {
        before[k] = StackShownUntil([k] { return Protocols(k); },
                                    [k](const std::string &shown) { return Learnt(k, shown); }, SETTLE_LIMIT);
        EXPECT_TRUE(Learnt(k, before[k])) << "unit " << N(k) << ":\n" << before[k];
    }
    for (size_t k = 0; k < UNITS; k++) {
        EXPECT_TRUE(SnmpAnswers(k, false)) << Snmp("snmpget", k, false, {".1.3.6.1.2.1.1.3.0"});
        EXPECT_TRUE(SnmpAnswers(k, true)) << Snmp("snmpget", k, true, {".1.3.6.1.2.1.1.3.0"});
    }

    // The master powered off: the other unit says it is gone and is DM
    // itself; its hosts reach U1's switched and routed, and SNMP answers.
    const size_t masterJoins = SystemOutputCount(Console(other), "Stacking host id:" + std::to_string(HostId(master)) +
                                                                     " added to stack");
    ASSERT_TRUE(PowerOff(master));
    EXPECT_TRUE(SystemOutputWait(Console(other),
                                 "Stacking host id:" + std::to_string(HostId(master)) + " removed from stack",
                                 LEAVE_LIMIT))
        << SystemOutputGet(Console(other));
    Quiet(other, 300ms);
    const std::string alone = StackShownUntil([other] { return Command(other, "show stack"); },
                                              [other](const std::string &) {
                                                  return DmSeenBy(other) == std::to_string(HostId(other));
                                              },
                                              SETTLE_LIMIT);
    EXPECT_EQ(DmSeenBy(other), std::to_string(HostId(other))) << alone;
    EXPECT_TRUE(Reaches(BackboneHostNs(other), BackboneHost(0))) << "switched to U1's backbone host";
    EXPECT_TRUE(Reaches(SubnetHostNs(other), SubnetHost(0))) << "routed to U1's subnet host";
    EXPECT_TRUE(SnmpAnswers(other, false)) << Snmp("snmpget", other, false, {".1.3.6.1.2.1.1.3.0"});

    // Powered on, the master boots its saved script and rejoins the stack.
    ASSERT_TRUE(PowerOn(master));
    EXPECT_TRUE(Joined(other, HostId(master), masterJoins + 1)) << SystemOutputGet(Console(other));

    // The round trip: every board reset; the protocols come back from the
    // scripts, and each unit writes its script again byte for byte.
    const size_t joins = SystemOutputCount(Console(1), "Stacking host id:3 added to stack");
    std::vector<long> boots(UNITS);
    for (size_t k = 0; k < UNITS; k++)
        boots[k] = EngineBoots(k);
    ASSERT_TRUE(ResetAll());
    EXPECT_TRUE(Joined(1, 3, joins + 1)) << SystemOutputGet(Console(1));
    ASSERT_TRUE(Converged());
    for (size_t k = 0; k < UNITS; k++)
        EXPECT_TRUE(Reaches(SubnetHostNs(k), SubnetHost((k + 1) % UNITS))) << RouteDiagnosis(k, (k + 1) % UNITS);
    for (size_t k = 0; k < UNITS; k++) {
        const std::string after = StackShownUntil([k] { return Protocols(k); },
                                                  [&before, k](const std::string &shown) { return shown == before[k]; },
                                                  SETTLE_LIMIT);
        EXPECT_EQ(after, before[k]) << "unit " << N(k);
        EXPECT_EQ(EngineBoots(k), boots[k] + 1) << "unit " << N(k) << ": the reset is one more boot of its engine";
        EXPECT_TRUE(SnmpAnswers(k, false)) << Snmp("snmpget", k, false, {".1.3.6.1.2.1.1.3.0"});
        EXPECT_TRUE(SnmpAnswers(k, true)) << Snmp("snmpget", k, true, {".1.3.6.1.2.1.1.3.0"});
    }
    for (size_t k = 0; k < UNITS; k++)
        EXPECT_TRUE(StackHas(Command(k, "create config=again.cfg"), SUCCESS)) << k;
    for (size_t k = 0; k < UNITS; k++)
        ASSERT_TRUE(PowerOff(k));
    for (size_t k = 0; k < UNITS; k++) {
        const std::string first = FlashFile(k, "u" + N(k) + ".cfg");
        EXPECT_NE(first, "(unreadable)");
        EXPECT_EQ(FlashFile(k, "again.cfg"), first) << "unit " << N(k);
    }
}

}  // namespace
