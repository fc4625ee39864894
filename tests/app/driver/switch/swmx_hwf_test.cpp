// The chip layer's hardware filter slots over the kit model: classifier
// rules become policy rules of kind 4 in filter order, their actions decide
// what frames through the data path do, and the match templates.
#include "class.h"
#include "classint.h"
#include "swmx_vlan_unit.h"
#include "swmxhwf.h"
#include "swmxint.h"

namespace {

constexpr macT HOST_X = {0x02, 0x00, 0x00, 0x00, 0x00, 0x58};
constexpr macT HOST_Y = {0x02, 0x00, 0x00, 0x00, 0x00, 0x59};
constexpr uint32_t RULE_X = 1;
constexpr uint32_t RULE_Y = 2;
constexpr uint32_t RULE_VID = 3;

class SwmxHwFilter : public swmxVlanTest {
protected:
    void SetUp() override
    {
        swmxVlanTest::SetUp();
        swmxPclClear();
        classInit();
        for (uint32_t index = 0; index < 2; ++index)
            ASSERT_EQ(swmxHwFilterDeviceInitialise(&Dyn(index)), 0);
        MacRule(RULE_X, HOST_X);
        MacRule(RULE_Y, HOST_Y);
        classRuleT *vid = classRuleCreate(RULE_VID);
        ASSERT_NE(vid, nullptr);
        vid->l2Type = CLASS_RULE_L2_ETH_TYPE;
        vid->layer2Params = CLASS_L2_VLAN_SET;
        vid->vlan = 1;
        ASSERT_EQ(classRuleInsert(vid), 1u);
        Console();
    }
    void TearDown() override
    {
        swmxPclClear();
        classInit();
        swmxVlanTest::TearDown();
    }
    static void MacRule(uint32_t number, const macT &mac)
    {
        classRuleT *rule = classRuleCreate(number);
        ASSERT_NE(rule, nullptr);
        rule->l2Type = CLASS_RULE_L2_ETH_TYPE;
        rule->layer2Params = CLASS_L2_MACDADDR_SET;
        std::copy(mac.begin(), mac.end(), rule->macDAddr);
        ASSERT_EQ(classRuleInsert(rule), 1u);
    }
    static switchHwFilterActionT Action(uint32_t actions)
    {
        return {actions, 5, 3, 1, nullptr};
    }
    int32_t Add(uint32_t index, uint32_t filter, uint32_t entry, uint32_t rule, uint32_t actions)
    {
        const switchHwFilterActionT action = Action(actions);
        return swmxHwFilterAdd(Instance(index), SWITCH_CONSOLE, filter, entry, rule, &action, 0, 0);
    }
    // The device's entries in policy order, as "filter:rule".
    std::vector<std::string> Entries(uint32_t index)
    {
        std::vector<std::string> entries;
        uint32_t filter = 0;
        uint32_t rule = 0;
        for (uint32_t n = 0; swmxHwFilterEntryAt(&Dyn(index), n, &filter, &rule); ++n)
            entries.push_back(std::to_string(filter) + ":" + std::to_string(rule));
        return entries;
    }
    // Where a frame to the MAC in on device 0's port 1 went: ports reached, CPU copies.
    static std::pair<size_t, size_t> Fate(const macT &to)
    {
        const size_t ports = In(1, EthFrame(to, STATION_A)).size();
        return {ports, SwitchKitTestCpuFramesTake().size()};
    }
};

// Fault: the filter number was taken as the rule's position, so deleting
// filter 1 after A, B (filter 1) and C (filter 2) took B and C.
TEST_F(SwmxHwFilter, EntriesKeepFilterOrderAndADeleteTakesItsOwnRule)
{
    ASSERT_EQ(Add(0, 1, 0, RULE_X, SWITCH_HWF_DISCARD), 0);
    ASSERT_EQ(Add(0, 1, 1, RULE_Y, SWITCH_HWF_DISCARD), 0);
    ASSERT_EQ(Add(0, 2, 0, RULE_VID, SWITCH_HWF_FORWARD), 0);
    EXPECT_EQ(Entries(0), (std::vector<std::string>{"1:1", "1:2", "2:3"}));
    // Filter 1 going, entry by entry from the last.
    ASSERT_EQ(swmxHwFilterDelete(Instance(0), SWITCH_CONSOLE, 1, 1, RULE_Y), 0);
    ASSERT_EQ(swmxHwFilterDelete(Instance(0), SWITCH_CONSOLE, 1, 0, RULE_X), 0);
    EXPECT_EQ(Entries(0), std::vector<std::string>{"2:3"});
    EXPECT_EQ(swmxPclRuleCount(&Dyn(0), SWMX_PCL_KIND_HWFILTER), 1u);
    // An entry added ahead of the filter's first goes before it.
    ASSERT_EQ(Add(0, 2, 0, RULE_X, SWITCH_HWF_DISCARD), 0);
    ASSERT_EQ(Add(0, 1, 0, RULE_Y, SWITCH_HWF_DISCARD), 0);
    EXPECT_EQ(Entries(0), (std::vector<std::string>{"1:2", "2:1", "2:3"}));
    EXPECT_EQ(swmxHwFilterDelete(Instance(0), SWITCH_CONSOLE, 1, 0, RULE_X), SWITCH_ERR_BAD_CONFIG);
    // A device start empties the list and the rules alike.
    ASSERT_EQ(swmxHwFilterDeviceInitialise(&Dyn(0)), 0);
    EXPECT_TRUE(Entries(0).empty());
    EXPECT_EQ(swmxPclRuleCount(&Dyn(0), SWMX_PCL_KIND_HWFILTER), 0u);
}

TEST_F(SwmxHwFilter, ActionsDecideTheFateOfFramesFirstMatchWinning)
{
    DataPathUp();
    EXPECT_EQ(Fate(HOST_X).first, 23u) << "flooded in VLAN 1 before any filter";
    struct caseT {
        uint32_t actions;
        size_t ports;
        size_t cpu;
    };
    for (const caseT &c : {caseT{SWITCH_HWF_DISCARD, 0, 0}, caseT{SWITCH_HWF_DISCARD | SWITCH_HWF_COPY, 0, 1},
                           caseT{SWITCH_HWF_COPY, 23, 1}, caseT{SWITCH_HWF_FORWARD, 23, 0},
                           caseT{SWITCH_HWF_SETL2QOS | SWITCH_HWF_COPY, 23, 1}}) {
        SCOPED_TRACE(c.actions);
        for (uint32_t index = 0; index < 2; ++index)
            ASSERT_EQ(Add(index, 1, 0, RULE_X, c.actions), 0);
        const auto [ports, cpu] = Fate(HOST_X);
        EXPECT_EQ(ports, c.ports);
        EXPECT_EQ(cpu, c.cpu);
        EXPECT_EQ(Fate(HOST_Y).first, 23u) << "other destinations pass";
        for (uint32_t index = 0; index < 2; ++index)
            ASSERT_EQ(swmxHwFilterDelete(Instance(index), SWITCH_CONSOLE, 1, 0, RULE_X), 0);
        EXPECT_EQ(Fate(HOST_X).first, 23u) << "through again once deleted";
    }
    // The first rule decides: a forward rule ahead of a drop rule.
    ASSERT_EQ(Add(0, 1, 0, RULE_VID, SWITCH_HWF_FORWARD), 0);
    ASSERT_EQ(Add(0, 2, 0, RULE_X, SWITCH_HWF_DISCARD), 0);
    EXPECT_EQ(Fate(HOST_X).first, 23u);
}

TEST_F(SwmxHwFilter, RefusalsAndTheRestrictedDevice)
{
    Extended();
    const switchHwFilterActionT action = Action(SWITCH_HWF_DISCARD);
    EXPECT_EQ(swmxHwFilterAdd(Instance(0), SWITCH_CONSOLE, 1, 0, 77, &action, 0, 0), SWMX_HWF_NO_CLASSIFIER);
    EXPECT_EQ(swmxHwFilterAdd(Instance(0), SWITCH_CONSOLE, 1, 0, RULE_X, nullptr, 0, 0), -198);
    EXPECT_NE(Console().find("swmxHwFilterAdd [0] - Invalid ruleActionPt"), std::string::npos);
    EXPECT_EQ(swmxHwFilterDelete(Instance(0), SWITCH_CONSOLE, 0, 0, RULE_X), 2);
    EXPECT_NE(Console().find("swmxHwFilterDelete: inst:0 filterId == 0 therefore cannot delete it\r\n"),
              std::string::npos);
    // A full policy table.
    for (uint32_t n = 0; n < SWMX_PCL_HWFILTER_RULES; ++n)
        ASSERT_EQ(Add(0, 1, n, RULE_X, SWITCH_HWF_DISCARD), 0);
    EXPECT_EQ(Add(0, 1, SWMX_PCL_HWFILTER_RULES, RULE_Y, SWITCH_HWF_DISCARD), -193);
    EXPECT_NE(Console().find("Insufficient space in the hardware packet classifier tables"), std::string::npos);
    EXPECT_EQ(Entries(0).size(), SWMX_PCL_HWFILTER_RULES);
    // The restricted device takes no filters and keeps its list as it is.
    Dyn(1).cfgPt->chip[SWMX_CFG_RESTRICTED] = 1;
    EXPECT_EQ(Add(1, 1, 0, RULE_X, SWITCH_HWF_DISCARD), 2);
    EXPECT_EQ(swmxHwFilterDelete(Instance(1), SWITCH_CONSOLE, 1, 0, RULE_X), 2);
    EXPECT_TRUE(Entries(1).empty());
    Dyn(1).cfgPt->chip[SWMX_CFG_RESTRICTED] = 0;
}

TEST_F(SwmxHwFilter, MatchTemplates)
{
    pclRuleInfoT ring{};
    ASSERT_EQ(swmxPclMatchInfoForZOLT(0, &ring, 300), 0);
    EXPECT_EQ(ring.packetType, SWMX_PCL_PACKET_ETHERNET);
    EXPECT_EQ(ring.matchInfo[0].fieldType, SWMX_PCL_CODE_VID);
    EXPECT_EQ(ring.matchInfo[0].value[0] << 8 | ring.matchInfo[0].value[1], 300);
    EXPECT_EQ(ring.matchInfo[0].mask[0] << 8 | ring.matchInfo[0].mask[1], 0x0FFF);
    EXPECT_EQ(ring.matchInfo[1].fieldType, SWMX_PCL_CODE_MAC_DA);
    EXPECT_EQ(std::vector<uint8_t>(ring.matchInfo[1].value, ring.matchInfo[1].value + 6),
              (std::vector<uint8_t>{0x00, 0xE0, 0x2B, 0x00, 0x00, 0x04}));
    EXPECT_EQ(std::vector<uint8_t>(ring.matchInfo[1].mask, ring.matchInfo[1].mask + 6),
              std::vector<uint8_t>(6, 0xFF));
    // MLD: IPv6, the next header hop-by-hop (layer-3 byte 6) and ICMPv6 as
    // the first byte after the IPv6 header (layer-3 byte 40).
    pclRuleInfoT mld{};
    ASSERT_EQ(swmxPclMatchInfoForMLDSnoop(0, &mld), 0);
    EXPECT_EQ(mld.packetType, SWMX_PCL_PACKET_IPV6);
    EXPECT_EQ(mld.matchInfo[0].fieldType, SWMX_PCL_CODE_IPV6_NEXT_HEADER);
    EXPECT_EQ(mld.matchInfo[0].value[0], 0);
    EXPECT_EQ(mld.matchInfo[1].fieldType, SWMX_PCL_CODE_L3_BYTE40);
    EXPECT_EQ(mld.matchInfo[1].value[0], 58);
    EXPECT_EQ(mld.matchInfo[1].mask[0], 0xFF);
    for (const pclRuleInfoT *info : {&ring, &mld}) {
        EXPECT_EQ(info->next, nullptr);
        for (uint32_t n = 2; n < SWMX_PCL_MAX_MATCH_FIELDS; ++n)
            EXPECT_EQ(info->matchInfo[n].valid, 0);
    }
}

}  // namespace
