// ADD of a policy: the record, its default traffic class's conditioner and
// DTC rule, policing switched on once per device, the place in the QoS
// user's rule order, a trunk's policy shared by its members, and the
// refusals that leave nothing behind.
#include "swmx_qos_add_unit.h"

namespace {

class SwmxQosAddPolicy : public swmxQosAddTest {};

TEST_F(SwmxQosAddPolicy, AttachMakesTheDtcRuleAndConditionerOnce)
{
    ASSERT_EQ(Attach(P(3)), 0);
    swmxQosPolicyT *policy = PolicyOf(P(3));
    ASSERT_NE(policy, nullptr);
    EXPECT_EQ(policy->firstPclUserIndex, 0u);
    EXPECT_EQ(policy->dtcPclUserIndex, 0u);
    EXPECT_NE(policy->dtcTrafficCondId, 0u);
    EXPECT_EQ(policy->dtcRuleInstalled[0], 1);
    EXPECT_EQ(policy->dtcRuleInstalled[1], 0) << "a port attachment is on its own device only";
    EXPECT_NE(Dyn(0).tcMeteringCounter[policy->dtcTrafficCondId], nullptr) << "its counter record";
    StoreAgrees(0, P(3));
    EXPECT_EQ(Calls("gtcmPolicingEn").size(), 1u);
    ASSERT_EQ(Calls("gtcmCreateTcEntryExt").size(), 1u);

    // The conditioner passes everything until its meters are set, and the
    // rule judges port 3's frames only.
    EXPECT_TRUE(UdpPasses(P(3), 5001));

    // Again on the same port: refused, nothing new.
    SwitchKitCallLogClear();
    EXPECT_EQ(Attach(P(3)), -395);
    EXPECT_EQ(PolicyOf(P(3)), policy);
    EXPECT_TRUE(Calls("gtcmCreateTcEntryExt").empty());
    EXPECT_EQ(UserRules(Dyn(0), SWMX_QOS_PCL_USER), 1u);

    // A second policy on the device does not switch policing on again.
    ASSERT_EQ(Attach(P(7)), 0);
    EXPECT_TRUE(Calls("gtcmPolicingEn").empty());
    EXPECT_NE(PolicyOf(P(7))->dtcTrafficCondId, policy->dtcTrafficCondId);
}

TEST_F(SwmxQosAddPolicy, PoliciesTakeTheirPortsOrderAndLaterOnesMoveUp)
{
    // Attached out of port order: each lands between its neighbours, the
    // store's indexes and the manager's rules agreeing after every step.
    UdpClassifier(1, 5001);
    PolicyMake(P(5));
    ASSERT_EQ(ClAdd(P(5), 1, 1, 1), 0);
    ASSERT_EQ(Attach(P(9)), 0);
    ASSERT_EQ(Attach(P(2)), 0);
    EXPECT_EQ(PolicyOf(P(2))->dtcPclUserIndex, 0u);
    EXPECT_EQ(PolicyOf(P(5))->firstPclUserIndex, 1u);
    EXPECT_EQ(ClOf(P(5), 1, 1, 1)->userIndex, 1u);
    EXPECT_EQ(PolicyOf(P(5))->dtcPclUserIndex, 2u);
    EXPECT_EQ(PolicyOf(P(9))->dtcPclUserIndex, 3u);
    ASSERT_EQ(Attach(P(7)), 0);
    EXPECT_EQ(PolicyOf(P(7))->dtcPclUserIndex, 3u);
    EXPECT_EQ(PolicyOf(P(9))->dtcPclUserIndex, 4u);
    EXPECT_EQ(UserRules(Dyn(0), SWMX_QOS_PCL_USER), 5u);
    for (absPortNumT port : {P(2), P(5), P(7), P(9)})
        StoreAgrees(0, port);
}

TEST_F(SwmxQosAddPolicy, AFullConditionerTableOrAFailedRuleLeavesNothing)
{
    // No free conditioner: message 403 to the requester and -193.
    SwitchKitCallFaultOnce("gtcmCreateTcEntryExt", GT_FULL, 0);
    swmxQosInfoT full = Info(SWMX_QOS_ADD, P(4), SWMX_QOS_PID_POLICY);
    full.outHandle = SWITCH_CONSOLE;
    Console();
    EXPECT_EQ(Send(full), -193);
    EXPECT_NE(Console().find("Insufficient free resource for the hardware default traffic class entry"),
              std::string::npos);
    EXPECT_EQ(PolicyOf(P(4)), nullptr);
    EXPECT_EQ(UserRules(Dyn(0), SWMX_QOS_PCL_USER), 0u);

    // The rule refused on the device: the conditioner and its counter
    // record go again.
    SwitchKitCallLogClear();
    Dyn(0).pclMgmtInst = SWMX_PCL_NO_MGMT_INST;
    EXPECT_LT(Attach(P(4)), 0);
    Dyn(0).pclMgmtInst = 0;
    EXPECT_EQ(PolicyOf(P(4)), nullptr);
    ASSERT_EQ(Calls("gtcmCreateTcEntryExt").size(), 1u);
    EXPECT_EQ(Calls("gtcmDeleteTcEntry").size(), 1u);
    for (uint32_t id = 0; id <= Dyn(0).tcEntries; ++id)
        EXPECT_EQ(Dyn(0).tcMeteringCounter[id], nullptr) << id;
    EXPECT_EQ(Attach(P(4)), 0) << "the port attaches once the device takes rules";
}

TEST_F(SwmxQosAddPolicy, ATrunksPolicyIsSharedByItsMembersAndComesBeforeSinglePorts)
{
    ASSERT_EQ(Attach(P(1)), 0);
    TrunkMake({6, 8});
    ASSERT_EQ(Attach(P(8)), 0);
    swmxQosPolicyT *trunkPolicy = PolicyOf(P(8));
    ASSERT_NE(trunkPolicy, nullptr);
    EXPECT_EQ(PolicyOf(P(6)), trunkPolicy);
    const uint32_t trunkId = TrunkIdOf(P(8));
    ASSERT_NE(swmxQosTrunkSlot(trunkId), nullptr);
    EXPECT_EQ(*swmxQosTrunkSlot(trunkId), trunkPolicy);
    EXPECT_EQ(trunkPolicy->dtcPclUserIndex, 0u);
    EXPECT_EQ(PolicyOf(P(1))->dtcPclUserIndex, 1u) << "single ports follow the trunks";
    EXPECT_EQ(UserRules(Dyn(0), SWMX_QOS_PCL_USER), 2u);
    EXPECT_EQ(RuleConditioner(0, 0, trunkId), trunkPolicy->dtcTrafficCondId) << "the DTC rule at the trunk";
    EXPECT_EQ(Attach(P(6)), -395) << "the other member has it already";
    // Frames entering either member go through the one conditioner.
    UdpPasses(P(6), 5001);
    UdpPasses(P(8), 5001);
    EXPECT_EQ(Counted(trunkPolicy->dtcTrafficCondId), 2 * FRAME);

    // A single port numbered below every member still comes after the
    // trunk's block.
    ASSERT_EQ(Attach(P(0)), 0);
    EXPECT_EQ(PolicyOf(P(0))->dtcPclUserIndex, 1u);
    EXPECT_EQ(PolicyOf(P(1))->dtcPclUserIndex, 2u);
    EXPECT_EQ(trunkPolicy->dtcPclUserIndex, 0u);
    StoreAgrees(0, P(0));
    StoreAgrees(0, P(1));
}

TEST_F(SwmxQosAddPolicy, APortGroupsPolicyIsSharedByItsMembers)
{
    ASSERT_EQ(Attach(P(1)), 0);
    GroupSet(P(3), 2);
    GroupSet(P(5), 2);
    ASSERT_EQ(Attach(P(5)), 0);
    swmxQosPolicyT *policy = PolicyOf(P(5));
    ASSERT_NE(policy, nullptr);
    EXPECT_EQ(PolicyOf(P(3)), policy);
    EXPECT_EQ(swmxQosPortGroupPolicy_f[2], policy);
    EXPECT_EQ(policy->dtcPclUserIndex, 0u);
    EXPECT_EQ(PolicyOf(P(1))->dtcPclUserIndex, 1u) << "single ports follow the port groups";
    EXPECT_EQ(RuleConditioner(0, 0, SWMX_PCL_BIND_GROUP_FIRST + 1), policy->dtcTrafficCondId) << "the DTC rule at the group";
    EXPECT_EQ(Attach(P(3)), -395);
    StoreAgrees(0, P(1));
}

// Trunk policies come before every port group's: a trunk's attach moves
// the port groups' blocks up and its removal moves them down again, so
// that the two kinds never share a user index.
TEST_F(SwmxQosAddPolicy, APortGroupsPolicyFollowsEveryTrunksPolicy)
{
    GroupSet(P(3), 2);
    GroupSet(P(5), 2);
    ASSERT_EQ(Attach(P(5)), 0);
    swmxQosPolicyT *group = PolicyOf(P(5));
    ASSERT_NE(group, nullptr);
    TrunkMake({6, 8});
    ASSERT_EQ(Attach(P(8)), 0);
    swmxQosPolicyT *trunk = PolicyOf(P(8));
    ASSERT_NE(trunk, nullptr);
    const uint32_t trunkId = TrunkIdOf(P(8));
    ASSERT_EQ(Attach(P(1)), 0);
    EXPECT_EQ(trunk->dtcPclUserIndex, 0u);
    EXPECT_EQ(group->dtcPclUserIndex, 1u) << "the group's block after the trunk's";
    EXPECT_EQ(PolicyOf(P(1))->dtcPclUserIndex, 2u);
    EXPECT_EQ(UserRules(Dyn(0), SWMX_QOS_PCL_USER), 3u);
    EXPECT_EQ(RuleConditioner(0, 0, trunkId), trunk->dtcTrafficCondId);
    EXPECT_EQ(RuleConditioner(0, 1, SWMX_PCL_BIND_GROUP_FIRST + 1), group->dtcTrafficCondId);
    StoreAgrees(0, P(1));

    ASSERT_EQ(Send(Info(SWMX_QOS_DELETE, P(8), SWMX_QOS_PID_POLICY)), 0);
    EXPECT_EQ(group->dtcPclUserIndex, 0u) << "the group's block moves down with the trunk's gone";
    EXPECT_EQ(RuleConditioner(0, 0, SWMX_PCL_BIND_GROUP_FIRST + 1), group->dtcTrafficCondId);
    StoreAgrees(0, P(1));
    EXPECT_EQ(PolicyOf(P(1))->dtcPclUserIndex, 1u);
}

TEST_F(SwmxQosAddPolicy, AMemberDeviceRefusingTheRuleUndoesTheAttach)
{
    // The trunk's other member is on device 1, which takes no rules.
    const absPortNumT other = Abs(1, 4);
    TrunkMake({P(3), other});
    Dyn(1).pclMgmtInst = SWMX_PCL_NO_MGMT_INST;
    EXPECT_EQ(Attach(P(3)), -198);
    Dyn(1).pclMgmtInst = 1;
    EXPECT_EQ(PolicyOf(P(3)), nullptr);
    EXPECT_EQ(PolicyOf(other), nullptr);
    for (swmxQosPolicyT *slot : swmxQosTrunkPolicy_f)
        EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(UserRules(Dyn(0), SWMX_QOS_PCL_USER), 0u) << "the request device's copy went again";
    EXPECT_NE(swmxPclMgmtDbUser2MgmtRecordCheckExists(SWMX_QOS_PCL_USER, 0), 0);
    EXPECT_EQ(Calls("gtcmDeleteTcEntry").size(), 2u) << "the conditioner of each device";
}

TEST_F(SwmxQosAddPolicy, ATrunkWithAMemberAlreadyBoundIsRefusedWholly)
{
    ASSERT_EQ(Attach(P(10)), 0);
    swmxQosPolicyT *own = PolicyOf(P(10));
    TrunkMake({9, 10});
    SwitchKitCallLogClear();
    EXPECT_EQ(Attach(P(9)), -200);
    EXPECT_EQ(PolicyOf(P(9)), nullptr);
    EXPECT_EQ(PolicyOf(P(10)), own);
    for (swmxQosPolicyT *slot : swmxQosTrunkPolicy_f)
        EXPECT_EQ(slot, nullptr);
    EXPECT_TRUE(Calls("gtcmCreateTcEntryExt").empty());
    EXPECT_EQ(UserRules(Dyn(0), SWMX_QOS_PCL_USER), 1u);
    EXPECT_EQ(own->dtcPclUserIndex, 0u);
}

}  // namespace
