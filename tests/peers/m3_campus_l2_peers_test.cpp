// Layer 2 of the campus network: three booted board-255 units U1-U3 in a
// triangle of front-port links under RSTP, with an Open vSwitch bridge
// ("ovr", userspace datapath, RSTP) on two links from U1 and two from U2,
// a Linux bridge with kernel STP on two links from U3, hosts on access
// ports in VLANs 10 and 20, four hosts behind a second Open vSwitch bridge
// ("ovl") whose LACP bond (balance-tcp, lacp=active) is U1's trunk, and a
// GVRP end station (scapy) on U3. OVS runs no RSTP on a bond, so the bond
// has a bridge of its own, a leaf of the tree.
//
// Spanning tree: the triangle converges with one port discarding (U3's
// port to U2), SHOW STP and OVS's rstp/show agree on the root and the
// roles of every unit-OVS link, and a host's broadcasts reach every other
// host of its VLAN once. Cutting U3's root port moves its traffic to the
// alternate port within 3 s (the loss of a 100/s ping is printed). U3 in
// 802.1D: its path costs on the 802.1D scale make U2's port to U3 the one
// that discards, and the Linux bridge's port states, root and designated
// bridge agree with SHOW STP.
// Link aggregation (LACP on U1's bond ports only): SHOW LACP has both in
// one trunk, OVS names U1's system as partner, four flows to the hosts
// behind OVS use both links, every flow lives through the loss of one and
// the link that comes back rejoins the trunk.
// GVRP: VLAN 30 created on U1 only reaches U2 and U3 on their ports toward
// U1, the hosts of VLAN 30 on U1 and U3 reach each other, and destroying
// it on U1 removes it from both after the leave timers.
//
// The loops close only once spanning tree runs on every unit (the U1-U3
// link is down until then, OVS and the Linux bridge bring their ports in
// with their own spanning tree on); every broadcast is counted. One boot of
// the three units for the file. As root; skipped otherwise, and without OVS.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "front_hosts_unit.h"
#include "gvrp_peers.h"
#include "stp_rstp_ovs.h"
#include "stp_rstp_peers.h"
#include "test_ovs.h"

namespace {

using namespace std::chrono_literals;

constexpr char TAG[] = "cl";
constexpr char SUCCESS[] = "Operation successful";
constexpr uint32_t U1 = 0;
constexpr uint32_t U2 = 1;
constexpr uint32_t U3 = 2;
// Front ports, the same on every unit where it has them.
constexpr uint32_t HOST10 = 1;
constexpr uint32_t HOST20 = 2;
constexpr uint32_t HOST30 = 3;  // U1's host in VLAN 30, U3's GVRP end station
constexpr uint32_t RING_A = 5;  // U1: to U2, U2: to U1, U3: to U2
constexpr uint32_t RING_B = 6;  // U1: to U3, U2: to U3, U3: to U1
constexpr uint32_t PEER_A = 7;  // U1, U2: to ovr; U3: to the Linux bridge
constexpr uint32_t PEER_B = 8;
constexpr uint32_t BOND_A = 9;  // U1 to ovl
constexpr uint32_t BOND_B = 10;
constexpr uint32_t FLOWS = 4;
constexpr uint32_t PATH_COST = 20000;
constexpr char OVR_MAC[] = "02:00:5e:00:0a:07";
constexpr uint32_t OVR_PRIORITY = 16384;
constexpr char U1_HOST10_MAC[] = "02:00:5e:10:00:01";
constexpr char STATION_ADDRESS[] = "198.18.30.3";  // the station sends from gvrpPeers::SENDER_MAC
constexpr auto CONVERGENCE_LIMIT = 30s;
constexpr auto RETURN_LIMIT = 3s;
constexpr uint32_t PING_SECONDS = 5;  // the cut a second in
constexpr uint32_t BROADCASTS = 3;
constexpr uint32_t FLOW_PINGS = 50;
constexpr uint32_t EVENT_JOIN_IN = 2;
constexpr uint32_t EVENT_LEAVE_EMPTY = 3;

const char *const PRIORITIES[] = {"4096", "8192", "32768"};

// Host h (0 = front port 1) of unit U: 198.18.10.U+1, 198.18.20.U+1, ...
template <uint32_t U> std::string HostAddress(uint32_t h)
{
    return "198.18." + std::to_string(10 * (h + 1)) + "." + std::to_string(U + 1);
}

std::string FlowAddress(uint32_t f)
{
    return "198.18.10." + std::to_string(101 + f);
}

std::string FlowMac(uint32_t f)
{
    return "02:00:5e:10:01:0" + std::to_string(f + 1);
}

struct campusT {
    gvrpPeers::gvrpUnitsT units;  // the GVRP checks' helpers read the units from it
    std::unique_ptr<TestNetns> ovsNs;    // ovr and ovl, their daemons
    std::unique_ptr<TestNetns> linuxNs;  // the Linux bridge br0
    std::vector<std::unique_ptr<TestNetns>> flows;  // behind ovl
    std::vector<std::unique_ptr<TestVeth>> wires;   // the flows' hosts to ovl
    std::unique_ptr<TestOvs> ovs;
    std::string failure;  // what the set-up could not do
};

campusT *campus_f = nullptr;

frontHostsUnitT &Unit(uint32_t u)
{
    return *campus_f->units.set.units[u];
}

std::string Console(uint32_t u, const std::string &command)
{
    return SystemCommand(&Unit(u).launcher, command, frontHostsUnitT::COMMAND_LIMIT);
}

::testing::AssertionResult Ok(uint32_t u, const std::string &command)
{
    const std::string out = Console(u, command);
    if (FrontHostsHas(out, SUCCESS))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "U" << u + 1 << ": " << command << "\n" << out;
}

const TestNetns &Host(uint32_t u, uint32_t port)
{
    return *Unit(u).hosts[port - 1];
}

std::string PortField(uint32_t u, uint32_t port, const std::string &label)
{
    return StpRstpPortField(Unit(u), port, label);
}

std::string Role(uint32_t u, uint32_t port)
{
    return PortField(u, port, "     RSTP Port Role");
}

std::string State(uint32_t u, uint32_t port)
{
    return PortField(u, port, "     State");
}

// The unit's end of a front-port veth, and the cable ends between units.
std::string NearEnd(uint32_t u, uint32_t port)
{
    return std::string(TAG) + static_cast<char>('a' + u) + "p" + std::to_string(port);
}

// U3's root port's link: the U3-U1 cable at U3's end.
::testing::AssertionResult RootLink(bool up)
{
    return Unit(U3).unitNs->Run({"ip", "link", "set", std::string(TAG) + "c2a", up ? "up" : "down"});
}

// A veth from the unit's front port to interface `far` of a shared namespace.
bool PeerWire(frontHostsUnitT &u, uint32_t unit, uint32_t port, const TestNetns &ns, const std::string &far)
{
    campus_f->units.set.cables.push_back(std::make_unique<TestVeth>(*u.unitNs, NearEnd(unit, port), ns, far));
    if (!campus_f->units.set.cables.back()->Made() ||
        !ns.Run({"sysctl", "-qw", "net.ipv6.conf." + far + ".disable_ipv6=1"}))
        return false;
    u.ports.push_back(FrontHostsPortEntry(port - 1, NearEnd(unit, port)));
    return true;
}

// The setting lines of each unit, spanning tree last.
std::vector<std::string> UnitLines(uint32_t u)
{
    std::vector<std::string> lines = {"create vlan=v10 vid=10", "create vlan=v20 vid=20", "add vlan=10 port=1",
                                      "add vlan=20 port=2", "add vlan=10 port=5-6 frame=tagged",
                                      "add vlan=20 port=5-6 frame=tagged"};
    if (u == U1)
        lines.push_back("add vlan=10 port=9-10");
    lines.push_back("set stp=default forwarddelay=4 hellotime=1 maxage=6");
    lines.push_back("set stp=default mode=rapid");
    lines.push_back(std::string("set stp=default priority=") + PRIORITIES[u]);
    lines.push_back("set stp=default port=5-8 pathcost=" + std::to_string(PATH_COST));
    lines.push_back(u == U1 ? "set stp=default port=1-3,9-10 edgeport=yes"
                            : u == U2 ? "set stp=default port=1-2 edgeport=yes" : "set stp=default port=1-3 edgeport=yes");
    lines.push_back("enable stp=default");
    return lines;
}

// Builds the namespaces and wires, boots the three units side by side,
// sets them up, closes the triangle and starts OVS and the Linux bridge.
void CampusBuild(campusT &c)
{
    c.units.set.missing = TestNetnsMissing();
    if (!c.units.set.missing.empty())
        return;
    c.ovsNs = std::make_unique<TestNetns>(std::string(TAG) + "o");
    c.linuxNs = std::make_unique<TestNetns>(std::string(TAG) + "l");
    if (!c.ovsNs->Made() || !FrontHostsQuiet(*c.ovsNs) || !c.linuxNs->Made() || !FrontHostsQuiet(*c.linuxNs)) {
        c.failure = "no peer namespaces";
        return;
    }
    std::vector<frontHostsSetupT> setups(3);
    setups[U1].hosts = 3;
    setups[U1].addressed = 3;
    setups[U1].address = HostAddress<U1>;
    setups[U2].hosts = 2;
    setups[U2].addressed = 2;
    setups[U2].address = HostAddress<U2>;
    setups[U3].hosts = 3;
    setups[U3].addressed = 2;
    setups[U3].address = HostAddress<U3>;
    for (uint32_t u = U1; u <= U3; u++) {
        c.units.set.units.push_back(std::make_unique<frontHostsUnitT>());
        if (!FrontHostsUnitPrepare(*c.units.set.units.back(), std::string(TAG) + static_cast<char>('a' + u), setups[u])) {
            c.units.set.missing = c.units.set.units.back()->missing;
            c.failure = "unit " + std::to_string(u + 1) + " not prepared";
            return;
        }
    }
    // U1's host in VLAN 10 has a fixed MAC like the flows' hosts, so that
    // the trunk's hash of both MACs puts each flow on the same link every run.
    const TestNetns &u1Host10 = *Unit(U1).hosts[HOST10 - 1];
    if (!u1Host10.Run({"ip", "link", "set", "eth0", "down"}) ||
        !u1Host10.Run({"ip", "link", "set", "eth0", "address", U1_HOST10_MAC}) ||
        !u1Host10.Run({"ip", "link", "set", "eth0", "up"})) {
        c.failure = "no MAC for U1's host";
        return;
    }
    Unit(U1).macs[HOST10 - 1] = U1_HOST10_MAC;
    // The triangle: U1-U2, U2-U3, and U3-U1 down until spanning tree runs.
    const frontHostsCableT cables[] = {{U1, RING_A - 1, U2, RING_A - 1},
                                       {U2, RING_B - 1, U3, RING_A - 1},
                                       {U3, RING_B - 1, U1, RING_B - 1, true}};
    for (size_t k = 0; k < std::size(cables); k++) {
        const frontHostsCableT &cable = cables[k];
        const std::string name = std::string(TAG) + "c" + std::to_string(k);
        frontHostsUnitT &a = Unit(cable.a);
        frontHostsUnitT &b = Unit(cable.b);
        c.units.set.cables.push_back(std::make_unique<TestVeth>(*a.unitNs, name + "a", *b.unitNs, name + "b"));
        if (!c.units.set.cables.back()->Made() || (cable.down && !a.unitNs->Run({"ip", "link", "set", name + "a", "down"}))) {
            c.failure = "no cable " + name;
            return;
        }
        a.ports.push_back(FrontHostsPortEntry(cable.portA, name + "a"));
        b.ports.push_back(FrontHostsPortEntry(cable.portB, name + "b"));
    }
    // OVS's and the Linux bridge's ends: "a7" is U1's port 7, and so on.
    const TestNetns &o = *c.ovsNs;
    const TestNetns &l = *c.linuxNs;
    const struct {
        uint32_t unit;
        uint32_t port;
        const TestNetns *ns;
        std::string far;
    } peers[] = {{U1, PEER_A, &o, "a7"}, {U1, PEER_B, &o, "a8"}, {U1, BOND_A, &o, "a9"}, {U1, BOND_B, &o, "a10"},
                 {U2, PEER_A, &o, "b7"}, {U2, PEER_B, &o, "b8"}, {U3, PEER_A, &l, "c7"}, {U3, PEER_B, &l, "c8"}};
    for (const auto &p : peers)
        if (!PeerWire(Unit(p.unit), p.unit, p.port, *p.ns, p.far)) {
            c.failure = "no wire to " + p.far;
            return;
        }
    for (uint32_t f = 0; f < FLOWS; f++) {
        c.flows.push_back(std::make_unique<TestNetns>(std::string(TAG) + "f" + std::to_string(f + 1)));
        const TestNetns &host = *c.flows.back();
        const std::string end = "f" + std::to_string(f + 1);
        c.wires.push_back(std::make_unique<TestVeth>(o, end, host, "eth0"));
        if (!host.Made() || !FrontHostsQuiet(host) || !c.wires.back()->Made() ||
            !o.Run({"sysctl", "-qw", "net.ipv6.conf." + end + ".disable_ipv6=1"}) ||
            !host.Run({"ip", "link", "set", "eth0", "down"}) ||
            !host.Run({"ip", "link", "set", "eth0", "address", FlowMac(f)}) ||
            !host.AddressAdd("eth0", FlowAddress(f) + "/24")) {
            c.failure = "no flow host " + end;
            return;
        }
    }
    for (uint32_t u = U1; u <= U3; u++)
        if (!FrontHostsUnitLaunch(Unit(u), std::string(TAG) + static_cast<char>('a' + u), setups[u])) {
            c.failure = "unit " + std::to_string(u + 1) + " not launched";
            return;
        }
    c.units.set.booted = true;
    for (uint32_t u = U1; u <= U3; u++) {
        FrontHostsUnitLogin(Unit(u), setups[u]);
        c.units.set.booted = c.units.set.booted && Unit(u).booted;
    }
    if (!c.units.set.booted)
        return;
    for (uint32_t u = U1; u <= U3; u++)
        for (const std::string &line : UnitLines(u))
            if (::testing::AssertionResult done = Ok(u, line); !done) {
                c.failure = done.message();
                return;
            }
    // LACP on U1's bond ports only: a port under LACP takes a new key when
    // its VLANs change (GVRP's registrations too) and is held until it
    // collects again.
    if ((!Ok(U1, "enable lacp") && !FrontHostsHas(Console(U1, "show lacp"), "Enabled")) ||
        !Ok(U1, "delete lacp port=1-8")) {
        c.failure = "no LACP on U1's ports 9 and 10";
        return;
    }
    if (!RootLink(true)) {
        c.failure = "the triangle does not close";
        return;
    }
    // OVS: ovr with RSTP on U1's and U2's ports 7 and 8, ovl with U1's
    // ports 9 and 10 as its LACP bond and the four flows' hosts.
    c.ovs = std::make_unique<TestOvs>(o, Unit(U1).board + "/ovs");
    if (!c.ovs->Made() || !StpRstpOvsBridgeAdd(*c.ovs, "ovr", OVR_PRIORITY, OVR_MAC, {"a7", "a8", "b7", "b8"}) ||
        !c.ovs->BridgeAdd("ovl", {"f1", "f2", "f3", "f4"}) ||
        !c.ovs->Vsctl({"add-bond", "ovl", "bond0", "a9", "a10", "lacp=active", "bond_mode=balance-tcp",
                       "other_config:lacp-time=fast"})) {
        c.failure = "no OVS bridges";
        return;
    }
    for (const char *port : {"a7", "a8", "b7", "b8"})
        if (!StpRstpOvsPortSet(*c.ovs, port, "rstp-path-cost=" + std::to_string(PATH_COST))) {
            c.failure = "no path cost on OVS";
            return;
        }
    // The Linux bridge runs 802.1D with the units' timers before its ports join.
    if (!l.Run({"ip", "link", "add", "br0", "type", "bridge", "stp_state", "1", "forward_delay", "400", "hello_time",
                "100", "max_age", "600"}) ||
        !l.Run({"ip", "link", "set", "br0", "up"}) || !l.Run({"ip", "link", "set", "c7", "master", "br0"}) ||
        !l.Run({"ip", "link", "set", "c8", "master", "br0"})) {
        c.failure = "no Linux bridge";
        return;
    }
}

void CampusEnd(campusT &c)
{
    // The loops open before anything goes.
    if (c.units.set.booted)
        RootLink(false);
    if (c.linuxNs)
        c.linuxNs->Run({"ip", "link", "del", "br0"});
    c.ovs.reset();
    c.wires.clear();
    FrontHostsUnitsEnd(c.units.set);
    c.flows.clear();
    c.ovsNs.reset();
    c.linuxNs.reset();
}

class M3CampusL2PeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        campus_f = new campusT;
        campus_f->units.tag = TAG;
        gvrpPeers::units_g = &campus_f->units;
        if (!TestOvsMissing().empty())
            return;
        CampusBuild(*campus_f);
    }

    static void TearDownTestSuite()
    {
        CampusEnd(*campus_f);
        gvrpPeers::units_g = nullptr;
        delete campus_f;
        campus_f = nullptr;
    }

    void SetUp() override
    {
        if (const std::string missing = TestOvsMissing(); !missing.empty())
            GTEST_SKIP() << missing;
        if (!campus_f->units.set.missing.empty())
            GTEST_SKIP() << campus_f->units.set.missing;
        for (const char *program : {"/usr/bin/python3", "/usr/bin/tshark"})
            if (access(program, X_OK) != 0)
                GTEST_SKIP() << program << " is not installed";
        ASSERT_TRUE(campus_f->units.set.booted) << "the units did not boot";
        ASSERT_EQ(campus_f->failure, "");
    }
};

// Three UDP broadcasts from the host (of `mac`, at `source`) to its
// subnet's broadcast address, optionally tagged; how many each of the
// watching hosts saw (a loop would repeat them).
std::vector<size_t> BroadcastsSeen(const TestNetns &from, const std::string &mac, const std::string &source,
                                   const std::vector<const TestNetns *> &watchers, uint32_t vid = 0)
{
    const std::string broadcast = source.substr(0, source.rfind('.')) + ".255";
    std::vector<std::unique_ptr<TestProcess>> captures;
    for (const TestNetns *host : watchers)
        captures.push_back(FrontHostsCapture(*host, "udp port 7 or (vlan and udp port 7)"));
    const std::string tag = vid == 0 ? "" : "/Dot1Q(vlan=" + std::to_string(vid) + ")";
    const std::string script = "from scapy.all import Ether, Dot1Q, IP, UDP, sendp\n"
                               "sendp(Ether(src='" + mac + "', dst='ff:ff:ff:ff:ff:ff')" + tag + "/IP(src='" + source +
                               "', dst='" + broadcast + "')/UDP(sport=7, dport=7)/b'campus', iface='eth0', count=" +
                               std::to_string(BROADCASTS) + ", inter=0.1, verbose=False)\n";
    std::string out;
    EXPECT_TRUE(from.Run({"/usr/bin/python3", "-c", script}, &out, 20s)) << out;
    std::vector<size_t> seen;
    for (auto &capture : captures)
        seen.push_back(FrontHostsLinesWith(FrontHostsCaptureEnd(capture, 1500ms), source + ".7 > " + broadcast + ".7").size());
    return seen;
}

std::string HostMac(const TestNetns &host)
{
    std::string mac;
    host.Run({"cat", "/sys/class/net/eth0/address"}, &mac);
    return mac.substr(0, 17);
}

// The triangle's ports that discard, as "U3.5".
std::vector<std::string> TriangleDiscarding()
{
    std::vector<std::string> discarding;
    for (uint32_t u = U1; u <= U3; u++)
        for (uint32_t port : {RING_A, RING_B})
            if (State(u, port) != "Forwarding")
                discarding.push_back("U" + std::to_string(u + 1) + "." + std::to_string(port));
    return discarding;
}

// The role and state rstp/show gives the port ("Root Forwarding").
std::string OvsShownRole(const std::string &shown, const std::string &port)
{
    std::smatch match;
    if (!std::regex_search(shown, match, std::regex("\n  " + port + " +([A-Za-z]+) +([A-Za-z]+) ")))
        return "";
    return match[1].str() + " " + match[2].str();
}

// A MAC "00-11-22-33-44-55" as "00:11:22:33:44:55", lower case.
std::string Colons(std::string mac)
{
    for (char &c : mac)
        c = c == '-' ? ':' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return mac;
}

// A ping of 100 per second for `seconds` from the host to `to`, with the
// cut made a second in: what was sent and answered, and from ping's reply
// times (-D) the longest gap between two replies and the span from the
// first reply to the last.
struct pingRunT {
    uint32_t sent = 0;
    uint32_t received = 0;
    double longestGap = 0;
    double span = 0;
};

pingRunT PingAcross(const TestNetns &from, const std::string &to, uint32_t seconds,
                    const std::function<void()> &cut)
{
    const uint32_t count = seconds * 100;
    auto ping = std::make_unique<TestProcess>(
        std::vector<std::string>{"ping", "-D", "-n", "-i", "0.01", "-c", std::to_string(count), "-W", "1", to}, &from);
    // The time is part of the run: a second of replies before the cut.
    std::this_thread::sleep_for(1s);
    cut();
    int status = -1;
    std::string out;
    ping->Wait(std::chrono::seconds(seconds + 10), &status, &out);
    pingRunT run;
    std::smatch match;
    if (std::regex_search(out, match, std::regex("([0-9]+) packets transmitted, ([0-9]+) received"))) {
        run.sent = static_cast<uint32_t>(std::stoul(match[1].str()));
        run.received = static_cast<uint32_t>(std::stoul(match[2].str()));
    }
    double first = -1;
    double last = -1;
    std::istringstream lines(out);
    const std::regex reply("^\\[([0-9.]+)\\] [0-9]+ bytes from");
    for (std::string line; std::getline(lines, line);)
        if (std::regex_search(line, match, reply)) {
            const double at = std::stod(match[1].str());
            if (last >= 0)
                run.longestGap = std::max(run.longestGap, at - last);
            first = first < 0 ? at : first;
            last = at;
        }
    run.span = last - first;
    return run;
}

std::string TrunkPorts()
{
    return StpRstpField(Console(U1, "show lacp trunk"), "   Ports in Trunk");
}

std::string BondShow(const std::string &what)
{
    std::string out;
    campus_f->ovs->Appctl({what, "bond0"}, &out);
    return out;
}

// Flow f: `count` pings at 100 a second from the host behind ovl to U1's
// host in VLAN 10, all answered.
bool FlowPing(uint32_t f, uint32_t count)
{
    return campus_f->flows[f]->Run({"ping", "-n", "-q", "-c", std::to_string(count), "-i", "0.01", "-W", "1",
                                    HostAddress<U1>(0)},
                                   nullptr, 10s);
}

// The frames on the bond's links (OVS's ends "a9", "a10") each way.
struct linkCountsT {
    uint64_t fromUnit[2] = {};
    uint64_t toUnit[2] = {};
};

linkCountsT LinkCounts()
{
    linkCountsT counts;
    const char *ends[] = {"a9", "a10"};
    for (size_t k = 0; k < 2; k++) {
        std::string rx, tx;
        campus_f->ovsNs->Run({"cat", std::string("/sys/class/net/") + ends[k] + "/statistics/rx_packets"}, &rx);
        campus_f->ovsNs->Run({"cat", std::string("/sys/class/net/") + ends[k] + "/statistics/tx_packets"}, &tx);
        counts.fromUnit[k] = std::strtoull(rx.c_str(), nullptr, 10);
        counts.toUnit[k] = std::strtoull(tx.c_str(), nullptr, 10);
    }
    return counts;
}

TEST_F(M3CampusL2PeersTest, SpanningTreeAggregationAndGvrpAcrossTheCampus)
{
    campusT &c = *campus_f;
    TestOvs &ovs = *c.ovs;

    // --- Spanning tree, RSTP everywhere but the Linux bridge. ---
    // U1 is the root; in the triangle only U3's port to U2 discards.
    EXPECT_TRUE(StpRstpWaitFor([]() { return TriangleDiscarding() == std::vector<std::string>{"U3.5"}; },
                               CONVERGENCE_LIMIT, 500ms))
        << ::testing::PrintToString(TriangleDiscarding());
    EXPECT_EQ(Role(U3, RING_A), "Alternate");
    EXPECT_EQ(Role(U3, RING_B), "Root");
    EXPECT_EQ(Role(U2, RING_A), "Root");
    EXPECT_EQ(Role(U2, RING_B), "Designated");
    for (uint32_t port : {RING_A, RING_B})
        EXPECT_EQ(Role(U1, port), "Designated");
    EXPECT_EQ(StpRstpKitState(Unit(U3), RING_A), "blocking");
    EXPECT_EQ(StpRstpKitState(Unit(U3), RING_B), "forwarding");

    // OVS and the units agree on the root and on every link between them:
    // U1 and U2 designated on theirs (U2 wins the tie of costs on its
    // priority), ovr's root port on U1's port 7, the other three alternate.
    const std::string u1Id = StpRstpField(Console(U1, "show stp=default"), " Bridge Identifier");
    ASSERT_TRUE(FrontHostsHas(u1Id, "4096 : ")) << u1Id;
    const std::string u1Mac = Colons(u1Id.substr(u1Id.find(": ") + 2, 17));
    const std::map<std::string, std::string> ovsRoles = {
        {"a7", "Root Forwarding"}, {"a8", "Alternate Discarding"}, {"b7", "Alternate Discarding"},
        {"b8", "Alternate Discarding"}};
    std::string rstpShown;
    EXPECT_TRUE(StpRstpWaitFor(
        [&]() {
            rstpShown = StpRstpOvsShow(ovs, "ovr");
            for (const auto &[port, role] : ovsRoles)
                if (OvsShownRole(rstpShown, port) != role)
                    return false;
            return true;
        },
        CONVERGENCE_LIMIT, 500ms))
        << rstpShown;
    EXPECT_TRUE(std::regex_search(rstpShown, std::regex("Root ID:\\n  stp-priority +4096\\n  stp-system-id +" + u1Mac)))
        << u1Mac << "\n" << rstpShown;
    // A designated port towards OVS may still be counting its forward delay
    // (Learning) when OVS shows its roles: it is given the same limit.
    for (uint32_t u : {U1, U2})
        for (uint32_t port : {PEER_A, PEER_B}) {
            EXPECT_EQ(Role(u, port), "Designated") << "U" << u + 1 << " port " << port;
            StpRstpWaitFor([&]() { return State(u, port) == "Forwarding"; }, CONVERGENCE_LIMIT, 500ms);
            EXPECT_EQ(State(u, port), "Forwarding") << "U" << u + 1 << " port " << port;
        }
    for (uint32_t u : {U2, U3}) {
        const std::string root = PortField(u, u == U2 ? RING_A : RING_B, "     Designated Root");
        EXPECT_TRUE(FrontHostsHas(Colons(root), "4096 : " + u1Mac)) << "U" << u + 1 << ": " << root;
    }

    // A host's broadcasts reach every other host of its VLAN once and no
    // host of another VLAN.
    const TestNetns &u3Host10 = Host(U3, HOST10);
    const std::vector<size_t> seen10 =
        BroadcastsSeen(u3Host10, HostMac(u3Host10), HostAddress<U3>(0),
                       {&Host(U1, HOST10), &Host(U2, HOST10), c.flows[0].get(), &Host(U1, HOST20), &Host(U3, HOST20)});
    EXPECT_EQ(seen10, (std::vector<size_t>{BROADCASTS, BROADCASTS, BROADCASTS, 0, 0}));
    if (seen10[0] > BROADCASTS || seen10[1] > BROADCASTS)
        RootLink(false);

    // U3's root port's link cut: its alternate port takes over at once.
    std::string out;
    ASSERT_TRUE(u3Host10.Run({"ping", "-c", "3", "-i", "0.2", "-W", "1", HostAddress<U1>(0)}, &out, 10s)) << out;
    const pingRunT cut = PingAcross(u3Host10, HostAddress<U1>(0), PING_SECONDS, []() { RootLink(false); });
    std::printf("U3 root port cut: %u of %u pings lost, longest gap %.2f s\n", cut.sent - cut.received, cut.sent,
                cut.longestGap);
    // Replies go on to the end of the run, with no gap of RETURN_LIMIT.
    EXPECT_GT(cut.span, PING_SECONDS - 1.0) << "traffic did not come back";
    EXPECT_LT(cut.longestGap, std::chrono::duration<double>(RETURN_LIMIT).count());
    EXPECT_EQ(Role(U3, RING_A), "Root");
    EXPECT_EQ(State(U3, RING_A), "Forwarding");
    ASSERT_TRUE(RootLink(true));
    EXPECT_TRUE(StpRstpWaitFor([]() { return TriangleDiscarding() == std::vector<std::string>{"U3.5"}; },
                               CONVERGENCE_LIMIT, 500ms))
        << ::testing::PrintToString(TriangleDiscarding());

    // --- U3 in 802.1D with the Linux bridge. ---
    ASSERT_TRUE(Ok(U3, "set stp=default mode=standard"));
    const TestNetns &l = *c.linuxNs;
    const auto linuxStates = [&]() {
        std::string shown;
        l.Run({"bridge", "link", "show"}, &shown);
        std::map<std::string, std::string> states;
        for (const char *port : {"c7", "c8"})
            for (const std::string &line : FrontHostsLinesWith(shown, std::string(": ") + port + "@"))
                if (std::smatch m; std::regex_search(line, m, std::regex("state ([a-z]+)")))
                    states[port] = m[1].str();
        return states;
    };
    // U3's costs are now on the 802.1D scale (20000 becomes 4), so its
    // path to the root is the cheaper one on the U2-U3 link: U2's port to
    // U3 is the one that discards.
    EXPECT_TRUE(StpRstpWaitFor(
        [&]() {
            const auto states = linuxStates();
            return states.size() == 2 && states.at("c7") == "forwarding" && states.at("c8") == "blocking" &&
                   State(U3, PEER_A) == "Forwarding" && State(U3, PEER_B) == "Forwarding" &&
                   TriangleDiscarding() == std::vector<std::string>{"U2.6"};
        },
        CONVERGENCE_LIMIT, 500ms))
        << ::testing::PrintToString(linuxStates()) << ::testing::PrintToString(TriangleDiscarding())
        << Console(U3, "show stp=default port=5-8");
    // The Linux bridge names U1 as the root and U3 as the designated
    // bridge of both its ports.
    const auto idHex = [](const std::string &mac) {
        std::string hex = mac;
        hex.erase(std::remove(hex.begin(), hex.end(), ':'), hex.end());
        return hex;
    };
    const std::string u3Id = StpRstpField(Console(U3, "show stp=default"), " Bridge Identifier");
    ASSERT_TRUE(FrontHostsHas(u3Id, "32768 : ")) << u3Id;
    const std::string u3Mac = Colons(u3Id.substr(u3Id.find(": ") + 2, 17));
    std::string id;
    l.Run({"cat", "/sys/class/net/br0/bridge/root_id"}, &id);
    EXPECT_TRUE(FrontHostsHas(id, "1000." + idHex(u1Mac))) << id;
    for (const char *port : {"c7", "c8"}) {
        l.Run({"cat", std::string("/sys/class/net/") + port + "/brport/designated_bridge"}, &id);
        EXPECT_TRUE(FrontHostsHas(id, "8000." + idHex(u3Mac))) << port << ": " << id;
    }
    // The new tree is loop-free too: VLAN 20's broadcasts from U3 reach
    // the other hosts of VLAN 20 once.
    const TestNetns &u3Host20 = Host(U3, HOST20);
    const std::vector<size_t> seen20 = BroadcastsSeen(u3Host20, HostMac(u3Host20), HostAddress<U3>(1),
                                                      {&Host(U1, HOST20), &Host(U2, HOST20), &Host(U1, HOST10)});
    EXPECT_EQ(seen20, (std::vector<size_t>{BROADCASTS, BROADCASTS, 0}));

    // --- Link aggregation: U1's ports 9 and 10 with ovl's bond. ---
    EXPECT_TRUE(StpRstpWaitFor([]() { return TrunkPorts() == "9-10"; }, CONVERGENCE_LIMIT, 500ms))
        << Console(U1, "show lacp trunk");
    const std::string system = Colons(StpRstpField(Console(U1, "show lacp"), "  Actor System")).substr(0, 17);
    ASSERT_EQ(system.size(), 17u);
    EXPECT_TRUE(StpRstpWaitFor(
        []() { return FrontHostsLinesWith(BondShow("lacp/show"), "synchronized collecting distributing").size() >= 4; },
        CONVERGENCE_LIMIT, 500ms))
        << BondShow("lacp/show");
    const std::string lacpShown = BondShow("lacp/show");
    EXPECT_TRUE(FrontHostsHas(lacpShown, "partner sys_id: " + system)) << lacpShown;
    EXPECT_TRUE(FrontHostsHas(lacpShown, "status: active negotiated")) << lacpShown;
    EXPECT_EQ(FrontHostsLinesWith(lacpShown, "partner state:").size(), 2u) << lacpShown;

    // Four flows between the hosts behind ovl and U1's host in VLAN 10:
    // each of U1's frames of a flow leaves by one link, and the flows use
    // both (the trunk hashes both MACs, the hosts' MACs are fixed).
    for (uint32_t f = 0; f < FLOWS; f++)
        EXPECT_TRUE(StpRstpWaitFor([&]() { return FlowPing(f, 1); }, 10s, 100ms)) << "flow " << f + 1;
    std::vector<uint32_t> linkOf(FLOWS, 0);
    for (uint32_t f = 0; f < FLOWS; f++) {
        const linkCountsT before = LinkCounts();
        EXPECT_TRUE(FlowPing(f, FLOW_PINGS)) << "flow " << f + 1;
        const linkCountsT after = LinkCounts();
        const uint64_t fromUnitA = after.fromUnit[0] - before.fromUnit[0];
        const uint64_t fromUnitB = after.fromUnit[1] - before.fromUnit[1];
        std::printf("flow %u: from U1 %llu on port 9, %llu on port 10; to U1 %llu on port 9, %llu on port 10\n", f + 1,
                    static_cast<unsigned long long>(fromUnitA), static_cast<unsigned long long>(fromUnitB),
                    static_cast<unsigned long long>(after.toUnit[0] - before.toUnit[0]),
                    static_cast<unsigned long long>(after.toUnit[1] - before.toUnit[1]));
        // The flow's link carries its replies (a few may be lost on a busy
        // machine), the other only the protocols' own frames meanwhile.
        if (fromUnitA >= FLOW_PINGS * 4 / 5 && fromUnitB < FLOW_PINGS / 4)
            linkOf[f] = BOND_A;
        else if (fromUnitB >= FLOW_PINGS * 4 / 5 && fromUnitA < FLOW_PINGS / 4)
            linkOf[f] = BOND_B;
        EXPECT_NE(linkOf[f], 0u) << "flow " << f + 1 << " is not on one link";
    }
    EXPECT_EQ(std::count(linkOf.begin(), linkOf.end(), BOND_A) * std::count(linkOf.begin(), linkOf.end(), BOND_B) > 0,
              true)
        << ::testing::PrintToString(linkOf);
    // One link down: every flow runs on over the other; back up, the
    // trunk has both again.
    const TestNetns &o = *c.ovsNs;
    ASSERT_TRUE(o.Run({"ip", "link", "set", "a9", "down"}));
    for (uint32_t f = 0; f < FLOWS; f++)
        EXPECT_TRUE(StpRstpWaitFor([&]() { return FlowPing(f, 3); }, 5s, 100ms)) << "flow " << f + 1;
    ASSERT_TRUE(o.Run({"ip", "link", "set", "a9", "up"}));
    EXPECT_TRUE(StpRstpWaitFor([]() { return TrunkPorts() == "9-10"; }, CONVERGENCE_LIMIT, 500ms))
        << Console(U1, "show lacp trunk") << Console(U1, "show lacp port=9") << BondShow("lacp/show");

    // --- GVRP: VLAN 30 on U1 only. ---
    for (uint32_t u = U1; u <= U3; u++)
        ASSERT_TRUE(gvrpPeers::GvrpStart(u));
    ASSERT_TRUE(Ok(U1, "create vlan=v30 vid=30"));
    ASSERT_TRUE(Ok(U1, "add vlan=30 port=3"));
    // U3's end station declares VLAN 30 on port 3, as a GVRP host does,
    // rejoining every half second (bounded): U3 passes the declaration to
    // U1, so that U1's port toward U3 joins VLAN 30 too.
    const TestNetns &station = Host(U3, HOST30);
    auto joins = std::make_unique<TestProcess>(
        std::vector<std::string>{"/usr/bin/python3", "-c",
                                 "import sys, time\n"
                                 "from scapy.all import Raw, sendp\n"
                                 "for _ in range(120):\n"
                                 "    sendp(Raw(bytes.fromhex(sys.argv[1])), iface='eth0', verbose=False)\n"
                                 // The host's rejoin every half second is the behaviour played.
                                 "    time.sleep(0.5)\n",
                                 gvrpPeers::Frame(gvrpPeers::Message(EVENT_JOIN_IN, 30) + "00")},
        &station);
    EXPECT_TRUE(gvrpPeers::LearntWithin(U2, 30, std::to_string(RING_A)));
    EXPECT_TRUE(gvrpPeers::LearntWithin(U3, 30, "3,6"));
    EXPECT_TRUE(StpRstpWaitFor([]() { return gvrpPeers::VlanShown(U1, 30).tagged == "6"; }, gvrpPeers::LEARN_LIMIT))
        << gvrpPeers::VlanShown(U1, 30).shown;
    for (uint32_t u : {U2, U3}) {
        const std::string gvrp = Console(u, "show garp=gvrp");
        EXPECT_TRUE(FrontHostsHas(gvrp, "30 (gvrp30)")) << "U" << u + 1 << gvrp;
    }
    // The hosts of VLAN 30 reach each other: the station's tagged
    // broadcasts reach U1's host once, untagged, and back.
    EXPECT_EQ(BroadcastsSeen(station, gvrpPeers::SENDER_MAC, STATION_ADDRESS, {&Host(U1, HOST30)}, 30),
              std::vector<size_t>{BROADCASTS});
    const TestNetns &u1Host30 = Host(U1, HOST30);
    EXPECT_EQ(BroadcastsSeen(u1Host30, HostMac(u1Host30), HostAddress<U1>(2), {&station}),
              std::vector<size_t>{BROADCASTS});

    // The station leaves, VLAN 30 is destroyed on U1: U2 and U3 remove it
    // after the leave timers.
    joins.reset();
    ASSERT_TRUE(gvrpPeers::Send(station, gvrpPeers::Frame(gvrpPeers::Message(EVENT_LEAVE_EMPTY, 30) + "00")));
    EXPECT_TRUE(StpRstpWaitFor([]() { return gvrpPeers::VlanShown(U1, 30).tagged == "None"; }, gvrpPeers::LEARN_LIMIT))
        << gvrpPeers::VlanShown(U1, 30).shown;
    ASSERT_TRUE(Ok(U1, "delete vlan=30 port=3"));
    ASSERT_TRUE(Ok(U1, "destroy vlan=v30"));
    const auto destroyed = std::chrono::steady_clock::now();
    EXPECT_TRUE(gvrpPeers::GoneWithin(U2, 30));
    EXPECT_TRUE(gvrpPeers::GoneWithin(U3, 30));
    std::printf("VLAN 30 gone from U2 and U3 %.1f s after its destroy\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - destroyed).count());
}

}  // namespace
