// The AS-external and NSSA route calculation and the NSSA translation on a
// small database: this router (198.18.0.1) on the backbone network
// 198.18.1.0/24 with r1 (198.18.0.2, DR 198.18.1.2) and on area 0.0.0.1's
// network 198.18.2.0/24 with r2 (198.18.0.3, DR 198.18.2.2), both AS
// boundary routers at cost 10. The routes come out of the whole route
// calculation into the IPv4 route table.
#include <string>
#include <utility>
#include <vector>

#include "cmd_driver.h"
#include "ipgbytes.h"
#include "ipgroute.h"
#include "ospf_unit.h"
#include "ospfarea.h"
#include "ospfext.h"
#include "ospfextcalc.h"
#include "ospfflood.h"
#include "ospfint.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospfrange.h"
#include "ospfroute.h"
#include "ospfspf.h"
#include "shim_thread.h"

namespace {

constexpr uint32_t RID = ipgAddr(198, 18, 0, 1);
constexpr uint32_t R1 = ipgAddr(198, 18, 0, 2);
constexpr uint32_t R2 = ipgAddr(198, 18, 0, 3);
constexpr uint32_t R1_ADDR = ipgAddr(198, 18, 1, 2);
constexpr uint32_t R2_ADDR = ipgAddr(198, 18, 2, 2);
constexpr uint32_t MASK24 = 0xFFFFFF00;
constexpr uint32_t MASK16 = 0xFFFF0000;
constexpr uint32_t DEST = ipgAddr(198, 18, 61, 0);
constexpr uint32_t NSSA_DEST = ipgAddr(198, 18, 62, 0);
constexpr uint32_t LINK_COST = 10;
constexpr uint32_t E2 = OSPF_EXT_E_BIT;
constexpr uint8_t OPT_BIT_0 = 0x01;

struct linkT {
    uint8_t type;
    uint32_t id;
    uint32_t data;
    uint16_t metric;
};

// What one external or NSSA LSA says.
struct extT {
    uint32_t type;
    uint32_t lsId;
    uint32_t mask;
    uint32_t advRtr;
    uint32_t metricWord;
    uint32_t forward;
    uint32_t tag;
    uint8_t options;
};

class ospfExtCalcTest : public ospfTwoVlanTest {
protected:
    void TearDown() override
    {
        ospf_g.debugBits = 0;
        ospfTwoVlanTest::TearDown();
    }

    static void Command(const std::string &line)
    {
        EXPECT_NE(cmdDriverRun(line).text(16).find("Operation successful"), std::string::npos) << line;
    }

    // The backbone on vlan1 and area 0.0.0.1 (`area1`) on vlan2, each with a
    // range of its network, ENABLE OSPF, then the two networks with their
    // routers as the neighbours' LSAs describe them.
    void Configure(const std::string &area1)
    {
        for (const std::string &line :
             {std::string("ADD OSPF AREA=BACKBONE"), std::string("ADD OSPF RANGE=198.18.1.0 AREA=BACKBONE MASK=255.255.255.0"),
              std::string("ADD OSPF INTERFACE=vlan1 AREA=BACKBONE"), "ADD OSPF AREA=0.0.0.1 " + area1,
              std::string("ADD OSPF RANGE=198.18.2.0 AREA=0.0.0.1 MASK=255.255.255.0"),
              std::string("ADD OSPF INTERFACE=vlan2 AREA=0.0.0.1"), std::string("SET OSPF ROUTERID=198.18.0.1"),
              std::string("ENABLE OSPF")})
            Command(line);
        cmdDriverDiscard();
        backbone_ = ospfAreaFind(OSPF_AREA_BACKBONE);
        area1_ = ospfAreaFind(1);
        ASSERT_NE(backbone_, nullptr);
        ASSERT_NE(area1_, nullptr);
        Network(backbone_, R1, ipgAddr(198, 18, 1, 1), R1_ADDR);
        Network(area1_, R2, ipgAddr(198, 18, 2, 1), R2_ADDR);
    }

    // This router and `router` (an AS boundary router) on the network whose
    // DR is `dr`, both at LINK_COST.
    void Network(ospfAreaT *area, uint32_t router, uint32_t own, uint32_t dr) const
    {
        const uint8_t ownFlags = ospfAreaActivity_g.areaBorder == OSPF_ACTIVITY_YES ? OSPF_RTR_FLAG_B : 0;
        RouterLsa(area, RID, ownFlags, {{OSPF_LINK_TRANSIT, dr, own, LINK_COST}});
        RouterLsa(area, router, OSPF_RTR_FLAG_E, {{OSPF_LINK_TRANSIT, dr, dr, LINK_COST}});
        std::vector<uint8_t> body(12);
        ipPut32(&body[0], MASK24);
        ipPut32(&body[4], RID);
        ipPut32(&body[8], router);
        Install(area, Lsa(OSPF_LSA_NETWORK, dr, router, 0, body));
    }

    static void RouterLsa(ospfAreaT *area, uint32_t router, uint8_t flags, const std::vector<linkT> &links)
    {
        std::vector<uint8_t> body(4 + OSPF_RTR_LINK_LEN * links.size());
        body[0] = flags;
        ipPut16(&body[2], static_cast<uint32_t>(links.size()));
        for (size_t i = 0; i < links.size(); ++i) {
            uint8_t *link = &body[4 + OSPF_RTR_LINK_LEN * i];
            ipPut32(link, links[i].id);
            ipPut32(link + 4, links[i].data);
            link[8] = links[i].type;
            ipPut16(link + 10, links[i].metric);
        }
        // Above anything this router made of its own so far.
        Install(area, Lsa(OSPF_LSA_ROUTER, router, router, 0, body, OSPF_LSA_INITIAL_SEQ + 100));
    }

    // A checksummed LSA with the body given.
    static ospfLsaT *Lsa(uint32_t type, uint32_t lsId, uint32_t advRtr, uint8_t options, const std::vector<uint8_t> &body,
                         int32_t seq = OSPF_LSA_INITIAL_SEQ)
    {
        ospfLsaT *lsa = ospfLsaAlloc(type);
        EXPECT_NE(lsa, nullptr);
        uint8_t *bytes = ospfLsaData(lsa);
        const uint32_t length = OSPF_LSA_HDR_LEN + static_cast<uint32_t>(body.size());
        bytes[OSPF_LSA_OFF_OPTIONS] = options;
        bytes[OSPF_LSA_OFF_TYPE] = static_cast<uint8_t>(type);
        ipPut32(bytes + OSPF_LSA_OFF_LSID, lsId);
        ipPut32(bytes + OSPF_LSA_OFF_ADV_RTR, advRtr);
        ipPut32(bytes + OSPF_LSA_OFF_SEQ, static_cast<uint32_t>(seq));
        ipPut16(bytes + OSPF_LSA_OFF_LENGTH, length);
        for (size_t i = 0; i < body.size(); ++i)
            bytes[OSPF_LSA_HDR_LEN + i] = body[i];
        ospfLsaChecksum(bytes + OSPF_LSA_CHECKSUM_START, length - OSPF_LSA_CHECKSUM_START, OSPF_LSA_CHECKSUM_POSITION);
        return lsa;
    }

    static void Install(ospfAreaT *area, ospfLsaT *lsa)
    {
        lsa->neighbour = nullptr;
        EXPECT_EQ(ospfLsaInstall(area, lsa), 0u);
    }

    // A type-5 LSA (into the AS-external table) or type-7 LSA (into area 1).
    ospfLsaT *External(const extT &e, int32_t seq = OSPF_LSA_INITIAL_SEQ) const
    {
        std::vector<uint8_t> body(16);
        ipPut32(&body[0], e.mask);
        ipPut32(&body[4], e.metricWord);
        ipPut32(&body[8], e.forward);
        ipPut32(&body[12], e.tag);
        ospfLsaT *lsa = Lsa(e.type, e.lsId, e.advRtr, e.options, body, seq);
        Install(e.type == OSPF_LSA_NSSA ? area1_ : nullptr, lsa);
        return lsa;
    }

    // An LSA taken to MaxAge as a flush does (the aging pass removes it).
    static void MaxAge(ospfLsaT *lsa) { ospfLsaAgeSet(lsa, OSPF_LSA_MAX_AGE); }

    // The OSPF routes of the table for dest/mask.
    static std::vector<ipRouteT *> Routes(uint32_t dest, uint32_t mask)
    {
        std::vector<ipRouteT *> routes;
        const ipRouteTempListT *held = ipRouteCollect(dest, mask, OSPF_ROUTE_PROTOCOL);
        for (uint32_t i = 0; held != nullptr && i < held->count; ++i)
            routes.push_back(held->routes[i]);
        return routes;
    }

    // This router's type-5 LSA for dest/mask that is not being flushed.
    static const ospfLsaT *Own5(uint32_t dest, uint32_t mask = MASK24)
    {
        ospfLsaT *lsa = nullptr;
        ospfLsaLookupOwn(nullptr, OSPF_LSA_AS_EXTERNAL, dest, mask, &lsa);
        if (lsa == nullptr || ospfLsaAgeOf(ospfLsaAgeGet(lsa)) >= OSPF_LSA_MAX_AGE)
            return nullptr;
        return lsa;
    }

    // MinLSInterval has passed for this router's type-5 LSA for dest/mask
    // (one being flushed too).
    static void Age(uint32_t dest, uint32_t mask = MASK24)
    {
        ospfLsaT *lsa = nullptr;
        ospfLsaLookupOwn(nullptr, OSPF_LSA_AS_EXTERNAL, dest, mask, &lsa);
        if (lsa != nullptr)
            lsa->secondsInstalled = OSPF_LSA_MIN_INTERVAL;
    }

    static uint32_t Word(const ospfLsaT *lsa, uint32_t offset) { return ipGet32(ospfLsaData(lsa) + offset); }

    ospfAreaT *backbone_ = nullptr;
    ospfAreaT *area1_ = nullptr;
};

// The route of one type-5 LSA of r1: its path type and costs, the next hop
// from the forwarding address or the AS boundary router, and the LSAs that
// give none.
TEST_F(ospfExtCalcTest, AType5LsaGivesAnExternalRoute)
{
    Configure("");
    struct caseT {
        const char *what;
        uint32_t advRtr;
        uint32_t metricWord;
        uint32_t forward;
        bool routed;
        uint32_t nextHop;
        uint32_t pathType;
        uint32_t metric1;
        uint32_t metric2;
    };
    const caseT cases[] = {
        {"type 2 through the ASBR", R1, E2 | 20, 0, true, R1_ADDR, OSPF_PATH_EXT2, LINK_COST, 20},
        {"type 1 adds the metric", R1, 20, 0, true, R1_ADDR, OSPF_PATH_EXT1, LINK_COST + 20, IP_METRIC_NONE},
        {"a forwarding address on the attached network is the next hop", R1, E2 | 5, ipgAddr(198, 18, 1, 7), true,
         ipgAddr(198, 18, 1, 7), OSPF_PATH_EXT2, LINK_COST, 5},
        {"metric LSInfinity", R1, E2 | OSPF_LS_INFINITY, 0, false, 0, 0, 0, 0},
        {"no route to the ASBR", ipgAddr(198, 18, 0, 9), E2 | 20, 0, false, 0, 0, 0, 0},
        {"this router's own address as forwarding address", R1, E2 | 20, ipgAddr(198, 18, 1, 1), false, 0, 0, 0, 0},
        {"no route to the forwarding address", R1, E2 | 20, ipgAddr(198, 18, 99, 1), false, 0, 0, 0, 0},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        ospfLsaT *lsa = External({OSPF_LSA_AS_EXTERNAL, DEST, MASK24, c.advRtr, c.metricWord, c.forward, 7, OSPF_OPT_E});
        ospfRouteCalculate();
        const std::vector<ipRouteT *> routes = Routes(DEST, MASK24);
        if (!c.routed) {
            EXPECT_TRUE(routes.empty());
            EXPECT_EQ(lsa->route, nullptr);
        } else {
            ASSERT_EQ(routes.size(), 1u);
            const ipRouteT *route = routes[0];
            const ospfRouteExtT *ext = ospfRouteExtOf(route);
            ASSERT_NE(ext, nullptr);
            EXPECT_EQ(route->nextHop, c.nextHop);
            EXPECT_EQ(ext->pathType, c.pathType);
            EXPECT_EQ(route->metric1, c.metric1);
            EXPECT_EQ(route->metric2, c.metric2);
            EXPECT_EQ(route->tag, 7u);
            EXPECT_EQ(ext->origRouter, c.advRtr);
            EXPECT_EQ(ext->areaId, OSPF_AREA_BACKBONE);
            EXPECT_EQ(lsa->route, route);
        }
        // Flushed: the next calculation deletes the route.
        MaxAge(lsa);
        ospfRouteCalculate();
        EXPECT_TRUE(Routes(DEST, MASK24).empty());
        ospfLsaRemove(lsa);
    }
}

// An LSA that arrives, changes or goes after the calculation is calculated
// for its destination alone; an internal route always keeps its place.
TEST_F(ospfExtCalcTest, OneDestinationIsCalculatedAgainWhenItsLsaChanges)
{
    Configure("");
    ospfRouteCalculate();
    ospfLsaT *lsa = External({OSPF_LSA_AS_EXTERNAL, DEST, MASK24, R1, E2 | 20, 0, 0, OSPF_OPT_E});
    ASSERT_EQ(Routes(DEST, MASK24).size(), 1u) << "calculated on arrival";
    EXPECT_EQ(Routes(DEST, MASK24)[0]->metric2, 20u);

    External({OSPF_LSA_AS_EXTERNAL, DEST, MASK24, R1, E2 | 40, 0, 0, OSPF_OPT_E}, OSPF_LSA_INITIAL_SEQ + 1);
    ASSERT_EQ(Routes(DEST, MASK24).size(), 1u);
    EXPECT_EQ(Routes(DEST, MASK24)[0]->metric2, 40u);

    lsa = ospfLsaLookup(nullptr, OSPF_LSA_AS_EXTERNAL, DEST, R1);
    ASSERT_NE(lsa, nullptr);
    MaxAge(lsa);
    EXPECT_EQ(ospfExternalRoutes(DEST, MASK24, lsa, 0, 1), 1u);
    EXPECT_TRUE(Routes(DEST, MASK24).empty()) << "gone with its LSA";

    // The route to r1 changed: both of its LSAs are calculated again, and the
    // destination whose LSA now says LSInfinity loses its route.
    ospfLsaT *a = External({OSPF_LSA_AS_EXTERNAL, DEST, MASK24, R1, E2 | 20, 0, 0, OSPF_OPT_E}, OSPF_LSA_INITIAL_SEQ + 2);
    ospfLsaT *b = External({OSPF_LSA_AS_EXTERNAL, NSSA_DEST, MASK24, R1, E2 | 20, 0, 0, OSPF_OPT_E});
    ASSERT_EQ(Routes(NSSA_DEST, MASK24).size(), 1u);
    ipPut32(ospfLsaData(a) + OSPF_EXT_OFF_METRIC, E2 | 25);
    ipPut32(ospfLsaData(b) + OSPF_EXT_OFF_METRIC, E2 | OSPF_LS_INFINITY);
    EXPECT_EQ(ospfExternalRoutesForAsbr(RID), 0u) << "this router's own LSAs are not calculated";
    EXPECT_EQ(ospfExternalRoutesForAsbr(R1), 2u);
    ASSERT_EQ(Routes(DEST, MASK24).size(), 1u);
    EXPECT_EQ(Routes(DEST, MASK24)[0]->metric2, 25u);
    EXPECT_TRUE(Routes(NSSA_DEST, MASK24).empty());

    // The attached network 198.18.2.0/24 is an intra-area route.
    External({OSPF_LSA_AS_EXTERNAL, ipgAddr(198, 18, 2, 0), MASK24, R1, 1, 0, 0, OSPF_OPT_E});
    ospfRouteCalculate();
    for (const ipRouteT *route : Routes(ipgAddr(198, 18, 2, 0), MASK24))
        EXPECT_EQ(ospfRouteExtOf(route)->pathType, OSPF_PATH_INTRA);
}

// Every destination calculated again on its own: the route whose LSA reached
// MaxAge goes, the others and the routes to the AS boundary routers stay.
TEST_F(ospfExtCalcTest, EveryDestinationIsCalculatedAgainWithoutTheTrees)
{
    Configure("");
    ospfLsaT *gone = External({OSPF_LSA_AS_EXTERNAL, DEST, MASK24, R1, E2 | 20, 0, 0, OSPF_OPT_E});
    External({OSPF_LSA_AS_EXTERNAL, NSSA_DEST, MASK24, R1, 20, 0, 0, OSPF_OPT_E});
    ospfRouteCalculate();
    ASSERT_EQ(Routes(DEST, MASK24).size(), 1u);
    ASSERT_EQ(Routes(NSSA_DEST, MASK24).size(), 1u);
    const ipRouteT *kept = Routes(NSSA_DEST, MASK24)[0];
    MaxAge(gone);
    EXPECT_EQ(ospfExternalRoutes(OSPF_EXT_ALL_DESTINATIONS, 0, nullptr, 1, 1), 2u);
    EXPECT_TRUE(Routes(DEST, MASK24).empty());
    ASSERT_EQ(Routes(NSSA_DEST, MASK24).size(), 1u);
    EXPECT_EQ(Routes(NSSA_DEST, MASK24)[0], kept) << "the same record, confirmed again";
    EXPECT_NE(ospfBorderRouteFind(ospfAsbrRoutes_g, R1, 0), nullptr);
}

// A type-5 LSA whose length holds no external body, or whose mask is not
// contiguous, gives no route, and the calculation goes on with the others.
TEST_F(ospfExtCalcTest, AMalformedExternalLsaIsSkipped)
{
    Configure("");
    const uint32_t bad = ipgAddr(198, 18, 63, 0);
    ospfLsaT *shortLsa = Lsa(OSPF_LSA_AS_EXTERNAL, bad, R1, OSPF_OPT_E, std::vector<uint8_t>(4, 0xff));
    Install(nullptr, shortLsa);
    const uint32_t holey = ipgAddr(198, 18, 64, 0);
    ospfLsaT *holes = External({OSPF_LSA_AS_EXTERNAL, holey, 0xFF00FF00, R1, E2 | 20, 0, 0, OSPF_OPT_E});
    External({OSPF_LSA_AS_EXTERNAL, DEST, MASK24, R1, E2 | 20, 0, 0, OSPF_OPT_E});
    ospfRouteCalculate();
    EXPECT_EQ(shortLsa->route, nullptr);
    EXPECT_EQ(holes->route, nullptr);
    for (uint32_t mask : {0xFFFFFFFFu, 0xFFFFFF00u})
        EXPECT_TRUE(Routes(bad & mask, mask).empty()) << mask;
    EXPECT_TRUE(Routes(holey & 0xFF00FF00, 0xFF00FF00).empty());
    EXPECT_EQ(Routes(DEST, MASK24).size(), 1u);
}

// The preferences between the LSAs of one destination at the two AS boundary
// routers: type 1 before type 2, the lower cost, then at equal cost a P-bit
// type-7 LSA before a type-5 LSA before a type-7 LSA without the P bit.
TEST_F(ospfExtCalcTest, TheBetterLsaOfADestinationGivesItsRoute)
{
    Configure("STUBAREA=NSSA");
    struct caseT {
        const char *what;
        uint32_t metric5;  // r1's type-5 LSA
        uint32_t metric7;  // r2's type-7 LSA
        uint8_t options7;
        uint32_t winner;   // the AS boundary router whose LSA gives the route
    };
    const caseT cases[] = {
        {"type 1 before type 2", E2 | 1, 30, 0, R2},
        {"the lower external cost", E2 | 30, E2 | 20, 0, R2},
        {"the lower external cost, type 5", E2 | 20, E2 | 30, OSPF_OPT_NP, R1},
        {"equal cost: the P-bit type-7 LSA", E2 | 20, E2 | 20, OSPF_OPT_NP, R2},
        {"equal cost: type 5 before type 7 without the P bit", E2 | 20, E2 | 20, 0, R1},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        ospfLsaT *lsa5 = External({OSPF_LSA_AS_EXTERNAL, NSSA_DEST, MASK24, R1, c.metric5, 0, 0, OSPF_OPT_E});
        ospfLsaT *lsa7 = External({OSPF_LSA_NSSA, NSSA_DEST, MASK24, R2, c.metric7, 0, 0, c.options7});
        cmdDriverDiscard();
        ospf_g.debugBits = OSPF_DEBUG_NSSA;
        ospfRouteCalculate();
        ospf_g.debugBits = 0;
        const std::string debug = cmdDriverCollect().text(16);
        if (c.metric5 == c.metric7) {
            EXPECT_NE(debug.find(c.options7 != 0 ? "\r\nNSSA DEBUG: ospfExternal: Type 7 LSA with Pbit better - "
                                                   "replacing existing Type 5 with: LSA:198.18.62.0"
                                                 : "\r\nNSSA DEBUG: ospfExternal: Type 7 LSA no Pbit - existing "
                                                   "Type 5 is better: LSA:198.18.62.0 "),
                      std::string::npos)
                << debug;
        }
        const std::vector<ipRouteT *> routes = Routes(NSSA_DEST, MASK24);
        ASSERT_EQ(routes.size(), 1u);
        const ospfRouteExtT *ext = ospfRouteExtOf(routes[0]);
        EXPECT_EQ(ext->origRouter, c.winner);
        EXPECT_EQ(routes[0]->nextHop, c.winner == R1 ? R1_ADDR : R2_ADDR);
        EXPECT_EQ(ext->areaId, c.winner == R1 ? OSPF_AREA_BACKBONE : 1u);
        EXPECT_EQ((c.winner == R1 ? lsa5 : lsa7)->route, routes[0]);
        EXPECT_EQ((c.winner == R1 ? lsa7 : lsa5)->route, nullptr);
        ospfLsaRemove(lsa5);
        ospfLsaRemove(lsa7);
        ospfRouteCalculate();
        EXPECT_TRUE(Routes(NSSA_DEST, MASK24).empty());
    }
}

// Two type-5 LSAs of equal cost: the higher advertising router wins.
TEST_F(ospfExtCalcTest, EqualType5LsasFromTwoRouters)
{
    Configure("");
    // r3 beside r1 on the backbone network, at the same cost.
    const uint32_t r3 = ipgAddr(198, 18, 0, 4);
    const uint32_t r3Addr = ipgAddr(198, 18, 1, 3);
    RouterLsa(backbone_, r3, OSPF_RTR_FLAG_E, {{OSPF_LINK_TRANSIT, R1_ADDR, r3Addr, LINK_COST}});
    std::vector<uint8_t> body(16);
    ipPut32(&body[0], MASK24);
    ipPut32(&body[4], RID);
    ipPut32(&body[8], R1);
    ipPut32(&body[12], r3);
    Install(backbone_, Lsa(OSPF_LSA_NETWORK, R1_ADDR, R1, 0, body, OSPF_LSA_INITIAL_SEQ + 1));
    External({OSPF_LSA_AS_EXTERNAL, DEST, MASK24, R1, E2 | 20, 0, 0, OSPF_OPT_E});
    External({OSPF_LSA_AS_EXTERNAL, DEST, MASK24, r3, E2 | 20, 0, 0, OSPF_OPT_E});
    ospfRouteCalculate();
    std::vector<ipRouteT *> routes = Routes(DEST, MASK24);
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_EQ(ospfRouteExtOf(routes[0])->origRouter, r3) << "the higher router ID";
    EXPECT_EQ(routes[0]->nextHop, r3Addr);
}

// An NSSA border router translates the P-bit type-7 LSA with a forwarding
// address into a type-5 LSA of its own ("NSSA Translated: Y"), and flushes
// it when the type-7 LSA goes or translation stops.
TEST_F(ospfExtCalcTest, ATranslatorMakesAType5LsaFromAType7Lsa)
{
    Configure("STUBAREA=NSSA NSSATRANSLATOR=ALWAYS");
    ASSERT_EQ(ospfAreaActivity_g.areaBorder, OSPF_ACTIVITY_YES);
    ASSERT_EQ(area1_->nssaTranslatorState, OSPF_NSSA_ENABLED);
    struct caseT {
        const char *what;
        uint8_t options;
        uint32_t forward;
        bool translated;
    };
    const caseT cases[] = {
        {"P bit and forwarding address", OSPF_OPT_NP, R2_ADDR, true},
        {"no P bit", 0, R2_ADDR, false},
        {"forwarding address 0", OSPF_OPT_NP, 0, false},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        cmdDriverDiscard();
        ospf_g.debugBits = OSPF_DEBUG_NSSA;
        ospfLsaT *lsa7 = External({OSPF_LSA_NSSA, NSSA_DEST, MASK24, R2, E2 | 20, c.forward, 9, c.options});
        ospfRouteCalculate();
        ospf_g.debugBits = 0;
        const std::string debug = cmdDriverCollect().text(16);
        ASSERT_EQ(Routes(NSSA_DEST, MASK24).size(), 1u);
        const ospfLsaT *lsa5 = Own5(NSSA_DEST);
        for (const char *line : {"\r\nNSSA DEBUG: ospfRouteTranslateNssa rangePt == NULL for LSA:198.18.62.0",
                                 "\r\nNSSA DEBUG: translating... 4.1 step 2, LSA id:198.18.62.0 routePt:",
                                 "\r\nNSSA DEBUG: ospfMakeExternalNssaLSA creating Type:5 LSA id:198.18.62.0",
                                 "\r\nNSSA DEBUG: ospfMakeExternalNssaLSA Translated flag set - LSA id:198.18.62.0 "
                                 "route:198.18.62.0",
                                 "\r\nNSSA DEBUG: ospfMakeExternalNssaLSA flooding Type 5 LSA id:198.18.62.0 to all "
                                 "areas"})
            EXPECT_EQ(debug.find(line) != std::string::npos, c.translated) << line << "\nin:" << debug;
        if (!c.translated) {
            EXPECT_EQ(lsa5, nullptr);
            EXPECT_EQ(ospfRouteExtOf(Routes(NSSA_DEST, MASK24)[0])->translatedLsId, OSPF_EXT_NOT_TRANSLATED);
            ospfLsaRemove(lsa7);
            ospfRouteCalculate();
            continue;
        }
        ASSERT_NE(lsa5, nullptr);
        EXPECT_EQ(lsa5->translation, 1u);
        EXPECT_EQ(ospfLsaOptionsGet(lsa5), OSPF_OPT_E | OSPF_OPT_DC | OPT_BIT_0) << "no P bit on a type-5 LSA";
        EXPECT_EQ(Word(lsa5, OSPF_EXT_OFF_MASK), MASK24);
        EXPECT_EQ(Word(lsa5, OSPF_EXT_OFF_METRIC), E2 | 20);
        EXPECT_EQ(Word(lsa5, OSPF_EXT_OFF_FORWARD), R2_ADDR);
        EXPECT_EQ(Word(lsa5, OSPF_EXT_OFF_TAG), 9u);
        EXPECT_EQ(ospfRouteExtOf(Routes(NSSA_DEST, MASK24)[0])->translatedLsId, NSSA_DEST);
        EXPECT_NE(cmdDriverRun("SHOW OSPF LSA=198.18.62.0 TYPE=ASEXTERNAL FULL").text(16).find("NSSA Translated: Y"),
                  std::string::npos);

        // The next calculation finds the translation current: the same instance.
        const int32_t sequence = ospfLsaSeqGet(lsa5);
        ospfRouteCalculate();
        ASSERT_NE(Own5(NSSA_DEST), nullptr);
        EXPECT_EQ(ospfLsaSeqGet(Own5(NSSA_DEST)), sequence);

        // Its refresh translates it again: the next instance, still a translation.
        Age(NSSA_DEST);
        ospfLsaRefreshEvent(reinterpret_cast<uintptr_t>(Own5(NSSA_DEST)), OSPF_EV_REFRESHLSA);
        ASSERT_NE(Own5(NSSA_DEST), nullptr);
        EXPECT_EQ(ospfLsaSeqGet(Own5(NSSA_DEST)), sequence + 1);
        EXPECT_EQ(Own5(NSSA_DEST)->translation, 1u);
        EXPECT_EQ(Word(Own5(NSSA_DEST), OSPF_EXT_OFF_FORWARD), R2_ADDR);

        // The type-7 LSA flushed: route and translation go.
        Age(NSSA_DEST);
        MaxAge(lsa7);
        cmdDriverDiscard();
        ospf_g.debugBits = OSPF_DEBUG_NSSA;
        ospfRouteCalculate();
        ospf_g.debugBits = 0;
        EXPECT_NE(cmdDriverCollect().text(16).find("\r\nNSSA DEBUG: ospfRouteDeleteTranslatedLsa Setting type 5 to maxage"),
                  std::string::npos);
        EXPECT_TRUE(Routes(NSSA_DEST, MASK24).empty());
        EXPECT_EQ(Own5(NSSA_DEST), nullptr);
        ospfLsaRemove(lsa7);
    }

    // A disabled translator translates nothing; enabled, it translates at once.
    Age(NSSA_DEST);
    area1_->nssaTranslatorState = OSPF_NSSA_DISABLED;
    External({OSPF_LSA_NSSA, NSSA_DEST, MASK24, R2, E2 | 20, R2_ADDR, 0, OSPF_OPT_NP});
    ospfRouteCalculate();
    ASSERT_EQ(Routes(NSSA_DEST, MASK24).size(), 1u);
    EXPECT_EQ(Own5(NSSA_DEST), nullptr);
    area1_->nssaTranslatorState = OSPF_NSSA_ENABLED;
    EXPECT_EQ(ospfAreaNssaStartTranslating(area1_), 1u);
    ASSERT_NE(Own5(NSSA_DEST), nullptr);

    // Translation stops: the translations of the area are flushed.
    EXPECT_EQ(ospfAreaNssaStopTranslating(area1_), 1u);
    EXPECT_EQ(Own5(NSSA_DEST), nullptr);
    EXPECT_EQ(ospfRouteExtOf(Routes(NSSA_DEST, MASK24)[0])->translatedLsId, OSPF_EXT_NOT_TRANSLATED);
}

// A better type-5 LSA arriving takes the destination from a translated
// type-7 route: the translation goes with that route.
TEST_F(ospfExtCalcTest, ATranslationGoesWhenItsRouteLosesTheDestination)
{
    Configure("STUBAREA=NSSA NSSATRANSLATOR=ALWAYS");
    External({OSPF_LSA_NSSA, NSSA_DEST, MASK24, R2, E2 | 20, R2_ADDR, 0, OSPF_OPT_NP});
    ospfRouteCalculate();
    ASSERT_NE(Own5(NSSA_DEST), nullptr);
    Age(NSSA_DEST);
    External({OSPF_LSA_AS_EXTERNAL, NSSA_DEST, MASK24, R1, 5, 0, 0, OSPF_OPT_E});
    const std::vector<ipRouteT *> routes = Routes(NSSA_DEST, MASK24);
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_EQ(ospfRouteExtOf(routes[0])->origRouter, R1) << "type 1 before type 2";
    EXPECT_EQ(Own5(NSSA_DEST), nullptr) << "the translation is flushed";
}

// The type-7 LSAs inside an NSSA range translate into one type-5 LSA for
// the range: type 2 with the highest type-2 metric + 1, or type 1 with the
// highest type-1 metric; a range not advertised translates nothing.
TEST_F(ospfExtCalcTest, AnNssaRangeTranslatesIntoOneType5Lsa)
{
    Configure("STUBAREA=NSSA NSSATRANSLATOR=ALWAYS");
    Command("ADD OSPF RANGE=198.19.0.0 AREA=0.0.0.1 MASK=255.255.0.0");
    const uint32_t range = ipgAddr(198, 19, 0, 0);
    struct caseT {
        const char *what;
        uint32_t first;
        uint32_t second;
        uint32_t metricWord;  // of the range's type-5 LSA
    };
    const caseT cases[] = {
        {"type 2: the highest + 1", E2 | 20, E2 | 30, E2 | 31},
        {"type 2 wins over type 1", 50, E2 | 30, E2 | 31},
        {"type 1: the highest", 20, 30, 30},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        Age(range, MASK16);
        ospfLsaT *a = External({OSPF_LSA_NSSA, ipgAddr(198, 19, 1, 0), MASK24, R2, c.first, R2_ADDR, 0, OSPF_OPT_NP});
        ospfLsaT *b = External({OSPF_LSA_NSSA, ipgAddr(198, 19, 2, 0), MASK24, R2, c.second, R2_ADDR, 0, OSPF_OPT_NP});
        // The first arrival was translated at once; the second waits for
        // MinLSInterval, or here for the calculation.
        Age(range, MASK16);
        ospfRouteCalculate();
        uint32_t pathType = 0;
        uint32_t metric = 0;
        EXPECT_EQ(ospfComputeNssaPathTypeAndMetric(area1_, ospfRangeFind(1, range), &pathType, &metric), 1u);
        EXPECT_EQ(pathType, (c.metricWord & E2) != 0 ? OSPF_PATH_EXT2 : OSPF_PATH_EXT1);
        EXPECT_EQ(metric, c.metricWord & OSPF_LS_INFINITY);
        const ospfLsaT *lsa5 = Own5(range, MASK16);
        ASSERT_NE(lsa5, nullptr);
        EXPECT_EQ(lsa5->translation, 1u);
        EXPECT_EQ(Word(lsa5, OSPF_EXT_OFF_METRIC), c.metricWord);
        EXPECT_EQ(Word(lsa5, OSPF_EXT_OFF_FORWARD), 0u);
        EXPECT_EQ(Own5(ipgAddr(198, 19, 1, 0)), nullptr) << "no type-5 LSA of a member";
        EXPECT_EQ(Own5(ipgAddr(198, 19, 2, 0)), nullptr);

        // One member goes: the range shows the other alone.
        Age(range, MASK16);
        MaxAge(b);
        ospfRouteCalculate();
        lsa5 = Own5(range, MASK16);
        ASSERT_NE(lsa5, nullptr);
        const uint32_t alone = (c.first & E2) != 0 ? c.first + 1 : c.first;
        EXPECT_EQ(Word(lsa5, OSPF_EXT_OFF_METRIC), alone);
        // The last goes: the range's LSA is flushed.
        Age(range, MASK16);
        MaxAge(a);
        ospfRouteCalculate();
        EXPECT_EQ(Own5(range, MASK16), nullptr);
        ospfLsaRemove(a);
        ospfLsaRemove(b);
    }

    Command("SET OSPF RANGE=198.19.0.0 AREA=0.0.0.1 EFFECT=DONOTADVERTISE");
    External({OSPF_LSA_NSSA, ipgAddr(198, 19, 1, 0), MASK24, R2, E2 | 20, R2_ADDR, 0, OSPF_OPT_NP});
    ospfRouteCalculate();
    EXPECT_EQ(Routes(ipgAddr(198, 19, 1, 0), MASK24).size(), 1u);
    EXPECT_EQ(Own5(range, MASK16), nullptr);
    EXPECT_EQ(Own5(ipgAddr(198, 19, 1, 0)), nullptr);
}

// On an area border router a type-7 default is calculated only with the P
// bit, from a router that is no border router of the NSSA, in an NSSA that
// takes summaries.
TEST_F(ospfExtCalcTest, AType7DefaultOnABorderRouter)
{
    struct caseT {
        const char *area1;
        uint8_t flags;  // r2's router-LSA
        uint8_t options;
        bool routed;
    };
    const caseT cases[] = {
        {"STUBAREA=NSSA", OSPF_RTR_FLAG_E, OSPF_OPT_NP, true},
        {"STUBAREA=NSSA", OSPF_RTR_FLAG_E, 0, false},
        {"STUBAREA=NSSA", OSPF_RTR_FLAG_E | OSPF_RTR_FLAG_B, OSPF_OPT_NP, false},
        {"STUBAREA=NSSA SUMMARY=NONE", OSPF_RTR_FLAG_E, OSPF_OPT_NP, false},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(std::string(c.area1) + " flags " + std::to_string(c.flags) + " options " +
                     std::to_string(c.options));
        Configure(c.area1);
        ASSERT_EQ(ospfAreaActivity_g.areaBorder, OSPF_ACTIVITY_YES);
        RouterLsa(area1_, R2, c.flags, {{OSPF_LINK_TRANSIT, R2_ADDR, R2_ADDR, LINK_COST}});
        External({OSPF_LSA_NSSA, 0, 0, R2, E2 | 1, 0, 0, c.options});
        ospfRouteCalculate();
        const std::vector<ipRouteT *> routes = Routes(0, 0);
        EXPECT_EQ(routes.size(), c.routed ? 1u : 0u);
        if (c.routed && !routes.empty()) {
            EXPECT_EQ(routes[0]->nextHop, R2_ADDR);
        }
        Command("PURGE OSPF");
    }
}

}  // namespace

// Among thousands of host LSAs, the calculation of one destination takes
// exactly the LSAs whose LS ID lies in it with its mask, in whichever
// bucket they fall (the network's address, host bits set, the top of the
// range) and none beside it; each host LSA gives its route on arrival.
TEST_F(ospfExtCalcTest, OneDestinationTakesItsOwnLsasOutOfAThousandOthers)
{
    Configure("");
    ospfRouteCalculate();
    for (uint32_t n = 0; n < 3000; ++n)
        External({OSPF_LSA_AS_EXTERNAL, ipgAddr(198, 19, 0, 0) + n, 0xFFFFFFFF, R1, E2 | 20, 0, 0, OSPF_OPT_E});
    struct caseT {
        uint32_t lsId;
        uint32_t mask;
        bool inScope;
    };
    const caseT cases[] = {
        {DEST, MASK24, true},        {DEST + 1, MASK24, true},     {DEST + 30, MASK24, true},
        {DEST + 31, MASK24, true},   {DEST + 200, MASK24, true},   {DEST | 0xFF, MASK24, true},
        {DEST - 1, MASK24, false},   {DEST + 256, MASK24, false},  {DEST + 5, 0xFFFFFFFF, false},
        {DEST + 40, MASK16, false},
    };
    uint32_t expected = 0;
    for (const caseT &c : cases) {
        External({OSPF_LSA_AS_EXTERNAL, c.lsId, c.mask, R1, E2 | 20, 0, 0, OSPF_OPT_E});
        expected += c.inScope ? 1 : 0;
    }
    EXPECT_EQ(ospfExternalRoutes(DEST, MASK24, nullptr, 0, 1), expected);
    EXPECT_EQ(ospfExternalRoutes(ipgAddr(198, 19, 5, 7), 0xFFFFFFFF, nullptr, 0, 1), 1u);
    ASSERT_EQ(Routes(ipgAddr(198, 19, 5, 7), 0xFFFFFFFF).size(), 1u);
    EXPECT_EQ(ospfExternalRoutes(ipgAddr(198, 20, 0, 0), MASK16, nullptr, 0, 1), 0u);
    EXPECT_EQ(ospfExternalRoutes(OSPF_EXT_ALL_DESTINATIONS, 0, nullptr, 1, 1), 3000u + std::size(cases));
}

// A pass for one destination runs inside the install or removal of the
// LSA that started it, whose caller goes on with that record: on the task
// thread it keeps the CPU to the end, even when its destination (a
// default) covers every LSA of a large table.
TEST_F(ospfExtCalcTest, OneDestinationPassOnTheTaskKeepsTheCpuToItsEnd)
{
    Configure("");
    ospfRouteCalculate();
    for (uint32_t n = 0; n < 60000; ++n)
        External({OSPF_LSA_AS_EXTERNAL, ipgAddr(198, 18, 0, 0) + n, 0xFFFFFFFF, R1, E2 | 20, 0, 0, OSPF_OPT_E});
    ospfLsaT *defaultLsa = External({OSPF_LSA_AS_EXTERNAL, 0, 0, R1, E2 | 20, 0, 0, OSPF_OPT_E});
    static uint32_t calculated_s;
    calculated_s = UINT32_MAX;
    ospfEventAdd(OSPF_EV_SINGLE_HELLO, 1, reinterpret_cast<uintptr_t>(defaultLsa), [](uintptr_t argument, uintptr_t) {
        calculated_s = ospfExternalRoutes(0, 0, reinterpret_cast<ospfLsaT *>(argument), 0, 1);
    });
    ospfTick(0);
    threadResume(ospfThreadRecord_g);
    EXPECT_EQ(calculated_s, 1u) << "the pass handed the CPU back before its end";
    Run();
    EXPECT_EQ(calculated_s, 1u);
    EXPECT_EQ(Routes(0, 0).size(), 1u);
}

// The route to an AS boundary router changed: its destinations are
// calculated again from the event list, not inside the change, one at a
// time with the task yielding between them, each LSA found again by key
// after a yield: LSAs that age out meanwhile are not visited, the others
// all get their new routes.
TEST_F(ospfExtCalcTest, AnAsBoundaryRoutersDestinationsAreCalculatedAgainInSlices)
{
    Configure("");
    ospfRouteCalculate();
    constexpr uint32_t HOSTS = 20000;
    const uint32_t first = ipgAddr(198, 19, 0, 0);
    for (uint32_t n = 0; n < HOSTS; ++n)
        External({OSPF_LSA_AS_EXTERNAL, first + n, 0xFFFFFFFF, R1, E2 | 20, 0, 0, OSPF_OPT_E});
    for (uint32_t n = 0; n < HOSTS; ++n)
        ipPut32(ospfLsaData(ospfLsaLookup(nullptr, OSPF_LSA_AS_EXTERNAL, first + n, R1)) + OSPF_EXT_OFF_METRIC,
                E2 | 25);
    const auto recalculated = [&] {
        uint32_t count = 0;
        for (uint32_t n = 0; n < HOSTS; ++n) {
            const std::vector<ipRouteT *> routes = Routes(first + n, 0xFFFFFFFF);
            count += routes.size() == 1 && routes[0]->metric2 == 25 ? 1 : 0;
        }
        return count;
    };

    ospfExternalRoutesForAsbrSchedule(R1);
    EXPECT_EQ(recalculated(), 0u) << "calculated inside the change";
    ospfTick(0);
    threadResume(ospfThreadRecord_g);
    const uint32_t before = recalculated();
    EXPECT_GT(before, 0u);
    ASSERT_LT(before, HOSTS) << "every destination in one go";
    // Meanwhile every other LSA reaches MaxAge and leaves.
    for (uint32_t n = 0; n < HOSTS; n += 2) {
        ospfLsaT *lsa = ospfLsaLookup(nullptr, OSPF_LSA_AS_EXTERNAL, first + n, R1);
        MaxAge(lsa);
        ospfExternalRoutes(first + n, 0xFFFFFFFF, lsa, 0, 1);
        ospfLsaRemove(lsa);
    }
    Run();
    uint32_t left = 0;
    for (uint32_t n = 0; n < HOSTS; ++n) {
        const std::vector<ipRouteT *> routes = Routes(first + n, 0xFFFFFFFF);
        if (n % 2 == 0)
            EXPECT_TRUE(routes.empty()) << n;
        else
            left += routes.size() == 1 && routes[0]->metric2 == 25 ? 1 : 0;
    }
    EXPECT_EQ(left, HOSTS / 2);
}

// The pass over every destination yields inside long buckets and goes on
// from the key it stopped at: at each of its yields redistribution
// withdraws this router's own LSAs (most of the table, so most likely the
// record the walk stopped on) and new ones take their memory elsewhere in
// the table; every other router's LSA is still calculated and keeps its
// route.
TEST_F(ospfExtCalcTest, EveryDestinationPassResumesByKeyAfterItsOwnLsasAreReplaced)
{
    Configure("");
    ospfRouteCalculate();
    constexpr uint32_t RECORDS = 60000;
    constexpr uint32_t EVERY = 50;  // one in EVERY is r1's, the rest this router's
    const uint32_t first = ipgAddr(198, 18, 0, 0);
    const uint32_t moved = ipgAddr(198, 19, 0, 0);
    for (uint32_t n = 0; n < RECORDS; ++n)
        External({OSPF_LSA_AS_EXTERNAL, first + n, 0xFFFFFFFF, n % EVERY == 0 ? R1 : RID, E2 | 20, 0, 0, OSPF_OPT_E});
    static bool finished_s;
    finished_s = false;
    ospfEventAdd(OSPF_EV_SINGLE_HELLO, 1, 0, [](uintptr_t, uintptr_t) {
        ospfExternalRoutes(OSPF_EXT_ALL_DESTINATIONS, 0, nullptr, 1, 1);
        finished_s = true;
    });
    ospfTick(0);
    uint32_t yields = 0;
    for (uint32_t from = first, to = moved; yields < 1000; std::swap(from, to), ++yields) {
        threadResume(ospfThreadRecord_g);
        if (finished_s)
            break;
        for (uint32_t n = 0; n < RECORDS; ++n)
            if (n % EVERY != 0)
                ospfLsaRemove(ospfLsaLookup(nullptr, OSPF_LSA_AS_EXTERNAL, from + n, RID));
        for (uint32_t n = 0; n < RECORDS; ++n)
            if (n % EVERY != 0)
                External({OSPF_LSA_AS_EXTERNAL, to + n, 0xFFFFFFFF, RID, E2 | 20, 0, 0, OSPF_OPT_E});
    }
    EXPECT_GT(yields, 0u) << "the pass never yielded";
    Run();
    ASSERT_TRUE(finished_s);
    uint32_t routed = 0;
    for (uint32_t n = 0; n < RECORDS; n += EVERY) {
        const ospfLsaT *lsa = ospfLsaLookup(nullptr, OSPF_LSA_AS_EXTERNAL, first + n, R1);
        routed += lsa != nullptr && lsa->route != nullptr && Routes(first + n, 0xFFFFFFFF).size() == 1 ? 1 : 0;
    }
    EXPECT_EQ(routed, RECORDS / EVERY);
}
