// A trunk or QoS port group with members on both devices: its default
// traffic class and each traffic class meter on each device with a
// conditioner of that device, each device's copy of a rule is bound to its
// own, and meters, marks, refreshes, counters and the removal reach every
// device; a member on a device the policy does not meter on is refused.
#include <set>
#include <utility>

#include "swmx_qos_add_unit.h"

namespace {

constexpr uint16_t UDP = 5001;
constexpr uint32_t NOT_GIVEN = SWMX_QOS_NOT_APPLICABLE;
constexpr uint32_t NONE = SWMX_QOS_NONE;

class SwmxQosSpan : public swmxQosAddTest {
protected:
    // A policy on device 1's port 7 first, so that device 1's conditioner
    // ids run one ahead of device 0's: a copy bound to the other device's
    // id is then seen.
    void SetUp() override
    {
        swmxQosAddTest::SetUp();
        UdpClassifier(1, UDP);
        ASSERT_EQ(Attach(Abs(1, 7)), 0);
    }
    // The member on device 1 and the policy's class 1 with classifier 1,
    // attached through the member on device 0.
    swmxQosPolicyT *Spanning()
    {
        PolicyMake(P(3));
        EXPECT_EQ(ClAdd(P(3), 1, 1, 1), 0);
        return PolicyOf(P(3));
    }
    // A UDP frame to the classified port in on a device's port; whether
    // anything left the switch.
    static bool UdpIn(uint8_t device, absPortNumT port)
    {
        ipFlowT flow{Ip(198, 18, 1, 1), Ip(198, 18, 1, 2)};
        flow.destinationPort = UDP;
        const std::vector<uint8_t> frame = UdpFrame(STATION_B, STATION_A, flow);
        SwitchKitTestFramesTake();
        SwitchKitTestCpuFramesTake();
        EXPECT_EQ(SwitchKitPortFrameIn(device, uint8_t(Dev(port)), frame.data(), uint32_t(frame.size())), GT_OK);
        SwitchKitTestStep();
        return !SwitchKitTestFramesTake().empty();
    }
    uint64_t CountedOn(uint32_t device, uint32_t trafficCondId)
    {
        swmxTrfCondCountersT counters{};
        counters.status = 1;
        EXPECT_EQ(swmxTrfCondCountersGet(&Dyn(device), trafficCondId, &counters), 0);
        return counters.aggregate;
    }
    static int32_t Request(uint32_t action, uint32_t parameter, absPortNumT port, const void *value,
                           uint32_t tc = NOT_GIVEN, uint32_t fg = NOT_GIVEN)
    {
        return Send(Info(action, port, parameter, tc, fg, reinterpret_cast<uintptr_t>(value)));
    }
    // The (device number, conditioner id) pairs a kit call named since the
    // log was cleared.
    static std::set<std::pair<uint32_t, uint32_t>> Named(const char *call)
    {
        std::set<std::pair<uint32_t, uint32_t>> named;
        for (const switchKitCallT &c : Calls(call))
            if (c.status == GT_OK && c.args.size() >= 2)
                named.insert({c.args[0], c.args[1]});
        return named;
    }
    std::set<std::pair<uint32_t, uint32_t>> OnBoth(const swmxQosCondIdsT &ids)
    {
        return {{Dyn(0).tcDevNum, ids[0]}, {Dyn(1).tcDevNum, ids[1]}};
    }
};

TEST_F(SwmxQosSpan, ATrunkAcrossBothDevicesMetersOnEachWithItsOwnConditioners)
{
    const absPortNumT far = Abs(1, 4);
    TrunkMake({P(3), far});
    SwitchKitCallLogClear();
    swmxQosPolicyT *policy = Spanning();
    ASSERT_NE(policy, nullptr);
    EXPECT_EQ(PolicyOf(far), policy);
    swmxQosTcT *tc = swmxQosTcFind(policy, 1);
    const swmxQosClT *cl = ClOf(P(3), 1, 1, 1);
    ASSERT_NE(cl, nullptr);
    const uint32_t trunkId = TrunkIdOf(P(3));
    EXPECT_EQ(Calls("gtcmCreateTcEntryExt").size(), 4u) << "two classes on two devices";
    for (uint32_t d = 0; d < 2; ++d) {
        EXPECT_NE(policy->dtcTrafficCondIdOn[d], 0u) << d;
        EXPECT_NE(tc->trafficCondIdOn[d], 0u) << d;
        EXPECT_EQ(RuleConditioner(d, policy->dtcPclUserIndex, trunkId), policy->dtcTrafficCondIdOn[d]) << d;
        EXPECT_EQ(RuleConditioner(d, cl->userIndex, trunkId), tc->trafficCondIdOn[d]) << d;
    }
    EXPECT_NE(tc->trafficCondIdOn[0], tc->trafficCondIdOn[1]);
    EXPECT_EQ(tc->trafficCondId, tc->trafficCondIdOn[0]) << "the request's device";

    // A frame in on either member is counted by its device's conditioner;
    // the request's counters are their sum, and clearing zeroes both.
    EXPECT_TRUE(UdpIn(0, P(3)));
    EXPECT_TRUE(UdpIn(1, far));
    EXPECT_TRUE(UdpIn(1, far));
    EXPECT_EQ(CountedOn(0, tc->trafficCondIdOn[0]), FRAME);
    EXPECT_EQ(CountedOn(1, tc->trafficCondIdOn[1]), 2 * FRAME);
    swmxTrfCondCountersT counters{};
    counters.status = 1;
    swmxQosInfoT get = Info(SWMX_QOS_GET, P(3), SWMX_QOS_PID_TC_COUNTERS, 1, NOT_GIVEN,
                            reinterpret_cast<uintptr_t>(&counters));
    ASSERT_EQ(Send(get), 0);
    EXPECT_EQ(counters.status, 0u);
    EXPECT_EQ(counters.aggregate, 3 * FRAME);
    EXPECT_EQ(counters.green, 3 * FRAME);
    ASSERT_EQ(Request(SWMX_QOS_SET, SWMX_QOS_PID_TC_COUNTERS, far, nullptr, 1), 0);
    EXPECT_EQ(CountedOn(0, tc->trafficCondIdOn[0]), 0u);
    EXPECT_EQ(CountedOn(1, tc->trafficCondIdOn[1]), 0u);

    // One meter request sets both devices' conditioners.
    SwitchKitCallLogClear();
    const std::array<uint32_t, 7> peak{1, 1, 1000, NONE, NONE, NONE, NONE};
    ASSERT_EQ(Request(SWMX_QOS_SET, SWMX_QOS_PID_TC_METER, far, peak.data(), 1), 0);
    EXPECT_EQ(Named("gtcmUpdateTcEntryExt"), OnBoth(tc->trafficCondIdOn));

    // A mark and a refresh rewrite each copy with its own device's id.
    const uint32_t zero = 0;
    ASSERT_EQ(Request(SWMX_QOS_SET, SWMX_QOS_PID_TC_PREMARKING, P(3), &zero, 1), 0);
    const uint32_t one = 1;
    ASSERT_EQ(Request(SWMX_QOS_UPDATE, SWMX_QOS_PID_CLASSIFIER, far, &one, 1, 1), 0);
    for (uint32_t d = 0; d < 2; ++d) {
        EXPECT_EQ(RuleConditioner(d, cl->userIndex, trunkId), tc->trafficCondIdOn[d]) << d;
        EXPECT_EQ(RuleConditioner(d, policy->dtcPclUserIndex, trunkId), policy->dtcTrafficCondIdOn[d]) << d;
    }

    // The removal frees every conditioner on both devices with its counter
    // record; device 1's own policy keeps its conditioner.
    const swmxQosCondIdsT dtc = policy->dtcTrafficCondIdOn;
    const swmxQosCondIdsT tcIds = tc->trafficCondIdOn;
    SwitchKitCallLogClear();
    ASSERT_EQ(Request(SWMX_QOS_DELETE, SWMX_QOS_PID_POLICY, far, nullptr), 0);
    EXPECT_EQ(PolicyOf(P(3)), nullptr);
    EXPECT_EQ(PolicyOf(far), nullptr);
    std::set<std::pair<uint32_t, uint32_t>> freed = OnBoth(dtc);
    freed.merge(OnBoth(tcIds));
    EXPECT_EQ(Named("gtcmDeleteTcEntry"), freed);
    for (uint32_t d = 0; d < 2; ++d) {
        EXPECT_EQ(Dyn(d).tcMeteringCounter[dtc[d]], nullptr) << d;
        EXPECT_EQ(Dyn(d).tcMeteringCounter[tcIds[d]], nullptr) << d;
    }
    EXPECT_EQ(UserRules(Dyn(1), SWMX_QOS_PCL_USER), 1u) << "device 1's own policy";
    EXPECT_NE(Dyn(1).tcMeteringCounter[PolicyOf(Abs(1, 7))->dtcTrafficCondId], nullptr);
}

TEST_F(SwmxQosSpan, APortGroupAcrossBothDevicesBindsEachDevicesRuleToItsOwnConditioner)
{
    GroupSet(P(3), 4);
    GroupSet(Abs(1, 4), 4);
    swmxQosPolicyT *policy = Spanning();
    ASSERT_NE(policy, nullptr);
    const swmxQosTcT *tc = swmxQosTcFind(policy, 1);
    const swmxQosClT *cl = ClOf(P(3), 1, 1, 1);
    ASSERT_NE(cl, nullptr);
    const uint32_t bind = SWMX_PCL_BIND_GROUP_FIRST + 3;  // group 4
    for (uint32_t d = 0; d < 2; ++d) {
        EXPECT_EQ(RuleConditioner(d, policy->dtcPclUserIndex, bind), policy->dtcTrafficCondIdOn[d]) << d;
        EXPECT_EQ(RuleConditioner(d, cl->userIndex, bind), tc->trafficCondIdOn[d]) << d;
    }
    EXPECT_TRUE(UdpIn(1, Abs(1, 4)));
    EXPECT_EQ(CountedOn(1, tc->trafficCondIdOn[1]), FRAME);
    EXPECT_EQ(CountedOn(0, tc->trafficCondIdOn[0]), 0u);
}

// A port group's policy meters on the devices its members had when it was
// attached (the QoS module keeps a group's ports while it holds a policy):
// a classifier that a new member on another device would need is refused
// and changes nothing.
TEST_F(SwmxQosSpan, AGroupMemberOnADeviceThePolicyDoesNotMeterOnIsRefused)
{
    GroupSet(P(3), 4);
    PolicyMake(P(3));
    GroupSet(Abs(1, 4), 4);
    Extended();
    Console();
    EXPECT_EQ(ClAdd(P(3), 1, 1, 1), -200);
    EXPECT_NE(Console().find("no traffic conditioner on switch instance 1"), std::string::npos);
    EXPECT_EQ(ClOf(P(3), 1, 1, 1), nullptr);
    EXPECT_EQ(UserRules(Dyn(0), SWMX_QOS_PCL_USER), 1u) << "the group's DTC rule only";
}

// The first port of device 1 joining a trunk whose policy meters on device
// 0 only (ADD 1350) takes the policy onto device 1: conditioners there with
// the meters set so far, and a copy of every rule bound to them; frames
// entering it are metered there. A failure there takes all of it back.
TEST_F(SwmxQosSpan, AJoiningPortOfTheOtherDeviceTakesThePolicyThere)
{
    switchTrunkT *trunk = TrunkMake({P(6), P(8)});
    swmxQosPolicyT *policy = [&] {
        PolicyMake(P(6));
        EXPECT_EQ(ClAdd(P(6), 1, 1, 1), 0);
        return PolicyOf(P(6));
    }();
    ASSERT_NE(policy, nullptr);
    swmxQosTcT *tc = swmxQosTcFind(policy, 1);
    const std::array<uint32_t, 7> peak{0, 1, 2000, NONE, NONE, NONE, NONE};
    ASSERT_EQ(Request(SWMX_QOS_SET, SWMX_QOS_PID_TC_METER, P(6), peak.data(), 1), 0);
    EXPECT_EQ(policy->dtcTrafficCondIdOn[1], 0u);
    const uint32_t trunkId = TrunkIdOf(P(6));
    const absPortNumT far = Abs(1, 9);
    TrunkJoin(trunk, far);
    const swmxQosClT *cl = ClOf(P(6), 1, 1, 1);
    ASSERT_NE(cl, nullptr);

    // Refused on device 1, by a full conditioner table or by the rule
    // manager: nothing of the policy stays there, device 0 keeps all of it.
    struct caseT {
        const char *what;
        bool noRules;
        int32_t result;
        size_t conditionersMade;
    } const cases[] = {{"the traffic class's conditioner", false, -193, 1}, {"the DTC rule's copy", true, -198, 2}};
    for (const caseT &c : cases) {
        SwitchKitCallLogClear();
        if (c.noRules)
            Dyn(1).pclMgmtInst = SWMX_PCL_NO_MGMT_INST;
        else
            SwitchKitCallFaultOnce("gtcmCreateTcEntryExt", GT_FULL, 1);
        EXPECT_EQ(Send(Info(SWMX_QOS_ADD, far, SWMX_QOS_PID_TRUNK_PORT, NOT_GIVEN, NOT_GIVEN, trunkId)), c.result)
            << c.what;
        Dyn(1).pclMgmtInst = 1;
        EXPECT_EQ(PolicyOf(far), nullptr) << c.what;
        EXPECT_EQ(policy->dtcTrafficCondIdOn[1], 0u) << c.what;
        EXPECT_EQ(tc->trafficCondIdOn[1], 0u) << c.what;
        EXPECT_EQ(policy->dtcRuleInstalled[1], 0) << c.what;
        for (uint32_t index : {cl->userIndex, policy->dtcPclUserIndex})
            EXPECT_FALSE(swmxPclRuleOnDevice(&Dyn(1), SWMX_QOS_PCL_USER, index)) << c.what << " " << index;
        EXPECT_TRUE(swmxPclRuleOnDevice(&Dyn(1), SWMX_QOS_PCL_USER, PolicyOf(Abs(1, 7))->dtcPclUserIndex))
            << c.what << ": device 1's own policy keeps its rule";
        EXPECT_EQ(Calls("gtcmDeleteTcEntry").size(), c.conditionersMade) << c.what;
        for (uint32_t index : {cl->userIndex, policy->dtcPclUserIndex})
            EXPECT_NE(RuleConditioner(0, index, trunkId), 0u) << c.what << " " << index;
    }

    SwitchKitCallLogClear();
    ASSERT_EQ(Send(Info(SWMX_QOS_ADD, far, SWMX_QOS_PID_TRUNK_PORT, NOT_GIVEN, NOT_GIVEN, trunkId)), 0);
    EXPECT_EQ(PolicyOf(far), policy);
    EXPECT_NE(policy->dtcTrafficCondIdOn[1], 0u);
    EXPECT_NE(tc->trafficCondIdOn[1], 0u);
    EXPECT_EQ(Named("gtcmUpdateTcEntryExt"), (std::set<std::pair<uint32_t, uint32_t>>{
                                                 {Dyn(1).tcDevNum, tc->trafficCondIdOn[1]}}))
        << "the class's meter, set before, on its new conditioner; the default class's is unset";
    for (uint32_t d = 0; d < 2; ++d) {
        EXPECT_EQ(RuleConditioner(d, policy->dtcPclUserIndex, trunkId), policy->dtcTrafficCondIdOn[d]) << d;
        EXPECT_EQ(RuleConditioner(d, cl->userIndex, trunkId), tc->trafficCondIdOn[d]) << d;
    }
    EXPECT_TRUE(UdpIn(1, far));
    EXPECT_EQ(CountedOn(1, tc->trafficCondIdOn[1]), FRAME);

    // The removal takes device 1's share too.
    const uint32_t farTc = tc->trafficCondIdOn[1];
    ASSERT_EQ(Request(SWMX_QOS_DELETE, SWMX_QOS_PID_POLICY, P(6), nullptr), 0);
    EXPECT_EQ(PolicyOf(far), nullptr);
    EXPECT_EQ(Dyn(1).tcMeteringCounter[farTc], nullptr);
    EXPECT_EQ(UserRules(Dyn(1), SWMX_QOS_PCL_USER), 1u);
}

}  // namespace
