// Routes beyond an area's own tree, on an area border router: inter-area
// routes from summary-LSAs, a transit area's cheaper path, the incremental
// step of one changed summary, the end of the calculation (summaries made
// and flushed, routes that went deleted), a stub area's default and a
// virtual link through a transit area.
//
// The unit (198.18.0.1) has vlan1 198.18.1.1/24 in the backbone, where r1
// (198.18.0.2, 198.18.1.2) is DR, and vlan2 198.18.2.1/24 in area 0.0.0.1,
// where r2 (198.18.0.3, 198.18.2.2) is DR. Both neighbours are Full.
#include <tuple>
#include <string>
#include <vector>

#include "ipgbytes.h"
#include "ospf_unit.h"
#include "ospfarea.h"
#include "ospfflood.h"
#include "ospfinter.h"
#include "ospfint.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospfnbr.h"
#include "ospfpkt.h"
#include "ospfroute.h"
#include "ospfspf.h"
#include "ospfstart.h"

namespace {

constexpr uint32_t RID = ipgAddr(198, 18, 0, 1);
constexpr uint32_t R1 = ipgAddr(198, 18, 0, 2);
constexpr uint32_t R2 = ipgAddr(198, 18, 0, 3);
constexpr uint32_t ASBR = ipgAddr(198, 18, 0, 9);
constexpr uint32_t R1_ADDR = ipgAddr(198, 18, 1, 2);
constexpr uint32_t R2_ADDR = ipgAddr(198, 18, 2, 2);
constexpr uint32_t MASK24 = 0xFFFFFF00;
constexpr uint32_t HOST = 0xFFFFFFFF;
constexpr uint32_t NET1 = ipgAddr(198, 18, 1, 0);
constexpr uint32_t NET2 = ipgAddr(198, 18, 2, 0);
constexpr uint32_t NET31 = ipgAddr(198, 18, 31, 0);  // behind r1, backbone
constexpr uint32_t NET32 = ipgAddr(198, 18, 32, 0);  // behind r2, area 1
constexpr uint32_t NET40 = ipgAddr(198, 18, 40, 0);  // beyond r1 (and r2), another area

struct linkT {
    uint32_t id;
    uint32_t data;
    uint8_t type;
    uint16_t metric;
};

class ospfInterTest : public ospfTwoVlanTest {
protected:
    void TearDown() override
    {
        for (ospfLsaT *lsa : loose_)
            ospfLsaFree(lsa);
        ospfTwoVlanTest::TearDown();
    }

    // The two areas, each interface with its DR Full, and the neighbours'
    // router- and network-LSAs; r1 is an area border router. `area1` holds
    // the rest of area 1's parameters.
    void Configure(const std::string &area1 = "STUBAREA=OFF")
    {
        for (const std::string &line :
             {std::string("ADD OSPF AREA=BACKBONE"), "ADD OSPF AREA=0.0.0.1 " + area1,
              std::string("ADD OSPF RANGE=198.18.1.0 AREA=BACKBONE MASK=255.255.255.0"),
              std::string("ADD OSPF RANGE=198.18.2.0 AREA=0.0.0.1 MASK=255.255.255.0"),
              std::string("ADD OSPF INTERFACE=vlan1 AREA=BACKBONE"),
              std::string("ADD OSPF INTERFACE=vlan2 AREA=0.0.0.1"), std::string("SET OSPF ROUTERID=198.18.0.1"),
              std::string("ENABLE OSPF")})
            ASSERT_NE(cmdDriverRun(line).text(16).find("Operation successful"), std::string::npos) << line;
        backbone_ = ospfAreaFind(OSPF_AREA_BACKBONE);
        area1_ = ospfAreaFind(1);
        ASSERT_NE(backbone_, nullptr);
        ASSERT_NE(area1_, nullptr);
        Attach(1, R1, R1_ADDR, 10);
        Attach(2, R2, R2_ADDR, 3);
        ASSERT_EQ(ospfAreaActivity_g.areaBorder, OSPF_ACTIVITY_YES);
        for (ospfAreaT *area : {backbone_, area1_}) {
            if (ospfLsaT *own = ospfLsaLookup(area, OSPF_LSA_ROUTER, RID, RID))
                own->secondsInstalled = OSPF_LSA_MIN_INTERVAL;
            ospfMakeRouterLsa(area, 0);
        }
        Install(backbone_, NetworkLsa(R1_ADDR, R1, {R1, RID}));
        Install(area1_, NetworkLsa(R2_ADDR, R2, {R2, RID}));
        R1Lsa(OSPF_RTR_FLAG_B, true);
        R2Lsa(0);
    }
    // The interface is Backup with the neighbour DR and Full.
    void Attach(uint32_t vid, uint32_t routerId, uint32_t address, uint32_t cost)
    {
        ospfIfT *ifc = ospfIfFind(ipIfIdVlan(vid), 0, 0);
        ASSERT_NE(ifc, nullptr);
        ospfNbrCfgT cfg{OSPF_NBR_CFG_KIND, address, 1, {}};
        ospfNbrT *nbr = ospfNbrCreate(&cfg, ifc, OSPF_NBR_KIND_LEARNED, routerId);
        ASSERT_NE(nbr, nullptr);
        nbr->state = OSPF_NBR_STATE_FULL;
        ifc->state = OSPF_IFS_BACKUP;
        ifc->dr = address;
        ifc->bdr = ifc->address;
        ifc->cost = cost;
    }

    // r1's router-LSA: its link to the backbone's network and, when `stub`,
    // its network 198.18.31.0/24.
    void R1Lsa(uint8_t flags, bool stub)
    {
        std::vector<linkT> links{{R1_ADDR, R1_ADDR, OSPF_LINK_TRANSIT, 1}};
        if (stub)
            links.push_back({NET31, MASK24, OSPF_LINK_STUB, 1});
        Install(backbone_, RouterLsa(R1, flags, links, ++r1Seq_));
    }
    // r2's router-LSA in area 1: its link to the network and 198.18.32.0/24.
    void R2Lsa(uint8_t flags)
    {
        Install(area1_, RouterLsa(R2, flags,
                                  {{R2_ADDR, R2_ADDR, OSPF_LINK_TRANSIT, 1}, {NET32, MASK24, OSPF_LINK_STUB, 1}},
                                  ++r2Seq_));
    }

    static ospfLsaT *Made(std::vector<uint8_t> &bytes)
    {
        ipPut16(bytes.data() + OSPF_LSA_OFF_LENGTH, static_cast<uint32_t>(bytes.size()));
        ospfLsaChecksum(bytes.data() + OSPF_LSA_CHECKSUM_START,
                        static_cast<uint32_t>(bytes.size()) - OSPF_LSA_CHECKSUM_START, OSPF_LSA_CHECKSUM_POSITION);
        ospfLsaT *lsa = ospfLsaCreate(bytes.data(), static_cast<uint32_t>(bytes.size()));
        EXPECT_NE(lsa, nullptr);
        return lsa;
    }
    static std::vector<uint8_t> Header(uint8_t type, uint32_t lsId, uint32_t advRtr, uint32_t seq, uint16_t age)
    {
        std::vector<uint8_t> bytes(OSPF_LSA_HDR_LEN, 0);
        ipPut16(bytes.data() + OSPF_LSA_OFF_AGE, age);
        bytes[OSPF_LSA_OFF_OPTIONS] = OSPF_OPT_E;
        bytes[OSPF_LSA_OFF_TYPE] = type;
        ipPut32(bytes.data() + OSPF_LSA_OFF_LSID, lsId);
        ipPut32(bytes.data() + OSPF_LSA_OFF_ADV_RTR, advRtr);
        ipPut32(bytes.data() + OSPF_LSA_OFF_SEQ, seq);
        return bytes;
    }
    static ospfLsaT *RouterLsa(uint32_t routerId, uint8_t flags, const std::vector<linkT> &links, uint32_t seq)
    {
        std::vector<uint8_t> bytes = Header(OSPF_LSA_ROUTER, routerId, routerId, seq, 1);
        bytes.resize(OSPF_RTR_OFF_LINKS + OSPF_RTR_LINK_LEN * links.size(), 0);
        bytes[OSPF_RTR_OFF_FLAGS] = flags;
        ipPut16(bytes.data() + OSPF_RTR_OFF_LINK_COUNT, static_cast<uint32_t>(links.size()));
        uint8_t *at = bytes.data() + OSPF_RTR_OFF_LINKS;
        for (const linkT &link : links) {
            ipPut32(at, link.id);
            ipPut32(at + 4, link.data);
            at[8] = link.type;
            ipPut16(at + 10, link.metric);
            at += OSPF_RTR_LINK_LEN;
        }
        return Made(bytes);
    }
    static ospfLsaT *NetworkLsa(uint32_t drAddress, uint32_t drId, const std::vector<uint32_t> &routers)
    {
        std::vector<uint8_t> bytes = Header(OSPF_LSA_NETWORK, drAddress, drId, OSPF_LSA_INITIAL_SEQ, 1);
        bytes.resize(OSPF_NET_OFF_ROUTERS + 4 * routers.size(), 0);
        ipPut32(bytes.data() + OSPF_NET_OFF_MASK, MASK24);
        for (size_t i = 0; i < routers.size(); ++i)
            ipPut32(bytes.data() + OSPF_NET_OFF_ROUTERS + 4 * i, routers[i]);
        return Made(bytes);
    }
    // A type-3 (network) or type-4 (AS boundary router) summary-LSA.
    static ospfLsaT *SummaryLsa(uint8_t type, uint32_t lsId, uint32_t mask, uint32_t advRtr, uint32_t metric,
                                uint32_t seq, uint16_t age = 1)
    {
        std::vector<uint8_t> bytes = Header(type, lsId, advRtr, seq, age);
        bytes.resize(OSPF_SUM_LEN, 0);
        ipPut32(bytes.data() + OSPF_SUM_OFF_MASK, type == OSPF_LSA_AS_SUMMARY ? 0 : mask);
        ipPut32(bytes.data() + OSPF_SUM_OFF_METRIC, metric);
        return Made(bytes);
    }
    void Install(ospfAreaT *area, ospfLsaT *lsa) { ASSERT_EQ(ospfLsaInstall(area, lsa), 0u); }

    // The OSPF routes of the IPv4 table for dest/mask.
    static std::vector<ipRouteT *> Routes(uint32_t dest, uint32_t mask)
    {
        std::vector<ipRouteT *> routes;
        const ipRouteTempListT *list = ipRouteCollect(dest, mask, OSPF_ROUTE_PROTOCOL);
        for (uint32_t i = 0; list != nullptr && i < list->count; ++i)
            routes.push_back(list->routes[i]);
        return routes;
    }
    // This router's live summary of (lsId, mask) in the area: its metric, or
    // -1 when there is none (or it is being flushed).
    static int64_t Summary(ospfAreaT *area, uint8_t type, uint32_t lsId, uint32_t mask)
    {
        const ospfLsaT *lsa = type == OSPF_LSA_AS_SUMMARY ? ospfLsaLookup(area, type, lsId, RID)
                                                          : ospfLsaLookupNet(area, type, lsId, mask, RID);
        if (lsa == nullptr || ospfLsaAgeOf(ospfLsaAgeGet(lsa)) >= OSPF_LSA_MAX_AGE)
            return -1;
        return ipGet32(ospfLsaData(lsa) + OSPF_SUM_OFF_METRIC) & 0xFFFFFF;
    }

    ospfAreaT *backbone_ = nullptr;
    ospfAreaT *area1_ = nullptr;
    const uint32_t cost1_ = 10;
    const uint32_t cost2_ = 3;
    uint32_t r1Seq_ = OSPF_LSA_INITIAL_SEQ;
    uint32_t r2Seq_ = OSPF_LSA_INITIAL_SEQ;
    std::vector<ospfLsaT *> loose_;
};

// r1's summary gives an inter-area route through r1, which this router
// summarises on into area 1; a summary of a network the router reaches
// inside an area changes nothing, however cheap.
TEST_F(ospfInterTest, ASummaryGivesAnInterAreaRouteButNeverReplacesAnIntraAreaOne)
{
    Configure();
    Install(backbone_, SummaryLsa(OSPF_LSA_SUMMARY, NET40, MASK24, R1, 5, OSPF_LSA_INITIAL_SEQ));
    Install(backbone_, SummaryLsa(OSPF_LSA_SUMMARY, NET32, MASK24, R1, 0, OSPF_LSA_INITIAL_SEQ));
    Install(backbone_, SummaryLsa(OSPF_LSA_SUMMARY, NET31, MASK24, R1, 0, OSPF_LSA_INITIAL_SEQ));
    ospfRouteCalculate();

    ASSERT_NE(ospfBorderRouteFind(backbone_->bdrRoutes, R1, 0), nullptr) << "r1 is an area border router";
    std::vector<ipRouteT *> routes = Routes(NET40, MASK24);
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_EQ(routes[0]->nextHop, R1_ADDR);
    EXPECT_EQ(routes[0]->metric1, cost1_ + 5);
    EXPECT_EQ(ospfRouteExtOf(routes[0])->pathType, OSPF_PATH_INTER);
    EXPECT_EQ(ospfRouteExtOf(routes[0])->areaId, OSPF_AREA_BACKBONE);
    EXPECT_EQ(ospfRouteExtOf(routes[0])->origRouter, R1);
    EXPECT_EQ(Summary(area1_, OSPF_LSA_SUMMARY, NET40, MASK24), cost1_ + 5) << "summarised on into area 1";
    EXPECT_EQ(Summary(backbone_, OSPF_LSA_SUMMARY, NET40, MASK24), -1) << "not back into its own area";

    for (const auto &[net, cost, areaId] : {std::tuple{NET32, cost2_ + 1, 1u}, std::tuple{NET31, cost1_ + 1, 0u}}) {
        routes = Routes(net, MASK24);
        ASSERT_EQ(routes.size(), 1u);
        EXPECT_EQ(ospfRouteExtOf(routes[0])->pathType, OSPF_PATH_INTRA);
        EXPECT_EQ(routes[0]->metric1, cost);
        EXPECT_EQ(ospfRouteExtOf(routes[0])->areaId, areaId);
    }
    // Intra-area networks are summarised into the other area.
    EXPECT_EQ(Summary(area1_, OSPF_LSA_SUMMARY, NET31, MASK24), cost1_ + 1);
    EXPECT_EQ(Summary(backbone_, OSPF_LSA_SUMMARY, NET32, MASK24), cost2_ + 1);

    // The next calculation confirms the routes without a change.
    ospfRouteCalculate();
    routes = Routes(NET40, MASK24);
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_EQ(ospfRouteExtOf(routes[0])->state, OSPF_ROUTE_CONFIRMED);

    // r1 as AS boundary router too: area 1 gets a type-4 summary of it.
    EXPECT_EQ(Summary(area1_, OSPF_LSA_AS_SUMMARY, R1, HOST), -1);
    R1Lsa(OSPF_RTR_FLAG_B | OSPF_RTR_FLAG_E, true);
    ospfRouteCalculate();
    EXPECT_EQ(Summary(area1_, OSPF_LSA_AS_SUMMARY, R1, HOST), cost1_);
    EXPECT_EQ(Summary(backbone_, OSPF_LSA_AS_SUMMARY, R1, HOST), -1);
}

// A summary changed or withdrawn on its own: the incremental step follows
// it without a new tree, and a route that went leaves the table and its
// summary is flushed. A type-4 summary gives the AS boundary router's route.
TEST_F(ospfInterTest, TheIncrementalStepFollowsAChangedSummaryAndDeletesAWithdrawnRoute)
{
    Configure();
    ospfRouteCalculate();
    const uint32_t calculations = ospfRouteCalcNumber_g;

    Install(backbone_, SummaryLsa(OSPF_LSA_SUMMARY, NET40, MASK24, R1, 5, OSPF_LSA_INITIAL_SEQ));
    std::vector<ipRouteT *> routes = Routes(NET40, MASK24);
    ASSERT_EQ(routes.size(), 1u) << "the new summary's route comes at once";
    EXPECT_EQ(routes[0]->metric1, cost1_ + 5);
    EXPECT_EQ(Summary(area1_, OSPF_LSA_SUMMARY, NET40, MASK24), cost1_ + 5);

    if (ospfLsaT *own = ospfLsaLookupNet(area1_, OSPF_LSA_SUMMARY, NET40, MASK24, RID))
        own->secondsInstalled = OSPF_LSA_MIN_INTERVAL;
    Install(backbone_, SummaryLsa(OSPF_LSA_SUMMARY, NET40, MASK24, R1, 9, OSPF_LSA_INITIAL_SEQ + 1));
    routes = Routes(NET40, MASK24);
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_EQ(routes[0]->metric1, cost1_ + 9);
    EXPECT_EQ(Summary(area1_, OSPF_LSA_SUMMARY, NET40, MASK24), cost1_ + 9) << "the summary follows the new cost";

    Install(backbone_, SummaryLsa(OSPF_LSA_AS_SUMMARY, ASBR, 0, R1, 3, OSPF_LSA_INITIAL_SEQ));
    const ipRouteT *asbr = ospfBorderRouteFind(ospfAsbrRoutes_g, ASBR, 0);
    ASSERT_NE(asbr, nullptr);
    EXPECT_EQ(asbr->type, OSPF_ROUTE_TYPE_ASBR);
    EXPECT_EQ(asbr->metric1, cost1_ + 3);
    EXPECT_EQ(asbr->mask, HOST);
    EXPECT_EQ(ospfRouteExtOf(asbr)->pathType, OSPF_PATH_INTER);
    EXPECT_EQ(Summary(area1_, OSPF_LSA_AS_SUMMARY, ASBR, HOST), cost1_ + 3);

    // Withdrawn: the instance at MaxAge.
    Install(backbone_, SummaryLsa(OSPF_LSA_SUMMARY, NET40, MASK24, R1, 9, OSPF_LSA_INITIAL_SEQ + 2,
                                  OSPF_LSA_MAX_AGE));
    EXPECT_TRUE(Routes(NET40, MASK24).empty());
    EXPECT_EQ(Summary(area1_, OSPF_LSA_SUMMARY, NET40, MASK24), -1) << "its summary is flushed";
    Install(backbone_, SummaryLsa(OSPF_LSA_AS_SUMMARY, ASBR, 0, R1, 3, OSPF_LSA_INITIAL_SEQ + 1, OSPF_LSA_MAX_AGE));
    EXPECT_EQ(ospfBorderRouteFind(ospfAsbrRoutes_g, ASBR, 1), nullptr);
    EXPECT_EQ(Summary(area1_, OSPF_LSA_AS_SUMMARY, ASBR, HOST), -1);
    EXPECT_EQ(ospfRouteCalcNumber_g, calculations) << "no full calculation ran";
}

// A network that leaves the database leaves the route table at the end of
// the next calculation, and the summary of it is flushed; so do the
// inter-area routes through a router that is no longer a border router.
TEST_F(ospfInterTest, ARouteThatWentIsDeletedAtTheEndOfTheNextCalculation)
{
    Configure();
    Install(backbone_, SummaryLsa(OSPF_LSA_SUMMARY, NET40, MASK24, R1, 5, OSPF_LSA_INITIAL_SEQ));
    ospfRouteCalculate();
    ASSERT_EQ(Routes(NET31, MASK24).size(), 1u);
    ASSERT_EQ(Routes(NET40, MASK24).size(), 1u);
    ASSERT_EQ(Summary(area1_, OSPF_LSA_SUMMARY, NET31, MASK24), cost1_ + 1);

    R1Lsa(0, false);  // r1 drops its network and its B bit
    EXPECT_EQ(Routes(NET31, MASK24).size(), 1u) << "until the calculation runs";
    ospfRouteCalculate();
    EXPECT_TRUE(Routes(NET31, MASK24).empty());
    EXPECT_TRUE(Routes(NET40, MASK24).empty());
    EXPECT_EQ(ospfBorderRouteFind(backbone_->bdrRoutes, R1, 1), nullptr);
    EXPECT_EQ(Summary(area1_, OSPF_LSA_SUMMARY, NET31, MASK24), -1);
    EXPECT_EQ(Summary(area1_, OSPF_LSA_SUMMARY, NET40, MASK24), -1);
    EXPECT_EQ(Routes(NET32, MASK24).size(), 1u) << "area 1's network stays";
}

// Routes that stay as they were are summarised when the router becomes an
// area border router, and their summaries flushed when it stops being one.
TEST_F(ospfInterTest, TheBorderStateChangingOffersTheRoutesThatStayedAgain)
{
    Configure();
    Install(backbone_, SummaryLsa(OSPF_LSA_SUMMARY, NET40, MASK24, R1, 5, OSPF_LSA_INITIAL_SEQ));
    ospfAreaActivity_g.areaBorder = OSPF_ACTIVITY_NO;
    ospfRouteCalculate();
    ASSERT_EQ(Routes(NET31, MASK24).size(), 1u);
    ASSERT_EQ(Summary(area1_, OSPF_LSA_SUMMARY, NET31, MASK24), -1);

    ospfAreaActivity_g.areaBorder = OSPF_ACTIVITY_YES;
    ospfRouteCalculate();
    EXPECT_EQ(ospfRouteExtOf(Routes(NET31, MASK24)[0])->state, OSPF_ROUTE_CONFIRMED) << "no change to the route";
    EXPECT_EQ(Summary(area1_, OSPF_LSA_SUMMARY, NET31, MASK24), cost1_ + 1);
    EXPECT_EQ(Summary(backbone_, OSPF_LSA_SUMMARY, NET32, MASK24), cost2_ + 1);

    ospfAreaActivity_g.areaBorder = OSPF_ACTIVITY_NO;
    ospfRouteCalculate();
    EXPECT_EQ(Summary(area1_, OSPF_LSA_SUMMARY, NET31, MASK24), -1);
    EXPECT_EQ(Summary(backbone_, OSPF_LSA_SUMMARY, NET32, MASK24), -1);
    ospfAreaActivity_g.areaBorder = OSPF_ACTIVITY_YES;
}

// A range of area 1 around r2's network: the backbone gets the range's
// summary in place of the network's, none while the range is not
// advertised, and the range's again when it is. A summary from the
// backbone of a network inside the range gives no route.
TEST_F(ospfInterTest, ARangeAroundACalculatedNetworkFollowsItsEffect)
{
    Configure();
    ASSERT_NE(cmdDriverRun("ADD OSPF RANGE=198.18.32.0 AREA=0.0.0.1 MASK=255.255.254.0").text(16).find("successful"),
              std::string::npos);
    constexpr uint32_t NET33 = ipgAddr(198, 18, 33, 0);
    Install(backbone_, SummaryLsa(OSPF_LSA_SUMMARY, NET33, MASK24, R1, 1, OSPF_LSA_INITIAL_SEQ));
    Install(backbone_, SummaryLsa(OSPF_LSA_SUMMARY, NET40, MASK24, R1, 1, OSPF_LSA_INITIAL_SEQ));
    ospfRouteCalculate();
    ASSERT_EQ(Routes(NET32, MASK24).size(), 1u);
    EXPECT_TRUE(Routes(NET33, MASK24).empty()) << "inside the active range";
    EXPECT_EQ(Routes(NET40, MASK24).size(), 1u);
    EXPECT_EQ(Summary(backbone_, OSPF_LSA_SUMMARY, NET32, 0xFFFFFE00), cost2_ + 1);
    EXPECT_EQ(Summary(backbone_, OSPF_LSA_SUMMARY, NET32, MASK24), -1);

    ASSERT_NE(cmdDriverRun("SET OSPF RANGE=198.18.32.0 EFFECT=DONOTADVERTISE").text(16).find("successful"),
              std::string::npos);
    EXPECT_EQ(Summary(backbone_, OSPF_LSA_SUMMARY, NET32, 0xFFFFFE00), -1);
    EXPECT_EQ(Summary(backbone_, OSPF_LSA_SUMMARY, NET32, MASK24), -1);

    if (ospfLsaT *own = ospfLsaLookupNet(backbone_, OSPF_LSA_SUMMARY, NET32, 0xFFFFFE00, RID))
        own->secondsInstalled = OSPF_LSA_MIN_INTERVAL;
    ASSERT_NE(cmdDriverRun("SET OSPF RANGE=198.18.32.0 EFFECT=ADVERTISE").text(16).find("successful"),
              std::string::npos);
    EXPECT_EQ(Summary(backbone_, OSPF_LSA_SUMMARY, NET32, 0xFFFFFE00), cost2_ + 1);
}

// A route that comes back after its flushed summary left the database:
// the summary is made again, and when r1 answers with the flushed
// instance it still holds (a higher sequence number, MaxAge), a newer
// instance follows at once, not after the flushed copy has aged out.
TEST_F(ospfInterTest, ARouteThatComesBackAfterItsSummaryWasFlushedIsSummarisedAgainAtOnce)
{
    Configure();
    ospfRouteCalculate();
    ASSERT_EQ(Summary(backbone_, OSPF_LSA_SUMMARY, NET32, MASK24), cost2_ + 1);
    Tick(10 * OSPF_LSA_MIN_INTERVAL);

    Install(area1_, RouterLsa(R2, 0, {{R2_ADDR, R2_ADDR, OSPF_LINK_TRANSIT, 1}}, ++r2Seq_));
    ospfRouteCalculate();
    ospfLsaT *flushed = ospfLsaLookupNet(backbone_, OSPF_LSA_SUMMARY, NET32, MASK24, RID);
    ASSERT_NE(flushed, nullptr);
    ASSERT_EQ(ospfLsaAgeOf(ospfLsaAgeGet(flushed)), OSPF_LSA_MAX_AGE);
    // r1's copy of the flushed instance, as it will send it back.
    std::vector<uint8_t> held(ospfLsaData(flushed), ospfLsaData(flushed) + ospfLsaLengthGet(flushed));
    // r1 acknowledges the MaxAge copy: nothing of it is left to retransmit.
    ospfNbrT *r1 = ospfIfFind(ipIfIdVlan(1), 0, 0)->nbrList;
    ASSERT_EQ(ospfNrlAckReceived(r1, held.data()), 1u);
    EXPECT_EQ(ospfNrlHoldsLsa(flushed), 0u);
    Tick(20);
    ASSERT_EQ(ospfLsaLookupNet(backbone_, OSPF_LSA_SUMMARY, NET32, MASK24, RID), nullptr) << "left the database";

    R2Lsa(0);
    ospfRouteCalculate();
    Tick(2);
    ASSERT_EQ(Summary(backbone_, OSPF_LSA_SUMMARY, NET32, MASK24), cost2_ + 1) << "made again";

    std::vector<uint8_t> body(4, 0);
    ipPut32(body.data(), 1);
    body.insert(body.end(), held.begin(), held.end());
    const ospfIfT *ifc = ospfIfFind(ipIfIdVlan(1), 0, 0);
    Deliver(ospfTestDatagram(ospfTestPacket(OSPF_PKT_LSU, body, R1), R1_ADDR, OSPF_ALL_SPF_ROUTERS), ifc->ipIntIndex);
    Tick(2);
    const ospfLsaT *now = ospfLsaLookupNet(backbone_, OSPF_LSA_SUMMARY, NET32, MASK24, RID);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(Summary(backbone_, OSPF_LSA_SUMMARY, NET32, MASK24), cost2_ + 1);
    EXPECT_GT(ospfLsaSeqGet(now), static_cast<int32_t>(ipGet32(held.data() + OSPF_LSA_OFF_SEQ)));
}

// Area 1 has transit capability (r2 ends a virtual link and is a border
// router): r2's summary of a backbone destination that is cheaper than the
// path through r1 takes the route, which stays a backbone route; an
// equal-cost one joins it.
TEST_F(ospfInterTest, ATransitAreasCheaperSummaryTakesTheBackboneRoute)
{
    Configure();
    R2Lsa(OSPF_RTR_FLAG_B | OSPF_RTR_FLAG_V);
    Install(backbone_, SummaryLsa(OSPF_LSA_SUMMARY, NET40, MASK24, R1, 20, OSPF_LSA_INITIAL_SEQ));
    Install(area1_, SummaryLsa(OSPF_LSA_SUMMARY, NET40, MASK24, R2, 2, OSPF_LSA_INITIAL_SEQ));
    cmdDriverDiscard();
    ospfSpfDebugOutputSet(16);
    ospfRouteCalculate();
    const std::string trace = cmdDriverCollect().text(16);
    EXPECT_NE(trace.find("Examining transit area 0.0.0.1 summary LSA\r\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("Found a cheaper route for 198.18.40.0 in transit area\r\n"), std::string::npos) << trace;
    ASSERT_NE(area1_->transitCapability, 0u);
    std::vector<ipRouteT *> routes = Routes(NET40, MASK24);
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_EQ(routes[0]->nextHop, R2_ADDR);
    EXPECT_EQ(routes[0]->metric1, cost2_ + 2);
    EXPECT_EQ(ospfRouteExtOf(routes[0])->areaId, OSPF_AREA_BACKBONE);
    EXPECT_EQ(ospfRouteExtOf(routes[0])->pathType, OSPF_PATH_INTER);

    // Equal cost through both, at once by the incremental step, and so
    // again after a full calculation.
    Install(area1_, SummaryLsa(OSPF_LSA_SUMMARY, NET40, MASK24, R2, cost1_ + 20 - cost2_, OSPF_LSA_INITIAL_SEQ + 1));
    for (const char *when : {"incremental", "full"}) {
        routes = Routes(NET40, MASK24);
        ASSERT_EQ(routes.size(), 2u) << when;
        EXPECT_NE(routes[0]->nextHop, routes[1]->nextHop) << when;
        EXPECT_EQ(routes[0]->metric1, cost1_ + 20) << when;
        ospfRouteCalculate();
    }

    // Without transit capability the summaries of area 1 give nothing.
    R2Lsa(OSPF_RTR_FLAG_B);
    Install(area1_, SummaryLsa(OSPF_LSA_SUMMARY, NET40, MASK24, R2, 2, OSPF_LSA_INITIAL_SEQ + 2));
    ospfRouteCalculate();
    EXPECT_EQ(area1_->transitCapability, 0u);
    routes = Routes(NET40, MASK24);
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_EQ(routes[0]->nextHop, R1_ADDR);
    EXPECT_EQ(routes[0]->metric1, cost1_ + 20);
}

// A stub area gets this router's default summary and the inter-area
// routes as summaries (SUMMARY=SEND), but no AS boundary router summaries,
// also when it is made stub while this router is already an area border
// router. With SUMMARY=NONE only the default is left.
TEST_F(ospfInterTest, AnAreaMadeStubGetsTheDefaultAndNoAsBoundaryRouterSummaries)
{
    Configure();
    Install(backbone_, SummaryLsa(OSPF_LSA_SUMMARY, NET40, MASK24, R1, 5, OSPF_LSA_INITIAL_SEQ));
    Install(backbone_, SummaryLsa(OSPF_LSA_AS_SUMMARY, ASBR, 0, R1, 3, OSPF_LSA_INITIAL_SEQ));
    ospfRouteCalculate();
    ASSERT_NE(ospfBorderRouteFind(ospfAsbrRoutes_g, ASBR, 0), nullptr);
    ASSERT_EQ(Summary(area1_, OSPF_LSA_AS_SUMMARY, ASBR, HOST), cost1_ + 3);
    ASSERT_EQ(Summary(area1_, OSPF_LSA_SUMMARY, 0, 0), -1) << "no default into a normal area";

    ASSERT_NE(cmdDriverRun("SET OSPF AREA=0.0.0.1 STUBAREA=ON SUMMARY=SEND STUBMETRIC=4").text(16).find("successful"),
              std::string::npos);
    EXPECT_EQ(Summary(area1_, OSPF_LSA_SUMMARY, 0, 0), 4);
    EXPECT_EQ(Summary(area1_, OSPF_LSA_SUMMARY, NET40, MASK24), cost1_ + 5);
    EXPECT_EQ(Summary(area1_, OSPF_LSA_AS_SUMMARY, ASBR, HOST), -1);
    EXPECT_EQ(Summary(backbone_, OSPF_LSA_SUMMARY, 0, 0), -1);

    ASSERT_NE(cmdDriverRun("SET OSPF AREA=0.0.0.1 SUMMARY=NONE").text(16).find("successful"), std::string::npos);
    EXPECT_EQ(Summary(area1_, OSPF_LSA_SUMMARY, 0, 0), 4);
    EXPECT_EQ(Summary(area1_, OSPF_LSA_SUMMARY, NET40, MASK24), -1);
    EXPECT_EQ(Summary(area1_, OSPF_LSA_SUMMARY, NET31, MASK24), -1);
}

// However an area became stub, the end of the next calculation gives it
// its default summary.
TEST_F(ospfInterTest, TheEndOfTheCalculationGivesAStubAreaItsDefault)
{
    Configure();
    ospfRouteCalculate();
    ASSERT_EQ(Summary(area1_, OSPF_LSA_SUMMARY, 0, 0), -1);
    area1_->cfg.importExternal = OSPF_AREA_IMPORT_NO_EXTERNAL;
    area1_->cfg.summary = OSPF_AREA_SUMMARY_SEND;
    ospfRouteCalculationEnd();
    EXPECT_EQ(Summary(area1_, OSPF_LSA_SUMMARY, 0, 0), area1_->cfg.stubMetric);
}

// A virtual link through area 1 to r2 comes up when the calculation finds
// r2 as an area border router of area 1: it takes the route's interface,
// address and cost and r2's address in area 1; it goes down with the route.
TEST_F(ospfInterTest, AVirtualLinkFollowsTheRouteToItsFarEndInTheTransitArea)
{
    Configure();
    ospfIfCfgT cfg{};
    ospfIfCfgDefaults(&cfg, ospfIfIdVirtual(1), 0);
    cfg.areaId = 1;
    cfg.virtualNbr = R2;
    ospfIfT *link = nullptr;
    ASSERT_EQ(ospfIfAdd(&link, &cfg, OSPF_IF_KIND_VIRTUAL), OSPF_IF_ADD_OK);
    ASSERT_EQ(ospfIfActivate(link), 1u);
    ASSERT_EQ(link->area, backbone_);
    ospfRouteCalculate();
    EXPECT_EQ(link->state, OSPF_IFS_DOWN) << "r2 is no area border router yet";

    R2Lsa(OSPF_RTR_FLAG_B);
    ospfRouteCalculate();
    ASSERT_NE(ospfBorderRouteFind(area1_->bdrRoutes, R2, 0), nullptr);
    EXPECT_EQ(link->state, OSPF_IFS_PTP);
    EXPECT_EQ(link->cost, cost2_);
    EXPECT_EQ(link->address, ipgAddr(198, 18, 2, 1));
    ASSERT_NE(link->nbrList, nullptr);
    EXPECT_EQ(link->nbrList->cfg.ipAddress, R2_ADDR);

    R2Lsa(0);
    ospfRouteCalculate();
    EXPECT_EQ(ospfBorderRouteFind(area1_->bdrRoutes, R2, 1), nullptr) << "the route that went is deleted";
    EXPECT_EQ(link->state, OSPF_IFS_DOWN);
    EXPECT_EQ(link->cost, 0u);
}

}  // namespace
