// OSPF routes against frr in one area: the unit (ospf_route_peers.h) in
// the backbone with r1 on vlan1 and r2 on vlan2, later also on vlan3
// (front port 3 to r2's eth2, 198.18.3.0/24). In phases: after Full the
// unit installs h1's and h2's networks as intra-area routes of OSPF with
// OSPF's preference, the chips hold them with their next hops' MACs, h1
// pings and traces to h2 through r1, the unit and r2, and a hundred pings
// cross with the CPU hardly seeing them; r1's SPF routes to vlan2's network
// through the unit; the second link of equal cost gives two routes to h2's
// network and two next hops in the chips; r2 withdrawing h2's network
// takes the routes out of the table and the chips and the pings go
// unanswered, and announcing it again brings both back; an in route map
// that excludes h2's network takes it out of the route table but not out
// of the database, and clearing it brings it back; r1's link going down
// takes the routes through r1 after the dead interval. One unit, as root
// with frr; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "ospf_route_peers.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

class OspfRoutePeersTest : public OspfRoutePeersRig {
protected:
    // Whether the unit lists r2 Full on vlan3.
    bool FullOnVlan3()
    {
        for (const auto &row : OspfRows(Command("show ospf neighbour")))
            if (row.size() >= 7 && row[3] == OSPF_R2_ID && row[2] == "vlan3" && row[1] == "full")
                return true;
        return false;
    }
    // The hops `traceroute -n` from h1 to h2 prints, one address each.
    std::vector<std::string> Trace(std::string *out)
    {
        H(0).Run({"traceroute", "-n", "-q", "1", "-w", "1", "-m", "6", OSPF_H2}, out, 20s);
        std::vector<std::string> hops;
        for (const auto &row : OspfRows(*out))
            if (row.size() >= 2 && row[0] == std::to_string(hops.size() + 1))
                hops.push_back(row[1]);
        return hops;
    }
};

TEST_F(OspfRoutePeersTest, RoutesTrafficEqualCostInRouteMapAndWithdrawalAgainstFrr)
{
    ASSERT_EQ(Boot("orr", {{2, "r2", "eth2"}}), "");
    ospfFrrT &r1 = Router(0);
    ospfFrrT &r2 = Router(1);
    ASSERT_TRUE(OspfFrrStart(r1, OspfRouteR1Config()));
    ASSERT_TRUE(OspfFrrStart(r2, OspfRouteR2Config()));
    const std::string configured = Configure(
        {"create vlan=v2 vid=2", "add vlan=2 port=2", "create vlan=v3 vid=3", "add vlan=3 port=3", "enable ip",
         "add ip interface=vlan1 ipaddress=198.18.1.1 mask=255.255.255.0",
         "add ip interface=vlan2 ipaddress=198.18.2.1 mask=255.255.255.0",
         "add ip interface=vlan3 ipaddress=198.18.3.1 mask=255.255.255.0", "add ospf area=backbone",
         "add ospf range=198.18.1.0 area=backbone mask=255.255.255.0",
         "add ospf range=198.18.2.0 area=backbone mask=255.255.255.0",
         "add ospf interface=vlan1 area=backbone hellointerval=1 deadinterval=3 rxmtinterval=1",
         "add ospf interface=vlan2 area=backbone hellointerval=1 deadinterval=3 rxmtinterval=1",
         "set ospf routerid=198.18.0.1", "enable ospf"});
    ASSERT_TRUE(configured.empty()) << configured;
    ASSERT_TRUE(BothFull());

    // Routes in: both host networks as intra-area OSPF routes through the
    // routers, with the preference of the intra-area path type.
    EXPECT_TRUE(OspfWait(
        [&] {
            return OspfRoute("198.18.31.0", "198.18.1.2", "ospf-Intra") &&
                   OspfRoute("198.18.32.0", "198.18.2.2", "ospf-Intra");
        },
        OSPF_ROUTE_WAIT))
        << Command("show ip route") << Command("show ospf lsa");
    for (const auto &[network, interface] : {std::pair{"198.18.31.0", "vlan1"}, std::pair{"198.18.32.0", "vlan2"}}) {
        const std::vector<ospfIpRouteT> routes = OspfRoutes(network);
        EXPECT_EQ(routes.size(), 1U) << Command("show ip route");
        if (routes.empty())
            continue;
        EXPECT_EQ(routes[0].mask, "255.255.255.0");
        EXPECT_EQ(routes[0].interface, interface);
        EXPECT_EQ(routes[0].preference, "10");
    }

    // Traffic through: pings and a trace from h1 to h2 across r1, the unit
    // and r2 (the first pings wait for frr's routes and the ARP entries).
    std::string out;
    EXPECT_TRUE(OspfWait([&] { return Ping(H(0), OSPF_H2, 1, &out); }, OSPF_ROUTE_WAIT)) << out;
    EXPECT_TRUE(Ping(H(0), OSPF_H2, 3, &out)) << out;
    const std::vector<std::string> hops = Trace(&out);
    ASSERT_EQ(hops.size(), 4U) << out;
    EXPECT_TRUE(hops[0] == "198.18.31.1" || hops[0] == "198.18.1.2") << out;
    EXPECT_TRUE(hops[1] == "198.18.1.1" || hops[1] == "198.18.2.1") << out;
    EXPECT_TRUE(hops[2] == "198.18.2.2" || hops[2] == "198.18.32.1") << out;
    EXPECT_EQ(hops[3], OSPF_H2) << out;
    // The chips hold both routes toward the routers' MACs and their next hops.
    const std::string r1Mac = Mac(Peer("r1"), "eth0");
    const std::string r2Mac = Mac(Peer("r2"), "eth0");
    EXPECT_TRUE(OspfWait(
        [&] { return SwitchRoutes("198.18.31.0", r1Mac, 1, 1) && SwitchRoutes("198.18.32.0", r2Mac, 2, 2); }, 2s))
        << r1Mac << " " << r2Mac << Command("show switch table=ip");
    EXPECT_GE(SwitchNextHops(), 2U) << Command("show switch table=nh");
    // A hundred pings routed in the chips: the CPU receives almost none.
    const int64_t before = CpuReceived();
    ASSERT_GE(before, 0) << Command("show switch counter");
    EXPECT_TRUE(H(0).Run({"ping", "-c", "100", "-i", "0.01", "-W", "1", OSPF_H2}, &out, 20s)) << out;
    EXPECT_TRUE(has(out, " 100 received")) << out;
    EXPECT_LT(CpuReceived() - before, 10) << Command("show switch counter");

    // frr's SPF over the unit's router-LSA and network-LSAs: r1 reaches
    // vlan2's network through the unit.
    std::vector<std::string> lines;
    EXPECT_TRUE(OspfWait(
        [&] {
            lines = FrrLines(r1, "show ip route ospf", "198.18.2.0/24");
            return lines.size() == 1 && has(lines[0], "via 198.18.1.1");
        },
        OSPF_ROUTE_WAIT))
        << OspfFrrVtysh(r1, "show ip route ospf");

    // Equal cost: a second link to r2 of the same cost gives two routes to
    // h2's network, one per next hop, and both next hops in the chips.
    const std::string vlan3 = Configure({"add ospf range=198.18.3.0 area=backbone mask=255.255.255.0",
                                         "add ospf interface=vlan3 area=backbone hellointerval=1 deadinterval=3 "
                                         "rxmtinterval=1"});
    EXPECT_TRUE(vlan3.empty()) << vlan3;
    ASSERT_TRUE(Peer("r2").AddressAdd("eth2", "198.18.3.2/24"));
    ASSERT_TRUE(OspfFrrConfigure(r2, {"interface eth2", "ip ospf hello-interval 1", "ip ospf dead-interval 3",
                                      "ip ospf retransmit-interval 1", "router ospf",
                                      "network 198.18.3.0/24 area 0"}));
    EXPECT_TRUE(OspfWait([&] { return FullOnVlan3(); }, 15s)) << Command("show ospf neighbour");
    EXPECT_TRUE(OspfWait(
        [&] {
            return OspfRoutes("198.18.32.0").size() == 2 && OspfRoute("198.18.32.0", "198.18.2.2", "ospf-Intra") &&
                   OspfRoute("198.18.32.0", "198.18.3.2", "ospf-Intra");
        },
        OSPF_ROUTE_WAIT))
        << Command("show ip route");
    const std::string eth2Mac = Mac(Peer("r2"), "eth2");
    EXPECT_TRUE(Ping(H(0), OSPF_H2, 3, &out)) << out;
    EXPECT_TRUE(OspfWait(
        [&] {
            return SwitchIp("198.18.32.0").size() == 2 && SwitchRoutes("198.18.32.0", r2Mac, 2, 2) &&
                   SwitchRoutes("198.18.32.0", eth2Mac, 3, 3);
        },
        2s))
        << r2Mac << " " << eth2Mac << Command("show switch table=ip");
    EXPECT_GE(SwitchNextHops(), 3U) << Command("show switch table=nh");

    // Withdrawal: r2 no longer announces h2's network; the routes leave the
    // table and the chips, and h1's pings go unanswered.
    ASSERT_TRUE(OspfFrrConfigure(r2, {"router ospf", "no network 198.18.32.0/24 area 0"}));
    EXPECT_TRUE(OspfWait([&] { return OspfRoutes("198.18.32.0").empty() && SwitchIp("198.18.32.0").empty(); },
                         OSPF_ROUTE_WAIT))
        << Command("show ip route") << Command("show switch table=ip");
    EXPECT_FALSE(Ping(H(0), OSPF_H2, 1, &out)) << out;

    // Announced again: both routes come back.
    ASSERT_TRUE(OspfFrrConfigure(r2, {"router ospf", "network 198.18.32.0/24 area 0"}));
    EXPECT_TRUE(OspfWait([&] { return OspfRoutes("198.18.32.0").size() == 2; }, OSPF_ROUTE_WAIT))
        << Command("show ip route");

    // The in route map: a map that excludes h2's network takes its routes
    // out of the route table, while r2's router-LSA still carries it;
    // clearing the map brings both routes back.
    const std::string map = Configure({"add ip prefixlist=p32 entry=1 prefix=198.18.32.0 masklength=24",
                                       "add ip routemap=deny32 entry=1 action=exclude match prefixlist=p32"});
    ASSERT_TRUE(map.empty()) << map;
    EXPECT_TRUE(Answers("set ospf inroutemap=deny32", "successful"));
    EXPECT_TRUE(OspfWait([&] { return OspfRoutes("198.18.32.0").empty() && !OspfRoutes("198.18.31.0").empty(); },
                         OSPF_ROUTE_WAIT))
        << Command("show ip route");
    EXPECT_TRUE(Answers("show ospf lsa=" + OSPF_R2_ID + " type=router", "ID: 198.18.32.0"));
    EXPECT_TRUE(Answers("set ospf inroutemap=", "successful"));
    EXPECT_TRUE(OspfWait([&] { return OspfRoutes("198.18.32.0").size() == 2; }, OSPF_ROUTE_WAIT))
        << Command("show ip route") << Command("show ospf");

    // Link failure: r1's end down; the routes through r1 go after the dead
    // interval and the next calculation.
    ASSERT_TRUE(Peer("r1").Run({"ip", "link", "set", "eth0", "down"}));
    EXPECT_TRUE(OspfWait([&] { return OspfRoutes("198.18.31.0").empty() && SwitchIp("198.18.31.0").empty(); },
                         OSPF_ROUTE_WAIT))
        << Command("show ip route") << Command("show switch table=ip");
}

}  // namespace
