// The bridge MIB and the MIB-II IP tables of a booted board-255 unit, read
// and set with Debian's net-snmp tools from the management host hm on the
// unit's eth0 (198.18.255.2; the unit 198.18.255.1), while hosts h1 and h2
// on front ports 1 and 2 ping each other: the bridge groups, the learned
// addresses against SHOW SWITCH FDB, the ageing time, the port counters,
// the private tables; the address, ARP and UDP tables against the unit's
// own displays, and the sets of ipDefaultTTL (seen on the wire) and
// ipForwarding; the interfaces' order and speeds. One unit for the whole
// file, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "front_hosts_unit.h"
#include "test_netsnmp_state.h"

namespace {

using namespace std::chrono_literals;

constexpr auto COMMAND_LIMIT = frontHostsUnitT::COMMAND_LIMIT;
constexpr char UNIT[] = "198.18.255.1";
constexpr char BRIDGE[] = "1.3.6.1.2.1.17";
constexpr char PRIVATE[] = "1.3.6.1.4.1.32473.8.4.4.4.87";

const std::vector<std::string> SETUP = {
    "enable ip",
    "add ip interface=eth0 ipaddress=198.18.255.1 mask=255.255.255.0",
    "enable snmp",
    "create snmp community=w access=write",
    "add snmp community=w manager=198.18.255.2",
};

frontHostsUnitT *unit_f = nullptr;

bool Has(const std::string &text, const std::string &part)
{
    return FrontHostsHas(text, part);
}

// The number after "OID = TYPE: " in net-snmp's numeric output; -1 when absent.
long long ValueOf(const std::string &text, const std::string &oid)
{
    std::smatch match;
    const std::regex line("\\." + std::regex_replace(oid, std::regex("\\."), "\\.") +
                          " = [A-Za-z0-9]+: ([0-9]+)");
    return std::regex_search(text, match, line) ? std::stoll(match[1].str()) : -1;
}

// "aa:bb:cc:dd:ee:ff" as net-snmp's Hex-STRING "AA BB CC DD EE FF".
std::string HexOf(const std::string &mac)
{
    std::string hex;
    for (char c : mac)
        hex += c == ':' ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return hex;
}

// "aa:bb:cc:dd:ee:ff" as the six decimal sub-identifiers "170.187...".
std::string IndexOf(const std::string &mac)
{
    std::string index;
    for (size_t at = 0; at < mac.size(); at += 3)
        index += (at == 0 ? "" : ".") + std::to_string(std::stoi(mac.substr(at, 2), nullptr, 16));
    return index;
}

class SnmpTablesPeersTest : public ::testing::Test {
protected:
    // Declared first, so that it goes after the processes the fixture holds.
    TestNetSnmpState netSnmp_;

    static void SetUpTestSuite()
    {
        unit_f = new frontHostsUnitT;
        frontHostsSetupT setup;
        setup.hosts = 2;
        setup.addressed = 2;
        setup.management = true;
        FrontHostsUnitStart(*unit_f, "st", setup);
        if (!unit_f->booted)
            return;
        for (const std::string &command : SETUP)
            SystemCommand(&unit_f->launcher, command, COMMAND_LIMIT);
    }

    static void TearDownTestSuite()
    {
        FrontHostsUnitEnd(*unit_f);
        delete unit_f;
        unit_f = nullptr;
    }

    void SetUp() override
    {
        if (!unit_f->missing.empty())
            GTEST_SKIP() << unit_f->missing;
        ASSERT_TRUE(unit_f->booted) << SystemOutputGet(&unit_f->launcher);
    }

    static const TestNetns &Manager() { return *unit_f->management; }
    static std::string Command(const std::string &line)
    {
        return SystemCommand(&unit_f->launcher, line, COMMAND_LIMIT);
    }
    // A net-snmp tool run in hm with the write community and the output
    // options (numeric OIDs); its output whatever its exit status.
    static std::string Snmp(const std::string &tool, const std::vector<std::string> &arguments,
                            const std::string &display = "-On")
    {
        std::vector<std::string> argv = {tool, display, "-v2c", "-c", "w", "-t", "3", "-r", "1", UNIT};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::string output;
        Manager().Run(argv, &output, 30s);
        return output;
    }
    // A walk prints octet strings in hex: a MAC address of printable octets
    // would otherwise print as text.
    static std::string Walk(const std::string &oid) { return Snmp("snmpwalk", {oid}, "-Onx"); }

    // h1 and h2 ping each other, so the switch learns both.
    static void Traffic()
    {
        std::string output;
        unit_f->hosts[0]->Run({"ping", "-c", "3", "-i", "0.2", "-W", "1", FrontHostsAddress(1)}, &output, 10s);
        unit_f->hosts[1]->Run({"ping", "-c", "3", "-i", "0.2", "-W", "1", FrontHostsAddress(0)}, &output, 10s);
    }
};

TEST_F(SnmpTablesPeersTest, BridgeMib)
{
    Traffic();
    {
        SCOPED_TRACE("base group");
        const std::string base = Walk(std::string(BRIDGE) + ".1");
        // The bridge address is the switch MAC, the CPU's own entry in the FDB.
        const std::string fdb = Command("show switch fdb");
        const std::vector<std::string> cpu = FrontHostsLinesWith(fdb, " CPU ");
        ASSERT_EQ(cpu.size(), 1u) << fdb;
        std::smatch mac;
        ASSERT_TRUE(std::regex_search(cpu[0], mac, std::regex("([0-9a-f]{2}-){5}[0-9a-f]{2}"))) << cpu[0];
        std::string colons = mac[0].str();
        std::replace(colons.begin(), colons.end(), '-', ':');
        EXPECT_TRUE(Has(base, ".1.3.6.1.2.1.17.1.1.0 = Hex-STRING: " + HexOf(colons))) << base << fdb;
        EXPECT_GT(ValueOf(base, "1.3.6.1.2.1.17.1.2.0"), 1) << base;
        EXPECT_EQ(ValueOf(base, "1.3.6.1.2.1.17.1.3.0"), 2) << base;
        // One port row per port, the first carrying port 1's ifIndex.
        const long long ports = ValueOf(base, "1.3.6.1.2.1.17.1.2.0");
        EXPECT_EQ(static_cast<long long>(FrontHostsLinesWith(base, ".1.3.6.1.2.1.17.1.4.1.1.").size()), ports) << base;
        EXPECT_GT(ValueOf(base, "1.3.6.1.2.1.17.1.4.1.2.1"), 0) << base;
        EXPECT_TRUE(Has(base, ".1.3.6.1.2.1.17.1.4.1.3.1 = OID: .0.0")) << base;
    }
    {
        SCOPED_TRACE("forwarding table");
        const std::string fdb = Walk(std::string(BRIDGE) + ".4.3");
        const std::string shown = Command("show switch fdb");
        for (uint32_t h = 0; h < 2; ++h) {
            const std::string index = IndexOf(unit_f->macs[h]);
            EXPECT_TRUE(Has(fdb, ".1.3.6.1.2.1.17.4.3.1.1." + index + " = Hex-STRING: " + HexOf(unit_f->macs[h])))
                << fdb;
            EXPECT_EQ(ValueOf(fdb, "1.3.6.1.2.1.17.4.3.1.3." + index), 3) << fdb;
            // The entry's bridge port has the ifIndex of the front port the host is on.
            const long long port = ValueOf(fdb, "1.3.6.1.2.1.17.4.3.1.2." + index);
            const std::string base = Snmp("snmpget", {std::string(BRIDGE) + ".1.4.1.2." + std::to_string(port)});
            const long long ifIndex = ValueOf(base, "1.3.6.1.2.1.17.1.4.1.2." + std::to_string(port));
            const std::string descr = Snmp("snmpget", {"1.3.6.1.2.1.2.2.1.2." + std::to_string(ifIndex)});
            EXPECT_TRUE(Has(descr, "STRING: \"port" + std::to_string(h + 1) + "\"")) << fdb << base << descr;
            std::string dashed = unit_f->macs[h];
            std::replace(dashed.begin(), dashed.end(), ':', '-');
            const std::vector<std::string> lines = FrontHostsLinesWith(shown, dashed);
            ASSERT_EQ(lines.size(), 1u) << shown;
            EXPECT_TRUE(std::regex_search(lines[0], std::regex(dashed + " +" + std::to_string(h + 1) + " +dynamic")))
                << lines[0];
        }
        // A get-next from the first three octets of h1's MAC finds h1's entry.
        const std::string index = IndexOf(unit_f->macs[0]);
        const std::string three = index.substr(0, index.find('.', index.find('.', index.find('.') + 1) + 1));
        const std::string next = Snmp("snmpgetnext", {std::string(BRIDGE) + ".4.3.1.1." + three});
        EXPECT_TRUE(Has(next, ".1.3.6.1.2.1.17.4.3.1.1." + three + ".")) << next;
    }
    {
        SCOPED_TRACE("ageing time");
        std::string shown = Snmp("snmpset", {std::string(BRIDGE) + ".4.2.0", "i", "9"});
        EXPECT_TRUE(Has(shown, "Reason: wrongValue")) << shown;
        shown = Snmp("snmpset", {std::string(BRIDGE) + ".4.2.0", "i", "600"});
        EXPECT_EQ(ValueOf(shown, "1.3.6.1.2.1.17.4.2.0"), 600) << shown;
        shown = Snmp("snmpget", {std::string(BRIDGE) + ".4.2.0"});
        EXPECT_EQ(ValueOf(shown, "1.3.6.1.2.1.17.4.2.0"), 600) << shown;
        shown = Command("show config dynamic=switch");
        EXPECT_TRUE(Has(shown, "set switch ageingtimer=600")) << shown;
    }
    {
        SCOPED_TRACE("port counters");
        const std::string before = Snmp("snmpget", {std::string(BRIDGE) + ".4.4.1.3.1"});
        Traffic();
        const std::string after = Snmp("snmpget", {std::string(BRIDGE) + ".4.4.1.3.1"});
        EXPECT_GT(ValueOf(after, "1.3.6.1.2.1.17.4.4.1.3.1"), ValueOf(before, "1.3.6.1.2.1.17.4.4.1.3.1"))
            << before << after;
        const std::string maxInfo = Snmp("snmpget", {std::string(BRIDGE) + ".4.4.1.2.1"});
        EXPECT_EQ(ValueOf(maxInfo, "1.3.6.1.2.1.17.4.4.1.2.1"), 1500) << maxInfo;
    }
    {
        SCOPED_TRACE("the whole bridge MIB walks in order to its end");
        const std::string all = Walk(BRIDGE);
        EXPECT_FALSE(Has(all, "Error")) << all;
        EXPECT_FALSE(Has(all, "No Such")) << all;
        EXPECT_TRUE(Has(all, ".1.3.6.1.2.1.17.4.4.1.5.")) << all;
    }
    {
        SCOPED_TRACE("static table and the default spanning-tree instance");
        const std::string statics = Snmp("snmpgetnext", {std::string(BRIDGE) + ".5"});
        EXPECT_FALSE(Has(statics, ".1.3.6.1.2.1.17.5.")) << statics;
        const std::string stp = Snmp("snmpget", {std::string(BRIDGE) + ".2.2.0"});
        EXPECT_EQ(ValueOf(stp, "1.3.6.1.2.1.17.2.2.0"), 32768) << stp;
        const std::string set = Snmp("snmpset", {std::string(BRIDGE) + ".2.2.0", "i", "4096"});
        EXPECT_EQ(ValueOf(set, "1.3.6.1.2.1.17.2.2.0"), 4096) << set;
        // Port 1's state while spanning tree is off on it: disabled (1).
        const std::string state = Snmp("snmpget", {std::string(BRIDGE) + ".2.15.1.3.1"});
        EXPECT_EQ(ValueOf(state, "1.3.6.1.2.1.17.2.15.1.3.1"), 1) << state;
    }
    {
        SCOPED_TRACE("static table sets");
        const std::string row = ".5.1.1.4.2.0.0.0.0.9.1";
        std::string shown = Snmp("snmpset", {std::string(BRIDGE) + row, "i", "3"});
        EXPECT_EQ(ValueOf(shown, std::string(BRIDGE) + row), 3) << shown;
        shown = Command("show switch fdb");
        EXPECT_TRUE(std::regex_search(shown, std::regex("02-00-00-00-00-09 +1 +static"))) << shown;
        shown = Snmp("snmpset", {std::string(BRIDGE) + row, "i", "2"});
        shown = Command("show switch fdb");
        EXPECT_FALSE(Has(shown, "02-00-00-00-00-09")) << shown;
        shown = Snmp("snmpset", {std::string(BRIDGE) + ".5.1.1.2.2.0.0.0.0.9.1", "i", "2"});
        EXPECT_TRUE(Has(shown, "Reason: wrongValue")) << shown;
    }
    {
        SCOPED_TRACE("port VLAN status");
        // Port 2 taken out of VLAN 1 by SNMP cuts h1 off h2, and put back joins them again.
        std::string shown = Snmp("snmpset", {std::string(PRIVATE) + ".4.1.3.2.1", "i", "2"});
        EXPECT_EQ(ValueOf(shown, std::string(PRIVATE) + ".4.1.3.2.1"), 2) << shown;
        std::string output;
        EXPECT_FALSE(unit_f->hosts[0]->Run({"ping", "-c", "2", "-i", "0.2", "-W", "1", FrontHostsAddress(1)},
                                            &output, 10s))
            << output;
        shown = Snmp("snmpset", {std::string(PRIVATE) + ".4.1.3.2.1", "i", "1"});
        EXPECT_EQ(ValueOf(shown, std::string(PRIVATE) + ".4.1.3.2.1"), 1) << shown;
        output.clear();
        EXPECT_TRUE(unit_f->hosts[0]->Run({"ping", "-c", "2", "-i", "0.2", "-W", "2", FrontHostsAddress(1)},
                                           &output, 10s))
            << output;
        shown = Snmp("snmpset", {std::string(PRIVATE) + ".4.1.3.2.1", "i", "3"});
        EXPECT_TRUE(Has(shown, "Reason: wrongValue")) << shown;
    }
    {
        SCOPED_TRACE("private tables");
        const std::string bandwidth = Snmp("snmpset", {std::string(PRIVATE) + ".1.1.20.1", "i", "5"});
        EXPECT_TRUE(Has(bandwidth, "Reason: notWritable")) << bandwidth;
        std::string rows = Walk(std::string(PRIVATE) + ".4.1.3");
        EXPECT_EQ(ValueOf(rows, std::string(PRIVATE) + ".4.1.3.1.1"), 1) << rows;
        Command("create vlan=v7 vid=7");
        Command("add vlan=7 port=2 frame=tagged");
        rows = Walk(std::string(PRIVATE) + ".4.1.3");
        EXPECT_EQ(ValueOf(rows, std::string(PRIVATE) + ".4.1.3.2.7"), 1) << rows;
        Command("delete vlan=7 port=2");
        rows = Walk(std::string(PRIVATE) + ".4.1.3");
        EXPECT_EQ(ValueOf(rows, std::string(PRIVATE) + ".4.1.3.2.7"), -1) << rows;
    }
}

TEST_F(SnmpTablesPeersTest, IpTables)
{
    std::string output;
    Manager().Run({"ping", "-c", "2", "-i", "0.2", "-W", "1", UNIT}, &output, 10s);
    {
        SCOPED_TRACE("address table");
        const std::string rows = Walk("1.3.6.1.2.1.4.20");
        EXPECT_TRUE(Has(rows, ".1.3.6.1.2.1.4.20.1.1.198.18.255.1 = IpAddress: 198.18.255.1")) << rows;
        EXPECT_GT(ValueOf(rows, "1.3.6.1.2.1.4.20.1.2.198.18.255.1"), 0) << rows;
        EXPECT_TRUE(Has(rows, ".1.3.6.1.2.1.4.20.1.3.198.18.255.1 = IpAddress: 255.255.255.0")) << rows;
        EXPECT_EQ(ValueOf(rows, "1.3.6.1.2.1.4.20.1.4.198.18.255.1"), 1) << rows;
        EXPECT_EQ(ValueOf(rows, "1.3.6.1.2.1.4.20.1.5.198.18.255.1"), 1500) << rows;
        // The eth0 row's ifIndex names the interface ifDescr calls eth0.
        const long long ifIndex = ValueOf(rows, "1.3.6.1.2.1.4.20.1.2.198.18.255.1");
        const std::string descr = Snmp("snmpget", {"1.3.6.1.2.1.2.2.1.2." + std::to_string(ifIndex)});
        EXPECT_TRUE(Has(descr, "eth0")) << descr;
    }
    {
        SCOPED_TRACE("ARP tables");
        std::string mac;
        Manager().Run({"cat", "/sys/class/net/e0/address"}, &mac);
        mac = mac.substr(0, 17);
        const std::string arp = Command("show ip arp");
        for (const char *table : {"1.3.6.1.2.1.4.22", "1.3.6.1.2.1.3.1"}) {
            const std::string rows = Walk(table);
            EXPECT_TRUE(Has(rows, ".198.18.255.2 = Hex-STRING: " + HexOf(mac))) << rows << arp;
            EXPECT_TRUE(Has(rows, ".198.18.255.2 = IpAddress: 198.18.255.2")) << rows;
        }
        const std::string types = Walk("1.3.6.1.2.1.4.22.1.4");
        EXPECT_TRUE(std::regex_search(types, std::regex("\\.198\\.18\\.255\\.2 = INTEGER: 3"))) << types;
        EXPECT_TRUE(Has(arp, "198.18.255.2")) << arp;
    }
    {
        SCOPED_TRACE("UDP table");
        const std::string rows = Walk("1.3.6.1.2.1.7.5");
        EXPECT_EQ(ValueOf(rows, "1.3.6.1.2.1.7.5.1.2.0.0.0.0.161"), 161) << rows;
        // A port nobody registered is no row.
        const std::string none = Snmp("snmpget", {"1.3.6.1.2.1.7.5.1.2.0.0.0.0.9"});
        EXPECT_TRUE(Has(none, "No Such Instance")) << none;
    }
    {
        SCOPED_TRACE("the tables walk in order to their end");
        for (const char *group : {"1.3.6.1.2.1.3", "1.3.6.1.2.1.4", "1.3.6.1.2.1.7"}) {
            const std::string all = Walk(group);
            EXPECT_FALSE(Has(all, "Error")) << all;
            EXPECT_FALSE(Has(all, "No Such")) << all;
        }
    }
    {
        SCOPED_TRACE("default TTL");
        std::string shown = Snmp("snmpset", {"1.3.6.1.2.1.4.2.0", "i", "39"});
        EXPECT_TRUE(Has(shown, "Reason: wrongValue")) << shown;
        shown = Snmp("snmpset", {"1.3.6.1.2.1.4.2.0", "i", "40"});
        EXPECT_EQ(ValueOf(shown, "1.3.6.1.2.1.4.2.0"), 40) << shown;
        auto capture = std::make_unique<TestProcess>(
            std::vector<std::string>{"tcpdump", "-i", "e0", "-nn", "-v", "-l", "-p", "udp and src port 161"},
            &Manager());
        ASSERT_TRUE(capture->WaitForOutput("listening on", 10s));
        Snmp("snmpget", {"1.3.6.1.2.1.1.3.0"});
        const std::string seen = FrontHostsCaptureEnd(capture);
        EXPECT_TRUE(Has(seen, "ttl 40")) << seen;
        shown = Snmp("snmpset", {"1.3.6.1.2.1.4.2.0", "i", "255"});
        EXPECT_EQ(ValueOf(shown, "1.3.6.1.2.1.4.2.0"), 255) << shown;
    }
    {
        SCOPED_TRACE("forwarding");
        std::string shown = Snmp("snmpset", {"1.3.6.1.2.1.4.1.0", "i", "3"});
        EXPECT_TRUE(Has(shown, "Reason: wrongValue")) << shown;
        shown = Snmp("snmpset", {"1.3.6.1.2.1.4.1.0", "i", "2"});
        EXPECT_EQ(ValueOf(shown, "1.3.6.1.2.1.4.1.0"), 2) << shown;
        // IP came back after its restart: the next request is answered.
        shown = Snmp("snmpget", {"1.3.6.1.2.1.4.1.0"});
        EXPECT_EQ(ValueOf(shown, "1.3.6.1.2.1.4.1.0"), 2) << shown;
        shown = Command("show config dynamic=ip");
        EXPECT_TRUE(Has(shown, "disable ip forwarding")) << shown;
    }
}

// ifIndex N is front port N, eth0 after them, in the ifTable, the bridge
// port table and SHOW INTERFACE alike.
TEST_F(SnmpTablesPeersTest, InterfacesInFrontPortOrder)
{
    constexpr uint32_t PORTS = 24;
    const std::string descr = Snmp("snmpwalk", {"1.3.6.1.2.1.2.2.1.2"});
    const std::string bridgePorts = Snmp("snmpwalk", {std::string(BRIDGE) + ".1.4.1.2"});
    for (uint32_t n = 1; n <= PORTS; ++n) {
        const std::string index = std::to_string(n);
        EXPECT_TRUE(Has(descr, ".1.3.6.1.2.1.2.2.1.2." + index + " = STRING: \"port" + index + "\"")) << descr;
        EXPECT_EQ(ValueOf(bridgePorts, "1.3.6.1.2.1.17.1.4.1.2." + index), n) << bridgePorts;
    }
    EXPECT_TRUE(Has(descr, ".1.3.6.1.2.1.2.2.1.2.25 = STRING: \"eth0\"")) << descr;
    const std::string summary = SystemPagedCommand(&unit_f->launcher, "show interface");
    uint32_t rows = 0;
    const std::regex row("\r\n +([0-9]+) +(port[0-9]+) ");
    for (auto it = std::sregex_iterator(summary.begin(), summary.end(), row); it != std::sregex_iterator(); ++it) {
        EXPECT_EQ("port" + (*it)[1].str(), (*it)[2].str()) << summary;
        ++rows;
    }
    EXPECT_EQ(rows, PORTS) << summary;
}

// A port's ifSpeed and ifHighSpeed are its link's speed while the link is
// up (as SHOW SWITCH PORT gives it) and its configured speed while it is down.
TEST_F(SnmpTablesPeersTest, InterfaceSpeeds)
{
    // Port 1 carries h1's link: the speed the switch shows for it.
    const std::string port1 = Command("show switch port=1");
    std::smatch actual;
    ASSERT_TRUE(std::regex_search(port1, actual, std::regex("Actual speed/duplex \\.+ ([0-9]+) Mbps"))) << port1;
    const long long mbps = std::stoll(actual[1].str());
    const auto speeds = [this](uint32_t n) {
        const std::string index = std::to_string(n);
        const std::string shown =
            Snmp("snmpget", {"1.3.6.1.2.1.2.2.1.5." + index, "1.3.6.1.2.1.31.1.1.1.15." + index});
        return std::make_pair(ValueOf(shown, "1.3.6.1.2.1.2.2.1.5." + index),
                              ValueOf(shown, "1.3.6.1.2.1.31.1.1.1.15." + index));
    };
    EXPECT_EQ(speeds(1), std::make_pair(mbps * 1000000, mbps)) << port1;
    // Port 5 has no link: its configured speed, autonegotiation up to a
    // gigabit, then the 100 Mbit/s it is set to.
    EXPECT_EQ(speeds(5), std::make_pair(1000000000LL, 1000LL));
    Command("set switch port=5 speed=100mfull");
    EXPECT_EQ(speeds(5), std::make_pair(100000000LL, 100LL)) << Command("show switch port=5");
    Command("set switch port=5 speed=autonegotiate");
    EXPECT_EQ(speeds(5), std::make_pair(1000000000LL, 1000LL)) << Command("show switch port=5");
}

}  // namespace
