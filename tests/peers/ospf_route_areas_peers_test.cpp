// OSPF routes between areas against frr: the unit (ospf_route_peers.h) an
// area border router with r1 on vlan1 in the backbone and r2 on vlan2 in
// area 0.0.0.1; r1 is a border router too, h1's network being in its area
// 0.0.0.2, and an AS boundary router redistributing 198.18.60.0/24. In
// phases: as a normal area, r1 learns h2's network as inter-area from the
// unit's summary-LSA, the unit installs h1's network as inter-area from
// r1's and lists r1 under the backbone's border-router routes, r2 learns
// h1's network as inter-area and h2 pings h1; as a stub area r2 gets the
// default route from the unit and no AS-external LSA or route; after each
// restart of r2 the backbone learns h2's network again at once, though r1
// still holds the unit's flushed summary-LSA for it; as an NSSA
// with the unit translating always, r2's type-7 LSA for 198.18.62.0/24
// becomes the unit's type-5 LSA marked translated, which r1 holds and
// routes by, and with ASEXTERNAL=NSSA the unit's own static route goes out
// as a type-7 LSA only. One unit, as root with frr; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "ospf_route_peers.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

class OspfRouteAreasPeersTest : public OspfRoutePeersRig {
protected:
    // A second interface in a router's namespace (a veth pair of its own)
    // with that address, for a network to redistribute.
    ::testing::AssertionResult Network(const std::string &router, const std::string &cidr)
    {
        if (!Peer(router).Run({"ip", "link", "add", "s0", "type", "veth", "peer", "name", "s1"}) ||
            !Peer(router).Run({"ip", "link", "set", "s1", "up"}))
            return ::testing::AssertionFailure() << "no veth in " << router;
        return Peer(router).AddressAdd("s0", cidr);
    }
    // frr's `show ip ospf route` entry for the prefix: its line and the
    // line after it (the next hop); empty when not listed.
    static std::string FrrOspfRoute(const ospfFrrT &r, const std::string &prefix)
    {
        const std::string shown = OspfFrrVtysh(r, "show ip ospf route");
        const size_t at = shown.find(" " + prefix + " ");
        if (at == std::string::npos)
            return "";
        const size_t begin = shown.rfind('\n', at);
        const size_t end = shown.find('\n', shown.find('\n', at) + 1);
        return shown.substr(begin == std::string::npos ? 0 : begin + 1, end == std::string::npos ? end : end - begin);
    }
    // Whether frr lists the prefix as an inter-area route through `via`.
    static bool FrrInterArea(const ospfFrrT &r, const std::string &prefix, const std::string &via)
    {
        const std::string route = FrrOspfRoute(r, prefix);
        return route.rfind("N IA ", 0) == 0 && has(route, "via " + via + ",");
    }
    // r2 back in the area after its restart: r1 learns h2's network from
    // the unit's summary-LSA again, though r1 still held the flushed one.
    void BackboneLearnsH2Again()
    {
        EXPECT_TRUE(OspfWait([&] { return FrrInterArea(Router(0), "198.18.32.0/24", "198.18.1.1"); }, OSPF_ROUTE_WAIT))
            << OspfFrrVtysh(Router(0), "show ip ospf route") << Command("show ospf lsa");
    }
    // (Re)starts r2 with area 0.0.0.1 of that kind; Full again.
    ::testing::AssertionResult StartR2(const std::string &kind)
    {
        if (!OspfFrrStart(Router(1), OspfRouteR2Config("0.0.0.1", kind)))
            return ::testing::AssertionFailure() << "no ospfd on r2";
        if (!Full(1, OSPF_R2_ID))
            return ::testing::AssertionFailure() << Command("show ospf neighbour")
                                                 << OspfFrrVtysh(Router(1), "show ip ospf neighbor");
        return ::testing::AssertionSuccess();
    }
};

TEST_F(OspfRouteAreasPeersTest, InterAreaStubAndNssaRoutesAgainstFrr)
{
    ASSERT_EQ(Boot("ora"), "");
    ospfFrrT &r1 = Router(0);
    ospfFrrT &r2 = Router(1);
    ASSERT_TRUE(Network("r1", "198.18.60.1/24"));
    ASSERT_TRUE(OspfFrrStart(r1, OspfRouteR1Config(" redistribute connected\n", "0.0.0.2")));
    ASSERT_TRUE(OspfFrrStart(r2, OspfRouteR2Config("0.0.0.1")));
    const std::string configured =
        Configure({"create vlan=v2 vid=2", "add vlan=2 port=2", "enable ip",
                   "add ip interface=vlan1 ipaddress=198.18.1.1 mask=255.255.255.0",
                   "add ip interface=vlan2 ipaddress=198.18.2.1 mask=255.255.255.0", "add ospf area=backbone",
                   "add ospf area=0.0.0.1 stubarea=off summary=send",
                   "add ospf range=198.18.1.0 area=backbone mask=255.255.255.0",
                   "add ospf range=198.18.2.0 area=0.0.0.1 mask=255.255.255.0",
                   "add ospf interface=vlan1 area=backbone hellointerval=1 deadinterval=3 rxmtinterval=1",
                   "add ospf interface=vlan2 area=0.0.0.1 hellointerval=1 deadinterval=3 rxmtinterval=1",
                   "set ospf routerid=198.18.0.1", "enable ospf"});
    ASSERT_TRUE(configured.empty()) << configured;
    ASSERT_TRUE(BothFull());

    // Inter-area: each side's host network reaches the other area as an
    // inter-area route, from the unit's summary-LSAs and r1's.
    EXPECT_TRUE(OspfWait([&] { return FrrInterArea(r1, "198.18.32.0/24", "198.18.1.1"); }, OSPF_ROUTE_WAIT))
        << OspfFrrVtysh(r1, "show ip ospf route") << OspfFrrVtysh(r1, "show ip ospf database summary");
    EXPECT_TRUE(OspfWait(
        [&] {
            return OspfRoute("198.18.31.0", "198.18.1.2", "ospf-Inter") &&
                   OspfRoute("198.18.32.0", "198.18.2.2", "ospf-Intra");
        },
        OSPF_ROUTE_WAIT))
        << Command("show ip route") << Command("show ospf lsa");
    const std::vector<ospfIpRouteT> inter = OspfRoutes("198.18.31.0");
    EXPECT_TRUE(inter.size() == 1 && inter[0].preference == "11") << Command("show ip route");
    EXPECT_TRUE(OspfWait([&] { return FrrInterArea(r2, "198.18.31.0/24", "198.18.2.1"); }, OSPF_ROUTE_WAIT))
        << OspfFrrVtysh(r2, "show ip ospf route");
    std::string out;
    EXPECT_TRUE(OspfWait([&] { return Ping(H(1), OSPF_H1, 1, &out); }, OSPF_ROUTE_WAIT)) << out;
    // r1, a border router of the backbone, under the backbone's
    // border-router routes through its address on vlan1.
    const std::string routes = Command("show ospf route");
    const size_t backbone = routes.find("Area backbone AB routes:");
    EXPECT_NE(backbone, std::string::npos) << routes;
    bool listed = false;
    for (const auto &row : OspfRows(routes.substr(backbone == std::string::npos ? 0 : backbone)))
        listed = listed || (row.size() >= 4 && row[0] == OSPF_R1_ID && row[1] == "255.255.255.255" &&
                            row[2] == "198.18.1.2" && row[3] == "vlan1");
    EXPECT_TRUE(listed) << routes;

    // A stub area: r2 gets the default route from the unit and none of
    // r1's AS-external LSAs, which the unit holds.
    EXPECT_TRUE(OspfWait([&] { return has(Command("show ospf lsa type=asexternal"), "198.18.60.0"); }, OSPF_ROUTE_WAIT))
        << Command("show ospf lsa type=asexternal");
    EXPECT_TRUE(Answers("set ospf area=0.0.0.1 stubarea=on summary=send", "successful"));
    ASSERT_TRUE(StartR2(" area 0.0.0.1 stub\n"));
    ASSERT_NO_FATAL_FAILURE(BackboneLearnsH2Again());
    EXPECT_TRUE(OspfWait([&] { return FrrInterArea(r2, "0.0.0.0/0", "198.18.2.1"); }, OSPF_ROUTE_WAIT))
        << OspfFrrVtysh(r2, "show ip ospf route") << OspfFrrVtysh(r2, "show ip ospf database summary");
    std::vector<std::string> lines;
    EXPECT_TRUE(OspfWait(
        [&] {
            lines = FrrLines(r2, "show ip route", "0.0.0.0/0");
            return lines.size() == 1 && has(lines[0], "via 198.18.2.1");
        },
        OSPF_ROUTE_WAIT))
        << OspfFrrVtysh(r2, "show ip route");
    const std::string external = OspfFrrVtysh(r2, "show ip ospf database external");
    EXPECT_FALSE(has(external, "Link State ID: ")) << external;
    const std::string r2Routes = OspfFrrVtysh(r2, "show ip ospf route");
    EXPECT_FALSE(has(r2Routes, "198.18.60.0")) << r2Routes;

    // An NSSA, the unit its translator: r2's type-7 LSA becomes the unit's
    // type-5 LSA, marked translated, which r1 holds and routes by.
    ASSERT_TRUE(Network("r2", "198.18.62.1/24"));
    EXPECT_TRUE(Answers("set ospf area=0.0.0.1 stubarea=nssa", "successful"));
    EXPECT_TRUE(Answers("set ospf area=0.0.0.1 nssatranslator=always", "successful"));
    ASSERT_TRUE(StartR2(" area 0.0.0.1 nssa\n redistribute connected\n"));
    ASSERT_NO_FATAL_FAILURE(BackboneLearnsH2Again());
    std::string lsa;
    EXPECT_TRUE(OspfWait(
        [&] {
            return !(lsa = OspfFrrLsa(OspfFrrVtysh(r1, "show ip ospf database external"), "198.18.62.0",
                                      OSPF_UNIT_ID))
                        .empty();
        },
        OSPF_ROUTE_WAIT))
        << OspfFrrVtysh(r1, "show ip ospf database external") << Command("show ospf lsa");
    EXPECT_TRUE(Answers("show ospf lsa=198.18.62.0 type=asexternal full", "NSSA Translated: Y"));
    EXPECT_TRUE(OspfWait([&] { return OspfRoute("198.18.62.0", "198.18.2.2", "ospf-EXT2"); }, OSPF_ROUTE_WAIT))
        << Command("show ip route");
    EXPECT_TRUE(OspfWait([&] { return Ping(H(0), "198.18.62.1", 1, &out); }, OSPF_ROUTE_WAIT))
        << out << OspfFrrVtysh(r1, "show ip route") << OspfFrrVtysh(r1, "show ip ospf database")
        << Command("show ospf lsa") << Command("show ip route");

    // The unit's own externals into NSSAs only: its static route, first a
    // type-5 LSA at r1, becomes a type-7 LSA in area 0.0.0.1 alone.
    const std::string statics = Configure({"add ip route=198.18.63.0 mask=255.255.255.0 interface=vlan1 "
                                           "nexthop=198.18.1.2",
                                           "set ospf asexternal=on"});
    EXPECT_TRUE(statics.empty()) << statics;
    EXPECT_TRUE(OspfWait(
        [&] {
            return !OspfFrrLsa(OspfFrrVtysh(r1, "show ip ospf database external"), "198.18.63.0", OSPF_UNIT_ID)
                        .empty();
        },
        OSPF_ROUTE_WAIT))
        << OspfFrrVtysh(r1, "show ip ospf database external");
    EXPECT_TRUE(Answers("set ospf asexternal=nssa", "successful"));
    EXPECT_TRUE(OspfWait(
        [&] {
            return !OspfFrrLsa(OspfFrrVtysh(r2, "show ip ospf database nssa-external"), "198.18.63.0", OSPF_UNIT_ID)
                        .empty() &&
                   OspfFrrLsa(OspfFrrVtysh(r1, "show ip ospf database external"), "198.18.63.0", OSPF_UNIT_ID)
                       .empty();
        },
        OSPF_ROUTE_WAIT))
        << OspfFrrVtysh(r2, "show ip ospf database nssa-external")
        << OspfFrrVtysh(r1, "show ip ospf database external");
}

}  // namespace
