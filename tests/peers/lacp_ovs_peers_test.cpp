// A booted board-255 unit forming a trunk group by LACP with an Open
// vSwitch bond (userspace datapath, lacp=active, balance-slb, fast LACPDUs)
// on its ports 5 and 6: SHOW LACP TRUNK and SHOW SWITCH TRUNK list the
// group, OVS names the unit as partner of both members and negotiates, a
// host behind OVS reaches a host on port 1; the LACPDUs the unit sends; a
// member's link going down and coming back; ports 7 and 8 cabled to each
// other never aggregate and the one held back learns without forwarding in
// the kit, so a broadcast does not loop; a port whose VLAN membership
// changes takes a new key and leaves the bond. The link aggregation MIB
// through Debian's net-snmp tools from the management host on eth0: the
// port table in interface index order, the bond's aggregator with OVS as
// partner, an admin key SET refused and one made; the settings saved, a
// reboot into them, and the bond forms again; with LACP disabled the
// stats and debug tables have no rows. As root; skipped otherwise (and
// without OVS).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "front_hosts_unit.h"
#include "stp_rstp_peers.h"
#include "test_ovs.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr char TAG[] = "lo";
constexpr char SUCCESS[] = "Operation successful";
constexpr char BRIDGE[] = "lob";
constexpr char BOND[] = "bond0";
constexpr char BEHIND_OVS[] = "198.18.1.100";
constexpr auto FORM_LIMIT = 30s;
constexpr auto PORT_DOWN_LIMIT = 20s;
constexpr char UNIT[] = "198.18.255.1";
constexpr char LAG_MIB[] = ".1.2.840.10006.300.43.1";
// The agent on eth0, written to by the management host.
const char *const SNMP_SETUP[] = {
    "enable ip",
    "add ip interface=eth0 ipaddress=198.18.255.1 mask=255.255.255.0",
    "enable snmp",
    "create snmp community=w access=write",
    "add snmp community=w manager=198.18.255.2",
};

struct bondT {
    frontHostsUnitT unit;
    std::unique_ptr<TestVeth> loop;  // unit ports 7 and 8, cabled to each other
    std::unique_ptr<TestOvs> ovs;
};

bondT *bond_f = nullptr;

std::string Console(const std::string &command)
{
    return StpRstpConsole(bond_f->unit, command);
}

// A command whose reply holds `reply`. The console may reprint its prompt
// for output of its own while a line is typed; then the reply is awaited
// past that prompt, and its own prompt before the next command.
std::string Checked(const std::string &command, const std::string &reply)
{
    systemProcessT *console = &bond_f->unit.launcher;
    const size_t replies = SystemOutputCount(console, reply);
    const size_t from = SystemOutputGet(console).size();
    const std::string shown = Console(command);
    if (FrontHostsHas(shown, reply) ||
        !SystemOutputWait(console, reply, frontHostsUnitT::COMMAND_LIMIT, replies + 1))
        return shown;
    std::string after;
    EXPECT_TRUE(TestWaitUntil(
        [&] {
            after = SystemOutputGet(console).substr(from);
            const size_t at = after.rfind(reply);
            return at != std::string::npos && after.find(SYSTEM_MANAGER_PROMPT, at) != std::string::npos;
        },
        frontHostsUnitT::COMMAND_LIMIT, 100ms))
        << "no prompt after the reply to " << command << ":\n" << after;
    return after;
}

// Waits until the console's output stops growing from one look to the
// next, 250 ms apart: debug lines that were on their way have come.
void ConsoleSettles()
{
    systemProcessT *console = &bond_f->unit.launcher;
    size_t last = std::string::npos;
    std::string shown;
    EXPECT_TRUE(TestWaitUntil(
        [&] {
            shown = SystemOutputGet(console);
            const bool same = shown.size() == last;
            last = shown.size();
            return same;
        },
        frontHostsUnitT::COMMAND_LIMIT, 250ms))
        << "the console does not settle:\n" << shown.substr(shown.size() - std::min<size_t>(shown.size(), 2000));
}

const TestNetns &Ovs()
{
    return *FrontHostsPeerGet(bond_f->unit, "o");
}

std::string TrunkPorts()
{
    return StpRstpField(Console("show lacp trunk"), "   Ports in Trunk");
}

// The mux change reason of a port, shown with the DEV debug option.
std::string MuxReason(uint32_t port)
{
    Console("enable lacp debug=dev");
    const std::string shown = Console("show lacp port=" + std::to_string(port));
    Console("disable lacp debug=dev");
    // Debug lines while it was on reprint the prompt: the console settles
    // before the next command counts prompts.
    ConsoleSettles();
    const std::regex pattern("Mux Change Reason +([^\\r\\n]*)");
    std::smatch match;
    return std::regex_search(shown, match, pattern) ? match[1].str() : shown;
}

std::string OvsShow(const std::string &what)
{
    std::string out;
    bond_f->ovs->Appctl({what, BOND}, &out);
    return out;
}

bool Ping(const std::string &to)
{
    return Ovs().Run({"ping", "-c", "1", "-W", "1", to});
}

// The unit's system MAC as tshark prints it ("00-11-..." to "00:11:...").
std::string SystemMac()
{
    std::string mac = StpRstpField(Console("show lacp"), "  Actor System");
    for (char &c : mac)
        c = c == '-' ? ':' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return mac.substr(0, 17);
}

// A net-snmp tool run on the management host with numeric OIDs and the
// write community; its output whatever its exit status.
std::string Snmp(const std::string &tool, const std::vector<std::string> &arguments)
{
    // -Ox: an octet string always prints as hexadecimal, even when all its
    // bytes happen to be printable (a random system MAC can be).
    std::vector<std::string> argv = {tool, "-On", "-Ox", "-v2c", "-c", "w", "-t", "3", "-r", "1", UNIT};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::string output;
    bond_f->unit.management->Run(argv, &output, 30s);
    return output;
}

// The rows of a walk below `column`: each instance's last sub-identifier
// and its value text, in the order the agent gave them.
std::vector<std::pair<uint32_t, std::string>> Rows(const std::string &column)
{
    std::vector<std::pair<uint32_t, std::string>> rows;
    std::istringstream lines(Snmp("snmpwalk", {column}));
    const std::regex row("^" + std::regex_replace(column, std::regex("\\."), "\\.") + "\\.([0-9]+) = (.*)$");
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_match(line, match, row))
            rows.emplace_back(static_cast<uint32_t>(std::stoul(match[1].str())), match[2].str());
    }
    return rows;
}

// The interface index of a front port, from the port table's actor port
// column; 0 when the walk does not name it.
uint32_t PortIfIndex(uint32_t port)
{
    for (const auto &[index, value] : Rows(std::string(LAG_MIB) + ".2.1.1.14"))
        if (value == "INTEGER: " + std::to_string(port))
            return index;
    return 0;
}

// The admin key of the port as SHOW LACP PORT shows it.
std::string AdminKey(uint32_t port)
{
    const std::string shown = Console("show lacp port=" + std::to_string(port));
    std::smatch match;
    return std::regex_search(shown, match, std::regex("Admin Key \\.+ ([0-9]+)")) ? match[1].str() : shown;
}

class LacpOvsPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        bond_f = new bondT;
        if (!TestOvsMissing().empty())
            return;
        frontHostsUnitT &u = bond_f->unit;
        frontHostsSetupT setup;
        setup.hosts = 1;
        setup.addressed = 1;
        setup.peerPorts = {{4, "o", "u5"}, {5, "o", "u6"}};
        setup.management = true;
        if (!FrontHostsUnitPrepare(u, TAG, setup))
            return;
        // The cable between ports 7 and 8 carries nothing until LACP holds
        // the ports that do not collect.
        const std::string seven = std::string(TAG) + "p7";
        const std::string eight = std::string(TAG) + "p8";
        bond_f->loop = std::make_unique<TestVeth>(*u.unitNs, seven, *u.unitNs, eight);
        if (!bond_f->loop->Made() || !u.unitNs->Run({"ip", "link", "set", seven, "down"}))
            return;
        u.ports.push_back(FrontHostsPortEntry(6, seven));
        u.ports.push_back(FrontHostsPortEntry(7, eight));
        if (!FrontHostsUnitLaunch(u, TAG, setup))
            return;
        FrontHostsUnitLogin(u, setup);
        for (const char *command : SNMP_SETUP)
            if (u.booted)
                SystemCommand(&u.launcher, command, frontHostsUnitT::COMMAND_LIMIT);
        // The bond's interfaces have no address: the bridge's own port
        // alone answers ARP for the namespace's address.
        if (u.booted && Ovs().Run({"sysctl", "-qw", "net.ipv4.conf.all.arp_ignore=1"}))
            bond_f->ovs = std::make_unique<TestOvs>(Ovs(), u.board + "/ovs");
    }

    static void TearDownTestSuite()
    {
        bond_f->ovs.reset();
        bond_f->loop.reset();
        FrontHostsUnitEnd(bond_f->unit);
        delete bond_f;
        bond_f = nullptr;
    }

    void SetUp() override
    {
        if (const std::string reason = StpRstpSkipReason(bond_f->unit); !reason.empty())
            GTEST_SKIP() << reason;
        ASSERT_TRUE(bond_f->unit.booted) << "the unit did not boot";
        ASSERT_TRUE(bond_f->ovs->Made());
    }
};

// One LACPDU as tshark decodes it.
struct pduT {
    double time;  // seconds since the capture began
    uint32_t length;
    std::string source;
    std::string actorSystem;
    uint32_t actorPort;
};

std::unique_ptr<TestProcess> PduCapture(const std::string &interface)
{
    auto capture = std::make_unique<TestProcess>(
        std::vector<std::string>{"tshark", "-i", interface, "-l", "-n", "-p", "-f", "ether proto 0x8809", "-T",
                                 "fields", "-E", "separator=,", "-e", "frame.time_relative", "-e", "frame.len", "-e", "eth.src", "-e",
                                 "lacp.actor.sysid", "-e", "lacp.actor.port"},
        &Ovs());
    EXPECT_TRUE(capture->WaitForOutput("Capturing on", 15s));
    return capture;
}

std::vector<pduT> PduCaptureEnd(std::unique_ptr<TestProcess> &capture)
{
    int status = -1;
    std::string output;
    capture->Wait(1s, &status, &output);
    capture.reset();
    std::vector<pduT> pdus;
    std::istringstream lines(output);
    const std::regex row("^([0-9.]+),([0-9]+),([0-9a-f:]+),([0-9a-f:]+),([0-9]+)\\r?$");
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_match(line, match, row))
            pdus.push_back({std::stod(match[1].str()), static_cast<uint32_t>(std::stoul(match[2].str())),
                            match[3].str(), match[4].str(), static_cast<uint32_t>(std::stoul(match[5].str()))});
    }
    return pdus;
}

TEST_F(LacpOvsPeersTest, BondFormsHoldsThroughALinkDownAndLoopedPortsNeverAggregate)
{
    TestOvs &ovs = *bond_f->ovs;
    frontHostsUnitT &u = bond_f->unit;
    ASSERT_TRUE(ovs.BridgeAdd(BRIDGE, {}));
    ASSERT_TRUE(ovs.Vsctl({"add-bond", BRIDGE, BOND, "u5", "u6", "lacp=active", "bond_mode=balance-slb",
                           "other_config:lacp-time=fast"}));
    ASSERT_TRUE(Ovs().AddressAdd(BRIDGE, std::string(BEHIND_OVS) + "/24"));
    auto fromUnit = PduCapture("u5");

    // The trunk group forms.
    const auto enabled = std::chrono::steady_clock::now();
    ASSERT_TRUE(FrontHostsHas(Checked("enable lacp", "has been enabled."), "has been enabled."));
    EXPECT_TRUE(StpRstpWaitFor([]() { return TrunkPorts() == "5-6"; }, FORM_LIMIT, 500ms));
    std::printf("trunk of ports 5-6 after %.1f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - enabled).count());
    const std::string trunk = Console("show lacp trunk");
    std::smatch name;
    ASSERT_TRUE(std::regex_search(trunk, name, std::regex("Trunk group name \\.+ (lacp[0-9]+):"))) << trunk;
    EXPECT_TRUE(FrontHostsHas(trunk, "   LAG ID:")) << trunk;
    const std::string switchTrunks = Console("show switch trunk");
    EXPECT_TRUE(FrontHostsHas(switchTrunks, name[1].str())) << switchTrunks;

    // OVS: the unit is the partner of both members, in sync and collecting.
    const std::string mac = SystemMac();
    ASSERT_EQ(mac.size(), 17u);
    EXPECT_TRUE(StpRstpWaitFor(
        []() { return FrontHostsLinesWith(OvsShow("lacp/show"), "synchronized collecting distributing").size() >= 4; },
        10s));
    const std::string lacpShown = OvsShow("lacp/show");
    EXPECT_TRUE(FrontHostsHas(lacpShown, "partner sys_id: " + mac)) << lacpShown;
    EXPECT_TRUE(FrontHostsHas(lacpShown, "status: active negotiated")) << lacpShown;
    for (const std::string &line : FrontHostsLinesWith(lacpShown, "partner state:"))
        EXPECT_TRUE(FrontHostsHas(line, "synchronized collecting distributing")) << lacpShown;
    EXPECT_EQ(FrontHostsLinesWith(lacpShown, "partner state:").size(), 2u) << lacpShown;
    const std::string bondShown = OvsShow("bond/show");
    EXPECT_TRUE(FrontHostsHas(bondShown, "lacp_status: negotiated")) << bondShown;
    EXPECT_TRUE(StpRstpWaitFor([]() { return Ping(FrontHostsAddress(0)); }, 10s, 100ms));

    // The LACP system identifiers of both ends make the trunk's LAG ID.
    std::smatch ovsSystem;
    ASSERT_TRUE(std::regex_search(lacpShown, ovsSystem, std::regex("\\n  sys_id: ([0-9a-f:]{17})"))) << lacpShown;
    const auto dashed = [](std::string text) {
        std::replace(text.begin(), text.end(), ':', '-');
        return text;
    };
    const std::string lagId = FrontHostsLinesWith(trunk, "   [(").empty() ? trunk : FrontHostsLinesWith(trunk, "   [(")[0];
    EXPECT_TRUE(FrontHostsHas(lagId, dashed(mac)) && FrontHostsHas(lagId, dashed(ovsSystem[1].str()))) << lagId;

    // The LACPDUs the unit sent on port 5: 124 bytes, from the system MAC
    // with its first octet 0x02, naming port 5, never more than three in a
    // second while the trunk formed.
    std::vector<double> sentAt;
    for (const pduT &pdu : PduCaptureEnd(fromUnit)) {
        if (pdu.actorSystem != mac)
            continue;
        sentAt.push_back(pdu.time);
        EXPECT_EQ(pdu.length, 124u);
        EXPECT_EQ(pdu.source, "02" + mac.substr(2));
        EXPECT_EQ(pdu.actorPort, 5u);
    }
    EXPECT_GT(sentAt.size(), 1u);
    for (size_t k = 0; k + 3 < sentAt.size(); k++)
        EXPECT_GE(sentAt[k + 3] - sentAt[k], 0.95) << "four LACPDUs from " << sentAt[k] << " s";

    // A collecting member forwards in the kit.
    EXPECT_EQ(StpRstpKitState(u, 5), "forwarding");

    // The MIB: the port table in increasing interface index order, every
    // front port in it; the bond's aggregator with OVS's system as partner.
    const auto keys = Rows(std::string(LAG_MIB) + ".2.1.1.5");
    EXPECT_GE(keys.size(), 8u);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first < b.first; }));
    const auto aggregators = Rows(std::string(LAG_MIB) + ".1.1.1.8");
    ASSERT_EQ(aggregators.size(), 1u) << Snmp("snmpwalk", {std::string(LAG_MIB) + ".1.1"});
    std::string ovsHex = ovsSystem[1].str();
    std::replace(ovsHex.begin(), ovsHex.end(), ':', ' ');
    for (char &c : ovsHex)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(FrontHostsHas(aggregators[0].second, "Hex-STRING: " + ovsHex)) << aggregators[0].second;
    EXPECT_EQ(Rows(std::string(LAG_MIB) + ".2.2.1.1").size(), keys.size());
    // An admin key above 65535 is refused and changes nothing; 5 is taken.
    // Port 9 carries no link, so the bond stays as it is.
    const uint32_t nine = PortIfIndex(9);
    ASSERT_NE(nine, 0u);
    const std::string adminKey = std::string(LAG_MIB) + ".2.1.1.4." + std::to_string(nine);
    const std::string refused = Snmp("snmpset", {adminKey, "i", "70000"});
    EXPECT_TRUE(FrontHostsHas(refused, "wrongValue")) << refused;
    EXPECT_EQ(AdminKey(9), "1");
    const std::string taken = Snmp("snmpset", {adminKey, "i", "5"});
    EXPECT_TRUE(FrontHostsHas(taken, "INTEGER: 5")) << taken;
    EXPECT_EQ(AdminKey(9), "5");

    // Saved and rebooted into: the settings come back, the bond forms again.
    ASSERT_TRUE(FrontHostsHas(Checked("create config=lacp.cfg", SUCCESS), SUCCESS));
    ASSERT_TRUE(FrontHostsHas(Checked("set config=lacp.cfg", SUCCESS), SUCCESS));
    const auto reboot = std::chrono::steady_clock::now();
    ASSERT_TRUE(FrontHostsUnitReset(u));
    EXPECT_TRUE(FrontHostsHas(Console("show lacp"), "  Status .......................... Enabled"));
    EXPECT_EQ(AdminKey(9), "5");
    EXPECT_TRUE(StpRstpWaitFor([]() { return TrunkPorts() == "5-6"; }, FORM_LIMIT, 500ms)) << TrunkPorts();
    EXPECT_TRUE(StpRstpWaitFor([]() { return Ping(FrontHostsAddress(0)); }, 10s, 100ms));
    std::printf("trunk of ports 5-6 %.1f s after the reboot began\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - reboot).count());

    // Ports 7 and 8 cabled to each other: port 8 never joins port 7's
    // aggregator and is held at learning in the kit.
    const std::string seven = std::string(TAG) + "p7";
    ASSERT_TRUE(u.unitNs->Run({"ip", "link", "set", seven, "up"}));
    const bool held =
        StpRstpWaitFor([]() { return MuxReason(8) == "Higher priority loopback selected same aggregator"; },
                       FORM_LIMIT, 1s) &&
        StpRstpKitState(u, 8) == "learning";
    // Nothing is sent into the cable unless it is held.
    if (!held)
        u.unitNs->Run({"ip", "link", "set", seven, "down"});
    ASSERT_TRUE(held) << MuxReason(8) << StpRstpKitState(u, 8);
    EXPECT_TRUE(FrontHostsHas(Console("show lacp trunk"), "   Ports in Trunk .......... 5-6"));
    // Three broadcasts from the host on port 1 reach the host behind OVS
    // three times.
    auto behind = std::make_unique<TestProcess>(
        std::vector<std::string>{"tcpdump", "-i", BRIDGE, "-nn", "-l", "-p", "udp port 7"}, &Ovs());
    ASSERT_TRUE(behind->WaitForOutput("listening on", 10s));
    std::string sentOut;
    EXPECT_TRUE(u.hosts[0]->Run({"/usr/bin/python3", "-c",
                                 "from scapy.all import Ether, IP, UDP, sendp\n"
                                 "sendp(Ether(src='" + u.macs[0] + "', dst='ff:ff:ff:ff:ff:ff')/IP(src='" +
                                     FrontHostsAddress(0) + "', dst='198.18.1.255')/UDP(sport=7, dport=7), "
                                     "iface='eth0', count=3, inter=0.1, verbose=False)\n"},
                                &sentOut, 20s))
        << sentOut;
    const std::string seen = FrontHostsCaptureEnd(behind, 2s);
    EXPECT_EQ(FrontHostsLinesWith(seen, " UDP").size(), 3u) << seen.substr(0, 2000);
    ASSERT_TRUE(u.unitNs->Run({"ip", "link", "set", seven, "down"}));

    // Port 5's link goes down: traffic goes on over port 6; ten seconds
    // later port 5 leaves with its reason; back up, it rejoins.
    ASSERT_TRUE(Ovs().Run({"ip", "link", "set", "u5", "down"}));
    const auto down = std::chrono::steady_clock::now();
    EXPECT_TRUE(StpRstpWaitFor([]() { return Ping(FrontHostsAddress(0)); }, 10s, 100ms));
    EXPECT_TRUE(StpRstpWaitFor([]() { return MuxReason(5) == "Port Down for 10 Seconds"; }, PORT_DOWN_LIMIT, 1s))
        << MuxReason(5);
    EXPECT_GE(std::chrono::steady_clock::now() - down, 10s);
    EXPECT_TRUE(Ping(FrontHostsAddress(0)));
    ASSERT_TRUE(Ovs().Run({"ip", "link", "set", "u5", "up"}));
    EXPECT_TRUE(StpRstpWaitFor([]() { return TrunkPorts() == "5-6"; }, FORM_LIMIT, 500ms)) << TrunkPorts();
    EXPECT_TRUE(StpRstpWaitFor([]() { return Ping(FrontHostsAddress(0)); }, 10s, 100ms));

    // With spanning tree running, a port whose VLAN membership changes
    // takes a new key and leaves the aggregation: OVS detaches its member;
    // spanning tree forwards on it while the kit holds it at learning
    // until it collects, and the member that stays collects and forwards.
    ASSERT_TRUE(FrontHostsHas(Checked("set stp=default forwarddelay=4 hellotime=1 maxage=6", SUCCESS), SUCCESS));
    ASSERT_TRUE(FrontHostsHas(Checked("enable stp=default", SUCCESS), SUCCESS));
    const auto key = [](uint32_t port) {
        const std::string shown = Console("show lacp port=" + std::to_string(port));
        std::smatch match;
        return std::regex_search(shown, match, std::regex("\nPort Key \\.+ ([0-9]+)")) ? match[1].str() : shown;
    };
    const std::string shared = key(5);
    EXPECT_EQ(key(6), shared);
    ASSERT_TRUE(FrontHostsHas(Checked("create vlan=v2 vid=2", SUCCESS), SUCCESS));
    ASSERT_TRUE(FrontHostsHas(Checked("add vlan=2 port=6 frame=tagged", SUCCESS), SUCCESS));
    EXPECT_NE(key(6), shared);
    EXPECT_EQ(key(5), shared);
    EXPECT_TRUE(StpRstpWaitFor(
        []() {
            const std::string shown = OvsShow("lacp/show");
            return FrontHostsHas(shown, "member: u5: current attached") &&
                   FrontHostsHas(shown, "member: u6: current detached");
        },
        FORM_LIMIT, 500ms))
        << OvsShow("lacp/show");
    EXPECT_TRUE(StpRstpWaitFor([&]() { return StpRstpPortField(u, 6, "     State") == "Forwarding"; }, 15s));
    EXPECT_EQ(StpRstpKitState(u, 6), "learning");
    EXPECT_TRUE(StpRstpWaitFor([&]() { return StpRstpPortField(u, 5, "     State") == "Forwarding"; }, 15s));
    EXPECT_EQ(StpRstpKitState(u, 5), "forwarding");

    // With LACP disabled the stats and debug tables have no rows; the port
    // table still answers.
    ASSERT_TRUE(FrontHostsHas(Checked("disable lacp", "has been disabled."), "has been disabled."));
    EXPECT_TRUE(Rows(std::string(LAG_MIB) + ".2.2.1.1").empty());
    EXPECT_TRUE(Rows(std::string(LAG_MIB) + ".2.3.1.1").empty());
    EXPECT_EQ(Rows(std::string(LAG_MIB) + ".2.1.1.5").size(), keys.size());
}

}  // namespace
