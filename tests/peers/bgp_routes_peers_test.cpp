// BGP routes against real peers: frr r1 (AS 65002) on the unit's vlan1
// announces 198.18.41.0/24, the network of host h1 behind it, and bird2
// r2 (AS 65003) on vlan2 announces 198.18.42.0/24, that of h2. The unit
// (AS 65001) learns both, installs them in its route table and the chip
// model, so that h1 and h2 ping each other through it with the CPU left
// out, and passes each to the other peer with its own AS prepended and
// itself as the next hop. A withdrawal and the death of r1's bgpd take
// r1's route out of the unit and out of bird2 alike; the route comes back
// with the session, after the unit's 60-second restart. One unit, as root
// with frr, bird2 and tshark; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "bgp_peers.h"
#include "ospf_route_peers.h"

namespace {

using namespace std::chrono_literals;

const std::string H1 = "198.18.41.10";
const std::string H2 = "198.18.42.10";
const std::string NET1 = "198.18.41.0";
const std::string NET2 = "198.18.42.0";

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

// frr r1: the session to the unit with no advertisement delay, and h1's
// network announced.
std::string FrrR1Config()
{
    return BgpFrrConfig(65002, "198.18.0.2", BgpFrrNeighbour(BGP_UNIT1, BGP_UNIT_AS, {"advertisement-interval 0"})) +
           " address-family ipv4 unicast\n  network " + NET1 + "/24\n exit-address-family\n";
}

// bird2 r2: h2's network announced from a static protocol, what it learns
// from the unit put in r2's kernel so that h2's answers find their way.
std::string BirdR2Config()
{
    return "router id 198.18.0.3;\n"
           "protocol device {}\n"
           "protocol kernel { ipv4 { import none; export where source = RTS_BGP; }; }\n"
           "protocol static { ipv4; route " +
           NET2 +
           "/24 via \"eth1\"; }\n"
           "protocol bgp unit {\n local 198.18.2.2 as 65003;\n neighbor 198.18.2.1 as 65001;\n"
           " hold time 3;\n keepalive time 1;\n connect retry time 1;\n"
           " ipv4 { import all; export where source = RTS_STATIC; };\n}\n";
}

class BgpRoutesPeersTest : public BgpPeersTest {
protected:
    void TearDown() override
    {
        behind_[0] = {};
        behind_[1] = {};
        BgpPeersTest::TearDown();
    }

    std::string Routes() { return Command("show bgp route"); }
    // The unit's routes to the destination in SHOW IP ROUTE of protocol BGP.
    std::vector<ospfIpRouteT> IpRoutes(const std::string &destination)
    {
        std::vector<ospfIpRouteT> bgp;
        for (const ospfIpRouteT &route : OspfIpRoutes(Command("show ip route"), destination))
            if (route.protocol == "bgp")
                bgp.push_back(route);
        return bgp;
    }
    std::string BirdRoute(const std::string &prefix) { return BgpBirdc(Bird(0), "show route all " + prefix + "/24"); }
    // Whether r1's route is everywhere (the unit's RIB, route table and
    // chips, and bird2) or, with `present` false, nowhere.
    bool R1RouteEverywhere(bool present)
    {
        return has(Routes(), NET1) == present && IpRoutes(NET1).empty() != present && InChips(NET1) == present &&
               has(BirdRoute(NET1), "BGP.as_path") == present;
    }
    std::string Why()
    {
        return Routes() + Command("show ip route") + Command("show switch table=ip") + Peer(BGP_R1) + Peer(BGP_R2) +
               "r1:\n" + BgpFrrVtysh(Frr(0), "show bgp ipv4 unicast") + "r2:\n" + BgpBirdc(Bird(0), "show route all");
    }
    static bool Ping(const TestNetns &from, const std::string &to, uint32_t count, const std::string &interval)
    {
        std::string shown;
        return from.Run({"ping", "-c", std::to_string(count), "-i", interval, "-W", "1", to}, &shown, 20s) &&
               has(shown, " " + std::to_string(count) + " received");
    }

    frontHostsFarT behind_[2];  // h1 behind r1, h2 behind r2
};

TEST_F(BgpRoutesPeersTest, RoutesInOutWithdrawnAndBackAfterAPeersDeath)
{
    ASSERT_EQ(StartBgp("brt", 2, 1), "");
    ASSERT_TRUE(OspfRouteHostMake(Host(0), "198.18.41.1", "brtb1", H1, behind_[0]));
    ASSERT_TRUE(OspfRouteHostMake(Host(1), "198.18.42.1", "brtb2", H2, behind_[1]));
    ASSERT_TRUE(BgpFrrStart(Frr(0), FrrR1Config()));
    ASSERT_EQ(StartBird(1, "brtr2", BirdR2Config()), "");
    const std::string peer = " holdtime=3 keepalive=1 connectretry=1 capabilitymatching=loose minrouteadvert=0";
    // The shortest pause between route selections the command allows.
    ASSERT_EQ(Configure({"set bgp selection_timer=3", ("add bgp peer=" + BGP_R1 + " remoteas=65002" + peer).c_str(),
                         ("add bgp peer=" + BGP_R2 + " remoteas=65003" + peer).c_str(),
                         ("enable bgp peer=" + BGP_R1).c_str(), ("enable bgp peer=" + BGP_R2).c_str()}),
              "");
    ASSERT_TRUE(UpWithR1(15s)) << WhyR1();
    ASSERT_TRUE(OspfWait([&] { return BgpBirdEstablished(Bird(0), "unit") && PeerState(BGP_R2) == "Established"; },
                         15s))
        << BgpBirdc(Bird(0), "show protocols all unit") << Peer(BGP_R2);

    // Routes in: both in the RIB with their peers' paths, in the route
    // table as BGP's and in the chips.
    EXPECT_TRUE(OspfWait([&] { return !IpRoutes(NET1).empty() && !IpRoutes(NET2).empty(); }, 8s)) << Why();
    const std::string routes = Routes();
    EXPECT_TRUE(has(routes, NET1) && has(routes, NET2)) << routes;
    EXPECT_TRUE(has(routes, "65002") && has(routes, "65003")) << routes;
    for (const std::string &net : {NET1, NET2}) {
        const std::vector<ospfIpRouteT> installed = IpRoutes(net);
        ASSERT_EQ(installed.size(), 1u) << net << "\n" << Command("show ip route");
        EXPECT_EQ(installed[0].nextHop, net == NET1 ? BGP_R1 : BGP_R2);
        EXPECT_EQ(installed[0].preference, "170");
    }
    EXPECT_TRUE(OspfWait([&] { return InChips(NET1) && InChips(NET2); }, 5s)) << Command("show switch table=ip");

    // Routes out: each peer has the other's route through the unit, the
    // unit's AS first.
    EXPECT_TRUE(OspfWait([&] { return has(BgpFrrVtysh(Frr(0), "show bgp ipv4 unicast " + NET2 + "/24"), "65001 65003"); },
                         5s))
        << BgpFrrVtysh(Frr(0), "show bgp ipv4 unicast " + NET2 + "/24");
    const std::string atR1 = BgpFrrVtysh(Frr(0), "show bgp ipv4 unicast " + NET2 + "/24");
    EXPECT_TRUE(has(atR1, BGP_UNIT1)) << atR1;
    EXPECT_FALSE(has(atR1, "localpref")) << atR1;
    EXPECT_TRUE(OspfWait([&] { return has(BirdRoute(NET1), "BGP.as_path: 65001 65002"); }, 5s)) << BirdRoute(NET1);
    EXPECT_TRUE(has(BirdRoute(NET1), "via 198.18.2.1")) << BirdRoute(NET1);

    // Traffic through the unit, routed by the chips: few packets reach the CPU.
    ASSERT_TRUE(OspfWait([&] { return Ping(*behind_[0].host, H2, 1, "0.2"); }, 10s)) << Why();
    EXPECT_TRUE(Ping(*behind_[0].host, H2, 3, "0.2"));
    const int64_t before = FrontHostsCpuReceived(Command("show switch counter"));
    EXPECT_TRUE(Ping(*behind_[0].host, H2, 100, "0.01"));
    const int64_t after = FrontHostsCpuReceived(Command("show switch counter"));
    ASSERT_GE(before, 0);
    EXPECT_LT(after - before, 10) << "the CPU took the routed pings";

    // A withdrawal leaves the unit and bird2.
    ASSERT_TRUE(OspfFrrConfigure(Frr(0).frr, {"router bgp 65002", "address-family ipv4 unicast",
                                              "no network " + NET1 + "/24"}));
    // The withdrawal passes two BGP speakers; on a loaded machine that can
    // take more than their usual second.
    EXPECT_TRUE(OspfWait([&] { return R1RouteEverywhere(false); }, 10s)) << Why();
    ASSERT_TRUE(OspfFrrConfigure(Frr(0).frr,
                                 {"router bgp 65002", "address-family ipv4 unicast", "network " + NET1 + "/24"}));
    EXPECT_TRUE(OspfWait([&] { return R1RouteEverywhere(true); }, 5s)) << Why();

    // r1's bgpd killed: after the hold time all of r1's routes leave; they
    // come back with the session after the unit's restart.
    BgpFrrKill(Frr(0));
    EXPECT_TRUE(OspfWait([&] { return R1RouteEverywhere(false); }, 3s + 2s)) << Why();
    EXPECT_TRUE(has(Routes(), NET2));
    ASSERT_TRUE(BgpFrrStart(Frr(0), FrrR1Config()));
    ASSERT_TRUE(UpWithR1(75s)) << WhyR1();
    EXPECT_TRUE(OspfWait([&] { return R1RouteEverywhere(true); }, 5s)) << Why();
    EXPECT_TRUE(OspfWait([&] { return Ping(*behind_[1].host, H1, 1, "0.2"); }, 10s)) << Why();
}

}  // namespace
