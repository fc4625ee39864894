// Summary-LSAs of an area border router: the networks of each area
// summarised by their ranges into the other, the default summary of a stub
// area, and a range that is not advertised.
#include <string>

#include "ipgbytes.h"
#include "ospf_unit.h"
#include "ospfarea.h"
#include "ospfflood.h"
#include "ospfint.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospfspf.h"

namespace {

constexpr uint32_t RID = ipgAddr(198, 18, 0, 1);
constexpr uint32_t MASK24 = 0xFFFFFF00;
constexpr uint32_t NET1 = ipgAddr(198, 18, 1, 0);
constexpr uint32_t NET2 = ipgAddr(198, 18, 2, 0);

class ospfSummaryTest : public ospfTwoVlanTest {
protected:
    // A backbone on vlan1 and area 0.0.0.1 on vlan2, each with a range of
    // its network; `area1` holds the rest of area 1's parameters.
    void Configure(const std::string &area1, const std::string &backboneRange = "")
    {
        for (const std::string &line :
             {std::string("ADD OSPF AREA=BACKBONE"), "ADD OSPF AREA=0.0.0.1 " + area1,
              "ADD OSPF RANGE=198.18.1.0 AREA=BACKBONE MASK=255.255.255.0 " + backboneRange,
              std::string("ADD OSPF RANGE=198.18.2.0 AREA=0.0.0.1 MASK=255.255.255.0"),
              std::string("ADD OSPF INTERFACE=vlan1 AREA=BACKBONE"),
              std::string("ADD OSPF INTERFACE=vlan2 AREA=0.0.0.1"), std::string("SET OSPF ROUTERID=198.18.0.1"),
              std::string("ENABLE OSPF")})
            EXPECT_NE(cmdDriverRun(line).text(16).find("Operation successful"), std::string::npos) << line;
        backbone_ = ospfAreaFind(OSPF_AREA_BACKBONE);
        area1_ = ospfAreaFind(1);
        ASSERT_NE(backbone_, nullptr);
        ASSERT_NE(area1_, nullptr);
        for (ospfAreaT *area : {backbone_, area1_}) {
            for (ospfIfT *ifc = area->ifList; ifc != nullptr; ifc = ifc->areaNext)
                ifc->state = OSPF_IFS_WAITING;
        }
        ASSERT_EQ(ospfAreaActivity_g.areaBorder, OSPF_ACTIVITY_YES);
        Update();
    }
    // The router-LSAs of the interfaces as they are now, then a route
    // calculation, whose routes (the areas' own networks) and its end give
    // the summaries.
    static void Update()
    {
        for (ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next) {
            if (ospfLsaT *own = ospfLsaLookup(area, OSPF_LSA_ROUTER, RID, RID))
                own->secondsInstalled = OSPF_LSA_MIN_INTERVAL;
            ospfMakeRouterLsa(area, 0);
        }
        ospfRouteCalculate();
    }
    // This router's live type-3 summary of (lsId, mask) in the area: its
    // metric, or -1 when there is none.
    static int64_t Summary(ospfAreaT *area, uint32_t lsId, uint32_t mask)
    {
        const ospfLsaT *lsa = ospfLsaLookupNet(area, OSPF_LSA_SUMMARY, lsId, mask, RID);
        if (lsa == nullptr || ospfLsaAgeOf(ospfLsaAgeGet(lsa)) >= OSPF_LSA_MAX_AGE)
            return -1;
        EXPECT_EQ(ospfLsaChecksum(const_cast<uint8_t *>(ospfLsaData(lsa)) + 2, ospfLsaLengthGet(lsa) - 2, 0), 0u);
        return ipGet32(ospfLsaData(lsa) + OSPF_SUM_OFF_METRIC) & 0xFFFFFF;
    }
    uint32_t Cost(uint32_t vid) const { return ospfIfFind(ipIfIdVlan(vid), 0, 0)->cost; }

    ospfAreaT *backbone_ = nullptr;
    ospfAreaT *area1_ = nullptr;
};

TEST_F(ospfSummaryTest, EachAreaGetsTheOthersRangesAndAStubAreaItsDefault)
{
    Configure("STUBAREA=ON SUMMARY=SEND STUBMETRIC=7");
    EXPECT_EQ(Summary(area1_, NET1, MASK24), Cost(1));
    EXPECT_EQ(Summary(backbone_, NET2, MASK24), Cost(2));
    EXPECT_EQ(Summary(area1_, 0, 0), 7);
    EXPECT_EQ(Summary(backbone_, 0, 0), -1) << "the backbone is no stub area";
    EXPECT_EQ(Summary(area1_, NET2, MASK24), -1) << "an area's own network stays out of its summaries";

    // A new stub metric changes the default summary.
    EXPECT_NE(cmdDriverRun("SET OSPF AREA=0.0.0.1 STUBMETRIC=9").text(16).find("Operation successful"),
              std::string::npos);
    ospfLsaLookupNet(area1_, OSPF_LSA_SUMMARY, 0, 0, RID)->secondsInstalled = OSPF_LSA_MIN_INTERVAL;
    Update();
    EXPECT_EQ(Summary(area1_, 0, 0), 9);
}

TEST_F(ospfSummaryTest, AStubAreaWithoutSummariesGetsOnlyItsDefault)
{
    Configure("STUBAREA=ON");
    EXPECT_EQ(Summary(area1_, NET1, MASK24), -1);
    EXPECT_EQ(Summary(area1_, 0, 0), 1);
    EXPECT_EQ(Summary(backbone_, NET2, MASK24), Cost(2));
}

TEST_F(ospfSummaryTest, ARangeNotAdvertisedHidesItsNetworksAndComesBackWhenAdvertised)
{
    Configure("STUBAREA=OFF", "EFFECT=DONOTADVERTISE");
    EXPECT_EQ(Summary(area1_, NET1, MASK24), -1);
    EXPECT_EQ(Summary(backbone_, NET2, MASK24), Cost(2));
    EXPECT_NE(cmdDriverRun("SET OSPF RANGE=198.18.1.0 EFFECT=ADVERTISE").text(16).find("Operation successful"),
              std::string::npos);
    EXPECT_EQ(Summary(area1_, NET1, MASK24), Cost(1));
}

// Without a second active area the router is no border router: it keeps no
// summaries.
TEST_F(ospfSummaryTest, LeavingTheBorderFlushesTheSummaries)
{
    Configure("STUBAREA=OFF");
    ASSERT_EQ(Summary(area1_, NET1, MASK24), Cost(1));
    ospfAreaActivity_g.areaBorder = OSPF_ACTIVITY_NO;
    Update();
    EXPECT_EQ(Summary(area1_, NET1, MASK24), -1);
    EXPECT_EQ(Summary(backbone_, NET2, MASK24), -1);
}

// Routers without demand-circuit support in area 1 make the border router
// tell the backbone with an indication-LSA, once.
TEST_F(ospfSummaryTest, AnAreaWithoutDemandCircuitSupportGetsTheOthersAnIndication)
{
    Configure("STUBAREA=OFF");
    ospfIndicationLsaCheck();
    EXPECT_EQ(ospfLsaLookup(backbone_, OSPF_LSA_AS_SUMMARY, RID, RID), nullptr) << "every router supports them";

    // Area 1 holds an LSA with the DC bit clear; every LSA of the backbone has it set.
    area1_->lsdbCounts.dcClearCount = 1;
    backbone_->lsdbCounts.dcClearCount = 0;
    ospfIndicationLsaCheck();
    const ospfLsaT *indication = ospfLsaLookup(backbone_, OSPF_LSA_AS_SUMMARY, RID, RID);
    ASSERT_NE(indication, nullptr);
    EXPECT_EQ(ipGet32(ospfLsaData(indication) + OSPF_SUM_OFF_METRIC) & 0xFFFFFF, OSPF_LS_INFINITY);
    EXPECT_EQ(ospfLsaOptionsGet(indication) & OSPF_OPT_DC, 0);
    EXPECT_EQ(ospfLsaLookup(area1_, OSPF_LSA_AS_SUMMARY, RID, RID), nullptr) << "not into the area that has them";
    const int32_t sequence = ospfLsaSeqGet(indication);
    ospfIndicationLsaCheck();
    EXPECT_EQ(ospfLsaSeqGet(ospfLsaLookup(backbone_, OSPF_LSA_AS_SUMMARY, RID, RID)), sequence)
        << "an area that has this router's indication needs no other";
}

// At the top of the sequence space the instance is flushed and the router-LSA
// comes again 2 seconds later.
TEST_F(ospfSummaryTest, TheLastSequenceNumberFlushesAndOriginatesAgainLater)
{
    Configure("STUBAREA=OFF");
    ospfLsaT *present = ospfLsaLookup(backbone_, OSPF_LSA_ROUTER, RID, RID);
    ASSERT_NE(present, nullptr);
    uint8_t *data = ospfLsaData(present);
    ipPut32(data + OSPF_LSA_OFF_SEQ, OSPF_LSA_MAX_SEQ);
    present->secondsInstalled = OSPF_LSA_MIN_INTERVAL;
    ospfMakeRouterLsa(backbone_, 0);
    EXPECT_EQ(ospfLsaLookup(backbone_, OSPF_LSA_ROUTER, RID, RID), present);
    EXPECT_EQ(ospfLsaAgeOf(ospfLsaAgeGet(present)), OSPF_LSA_MAX_AGE);
    EXPECT_EQ(ospfEventTimeGet(OSPF_EV_ROUTER_LSA, reinterpret_cast<uintptr_t>(backbone_), ospfRouterLsaEvent),
              static_cast<uint32_t>(OSPF_ROUTER_LSA_WRAP_DELAY_TICKS));
}

}  // namespace
