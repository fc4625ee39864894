// The shortest-path calculation over a backbone LSDB built by hand: routes
// to networks behind neighbours, stub links, equal-cost paths up to eight,
// the order of equal-cost vertices, routes to border routers, and LSAs that
// claim links this router cannot use or that run past their length.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ipgarp.h"
#include "ipgbytes.h"
#include "ospf_unit.h"
#include "ospfarea.h"
#include "ospfint.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospfroute.h"
#include "ospfspf.h"
#include "ospfstart.h"

namespace {

constexpr uint32_t RID = ipgAddr(198, 18, 0, 1);
constexpr uint32_t MASK24 = 0xFFFFFF00;
constexpr uint32_t HOST = 0xFFFFFFFF;
constexpr uint16_t INFINITE = 0xFFFF;

// Router IDs of the neighbours: 198.18.0.(10 + n).
constexpr uint32_t Router(uint32_t n) { return ipgAddr(198, 18, 0, 10 + n); }
// Their addresses on vlan1's network: 198.18.1.(10 + n).
constexpr uint32_t OnNet1(uint32_t n) { return ipgAddr(198, 18, 1, 10 + n); }

std::vector<uint8_t> FromHex(const std::string &hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

struct linkT {
    uint8_t type;
    uint32_t id;
    uint32_t data;
    uint16_t metric;
    uint8_t tosCount = 0;
};

class ospfSpfTest : public ospfTest {
protected:
    void SetUp() override
    {
        ospfTest::SetUp();
        for (uint32_t vid = 1; vid <= 3; vid++) {
            int32_t status = 1;
            if (vid == 1) {
                vlans_[0] = ipgVlanFresh(1, &status);
            } else {
                vlanKeyT key{};
                std::snprintf(key.name, sizeof key.name, "v%u", vid);
                key.vid = vid;
                vlans_[vid - 1] = vlanCreate(&key, 1, VLAN_TYPE_PORT, &status);
                if (vlans_[vid - 1] != nullptr)
                    vlanListAdd(vlans_[vid - 1]);
            }
            ASSERT_NE(vlans_[vid - 1], nullptr) << status;
            VlanNetwork(vid, ipgAddr(198, 18, vid, 1), MASK24);
        }
        for (const std::string &line : Config())
            ASSERT_NE(cmdDriverRun(line).text(16).find("Operation successful"), std::string::npos) << line;
        backbone_ = ospfAreaFind(OSPF_AREA_BACKBONE);
        ASSERT_NE(backbone_, nullptr);
        lsdb_ = backbone_;
        for (ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next) {
            for (ospfIfT *ifc = area->ifList; ifc != nullptr; ifc = ifc->areaNext)
                ifc->state = OSPF_IFS_DR;
        }
        cmdDriverDiscard();
    }
    // The unit's OSPF configuration: every VLAN in the backbone.
    virtual std::vector<std::string> Config() const
    {
        return {"ADD OSPF AREA=BACKBONE", "ADD OSPF RANGE=198.18.0.0 AREA=BACKBONE MASK=255.254.0.0",
                "ADD OSPF INTERFACE=vlan1 AREA=BACKBONE", "ADD OSPF INTERFACE=vlan2 AREA=BACKBONE",
                "ADD OSPF INTERFACE=vlan3 AREA=BACKBONE", "SET OSPF ROUTERID=198.18.0.1", "ENABLE OSPF"};
    }
    void TearDown() override
    {
        ospfTest::TearDown();
        for (vlanRecordT *vlan : vlans_)
            ipgVlanDrop(vlan);
    }

    // A router-LSA of advRtr with the flags and links (in lsdb_); `countExtra` is added
    // to the link count written, `lengthCut` taken off the length.
    void RouterLsa(uint32_t advRtr, uint8_t flags, const std::vector<linkT> &links, uint32_t countExtra = 0,
                   uint32_t lengthCut = 0)
    {
        uint32_t length = OSPF_RTR_OFF_LINKS;
        for (const linkT &link : links)
            length += OSPF_RTR_LINK_LEN + 4u * link.tosCount;
        ospfLsaT *lsa = ospfLsaAlloc(OSPF_LSA_ROUTER);
        ASSERT_NE(lsa, nullptr);
        uint8_t *bytes = ospfLsaData(lsa);
        Header(bytes, OSPF_LSA_ROUTER, advRtr, advRtr, length - lengthCut);
        bytes[OSPF_RTR_OFF_FLAGS] = flags;
        ipPut16(bytes + OSPF_RTR_OFF_LINK_COUNT, static_cast<uint32_t>(links.size()) + countExtra);
        uint8_t *at = bytes + OSPF_RTR_OFF_LINKS;
        for (const linkT &link : links) {
            ipPut32(at, link.id);
            ipPut32(at + 4, link.data);
            at[8] = link.type;
            at[9] = link.tosCount;
            ipPut16(at + 10, link.metric);
            at += OSPF_RTR_LINK_LEN + 4u * link.tosCount;
        }
        Install(lsa, length - lengthCut);
    }
    // A network-LSA of the DR's interface address, advertised by drRouter.
    void NetworkLsa(uint32_t drAddress, uint32_t drRouter, uint32_t mask, const std::vector<uint32_t> &routers)
    {
        const uint32_t length = OSPF_NET_OFF_ROUTERS + 4u * static_cast<uint32_t>(routers.size());
        ospfLsaT *lsa = ospfLsaAlloc(OSPF_LSA_NETWORK);
        ASSERT_NE(lsa, nullptr);
        uint8_t *bytes = ospfLsaData(lsa);
        Header(bytes, OSPF_LSA_NETWORK, drAddress, drRouter, length);
        ipPut32(bytes + OSPF_NET_OFF_MASK, mask);
        for (size_t i = 0; i < routers.size(); i++)
            ipPut32(bytes + OSPF_NET_OFF_ROUTERS + 4 * i, routers[i]);
        Install(lsa, length);
    }
    // This router's transit link to vlan1's network, whose DR is neighbour 1.
    static linkT OwnNet1(uint16_t metric = 10)
    {
        return {OSPF_LINK_TRANSIT, OnNet1(1), ipgAddr(198, 18, 1, 1), metric};
    }
    static linkT Net1Of(uint32_t n) { return {OSPF_LINK_TRANSIT, OnNet1(1), OnNet1(n), 10}; }
    static linkT Stub(uint32_t net, uint32_t mask, uint16_t metric) { return {OSPF_LINK_STUB, net, mask, metric}; }

    // Neighbours 1..count on vlan1's network (DR neighbour 1), each with the
    // extra links given, and this router's LSA with its own links after.
    void Net1(uint32_t count, const std::vector<linkT> &each, const std::vector<linkT> &own = {})
    {
        std::vector<uint32_t> attached{RID};
        for (uint32_t n = 1; n <= count; n++) {
            std::vector<linkT> links{Net1Of(n)};
            links.insert(links.end(), each.begin(), each.end());
            RouterLsa(Router(n), 0, links);
            attached.push_back(Router(n));
        }
        NetworkLsa(OnNet1(1), Router(1), MASK24, attached);
        std::vector<linkT> mine{OwnNet1()};
        mine.insert(mine.end(), own.begin(), own.end());
        RouterLsa(RID, 0, mine);
    }

    // The OSPF routes of dest/mask: their next hops.
    static std::vector<uint32_t> Hops(uint32_t dest, uint32_t mask)
    {
        std::vector<uint32_t> hops;
        const ipRouteTempListT *list = ipRouteCollect(dest, mask, OSPF_ROUTE_PROTOCOL);
        for (uint32_t i = 0; list != nullptr && i < list->count; i++)
            hops.push_back(list->routes[i]->nextHop);
        return hops;
    }
    static uint32_t Cost(uint32_t dest, uint32_t mask)
    {
        const ipRouteTempListT *list = ipRouteCollect(dest, mask, OSPF_ROUTE_PROTOCOL);
        return list != nullptr && list->count != 0 ? list->routes[0]->metric1 : 0;
    }
    // The calculation with its debug output taken.
    static std::string Calculate()
    {
        cmdDriverDiscard();
        EXPECT_NE(cmdDriverRun("RESET OSPF SPF DEBUG").text(16).find("Operation successful"), std::string::npos);
        ospfRouteCalculate();
        return cmdDriverCollect().text(16);
    }

    vlanRecordT *vlans_[3] = {};
    ospfAreaT *backbone_ = nullptr;
    ospfAreaT *lsdb_ = nullptr;  // the area the LSAs made go into

private:
    void Header(uint8_t *bytes, uint32_t type, uint32_t lsId, uint32_t advRtr, uint32_t length)
    {
        const ospfLsaT *present = ospfLsaLookup(lsdb_, type, lsId, advRtr);
        const uint32_t seq = present != nullptr ? ipGet32(ospfLsaData(present) + OSPF_LSA_OFF_SEQ) + 1
                                                : static_cast<uint32_t>(OSPF_LSA_INITIAL_SEQ);
        bytes[OSPF_LSA_OFF_OPTIONS] = OSPF_OPT_E;
        bytes[OSPF_LSA_OFF_TYPE] = static_cast<uint8_t>(type);
        ipPut32(bytes + OSPF_LSA_OFF_LSID, lsId);
        ipPut32(bytes + OSPF_LSA_OFF_ADV_RTR, advRtr);
        ipPut32(bytes + OSPF_LSA_OFF_SEQ, seq);
        ipPut16(bytes + OSPF_LSA_OFF_LENGTH, length);
    }
    void Install(ospfLsaT *lsa, uint32_t length)
    {
        ospfLsaChecksum(ospfLsaData(lsa) + OSPF_LSA_CHECKSUM_START, length - OSPF_LSA_CHECKSUM_START,
                        OSPF_LSA_CHECKSUM_POSITION);
        ASSERT_EQ(ospfLsaInstall(lsdb_, lsa), 0u);
    }
};

// Networks behind a neighbour on a transit network: the neighbour's stub
// gets its address as next hop and the summed cost; the transit network
// itself is directly attached; a stub of metric 0xffff gives no route, and
// a router reached only over a link of metric 0xffff is no path.
TEST_F(ospfSpfTest, StubsBehindANeighbourGetItsAddressAndTheSummedCost)
{
    RouterLsa(Router(2), 0,
              {{OSPF_LINK_PTP, RID, ipgAddr(198, 18, 2, 2), 1}, Stub(ipgAddr(198, 18, 38, 0), MASK24, 1)});
    Net1(1, {Stub(ipgAddr(198, 18, 31, 0), MASK24, 1), Stub(ipgAddr(198, 18, 39, 0), MASK24, INFINITE)},
         {{OSPF_LINK_PTP, Router(2), ipgAddr(198, 18, 2, 1), INFINITE}});
    const std::string debug = Calculate();
    EXPECT_TRUE(Hops(ipgAddr(198, 18, 38, 0), MASK24).empty()) << "behind a link of metric 0xffff";
    EXPECT_NE(debug.find("ID=198.18.0.12, data=198.18.2.1 metric is infinite\r\n"), std::string::npos) << debug;
    EXPECT_EQ(Hops(ipgAddr(198, 18, 31, 0), MASK24), std::vector<uint32_t>{OnNet1(1)});
    EXPECT_EQ(Cost(ipgAddr(198, 18, 31, 0), MASK24), 11u);
    EXPECT_EQ(Hops(ipgAddr(198, 18, 1, 0), MASK24), std::vector<uint32_t>{0u}) << "directly attached";
    EXPECT_EQ(Cost(ipgAddr(198, 18, 1, 0), MASK24), 10u);
    EXPECT_TRUE(Hops(ipgAddr(198, 18, 39, 0), MASK24).empty()) << "a stub of metric 0xffff";
    const ipRouteTempListT *list = ipRouteCollect(ipgAddr(198, 18, 31, 0), MASK24, OSPF_ROUTE_PROTOCOL);
    ASSERT_NE(list, nullptr);
    const ospfRouteExtT *ext = ospfRouteExtOf(list->routes[0]);
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(ext->pathType, OSPF_PATH_INTRA);
    EXPECT_EQ(ext->advRouter, Router(1));
    EXPECT_EQ(ext->areaId, OSPF_AREA_BACKBONE);
    EXPECT_EQ(ext->state, OSPF_ROUTE_NEW);
    EXPECT_EQ(list->routes[0]->metric2, OSPF_METRIC_NONE);

    for (const char *line : {" SPF debugging start\r\n", "Doing SPF for area backbone\r\n",
                             "> adding area 0.0.0.0 router LSA to candidate list\r\n", "> processing STUB list\r\n",
                             " SPF debugging end\r\n"})
        EXPECT_NE(debug.find(line), std::string::npos) << line << "\n" << debug;

    // The next calculation confirms the same routes.
    Calculate();
    list = ipRouteCollect(ipgAddr(198, 18, 31, 0), MASK24, OSPF_ROUTE_PROTOCOL);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 1u);
    EXPECT_EQ(ospfRouteExtOf(list->routes[0])->state, OSPF_ROUTE_CONFIRMED);
}

// LSAs as frr ospfd sent them (router 198.18.0.2, DR of 198.18.1.0/24, and
// this router's own router-LSA as frr held it): frr's router is reached at
// its address on the network.
TEST_F(ospfSpfTest, FrrsLsasGiveThePathToItsRouter)
{
    for (const char *hex : {"00010201c6120002c6120002800000037763002400000001c6120102c61201020200000a",
                            "00010202c6120102c612000280000001618d0020ffffff00c6120001c6120002",
                            "00010201c6120001c6120001800000057e5a002403000001c6120102c61201010200000a"}) {
        const std::vector<uint8_t> bytes = FromHex(hex);
        ospfLsaT *lsa = ospfLsaCreate(bytes.data(), static_cast<uint32_t>(bytes.size()));
        ASSERT_NE(lsa, nullptr) << hex;
        ASSERT_EQ(ospfLsaChecksumOk(ospfLsaData(lsa), ospfLsaLengthGet(lsa)), 1u) << hex;
        ASSERT_EQ(ospfLsaInstall(backbone_, lsa), 0u) << hex;
    }
    Calculate();
    EXPECT_EQ(Hops(ipgAddr(198, 18, 1, 0), MASK24), std::vector<uint32_t>{0u});
    EXPECT_EQ(Cost(ipgAddr(198, 18, 1, 0), MASK24), 10u);
    std::vector<uint32_t> order;
    const ospfVertexT *frr = nullptr;
    for (const ospfVertexT *v = backbone_->spfList; v != nullptr; v = v->next) {
        order.push_back(v->id);
        if (v->id == ipgAddr(198, 18, 0, 2))
            frr = v;
    }
    EXPECT_EQ(order, (std::vector<uint32_t>{RID, ipgAddr(198, 18, 1, 2), ipgAddr(198, 18, 0, 2)}));
    ASSERT_NE(frr, nullptr);
    ASSERT_EQ(frr->nextHopCount, 1u);
    EXPECT_EQ(frr->nextHops[0].address, ipgAddr(198, 18, 1, 2));
    EXPECT_EQ(frr->cost, 10u);
}

// A new router-LSA schedules the calculation 2 seconds later, each further
// change restarting the delay; RESET OSPF SPF schedules it the same way.
TEST_F(ospfSpfTest, TheCalculationRunsTwoSecondsAfterTheLastChange)
{
    const uint32_t first = ipgAddr(198, 18, 31, 0);
    const uint32_t net = ipgAddr(198, 18, 32, 0);
    Net1(1, {Stub(first, MASK24, 1)});
    EXPECT_NE(cmdDriverRun("SHOW OSPF DEBUG=TIMER").text(16).find("RUNSPF"), std::string::npos);
    Tick(10);
    RouterLsa(Router(1), 0, {Net1Of(1), Stub(net, MASK24, 1)});
    Tick(OSPF_SPF_DELAY - 1);
    EXPECT_TRUE(Hops(first, MASK24).empty()) << "the delay restarted with the last change";
    EXPECT_TRUE(Hops(net, MASK24).empty());
    Tick(1);
    EXPECT_EQ(Hops(net, MASK24), std::vector<uint32_t>{OnNet1(1)});
    EXPECT_TRUE(Hops(first, MASK24).empty());

    // The same contents again (a refresh) schedules nothing.
    RouterLsa(Router(1), 0, {Net1Of(1), Stub(net, MASK24, 1)});
    EXPECT_EQ(cmdDriverRun("SHOW OSPF DEBUG=TIMER").text(16).find("RUNSPF"), std::string::npos);

    EXPECT_NE(cmdDriverRun("RESET OSPF SPF").text(16).find("Operation successful"), std::string::npos);
    EXPECT_NE(cmdDriverRun("SHOW OSPF DEBUG=TIMER").text(16).find("RUNSPF"), std::string::npos);
    const uint32_t number = ospfRouteCalcNumber_g;
    Tick(OSPF_SPF_DELAY);
    EXPECT_EQ(ospfRouteCalcNumber_g, number + 1);
}

// Equal-cost paths: one route per next hop, at most eight of them, for a
// stub that nine routers advertise and a transit network behind all nine.
TEST_F(ospfSpfTest, NineEqualCostPathsGiveEightRoutes)
{
    const uint32_t net5 = ipgAddr(198, 18, 50, 0);
    const uint32_t net4 = ipgAddr(198, 18, 40, 0);
    // Neighbours 1..9 on vlan1 each with a stub to 198.18.40.0/24 and a
    // transit link to 198.18.50.0/24 (DR neighbour 1 at 198.18.50.11).
    std::vector<uint32_t> onNet5;
    std::vector<uint32_t> attached{RID};
    for (uint32_t n = 1; n <= 9; n++) {
        RouterLsa(Router(n), 0,
                  {Net1Of(n), Stub(net4, MASK24, 1), {OSPF_LINK_TRANSIT, ipgAddr(198, 18, 50, 11),
                                                      ipgAddr(198, 18, 50, 10 + n), 1}});
        attached.push_back(Router(n));
        onNet5.push_back(Router(n));
    }
    NetworkLsa(OnNet1(1), Router(1), MASK24, attached);
    NetworkLsa(ipgAddr(198, 18, 50, 11), Router(1), MASK24, onNet5);
    RouterLsa(RID, 0, {OwnNet1()});
    Calculate();
    for (uint32_t dest : {net4, net5}) {
        std::vector<uint32_t> hops = Hops(dest, MASK24);
        ASSERT_EQ(hops.size(), 8u) << "the ninth path adds nothing: " << std::hex << dest;
        std::sort(hops.begin(), hops.end());
        EXPECT_EQ(std::unique(hops.begin(), hops.end()), hops.end()) << "eight different next hops";
        for (uint32_t hop : hops)
            EXPECT_TRUE(hop >= OnNet1(1) && hop <= OnNet1(9)) << std::hex << hop;
        EXPECT_EQ(Cost(dest, MASK24), 11u);
    }
    // Again: the eight stay, still eight.
    Calculate();
    EXPECT_EQ(Hops(net4, MASK24).size(), 8u);
    EXPECT_EQ(Hops(net5, MASK24).size(), 8u);
}

// No next hop through an interface that is down or looped back: what lies
// behind it is not reached.
TEST_F(ospfSpfTest, AnInterfaceDownOrLoopedGivesNoNextHop)
{
    Net1(1, {Stub(ipgAddr(198, 18, 31, 0), MASK24, 1)});
    ospfIfT *intf = ospfIfFind(ipIfIdVlan(1), 0, 0);
    ASSERT_NE(intf, nullptr);
    for (uint32_t state : {OSPF_IFS_DOWN, OSPF_IFS_LOOPBACK}) {
        intf->state = state;
        Calculate();
        EXPECT_TRUE(Hops(ipgAddr(198, 18, 31, 0), MASK24).empty()) << state;
        EXPECT_TRUE(Hops(ipgAddr(198, 18, 1, 0), MASK24).empty()) << state;
        intf->state = OSPF_IFS_DR;
        Calculate();
        EXPECT_EQ(Hops(ipgAddr(198, 18, 31, 0), MASK24), std::vector<uint32_t>{OnNet1(1)}) << state;
    }
}

// Two neighbours with equal-cost paths to one network: two routes.
TEST_F(ospfSpfTest, TwoEqualCostNeighboursGiveTwoRoutes)
{
    Net1(2, {Stub(ipgAddr(198, 18, 32, 0), MASK24, 5)});
    Calculate();
    std::vector<uint32_t> hops = Hops(ipgAddr(198, 18, 32, 0), MASK24);
    std::sort(hops.begin(), hops.end());
    EXPECT_EQ(hops, (std::vector<uint32_t>{OnNet1(1), OnNet1(2)}));
}

// A network vertex and a router vertex of the same cost: the network goes
// on the SPF list first, whatever the order they became candidates in.
TEST_F(ospfSpfTest, ANetworkVertexIsTakenBeforeARouterOfTheSameCost)
{
    // This router: a point-to-point link to neighbour 2 over vlan2 (cost 10)
    // listed before the transit link to vlan1's network (cost 10).
    RouterLsa(Router(2), 0, {{OSPF_LINK_PTP, RID, ipgAddr(198, 18, 2, 2), 10}});
    RouterLsa(Router(1), 0, {Net1Of(1)});
    NetworkLsa(OnNet1(1), Router(1), MASK24, {RID, Router(1)});
    RouterLsa(RID, 0, {{OSPF_LINK_PTP, Router(2), ipgAddr(198, 18, 2, 1), 10}, OwnNet1()});
    Calculate();
    std::vector<uint32_t> order;
    for (const ospfVertexT *v = backbone_->spfList; v != nullptr; v = v->next)
        order.push_back(v->id);
    EXPECT_EQ(order, (std::vector<uint32_t>{RID, OnNet1(1), Router(2), Router(1)}));
}

// Border routers: an ABR goes on the area's list, an ASBR on the global
// list, each with the host mask and the next hop through the network.
TEST_F(ospfSpfTest, BorderRoutersGetRoutesInTheirLists)
{
    RouterLsa(Router(1), OSPF_RTR_FLAG_B, {Net1Of(1)});
    RouterLsa(Router(2), OSPF_RTR_FLAG_E, {Net1Of(2)});
    NetworkLsa(OnNet1(1), Router(1), MASK24, {RID, Router(1), Router(2)});
    RouterLsa(RID, 0, {OwnNet1()});
    Calculate();
    const ipRouteT *abr = ospfBorderRouteFind(backbone_->bdrRoutes, Router(1), 0);
    ASSERT_NE(abr, nullptr);
    EXPECT_EQ(abr->type, OSPF_ROUTE_TYPE_ABR);
    EXPECT_EQ(abr->mask, HOST);
    EXPECT_EQ(abr->nextHop, OnNet1(1));
    EXPECT_EQ(abr->metric1, 10u);
    EXPECT_EQ(ospfBorderRouteFind(backbone_->bdrRoutes, Router(2), 1), nullptr) << "no B bit";
    const ipRouteT *asbr = ospfBorderRouteFind(ospfAsbrRoutes_g, Router(2), 0);
    ASSERT_NE(asbr, nullptr);
    EXPECT_EQ(asbr->type, OSPF_ROUTE_TYPE_ASBR);
    EXPECT_EQ(asbr->nextHop, OnNet1(2));
    EXPECT_EQ(ospfRouteExtOf(asbr)->areaId, OSPF_AREA_BACKBONE);
    EXPECT_EQ(backbone_->abrCount, 1u);
    EXPECT_EQ(backbone_->asbrCount, 1u);
    EXPECT_EQ(ipRouteCollect(Router(1), HOST, OSPF_ROUTE_PROTOCOL), nullptr) << "border routes stay out of the table";

    // SHOW OSPF ROUTE lists the area border router under the backbone and
    // the AS boundary router after it; TYPE picks one group.
    const std::string shown = cmdDriverRun("SHOW OSPF ROUTE").text(16);
    const size_t ab = shown.find("\r\nArea backbone AB routes:\r\n198.18.0.11       255.255.255.255   198.18.1.11");
    ASSERT_NE(ab, std::string::npos) << shown;
    const size_t as = shown.find("\r\nASBR routes:\r\n198.18.0.12       255.255.255.255   198.18.1.12", ab);
    ASSERT_NE(as, std::string::npos) << shown;
    EXPECT_NE(shown.find("ospfAS", as), std::string::npos) << shown;
    EXPECT_EQ(cmdDriverRun("SHOW OSPF ROUTE TYPE=AB").text(16).find("ASBR routes:"), std::string::npos);
    const std::string asbrOnly = cmdDriverRun("SHOW OSPF ROUTE TYPE=ASBR").text(16);
    EXPECT_NE(asbrOnly.find("\r\nASBR routes:"), std::string::npos) << asbrOnly;
    EXPECT_EQ(asbrOnly.find("AB routes:"), std::string::npos) << asbrOnly;
    EXPECT_NE(cmdDriverRun("SHOW OSPF ROUTE=198.18.0.99").text(16).find("ROUTE - none found"), std::string::npos);
}

// A border router that loses its B or E bit loses its route at the next
// calculation, and the route's record and extension are given back.
TEST_F(ospfSpfTest, ABorderRouteThatGoesIsFreed)
{
    RouterLsa(Router(1), OSPF_RTR_FLAG_B, {Net1Of(1)});
    RouterLsa(Router(2), OSPF_RTR_FLAG_E, {Net1Of(2)});
    NetworkLsa(OnNet1(1), Router(1), MASK24, {RID, Router(1), Router(2)});
    RouterLsa(RID, 0, {OwnNet1()});
    Calculate();
    ASSERT_NE(ospfBorderRouteFind(backbone_->bdrRoutes, Router(1), 0), nullptr);
    ASSERT_NE(ospfBorderRouteFind(ospfAsbrRoutes_g, Router(2), 0), nullptr);
    const uint32_t records = ospfRouteRecordsInUse();
    const uint32_t exts = ospfRouteExtsInUse();
    RouterLsa(Router(1), 0, {Net1Of(1)});
    RouterLsa(Router(2), 0, {Net1Of(2)});
    Calculate();
    EXPECT_EQ(ospfBorderRouteFind(backbone_->bdrRoutes, Router(1), 1), nullptr);
    EXPECT_EQ(ospfBorderRouteFind(ospfAsbrRoutes_g, Router(2), 1), nullptr);
    EXPECT_EQ(ospfRouteRecordsInUse(), records - 2);
    EXPECT_EQ(ospfRouteExtsInUse(), exts - 2);
}

// SHOW OSPF DEBUG=SPF: the vertices of the last calculation with their
// distances and next hops, the further next hops on lines of their own.
TEST_F(ospfSpfTest, TheSpfListShowsEachVertexWithItsNextHops)
{
    Net1(2, {Stub(ipgAddr(198, 18, 32, 0), MASK24, 5)});
    RouterLsa(Router(3), 0, {{OSPF_LINK_TRANSIT, OnNet1(1), OnNet1(3), 10}});
    // Neighbour 3 is reached through both neighbours 1 and 2 at cost 20.
    RouterLsa(Router(1), 0, {Net1Of(1), {OSPF_LINK_PTP, Router(3), OnNet1(1), 10}});
    RouterLsa(Router(2), 0, {Net1Of(2), {OSPF_LINK_PTP, Router(3), OnNet1(2), 10}});
    RouterLsa(Router(3), 0, {{OSPF_LINK_PTP, Router(1), OnNet1(3), 10}, {OSPF_LINK_PTP, Router(2), OnNet1(3), 10}});
    Calculate();
    const std::string shown = cmdDriverRun("SHOW OSPF DEBUG=SPF").text(16);
    for (const char *line : {"\r\n0.0.0.0         198.18.0.1      Rou     0   0\r\n",
                             "\r\n                198.18.1.11     Net    10   1  0.0.0.0         vlan1\r\n",
                             "\r\n                198.18.0.11     Rou    10   1  198.18.1.11     vlan1\r\n",
                             "\r\n                198.18.0.13     Rou    20   2  198.18.1.11     vlan1\r\n"
                             "                                              198.18.1.12     vlan1\r\n"})
        EXPECT_NE(shown.find(line), std::string::npos) << line << "\n" << shown;
}

// LSAs from the wire that this router cannot use: a neighbour whose Link
// Data lies in none of our interfaces' networks, our own point-to-point link
// through an address we do not have, a link count and a TOS count that run
// past the LSA, and routers that link to themselves and to each other in a
// loop. Each such vertex is skipped with a debug line; the rest is
// calculated.
TEST_F(ospfSpfTest, UnusableLsasAreSkippedAndTheCalculationCompletes)
{
    const uint32_t reachable = ipgAddr(198, 18, 31, 0);
    RouterLsa(Router(1), 0, {Net1Of(1), Stub(reachable, MASK24, 1), {OSPF_LINK_PTP, Router(1), OnNet1(1), 1}});
    // Neighbour 2 claims an address outside vlan1's network.
    RouterLsa(Router(2), 0, {{OSPF_LINK_TRANSIT, OnNet1(1), ipgAddr(198, 19, 77, 2), 10},
                             Stub(ipgAddr(198, 18, 32, 0), MASK24, 1)});
    // Neighbour 3 counts two links more than it holds.
    RouterLsa(Router(3), 0, {Net1Of(3), Stub(ipgAddr(198, 18, 33, 0), MASK24, 1)}, 2);
    // Neighbour 4's last link announces TOS metrics the LSA does not hold.
    RouterLsa(Router(4), 0, {Net1Of(4), {OSPF_LINK_STUB, ipgAddr(198, 18, 34, 0), MASK24, 1, 3}}, 0, 12);
    // Neighbours 5 and 6 link to each other in a loop over vlan1.
    RouterLsa(Router(5), 0, {Net1Of(5), {OSPF_LINK_PTP, Router(6), OnNet1(5), 1},
                             Stub(ipgAddr(198, 18, 35, 0), MASK24, 1)});
    RouterLsa(Router(6), 0, {Net1Of(6), {OSPF_LINK_PTP, Router(5), OnNet1(6), 1}});
    NetworkLsa(OnNet1(1), Router(1), MASK24,
               {RID, Router(1), Router(2), Router(3), Router(4), Router(5), Router(6), RID});
    // Our own point-to-point link to neighbour 7 from an address we lack.
    RouterLsa(Router(7), 0,
              {{OSPF_LINK_PTP, RID, ipgAddr(198, 19, 0, 8), 1}, Stub(ipgAddr(198, 18, 37, 0), MASK24, 1)});
    RouterLsa(RID, 0, {OwnNet1(), {OSPF_LINK_PTP, Router(7), ipgAddr(198, 19, 0, 9), 1}});

    const std::string debug = Calculate();
    EXPECT_NE(debug.find(" SPF debugging end\r\n"), std::string::npos) << debug;
    EXPECT_EQ(Hops(reachable, MASK24), std::vector<uint32_t>{OnNet1(1)});
    EXPECT_EQ(Hops(ipgAddr(198, 18, 35, 0), MASK24), std::vector<uint32_t>{OnNet1(5)});
    for (uint32_t third : {32u, 33u, 34u, 37u})
        EXPECT_TRUE(Hops(ipgAddr(198, 18, third, 0), MASK24).empty()) << "198.18." << third << ".0";
    EXPECT_NE(debug.find(" no next hop on an interface of this router\r\n"), std::string::npos) << debug;
    EXPECT_NE(debug.find(" bad LSA, links run past its length: skipped\r\n"), std::string::npos) << debug;
    EXPECT_NE(debug.find(" already in SPF list\r\n"), std::string::npos) << debug;

    // Every OSPF route of the table leaves through one of our interfaces,
    // with a next hop inside that interface's network.
    const ipRouteTempListT *all = ipRouteCollectProtocol(OSPF_ROUTE_PROTOCOL);
    ASSERT_NE(all, nullptr);
    for (uint32_t i = 0; i < all->count; i++) {
        const ipRouteT *route = all->routes[i];
        const ospfIfT *intf = nullptr;
        for (ospfIfT *ifc = backbone_->ifList; ifc != nullptr; ifc = ifc->areaNext) {
            if (ifc->ipIntIndex == route->ipIntIndex)
                intf = ifc;
        }
        ASSERT_NE(intf, nullptr) << std::hex << route->dest;
        if (route->nextHop != 0) {
            EXPECT_EQ(route->nextHop & intf->mask, intf->address & intf->mask) << std::hex << route->dest;
        }
    }
}

// A network that leaves the database leaves the route table at the end of
// the next calculation; a cheaper path replaces the present one.
TEST_F(ospfSpfTest, ARouteThatDisappearsIsDeletedAtTheNextCalculation)
{
    Net1(2, {});
    RouterLsa(Router(1), 0, {Net1Of(1), Stub(ipgAddr(198, 18, 31, 0), MASK24, 1)});
    RouterLsa(Router(2), 0,
              {Net1Of(2), Stub(ipgAddr(198, 18, 31, 0), MASK24, 5), Stub(ipgAddr(198, 18, 32, 0), MASK24, 1)});
    Calculate();
    ASSERT_EQ(Hops(ipgAddr(198, 18, 31, 0), MASK24), std::vector<uint32_t>{OnNet1(1)});
    ASSERT_EQ(Hops(ipgAddr(198, 18, 32, 0), MASK24), std::vector<uint32_t>{OnNet1(2)});

    // Neighbour 2 drops 198.18.32.0/24; neighbour 1's path to 198.18.31.0/24
    // becomes dearer than neighbour 2's.
    RouterLsa(Router(2), 0, {Net1Of(2), Stub(ipgAddr(198, 18, 31, 0), MASK24, 5)});
    RouterLsa(Router(1), 0, {Net1Of(1), Stub(ipgAddr(198, 18, 31, 0), MASK24, 9)});
    Calculate();
    EXPECT_TRUE(Hops(ipgAddr(198, 18, 32, 0), MASK24).empty());
    EXPECT_EQ(Hops(ipgAddr(198, 18, 31, 0), MASK24), std::vector<uint32_t>{OnNet1(2)});
    EXPECT_EQ(Cost(ipgAddr(198, 18, 31, 0), MASK24), 15u);
}

// Every vertex of a calculation is given back by the next one and when the
// area is cleared: the bytes in use return to where they were.
TEST_F(ospfSpfTest, VerticesAreGivenBack)
{
    Net1(3, {Stub(ipgAddr(198, 18, 31, 0), MASK24, 1)});
    const uint32_t lsas = ospf_g.bytesInUse;
    Calculate();
    EXPECT_GT(ospf_g.bytesInUse, lsas);
    const uint32_t once = ospf_g.bytesInUse;
    Calculate();
    EXPECT_EQ(ospf_g.bytesInUse, once);
    ospfSpfAreaRelease(backbone_);
    EXPECT_EQ(ospf_g.bytesInUse, lsas);
}

// A host of a dynamic interface in this router's LSA, with the dynamic
// interfaces announced as stubs: the route table's one route to the host
// gives the next hop; with a second route to it there is none.
TEST_F(ospfSpfTest, ADynamicHostTakesTheNextHopOfItsOnlyRoute)
{
    const uint32_t host = ipgAddr(198, 18, 70, 5);
    ospf_g.cfg.dynamicInterface = OSPF_DYNAMIC_IF_STUB;
    const ospfIfT *intf = ospfIfFind(ipIfIdVlan(3), 0, 0);
    ASSERT_NE(intf, nullptr);
    ipRouteT *staticRoute = ipRouteAdd(host, HOST, ipgAddr(198, 18, 3, 5), 1, IP_METRIC_NONE, intf->ipIntIndex, 0,
                                       IP_PROTO_STATIC, 0, 0, 0, IP_ROUTE_INDIRECT, IP_PREFERENCE_DEFAULT, 0, 0);
    ASSERT_NE(staticRoute, nullptr);
    RouterLsa(RID, 0, {Stub(host, HOST, 1)});
    Calculate();
    EXPECT_EQ(Hops(host, HOST), std::vector<uint32_t>{ipgAddr(198, 18, 3, 5)});

    ASSERT_NE(ipRouteAdd(host, HOST, ipgAddr(198, 18, 2, 5), 1, IP_METRIC_NONE,
                         ospfIfFind(ipIfIdVlan(2), 0, 0)->ipIntIndex, 0, IP_PROTO_RIP, 0, 0, 0, IP_ROUTE_INDIRECT,
                         IP_PREFERENCE_DEFAULT, 0, 0),
              nullptr);
    Calculate();
    EXPECT_TRUE(Hops(host, HOST).empty()) << "two routes to the host: no next hop";

    ospf_g.cfg.dynamicInterface = OSPF_DYNAMIC_IF_OFF;
}

// A next hop on an NBMA interface is resolved through ARP: the entry's
// logical interface carries the route.
TEST_F(ospfSpfTest, AnNbmaNextHopTakesTheLogicalInterfaceOfItsArpEntry)
{
    ospfIfT *intf = ospfIfFind(ipIfIdVlan(1), 0, 0);
    ASSERT_NE(intf, nullptr);
    intf->type = OSPF_IF_NET_NBMA;
    VlanLogInt(1, 1, ipgAddr(198, 18, 1, 200), MASK24);
    const uint8_t dlci[6] = {0, 0, 0, 0, 0, 0x11};
    ASSERT_NE(ipArpAdd(dlci, OnNet1(1), intf->ipIntIndex, 1, IP_ARP_HW_ETHERNET, IP_ARP_TYPE_STATIC, IP_ARP_NO_PORT,
                       IP_ARP_ADD_NO_HW),
              nullptr);
    Net1(1, {Stub(ipgAddr(198, 18, 31, 0), MASK24, 1)});
    Calculate();
    const ipRouteTempListT *list = ipRouteCollect(ipgAddr(198, 18, 31, 0), MASK24, OSPF_ROUTE_PROTOCOL);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 1u);
    EXPECT_EQ(list->routes[0]->nextHop, OnNet1(1));
    EXPECT_EQ(list->routes[0]->logIntNumber, 1u);
    EXPECT_EQ(list->routes[0]->ipIntIndex, intf->ipIntIndex);
}

// The unit as area border router: vlan1 in the backbone, vlan2 in area
// 0.0.0.1 with neighbour 2 (198.18.2.2) as its DR, and a virtual link
// through area 1 to neighbour 2.
class ospfSpfTransitTest : public ospfSpfTest {
protected:
    std::vector<std::string> Config() const override
    {
        return {"ADD OSPF AREA=BACKBONE",
                "ADD OSPF AREA=0.0.0.1",
                "ADD OSPF RANGE=198.18.0.0 AREA=BACKBONE MASK=255.255.254.0",
                "ADD OSPF RANGE=198.18.2.0 AREA=0.0.0.1 MASK=255.255.255.0",
                "ADD OSPF INTERFACE=vlan1 AREA=BACKBONE",
                "ADD OSPF INTERFACE=vlan2 AREA=0.0.0.1",
                "SET OSPF ROUTERID=198.18.0.1",
                "ENABLE OSPF"};
    }
};

// A backbone network behind the far end of a virtual link: the path's next
// hop is the one of the far end's route in the transit area.
TEST_F(ospfSpfTransitTest, ABackboneNetworkBehindAVirtualLinkTakesTheTransitAreasNextHop)
{
    ospfAreaT *area1 = ospfAreaFind(1);
    ASSERT_NE(area1, nullptr);
    const uint32_t r2 = Router(2);
    const uint32_t r2Address = ipgAddr(198, 18, 2, 2);
    lsdb_ = area1;
    RouterLsa(r2, OSPF_RTR_FLAG_B, {{OSPF_LINK_TRANSIT, r2Address, r2Address, 5}});
    NetworkLsa(r2Address, r2, MASK24, {RID, r2});
    RouterLsa(RID, OSPF_RTR_FLAG_B | OSPF_RTR_FLAG_V, {{OSPF_LINK_TRANSIT, r2Address, ipgAddr(198, 18, 2, 1), 5}});

    ospfIfCfgT cfg{};
    ospfIfCfgDefaults(&cfg, ospfIfIdVirtual(1), 0);
    cfg.areaId = 1;
    cfg.virtualNbr = r2;
    ospfIfT *link = nullptr;
    ASSERT_EQ(ospfIfAdd(&link, &cfg, OSPF_IF_KIND_VIRTUAL), OSPF_IF_ADD_OK);
    ASSERT_EQ(ospfIfActivate(link), 1u);
    ASSERT_EQ(link->area, backbone_);
    Calculate();
    ASSERT_NE(ospfBorderRouteFind(area1->bdrRoutes, r2, 0), nullptr);

    // Both ends list the virtual link in the backbone; r2 has a network there.
    lsdb_ = backbone_;
    RouterLsa(r2, OSPF_RTR_FLAG_B,
              {{OSPF_LINK_VIRTUAL, RID, r2Address, 5}, Stub(ipgAddr(198, 18, 50, 0), MASK24, 1)});
    RouterLsa(RID, OSPF_RTR_FLAG_B, {{OSPF_LINK_VIRTUAL, r2, ipgAddr(198, 18, 2, 1), 5}});
    Calculate();
    const ipRouteTempListT *list = ipRouteCollect(ipgAddr(198, 18, 50, 0), MASK24, OSPF_ROUTE_PROTOCOL);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 1u);
    EXPECT_EQ(list->routes[0]->nextHop, r2Address);
    EXPECT_EQ(list->routes[0]->ipIntIndex, ospfIfFind(ipIfIdVlan(2), 0, 0)->ipIntIndex);
    EXPECT_EQ(list->routes[0]->metric1, 6u);
    EXPECT_EQ(ospfRouteExtOf(list->routes[0])->areaId, OSPF_AREA_BACKBONE);
}

}  // namespace
