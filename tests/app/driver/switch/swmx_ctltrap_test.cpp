// Control frames the chips catch with policy rules, over the kit model's
// data path: MLD messages while MLD snooping is on (one rule however often
// it is switched on, no delete without one), and each ring protection
// control VLAN's rule, trapping on a master and copying on a transit node,
// kept in position order as rules come and go.
#include <vector>

#include "swmx_vlan_unit.h"
#include "swmxhwf.h"
#include "swmxip4hw.h"
#include "swmxpcl.h"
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
    uint32_t kind;
    uint32_t index;
    uint32_t multiDevice;
    bool add;
    swmxPclInfoT info;  // the rule added (its match copied below)
    pclRuleInfoT match;
};
std::vector<pclCallT> calls_f;
int32_t addFault_f = 0;

int32_t add_f(swmxDynT *dyn, uint32_t kind, uint32_t index, const swmxPclInfoT *info, uint32_t multiDevice)
{
    calls_f.push_back({kind, index, multiDevice, true, *info, info->ruleChain != nullptr ? *info->ruleChain
                                                                                        : pclRuleInfoT{}});
    if (addFault_f != 0)
        return std::exchange(addFault_f, 0);
    return swmxPclRuleAdd(dyn, kind, index, info, multiDevice);
}

int32_t delete_f(swmxDynT *dyn, uint32_t kind, uint32_t index)
{
    calls_f.push_back({kind, index, 0, false, {}, {}});
    return swmxPclRuleDelete(dyn, kind, index);
}

class SwmxCtlTrap : public swmxVlanTest {
protected:
    void SetUp() override
    {
        swmxVlanTest::SetUp();
        swmxPclClear();
        swmxZoltRulesClear();
        calls_f.clear();
        saved_ = swmxPclOps_g;
        swmxPclOps_g = {add_f, delete_f};
        DataPathUp();
    }
    void TearDown() override
    {
        swmxPclOps_g = saved_;
        switchTrace_g.flags = 0;
        swmxZoltRulesClear();
        swmxPclClear();
        swmxVlanTest::TearDown();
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

TEST_F(SwmxCtlTrap, MldSnoopingTrapsMldReportsAndNothingElse)
{
    const std::vector<uint8_t> report = Ipv6Frame(58, true);
    const std::vector<uint8_t> other = Ipv6Frame(17, false);
    EXPECT_TRUE(Fate(report).first.contains(2)) << "flooded while snooping is off";

    ASSERT_EQ(swmxMLDSnoopingStatusSet(Instance(0), 1), 0);
    EXPECT_EQ(swmxPclRuleCount(&Dyn(0), SWMX_PCL_KIND_MLDSNOOP), 1U);
    const auto [ports, cpu] = Fate(report);
    EXPECT_FALSE(ports.contains(2)) << "the report is trapped, h3 sees nothing";
    EXPECT_EQ(cpu, 1U);
    EXPECT_TRUE(Fate(other).first.contains(2)) << "other IPv6 multicast is not trapped";

    // On twice: one rule, so that one off lets reports through again.
    ASSERT_EQ(swmxMLDSnoopingStatusSet(Instance(0), 1), 0);
    EXPECT_EQ(swmxPclRuleCount(&Dyn(0), SWMX_PCL_KIND_MLDSNOOP), 1U);
    ASSERT_EQ(swmxMLDSnoopingStatusSet(Instance(0), 0), 0);
    EXPECT_EQ(swmxPclRuleCount(&Dyn(0), SWMX_PCL_KIND_MLDSNOOP), 0U);
    EXPECT_TRUE(Fate(report).first.contains(2));

    // Off without a rule deletes nothing.
    calls_f.clear();
    ASSERT_EQ(swmxMLDSnoopingStatusSet(Instance(0), 0), 0);
    EXPECT_TRUE(calls_f.empty());

    // Before device initialisation the add's last argument is 0.
    Dyn(0).devInitialised = 0;
    ASSERT_EQ(swmxMLDSnoopingStatusSet(Instance(0), 1), 0);
    ASSERT_EQ(calls_f.size(), 1U);
    EXPECT_EQ(calls_f[0].kind, 0U);
    EXPECT_EQ(calls_f[0].index, 0U);
    EXPECT_EQ(calls_f[0].multiDevice, 0U);
    // Trap, green, traffic class and priority 7; IPv6 next header 0 (hop by
    // hop) followed by 58 (ICMPv6).
    const swmxPclInfoT &rule = calls_f[0].info;
    EXPECT_EQ(rule.packetCmd, SWMX_PCL_TRAP);
    EXPECT_EQ(rule.mirrorToCpu, 0);
    EXPECT_EQ(rule.qosMark, 1);
    EXPECT_EQ((std::vector<uint32_t>{rule.qos[0], rule.qos[1], rule.qos[2]}), (std::vector<uint32_t>{1, 7, 7}));
    const pclRuleInfoT &match = calls_f[0].match;
    EXPECT_EQ(match.packetType, SWMX_PCL_PACKET_IPV6);
    EXPECT_EQ((std::vector<uint32_t>{match.matchInfo[0].fieldType, match.matchInfo[0].value[0],
                                     match.matchInfo[1].fieldType, match.matchInfo[1].value[0]}),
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
    EXPECT_EQ(calls_f[0].kind, 2U);
    EXPECT_EQ(calls_f[0].index, 0U);
    EXPECT_EQ(calls_f[0].multiDevice, 1U);
    EXPECT_EQ(calls_f[0].info.packetCmd, SWMX_PCL_TRAP);
    EXPECT_EQ(calls_f[0].info.mirrorToCpu, 0);
    EXPECT_EQ((std::vector<uint32_t>{calls_f[0].info.qos[0], calls_f[0].info.qos[1], calls_f[0].info.qos[2]}),
              (std::vector<uint32_t>{1, 7, 7}));
    auto [ports, cpu] = Fate(control);
    EXPECT_FALSE(ports.contains(2)) << "a master takes the control frame off the ring";
    EXPECT_EQ(cpu, 1U);
    EXPECT_EQ(swmxZoltControlVlanEnable(Instance(0), 1, 100), -192);
    EXPECT_EQ(swmxPclRuleCount(&Dyn(0), SWMX_PCL_KIND_RING), 1U);
    ASSERT_EQ(swmxZoltControlVlanDisable(Instance(0), 100), 0);

    ASSERT_EQ(swmxZoltControlVlanEnable(Instance(0), 2, 100), 0);
    EXPECT_EQ(calls_f.back().info.packetCmd, SWMX_PCL_FORWARD);
    EXPECT_EQ(calls_f.back().info.mirrorToCpu, 1);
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
    EXPECT_EQ(swmxPclRuleCount(&Dyn(0), SWMX_PCL_KIND_RING), 2U);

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

TEST_F(SwmxCtlTrap, RulesOfEachKindAreNumberedOnTheirOwn)
{
    // A filter rule of kind 4 and ring rules of kind 2: the ring rules sit
    // ahead of it in the table, each kind counting from 0.
    pclRuleInfoT match{};
    ASSERT_EQ(swmxPclMatchInfoForZOLT(0, &match, 300), 0);
    swmxPclInfoT info{};
    ASSERT_EQ(swmxPclInitialisePclInfo(&info), 0);
    info.packetCmd = SWMX_PCL_DROP;
    info.ruleChain = &match;
    ASSERT_EQ(swmxPclRuleAdd(&Dyn(0), SWMX_PCL_KIND_HWFILTER, 0, &info, 1), 0);
    ASSERT_EQ(swmxZoltControlVlanEnable(Instance(0), 2, 300), 0);
    VlanMake(300, {}, {1, 2});
    EXPECT_TRUE(Fate(EthFrame(RING_DA, STATION_A, ETHERTYPE_TEST, 300)).first.contains(2))
        << "the ring rule, first in the table, decides";
    EXPECT_EQ(swmxPclRuleAdd(&Dyn(0), SWMX_PCL_KIND_RING, 2, &info, 1), -198) << "past the kind's last rule";
    EXPECT_EQ(swmxPclRuleAdd(&Dyn(0), 6, 0, &info, 1), -198);
    ASSERT_EQ(swmxZoltControlVlanDisable(Instance(0), 300), 0);
    EXPECT_TRUE(Fate(EthFrame(RING_DA, STATION_A, ETHERTYPE_TEST, 300)).first.empty()) << "the filter drops it";
    EXPECT_EQ(swmxPclRuleCount(&Dyn(0), SWMX_PCL_KIND_HWFILTER), 1U);
}

}  // namespace
