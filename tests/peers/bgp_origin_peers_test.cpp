// The unit's own BGP routes against real peers: frr r1 (AS 65002) on
// vlan1 and bird2 r2 (AS 65003) on vlan2 take what the unit (AS 65001)
// originates; frr r3 on vlan3 runs ospfd and ripd, giving the unit an OSPF
// route to 198.18.73.0/24 (h3 behind r3) and a RIP route to 198.18.74.0/24
// (an address on r3's loopback). Network statements (one with a route map
// that prepends the AS), imports of static, interface (through a route map
// that lets one network pass), OSPF and RIP routes, classful auto-summary
// of static /25s, and the default route, sent only to the peer whose
// default-originate flag is set while origination of the default is
// enabled, while a network whose route's interface (vlan3) goes down and
// up. Checks that do not touch each other share selection rounds. Static
// routes point at 198.18.1.9, a next hop on vlan1 that is not r1 (a route
// whose next hop is the peer itself is not sent to it).
// One unit, as root with frr, bird2 and tshark; skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "bgp_peers.h"
#include "ospf_route_peers.h"

namespace {

using namespace std::chrono_literals;

const std::string NEXT_HOP = "198.18.1.9";
const std::string NET_OSPF = "198.18.73.0/24";
const std::string NET_RIP = "198.18.74.0/24";
const std::string DEFAULT_NET = "0.0.0.0/0";

// A withdrawal's bound: the 3-second selection pause and a margin.
constexpr auto GONE = 3s + 3s;
// An announcement's bound: a recheck, the selection pause and a margin.
constexpr auto COMES = 10s;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

// What is left of a bound that started at `since` (none once it is over):
// a wait that began late still ends where the bound does.
std::chrono::milliseconds Left(std::chrono::steady_clock::time_point since, std::chrono::milliseconds bound)
{
    const auto left = since + bound - std::chrono::steady_clock::now();
    return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(left), std::chrono::milliseconds(0));
}

// bird2 r2: everything the unit sends taken, nothing sent back.
std::string BirdR2Config()
{
    return "router id 198.18.0.3;\n"
           "protocol device {}\n"
           "protocol bgp unit {\n local 198.18.2.2 as 65003;\n neighbor 198.18.2.1 as 65001;\n"
           " hold time 3;\n keepalive time 1;\n connect retry time 1;\n"
           " ipv4 { import all; export none; };\n}\n";
}

// r3's ospfd: its link to the unit and h3's network (passive) in the backbone.
std::string OspfdR3Config()
{
    return OspfFrrConfig("198.18.0.4", "",
                         " network 198.18.3.0/24 area 0\n network 198.18.73.0/24 area 0\n" +
                             std::string(OSPF_FRR_QUICK),
                         "interface eth1\n ip ospf passive\n");
}

// r3's ripd: version 2 on its link to the unit, its connected networks
// (the loopback's 198.18.74.0/24 among them) sent every 5 seconds.
std::string RipdR3Config()
{
    return "router rip\n version 2\n network 198.18.3.0/24\n redistribute connected\n timers basic 5 15 10\n";
}

// A static route of the unit to that network through the next hop (NEXT_HOP on vlan1 unless given).
std::string StaticRoute(const std::string &verb, const std::string &address, const std::string &mask,
                        const std::string &via = "vlan1 nexthop=" + NEXT_HOP)
{
    return verb + " ip route=" + address + " mask=" + mask + " interface=" + via;
}

class BgpOriginPeersTest : public BgpPeersTest {
protected:
    void TearDown() override
    {
        ripd_.reset();
        OspfFrrEnd(r3_);
        behind_ = {};
        BgpPeersTest::TearDown();
    }

    std::string AtFrr(const std::string &prefix) { return BgpFrrVtysh(Frr(0), "show bgp ipv4 unicast " + prefix); }
    std::string AtBird(const std::string &prefix) { return BgpBirdc(Bird(0), "show route all " + prefix); }
    bool FrrHas(const std::string &prefix) { return has(AtFrr(prefix), "BGP routing table entry for " + prefix); }
    bool BirdHas(const std::string &prefix) { return has(AtBird(prefix), "BGP.as_path"); }
    // Whether both peers hold each prefix (or, with `present` false, neither does).
    bool PeersHold(std::initializer_list<std::string> prefixes, bool present)
    {
        for (const std::string &prefix : prefixes)
            if (FrrHas(prefix) != present || BirdHas(prefix) != present)
                return false;
        return true;
    }
    bool PeersHoldWithin(std::initializer_list<std::string> prefixes, bool present, std::chrono::milliseconds limit)
    {
        return OspfWait([&] { return PeersHold(prefixes, present); }, limit);
    }
    // Whether the unit's route table holds a BGP route to the destination
    // (its own originated routes must stay out: the route they come from is there).
    bool BgpInIpTable(const std::string &destination)
    {
        for (const ospfIpRouteT &route : OspfIpRoutes(Command("show ip route"), destination))
            if (route.protocol == "bgp")
                return true;
        return false;
    }
    bool BothUp()
    {
        return PeerState(BGP_R1) == "Established" && PeerState(BGP_R2) == "Established" &&
               BgpFrrEstablished(Frr(0), BGP_UNIT1) && BgpBirdEstablished(Bird(0), "unit");
    }
    std::string Why()
    {
        return Command("show bgp route") + Command("show bgp network") + Command("show bgp import") +
               Command("show ip route") + "r1:\n" + BgpFrrVtysh(Frr(0), "show bgp ipv4 unicast") + "r2:\n" +
               BgpBirdc(Bird(0), "show route all");
    }
    ospfFrrT r3_;
    std::unique_ptr<TestProcess> ripd_;
    frontHostsFarT behind_;  // h3 behind r3
};

TEST_F(BgpOriginPeersTest, NetworksImportsSummariesAndTheDefaultRouteReachThePeers)
{
    ASSERT_EQ(StartBgp("bor", 3, 1), "");
    ASSERT_TRUE(OspfRouteHostMake(Host(2), "198.18.73.1", "borb3", "198.18.73.10", behind_));
    ASSERT_TRUE(Host(2).Run({"ip", "link", "set", "lo", "up"}));
    ASSERT_TRUE(Host(2).AddressAdd("lo", "198.18.74.1/24"));
    ASSERT_EQ(OspfFrrMake(r3_, Host(2), "borr3"), "");
    ASSERT_TRUE(OspfFrrStart(r3_, OspfdR3Config()));
    ASSERT_TRUE(OspfFrrWrite(r3_, "ripd.conf", RipdR3Config()));
    ripd_ = OspfFrrDaemon(r3_, "ripd");
    const std::string r1 = BgpFrrNeighbour(BGP_UNIT1, BGP_UNIT_AS, {"advertisement-interval 0"});
    ASSERT_TRUE(BgpFrrStart(Frr(0), BgpFrrConfig(65002, "198.18.0.2", r1)));
    ASSERT_EQ(StartBird(1, "borr2", BirdR2Config()), "");
    const std::string peer = " holdtime=3 keepalive=1 connectretry=1 capabilitymatching=loose minrouteadvert=0";
    const std::string addR1 = "add bgp peer=" + BGP_R1 + " remoteas=65002" + peer;
    const std::string addR2 = "add bgp peer=" + BGP_R2 + " remoteas=65003" + peer;
    const std::string enableR1 = "enable bgp peer=" + BGP_R1;
    const std::string enableR2 = "enable bgp peer=" + BGP_R2;
    ASSERT_EQ(Configure({"set bgp selection_timer=3", addR1.c_str(), addR2.c_str(), enableR1.c_str(),
                         enableR2.c_str(), "add ospf area=backbone",
                         "add ospf range=198.18.3.0 area=backbone mask=255.255.255.0",
                         "add ospf interface=vlan3 area=backbone hellointerval=1 deadinterval=3 rxmtinterval=1",
                         "set ospf routerid=198.18.0.1", "enable ospf",
                         "add ip rip interface=vlan3 send=rip2 receive=rip2", "add ip routemap=m1 entry=1",
                         "add ip routemap=m4 entry=1 set aspath=65001",
                         "add ip prefixlist=p3 entry=1 prefix=198.18.3.0 masklength=24",
                         "add ip routemap=m2 entry=1 match prefixlist=p3",
                         "add ip routemap=m2 entry=2 action=exclude"}),
              "");
    ASSERT_TRUE(OspfWait([&] { return BothUp(); }, 15s)) << WhyR1() << Peer(BGP_R2);
    // Nothing is originated before it is configured (r3's OSPF and RIP
    // routes are awaited while the statics are tested, and looked for at
    // r1 and r2 once the unit has them).
    EXPECT_TRUE(PeersHold({"198.18.3.0/24"}, false)) << Why();

    // Network statements: originated from their static routes with origin
    // IGP, an AS path of the unit's AS alone and the unit as next hop, the
    // one that names m4 with the AS the map prepends until the map loses
    // that clause; listed; withdrawn while their IP route is missing and by
    // their deletion.
    ASSERT_EQ(Configure({StaticRoute("add", "198.18.70.0", "255.255.255.0").c_str(),
                         StaticRoute("add", "198.18.71.0", "255.255.255.0").c_str()}),
              "");
    EXPECT_TRUE(Answers("add bgp network=198.18.70.0/24", "Operation successful"));
    EXPECT_TRUE(Answers("add bgp network=198.18.71.0/24 routemap=m4", "Operation successful"));
    ASSERT_TRUE(PeersHoldWithin({"198.18.70.0/24", "198.18.71.0/24"}, true, COMES)) << Why();
    const std::string frrJson = AtFrr("198.18.70.0/24 json");
    EXPECT_TRUE(has(frrJson, "\"string\":\"65001\"") && has(frrJson, "\"origin\":\"IGP\"") &&
                has(frrJson, "\"ip\":\"" + BGP_UNIT1 + "\""))
        << frrJson;
    const std::string birdShown = AtBird("198.18.70.0/24");
    EXPECT_TRUE(has(birdShown, "BGP.as_path: 65001\n") && has(birdShown, "BGP.origin: IGP") &&
                has(birdShown, "BGP.next_hop: 198.18.2.1"))
        << birdShown;
    EXPECT_TRUE(has(AtBird("198.18.71.0/24"), "BGP.as_path: 65001 65001\n")) << AtBird("198.18.71.0/24");
    EXPECT_FALSE(BgpInIpTable("198.18.70.0") || BgpInIpTable("198.18.71.0")) << Command("show ip route");
    // The map edited: the network goes out again as the map now says. In
    // the same selection round the other network's static route goes: the
    // network is withdrawn, and still listed.
    const auto edited = std::chrono::steady_clock::now();
    ASSERT_EQ(Configure({"delete ip routemap=m4 entry=1 set=aspath",
                         StaticRoute("delete", "198.18.70.0", "255.255.255.0").c_str()}),
              "");
    EXPECT_TRUE(OspfWait([&] { return has(AtBird("198.18.71.0/24"), "BGP.as_path: 65001\n"); }, COMES))
        << AtBird("198.18.71.0/24");
    EXPECT_TRUE(PeersHoldWithin({"198.18.70.0/24"}, false, Left(edited, GONE))) << Why();
    const std::string networks = Command("show bgp network");
    EXPECT_TRUE(has(networks, "198.18.70.0/24") && has(networks, "198.18.71.0/24") && has(networks, "m4"))
        << networks;
    ASSERT_EQ(Configure({StaticRoute("add", "198.18.70.0", "255.255.255.0").c_str()}), "");
    EXPECT_TRUE(PeersHoldWithin({"198.18.70.0/24"}, true, COMES)) << Why();
    for (const auto &[line, answer] : std::vector<std::pair<std::string, std::string>>{
             {"add bgp network=198.18.70.0/24", "NETWORK already exists"},
             {"add bgp network=198.18.70.1/24", "Specified IP address and mask values are inconsistent"},
             {"add bgp network=198.18.70.1", "Specified IP address and mask values are inconsistent"},
             {"delete bgp network=198.18.75.0/24", "NETWORK not found"},
             {"add bgp network=198.18.75.0/24 routemap=nomap", "Specified ROUTEMAP does not exist"},
             {"add bgp network=198.18.75.0/24 routemap=my-map", "Invalid characters found"}})
        EXPECT_TRUE(Answers(line, answer));
    EXPECT_TRUE(Answers("delete bgp network=198.18.70.0/24", "Operation successful"));
    EXPECT_TRUE(Answers("delete bgp network=198.18.71.0/24", "Operation successful"));
    EXPECT_TRUE(PeersHoldWithin({"198.18.70.0/24", "198.18.71.0/24"}, false, GONE)) << Why();
    EXPECT_TRUE(has(Command("show bgp network"), "No network routes available.")) << Command("show bgp network");

    // IMPORT=STATIC with a permitting route map: every static route, the
    // one added afterwards too, with origin INCOMPLETE; a deleted static
    // route is withdrawn, the import's end withdraws the rest. Beside it,
    // in the same selection rounds, IMPORT=INTERFACE through m2: of the
    // three interface networks only 198.18.3.0/24, the one the map's
    // prefix list matches (its second entry excludes the rest: a map that
    // matches nothing includes).
    EXPECT_TRUE(Answers("add bgp import=static routemap=m1", "Operation successful"));
    ASSERT_EQ(Configure({StaticRoute("add", "198.18.72.0", "255.255.255.0").c_str()}), "");
    EXPECT_TRUE(Answers("add bgp import=interface routemap=m2", "Operation successful"));
    EXPECT_TRUE(PeersHoldWithin({"198.18.70.0/24", "198.18.71.0/24", "198.18.72.0/24", "198.18.3.0/24"}, true, COMES))
        << Why();
    EXPECT_TRUE(has(AtBird("198.18.71.0/24"), "BGP.origin: Incomplete")) << AtBird("198.18.71.0/24");
    EXPECT_TRUE(PeersHold({"198.18.1.0/24", "198.18.2.0/24"}, false)) << Why();
    EXPECT_TRUE(has(AtBird("198.18.3.0/24"), "BGP.origin: IGP")) << AtBird("198.18.3.0/24");
    const std::string imports = Command("show bgp import");
    EXPECT_TRUE(has(imports, "STATIC") && has(imports, "m1")) << imports;
    for (const auto &[line, answer] : std::vector<std::pair<std::string, std::string>>{
             {"add bgp import=static", "Import type \"STATIC\" already imported"},
             {"add bgp import=ospf routemap=m1", "Route map \"m1\" is already used by another Import type"},
             {"set bgp import=rip routemap=m2", "Import \"RIP\" not found"}})
        EXPECT_TRUE(Answers(line, answer));
    ASSERT_EQ(Configure({StaticRoute("delete", "198.18.72.0", "255.255.255.0").c_str()}), "");
    EXPECT_TRUE(PeersHoldWithin({"198.18.72.0/24"}, false, GONE)) << Why();
    EXPECT_TRUE(PeersHold({"198.18.70.0/24", "198.18.71.0/24", "198.18.3.0/24"}, true)) << Why();
    EXPECT_TRUE(PeersHold({"198.18.1.0/24", "198.18.2.0/24"}, false)) << Why();
    // The static import's end, and m1 (free again) given to the interface
    // import by SET: a route map that includes everything, the other two
    // interface networks follow.
    EXPECT_TRUE(Answers("delete bgp import=static", "Operation successful"));
    EXPECT_TRUE(Answers("set bgp import=interface routemap=m1", "Operation successful"));
    EXPECT_TRUE(PeersHoldWithin({"198.18.70.0/24", "198.18.71.0/24"}, false, GONE)) << Why();
    EXPECT_TRUE(PeersHoldWithin({"198.18.1.0/24", "198.18.2.0/24", "198.18.3.0/24"}, true, COMES)) << Why();
    EXPECT_TRUE(Answers("delete bgp import=interface", "Operation successful"));
    EXPECT_TRUE(PeersHoldWithin({"198.18.1.0/24", "198.18.2.0/24", "198.18.3.0/24"}, false, GONE)) << Why();

    // IMPORT=OSPF and IMPORT=RIP: the routes r3 gives the unit, origin IGP,
    // neither originated before its import. A network statement for the
    // OSPF route keeps it out after the import's end (watched while the
    // RIP import starts), until the statement goes too.
    ASSERT_TRUE(OspfWait(
        [&] {
            return !OspfIpRoutes(Command("show ip route"), "198.18.73.0").empty() &&
                   !OspfIpRoutes(Command("show ip route"), "198.18.74.0").empty();
        },
        20s))
        << Command("show ip route") << OspfFrrVtysh(r3_, "show ip ospf neighbor");
    EXPECT_TRUE(PeersHold({NET_OSPF, NET_RIP}, false)) << Why();
    EXPECT_TRUE(Answers("add bgp import=ospf", "Operation successful"));
    // In the same selection round, the static /25s of the auto-summary
    // checks below and their import.
    ASSERT_EQ(Configure({StaticRoute("delete", "198.18.70.0", "255.255.255.0").c_str(),
                         StaticRoute("delete", "198.18.71.0", "255.255.255.0").c_str(),
                         StaticRoute("add", "198.18.70.0", "255.255.255.128").c_str(),
                         StaticRoute("add", "198.18.70.128", "255.255.255.128").c_str(), "add bgp import=static"}),
              "");
    EXPECT_TRUE(PeersHoldWithin({NET_OSPF, "198.18.70.0/25", "198.18.70.128/25"}, true, COMES)) << Why();
    EXPECT_TRUE(PeersHold({"198.18.70.0/24"}, false)) << Why();
    EXPECT_TRUE(has(AtBird(NET_OSPF), "BGP.origin: IGP")) << AtBird(NET_OSPF);
    EXPECT_TRUE(PeersHold({NET_RIP}, false)) << Why();
    EXPECT_TRUE(Answers("add bgp network=" + NET_OSPF, "Operation successful"));
    EXPECT_TRUE(Answers("delete bgp import=ospf", "Operation successful"));
    const auto ripImported = std::chrono::steady_clock::now();
    EXPECT_TRUE(Answers("add bgp import=rip", "Operation successful"));
    EXPECT_FALSE(OspfWait([&] { return !PeersHold({NET_OSPF}, true); }, GONE)) << Why();
    EXPECT_TRUE(PeersHoldWithin({NET_RIP}, true, Left(ripImported, COMES))) << Why();
    EXPECT_TRUE(has(AtBird(NET_RIP), "BGP.origin: IGP")) << AtBird(NET_RIP);
    EXPECT_TRUE(Answers("delete bgp network=" + NET_OSPF, "Operation successful"));
    EXPECT_TRUE(Answers("delete bgp import=rip", "Operation successful"));
    EXPECT_TRUE(PeersHoldWithin({NET_OSPF, NET_RIP}, false, GONE)) << Why();

    // Auto-summary: the two static /25s (imported since the OSPF import
    // began) go as their class C network only, and come back when it is
    // switched off again.
    EXPECT_TRUE(PeersHold({"198.18.70.0/25", "198.18.70.128/25"}, true)) << Why();
    EXPECT_TRUE(PeersHold({"198.18.70.0/24"}, false)) << Why();
    EXPECT_TRUE(Answers("enable bgp autosummary", "Operation successful"));
    EXPECT_TRUE(PeersHoldWithin({"198.18.70.0/24"}, true, COMES)) << Why();
    EXPECT_FALSE(BgpInIpTable("198.18.70.0")) << Command("show ip route");
    EXPECT_TRUE(PeersHoldWithin({"198.18.70.0/25", "198.18.70.128/25"}, false, GONE)) << Why();
    EXPECT_TRUE(Answers("disable bgp autosummary", "Operation successful"));
    EXPECT_TRUE(PeersHoldWithin({"198.18.70.0/25", "198.18.70.128/25"}, true, COMES)) << Why();
    EXPECT_TRUE(PeersHoldWithin({"198.18.70.0/24"}, false, GONE)) << Why();
    EXPECT_TRUE(Answers("delete bgp import=static", "Operation successful"));
    EXPECT_TRUE(PeersHoldWithin({"198.18.70.0/25", "198.18.70.128/25"}, false, GONE)) << Why();

    // The default route: its network statement is originated only while
    // default origination is enabled, and sent only to r1, whose flag is
    // set. Beside it, in the same selection rounds, a network statement
    // whose route's interface (vlan3) goes down is withdrawn, and
    // originated again when the interface comes back.
    ASSERT_EQ(Configure({StaticRoute("add", "0.0.0.0", "0.0.0.0").c_str(),
                         ("set bgp peer=" + BGP_R1 + " defaultoriginate=yes").c_str(),
                         StaticRoute("add", "198.18.76.0", "255.255.255.0", "vlan3 nexthop=198.18.3.9").c_str()}),
              "");
    const auto networksAdded = std::chrono::steady_clock::now();
    EXPECT_TRUE(Answers("add bgp network=0.0.0.0", "Operation successful"));
    EXPECT_TRUE(Answers("add bgp network=198.18.76.0/24", "Operation successful"));
    EXPECT_FALSE(OspfWait([&] { return FrrHas(DEFAULT_NET); }, GONE)) << AtFrr(DEFAULT_NET);
    EXPECT_TRUE(PeersHoldWithin({"198.18.76.0/24"}, true, Left(networksAdded, COMES))) << Why();
    EXPECT_TRUE(Answers("enable bgp defaultoriginate", "Operation successful"));
    EXPECT_TRUE(OspfWait([&] { return FrrHas(DEFAULT_NET); }, COMES)) << Why();
    const auto linkDown = std::chrono::steady_clock::now();
    ASSERT_TRUE(Host(2).Run({"ip", "link", "set", "eth0", "down"}));
    EXPECT_FALSE(OspfWait([&] { return BirdHas(DEFAULT_NET); }, 3s)) << AtBird(DEFAULT_NET);
    EXPECT_TRUE(PeersHoldWithin({"198.18.76.0/24"}, false, Left(linkDown, GONE + 2s))) << Why();
    const auto linkUp = std::chrono::steady_clock::now();
    EXPECT_TRUE(Answers("disable bgp defaultoriginate", "Operation successful"));
    ASSERT_TRUE(Host(2).Run({"ip", "link", "set", "eth0", "up"}));
    EXPECT_TRUE(OspfWait([&] { return !FrrHas(DEFAULT_NET); }, GONE)) << Why();
    EXPECT_TRUE(PeersHoldWithin({"198.18.76.0/24"}, true, Left(linkUp, COMES + 2s))) << Why();

    // None of it reset a session.
    EXPECT_TRUE(BothUp()) << Why();
}

}  // namespace
