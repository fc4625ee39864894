// BGP next hops and the maximum-prefix limit against real peers. frr r3,
// an internal peer (AS 65001) on vlan3, announces 198.18.43.0/24 with the
// next hop 198.18.1.2, reached over vlan1's connected network: the unit
// installs it through the route to that address, and when vlan1 goes down
// (r1's end of the wire down) the route is unreachable, leaves the route
// table and is withdrawn from frr r2 (AS 65003); it comes back with the
// interface. NEXTHOPSELF=YES towards r3 makes the unit's own address the
// next hop of r2's route sent to r3. Then frr r1 (AS 65002) announces four
// prefixes to a peer limited to three: with WARNING the fourth is dropped
// and logged, with TERMINATE the unit ends the session with a Cease and
// r1's routes leave. One unit, as root with frr and tshark; skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bgp_peers.h"
#include "ospf_route_peers.h"

namespace {

using namespace std::chrono_literals;

const std::string NET2 = "198.18.42.0";
const std::string NET3 = "198.18.43.0";
const std::vector<std::string> NETS1 = {"198.18.50.0", "198.18.51.0", "198.18.52.0", "198.18.53.0"};
const std::string PEER = " holdtime=3 keepalive=1 connectretry=1 capabilitymatching=loose minrouteadvert=0";

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

std::string Networks(const std::vector<std::string> &nets)
{
    std::string text = " address-family ipv4 unicast\n";
    for (const std::string &net : nets)
        text += "  network " + net + "/24\n";
    return text + " exit-address-family\n";
}

// frr r1: four prefixes towards the unit. Passive, so that a session the
// unit ends stays down until the unit's restart rather than frr's
// reconnecting at once.
std::string FrrR1Config()
{
    return BgpFrrConfig(65002, "198.18.0.2",
                        BgpFrrNeighbour(BGP_UNIT1, BGP_UNIT_AS, {"advertisement-interval 0", "passive"})) +
           " bgp log-neighbor-changes\n" + Networks(NETS1);
}

// frr r2: an external peer announcing 198.18.42.0/24.
std::string FrrR2Config()
{
    return BgpFrrConfig(65003, "198.18.0.3", BgpFrrNeighbour("198.18.2.1", BGP_UNIT_AS, {"advertisement-interval 0"})) +
           Networks({NET2});
}

// frr r3: an internal peer whose route's next hop is r1's address.
std::string FrrR3Config()
{
    return "route-map BNH-NH permit 10\n set ip next-hop " + BGP_R1 + "\nexit\n" +
           BgpFrrConfig(BGP_UNIT_AS, "198.18.0.4",
                        BgpFrrNeighbour("198.18.3.1", BGP_UNIT_AS, {"advertisement-interval 0"})) +
           " address-family ipv4 unicast\n  network " + NET3 + "/24\n  neighbor 198.18.3.1 route-map BNH-NH out\n"
           " exit-address-family\n";
}

std::string NoSpaces(std::string text)
{
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n' || c == '\r'; }),
               text.end());
    return text;
}

class BgpNextHopPeersTest : public BgpPeersTest {
protected:
    std::string Routes() { return Command("show bgp route"); }
    std::vector<ospfIpRouteT> IpRoutes(const std::string &destination)
    {
        std::vector<ospfIpRouteT> bgp;
        for (const ospfIpRouteT &route : OspfIpRoutes(Command("show ip route"), destination))
            if (route.protocol == "bgp")
                bgp.push_back(route);
        return bgp;
    }
    // Whether frr router h holds the prefix in its BGP table.
    bool FrrHas(uint32_t h, const std::string &net)
    {
        const std::string shown = BgpFrrVtysh(Frr(h), "show bgp ipv4 unicast " + net + "/24");
        return has(shown, "Paths:") && !has(shown, "not in table");
    }
    // The next hops frr router h has for the prefix, as its JSON writes them.
    std::string FrrNextHops(uint32_t h, const std::string &net)
    {
        return NoSpaces(BgpFrrVtysh(Frr(h), "show bgp ipv4 unicast " + net + "/24 json"));
    }
    bool Vlan1(bool up) { return Host(0).Run({"ip", "link", "set", "eth0", up ? "up" : "down"}); }
    // How many of r1's prefixes the unit's RIB lists.
    size_t R1InRib()
    {
        const std::string routes = Routes();
        return static_cast<size_t>(
            std::count_if(NETS1.begin(), NETS1.end(), [&](const std::string &net) { return has(routes, net); }));
    }
    // SHOW LOG with every run of blanks and line ends made one space, so
    // that a message wrapped onto the next line reads whole.
    std::string Log()
    {
        std::string joined;
        for (const char c : Command("show log")) {
            const bool blank = c == ' ' || c == '\r' || c == '\n';
            if (!blank || (!joined.empty() && joined.back() != ' '))
                joined += blank ? ' ' : c;
        }
        return joined;
    }
    std::string Why()
    {
        return Routes() + Command("show ip route") + Peer(BGP_R1) + Peer(BGP_R2) + Peer(BGP_R3) + "r2:\n" +
               BgpFrrVtysh(Frr(1), "show bgp ipv4 unicast") + "r3:\n" + BgpFrrVtysh(Frr(2), "show bgp ipv4 unicast");
    }
};

TEST_F(BgpNextHopPeersTest, RecursiveNextHopFollowsTheInterfaceNextHopSelfAndMaxPrefix)
{
    ASSERT_EQ(StartBgp("bnh", 3, 3), "");
    ASSERT_TRUE(BgpFrrStart(Frr(1), FrrR2Config()));
    ASSERT_TRUE(BgpFrrStart(Frr(2), FrrR3Config()));
    ASSERT_EQ(Configure({"set bgp selection_timer=3", ("add bgp peer=" + BGP_R2 + " remoteas=65003" + PEER).c_str(),
                         ("add bgp peer=" + BGP_R3 + " remoteas=65001" + PEER).c_str(),
                         ("enable bgp peer=" + BGP_R2).c_str(), ("enable bgp peer=" + BGP_R3).c_str()}),
              "");
    ASSERT_TRUE(OspfWait([&] { return PeerState(BGP_R2) == "Established" && PeerState(BGP_R3) == "Established"; },
                         15s))
        << Why();

    // r3's route is installed through the connected route to its next hop
    // and passed on to r2.
    EXPECT_TRUE(OspfWait([&] { return !IpRoutes(NET3).empty() && !IpRoutes(NET2).empty(); }, 8s)) << Why();
    const std::vector<ospfIpRouteT> installed = IpRoutes(NET3);
    ASSERT_EQ(installed.size(), 1u) << Command("show ip route");
    EXPECT_EQ(installed[0].nextHop, BGP_R1);
    EXPECT_TRUE(OspfWait([&] { return FrrHas(1, NET3); }, 5s)) << Why();
    EXPECT_TRUE(has(Routes(), "  > " + NET3 + "/24")) << Routes();

    // vlan1 down: the next hop is unreachable, the route leaves the route
    // table and r2; it comes back with the interface.
    ASSERT_TRUE(Vlan1(false));
    EXPECT_TRUE(OspfWait([&] { return IpRoutes(NET3).empty() && !FrrHas(1, NET3); }, 8s)) << Why();
    // The route stays in the RIB, marked unreachable, its next hop routeless.
    EXPECT_TRUE(has(Routes(), "*   " + NET3 + "/24")) << Routes();
    EXPECT_TRUE(has(NoSpaces(Command("show bgp counters=nexthop")), "Nexthop:" + BGP_R1 + "haveiproute:0"))
        << Command("show bgp counters=nexthop");
    EXPECT_FALSE(IpRoutes(NET2).empty()) << Why();
    ASSERT_TRUE(Vlan1(true));
    EXPECT_TRUE(OspfWait([&] { return IpRoutes(NET3).size() == 1 && FrrHas(1, NET3); }, 10s)) << Why();
    EXPECT_TRUE(has(Routes(), "  > " + NET3 + "/24")) << Routes();
    for (const ospfIpRouteT &route : IpRoutes(NET3))
        EXPECT_EQ(route.nextHop, BGP_R1);

    // r2's route reaches the internal peer r3 with r2's next hop, and with
    // the unit's own address once NEXTHOPSELF=YES.
    EXPECT_TRUE(OspfWait([&] { return has(FrrNextHops(2, NET2), "\"ip\":\"" + BGP_R2 + "\""); }, 5s))
        << FrrNextHops(2, NET2);
    const std::string disable = "disable bgp peer=" + BGP_R3;
    const std::string set = "set bgp peer=" + BGP_R3 + " nexthopself=yes";
    const std::string enable = "enable bgp peer=" + BGP_R3;
    ASSERT_EQ(Configure({disable.c_str(), set.c_str(), enable.c_str()}), "");
    EXPECT_TRUE(OspfWait([&] { return has(FrrNextHops(2, NET2), "\"ip\":\"198.18.3.1\""); }, 15s))
        << FrrNextHops(2, NET2) << Peer(BGP_R3);

    // Four prefixes to a peer limited to three: with WARNING three are
    // taken and the fourth is dropped and logged.
    ASSERT_TRUE(BgpFrrStart(Frr(0), FrrR1Config()));
    ASSERT_EQ(Configure({("add bgp peer=" + BGP_R1 + " remoteas=65002 maxprefix=3 maxprefixaction=warning" + PEER)
                             .c_str(),
                         ("enable bgp peer=" + BGP_R1).c_str()}),
              "");
    ASSERT_TRUE(UpWithR1(15s)) << WhyR1();
    EXPECT_TRUE(OspfWait([&] { return R1InRib() == 3; }, 8s)) << Why();
    const std::string warning = "Warning Peer " + BGP_R1 + " maxprefix limit reached, dropping route ";
    EXPECT_TRUE(OspfWait([&] { return has(Log(), warning); }, 5s)) << Log();
    // The dropped prefix, named in the log, is the one the RIB lacks.
    const std::string routes = Routes();
    const std::string warned = Log();
    size_t named = 0;
    for (const std::string &net : NETS1)
        if (has(warned, warning + net + " ")) {
            named++;
            EXPECT_FALSE(has(routes, net)) << net << "\n" << routes;
        }
    EXPECT_EQ(named, 1u) << warned;
    EXPECT_EQ(R1InRib(), 3u) << Why();
    EXPECT_EQ(PeerState(BGP_R1), "Established");

    // With TERMINATE three prefixes are taken; a fourth announced later
    // makes the unit send a Cease, the session goes down and the routes
    // learnt leave with it.
    const std::string fourth = "network " + NETS1[3] + "/24";
    ASSERT_TRUE(OspfFrrConfigure(Frr(0).frr, {"router bgp 65002", "address-family ipv4 unicast", "no " + fourth}));
    ASSERT_EQ(ReconfigureR1("maxprefixaction=terminate"), "");
    ASSERT_TRUE(UpWithR1(15s)) << WhyR1();
    EXPECT_TRUE(OspfWait([&] { return R1InRib() == 3 && IpRoutes(NETS1[0]).size() == 1; }, 8s)) << Why();
    const std::string terminating = "Warning Peer " + BGP_R1 + " maxprefix limit reached, terminating connection";
    EXPECT_FALSE(has(Log(), terminating)) << Log();
    ASSERT_TRUE(OspfFrrConfigure(Frr(0).frr, {"router bgp 65002", "address-family ipv4 unicast", fourth}));
    EXPECT_TRUE(OspfWait([&] { return has(Log(), terminating); }, 15s)) << Log() << WhyR1();
    EXPECT_TRUE(OspfWait([&] { return has(BgpFrrLog(Frr(0)), "received from neighbor " + BGP_UNIT1 + " 6/0"); }, 5s))
        << BgpFrrLog(Frr(0));
    const std::string log = Log();
    const std::string after = log.substr(std::min(log.find(terminating), log.size()));
    EXPECT_TRUE(has(after, "NOTIFICATION sent to BGP Peer " + BGP_R1 + ":") &&
                has(after, "Cease error, No Error Sub Code") && has(after, "event UPDATE MSG ERR -> state Idle"))
        << log;
    EXPECT_TRUE(OspfWait([&] { return R1InRib() == 0 && IpRoutes(NETS1[0]).empty(); }, 5s)) << Why();
    EXPECT_NE(PeerState(BGP_R1), "Established");
    EXPECT_FALSE(BgpFrrEstablished(Frr(0), BGP_UNIT1));
    EXPECT_TRUE(has(Routes(), NET3)) << Why();
}

}  // namespace
