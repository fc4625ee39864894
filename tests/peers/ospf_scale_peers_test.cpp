// OSPF with a large AS-external table against frr: r1 (ospf_route_peers.h)
// redistributes 4,000 kernel host routes 198.19.0.0 onwards (blackholes in
// its namespace) into type-5 LSAs while the unit's adjacency on vlan1 comes up. The unit
// reaches Full with r1, every external route reaches its route table
// through r1, and all the while r1 keeps getting answers to its pings of
// the unit's vlan1 address and the console to SHOW SYSTEM: the longest gap
// between answered pings and the slowest SHOW SYSTEM are printed and held
// to a bound. A check of the adjacency, the routes and the unit answering
// with a few thousand LSAs: the table is too small for a database walked
// per LSA to stall the unit, which only ospf_scale_bench's sizes show.
// One unit, as root with frr; skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "ospf_route_peers.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t ROUTES = 4000;
constexpr uint32_t FIRST = (198u << 24) | (19u << 16);
// A gap this long means the unit stopped answering: the old stall lasted
// about 60 s; load on a shared machine stretches a healthy gap to a few.
constexpr std::chrono::seconds HEALTH_BOUND{15};

std::string dotted(uint32_t address)
{
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xff) + "." +
           std::to_string((address >> 8) & 0xff) + "." + std::to_string(address & 0xff);
}

class OspfScalePeersTest : public OspfRoutePeersRig {
protected:
    uint32_t TableRoutes()
    {
        const std::string value = OspfLabel(Command("show ip route general"), "Number of routes");
        return value.empty() ? 0 : static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
    }

    // Whether the unit routes the host through r1 by an external route
    // (the display of that one route, not of the whole table).
    bool ExternalRoute(uint32_t host)
    {
        for (const ospfIpRouteT &route : OspfIpRoutes(Command("show ip route=" + dotted(host)), dotted(host)))
            if (route.nextHop == "198.18.1.2" && route.protocol == "ospf-EXT2")
                return true;
        return false;
    }

    // One round of the health loop: a ping of the unit from r1 and a
    // SHOW SYSTEM on the console, the gaps and answer times noted.
    void Health()
    {
        const auto now = std::chrono::steady_clock::now();
        std::string out;
        if (Peer("r1").Run({"ping", "-c", "1", "-W", "1", "198.18.1.1"}, &out, 5s) && FrontHostsHas(out, " 1 received"))
            lastAnswer_ = now;
        longestGap_ = std::max(longestGap_, std::chrono::duration_cast<std::chrono::milliseconds>(now - lastAnswer_));
        const auto asked = std::chrono::steady_clock::now();
        const bool answered = FrontHostsHas(SystemPagedCommand(&unit_.launcher, "show system", 30s), "SysContact");
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
        slowestCommand_ = std::max(slowestCommand_, answered ? took : std::chrono::milliseconds(30s));
    }

    std::chrono::steady_clock::time_point lastAnswer_ = std::chrono::steady_clock::now();
    std::chrono::milliseconds longestGap_{0};
    std::chrono::milliseconds slowestCommand_{0};
};

TEST_F(OspfScalePeersTest, ThousandsOfExternalsReachTheRouteTableWhileTheUnitAnswers)
{
    ASSERT_EQ(Boot("osc"), "");
    ospfFrrT &r1 = Router(0);
    std::string routes;
    for (uint32_t n = 0; n < ROUTES; ++n)
        routes += "route add blackhole " + dotted(FIRST + n) + "/32\n";
    ASSERT_TRUE(OspfFrrWrite(r1, "routes.batch", routes));
    ASSERT_TRUE(r1.ns->Run({"ip", "-batch", r1.dir + "/routes.batch"}));
    ASSERT_TRUE(OspfFrrStart(r1, OspfRouteR1Config(" redistribute kernel\n")));
    ASSERT_TRUE(OspfWait(
        [&] {
            return FrontHostsHas(OspfFrrVtysh(r1, "show ip ospf"), "Number of external LSA " + std::to_string(ROUTES));
        },
        60s))
        << OspfFrrVtysh(r1, "show ip ospf");

    const std::string configured =
        Configure({"enable ip", "add ip interface=vlan1 ipaddress=198.18.1.1 mask=255.255.255.0",
                   "add ospf area=backbone", "add ospf range=198.18.1.0 area=backbone mask=255.255.255.0",
                   "add ospf interface=vlan1 area=backbone hellointerval=1 deadinterval=3 rxmtinterval=1",
                   "set ospf routerid=198.18.0.1", "enable ospf"});
    ASSERT_TRUE(configured.empty()) << configured;
    lastAnswer_ = std::chrono::steady_clock::now();
    const bool installed = OspfWait(
        [&] {
            Health();
            return NeighbourState(OSPF_R1_ID) == "full" && TableRoutes() >= ROUTES && ExternalRoute(FIRST) &&
                   ExternalRoute(FIRST + ROUTES / 2) && ExternalRoute(FIRST + ROUTES - 1);
        },
        180s, 500ms);
    std::printf("[ scale ] %u externals: longest ping gap %lld ms, slowest SHOW SYSTEM %lld ms\n", ROUTES,
                static_cast<long long>(longestGap_.count()), static_cast<long long>(slowestCommand_.count()));
    EXPECT_TRUE(installed) << Command("show ospf neighbour") << Command("show ip route general")
                           << OspfFrrVtysh(r1, "show ip ospf neighbor");
    EXPECT_TRUE(OspfFrrFull(r1, OSPF_UNIT_ID)) << OspfFrrVtysh(r1, "show ip ospf neighbor");
    EXPECT_LT(longestGap_, HEALTH_BOUND);
    EXPECT_LT(slowestCommand_, HEALTH_BOUND);
}

}  // namespace
