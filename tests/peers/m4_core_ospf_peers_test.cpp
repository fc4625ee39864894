// A routed core of two booted board-255 units and frr in OSPF, then its
// saved configuration brought back by a board reset. U1 (router ID
// 198.18.0.11), U2 (198.18.0.12) and frr r1 (zebra and ospfd, 198.18.0.13)
// share one broadcast segment, a Linux bridge in namespace "seg"
// (198.18.100.0/24: U1 port 2 .1, U2 port 2 .2, r1 .3), in the backbone
// with MD5 key 1; U2 port 3 and r1 share the stub area 0.0.0.1
// (198.18.101.0/24); U1 port 11 is cabled to U2 port 11 (198.18.12.0/24,
// backbone); host h1 (198.18.10.10) is behind U1 in VLAN 10 (port 1); r1
// holds 198.19.1.0/24 and 198.19.2.0/24 on an interface of its own.
// Hello 1, dead 3 everywhere. Checks: every adjacency Full in every view,
// one DR and one Backup on the segment agreed by all three, each router's
// router-LSA in the others' databases with the DR's network-LSA listing
// all three and U2's default summary-LSA in the stub area, r1's prefixes
// in U1's route table as OSPF routes and in its chips, h1's pings to r1
// routed by the chips (the CPU sees almost none of a hundred), U1's port
// to the segment losing link moving h1's traffic onto U2 within the dead
// interval; then CREATE CONFIG and SET CONFIG on both units, a reset of
// both, and all of it holds again with nothing retyped; a second CREATE
// CONFIG is the same file. As root with frr; skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ospf_route_peers.h"
#include "stack_units.h"
#include "system_shown_file.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

constexpr size_t U1 = 0;
constexpr size_t U2 = 1;
constexpr size_t UNITS = 2;

const std::string U1_ID = "198.18.0.11";
const std::string U2_ID = "198.18.0.12";
const std::string R1_ID = "198.18.0.13";
const std::string H1 = "198.18.10.10";
const std::string FAR = "198.19.1.1";  // r1's address in one of its own prefixes
const std::string R1_SEGMENT = "198.18.100.3";
const std::string U2_CABLE = "198.18.12.2";
constexpr char MD5_KEY[] = "corekey4";
constexpr char SCRIPT[] = "m4o.cfg";
constexpr char SECOND_SCRIPT[] = "m4oagain.cfg";

// The segment's addresses by router ID.
const std::map<std::string, std::string> SEGMENT_ADDRESS = {
    {U1_ID, "198.18.100.1"}, {U2_ID, "198.18.100.2"}, {R1_ID, R1_SEGMENT}};

std::string h1Address_f(uint32_t) { return H1; }

// The OSPF interface lines of a unit's segment and cable: the shortest
// timers; the segment signed with MD5 key 1.
std::vector<std::string> backboneLines_f()
{
    return {"add ospf area=backbone",
            "add ospf range=198.18.100.0 area=backbone mask=255.255.255.0",
            "add ospf range=198.18.12.0 area=backbone mask=255.255.255.0",
            "add ospf interface=vlan100 area=backbone hellointerval=1 deadinterval=3 rxmtinterval=1",
            std::string("add ospf md5key=") + MD5_KEY + " id=1 interface=vlan100",
            "set ospf interface=vlan100 authentication=md5",
            "add ospf interface=vlan12 area=backbone hellointerval=1 deadinterval=3 rxmtinterval=1"};
}

// What each unit is given at its console.
std::vector<std::string> unitLines_f(size_t k)
{
    std::vector<std::string> lines = {"create vlan=v100 vid=100", "add vlan=100 port=2", "create vlan=v12 vid=12",
                                      "add vlan=12 port=11"};
    if (k == U1)
        lines.insert(lines.end(), {"create vlan=v10 vid=10", "add vlan=10 port=1", "enable ip",
                                   "add ip interface=vlan10 ipaddress=198.18.10.1 mask=255.255.255.0",
                                   "add ip interface=vlan100 ipaddress=198.18.100.1 mask=255.255.255.0",
                                   "add ip interface=vlan12 ipaddress=198.18.12.1 mask=255.255.255.0"});
    else
        lines.insert(lines.end(), {"create vlan=v101 vid=101", "add vlan=101 port=3", "enable ip",
                                   "add ip interface=vlan100 ipaddress=198.18.100.2 mask=255.255.255.0",
                                   "add ip interface=vlan101 ipaddress=198.18.101.2 mask=255.255.255.0",
                                   "add ip interface=vlan12 ipaddress=198.18.12.2 mask=255.255.255.0"});
    const std::vector<std::string> backbone = backboneLines_f();
    lines.insert(lines.end(), backbone.begin(), backbone.end());
    if (k == U1)
        lines.insert(lines.end(), {"add ospf range=198.18.10.0 area=backbone mask=255.255.255.0",
                                   "add ospf interface=vlan10 area=backbone passive=on",
                                   "set ospf routerid=" + U1_ID});
    else
        lines.insert(lines.end(),
                     {"add ospf area=0.0.0.1 stubarea=on",
                      "add ospf range=198.18.101.0 area=0.0.0.1 mask=255.255.255.0",
                      "add ospf interface=vlan101 area=0.0.0.1 hellointerval=1 deadinterval=3 rxmtinterval=1",
                      "set ospf routerid=" + U2_ID});
    lines.insert(lines.end(), {"enable ospf log", "enable ospf"});
    return lines;
}

// r1: eth0 on the segment (MD5 key 1), eth1 in the stub area, its own
// prefixes passive on p0; frr's throttles cut short.
std::string r1Config_f()
{
    return OspfFrrConfig(R1_ID,
                         std::string(" ip ospf authentication message-digest\n ip ospf message-digest-key 1 md5 ") +
                             MD5_KEY + "\n",
                         " network 198.18.100.0/24 area 0\n network 198.19.0.0/16 area 0\n"
                         " network 198.18.101.0/24 area 1\n area 1 stub\n" +
                             std::string(OSPF_FRR_QUICK),
                         "interface eth1\n ip ospf hello-interval 1\n ip ospf dead-interval 3\n"
                         " ip ospf retransmit-interval 1\ninterface p0\n ip ospf passive\n");
}

class M4CoreOspfPeersTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        OspfFrrEnd(r1_);
        // The wires first: a veth's record names its end's namespace.
        FrontHostsUnitsPowerOff(units_);
        wires_.clear();
        FrontHostsUnitsEnd(units_);
        r1Ns_.reset();
        seg_.reset();
    }

    frontHostsUnitT &Unit(size_t k) { return *units_.units[k]; }
    const TestNetns &H1Ns() { return *Unit(U1).hosts[0]; }
    std::string Command(size_t k, const std::string &line) { return SystemPagedCommand(&Unit(k).launcher, line); }

    std::string Start();
    std::string Configure(size_t k);
    ::testing::AssertionResult AllFull();
    size_t UnitFull(size_t k, const std::string &routerId);
    size_t FrrFull(const std::string &routerId);
    ::testing::AssertionResult OneDrAgreed();
    std::string FrrRole(const std::string &label, const std::string &field);
    ::testing::AssertionResult Databases();
    bool RoutedTo(const std::string &prefix, const std::string &nextHop, uint32_t port, uint32_t vid,
                  const std::string &mac = "");
    std::string R1Mac();
    bool Ping(uint32_t count, std::string *out);
    uint64_t CpuReceived();
    std::vector<std::string> Saved(size_t k, const std::string &name);

    void CoreChecks();
    void RerouteThroughU2();
    void SavedConfigurationRoundTrip();

    frontHostsUnitsT units_;
    std::unique_ptr<TestNetns> seg_;
    std::unique_ptr<TestNetns> r1Ns_;
    std::vector<std::unique_ptr<TestVeth>> wires_;
    ospfFrrT r1_;
    std::vector<std::string> saved_[UNITS];
};

// The segment's bridge, r1 with its own prefixes, both units with their
// ports on the segment, the stub area's wire and the cable, booted side by
// side, configured at their consoles, and r1's ospfd: empty when all run.
std::string M4CoreOspfPeersTest::Start()
{
    seg_ = std::make_unique<TestNetns>("m4oseg");
    r1Ns_ = std::make_unique<TestNetns>("m4or1");
    if (!StackQuiet(*seg_) || !StackBridgeMake(*seg_) || !StackQuiet(*r1Ns_))
        return "no segment";
    wires_.push_back(std::make_unique<TestVeth>(*r1Ns_, "eth0", *seg_, "r1"));
    wires_.push_back(std::make_unique<TestVeth>(*r1Ns_, "p0", *r1Ns_, "p1"));
    if (!wires_[0]->Made() || !wires_[1]->Made() || !seg_->Run({"ip", "link", "set", "r1", "master", "br0"}) ||
        !r1Ns_->AddressAdd("eth0", R1_SEGMENT + "/24") || !r1Ns_->AddressAdd("p0", "198.19.1.1/24") ||
        !r1Ns_->AddressAdd("p0", "198.19.2.1/24") || !r1Ns_->Run({"sysctl", "-qw", "net.ipv4.ip_forward=1"}))
        return "no r1";

    std::vector<frontHostsSetupT> setups(UNITS);
    setups[U1].hosts = 1;
    setups[U1].addressed = 1;
    setups[U1].address = h1Address_f;
    for (size_t k = 0; k < UNITS; k++) {
        const std::string tag = std::string("m4o") + static_cast<char>('a' + k);
        units_.units.push_back(std::make_unique<frontHostsUnitT>());
        frontHostsUnitT &u = Unit(k);
        if (!FrontHostsUnitPrepare(u, tag, setups[k]))
            return u.missing.empty() ? "no namespaces for unit " + std::to_string(k + 1) : u.missing;
        const std::string end = "u" + std::to_string(k + 1);
        wires_.push_back(std::make_unique<TestVeth>(*u.unitNs, tag + "s", *seg_, end));
        if (!wires_.back()->Made() || !seg_->Run({"ip", "link", "set", end, "master", "br0"}))
            return "no segment port for unit " + std::to_string(k + 1);
        u.ports.push_back(FrontHostsPortEntry(1, tag + "s"));
    }
    wires_.push_back(std::make_unique<TestVeth>(*Unit(U2).unitNs, "m4obr", *r1Ns_, "eth1"));
    if (!wires_.back()->Made() || !r1Ns_->AddressAdd("eth1", "198.18.101.3/24"))
        return "no stub area wire";
    Unit(U2).ports.push_back(FrontHostsPortEntry(2, "m4obr"));
    units_.cables.push_back(std::make_unique<TestVeth>(*Unit(U1).unitNs, "m4oca", *Unit(U2).unitNs, "m4ocb"));
    if (!units_.cables.back()->Made())
        return "no cable";
    Unit(U1).ports.push_back(FrontHostsPortEntry(10, "m4oca"));
    Unit(U2).ports.push_back(FrontHostsPortEntry(10, "m4ocb"));
    if (!H1Ns().Run({"ip", "route", "add", "default", "via", "198.18.10.1"}))
        return "no route of h1";

    for (size_t k = 0; k < UNITS; k++)
        if (!FrontHostsUnitLaunch(Unit(k), std::string("m4o") + static_cast<char>('a' + k), setups[k]))
            return "no launcher for unit " + std::to_string(k + 1);
    for (size_t k = 0; k < UNITS; k++) {
        FrontHostsUnitLogin(Unit(k), setups[k]);
        if (!Unit(k).booted)
            return "no boot of unit " + std::to_string(k + 1) + ": " + SystemOutputGet(&Unit(k).launcher);
    }
    units_.booted = true;

    const std::string made = OspfFrrMake(r1_, *r1Ns_, "m4or1");
    if (!made.empty())
        return made;
    if (!OspfFrrStart(r1_, r1Config_f()))
        return "no ospfd in r1: " + OspfFrrLog(r1_);
    for (size_t k = 0; k < UNITS; k++)
        if (std::string why = Configure(k); !why.empty())
            return why;
    return "";
}

// Gives unit k its lines: empty when none was refused.
std::string M4CoreOspfPeersTest::Configure(size_t k)
{
    std::string console;
    for (const std::string &line : unitLines_f(k))
        console += Command(k, line);
    if (has(console, "Error"))
        return "unit " + std::to_string(k + 1) + " refused a line: " + console;
    return "";
}

// The unit's neighbours with that router ID in state "full".
size_t M4CoreOspfPeersTest::UnitFull(size_t k, const std::string &routerId)
{
    size_t full = 0;
    for (const auto &row : OspfRows(Command(k, "show ospf neighbour")))
        if (row.size() >= 7 && row[3] == routerId && row[1] == "full")
            full++;
    return full;
}

// r1's neighbours with that router ID Full.
size_t M4CoreOspfPeersTest::FrrFull(const std::string &routerId)
{
    size_t full = 0;
    for (const auto &row : OspfRows(OspfFrrVtysh(r1_, "show ip ospf neighbor")))
        if (row.size() >= 6 && row[0] == routerId && row[2].rfind("Full/", 0) == 0)
            full++;
    return full;
}

// Every adjacency Full on both of its sides: U1 with r1 on the segment
// and with U2 on the segment and the cable; U2 with r1 on the segment and
// in the stub area; within 20 s.
::testing::AssertionResult M4CoreOspfPeersTest::AllFull()
{
    const bool full = OspfWait(
        [&] {
            return UnitFull(U1, R1_ID) == 1 && UnitFull(U1, U2_ID) == 2 && UnitFull(U2, R1_ID) == 2 &&
                   UnitFull(U2, U1_ID) == 2 && FrrFull(U1_ID) == 1 && FrrFull(U2_ID) == 2;
        },
        20s);
    if (full)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "U1:\n"
                                         << Command(U1, "show ospf neighbour") << "U2:\n"
                                         << Command(U2, "show ospf neighbour") << "r1:\n"
                                         << OspfFrrVtysh(r1_, "show ip ospf neighbor") << Command(U1, "show log")
                                         << Command(U2, "show log");
}

// The word after `label` in the line of frr's `show ip ospf interface
// eth0` that holds it, then the word after `field` in that line.
std::string M4CoreOspfPeersTest::FrrRole(const std::string &label, const std::string &field)
{
    for (const std::string &line : FrontHostsLinesWith(OspfFrrVtysh(r1_, "show ip ospf interface eth0"), label)) {
        if (label == "Designated Router (ID)" && has(line, "Backup Designated"))
            continue;
        const size_t at = line.find(field);
        if (at == std::string::npos)
            continue;
        std::string word;
        std::istringstream(line.substr(at + field.size())) >> word;
        return word.substr(0, word.find_first_of(",/"));
    }
    return "";
}

// One DR and one Backup on the segment, different routers, the same in
// U1's, U2's and r1's views (the units show the DR's and Backup's
// addresses, frr both their router IDs and addresses).
::testing::AssertionResult M4CoreOspfPeersTest::OneDrAgreed()
{
    std::string views;
    const bool agreed = OspfWait(
        [&] {
            const std::string dr = FrrRole("Designated Router (ID)", "Designated Router (ID) ");
            const std::string drAddress = FrrRole("Designated Router (ID)", "Interface Address ");
            const std::string backup = FrrRole("Backup Designated Router (ID)", "Backup Designated Router (ID) ");
            const std::string backupAddress = FrrRole("Backup Designated Router (ID)", "Interface Address ");
            views = "r1: DR " + dr + " " + drAddress + ", Backup " + backup + " " + backupAddress + "\n";
            if (SEGMENT_ADDRESS.count(dr) == 0 || SEGMENT_ADDRESS.count(backup) == 0 || dr == backup ||
                SEGMENT_ADDRESS.at(dr) != drAddress || SEGMENT_ADDRESS.at(backup) != backupAddress)
                return false;
            for (size_t k = 0; k < UNITS; k++) {
                const std::string shown = Command(k, "show ospf interface");
                views += shown;
                bool same = false;
                for (const auto &row : OspfRows(shown))
                    same = same || (row.size() >= 6 && row[0] == "vlan100" && row[4] == drAddress &&
                                    row[5] == backupAddress);
                if (!same)
                    return false;
            }
            return true;
        },
        10s);
    if (agreed)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << views << OspfFrrVtysh(r1_, "show ip ospf interface eth0");
}

// The databases: each router's router-LSA in the backbone database of
// the others, and r1's and U2's in each other's stub-area database; the
// segment's network-LSA, from its DR, listing all three routers, in every
// database; U2's default summary-LSA in the stub area at r1.
::testing::AssertionResult M4CoreOspfPeersTest::Databases()
{
    // The text of a display from the area's heading to the next one.
    const auto areaOf = [](const std::string &shown, const std::string &heading, const std::string &next) {
        const size_t from = shown.find(heading);
        if (from == std::string::npos)
            return std::string();
        const size_t to = shown.find(next, from + heading.size());
        return shown.substr(from, to == std::string::npos ? to : to - from);
    };
    const auto unitHolds = [&](size_t k, const std::string &area, const std::string &type, const std::string &id,
                               const std::string &router) {
        for (const auto &row : OspfRows(areaOf(Command(k, "show ospf lsa"), "Area " + area + ":", "Area ")))
            if (row.size() == 7 && row[0] == type && row[1] == id && row[2] == router)
                return true;
        return false;
    };
    const auto frrLsa = [&](const std::string &area, const std::string &kind, const std::string &id,
                            const std::string &router) {
        return OspfFrrLsa(areaOf(OspfFrrVtysh(r1_, "show ip ospf database " + kind + " " + id), "(Area " + area,
                                 "(Area "),
                          id, router);
    };
    std::string dr, drAddress;
    const bool held = OspfWait(
        [&] {
            dr = FrrRole("Designated Router (ID)", "Designated Router (ID) ");
            drAddress = FrrRole("Designated Router (ID)", "Interface Address ");
            const std::string network = frrLsa("0.0.0.0", "network", drAddress, dr);
            for (const std::string &id : {U1_ID, U2_ID, R1_ID})
                if (!has(network, "Attached Router: " + id + "\n"))
                    return false;
            return unitHolds(U1, "backbone", "Router", U2_ID, U2_ID) &&
                   unitHolds(U1, "backbone", "Router", R1_ID, R1_ID) &&
                   unitHolds(U2, "backbone", "Router", U1_ID, U1_ID) &&
                   unitHolds(U2, "backbone", "Router", R1_ID, R1_ID) &&
                   unitHolds(U2, "0.0.0.1", "Router", R1_ID, R1_ID) &&
                   unitHolds(U1, "backbone", "Network", drAddress, dr) &&
                   unitHolds(U2, "backbone", "Network", drAddress, dr) &&
                   !frrLsa("0.0.0.0", "router", U1_ID, U1_ID).empty() &&
                   !frrLsa("0.0.0.0", "router", U2_ID, U2_ID).empty() &&
                   !frrLsa("0.0.0.1", "router", U2_ID, U2_ID).empty() &&
                   !frrLsa("0.0.0.1", "summary", "0.0.0.0", U2_ID).empty();
        },
        10s);
    if (held)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "DR " << dr << " " << drAddress << "\n"
                                         << Command(U1, "show ospf lsa") << Command(U2, "show ospf lsa")
                                         << OspfFrrVtysh(r1_, "show ip ospf database");
}

// Whether U1's route table has the prefix as an intra-area OSPF route
// through that next hop and its chips route it out of that front port in
// that VLAN (to that MAC, of the kernel's form, when one is given).
bool M4CoreOspfPeersTest::RoutedTo(const std::string &prefix, const std::string &nextHop, uint32_t port, uint32_t vid,
                                   const std::string &mac)
{
    bool route = false;
    for (const ospfIpRouteT &r : OspfIpRoutes(Command(U1, "show ip route"), prefix))
        route = route || (r.nextHop == nextHop && r.protocol == "ospf-Intr" && r.mask == "255.255.255.0");
    if (!route)
        return false;
    for (const auto &row : OspfSwitchIpRows(Command(U1, "show switch table=ip"), prefix, "24"))
        if (row.size() >= 6 && row[3] == std::to_string(port) && row[5] == std::to_string(vid) &&
            (mac.empty() || row[0] == OspfMacShown(mac)))
            return true;
    return false;
}

// r1's MAC on the segment.
std::string M4CoreOspfPeersTest::R1Mac()
{
    std::string mac;
    r1Ns_->Run({"cat", "/sys/class/net/eth0/address"}, &mac);
    return mac.substr(0, 17);
}

// h1's pings to r1's prefix: whether all came back.
bool M4CoreOspfPeersTest::Ping(uint32_t count, std::string *out)
{
    out->clear();
    const bool answered = H1Ns().Run({"ping", "-c", std::to_string(count), "-i", "0.01", "-W", "1", FAR}, out,
                                     std::chrono::seconds(5 + count / 10));
    return answered && has(*out, " " + std::to_string(count) + " received");
}

// The unicast packets U1's CPU received on vlan10, h1's VLAN.
uint64_t M4CoreOspfPeersTest::CpuReceived()
{
    const std::string text = Command(U1, "show interface=vlan10 counters");
    const size_t at = text.find("ifInUcastPkts");
    const size_t digits = at == std::string::npos ? at : text.find_first_of("0123456789", at + 13);
    return digits == std::string::npos ? UINT64_MAX : std::strtoull(text.c_str() + digits, nullptr, 10);
}

std::vector<std::string> M4CoreOspfPeersTest::Saved(size_t k, const std::string &name)
{
    const std::string made = Command(k, "create config=" + name);
    EXPECT_TRUE(has(made, "Operation successful")) << made;
    return SystemShownFileLines(Command(k, "show file=flash:" + name), "flash:" + name);
}

// The adjacencies, the election, the databases, r1's prefixes routed by
// U1's chips out of the segment, and h1's hundred pings past the CPU.
void M4CoreOspfPeersTest::CoreChecks()
{
    EXPECT_TRUE(AllFull());
    for (size_t k = 0; k < UNITS; k++) {
        const std::string details = Command(k, "show ospf interface=vlan100");
        EXPECT_EQ(OspfLabel(details, "Authentication"), "MD5") << details;
    }
    EXPECT_TRUE(OneDrAgreed());
    EXPECT_TRUE(Databases());
    for (const char *prefix : {"198.19.1.0", "198.19.2.0"})
        EXPECT_TRUE(OspfWait([&] { return RoutedTo(prefix, R1_SEGMENT, 2, 100, R1Mac()); }, OSPF_ROUTE_WAIT))
            << prefix << Command(U1, "show ip route") << Command(U1, "show switch table=ip");
    std::string out;
    EXPECT_TRUE(OspfWait([&] { return Ping(1, &out); }, OSPF_ROUTE_WAIT)) << out;
    const uint64_t before = CpuReceived();
    ASSERT_NE(before, UINT64_MAX) << Command(U1, "show interface=vlan10 counters");
    EXPECT_TRUE(Ping(100, &out)) << out;
    EXPECT_LT(CpuReceived() - before, 10U) << Command(U1, "show interface=vlan10 counters");
}

// U1's port to the segment losing link: h1 reaches r1 through U2 (U1's
// route over the cable) within the dead interval, measured by a ping
// every 50 ms from the moment the link went, and r1 and U2 let U1 go on
// the segment within it too; on a loaded machine two seconds more are
// allowed. The link back brings U1's route over the segment back.
void M4CoreOspfPeersTest::RerouteThroughU2()
{
    constexpr uint32_t PINGS = 100;
    constexpr uint32_t EVERY_MS = 50;
    constexpr uint32_t ALLOWED_MS = 3000 + 2000;
    ASSERT_TRUE(seg_->Run({"ip", "link", "set", "u1", "down"}));
    TestProcess ping({"ping", "-n", "-c", std::to_string(PINGS), "-i", "0.05", "-W", "1", FAR}, &H1Ns());
    EXPECT_TRUE(OspfWait([&] { return FrrFull(U1_ID) == 0 && UnitFull(U2, U1_ID) == 1; },
                         std::chrono::milliseconds(ALLOWED_MS)))
        << OspfFrrVtysh(r1_, "show ip ospf neighbor") << Command(U2, "show ospf neighbour");
    std::string out;
    int status = -1;
    EXPECT_TRUE(ping.Wait(15s, &status, &out)) << out;
    uint32_t first = UINT32_MAX;
    std::set<uint32_t> answered;
    for (const std::string &line : FrontHostsLinesWith(out, " bytes from " + FAR + ": icmp_seq=")) {
        const char *digits = line.c_str() + line.find("icmp_seq=") + 9;
        const uint32_t seq = static_cast<uint32_t>(std::strtoul(digits, nullptr, 10));
        answered.insert(seq);
        first = std::min(first, seq);
    }
    ASSERT_NE(first, UINT32_MAX) << out << Command(U1, "show ip route");
    RecordProperty("reroute_ms", static_cast<int>((first - 1) * EVERY_MS));
    EXPECT_LE((first - 1) * EVERY_MS, ALLOWED_MS) << out;
    for (uint32_t seq = ALLOWED_MS / EVERY_MS + 1; seq <= PINGS; seq++)
        EXPECT_EQ(answered.count(seq), 1U) << "icmp_seq " << seq << "\n" << out;
    EXPECT_TRUE(OspfWait([&] { return RoutedTo("198.19.1.0", U2_CABLE, 11, 12); }, 2s))
        << Command(U1, "show ip route") << Command(U1, "show switch table=ip");
    std::string traced;
    H1Ns().Run({"traceroute", "-n", "-m", "4", "-q", "1", "-w", "1", FAR}, &traced, 10s);
    EXPECT_TRUE(has(traced, " " + U2_CABLE + " ")) << traced;

    ASSERT_TRUE(seg_->Run({"ip", "link", "set", "u1", "up"}));
    EXPECT_TRUE(OspfWait([&] { return UnitFull(U1, R1_ID) == 1 && FrrFull(U1_ID) == 1; }, 20s))
        << Command(U1, "show ospf neighbour");
    EXPECT_TRUE(OspfWait([&] { return RoutedTo("198.19.1.0", R1_SEGMENT, 2, 100, R1Mac()); }, OSPF_ROUTE_WAIT))
        << Command(U1, "show ip route");
}

// The running configuration of both units saved and set as their boot
// script, both boards reset: everything holds again; a second save is the
// same file.
void M4CoreOspfPeersTest::SavedConfigurationRoundTrip()
{
    for (size_t k = 0; k < UNITS; k++) {
        saved_[k] = Saved(k, SCRIPT);
        ASSERT_FALSE(saved_[k].empty());
        std::string set;
        EXPECT_TRUE(OspfWait([&] { return has(set = Command(k, std::string("set config=") + SCRIPT),
                                              "Operation successful"); },
                             10s))
            << set;
    }
    for (size_t k = 0; k < UNITS; k++)
        ASSERT_TRUE(FrontHostsUnitReset(Unit(k)));
    for (size_t k = 0; k < UNITS; k++)
        EXPECT_FALSE(has(SystemOutputGet(&Unit(k).launcher), "ERR : ")) << SystemOutputGet(&Unit(k).launcher);
    CoreChecks();
    for (size_t k = 0; k < UNITS; k++) {
        std::string first, again;
        for (const std::string &line : saved_[k])
            first += line + "\n";
        for (const std::string &line : Saved(k, SECOND_SCRIPT))
            again += line + "\n";
        EXPECT_EQ(again, first) << "unit " << k + 1;
    }
}

TEST_F(M4CoreOspfPeersTest, CoreOfTwoUnitsAndFrrAndItsSavedConfiguration)
{
    if (const std::string missing = TestNetnsMissing(); !missing.empty())
        GTEST_SKIP() << missing;
    if (const std::string missing = OspfFrrMissing(); !missing.empty())
        GTEST_SKIP() << missing;
    const std::string why = Start();
    ASSERT_TRUE(why.empty()) << why;

    ASSERT_NO_FATAL_FAILURE(CoreChecks());
    ASSERT_NO_FATAL_FAILURE(RerouteThroughU2());
    SavedConfigurationRoundTrip();
}

}  // namespace
