// Start, stop and activation: configured interfaces and hosts take part in
// an area only while a started range of that area covers them.
#include <vector>

#include "ospf_unit.h"
#include "ospfarea.h"
#include "ospfint.h"
#include "ospfmain.h"
#include "ospfrange.h"
#include "ospfstart.h"

namespace {

constexpr uint32_t MASK24 = 0xFFFFFF00;

class ospfStartTest : public ospfTest {
protected:
    void SetUp() override
    {
        ospfTest::SetUp();
        ospf_g.cfg.routerId = ipgAddr(198, 18, 0, 1);
    }
    static ospfAreaT *Area(uint32_t areaId)
    {
        ospfAreaCfgT cfg{};
        ospfAreaCfgDefaults(&cfg, OSPF_AREA_MODE_CMD);
        cfg.areaId = areaId;
        ospfAreaT *area = nullptr;
        EXPECT_EQ(ospfAreaAdd(&area, &cfg, OSPF_AREA_MODE_CMD), OSPF_AREA_ADD_OK);
        return area;
    }
    static ospfRangeT *Range(uint32_t areaId, uint32_t address, uint32_t mask)
    {
        ospfRangeCfgT cfg{};
        ospfRangeCfgDefaults(&cfg, 0);
        cfg.areaId = areaId;
        cfg.address = address;
        cfg.mask = mask;
        ospfRangeT *range = nullptr;
        EXPECT_EQ(ospfRangeAdd(&range, &cfg, 0), OSPF_ADD_OK);
        return range;
    }
    // An OSPF interface on VLAN `vid` (its IP interface made first) in the area.
    ospfIfT *Interface(uint32_t vid, uint32_t address, uint32_t areaId)
    {
        VlanNetwork(vid, address, MASK24);
        ospfIfCfgT cfg{};
        ospfIfCfgDefaults(&cfg, ipIfIdVlan(vid), 0);
        cfg.areaId = areaId;
        ospfIfT *intf = nullptr;
        EXPECT_EQ(ospfIfAdd(&intf, &cfg, (ipIfIdVlan(vid) >> 8) & 0xFF), OSPF_IF_ADD_OK);
        return intf;
    }
};

TEST_F(ospfStartTest, OnlyInterfacesARangeCoversJoinTheArea)
{
    ospfAreaT *backbone = Area(OSPF_AREA_BACKBONE);
    Range(OSPF_AREA_BACKBONE, ipgAddr(198, 18, 1, 0), MASK24);
    ospfIfT *covered = Interface(1, ipgAddr(198, 18, 1, 1), OSPF_AREA_BACKBONE);
    ospfIfT *outside = Interface(2, ipgAddr(198, 18, 2, 1), OSPF_AREA_BACKBONE);
    ASSERT_EQ(ospfEnable(16), 1u);
    EXPECT_EQ(covered->area, backbone);
    EXPECT_NE(covered->state, OSPF_IFS_DOWN);
    EXPECT_EQ(outside->area, nullptr);
    EXPECT_EQ(outside->state, OSPF_IFS_DOWN);
    EXPECT_EQ(backbone->ifList, covered);
    EXPECT_EQ(backbone->active, 1u);
    Tick(20);
    const std::vector<std::vector<uint8_t>> sent = Sent();
    EXPECT_FALSE(sent.empty()) << "the covered interface sends its Hellos";
    for (const std::vector<uint8_t> &packet : sent) {
        const uint32_t source = packet[12] << 24 | packet[13] << 16 | packet[14] << 8 | packet[15];
        EXPECT_EQ(source, ipgAddr(198, 18, 1, 1)) << "only the covered interface speaks OSPF";
    }
}

TEST_F(ospfStartTest, StoppingTheOnlyCoveringRangeTakesTheInterfaceOut)
{
    ospfAreaT *backbone = Area(OSPF_AREA_BACKBONE);
    ospfRangeT *range = Range(OSPF_AREA_BACKBONE, ipgAddr(198, 18, 1, 0), MASK24);
    ospfIfT *intf = Interface(1, ipgAddr(198, 18, 1, 1), OSPF_AREA_BACKBONE);
    ASSERT_EQ(ospfEnable(16), 1u);
    ASSERT_EQ(intf->area, backbone);
    EXPECT_EQ(range->countUp, 1u);
    EXPECT_EQ(ospfRangeStop(range), 1u);
    EXPECT_EQ(intf->area, nullptr);
    EXPECT_EQ(intf->state, OSPF_IFS_DOWN);
    EXPECT_EQ(backbone->ifList, nullptr);
    EXPECT_EQ(backbone->rangeList, nullptr);
    EXPECT_EQ(range->area, nullptr);
    EXPECT_EQ(range->countUp, 0u);
    // Started again, the range brings the interface back.
    EXPECT_EQ(ospfRangeStart(range, OSPF_AREA_BACKBONE, 1), 1u);
    EXPECT_EQ(intf->area, backbone);
}

TEST_F(ospfStartTest, RangesThatCannotStartActivateNothing)
{
    Area(OSPF_AREA_BACKBONE);
    ospfRangeT *good = Range(OSPF_AREA_BACKBONE, ipgAddr(198, 18, 0, 0), 0xFFFF0000);
    ASSERT_EQ(ospfEnable(16), 1u);
    ASSERT_NE(good->area, nullptr);
    const struct {
        const char *what;
        uint32_t address;
        uint32_t mask;
    } cases[] = {
        {"mask with a hole", ipgAddr(198, 19, 0, 0), 0xFF00FF00},
        {"address bits outside the mask", ipgAddr(198, 19, 1, 1), MASK24},
        {"overlaps a started range", ipgAddr(198, 18, 1, 0), MASK24},
    };
    for (const auto &c : cases) {
        ospfRangeT range{};
        range.cfg.areaId = OSPF_AREA_BACKBONE;
        range.cfg.address = c.address;
        range.cfg.mask = c.mask;
        EXPECT_EQ(ospfRangeStart(&range, OSPF_AREA_BACKBONE, 1), 0u) << c.what;
        EXPECT_EQ(range.area, nullptr) << c.what;
    }
}

TEST_F(ospfStartTest, HostsJoinTheAreaOfTheirCoveringRangeInAddressOrder)
{
    ospfAreaT *backbone = Area(OSPF_AREA_BACKBONE);
    ospfRangeT *range = Range(OSPF_AREA_BACKBONE, ipgAddr(198, 18, 1, 0), MASK24);
    ospfHostT *high = nullptr;
    ospfHostT *low = nullptr;
    ospfHostT *outside = nullptr;
    ASSERT_EQ(ospfHostAdd(&high, ipgAddr(198, 18, 1, 9), 0xFFFFFFFF, 0, 1, OSPF_HOST_CONFIGURED, 0), OSPF_ADD_OK);
    ASSERT_EQ(ospfHostAdd(&low, ipgAddr(198, 18, 1, 5), 0xFFFFFFFF, 0, 1, OSPF_HOST_CONFIGURED, 0), OSPF_ADD_OK);
    ASSERT_EQ(ospfHostAdd(&outside, ipgAddr(198, 18, 7, 1), 0xFFFFFFFF, 0, 1, OSPF_HOST_CONFIGURED, 0), OSPF_ADD_OK);
    ASSERT_EQ(ospfEnable(16), 1u);
    EXPECT_EQ(backbone->hostList, low);
    EXPECT_EQ(low->areaNext, high);
    EXPECT_EQ(high->areaNext, nullptr);
    EXPECT_EQ(backbone->hostCount, 2u);
    EXPECT_EQ(range->countUp, 2u);
    EXPECT_EQ(outside->active, 0u);
    EXPECT_EQ(ospfHostShutdown(low), 1u);
    EXPECT_EQ(backbone->hostList, high);
    EXPECT_EQ(range->countUp, 1u);
    EXPECT_EQ(ospfHostShutdown(low), 0u) << "a host already out";
}

TEST_F(ospfStartTest, DisableStopsEveryAreaAndEnableBringsThemBack)
{
    ospfAreaT *backbone = Area(OSPF_AREA_BACKBONE);
    ospfAreaT *area1 = Area(1);
    Range(OSPF_AREA_BACKBONE, ipgAddr(198, 18, 1, 0), MASK24);
    Range(1, ipgAddr(198, 18, 2, 0), MASK24);
    ospfIfT *a = Interface(1, ipgAddr(198, 18, 1, 1), OSPF_AREA_BACKBONE);
    ospfIfT *b = Interface(2, ipgAddr(198, 18, 2, 1), 1);
    ASSERT_EQ(ospfEnable(16), 1u);
    EXPECT_EQ(a->area, backbone);
    EXPECT_EQ(b->area, area1);
    ASSERT_EQ(ospfDisable(16), 1u);
    EXPECT_EQ(backbone->active, 0u);
    EXPECT_EQ(area1->active, 0u);
    EXPECT_EQ(a->area, nullptr);
    EXPECT_EQ(b->area, nullptr);
    EXPECT_EQ(ospf_g.runState, OSPF_RUN_STOPPED);
    EXPECT_EQ(ospfEventWalk(nullptr, 0), 0u) << "no timer of a stopped OSPF stays";
    ASSERT_EQ(ospfEnable(16), 1u);
    EXPECT_EQ(a->area, backbone);
    EXPECT_EQ(b->area, area1);
}

TEST_F(ospfStartTest, PurgeDeletesEveryConfiguredRecordAndResetsTheConfiguration)
{
    Area(OSPF_AREA_BACKBONE);
    Range(OSPF_AREA_BACKBONE, ipgAddr(198, 18, 1, 0), MASK24);
    Interface(1, ipgAddr(198, 18, 1, 1), OSPF_AREA_BACKBONE);
    ospf_g.cfg.logging = 1;
    ospf_g.debugBits = OSPF_DEBUG_IF_STATE;
    ASSERT_EQ(ospfEnable(16), 1u);
    EXPECT_EQ(ospfPurge(), 1u);
    EXPECT_EQ(ospfAreaList_g, nullptr);
    EXPECT_EQ(ospfRangeList_g, nullptr);
    for (const ospfIfT *intf = ospfIfs_g.first; intf != nullptr; intf = intf->next)
        EXPECT_NE(intf->dynamic, OSPF_IF_CONFIGURED);
    EXPECT_EQ(ospfIsEnabled(), 0u);
    EXPECT_EQ(ospf_g.cfg.routerId, 0u);
    EXPECT_EQ(ospf_g.cfg.logging, 0u);
    EXPECT_EQ(ospf_g.debugBits, 0u);
    EXPECT_EQ(ospf_g.runState, OSPF_RUN_STOPPED);
}

// A refused change leaves the interfaces as they were.
TEST_F(ospfStartTest, PassiveDefaultReachesTheInterfacesOnlyWhenTheChangeIsAccepted)
{
    Area(OSPF_AREA_BACKBONE);
    Range(OSPF_AREA_BACKBONE, ipgAddr(198, 18, 1, 0), MASK24);
    ospfIfT *intf = Interface(1, ipgAddr(198, 18, 1, 1), OSPF_AREA_BACKBONE);
    ASSERT_EQ(intf->cfg.passive, 0u);
    ospfCfgGeneralT cfg = ospf_g.cfg;
    cfg.passiveDefault = 1;
    cfg.routerId = 0;
    EXPECT_EQ(ospfCfgGeneralChange(16, &cfg, OSPF_CHG_PASSIVE | OSPF_CHG_ROUTER_ID), 0u);
    EXPECT_EQ(intf->cfg.passive, 0u);
    EXPECT_EQ(ospf_g.cfg.passiveDefault, 0u);
    EXPECT_EQ(ospfCfgGeneralChange(16, &cfg, OSPF_CHG_PASSIVE), 1u);
    EXPECT_EQ(intf->cfg.passive, 1u);
    EXPECT_EQ(ospf_g.cfg.passiveDefault, 1u);
}

// As the range commands do while OSPF is disabled: the range attaches, its
// interface waits for OSPF to start.
TEST_F(ospfStartTest, ARangeStartedWhileDisabledBringsItsInterfaceInAtEnable)
{
    ospfAreaT *backbone = Area(OSPF_AREA_BACKBONE);
    ospfRangeT *range = Range(OSPF_AREA_BACKBONE, ipgAddr(198, 18, 1, 0), MASK24);
    ospfIfT *intf = Interface(1, ipgAddr(198, 18, 1, 1), OSPF_AREA_BACKBONE);
    EXPECT_EQ(ospfRangeStart(range, OSPF_AREA_BACKBONE, 0), 1u);
    EXPECT_EQ(range->area, backbone);
    EXPECT_EQ(intf->area, nullptr);
    ASSERT_EQ(ospfEnable(16), 1u);
    EXPECT_EQ(intf->area, backbone);
    EXPECT_EQ(range->countUp, 1u);
}

}  // namespace
