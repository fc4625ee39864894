// Routing, names and management of a campus of three booted board-255
// units against real peers. The units form a line U1 - U2 - U3 (U1 port 11
// to U2 port 11, U2 port 12 to U3 port 11) carrying VLANs 10 and 20 tagged,
// with rapid spanning tree on the shortest timers (no loop closes, but the
// bridge MIB's spanning-tree objects are live) and LACP, each cable's ends
// partners. U1 routes: vlan10 198.18.10.1/24, vlan20 198.18.20.1/24 and
// vlan50 198.18.50.1/24, VLAN 50 being port 2 alone, a routed port to frr
// (zebra and ripd, started by the test with their sockets in its own
// directory and ended by pid) at 198.18.50.2, with 198.19.50.0/24 behind it
// (host f 198.19.50.10). dnsmasq answers names in VLAN 20 (198.18.20.10 on
// U1 port 1); hosts in VLAN 10 are on port 1 of U2 (198.18.10.20) and U3
// (198.18.10.30). Every unit's eth0 is on the lan bridge (198.18.255.k),
// where net-snmp's tools and snmptrapd run at 198.18.255.254. In phases on one boot: ripd learns U1's
// VLAN 10 and 20 subnets and U1 learns frr's far one (SHOW IP ROUTE,
// protocol RIP, and SHOW SWITCH TABLE=IP), U3's host pings f routed by
// U1's chips; PING and TRACE by name at U1's console through dnsmasq (SET
// IP NAMESERVER), the names in TRACE's hops; then SNMP to every unit:
// snmpwalk -v2c and snmpbulkwalk -v3 authPriv (SHA, DES) of the MIB-II
// system, interfaces, IP and TCP groups, the bridge MIB with its
// spanning-tree objects and VLAN tables, and the LACP MIB, their rows
// against the units' displays; a sysContact set through SNMPv3 in SHOW
// SYSTEM; a link down on U2 logged by snmptrapd as linkDown with that
// port's ifIndex. As root; skipped otherwise or without frr, dnsmasq or
// net-snmp.
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "front_hosts_unit.h"
#include "stack_units.h"
#include "test_netsnmp_state.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

constexpr size_t U1 = 0;
constexpr size_t U2 = 1;
constexpr size_t U3 = 2;
constexpr size_t UNITS = 3;

const char FRR_DIR[] = "/usr/lib/frr";
const char DNSMASQ[] = "/usr/sbin/dnsmasq";
const std::string NAME_SERVER = "198.18.20.10";
const std::string FRR = "198.18.50.2";
const std::string FAR = "198.19.50.10";
const std::string FAR_NAME = "far.campus.test";

// The hosts on each unit's front ports 1 and up.
std::string u1Address_f(uint32_t h) { return h == 0 ? NAME_SERVER : FRR; }
std::string u2Address_f(uint32_t) { return "198.18.10.20"; }
std::string u3Address_f(uint32_t) { return "198.18.10.30"; }

// The cables of the line, front ports counted from 0.
struct cableT {
    size_t a;
    uint32_t portA;
    size_t b;
    uint32_t portB;
};
constexpr cableT CABLES[] = {{U1, 10, U2, 10}, {U2, 11, U3, 10}};

// Every unit boots with its eth0 on the lan, VLANs 10 and 20 tagged on its
// cabled ports, rapid spanning tree on the shortest timers (host ports
// edge ports), LACP on every port (a cable's two ends partners), and the
// SNMP agent: community public for the manager with its v2c traps, and
// user u (SHA, DES) seeing and writing everything.
std::string bootConfig_f(size_t k)
{
    const std::string trunk = k == U2 ? "11-12" : "11";
    std::vector<std::string> lines = {
        "enable ip",
        "add ip interface=eth0 ipaddress=" + StackLanAddressOf(k) + " mask=255.255.255.0",
        "create vlan=v10 vid=10",
        "create vlan=v20 vid=20",
        "add vlan=10 port=" + trunk + " frame=tagged",
        "add vlan=20 port=" + trunk + " frame=tagged",
        "set stp=default forwarddelay=4 hellotime=1 maxage=6",
        "set stp=default mode=rapid",
        "enable stp=default",
        "enable lacp",
        "enable snmp",
        "create snmp community=public",
        "add snmp community=public manager=" + std::string(STACK_LAN_ADDRESS),
        "add snmp community=public v2ctraphost=" + std::string(STACK_LAN_ADDRESS),
        "enable snmp community=public trap",
        "add snmp view=all oid=1.3.6.1 type=include",
        "add snmp view=all oid=1.2.840 type=include",
        "add snmp group=g securitylevel=authpriv readview=all writeview=all notifyview=all",
        "add snmp user=u group=g authprotocol=sha authpassword=authpass12 privprotocol=des privpassword=privpass12",
    };
    if (k == U1)
        lines.insert(lines.end(), {"create vlan=v50 vid=50", "add vlan=20 port=1", "add vlan=50 port=2",
                                   "set stp=default port=1-2 edgeport=yes",
                                   "add ip interface=vlan10 ipaddress=198.18.10.1 mask=255.255.255.0",
                                   "add ip interface=vlan20 ipaddress=198.18.20.1 mask=255.255.255.0",
                                   "add ip interface=vlan50 ipaddress=198.18.50.1 mask=255.255.255.0"});
    else
        lines.insert(lines.end(), {"add vlan=10 port=1", "set stp=default port=1 edgeport=yes"});
    if (k == U2)
        lines.push_back("enable interface=port1 linktrap");
    std::string text;
    for (const std::string &line : lines)
        text += line + "\r\n";
    return text;
}

const std::vector<std::string> V2C = {"-v2c", "-c", "public"};
const std::vector<std::string> V3 = {"-v3", "-l", "authPriv", "-u", "u", "-a", "SHA", "-A", "authpass12",
                                     "-x", "DES", "-X", "privpass12"};

// ripd on frr's eth0 toward U1, its far network behind, frr's shortest timers.
constexpr char RIPD_CONFIG[] = "interface eth0\n"
                               "router rip\n version 2\n network 198.18.50.0/24\n network 198.19.50.0/24\n"
                               " timers basic 5 15 5\n";

// snmptrapd's line per notification: "TRAP <transport>|<security>|<bindings>".
constexpr char TRAP_FORMAT[] = "TRAP %b|%P|%v\\n";

// The OIDs of an snmpwalk -On output, in order.
std::vector<std::string> walkOids_f(const std::string &output)
{
    std::vector<std::string> oids;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(".1.", 0) == 0)
            oids.push_back(line.substr(0, line.find(' ')));
    return oids;
}

// What a unit's displays showed, by command; a walk's rows, by OID
// (without the leading dot), each with its value text.
using unitShownT = std::map<std::string, std::string>;
using mibRowsT = std::map<std::string, std::string>;

// A line that starts no row continues the one before: a STRING value holds
// its line feeds as they are (a MAC address with a 0x0a octet).
mibRowsT walkRows_f(const std::string &output)
{
    mibRowsT rows;
    std::istringstream in(output);
    std::string *last = nullptr;
    for (std::string line; std::getline(in, line);) {
        const size_t equals = line.find(" = ");
        if (line.rfind(".1.", 0) == 0 && equals != std::string::npos) {
            last = &rows[line.substr(1, equals - 1)];
            *last = line.substr(equals + 3);
        } else if (last != nullptr) {
            *last += "\n" + line;
        }
    }
    return rows;
}

std::string trimmed_f(const std::string &text)
{
    const size_t first = text.find_first_not_of(" \r\n");
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(" \r\n") - first + 1);
}

std::string firstWord_f(const std::string &text)
{
    return text.substr(0, text.find(' '));
}

// The number of an INTEGER, counter, gauge or TimeTicks row; -1 when absent.
int64_t number_f(const mibRowsT &rows, const std::string &oid)
{
    const auto row = rows.find(oid);
    std::smatch match;
    if (row == rows.end() || !std::regex_search(row->second, match, std::regex(R"(: \(?(-?[0-9]+))")))
        return -1;
    return std::stoll(match[1]);
}

// The octets of an OCTET STRING row, printed as text or in hex.
std::vector<uint8_t> octets_f(const mibRowsT &rows, const std::string &oid)
{
    const auto row = rows.find(oid);
    if (row == rows.end())
        return {};
    const std::string &value = row->second;
    std::vector<uint8_t> octets;
    if (value.rfind("Hex-STRING: ", 0) == 0) {
        std::istringstream in(value.substr(12));
        for (std::string pair; in >> pair;)
            octets.push_back(static_cast<uint8_t>(std::stoul(pair, nullptr, 16)));
    } else if (value.rfind("STRING: \"", 0) == 0 && value.size() >= 10) {
        octets.assign(value.begin() + 9, value.end() - 1);
    }
    return octets;
}

std::string text_f(const mibRowsT &rows, const std::string &oid)
{
    const std::vector<uint8_t> octets = octets_f(rows, oid);
    return std::string(octets.begin(), octets.end());
}

// Six octets as "aa:bb:cc:dd:ee:ff".
std::string macOf_f(const std::vector<uint8_t> &octets)
{
    std::string mac;
    for (uint8_t octet : octets) {
        char two[4];
        std::snprintf(two, sizeof two, "%s%02x", mac.empty() ? "" : ":", octet);
        mac += two;
    }
    return mac;
}

// A bridge identifier as the displays show it ("32768 : 02-3b-ad-3f-dd-00"), in octets.
std::vector<uint8_t> bridgeId_f(const std::string &shown)
{
    std::smatch match;
    if (!std::regex_match(shown, match, std::regex(R"(([0-9]+) : ((?:[0-9a-f]{2}-){5}[0-9a-f]{2}))")))
        return {};
    const uint32_t priority = static_cast<uint32_t>(std::stoul(match[1]));
    std::vector<uint8_t> octets = {static_cast<uint8_t>(priority >> 8), static_cast<uint8_t>(priority)};
    for (size_t at = 0; at < 18; at += 3)
        octets.push_back(static_cast<uint8_t>(std::stoul(match[2].str().substr(at, 2), nullptr, 16)));
    return octets;
}

// The value after the dot leader of the first line that starts (after its
// indent) with `label`, up to a double space or the line's end.
std::string field_f(const std::string &text, const std::string &label)
{
    std::smatch match;
    return std::regex_search(text, match, std::regex("(?:^|\\n) *" + label + R"( \.+ (\S+(?: \S+)*))")) ? match[1].str()
                                                                                                        : "";
}

// The value after the dot leader of a field in a display's right-hand
// column (SHOW LACP PORT's partner information), up to a space.
std::string partnerField_f(const std::string &text, const std::string &label)
{
    std::smatch match;
    return std::regex_search(text, match, std::regex("\\S   +" + label + R"( \.+ (\S+))")) ? match[1].str() : "";
}

// The ports of a display's list ("1", "3-24", "11-12,14"; "None" for none).
std::set<uint32_t> portList_f(const std::string &list)
{
    std::set<uint32_t> ports;
    std::istringstream in(list);
    for (std::string part; std::getline(in, part, ',');) {
        if (part.empty() || !std::isdigit(static_cast<unsigned char>(part[0])))
            continue;
        const size_t dash = part.find('-');
        const uint32_t low = static_cast<uint32_t>(std::stoul(part));
        const uint32_t high =
            dash == std::string::npos ? low : static_cast<uint32_t>(std::stoul(part.substr(dash + 1)));
        for (uint32_t port = low; port <= high; port++)
            ports.insert(port);
    }
    return ports;
}

class M3CampusL3PeersTest : public ::testing::Test {
protected:
    // Declared first, so that it goes after the processes the fixture holds.
    TestNetSnmpState netSnmp_;

    void TearDown() override
    {
        ripd_.reset();
        zebra_.reset();
        DnsmasqStop();
        trapd_.reset();
        farWire_.reset();
        far_.reset();
        FrontHostsUnitsEnd(units_);
        lanWires_.clear();
        lan_.reset();
        if (!dir_.empty())
            std::filesystem::remove_all(dir_);
    }

    frontHostsUnitT &Unit(size_t k) { return *units_.units[k]; }
    const TestNetns &Host(size_t k, uint32_t h) { return *Unit(k).hosts[h]; }
    const TestNetns &Frr() { return Host(U1, 1); }
    std::string Command(size_t k, const std::string &line) { return SystemPagedCommand(&Unit(k).launcher, line); }

    template <typename F> static bool Wait(F done, std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(250ms);  // the poll's step
        }
        return true;
    }

    std::string Start();
    std::string UnitsStart();
    std::string PeersStart();
    std::unique_ptr<TestProcess> FrrDaemon(const std::string &name);
    bool FrrWrite(const std::string &name, const std::string &text);
    std::string Vtysh(const std::string &line);
    std::vector<std::string> Route(const std::string &destination);
    bool RipRoute(const std::string &destination);
    bool FrrLearned(const std::string &network);
    uint64_t CpuReceived(const std::string &interface);
    std::string DnsmasqLog();
    void DnsmasqStop();
    std::string Snmp(const std::string &tool, size_t k, const std::vector<std::string> &security,
                     const std::vector<std::string> &arguments);
    std::string Trapped();
    void SystemRowsMatch(const unitShownT &shown, const mibRowsT &rows);
    std::map<std::string, uint32_t> InterfaceRowsMatch(const unitShownT &shown, const mibRowsT &rows);
    void IpRowsMatch(const unitShownT &shown, const mibRowsT &rows, const std::map<std::string, uint32_t> &ifIndex);
    void TcpRowsMatch(const unitShownT &shown, const mibRowsT &rows);
    void BridgeRowsMatch(const unitShownT &shown, const mibRowsT &rows);
    void LacpRowsMatch(const unitShownT &shown, const mibRowsT &rows, const std::map<std::string, uint32_t> &ifIndex);

    void RipWithFrr();
    void NamesThroughDnsmasq();
    void WalksOfEveryUnit();
    void ContactSetBySnmp();
    void LinkDownTrap();

    frontHostsUnitsT units_;
    std::unique_ptr<TestNetns> lan_;
    std::vector<std::unique_ptr<TestVeth>> lanWires_;
    std::unique_ptr<TestNetns> far_;
    std::unique_ptr<TestVeth> farWire_;
    std::string dir_;
    uid_t frrUid_ = 0;
    gid_t frrGid_ = 0;
    std::unique_ptr<TestProcess> zebra_;
    std::unique_ptr<TestProcess> ripd_;
    std::unique_ptr<TestProcess> dnsmasq_;
    std::unique_ptr<TestProcess> trapd_;
};

// The lan, the three units with their hosts and cables, each board given
// its boot configuration, booted side by side: empty when all logged in.
std::string M3CampusL3PeersTest::UnitsStart()
{
    lan_ = std::make_unique<TestNetns>("m3llan");
    if (!StackQuiet(*lan_) || !StackBridgeMake(*lan_) ||
        !lan_->AddressAdd(STACK_HUB_BRIDGE, std::string(STACK_LAN_ADDRESS) + "/24"))
        return "no lan";
    std::string (*const addresses[UNITS])(uint32_t) = {u1Address_f, u2Address_f, u3Address_f};
    std::vector<frontHostsSetupT> setups(UNITS);
    for (size_t k = 0; k < UNITS; k++) {
        const std::string tag = std::string("m3l") + static_cast<char>('a' + k);
        setups[k].hosts = k == U1 ? 2 : 1;
        setups[k].addressed = setups[k].hosts;
        setups[k].address = addresses[k];
        setups[k].ethernet = tag + "m0";
        units_.units.push_back(std::make_unique<frontHostsUnitT>());
        frontHostsUnitT &u = Unit(k);
        if (!FrontHostsUnitPrepare(u, tag, setups[k]))
            return u.missing.empty() ? "no namespaces for unit " + std::to_string(k + 1) : u.missing;
        lanWires_.push_back(std::make_unique<TestVeth>(*lan_, "m" + std::to_string(k + 1), *u.unitNs, tag + "m0"));
        if (!lanWires_.back()->Made() ||
            !lan_->Run({"ip", "link", "set", "m" + std::to_string(k + 1), "master", STACK_HUB_BRIDGE}))
            return "no lan wire";
    }
    for (size_t c = 0; c < std::size(CABLES); c++) {
        const cableT &cable = CABLES[c];
        const std::string name = "m3lc" + std::to_string(c);
        units_.cables.push_back(
            std::make_unique<TestVeth>(*Unit(cable.a).unitNs, name + "a", *Unit(cable.b).unitNs, name + "b"));
        if (!units_.cables.back()->Made())
            return "no cable " + name;
        Unit(cable.a).ports.push_back(FrontHostsPortEntry(cable.portA, name + "a"));
        Unit(cable.b).ports.push_back(FrontHostsPortEntry(cable.portB, name + "b"));
    }
    for (size_t k = 0; k < UNITS; k++) {
        frontHostsUnitT &u = Unit(k);
        const std::string bootCfg = u.board + "/boot.cfg.host";
        std::ofstream(u.board + "/board.json") << "{\"main_board_type\": " << frontHostsUnitT::BOARD << "}\n";
        std::ofstream(bootCfg, std::ios::binary) << bootConfig_f(k);
        ::testing::AssertionResult made =
            StackTool({QUILLON_BOARD_PATH, "--unit", u.unitId, "--no-factory-config", u.board});
        if (made)
            made = StackTool({QUILLON_FILES_PATH, "--board", u.board, "format", "flash", "QUILLON"});
        if (made)
            made = StackTool({QUILLON_FILES_PATH, "--board", u.board, "put", "flash:/boot.cfg", bootCfg});
        std::filesystem::remove(bootCfg);
        if (!made)
            return "no board for unit " + std::to_string(k + 1) + ": " + made.message();
    }
    for (size_t k = 0; k < UNITS; k++)
        if (!FrontHostsUnitLaunch(Unit(k), std::string("m3l") + static_cast<char>('a' + k), setups[k]))
            return "no launcher for unit " + std::to_string(k + 1);
    for (size_t k = 0; k < UNITS; k++) {
        FrontHostsUnitLogin(Unit(k), setups[k]);
        if (!Unit(k).booted)
            return "no boot of unit " + std::to_string(k + 1) + ": " + SystemOutputGet(&Unit(k).launcher);
    }
    units_.booted = true;
    // The boot script prints each line it refuses.
    for (size_t k = 0; k < UNITS; k++)
        if (const std::string console = SystemOutputGet(&Unit(k).launcher); has(console, "ERR : "))
            return "unit " + std::to_string(k + 1) + " refused a boot line: " + console;
    return "";
}

// f behind frr, the hosts' routes, frr's directory and zebra and ripd,
// dnsmasq and snmptrapd: empty when all run.
std::string M3CampusL3PeersTest::PeersStart()
{
    far_ = std::make_unique<TestNetns>("m3lf");
    if (!far_->Made() || !FrontHostsQuiet(*far_))
        return "no f";
    farWire_ = std::make_unique<TestVeth>(Frr(), "eth1", *far_, "eth0");
    // Linux limits its ICMP errors per destination: frr answers every probe of a trace.
    if (!farWire_->Made() || !Frr().AddressAdd("eth1", "198.19.50.1/24") ||
        !Frr().Run({"sysctl", "-qw", "net.ipv4.ip_forward=1"}) ||
        !Frr().Run({"sysctl", "-qw", "net.ipv4.icmp_ratelimit=0"}) || !far_->AddressAdd("eth0", FAR + "/24") ||
        !far_->Run({"sysctl", "-qw", "net.ipv4.icmp_ratelimit=0"}) ||
        !far_->Run({"ip", "route", "add", "default", "via", "198.19.50.1"}))
        return "no far network";
    if (!Host(U1, 0).Run({"ip", "route", "add", "default", "via", "198.18.20.1"}) ||
        !Host(U2, 0).Run({"ip", "route", "add", "default", "via", "198.18.10.1"}) ||
        !Host(U3, 0).Run({"ip", "route", "add", "default", "via", "198.18.10.1"}))
        return "no host routes";

    dir_ = FrontHostsTempDir("m3l-");
    if (dir_.empty())
        return "no test directory";
    const passwd *user = getpwnam("frr");
    const group *vty = getgrnam("frrvty");
    if (user == nullptr || chown(dir_.c_str(), user->pw_uid, user->pw_gid) != 0 || chmod(dir_.c_str(), 0755) != 0)
        return "no frr user";
    frrUid_ = user->pw_uid;
    frrGid_ = vty != nullptr ? vty->gr_gid : user->pw_gid;
    if (!FrrWrite("zebra.conf", "hostname frr\n") || !FrrWrite("ripd.conf", RIPD_CONFIG))
        return "no frr configuration";
    zebra_ = FrrDaemon("zebra");
    if (!Wait([this] { return std::filesystem::exists(dir_ + "/zserv.api"); }, 10s))
        return "no zebra";
    ripd_ = FrrDaemon("ripd");
    if (!Wait([this] { return has(Vtysh("show ip rip status"), "Routing Protocol is \"rip\""); }, 10s))
        return "no ripd";

    // dnsmasq answers the names of the far side, A and PTR records.
    const std::string line = std::string("exec ") + DNSMASQ + " -k --no-resolv --no-hosts --listen-address=" +
                             NAME_SERVER + " --bind-interfaces --host-record=frr.campus.test," + FRR +
                             " --host-record=" + FAR_NAME + "," + FAR + " --log-queries --log-facility=- --pid-file=" +
                             dir_ + "/dnsmasq.pid >" + dir_ + "/dnsmasq.log 2>&1";
    dnsmasq_ = std::make_unique<TestProcess>(std::vector<std::string>{"sh", "-c", line}, &Host(U1, 0));
    if (!Wait([this] { return has(DnsmasqLog(), "started, version"); }, 10s))
        return "no dnsmasq: " + DnsmasqLog();

    const std::string conf = dir_ + "/snmptrapd.conf";
    std::ofstream(conf) << "disableAuthorization yes\n";
    trapd_ = std::make_unique<TestProcess>(
        std::vector<std::string>{"env", "MIBS=", "snmptrapd", "-f", "-Lf", dir_ + "/snmptrapd.log", "-On", "-C", "-c",
                                 conf, "-p", dir_ + "/snmptrapd.pid", "-F", TRAP_FORMAT,
                                 "udp:" + std::string(STACK_LAN_ADDRESS) + ":162"},
        lan_.get());
    if (!Wait([this] { return std::filesystem::exists(dir_ + "/snmptrapd.pid"); }, 10s))
        return "no snmptrapd";
    return "";
}

std::string M3CampusL3PeersTest::Start()
{
    if (std::string why = UnitsStart(); !why.empty())
        return why;
    return PeersStart();
}

bool M3CampusL3PeersTest::FrrWrite(const std::string &name, const std::string &text)
{
    const std::string path = dir_ + "/" + name;
    std::ofstream(path) << text;
    return chown(path.c_str(), frrUid_, frrGid_) == 0;
}

// One frr daemon in frr's namespace with its sockets and pid file in the
// test's directory; in the foreground, so the process record ends it.
std::unique_ptr<TestProcess> M3CampusL3PeersTest::FrrDaemon(const std::string &name)
{
    return std::make_unique<TestProcess>(
        std::vector<std::string>{std::string(FRR_DIR) + "/" + name, "-u", "frr", "-g", "frr", "-z",
                                 dir_ + "/zserv.api", "--vty_socket", dir_, "-i", dir_ + "/" + name + ".pid", "-f",
                                 dir_ + "/" + name + ".conf", "--log", "stdout"},
        &Frr());
}

std::string M3CampusL3PeersTest::Vtysh(const std::string &line)
{
    std::string out;
    Frr().Run({"vtysh", "--vty_socket", dir_, "-c", line}, &out, 10s);
    return out;
}

// U1's route to that destination as SHOW IP ROUTE lists it: the words of
// its two lines (destination, mask, next hop, interface, age; type,
// policy, protocol, tag, metric, preference); empty when there is none.
std::vector<std::string> M3CampusL3PeersTest::Route(const std::string &destination)
{
    const std::string table = Command(U1, "show ip route");
    const size_t at = table.find("\n" + destination + " ");
    if (at == std::string::npos)
        return {};
    const size_t second = table.find('\n', at + 1);
    std::istringstream words(table.substr(at + 1, table.find('\n', second + 1) - at - 1));
    std::vector<std::string> route;
    for (std::string word; words >> word;)
        route.push_back(word);
    return route.size() == 11 ? route : std::vector<std::string>{};
}

bool M3CampusL3PeersTest::RipRoute(const std::string &destination)
{
    const std::vector<std::string> route = Route(destination);
    return !route.empty() && route[7] == "rip";
}

// Whether ripd lists that network as learned from U1.
bool M3CampusL3PeersTest::FrrLearned(const std::string &network)
{
    for (const std::string &line : FrontHostsLinesWith(Vtysh("show ip rip"), network))
        if (line.rfind("R(n)", 0) == 0 && has(line, "198.18.50.1 "))
            return true;
    return false;
}

// The unicast packets U1's CPU received on that interface.
uint64_t M3CampusL3PeersTest::CpuReceived(const std::string &interface)
{
    const std::string text = Command(U1, "show interface=" + interface + " counters");
    const size_t at = text.find("ifInUcastPkts");
    if (at == std::string::npos)
        return 0;
    const size_t digits = text.find_first_of("0123456789", at + 13);
    return digits == std::string::npos ? 0 : std::strtoull(text.c_str() + digits, nullptr, 10);
}

std::string M3CampusL3PeersTest::DnsmasqLog()
{
    std::ifstream in(dir_ + "/dnsmasq.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Ends dnsmasq by the pid it wrote, then its process record.
void M3CampusL3PeersTest::DnsmasqStop()
{
    if (dnsmasq_ == nullptr)
        return;
    std::ifstream in(dir_ + "/dnsmasq.pid");
    long pid = 0;
    if (in >> pid && pid > 1)
        kill(static_cast<pid_t>(pid), SIGTERM);
    int status = -1;
    dnsmasq_->Wait(5s, &status);
    dnsmasq_.reset();
}

// A net-snmp tool in the lan against unit k: numeric OIDs, 2-s timeout,
// one retry; its output whatever its exit status.
std::string M3CampusL3PeersTest::Snmp(const std::string &tool, size_t k, const std::vector<std::string> &security,
                                      const std::vector<std::string> &arguments)
{
    std::vector<std::string> argv = {tool, "-On", "-t", "2", "-r", "1"};
    argv.insert(argv.end(), security.begin(), security.end());
    argv.push_back(StackLanAddressOf(k));
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::string output;
    lan_->Run(argv, &output, 60s);
    return output;
}

std::string M3CampusL3PeersTest::Trapped()
{
    std::ifstream in(dir_ + "/snmptrapd.log");
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// ripd learns U1's VLAN subnets, U1 learns frr's far network into its
// table and its chips, and U3's host reaches f through both routers.
void M3CampusL3PeersTest::RipWithFrr()
{
    const std::string console = Command(U1, "set ip riptimer update=1 invalid=15 holddown=1 flush=16") +
                                Command(U1, "add ip rip interface=vlan50 send=rip2 receive=rip2");
    EXPECT_FALSE(has(console, "Error")) << console;
    for (const char *network : {"198.18.10.0/24", "198.18.20.0/24"})
        EXPECT_TRUE(Wait([&] { return FrrLearned(network); }, 20s)) << network << Vtysh("show ip rip");
    EXPECT_TRUE(Wait([this] { return RipRoute("198.19.50.0"); }, 20s)) << Command(U1, "show ip route");
    const std::vector<std::string> learned = Route("198.19.50.0");
    ASSERT_FALSE(learned.empty()) << Command(U1, "show ip route");
    EXPECT_EQ(learned[1], "255.255.255.0");
    EXPECT_EQ(learned[2], FRR);
    EXPECT_EQ(learned[3], "vlan50");
    EXPECT_EQ(learned[9], "2");

    // U3's host over U2 to U1, which routes to frr; the chips hold the route.
    std::string out;
    EXPECT_TRUE(Wait([&] { return Host(U3, 0).Run({"ping", "-c", "1", "-W", "1", FAR}, &out, 5s); }, 20s)) << out;
    std::string table;
    EXPECT_TRUE(Wait([&] { return has(table = Command(U1, "show switch table=ip instance=0"), "198.19.50.0"); }, 10s))
        << table;
    const uint64_t before = CpuReceived("vlan10");
    out.clear();
    EXPECT_TRUE(Host(U3, 0).Run({"ping", "-c", "20", "-i", "0.02", "-W", "2", FAR}, &out, 10s)) << out;
    EXPECT_TRUE(has(out, "20 received")) << out;
    EXPECT_TRUE(has(out, "ttl=62")) << out;
    EXPECT_LT(CpuReceived("vlan10") - before, 10U);
}

// PING and TRACE by name at U1's console, looked up through dnsmasq.
void M3CampusL3PeersTest::NamesThroughDnsmasq()
{
    EXPECT_TRUE(has(Command(U1, "set ip nameserver=" + NAME_SERVER), "successful"));
    const std::string pinged = SystemCommand(&Unit(U1).launcher, "ping " + FAR_NAME + " number=2", 40s);
    EXPECT_TRUE(has(pinged, "Host name resolved to " + FAR)) << pinged;
    EXPECT_TRUE(has(pinged, "Echo reply 2 from " + FAR_NAME + " (" + FAR + ")")) << pinged;
    const std::string traced = SystemCommand(&Unit(U1).launcher, "trace " + FAR_NAME + " addronly=no number=1", 60s);
    EXPECT_TRUE(has(traced, "Host name resolved to " + FAR)) << traced;
    const std::vector<std::string> hops = FrontHostsLinesWith(traced, " (ms) ");
    ASSERT_EQ(hops.size(), 2U) << traced;
    EXPECT_TRUE(has(hops[0], "frr.campus.test (" + FRR + ")")) << traced;
    EXPECT_TRUE(has(hops[1], FAR_NAME + " (" + FAR + ")")) << traced;
    EXPECT_TRUE(has(traced, "Target reached")) << traced;
    EXPECT_TRUE(has(DnsmasqLog(), "query[A] " + FAR_NAME + " from 198.18.20.1")) << DnsmasqLog();
}

// Each unit's groups walk the same with SNMPv2c and SNMPv3 authPriv, and
// their rows hold what the unit's displays show of the same objects.
void M3CampusL3PeersTest::WalksOfEveryUnit()
{
    const char *const groups[] = {"1.3.6.1.2.1.1", "1.3.6.1.2.1.2", "1.3.6.1.2.1.4",
                                  "1.3.6.1.2.1.6", "1.3.6.1.2.1.17", "1.2.840.10006.300.43"};
    for (size_t k = 0; k < UNITS; k++) {
        SCOPED_TRACE("unit " + std::to_string(k + 1));
        // The displays first: what they show is in the walks after them.
        unitShownT shown;
        for (const char *display : {"show system", "show interface", "show ip interface", "show ip arp", "show tcp",
                                    "show stp=default", "show stp=default port=all", "show vlan", "show lacp",
                                    "show lacp port=11", "show lacp port=11 counter"})
            shown[display] = Command(k, display);
        mibRowsT rows;
        for (const char *group : groups) {
            const std::string v2c = Snmp("snmpwalk", k, V2C, {group});
            const std::string v3 = Snmp("snmpbulkwalk", k, V3, {"-Cr25", group});
            EXPECT_GT(walkOids_f(v2c).size(), 0U) << group << v2c;
            EXPECT_EQ(walkOids_f(v3), walkOids_f(v2c)) << group << v3;
            const mibRowsT read = walkRows_f(v3);
            rows.insert(read.begin(), read.end());
        }
        SystemRowsMatch(shown, rows);
        const std::map<std::string, uint32_t> ifIndex = InterfaceRowsMatch(shown, rows);
        IpRowsMatch(shown, rows, ifIndex);
        TcpRowsMatch(shown, rows);
        BridgeRowsMatch(shown, rows);
        LacpRowsMatch(shown, rows, ifIndex);
    }
}

// sysDescr is SHOW SYSTEM's first line.
void M3CampusL3PeersTest::SystemRowsMatch(const unitShownT &shown, const mibRowsT &rows)
{
    const std::vector<std::string> first = FrontHostsLinesWith(shown.at("show system"), ", version ");
    ASSERT_FALSE(first.empty()) << shown.at("show system");
    EXPECT_EQ(text_f(rows, "1.3.6.1.2.1.1.1.0"), trimmed_f(first[0]));
}

// Every row of SHOW INTERFACE is an ifTable row with its name, admin and
// operational status; ifNumber counts them. The names' ifIndexes.
std::map<std::string, uint32_t> M3CampusL3PeersTest::InterfaceRowsMatch(const unitShownT &shown,
                                                                        const mibRowsT &rows)
{
    std::map<std::string, uint32_t> ifIndex;
    const std::string &table = shown.at("show interface");
    const std::regex row(R"(\n +([0-9]+) +(\S+) +(Up|Down) +(Up|Down) )");
    for (std::sregex_iterator it(table.begin(), table.end(), row), end; it != end; ++it) {
        const std::string n = (*it)[1];
        ifIndex[(*it)[2]] = static_cast<uint32_t>(std::stoul(n));
        EXPECT_EQ(text_f(rows, "1.3.6.1.2.1.2.2.1.2." + n), (*it)[2].str());
        EXPECT_EQ(number_f(rows, "1.3.6.1.2.1.2.2.1.7." + n), (*it)[3] == "Up" ? 1 : 2) << (*it)[2];
        EXPECT_EQ(number_f(rows, "1.3.6.1.2.1.2.2.1.8." + n), (*it)[4] == "Up" ? 1 : 2) << (*it)[2];
    }
    EXPECT_GT(ifIndex.size(), 24U) << table;
    EXPECT_EQ(number_f(rows, "1.3.6.1.2.1.2.1.0"), static_cast<int64_t>(ifIndex.size()));
    return ifIndex;
}

// Every address of SHOW IP INTERFACE is an ipAddrTable row on its
// interface's ifIndex with its mask, and every SHOW IP ARP entry an
// ipNetToMediaTable row with its MAC and type.
void M3CampusL3PeersTest::IpRowsMatch(const unitShownT &shown, const mibRowsT &rows,
                                      const std::map<std::string, uint32_t> &ifIndex)
{
    const std::string &interfaces = shown.at("show ip interface");
    const std::regex address(R"(\n(\S+) +Static +([0-9.]+) [^\n]*\n--- +--- +([0-9.]+) )");
    size_t addresses = 0;
    for (std::sregex_iterator it(interfaces.begin(), interfaces.end(), address), end; it != end; ++it, ++addresses) {
        const std::string ip = (*it)[2];
        EXPECT_EQ(number_f(rows, "1.3.6.1.2.1.4.20.1.2." + ip), ifIndex.at((*it)[1])) << (*it)[1];
        EXPECT_EQ(rows.count("1.3.6.1.2.1.4.20.1.3." + ip) != 0 ? rows.at("1.3.6.1.2.1.4.20.1.3." + ip) : "",
                  "IpAddress: " + (*it)[3].str());
    }
    EXPECT_GT(addresses, 0U) << interfaces;
    size_t mibAddresses = 0;
    for (const auto &[oid, value] : rows)
        mibAddresses += oid.rfind("1.3.6.1.2.1.4.20.1.1.", 0) == 0 ? 1 : 0;
    EXPECT_EQ(mibAddresses, addresses) << interfaces;

    const std::string &arp = shown.at("show ip arp");
    const std::regex entry(R"(\n +([a-z0-9]+)(?:\([0-9]+\))? +([0-9.]+) +([0-9a-f-]{17}) +(Dynamic|Static|Other) )");
    size_t entries = 0;
    for (std::sregex_iterator it(arp.begin(), arp.end(), entry), end; it != end; ++it, ++entries) {
        const std::string index = std::to_string(ifIndex.at((*it)[1])) + "." + (*it)[2].str();
        std::string mac = (*it)[3];
        std::replace(mac.begin(), mac.end(), '-', ':');
        EXPECT_EQ(macOf_f(octets_f(rows, "1.3.6.1.2.1.4.22.1.2." + index)), mac) << index;
        EXPECT_EQ(number_f(rows, "1.3.6.1.2.1.4.22.1.4." + index),
                  (*it)[4] == "Dynamic" ? 3 : (*it)[4] == "Static" ? 4 : 1)
            << index;
    }
    EXPECT_GT(entries, 0U) << arp;
}

// SHOW TCP's settings and counters are the tcp group's, each of its IPv4
// connections a tcpConnTable row in its state.
void M3CampusL3PeersTest::TcpRowsMatch(const unitShownT &shown, const mibRowsT &rows)
{
    const std::string &tcp = shown.at("show tcp");
    const auto value = [&tcp](const std::string &label) {
        std::smatch match;
        return std::regex_search(tcp, match, std::regex(label + ": +([0-9]+)")) ? std::stoll(match[1]) : -1;
    };
    EXPECT_EQ(number_f(rows, "1.3.6.1.2.1.6.2.0"), value("RTO Min \\(ms\\)")) << tcp;
    EXPECT_EQ(number_f(rows, "1.3.6.1.2.1.6.3.0"), value("RTO Max \\(ms\\)")) << tcp;
    EXPECT_EQ(number_f(rows, "1.3.6.1.2.1.6.4.0"), value("Maximum connections")) << tcp;
    EXPECT_EQ(number_f(rows, "1.3.6.1.2.1.6.6.0"), value("Passive Opens")) << tcp;
    EXPECT_EQ(number_f(rows, "1.3.6.1.2.1.6.9.0"), value("Current Established")) << tcp;
    const std::regex connection(R"(IPv4 +(LISTN|ESTAB) *\r?\n +([0-9]+) +([0-9.]+)\r?\n +([0-9]+) +([0-9.]+))");
    size_t connections = 0;
    for (std::sregex_iterator it(tcp.begin(), tcp.end(), connection), end; it != end; ++it, ++connections)
        EXPECT_EQ(number_f(rows, "1.3.6.1.2.1.6.13.1.1." + (*it)[3].str() + "." + (*it)[2].str() + "." +
                                     (*it)[5].str() + "." + (*it)[4].str()),
                  (*it)[1] == "LISTN" ? 2 : 5)
            << (*it)[0];
    EXPECT_GT(connections, 0U) << tcp;
}

// The spanning-tree group and port table against SHOW STP, the static
// VLAN table against SHOW VLAN, ports mapped through dot1dBasePortIfIndex.
void M3CampusL3PeersTest::BridgeRowsMatch(const unitShownT &shown, const mibRowsT &rows)
{
    // The front port of each bridge port, by the ifDescr of its ifIndex.
    std::map<uint32_t, uint32_t> front;
    for (uint32_t bridgePort = 1; bridgePort <= 24; bridgePort++) {
        const std::string name = text_f(
            rows, "1.3.6.1.2.1.2.2.1.2." + std::to_string(number_f(rows, "1.3.6.1.2.1.17.1.4.1.2." +
                                                                           std::to_string(bridgePort))));
        if (name.rfind("port", 0) == 0)
            front[bridgePort] = static_cast<uint32_t>(std::stoul(name.substr(4)));
    }
    ASSERT_EQ(front.size(), 24U);
    std::map<uint32_t, uint32_t> bridge;
    for (const auto &[b, f] : front)
        bridge[f] = b;

    const std::string &stp = shown.at("show stp=default");
    EXPECT_EQ(octets_f(rows, "1.3.6.1.2.1.17.2.5.0"), bridgeId_f(field_f(stp, "Root Bridge"))) << stp;
    EXPECT_EQ(std::to_string(number_f(rows, "1.3.6.1.2.1.17.2.6.0")), field_f(stp, "Root Path Cost")) << stp;
    const int64_t rootPort = number_f(rows, "1.3.6.1.2.1.17.2.7.0");
    EXPECT_EQ(rootPort == 0 ? "(n/a)" : std::to_string(front[static_cast<uint32_t>(rootPort)]),
              field_f(stp, "Root Port"))
        << stp;
    for (const auto &[object, label] : std::vector<std::pair<std::string, std::string>>{
             {"8", "Max Age"}, {"9", "Hello Time"}, {"11", "Forward Delay"}})
        EXPECT_EQ(std::to_string(number_f(rows, "1.3.6.1.2.1.17.2." + object + ".0")), field_f(stp, label) + "00")
            << label;

    const std::string &ports = shown.at("show stp=default port=all");
    const std::map<std::string, int64_t> states = {{"Disabled", 1},  {"Blocking", 2}, {"Discarding", 2},
                                                   {"Listening", 3}, {"Learning", 4}, {"Forwarding", 5}};
    size_t blocks = 0;
    for (size_t at = ports.find("   Port ...."); at != std::string::npos; blocks++) {
        const size_t next = ports.find("   Port ....", at + 1);
        const std::string block = ports.substr(at, next == std::string::npos ? std::string::npos : next - at);
        at = next;
        const uint32_t port = static_cast<uint32_t>(std::stoul(field_f(block, "Port")));
        SCOPED_TRACE("port " + std::to_string(port));
        const auto column = [&](uint32_t c) {
            return "1.3.6.1.2.1.17.2.15.1." + std::to_string(c) + "." + std::to_string(bridge[port]);
        };
        ASSERT_NE(states.count(field_f(block, "State")), 0U) << block;
        EXPECT_EQ(number_f(rows, column(3)), states.at(field_f(block, "State"))) << block;
        EXPECT_EQ(std::to_string(number_f(rows, column(5))), firstWord_f(field_f(block, "Pathcost"))) << block;
        EXPECT_EQ(octets_f(rows, column(6)), bridgeId_f(field_f(block, "Designated Root"))) << block;
        EXPECT_EQ(std::to_string(number_f(rows, column(7))), field_f(block, "Designated Cost")) << block;
        EXPECT_EQ(octets_f(rows, column(8)), bridgeId_f(field_f(block, "Designated Bridge"))) << block;
        const std::vector<uint8_t> designated = octets_f(rows, column(9));
        EXPECT_EQ(designated.size() == 2 ? designated[0] << 8 | designated[1] : -1,
                  std::stoi(field_f(block, "Designated Port"), nullptr, 16))
            << block;
    }
    EXPECT_EQ(blocks, 24U) << ports;

    const std::string &vlans = shown.at("show vlan");
    size_t shownVlans = 0;
    for (size_t at = vlans.find(" Name ...."); at != std::string::npos; shownVlans++) {
        const size_t next = vlans.find(" Name ....", at + 1);
        const std::string block = vlans.substr(at, next == std::string::npos ? std::string::npos : next - at);
        at = next;
        const std::string vid = field_f(block, "Identifier");
        SCOPED_TRACE("vlan " + vid);
        const std::set<uint32_t> untagged = portList_f(field_f(block, "Untagged ports"));
        std::set<uint32_t> egress = portList_f(field_f(block, "Tagged ports"));
        egress.insert(untagged.begin(), untagged.end());
        const auto members = [&](const std::string &oid) {
            std::set<uint32_t> ports;
            const std::vector<uint8_t> list = octets_f(rows, oid);
            for (uint32_t bit = 0; bit < list.size() * 8; bit++)
                if ((list[bit / 8] & 0x80 >> bit % 8) != 0)
                    ports.insert(front[bit + 1]);
            return ports;
        };
        EXPECT_EQ(text_f(rows, "1.3.6.1.2.1.17.7.1.4.3.1.1." + vid), field_f(block, "Name"));
        EXPECT_EQ(members("1.3.6.1.2.1.17.7.1.4.3.1.2." + vid), egress) << block;
        EXPECT_EQ(members("1.3.6.1.2.1.17.7.1.4.3.1.4." + vid), untagged) << block;
    }
    EXPECT_GE(shownVlans, 3U) << vlans;
    EXPECT_EQ(number_f(rows, "1.3.6.1.2.1.17.7.1.1.4.0"), static_cast<int64_t>(shownVlans));
}

// The LACP MIB's rows of port 11, whose partner is the unit at the cable's
// other end: the port table's actor and partner columns against SHOW LACP
// and SHOW LACP PORT=11, the statistics against its counters (read before
// the walk), the debug table's mux state against its collecting and
// distributing.
void M3CampusL3PeersTest::LacpRowsMatch(const unitShownT &shown, const mibRowsT &rows,
                                        const std::map<std::string, uint32_t> &ifIndex)
{
    const std::string &lacp = shown.at("show lacp");
    const std::string &port = shown.at("show lacp port=11");
    const std::string &counters = shown.at("show lacp port=11 counter");
    const auto column = [&ifIndex](const char *table, uint32_t c) {
        return std::string("1.2.840.10006.300.43.1.2.") + table + ".1." + std::to_string(c) + "." +
               std::to_string(ifIndex.at("port11"));
    };
    const auto number = [&](const char *table, uint32_t c) { return std::to_string(number_f(rows, column(table, c))); };
    const auto mac = [&](uint32_t c) {
        std::string shown = macOf_f(octets_f(rows, column("1", c)));
        std::replace(shown.begin(), shown.end(), ':', '-');
        return shown;
    };
    EXPECT_EQ(number("1", 2), field_f(lacp, "Actor System Priority")) << lacp;
    EXPECT_EQ(mac(3), field_f(lacp, "Actor System")) << lacp;
    const std::pair<uint32_t, std::string> actor[] = {
        {4, "Admin Key"}, {5, "Port Key"}, {14, "LACP Port Number"}, {15, "Port Priority"}};
    for (const auto &[c, label] : actor)
        EXPECT_EQ(number("1", c), field_f(port, label)) << label << port;
    const std::pair<uint32_t, std::string> partner[] = {
        {7, "Partner Sys Priority"}, {11, "Port Key"}, {17, "Port Number"}, {19, "Port Priority"}};
    for (const auto &[c, label] : partner)
        EXPECT_EQ(number("1", c), partnerField_f(port, label)) << label << port;
    EXPECT_EQ(mac(9), partnerField_f(port, "Partner System")) << port;
    // The link aggregates only when neither end is individual.
    const bool individual = field_f(port, "Individual") == "Yes" || partnerField_f(port, "Individual") == "Yes";
    EXPECT_EQ(number("1", 24), individual ? "2" : "1") << port;
    EXPECT_NE(field_f(port, "Partner System"), "00-00-00-00-00-00") << port;

    std::smatch match;
    ASSERT_TRUE(std::regex_search(counters, match, std::regex(R"(LACP Pkts \.+ ([0-9]+) +LACP Pkts \.+ ([0-9]+))")))
        << counters;
    EXPECT_GE(number_f(rows, column("2", 1)), std::stoll(match[1])) << counters;
    EXPECT_GE(number_f(rows, column("2", 6)), std::stoll(match[2])) << counters;
    EXPECT_GT(std::stoll(match[1]), 0) << counters;
    const bool both = field_f(port, "Collecting") == "Yes" && field_f(port, "Distributing") == "Yes";
    EXPECT_EQ(number_f(rows, column("3", 3)) == 6, both) << port;
}

// sysContact set through SNMPv3 on each unit reads back and shows in SHOW SYSTEM.
void M3CampusL3PeersTest::ContactSetBySnmp()
{
    for (size_t k = 0; k < UNITS; k++) {
        const std::string contact = "noc-u" + std::to_string(k + 1) + "@campus.test";
        const std::string set = Snmp("snmpset", k, V3, {"1.3.6.1.2.1.1.4.0", "s", contact});
        EXPECT_TRUE(has(set, "STRING: \"" + contact + "\"")) << set;
        const std::string read = Snmp("snmpget", k, V2C, {"1.3.6.1.2.1.1.4.0"});
        EXPECT_TRUE(has(read, "STRING: \"" + contact + "\"")) << read;
        const std::string system = Command(k, "show system");
        EXPECT_TRUE(has(system, "SysContact\r\n" + contact + "\r\n")) << system;
    }
}

// U2's host link going down: snmptrapd logs U2's linkDown with the ifIndex
// SHOW INTERFACE gives port 1, and linkUp when it returns.
void M3CampusL3PeersTest::LinkDownTrap()
{
    std::smatch match;
    const std::string interfaces = Command(U2, "show interface");
    ASSERT_TRUE(std::regex_search(interfaces, match, std::regex(R"(\n +([0-9]+) +port1 )"))) << interfaces;
    const std::string ifIndex = match[1];
    const std::string binding = ".1.3.6.1.2.1.2.2.1.1." + ifIndex + " = INTEGER: " + ifIndex;
    const auto logged = [this, &binding](const std::string &trap) {
        for (const std::string &line : FrontHostsLinesWith(Trapped(), "[" + StackLanAddressOf(U2) + "]:162->"))
            if (has(line, ".1.3.6.1.6.3.1.1.4.1.0 = OID: .1.3.6.1.6.3.1.1.5." + trap) && has(line, binding))
                return true;
        return false;
    };
    ASSERT_TRUE(Host(U2, 0).Run({"ip", "link", "set", "eth0", "down"}));
    EXPECT_TRUE(Wait([&] { return logged("3"); }, 15s)) << binding << "\n" << Trapped();
    ASSERT_TRUE(Host(U2, 0).Run({"ip", "link", "set", "eth0", "up"}));
    EXPECT_TRUE(Wait([&] { return logged("4"); }, 15s)) << binding << "\n" << Trapped();
}

TEST_F(M3CampusL3PeersTest, RipNamesAndSnmpAcrossThreeUnits)
{
    const std::string missing = TestNetnsMissing();
    if (!missing.empty())
        GTEST_SKIP() << missing;
    if (!std::filesystem::exists(std::string(FRR_DIR) + "/ripd") || getpwnam("frr") == nullptr ||
        access("/usr/bin/vtysh", X_OK) != 0)
        GTEST_SKIP() << "frr (zebra, ripd, vtysh) is not installed (tools/install-deps)";
    if (access(DNSMASQ, X_OK) != 0)
        GTEST_SKIP() << "dnsmasq is not installed (tools/install-deps)";
    for (const char *tool : {"/usr/bin/snmpwalk", "/usr/bin/snmpbulkwalk", "/usr/sbin/snmptrapd"})
        if (access(tool, X_OK) != 0)
            GTEST_SKIP() << tool << " is not installed (tools/install-deps)";
    const std::string why = Start();
    ASSERT_TRUE(why.empty()) << why;

    RipWithFrr();
    NamesThroughDnsmasq();
    WalksOfEveryUnit();
    ContactSetBySnmp();
    LinkDownTrap();
}

}  // namespace
