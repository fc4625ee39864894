// The chip layer's hardware filter slots over the kit model: classifier
// rules become policy rules of user 4 in filter order, their actions decide
// what frames through the data path do, and the match templates.
#include "class.h"
#include "classint.h"
#include "swmx_pcl_unit.h"
#include "swihwf.h"
#include "swmxhwf.h"
#include "swmxint.h"
#include "switchkit_log.h"

namespace {

constexpr macT HOST_X = {0x02, 0x00, 0x00, 0x00, 0x00, 0x58};
constexpr macT HOST_Y = {0x02, 0x00, 0x00, 0x00, 0x00, 0x59};
constexpr uint32_t RULE_X = 1;
constexpr uint32_t RULE_Y = 2;
constexpr uint32_t RULE_VID = 3;

class SwmxHwFilter : public swmxPclEntryTest {
protected:
    void SetUp() override
    {
        swmxPclEntryTest::SetUp();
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
        classInit();
        swmxPclEntryTest::TearDown();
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
    // Classifier `number` on IP protocol TCP and destination ports
    // first..last (one port when they are the same).
    static void TcpRule(uint32_t number, uint16_t first, uint16_t last)
    {
        classRuleT *rule = classRuleCreate(number);
        ASSERT_NE(rule, nullptr);
        rule->l2Type = CLASS_RULE_L2_ETH_TYPE;
        rule->layer2Params = CLASS_L2_PROTOCOL_SET;
        rule->protocolKind = CLASS_PROTOCOL_NAMED;
        rule->protocolIsIp = 1;
        rule->layer3RuleType = CLASS_RULE_L3_IP_TYPE;
        rule->layer3Params = CLASS_L3_IP_PROTOCOL_SET;
        rule->ipProtocol = 6;
        rule->layer4RuleType = CLASS_RULE_L4_TCP_TYPE;
        rule->layer4Params = CLASS_L4_TCP_DPORT_SET;
        rule->l4DPort = first;
        if (last != first) {
            rule->layer4Params = CLASS_L4_TCP_DPORT_RANGE_SET;
            rule->l4DPortEnd = last;
        }
        ASSERT_EQ(classRuleInsert(rule), 1u);
    }
    // A TCP frame to the MAC and destination port.
    static std::vector<uint8_t> TcpTo(const macT &to, uint16_t port)
    {
        ipFlowT flow{Ip(198, 18, 0, 1), Ip(198, 18, 0, 2)};
        flow.destinationPort = port;
        std::vector<uint8_t> frame = UdpFrame(to, STATION_A, flow);
        frame[14 + 9] = 6;
        return frame;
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
    EXPECT_EQ(UserRules(Dyn(0), SWMX_PCL_USER_HWFILTER), 1u);
    // An entry added ahead of the filter's first goes before it.
    ASSERT_EQ(Add(0, 2, 0, RULE_X, SWITCH_HWF_DISCARD), 0);
    ASSERT_EQ(Add(0, 1, 0, RULE_Y, SWITCH_HWF_DISCARD), 0);
    EXPECT_EQ(Entries(0), (std::vector<std::string>{"1:2", "2:1", "2:3"}));
    EXPECT_EQ(swmxHwFilterDelete(Instance(0), SWITCH_CONSOLE, 1, 0, RULE_X), SWITCH_ERR_BAD_CONFIG);
    // A device start empties the list.
    ASSERT_EQ(swmxHwFilterDeviceInitialise(&Dyn(0)), 0);
    EXPECT_TRUE(Entries(0).empty());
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
    // A device whose rule space takes 16 rules: the 17th is refused.
    constexpr uint32_t SPACE = 16;
    swmxPclMgmtDb_g->instances[0].maxNumEntries = SPACE;
    for (uint32_t n = 0; n < SPACE; ++n)
        ASSERT_EQ(Add(0, 1, n, RULE_X, SWITCH_HWF_DISCARD), 0) << n;
    EXPECT_EQ(Add(0, 1, SPACE, RULE_Y, SWITCH_HWF_DISCARD), -193);
    EXPECT_NE(Console().find("Insufficient space in the hardware packet classifier tables"), std::string::npos);
    EXPECT_EQ(Entries(0).size(), SPACE);
    // The restricted device takes no filters and keeps its list as it is.
    Dyn(1).cfgPt->chip[SWMX_CFG_RESTRICTED] = 1;
    EXPECT_EQ(Add(1, 1, 0, RULE_X, SWITCH_HWF_DISCARD), 2);
    EXPECT_EQ(swmxHwFilterDelete(Instance(1), SWITCH_CONSOLE, 1, 0, RULE_X), 2);
    EXPECT_TRUE(Entries(1).empty());
    Dyn(1).cfgPt->chip[SWMX_CFG_RESTRICTED] = 0;
}

// A TCP destination port range goes through the check, the conversion and
// the expansion: its blocks cover exactly the range; a classifier the check
// refuses programs nothing.
TEST_F(SwmxHwFilter, APortRangeDropsExactlyItsPortsAndARefusalProgramsNothing)
{
    constexpr uint32_t RULE_RANGE = 4;
    constexpr uint32_t RULE_IPV6 = 5;
    DataPathUp();
    ASSERT_NO_FATAL_FAILURE(TcpRule(RULE_RANGE, 1000, 1100));
    ASSERT_EQ(Add(0, 1, 0, RULE_RANGE, SWITCH_HWF_DISCARD), 0);
    for (uint16_t port : {999, 1000, 1023, 1024, 1050, 1100, 1101, 2000}) {
        const bool dropped = port >= 1000 && port <= 1100;
        EXPECT_EQ(In(1, TcpTo(HOST_X, port)).empty(), dropped) << port;
    }
    SwitchKitTestCpuFramesTake();
    // IPv6 source addresses (on IPv6 in Ethernet II) are refused with the
    // reason; nothing written.
    classRuleT *ipv6 = classRuleCreate(RULE_IPV6);
    ASSERT_NE(ipv6, nullptr);
    ipv6->l2Type = CLASS_RULE_L2_ETH_TYPE;
    ipv6->layer2Params = CLASS_L2_PROTOCOL_SET | CLASS_L2_ETHFORMAT_SET;
    ipv6->ethFormat = CLASS_ETHFORMAT_ETHII_UNTAGGED;
    ipv6->protocolKind = CLASS_PROTOCOL_ETHII;
    ipv6->protocolValue[0] = 0x86;
    ipv6->protocolValue[1] = 0xDD;
    ipv6->layer3RuleType = CLASS_RULE_L3_IPV6_TYPE;
    ipv6->layer3Params = CLASS_L3_IP_SADDR_SET;
    ipv6->source.ip.family = 6;
    ipv6->source.ip.address[0] = 0x20;
    ASSERT_EQ(classRuleInsert(ipv6), 1u);
    Console();
    SwitchKitCallLogClear();
    EXPECT_LT(Add(0, 1, 1, RULE_IPV6, SWITCH_HWF_DISCARD), 0);
    const std::string console = Console();
    EXPECT_NE(console.find("Classifier 5 cannot be used for the following reason:\r\n"
                           "  Classification based on IPv6 address is not supported by this operation"),
              std::string::npos)
        << console;
    for (const switchKitCallT &call : SwitchKitCallLogGet())
        EXPECT_NE(call.name, "gtPclAddPceBlock");
    EXPECT_EQ(Entries(0), (std::vector<std::string>{"1:4"}));
}

// A rule redefined while in a filter on both devices, as SET CLASSIFIER
// has the filter lists reprogram it, from one policy entry to a port range
// of two blocks ahead of another filter: the devices drop exactly the new
// range, the later filter's delete takes that filter's rule, and once both
// filters are gone nothing drops and no rule is left. Fault: each device
// deleted and added the entry in turn, and the second device's copy kept
// the rule manager's shared record at one block, so the later filter's
// delete took the range's second block and left its own rule dropping.
TEST_F(SwmxHwFilter, ARuleRedefinedToMoreBlocksLeavesTheLaterFiltersTheirOwnRules)
{
    constexpr uint32_t RULE_TCP = 4;
    ASSERT_NO_FATAL_FAILURE(TcpRule(RULE_TCP, 1023, 1023));
    const switchHwFilterActionT discard = Action(SWITCH_HWF_DISCARD);
    const switchHwFilterRangeT first{RULE_TCP, RULE_TCP};
    const switchHwFilterRangeT second{RULE_Y, RULE_Y};
    ASSERT_EQ(switchHwFilterAdd(SWITCH_CONSOLE, 1, &first, 1, &discard, 0, 0, 0, 0), 0);
    ASSERT_EQ(switchHwFilterAdd(SWITCH_CONSOLE, 2, &second, 1, &discard, 0, 0, 0, 0), 0);

    classRuleT previous{};
    ASSERT_EQ(classRuleGet(RULE_TCP, &previous), 1u);
    classRuleT *live = nullptr;
    ASSERT_EQ(classRulePtrGet(RULE_TCP, &live), 1u);
    live->layer4Params = CLASS_L4_TCP_DPORT_RANGE_SET;
    live->l4DPortEnd = 1025;
    ASSERT_EQ(switchHwFilterRuleChanged(RULE_TCP, &previous, SWITCH_CONSOLE), CLASS_CHANGE_ACCEPTED);
    for (uint32_t index = 0; index < 2; ++index)
        EXPECT_EQ(Entries(index), (std::vector<std::string>{"1:4", "2:2"})) << index;
    for (uint16_t port : {1022, 1023, 1024, 1025, 1026})
        EXPECT_EQ(In(1, TcpTo(HOST_X, port)).empty(), port >= 1023 && port <= 1025) << port;
    EXPECT_TRUE(In(1, TcpTo(HOST_Y, 80)).empty()) << "filter 2 drops";

    const switchHwFilterRangeT two{2, 2};
    ASSERT_EQ(switchHwFilterDelete(SWITCH_CONSOLE, &two, 1, nullptr, 0, 1, 0, 0), 0);
    EXPECT_FALSE(In(1, TcpTo(HOST_Y, 80)).empty()) << "filter 2 gone";
    EXPECT_TRUE(In(1, TcpTo(HOST_X, 1024)).empty()) << "filter 1 still drops its range";
    const switchHwFilterRangeT one{1, 1};
    ASSERT_EQ(switchHwFilterDelete(SWITCH_CONSOLE, &one, 1, nullptr, 0, 1, 0, 0), 0);
    for (uint16_t port : {1023, 1024, 1025})
        EXPECT_FALSE(In(1, TcpTo(HOST_X, port)).empty()) << port << " once both filters are gone";
    EXPECT_FALSE(In(1, TcpTo(HOST_Y, 80)).empty());
    for (uint32_t index = 0; index < 2; ++index)
        EXPECT_EQ(UserRules(Dyn(index), SWMX_PCL_USER_HWFILTER), 0u) << index;
    SwitchKitTestCpuFramesTake();
}

TEST_F(SwmxHwFilter, MatchTemplates)
{
    pclMatchFieldT ring[SWMX_PCL_MAX_MATCH_FIELDS];
    ASSERT_EQ(swmxPclMatchInfoForZOLT(0, ring, 300), 0);
    uint32_t packetType = 9;
    ASSERT_EQ(swmxPclMatchInfoPktTypeGet(ring, &packetType), 0);
    EXPECT_EQ(packetType, SWMX_PCL_PACKET_ETHERNET);
    EXPECT_EQ(ring[0].fieldType, SWMX_PCL_CODE_VID);
    EXPECT_EQ(ring[0].value[0] << 8 | ring[0].value[1], 300);
    EXPECT_EQ(ring[0].mask[0] << 8 | ring[0].mask[1], 0x0FFF);
    EXPECT_EQ(ring[1].fieldType, SWMX_PCL_CODE_MAC_DA);
    EXPECT_EQ(std::vector<uint8_t>(ring[1].value, ring[1].value + 6),
              (std::vector<uint8_t>{0x00, 0xE0, 0x2B, 0x00, 0x00, 0x04}));
    EXPECT_EQ(std::vector<uint8_t>(ring[1].mask, ring[1].mask + 6), std::vector<uint8_t>(6, 0xFF));
    // MLD: IPv6, the next header hop-by-hop (layer-3 byte 6) and ICMPv6 as
    // the first byte after the IPv6 header (layer-3 byte 40).
    pclMatchFieldT mld[SWMX_PCL_MAX_MATCH_FIELDS];
    ASSERT_EQ(swmxPclMatchInfoForMLDSnoop(0, mld), 0);
    ASSERT_EQ(swmxPclMatchInfoPktTypeGet(mld, &packetType), 0);
    EXPECT_EQ(packetType, SWMX_PCL_PACKET_IPV6);
    EXPECT_EQ(mld[0].fieldType, SWMX_PCL_CODE_IPV6_NEXT_HEADER);
    EXPECT_EQ(mld[0].value[0], 0);
    EXPECT_EQ(mld[1].fieldType, SWMX_PCL_CODE_L3_BYTE40);
    EXPECT_EQ(mld[1].value[0], 58);
    EXPECT_EQ(mld[1].mask[0], 0xFF);
    for (const pclMatchFieldT *match : {ring, mld}) {
        for (uint32_t n = 2; n < SWMX_PCL_MAX_MATCH_FIELDS; ++n)
            EXPECT_EQ(match[n].valid, 0);
    }
}

}  // namespace
