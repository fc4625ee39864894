// Control frames the chips catch with policy rules, over the kit model's
// data path: MLD messages while MLD snooping is on (one rule however often
// it is switched on, no delete without one, ahead of a hardware filter
// placed before it on the same frames), and each ring protection
// control VLAN's rule, trapping on a master and copying on a transit node,
// kept in position order as rules come and go.
#include <vector>

#include "swmx_pcl_unit.h"
#include "swmxhwf.h"
#include "swmxip4hw.h"
#include "swmxpcl.h"
#include "swmxpclmdb.h"
#include "swmxtrap.h"

namespace {

constexpr macT RING_DA = {0x00, 0xE0, 0x2B, 0x00, 0x00, 0x04};
constexpr macT MLD_DA = {0x33, 0x33, 0x00, 0x00, 0x00, 0x16};

// An IPv6 frame to ff02::16 from fe80::1: with a hop-by-hop header (router
// alert) in front of the next header, as Linux sends MLDv2 reports, or
// straight to it.
std::vector<uint8_t> Ipv6Frame(uint8_t next, bool hopByHop)
{
    std::vector<uint8_t> f = {MLD_DA.begin(), MLD_DA.end()};
    const macT from = STATION_A;
    f.insert(f.end(), from.begin(), from.end());
    f.insert(f.end(), {0x86, 0xDD});
    const uint8_t payload = hopByHop ? 16 : 8;
    f.insert(f.end(), {0x60, 0, 0, 0, 0, payload, hopByHop ? uint8_t{0} : next, 1});
    const std::vector<uint8_t> source = {0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    const std::vector<uint8_t> group = {0xFF, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x16};
    f.insert(f.end(), source.begin(), source.end());
    f.insert(f.end(), group.begin(), group.end());
    if (hopByHop)
        f.insert(f.end(), {next, 0, 0x05, 0x02, 0, 0, 0x01, 0x00});
    f.insert(f.end(), {143, 0, 0, 0, 0, 0, 0, 0});
    f.resize(std::max<size_t>(f.size(), 60), 0);
    return f;
}

// An IGMPv2 report for 239.1.1.1 from 198.18.1.2.
std::vector<uint8_t> IgmpReport()
{
    std::vector<uint8_t> f = EthFrame({0x01, 0x00, 0x5E, 0x01, 0x01, 0x01}, STATION_A, 0x0800);
    const uint8_t ip[] = {0x45, 0, 0, 28, 0, 1, 0, 0, 1, 2, 0, 0, 198, 18, 1, 2, 239, 1, 1, 1};
    std::copy(std::begin(ip), std::end(ip), f.begin() + 14);
    const uint16_t sum = IpChecksum(f.data() + 14, 20);
    f[24] = uint8_t(sum >> 8), f[25] = uint8_t(sum);
    const uint8_t igmp[] = {0x16, 0, 0, 0, 239, 1, 1, 1};
    std::copy(std::begin(igmp), std::end(igmp), f.begin() + 34);
    const uint16_t igmpSum = IpChecksum(f.data() + 34, 8);
    f[36] = uint8_t(igmpSum >> 8), f[37] = uint8_t(igmpSum);
    return f;
}

struct pclCallT {
    uint32_t userId;
    uint32_t index;
    uint32_t firstCopy;
    bool add;
    swmxPclUserRuleT info;  // the rule added (its match copied below)
    std::vector<pclMatchFieldT> match;
};
std::vector<pclCallT> calls_f;
int32_t addFault_f = 0;

int32_t add_f(swmxDynT *dyn, uint32_t userId, uint32_t index, const swmxPclUserRuleT *info, uint8_t firstCopy)
{
    const auto *match = static_cast<const pclMatchFieldT *>(info->rule);
    calls_f.push_back({userId, index, firstCopy, true, *info,
                       match != nullptr ? std::vector<pclMatchFieldT>(match, match + SWMX_PCL_MAX_MATCH_FIELDS)
                                        : std::vector<pclMatchFieldT>{}});
    if (addFault_f != 0)
        return std::exchange(addFault_f, 0);
    return swmxPclRuleAdd(dyn, userId, index, info, firstCopy);
}

int32_t delete_f(swmxDynT *dyn, uint32_t userId, uint32_t index)
{
    calls_f.push_back({userId, index, 0, false, {}, {}});
    return swmxPclRuleDelete(dyn, userId, index);
}

class SwmxCtlTrap : public swmxPclEntryTest {
protected:
    void SetUp() override
    {
        swmxPclEntryTest::SetUp();
        swmxZoltRulesClear();
        calls_f.clear();
        saved_ = swmxPclOps_g;
        swmxPclOps_g = {add_f, delete_f};
    }
    void TearDown() override
    {
        swmxPclOps_g = saved_;
        switchTrace_g.flags = 0;
        swmxZoltRulesClear();
        swmxPclEntryTest::TearDown();
    }
    // Where a frame in on device 0's port 1 went: ports of device 0 reached, CPU copies.
    static std::pair<std::set<uint32_t>, size_t> Fate(const std::vector<uint8_t> &frame)
    {
        const std::set<uint32_t> ports = Ports(In(1, frame));
        return {ports, SwitchKitTestCpuFramesTake().size()};
    }
    static std::vector<uint32_t> Row()
    {
        std::vector<uint32_t> row;
        for (uint32_t k = 0; swmxZoltRuleVlan(0, k) != 0; ++k)
            row.push_back(swmxZoltRuleVlan(0, k));
        return row;
    }

private:
    swmxPclOpsT saved_{};
};

// Users keep their order whatever the order of their adds: a hardware
// filter's DISCARD of the very frames the MLD rule matches, placed first,
// drops reports until snooping comes on, whose rule then stands before it.
TEST_F(SwmxCtlTrap, TheMldRuleStandsBeforeAFilterOfTheSameFramesAddedEarlier)
{
    const std::vector<uint8_t> report = Ipv6Frame(58, true);
    ASSERT_EQ(swmxMLDSnoopingStatusSet(Instance(0), 1), 0);
    ASSERT_EQ(calls_f.size(), 1U);
    const std::vector<pclMatchFieldT> match = calls_f[0].match;
    ASSERT_EQ(swmxMLDSnoopingStatusSet(Instance(0), 0), 0);

    swmxPclUserRuleT filter{};
    ASSERT_EQ(swmxPclInitialisePclInfo(&filter), 0);
    filter.ruleType = SWMX_PCL_RULE_MATCH_INFO;
    filter.rule = match.data();
    filter.action.cmds.mainCmd = SWMX_PCL_CMD_DROP;
    ASSERT_EQ(swmxPclRuleAdd(&Dyn(0), SWMX_PCL_USER_HWFILTER, 0, &filter, 1), 0);
    EXPECT_EQ(Fate(report), (std::pair<std::set<uint32_t>, size_t>{{}, 0})) << "dropped by the filter";

    ASSERT_EQ(swmxMLDSnoopingStatusSet(Instance(0), 1), 0);
    EXPECT_EQ(Fate(report), (std::pair<std::set<uint32_t>, size_t>{{}, 1})) << "trapped: the MLD rule comes first";
    ASSERT_EQ(swmxMLDSnoopingStatusSet(Instance(0), 0), 0);
    EXPECT_EQ(Fate(report), (std::pair<std::set<uint32_t>, size_t>{{}, 0})) << "the filter's again";
    EXPECT_EQ(swmxPclRuleDelete(&Dyn(0), SWMX_PCL_USER_HWFILTER, 0), 0);
}

TEST_F(SwmxCtlTrap, MldSnoopingTrapsMldReportsAndNothingElse)
{
    const std::vector<uint8_t> report = Ipv6Frame(58, true);
    const std::vector<uint8_t> other = Ipv6Frame(17, false);
    EXPECT_TRUE(Fate(report).first.contains(2)) << "flooded while snooping is off";

    ASSERT_EQ(swmxMLDSnoopingStatusSet(Instance(0), 1), 0);
    EXPECT_EQ(UserRules(Dyn(0), SWMX_PCL_USER_MLDSNOOP), 1U);
    const auto [ports, cpu] = Fate(report);
    EXPECT_FALSE(ports.contains(2)) << "the report is trapped, h3 sees nothing";
    EXPECT_EQ(cpu, 1U);
    EXPECT_TRUE(Fate(other).first.contains(2)) << "other IPv6 multicast is not trapped";

    // On twice: one rule, so that one off lets reports through again.
    ASSERT_EQ(swmxMLDSnoopingStatusSet(Instance(0), 1), 0);
    EXPECT_EQ(UserRules(Dyn(0), SWMX_PCL_USER_MLDSNOOP), 1U);
    ASSERT_EQ(swmxMLDSnoopingStatusSet(Instance(0), 0), 0);
    EXPECT_EQ(UserRules(Dyn(0), SWMX_PCL_USER_MLDSNOOP), 0U);
    EXPECT_TRUE(Fate(report).first.contains(2));

    // Off without a rule deletes nothing.
    calls_f.clear();
    ASSERT_EQ(swmxMLDSnoopingStatusSet(Instance(0), 0), 0);
    EXPECT_TRUE(calls_f.empty());

    // The first device's add makes a new user rule; the second device's
    // add of the same rule does not.
    ASSERT_EQ(swmxMLDSnoopingStatusSet(Instance(0), 1), 0);
    ASSERT_EQ(swmxMLDSnoopingStatusSet(Instance(1), 1), 0);
    ASSERT_EQ(calls_f.size(), 2U);
    EXPECT_EQ(calls_f[0].userId, 0U);
    EXPECT_EQ(calls_f[0].index, 0U);
    EXPECT_EQ(calls_f[0].firstCopy, 1U);
    EXPECT_EQ(calls_f[1].firstCopy, 0U);
    EXPECT_EQ(UserRules(Dyn(1), SWMX_PCL_USER_MLDSNOOP), 1U);
    EXPECT_NE(swmxPclMgmtDbUser2MgmtRecordCheckExists(SWMX_PCL_USER_MLDSNOOP, 1), 0) << "one user rule";
    // Trap, green, traffic class and priority 7; IPv6 next header 0 (hop by
    // hop) followed by 58 (ICMPv6).
    const swmxPclUserRuleT &rule = calls_f[0].info;
    EXPECT_EQ(rule.ruleType, SWMX_PCL_RULE_MATCH_INFO);
    EXPECT_EQ(rule.action.cmds.mainCmd, SWMX_PCL_CMD_TRAP);
    EXPECT_EQ(rule.action.cmds.copyToCpu, 0);
    EXPECT_EQ(rule.action.cmds.markCmd, 1U);
    EXPECT_EQ((std::vector<uint32_t>{rule.action.marks.dropPrecedence, rule.action.marks.trafficClass,
                                     rule.action.marks.userPriority}),
              (std::vector<uint32_t>{1, 7, 7}));
    const std::vector<pclMatchFieldT> &match = calls_f[0].match;
    ASSERT_EQ(match.size(), SWMX_PCL_MAX_MATCH_FIELDS);
    EXPECT_EQ((std::vector<uint32_t>{match[0].fieldType, match[0].value[0], match[1].fieldType, match[1].value[0]}),
              (std::vector<uint32_t>{34, 0, 37, 58}));

    EXPECT_EQ(swmxMLDSnoopingStatusSet(nullptr, 1), -195);
    Instance(1)->dev->mxDynPt = nullptr;
    EXPECT_EQ(swmxMLDSnoopingStatusSet(Instance(1), 1), -200);
}

TEST_F(SwmxCtlTrap, IgmpSnoopingTrapsReportsToTheCpu)
{
    EXPECT_TRUE(Fate(IgmpReport()).first.contains(2)) << "flooded while snooping is off";
    // This unit has no IPv4 virtual router: the ports are switched and the
    // status set all the same, the answer -200.
    EXPECT_EQ(swmxIgmpSnoopingStatusSet(Instance(0), 1), -200);
    EXPECT_EQ(swmxIgmpSnoopStatus_g, 1U);
    const auto [ports, cpu] = Fate(IgmpReport());
    EXPECT_TRUE(ports.empty()) << "trapped: h3 sees nothing";
    EXPECT_EQ(cpu, 1U) << "the report reaches the CPU";
    EXPECT_EQ(swmxIgmpSnoopingStatusSet(Instance(0), 0), -200);
    EXPECT_EQ(swmxIgmpSnoopStatus_g, 0U);
    EXPECT_TRUE(Fate(IgmpReport()).first.contains(2));
}

TEST_F(SwmxCtlTrap, ARingControlVlanTrapsOnAMasterAndCopiesOnATransitNode)
{
    VlanMake(100, {}, {1, 2});
    const std::vector<uint8_t> control = EthFrame(RING_DA, STATION_A, ETHERTYPE_TEST, 100);
    ASSERT_EQ(swmxZoltControlVlanEnable(Instance(0), 1, 100), 0);
    ASSERT_EQ(calls_f.size(), 1U);
    EXPECT_EQ(calls_f[0].userId, 2U);
    EXPECT_EQ(calls_f[0].index, 0U);
    EXPECT_EQ(calls_f[0].firstCopy, 1U);
    const swmxPclActionT &action = calls_f[0].info.action;
    EXPECT_EQ(action.cmds.mainCmd, SWMX_PCL_CMD_TRAP);
    EXPECT_EQ(action.cmds.copyToCpu, 0);
    EXPECT_EQ((std::vector<uint32_t>{action.marks.dropPrecedence, action.marks.trafficClass, action.marks.userPriority}),
              (std::vector<uint32_t>{1, 7, 7}));
    auto [ports, cpu] = Fate(control);
    EXPECT_FALSE(ports.contains(2)) << "a master takes the control frame off the ring";
    EXPECT_EQ(cpu, 1U);
    EXPECT_EQ(swmxZoltControlVlanEnable(Instance(0), 1, 100), -192);
    EXPECT_EQ(UserRules(Dyn(0), SWMX_PCL_USER_ZOLT), 1U);
    ASSERT_EQ(swmxZoltControlVlanDisable(Instance(0), 100), 0);

    ASSERT_EQ(swmxZoltControlVlanEnable(Instance(0), 2, 100), 0);
    EXPECT_EQ(calls_f.back().info.action.cmds.mainCmd, SWMX_PCL_CMD_FORWARD);
    EXPECT_EQ(calls_f.back().info.action.cmds.copyToCpu, 1);
    std::tie(ports, cpu) = Fate(control);
    EXPECT_TRUE(ports.contains(2)) << "a transit node passes it on";
    EXPECT_EQ(cpu, 1U) << "and copies it to the CPU";
    const std::vector<uint8_t> elsewhere = EthFrame(STATION_B, STATION_A, ETHERTYPE_TEST, 100);
    EXPECT_EQ(Fate(elsewhere).second, 0U) << "other frames of the VLAN are not copied";
}

TEST_F(SwmxCtlTrap, ControlVlansKeepTheirRulesPositions)
{
    for (uint32_t vid : {10U, 20U, 30U})
        ASSERT_EQ(swmxZoltControlVlanEnable(Instance(0), 1, vid), 0);
    calls_f.clear();
    ASSERT_EQ(swmxZoltControlVlanDisable(Instance(0), 20), 0);
    ASSERT_EQ(calls_f.size(), 1U);
    EXPECT_EQ(calls_f[0].index, 1U);
    EXPECT_EQ(Row(), (std::vector<uint32_t>{10, 30}));
    ASSERT_EQ(swmxZoltControlVlanDisable(Instance(0), 30), 0);
    EXPECT_EQ(calls_f.back().index, 1U);
    ASSERT_EQ(swmxZoltControlVlanEnable(Instance(0), 1, 40), 0);
    EXPECT_EQ(calls_f.back().index, 1U);
    EXPECT_EQ(Row(), (std::vector<uint32_t>{10, 40}));
    EXPECT_EQ(UserRules(Dyn(0), SWMX_PCL_USER_ZOLT), 2U);

    calls_f.clear();
    EXPECT_EQ(swmxZoltControlVlanDisable(Instance(0), 20), -199);
    EXPECT_TRUE(calls_f.empty());

    // A refused add leaves the slot free for the retry.
    addFault_f = -299;
    EXPECT_EQ(swmxZoltControlVlanEnable(Instance(0), 1, 50), -299);
    EXPECT_EQ(Row(), (std::vector<uint32_t>{10, 40}));
    ASSERT_EQ(swmxZoltControlVlanEnable(Instance(0), 1, 50), 0);
    EXPECT_EQ(calls_f.back().index, 2U);

    // Sixteen at most; the 17th asks the policy rules nothing.
    for (uint32_t vid = 60; Row().size() < 16; ++vid)
        ASSERT_EQ(swmxZoltControlVlanEnable(Instance(0), 2, vid), 0);
    calls_f.clear();
    Extended();
    EXPECT_EQ(swmxZoltControlVlanEnable(Instance(0), 1, 999), -200);
    EXPECT_NE(Console().find("Max number of ZOLT PCL Rules exist"), std::string::npos);
    EXPECT_TRUE(calls_f.empty());
    // The last slot's VLAN goes without moving any other.
    const uint32_t last = swmxZoltRuleVlan(0, 15);
    ASSERT_EQ(swmxZoltControlVlanDisable(Instance(0), last), 0);
    EXPECT_EQ(calls_f.back().index, 15U);
    EXPECT_EQ(Row().size(), 15U);

    EXPECT_EQ(swmxZoltControlVlanEnable(nullptr, 1, 10), -195);
    EXPECT_EQ(swmxZoltControlVlanDisable(nullptr, 10), -195);
    EXPECT_EQ(Row().size(), 15U) << "instance 1 has rows of its own";
    EXPECT_EQ(swmxZoltControlVlanEnable(Instance(1), 1, 10), 0);
}

TEST_F(SwmxCtlTrap, RingRulesSitAheadOfFilterRules)
{
    // A filter rule (user 4) drops the VLAN's control frames; the ring
    // rule (user 2) forwarding them sits ahead of it and decides.
    pclMatchFieldT match[SWMX_PCL_MAX_MATCH_FIELDS];
    ASSERT_EQ(swmxPclMatchInfoForZOLT(0, match, 300), 0);
    const swmxPclUserRuleT drop = Request(SWMX_PCL_RULE_MATCH_INFO, match);
    ASSERT_EQ(swmxPclRuleAdd(&Dyn(0), SWMX_PCL_USER_HWFILTER, 0, &drop, 1), 0);
    ASSERT_EQ(swmxZoltControlVlanEnable(Instance(0), 2, 300), 0);
    VlanMake(300, {}, {1, 2});
    EXPECT_TRUE(Fate(EthFrame(RING_DA, STATION_A, ETHERTYPE_TEST, 300)).first.contains(2))
        << "the ring rule, the lower user, decides";
    ASSERT_EQ(swmxZoltControlVlanDisable(Instance(0), 300), 0);
    EXPECT_TRUE(Fate(EthFrame(RING_DA, STATION_A, ETHERTYPE_TEST, 300)).first.empty()) << "the filter drops it";
    EXPECT_EQ(UserRules(Dyn(0), SWMX_PCL_USER_HWFILTER), 1U);
}

}  // namespace
