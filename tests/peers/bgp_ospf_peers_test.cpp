// BGP routes into OSPF: frr r1 (AS 65002) on the unit's vlan1 announces
// three prefixes over BGP; frr r2's ospfd is the unit's OSPF neighbour on
// vlan2. With SET OSPF BGPIMPORT=ON ASEXTERNAL=ON the unit originates an
// AS-external LSA for each BGP route, at most BGPLIMIT of them, and r2
// routes the prefixes through the unit. One unit, as root with frr;
// skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "bgp_peers.h"
#include "ospf_route_peers.h"

namespace {

using namespace std::chrono_literals;

const std::vector<std::string> NETS = {"198.18.41.0", "198.18.44.0", "198.18.45.0"};

class BgpOspfPeersTest : public BgpPeersTest {
protected:
    // How many of the prefixes r2 holds as AS-external LSAs of the unit.
    uint32_t Externals()
    {
        const std::string display = OspfFrrVtysh(Frr(1).frr, "show ip ospf database external");
        uint32_t count = 0;
        for (const std::string &net : NETS)
            if (!OspfFrrLsa(display, net, OSPF_UNIT_ID).empty())
                count++;
        return count;
    }
    std::string Why()
    {
        return Command("show bgp route") + Command("show ip route") + "r2:\n" +
               OspfFrrVtysh(Frr(1).frr, "show ip ospf database external") + OspfFrrVtysh(Frr(1).frr, "show ip route");
    }
};

TEST_F(BgpOspfPeersTest, BgpRoutesBecomeOspfExternalsUpToTheLimit)
{
    ASSERT_EQ(StartBgp("bos", 2, 2), "");
    std::string networks = " address-family ipv4 unicast\n";
    for (const std::string &net : NETS)
        networks += "  network " + net + "/24\n";
    networks += " exit-address-family\n";
    ASSERT_TRUE(BgpFrrStart(Frr(0), BgpFrrConfig(65002, "198.18.0.2",
                                                 BgpFrrNeighbour(BGP_UNIT1, BGP_UNIT_AS, {"advertisement-interval 0"})) +
                                        networks));
    ASSERT_TRUE(OspfFrrStart(Frr(1).frr, OspfFrrConfig(OSPF_R2_ID, "", " network 198.18.2.0/24 area 0\n" +
                                                                           std::string(OSPF_FRR_QUICK))));
    ASSERT_EQ(Configure({"set bgp selection_timer=3",
                         ("add bgp peer=" + BGP_R1 +
                          " remoteas=65002 holdtime=3 keepalive=1 connectretry=1 capabilitymatching=loose "
                          "minrouteadvert=0")
                             .c_str(),
                         ("enable bgp peer=" + BGP_R1).c_str(), "add ospf area=backbone",
                         "add ospf range=198.18.2.0 area=backbone mask=255.255.255.0",
                         "add ospf interface=vlan2 area=backbone hellointerval=1 deadinterval=3 rxmtinterval=1",
                         "set ospf routerid=198.18.0.1 asexternal=on bgpimport=on bgplimit=2", "enable ospf"}),
              "");
    ASSERT_TRUE(UpWithR1(15s)) << WhyR1();
    ASSERT_TRUE(OspfWait([&] { return OspfFrrFull(Frr(1).frr, OSPF_UNIT_ID); }, 15s))
        << OspfFrrVtysh(Frr(1).frr, "show ip ospf neighbor");
    ASSERT_TRUE(OspfWait(
        [&] {
            const std::string routes = Command("show ip route");
            for (const std::string &net : NETS)
                if (!FrontHostsHas(routes, "\n" + net + " "))
                    return false;
            return true;
        },
        10s))
        << Why();

    // Two of the three BGP routes, as the limit says, reach r2 as externals.
    EXPECT_TRUE(OspfWait([&] { return Externals() == 2; }, 10s)) << Why();
    EXPECT_FALSE(OspfWait([&] { return Externals() > 2; }, 2s)) << Why();

    // A higher limit lets the third one through, and r2 routes all three via the unit.
    ASSERT_EQ(Configure({"set ospf bgplimit=10"}), "");
    EXPECT_TRUE(OspfWait([&] { return Externals() == 3; }, 10s)) << Why();
    EXPECT_TRUE(OspfWait(
        [&] {
            const std::string route = OspfFrrVtysh(Frr(1).frr, "show ip route " + NETS[2] + "/24");
            return FrontHostsHas(route, "ospf") && FrontHostsHas(route, "198.18.2.1");
        },
        10s))
        << Why();
}

}  // namespace
