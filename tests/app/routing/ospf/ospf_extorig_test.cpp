// This router's AS-external and NSSA LSAs: what a redistributed route gives
// (metric type and metric, forwarding address, Options and P bit), the
// source lists that keep an LSA while one of its routes is left, external
// routes only into NSSAs, and the flush of a stopped range.
#include <deque>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "ipgbytes.h"
#include "ipgroute.h"
#include "ospf_unit.h"
#include "ospfarea.h"
#include "ospfext.h"
#include "ospfflood.h"
#include "ospfint.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospfnbr.h"
#include "ospfrange.h"
#include "ospfroute.h"

namespace {

constexpr uint32_t RID = ipgAddr(198, 18, 0, 1);
constexpr uint32_t MASK24 = 0xFFFFFF00;
constexpr uint32_t DEST = ipgAddr(198, 18, 60, 0);
constexpr uint32_t GW1 = ipgAddr(198, 18, 1, 2);
constexpr uint32_t GW2 = ipgAddr(198, 18, 2, 2);
constexpr uint8_t OPT_BIT_0 = 0x01;

// A redistributed route as the route-table border hands it over: the route
// record with its OSPF information block (redistribution metric, type, tag).
struct sourceT {
    ipRouteT route{};
    ospfRouteExtT ext{};
};

// What an external LSA says.
struct extLsaT {
    uint8_t options;
    bool type2;
    uint32_t metric;
    uint32_t forward;
    uint32_t tag;
};

class ospfExtOrigTest : public ospfTwoVlanTest {
protected:
    void TearDown() override
    {
        ospfDebugOff();
        ospfTwoVlanTest::TearDown();
    }
    static void ospfDebugOff() { ospf_g.debugBits = 0; }

    // The backbone on vlan1 (unless `backbone` is false) and area 0.0.0.1
    // with `area1` on vlan2, each with a range of its network, then the
    // general settings and ENABLE OSPF.
    void Configure(const std::string &area1, const std::string &general, bool backbone = true)
    {
        std::vector<std::string> lines;
        if (backbone)
            lines = {"ADD OSPF AREA=BACKBONE", "ADD OSPF RANGE=198.18.1.0 AREA=BACKBONE MASK=255.255.255.0",
                     "ADD OSPF INTERFACE=vlan1 AREA=BACKBONE"};
        for (const std::string &line :
             {"ADD OSPF AREA=0.0.0.1 " + area1, std::string("ADD OSPF RANGE=198.18.2.0 AREA=0.0.0.1 MASK=255.255.255.0"),
              std::string("ADD OSPF INTERFACE=vlan2 AREA=0.0.0.1"), "SET OSPF ROUTERID=198.18.0.1 " + general,
              std::string("ENABLE OSPF")})
            lines.push_back(line);
        for (const std::string &line : lines)
            EXPECT_NE(cmdDriverRun(line).text(16).find("Operation successful"), std::string::npos) << line;
        area1_ = ospfAreaFind(1);
        ASSERT_NE(area1_, nullptr);
        cmdDriverDiscard();
    }

    // A new source record that lives as long as the test's OSPF: the purge
    // at teardown still finds the routes an LSA keeps as its sources.
    sourceT &Source() { return sources_.emplace_back(); }

    // A static route to DEST/24 through `gateway` on vlan `vid`.
    void Route(sourceT *source, uint32_t gateway, uint32_t vid, uint32_t protocol = IP_PROTO_STATIC) const
    {
        source->route.dest = DEST;
        source->route.mask = MASK24;
        source->route.nextHop = gateway;
        source->route.ipIntIndex = ipIntIndex_[vid - 1];
        source->route.protocol = protocol;
        source->route.preference = 60;
        source->route.metric1 = 1;
        source->route.ospfInfo = &source->ext;
        source->ext.redistMetric = 1;
        source->ext.redistMetricType = OSPF_EXT_METRIC_TYPE_2;
    }

    // This router's live LSA of the type for DEST (type 7: in area 1).
    const ospfLsaT *Own(uint32_t type, uint32_t lsId = DEST, uint32_t mask = MASK24) const
    {
        ospfLsaT *lsa = nullptr;
        ospfLsaLookupOwn(type == OSPF_LSA_NSSA ? area1_ : nullptr, type, lsId, mask, &lsa);
        if (lsa == nullptr || ospfLsaAgeOf(ospfLsaAgeGet(lsa)) >= OSPF_LSA_MAX_AGE)
            return nullptr;
        return lsa;
    }
    static extLsaT Read(const ospfLsaT *lsa)
    {
        const uint8_t *data = ospfLsaData(lsa);
        EXPECT_EQ(ospfLsaLengthGet(lsa), OSPF_EXT_LEN);
        EXPECT_EQ(ospfLsaChecksum(const_cast<uint8_t *>(data) + 2, ospfLsaLengthGet(lsa) - 2, 0), 0u);
        EXPECT_EQ(ospfLsaAdvRtrGet(lsa), RID);
        const uint32_t word = ipGet32(data + OSPF_EXT_OFF_METRIC);
        return {ospfLsaOptionsGet(lsa), (word & OSPF_EXT_E_BIT) != 0, word & 0xFFFFFF,
                ipGet32(data + OSPF_EXT_OFF_FORWARD), ipGet32(data + OSPF_EXT_OFF_TAG)};
    }
    // MinLSInterval has passed for the LSA.
    static void Age(const ospfLsaT *lsa)
    {
        if (lsa != nullptr)
            const_cast<ospfLsaT *>(lsa)->secondsInstalled = OSPF_LSA_MIN_INTERVAL;
    }

    std::deque<sourceT> sources_;
    ospfAreaT *area1_ = nullptr;
};

// The general defaults give E2 metric 1; the next hop on an OSPF interface
// is the forwarding address; a new metric type and metric make a new instance.
TEST_F(ospfExtOrigTest, ARedistributedStaticRouteGivesAType5Lsa)
{
    Configure("", "ASEXTERNAL=ON");
    sourceT &s = Source();
    Route(&s, GW1, 1);
    s.ext.redistTag = 7;
    EXPECT_EQ(ospfLsaExternalSrcRouteListAdd(&s.route), 1u);
    const ospfLsaT *lsa = Own(OSPF_LSA_AS_EXTERNAL);
    ASSERT_NE(lsa, nullptr);
    extLsaT got = Read(lsa);
    EXPECT_EQ(got.options, OSPF_OPT_E | OSPF_OPT_DC | OPT_BIT_0);
    EXPECT_TRUE(got.type2);
    EXPECT_EQ(got.metric, 1u);
    EXPECT_EQ(got.forward, GW1);
    EXPECT_EQ(got.tag, 7u);
    EXPECT_EQ(lsa->route, &s.route);
    EXPECT_EQ(ospfEventTimeGet(OSPF_EV_REFRESHLSA, reinterpret_cast<uintptr_t>(lsa), ospfLsaRefreshEvent),
              static_cast<uint32_t>(OSPF_REFRESH_DELAY_TICKS));
    EXPECT_EQ(Own(OSPF_LSA_NSSA), nullptr) << "area 1 is no NSSA";

    // The same route offered again unchanged: the same instance.
    const int32_t sequence = ospfLsaSeqGet(lsa);
    Age(lsa);
    EXPECT_EQ(ospfLsaExternalSrcRouteListAdd(&s.route), 1u);
    EXPECT_EQ(ospfLsaSeqGet(Own(OSPF_LSA_AS_EXTERNAL)), sequence);

    // TYPE=1 METRIC=20 as the redistribution applies it to the route.
    s.ext.redistMetricType = OSPF_EXT_METRIC_TYPE_1;
    s.ext.redistMetric = 20;
    EXPECT_EQ(ospfLsaExternalSrcRouteListAdd(&s.route), 1u);
    lsa = Own(OSPF_LSA_AS_EXTERNAL);
    ASSERT_NE(lsa, nullptr);
    got = Read(lsa);
    EXPECT_FALSE(got.type2);
    EXPECT_EQ(got.metric, 20u);
    EXPECT_EQ(ospfLsaSeqGet(lsa), sequence + 1);
}

// Metric LSInfinity for unreachable RIP and EGP routes; the reserved
// setting clears Options bit 0x01; only protocols 1, 2, 5, 8 and 14 give
// LSAs; no AS boundary router status, no type 5.
TEST_F(ospfExtOrigTest, MetricsProtocolsAndTheReservedSetting)
{
    struct caseT {
        uint32_t protocol;
        uint32_t routeMetric;
        uint32_t vid;
        const char *general;  // the last but one with the reserved setting on
        int64_t metric;  // -1: no LSA
        uint8_t options;
        uint32_t forward;
    };
    const uint8_t normal = OSPF_OPT_E | OSPF_OPT_DC | OPT_BIT_0;
    const caseT cases[] = {
        {IP_PROTO_RIP, 15, 1, "ASEXTERNAL=ON", 1, normal, GW1},
        {IP_PROTO_RIP, 16, 1, "ASEXTERNAL=ON", OSPF_LS_INFINITY, normal, GW1},
        {IP_PROTO_EGP, 254, 1, "ASEXTERNAL=ON", 1, normal, GW1},
        {IP_PROTO_EGP, 255, 1, "ASEXTERNAL=ON", OSPF_LS_INFINITY, normal, GW1},
        {IP_PROTO_BGP, 1, 1, "ASEXTERNAL=ON", 1, normal, GW1},
        {IP_PROTO_INTERFACE, 1, 1, "ASEXTERNAL=ON", 1, normal, GW1},
        {IP_PROTO_MANAGEMENT, 1, 1, "ASEXTERNAL=ON", -1, 0, 0},
        {IP_PROTO_STATIC, 1, 1, "ASEXTERNAL=ON", 1, OSPF_OPT_E | OSPF_OPT_DC, GW1},
        {IP_PROTO_STATIC, 1, 1, "ASEXTERNAL=OFF", -1, 0, 0},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(std::to_string(c.protocol) + " " + std::to_string(c.routeMetric) + " " + c.general);
        Configure("", c.general);
        // The last case but one: the reserved setting on.
        ospf_g.cfg.reservedSetting = &c == &cases[7] ? OSPF_ON : OSPF_OFF;
        sourceT &s = Source();
        Route(&s, GW1, c.vid, c.protocol);
        s.route.metric1 = c.routeMetric;
        ospfLsaExternalSrcRouteListAdd(&s.route);
        const ospfLsaT *lsa = Own(OSPF_LSA_AS_EXTERNAL);
        if (c.metric < 0) {
            EXPECT_EQ(lsa, nullptr);
        } else {
            ASSERT_NE(lsa, nullptr);
            const extLsaT got = Read(lsa);
            EXPECT_EQ(got.metric, static_cast<uint32_t>(c.metric));
            EXPECT_EQ(got.options, c.options);
            EXPECT_EQ(got.forward, c.forward);
        }
        ospfLsaExternalSrcRouteListDelete(&s.route);
        EXPECT_EQ(Own(OSPF_LSA_AS_EXTERNAL), nullptr);
        EXPECT_NE(cmdDriverRun("PURGE OSPF").text(16).find("Operation successful"), std::string::npos);
    }
}

// A next hop on an interface where OSPF is not enabled is no forwarding address.
TEST_F(ospfExtOrigTest, ANextHopOffOspfGivesForwardingAddressZero)
{
    Configure("", "ASEXTERNAL=ON");
    EXPECT_NE(cmdDriverRun("DISABLE OSPF INTERFACE=vlan2").text(16).find("Operation successful"), std::string::npos);
    sourceT &s = Source();
    Route(&s, GW2, 2);
    EXPECT_EQ(ospfLsaExternalForwardAddrTest(&s.route), 0u);
    ospfLsaExternalSrcRouteListAdd(&s.route);
    ASSERT_NE(Own(OSPF_LSA_AS_EXTERNAL), nullptr);
    EXPECT_EQ(Read(Own(OSPF_LSA_AS_EXTERNAL)).forward, 0u);
}

// The second source of the same LSA waits behind the first; deleting the
// first makes the LSA from the second, deleting the last flushes it.
TEST_F(ospfExtOrigTest, TheSourceListKeepsTheLsaWhileARouteIsLeft)
{
    Configure("", "ASEXTERNAL=ON");
    sourceT &first = Source();
    sourceT &second = Source();
    Route(&first, GW1, 1);
    Route(&second, GW2, 2);
    second.route.preference = 80;
    second.ext.redistMetric = 5;
    ASSERT_EQ(ospfLsaExternalSrcRouteListAdd(&first.route), 1u);
    const ospfLsaT *lsa = Own(OSPF_LSA_AS_EXTERNAL);
    ASSERT_NE(lsa, nullptr);
    const int32_t sequence = ospfLsaSeqGet(lsa);
    Age(lsa);
    EXPECT_EQ(ospfLsaExternalSrcRouteListAdd(&second.route), 1u);
    EXPECT_EQ(ospfLsaSeqGet(Own(OSPF_LSA_AS_EXTERNAL)), sequence) << "the second source shows nothing yet";
    EXPECT_EQ(ospfLsaExternalSrcFirst(lsa), &first.route);

    EXPECT_EQ(ospfLsaExternalSrcRouteListDelete(&first.route), 1u);
    lsa = Own(OSPF_LSA_AS_EXTERNAL);
    ASSERT_NE(lsa, nullptr);
    EXPECT_EQ(ospfLsaSeqGet(lsa), sequence + 1);
    EXPECT_EQ(Read(lsa).metric, 5u);
    EXPECT_EQ(Read(lsa).forward, GW2);
    EXPECT_EQ(lsa->route, &second.route);

    Age(lsa);
    EXPECT_EQ(ospfLsaExternalSrcRouteListDelete(&second.route), 1u);
    EXPECT_EQ(Own(OSPF_LSA_AS_EXTERNAL), nullptr) << "flushed with its last source";
    EXPECT_EQ(ospfLsaExternalSrcRouteListDelete(&second.route), 0u) << "a source of nothing";

    // An unreachable route sorts behind a reachable one whatever its preference.
    first.route.inactive = 1;
    first.route.preference = 1;
    ospfLsaExternalSrcRouteListAdd(&first.route);
    ospfLsaExternalSrcRouteListAdd(&second.route);
    lsa = Own(OSPF_LSA_AS_EXTERNAL);
    ASSERT_NE(lsa, nullptr);
    EXPECT_EQ(ospfLsaExternalSrcFirst(lsa), &second.route);
}

// Within MinLSInterval the new values wait for the deferred origination,
// which makes the LSA from the first source then.
TEST_F(ospfExtOrigTest, AChangeWithinMinLsIntervalComesOutFiveSecondsLater)
{
    Configure("", "ASEXTERNAL=ON");
    sourceT &s = Source();
    Route(&s, GW1, 1);
    ospfLsaExternalSrcRouteListAdd(&s.route);
    s.ext.redistMetric = 30;
    ospfLsaExternalSrcRouteListAdd(&s.route);
    ASSERT_NE(Own(OSPF_LSA_AS_EXTERNAL), nullptr);
    EXPECT_EQ(Read(Own(OSPF_LSA_AS_EXTERNAL)).metric, 1u) << "deferred";
    for (uint32_t second = 0; second < OSPF_LSA_MIN_INTERVAL; ++second) {
        for (const ospfLsaT *lsa = ospfLsdb_g.allHead; lsa != nullptr; lsa = lsa->allNext)
            const_cast<ospfLsaT *>(lsa)->secondsInstalled++;
        Tick(OSPF_TICKS_PER_SECOND);
    }
    ASSERT_NE(Own(OSPF_LSA_AS_EXTERNAL), nullptr);
    EXPECT_EQ(Read(Own(OSPF_LSA_AS_EXTERNAL)).metric, 30u);
}

// With "asexternal=nssa" only type-7 LSAs go out, into the NSSA; a router
// that is no border router sets the P bit and, its next hop being off
// OSPF, takes the address of its NSSA interface as forwarding address.
TEST_F(ospfExtOrigTest, ExternalsIntoNssasOnlyGiveType7WithThePBit)
{
    Configure("STUBAREA=NSSA", "ASEXTERNAL=NSSA", false);
    ASSERT_NE(ospfAreaActivity_g.areaBorder, OSPF_ACTIVITY_YES);
    ospf_g.debugBits = OSPF_DEBUG_NSSA;
    sourceT &s = Source();
    Route(&s, GW1, 1);
    EXPECT_EQ(ospfLsaExternalSrcRouteListAdd(&s.route), 1u);
    EXPECT_EQ(Own(OSPF_LSA_AS_EXTERNAL), nullptr);
    const ospfLsaT *lsa = Own(OSPF_LSA_NSSA);
    ASSERT_NE(lsa, nullptr);
    const extLsaT got = Read(lsa);
    EXPECT_EQ(got.options, OSPF_OPT_NP | OSPF_OPT_DC | OPT_BIT_0);
    EXPECT_TRUE(got.type2);
    EXPECT_EQ(got.forward, ipgAddr(198, 18, 2, 1));
    EXPECT_EQ(lsa->area, area1_);
    const std::string debug = cmdDriverCollect().text(16);
    for (const char *line : {"\r\nNSSA DEBUG: ospfLsaExternalSrcRouteListAdd make NSSA LSA for area:0.0.0.1",
                             "\r\nNSSA DEBUG: ospfLsaExternalSrcRouteListAdd NSSA ASBR type 5 LSA not made",
                             "\r\nNSSA DEBUG: ospfMakeExternalLSA external LSA type proto:2",
                             "\r\nNSSA DEBUG: ospfMakeExternalLSA LSA id:198.18.60.0 externalType:7",
                             "\r\nNSSA DEBUG: ospfMakeExternalLsaGuts creating type:7 LSA id:198.18.60.0 Mask:255.255.255.0",
                             "\r\nNSSA DEBUG: ospfMakeExternalLsaGuts type:7 LSA id:198.18.60.0 no range found P Bit set",
                             "\r\nNSSA DEBUG: ospfMakeExternalLsaGuts find non zero forwarding address",
                             "\r\nNSSA DEBUG: ospfLsaGetForwardingAddress first non OSPF interface",
                             "\r\nNSSA DEBUG: ospfMakeExternalLsaGuts flooding type:7 LSA id:198.18.60.0 area:0.0.0.1"})
        EXPECT_NE(debug.find(line), std::string::npos) << line << "\nin:" << debug;

    EXPECT_EQ(ospfLsaExternalSrcRouteListDelete(&s.route), 1u);
    EXPECT_EQ(Own(OSPF_LSA_NSSA), nullptr);
    EXPECT_NE(cmdDriverCollect().text(16).find("\r\nNSSA DEBUG: ospfLsaExternalSrcRouteListDelete type 7 LSA:198.18.60.0 found"),
              std::string::npos);
}

// An NSSA AS boundary router that is also an area border router makes its
// type-7 LSAs without the P bit, and its type-5 LSA beside them.
TEST_F(ospfExtOrigTest, AnNssaBorderRouterMakesType7WithoutThePBit)
{
    Configure("STUBAREA=NSSA", "ASEXTERNAL=ON");
    ASSERT_EQ(ospfAreaActivity_g.areaBorder, OSPF_ACTIVITY_YES);
    sourceT &s = Source();
    Route(&s, GW1, 1);
    EXPECT_EQ(ospfLsaExternalSrcRouteListAdd(&s.route), 2u);
    const ospfLsaT *type7 = Own(OSPF_LSA_NSSA);
    ASSERT_NE(type7, nullptr);
    const extLsaT got = Read(type7);
    EXPECT_EQ(got.options, OSPF_OPT_DC | OPT_BIT_0);
    EXPECT_EQ(got.forward, GW1);
    ASSERT_NE(Own(OSPF_LSA_AS_EXTERNAL), nullptr);
    EXPECT_EQ(Read(Own(OSPF_LSA_AS_EXTERNAL)).options, OSPF_OPT_E | OSPF_OPT_DC | OPT_BIT_0);

    EXPECT_EQ(ospfLsaExternalSrcRouteListDelete(&s.route), 2u);
    EXPECT_EQ(Own(OSPF_LSA_NSSA), nullptr);
    EXPECT_EQ(Own(OSPF_LSA_AS_EXTERNAL), nullptr);
}

// A type-7 LSA inside a range that is not advertised gets no P bit.
TEST_F(ospfExtOrigTest, ARangeNotAdvertisedKeepsThePBitClear)
{
    Configure("STUBAREA=NSSA", "ASEXTERNAL=NSSA", false);
    EXPECT_NE(cmdDriverRun("ADD OSPF RANGE=198.18.60.0 AREA=0.0.0.1 MASK=255.255.252.0 EFFECT=DONOTADVERTISE")
                  .text(16)
                  .find("Operation successful"),
              std::string::npos);
    sourceT &s = Source();
    Route(&s, GW1, 1);
    ospfLsaExternalSrcRouteListAdd(&s.route);
    ASSERT_NE(Own(OSPF_LSA_NSSA), nullptr);
    EXPECT_EQ(Read(Own(OSPF_LSA_NSSA)).options & OSPF_OPT_NP, 0);
}

// A summary address gathers the routes inside it into one LSA with its tag;
// one that is not advertised gives none.
TEST_F(ospfExtOrigTest, ASummaryAddressGathersItsRoutes)
{
    Configure("", "ASEXTERNAL=ON");
    EXPECT_NE(cmdDriverRun("ADD OSPF SUMMARYADDRESS=198.18.60.0 MASK=255.255.252.0 TAG=12").text(16).find(
                  "Operation successful"),
              std::string::npos);
    sourceT &a = Source();
    sourceT &b = Source();
    Route(&a, GW1, 1);
    Route(&b, GW1, 1);
    b.route.dest = ipgAddr(198, 18, 61, 0);
    b.ext.redistMetric = 9;
    ospfLsaExternalSrcRouteListAdd(&a.route);
    ospfLsaExternalSrcRouteListAdd(&b.route);
    EXPECT_EQ(Own(OSPF_LSA_AS_EXTERNAL), nullptr);
    const ospfLsaT *lsa = Own(OSPF_LSA_AS_EXTERNAL, DEST, 0xFFFFFC00);
    ASSERT_NE(lsa, nullptr);
    EXPECT_EQ(Read(lsa).tag, 12u);
    EXPECT_EQ(Read(lsa).metric, 1u) << "the first source shows";
    ospfLsaExternalSrcRouteListDelete(&a.route);
    ospfLsaExternalSrcRouteListDelete(&b.route);
    EXPECT_EQ(Own(OSPF_LSA_AS_EXTERNAL, DEST, 0xFFFFFC00), nullptr);

    EXPECT_NE(cmdDriverRun("SET OSPF SUMMARYADDRESS=198.18.60.0 ADVERTISE=NO").text(16).find("Operation successful"),
              std::string::npos);
    ospfLsaExternalSrcRouteListAdd(&a.route);
    EXPECT_EQ(Own(OSPF_LSA_AS_EXTERNAL, DEST, 0xFFFFFC00), nullptr);
    EXPECT_EQ(Own(OSPF_LSA_AS_EXTERNAL), nullptr);
}

// Stopping a range flushes its summary in every area.
TEST_F(ospfExtOrigTest, AStoppedRangeFlushesItsSummaries)
{
    Configure("", "");
    ospfAreaT *backbone = ospfAreaFind(OSPF_AREA_BACKBONE);
    ASSERT_NE(backbone, nullptr);
    sourceT &s = Source();
    Route(&s, GW2, 2);
    ipRouteT *source = &s.route;
    ospfLsaT *summary = nullptr;
    ospfLsaLookupOwn(backbone, OSPF_LSA_SUMMARY, ipgAddr(198, 18, 2, 0), MASK24, &summary);
    if (summary == nullptr)
        summary = ospfLsaSummaryBuild(backbone, nullptr, OSPF_LSA_SUMMARY, ipgAddr(198, 18, 2, 0), MASK24, source, 0, 1);
    ASSERT_NE(summary, nullptr);
    ospfRangeT *range = ospfRangeFind(1, ipgAddr(198, 18, 2, 0));
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(ospfLsaRangeFlush(range), 1u);
    EXPECT_EQ(ospfLsaAgeOf(ospfLsaAgeGet(summary)), OSPF_LSA_MAX_AGE);
    EXPECT_EQ(ospfLsaRangeFlush(range), 0u) << "nothing live is left";
}

}  // namespace

namespace {

// An area border router without AS boundary router status gives an NSSA
// that takes summaries its default as a type-7 LSA (the general metric and
// type, the area's default cost added), and one that takes none a type-3 default.
TEST_F(ospfExtOrigTest, AnNssaThatTakesSummariesGetsAType7Default)
{
    Configure("STUBAREA=NSSA SUMMARY=SEND STUBMETRIC=5", "");
    ASSERT_EQ(ospfAreaActivity_g.areaBorder, OSPF_ACTIVITY_YES);
    ospfDefaultSummaryUpdate(area1_);
    const ospfLsaT *lsa = Own(OSPF_LSA_NSSA, 0, 0);
    ASSERT_NE(lsa, nullptr);
    const extLsaT got = Read(lsa);
    EXPECT_TRUE(got.type2);
    EXPECT_EQ(got.metric, 5u) << "1 + 5 - 1";
    EXPECT_EQ(got.options & OSPF_OPT_NP, 0) << "a border router sets no P bit";
    ospfLsaT *summary = nullptr;
    ospfLsaLookupOwn(area1_, OSPF_LSA_SUMMARY, 0, 0, &summary);
    EXPECT_TRUE(summary == nullptr || ospfLsaAgeOf(ospfLsaAgeGet(summary)) >= OSPF_LSA_MAX_AGE);

    // Withdrawn with its source: no source list keeps a freed route.
    ospfDefaultSummaryWithdraw(area1_);
    EXPECT_EQ(Own(OSPF_LSA_NSSA, 0, 0), nullptr);
}

}  // namespace

namespace {

// An AS boundary router inside an NSSA that also makes type-5 LSAs gives its
// P-bit type-7 LSA a forwarding address of its own when the next hop is off
// OSPF: with address 0 no translator would ever translate it.
TEST_F(ospfExtOrigTest, APBitType7LsaAlwaysCarriesAForwardingAddress)
{
    Configure("STUBAREA=NSSA", "ASEXTERNAL=ON", false);
    ASSERT_NE(ospfAreaActivity_g.areaBorder, OSPF_ACTIVITY_YES);
    sourceT &s = Source();
    Route(&s, GW1, 1);
    EXPECT_EQ(ospfLsaExternalForwardAddrTest(&s.route), 0u) << "vlan1 is no OSPF interface here";
    EXPECT_EQ(ospfLsaExternalSrcRouteListAdd(&s.route), 2u);
    const ospfLsaT *type7 = Own(OSPF_LSA_NSSA);
    ASSERT_NE(type7, nullptr);
    const extLsaT got = Read(type7);
    EXPECT_NE(got.options & OSPF_OPT_NP, 0);
    EXPECT_EQ(got.forward, ipgAddr(198, 18, 2, 1));
    ASSERT_NE(Own(OSPF_LSA_AS_EXTERNAL), nullptr);
    EXPECT_EQ(Read(Own(OSPF_LSA_AS_EXTERNAL)).forward, 0u) << "a type-5 LSA keeps address 0";
}

}  // namespace

namespace {

// A copy of this router's type-5 LSA that a neighbour still held (an
// instance from before a restart) was flushed as no longer originated;
// the route offered again at once gives a live instance with the next
// number, flooded at its own age: the new instance is no withdrawn one.
TEST_F(ospfExtOrigTest, AFlushedCopyOfItsOwnLsaIsReplacedAtOnceByALiveInstance)
{
    Configure("", "ASEXTERNAL=ON");
    std::vector<uint8_t> bytes(OSPF_EXT_LEN, 0);
    bytes[OSPF_LSA_OFF_OPTIONS] = OSPF_OPT_E;
    bytes[OSPF_LSA_OFF_TYPE] = OSPF_LSA_AS_EXTERNAL;
    ipPut32(&bytes[OSPF_LSA_OFF_LSID], DEST);
    ipPut32(&bytes[OSPF_LSA_OFF_ADV_RTR], RID);
    ipPut32(&bytes[OSPF_LSA_OFF_SEQ], 0x80000005);
    ipPut16(&bytes[OSPF_LSA_OFF_LENGTH], OSPF_EXT_LEN);
    ipPut32(&bytes[OSPF_EXT_OFF_MASK], MASK24);
    ipPut32(&bytes[OSPF_EXT_OFF_METRIC], OSPF_EXT_E_BIT | 20);
    ospfLsaChecksum(bytes.data() + OSPF_LSA_CHECKSUM_START, OSPF_EXT_LEN - OSPF_LSA_CHECKSUM_START,
                    OSPF_LSA_CHECKSUM_POSITION);
    ospfLsaT *copy = ospfLsaCreate(bytes.data(), OSPF_EXT_LEN);
    ASSERT_NE(copy, nullptr);
    ospfNbrT sender{};
    copy->neighbour = &sender;
    ASSERT_EQ(ospfLsaInstall(nullptr, copy), 0u);
    // As the update receive does with a copy it no longer originates.
    copy->withdrawn = 1;
    ospfLsaFlush(copy, nullptr);

    sourceT &s = Source();
    Route(&s, GW1, 1);
    EXPECT_EQ(ospfLsaExternalSrcRouteListAdd(&s.route), 1u);
    const ospfLsaT *lsa = Own(OSPF_LSA_AS_EXTERNAL);
    ASSERT_NE(lsa, nullptr) << "not held back by MinLSInterval behind the received copy";
    EXPECT_EQ(static_cast<uint32_t>(ospfLsaSeqGet(lsa)), 0x80000006u);
    EXPECT_EQ(lsa->withdrawn, 0u) << "a withdrawn instance would be flooded at MaxAge";
    EXPECT_EQ(lsa->neighbour, nullptr);
    EXPECT_EQ(Read(lsa).metric, 1u);
}

}  // namespace
