// DELETE of a policy: its traffic classes with their rules, conditioners
// and counter records, then its default traffic class's rule and
// conditioner; the later blocks move down and every slot that referred to
// the policy lets go of it, on whichever instance a member lies, even when
// a member cannot be reached.
#include "swmx_qos_del_unit.h"

namespace {

class SwmxQosDelPolicy : public swmxQosDelTest {};

TEST_F(SwmxQosDelPolicy, AStandalonePolicyGoesWithItsRulesAndConditionersAndLaterBlocksMoveDown)
{
    swmxQosPolicyT *before = Build(OnPort(0, 0), {{1, 1, 20}}, 50);
    swmxQosPolicyT *policy = Build(OnPort(0, 1), {{1, 1, 4}, {1, 3, 7}, {2, 1, 9}}, 51, {5});
    swmxQosPolicyT *after = Build(OnPort(0, 2), {{1, 1, 11}}, 52);
    Hold(before, {{0, 0}});
    Hold(policy, {{0, 1}});
    Hold(after, {{0, 2}});
    std::vector<uint32_t> conditioners;
    utlListIterT tcs{};
    utlListIterInit(&tcs, policy->trafficClassList);
    while (utlListIterValid(&tcs))
        conditioners.push_back(reinterpret_cast<swmxQosTcT *>(utlListIterNext(&tcs))->trafficCondId);
    conditioners.push_back(policy->dtcTrafficCondId);
    SwitchKitCallLogClear();

    ASSERT_EQ(Delete(SWMX_QOS_PID_POLICY, PortOn(0, 1)), 0);
    EXPECT_EQ(*swmxQosPortSlot(PortOn(0, 1)), nullptr);
    EXPECT_EQ(ConditionersDeleted(0), conditioners) << "each class's in list order, the default class's last";
    for (const uint32_t id : conditioners)
        EXPECT_EQ(Dyn(0).tcMeteringCounter[id], nullptr) << "the counter record of " << id;
    EXPECT_EQ(RuleCount(), 4u);
    EXPECT_EQ(Indexes(before), (std::vector<uint32_t>{0, 0, 1}));
    EXPECT_EQ(Indexes(after), (std::vector<uint32_t>{2, 2, 3}));
    ExpectAgree(before, 0, "before");
    ExpectAgree(after, 0, "after");

    // The port has no policy now.
    Extended("Policy is not attached");
    Console();
    EXPECT_EQ(Delete(SWMX_QOS_PID_POLICY, PortOn(0, 1)), -393);
    const std::string line = "swmxQosUpdate: Port " + std::to_string(switchPortGetDisplayNum(PortOn(0, 1))) +
                             ", Policy is not attached";
    EXPECT_NE(Console().find(line), std::string::npos);
    EXPECT_EQ(RuleCount(), 4u);
}

TEST_F(SwmxQosDelPolicy, APolicyWithoutTrafficClassesLosesOnlyItsDefaultClassAndTheLaterBlocksStillMove)
{
    swmxQosPolicyT *policy = Build(OnPort(0, 1), {}, 51);
    swmxQosPolicyT *after = Build(OnPort(1, 0), {{1, 1, 11}}, 52);
    Hold(policy, {{0, 1}});
    Hold(after, {{1, 0}});
    const uint32_t dtc = policy->dtcTrafficCondId;
    SwitchKitCallLogClear();
    ASSERT_EQ(Delete(SWMX_QOS_PID_POLICY, PortOn(0, 1)), 0);
    EXPECT_EQ(ConditionersDeleted(0), std::vector<uint32_t>{dtc});
    EXPECT_EQ(Indexes(after), (std::vector<uint32_t>{0, 0, 1}));
    ExpectAgree(after, 1, "after");
}

TEST_F(SwmxQosDelPolicy, ATrunksPolicyGoesForEveryMemberOnEitherInstanceThroughAnyOne)
{
    const uint32_t trunkId = TrunkOn({{0, 4}, {0, 5}, {1, 4}});
    swmxQosPolicyT *trunk = Build({SWMX_PCL_ATTACH_TRUNK, trunkId, {0, 1}}, {{1, 1, 4}}, 54);
    swmxQosPolicyT *standalone = Build(OnPort(0, 1), {{1, 1, 8}}, 57);
    Hold(trunk, {{0, 4}, {0, 5}, {1, 4}});
    Hold(standalone, {{0, 1}});
    *swmxQosTrunkSlot(trunkId) = trunk;

    ASSERT_EQ(Delete(SWMX_QOS_PID_POLICY, PortOn(0, 5)), 0);
    EXPECT_EQ(*swmxQosTrunkSlot(trunkId), nullptr);
    for (auto [index, n] : {std::pair{0u, 4u}, {0u, 5u}, {1u, 4u}})
        EXPECT_EQ(*swmxQosPortSlot(PortOn(index, n)), nullptr) << index << " " << n;
    EXPECT_EQ(RuleCount(), 2u) << "the rules went from both devices";
    ExpectAgree(standalone, 0, "standalone");
    EXPECT_EQ(Delete(SWMX_QOS_PID_POLICY, PortOn(1, 4)), -393);
}

TEST_F(SwmxQosDelPolicy, AMemberThatCannotBeReachedStillLetsGoAndThePolicyIsFreed)
{
    const uint32_t trunkId = TrunkOn({{0, 4}, {0, 5}, {0, 6}});
    swmxQosPolicyT *trunk = Build({SWMX_PCL_ATTACH_TRUNK, trunkId, {0}}, {{1, 1, 4}}, 54);
    Hold(trunk, {{0, 4}, {0, 6}});  // port 5 lost its reference
    *swmxQosTrunkSlot(trunkId) = trunk;
    Extended("all");
    Console();
    EXPECT_EQ(Delete(SWMX_QOS_PID_POLICY, PortOn(0, 4)), -200);
    const std::string line = "Port " + std::to_string(DevPort(0, 5)) + " is expected to have policy attached";
    EXPECT_NE(Console().find(line), std::string::npos) << line;
    EXPECT_EQ(*swmxQosPortSlot(PortOn(0, 6)), nullptr) << "the members after it let go too";
    EXPECT_EQ(*swmxQosTrunkSlot(trunkId), nullptr);
    EXPECT_EQ(RuleCount(), 0u);
}

TEST_F(SwmxQosDelPolicy, UnreadableTrunkMembersStillLetGoOfThePolicy)
{
    const uint32_t trunkId = TrunkOn({{0, 4}, {1, 4}});
    swmxQosPolicyT *trunk = Build({SWMX_PCL_ATTACH_TRUNK, trunkId, {0, 1}}, {{1, 1, 4}}, 54);
    Hold(trunk, {{0, 4}, {1, 4}});
    *swmxQosTrunkSlot(trunkId) = trunk;
    // The switch layer no longer knows the trunk: its members cannot be read.
    utlListRemoveFirst(switchTrunkList_g);
    const int32_t result = Delete(SWMX_QOS_PID_POLICY, PortOn(0, 4));
    EXPECT_LT(result, 0);
    EXPECT_NE(result, -393);
    EXPECT_EQ(*swmxQosTrunkSlot(trunkId), nullptr);
    EXPECT_EQ(*swmxQosPortSlot(PortOn(0, 4)), nullptr);
    EXPECT_EQ(*swmxQosPortSlot(PortOn(1, 4)), nullptr) << "the member on the other instance lets go too";
    EXPECT_EQ(RuleCount(), 0u);
}

TEST_F(SwmxQosDelPolicy, APortGroupsPolicyGoesForItsMembersOnBothInstances)
{
    PortGroupMake(3, {{0, 8}, {1, 2}});
    swmxQosPolicyT *group = Build({SWMX_PCL_ATTACH_PORT_GROUP, 3, {0, 1}}, {{1, 1, 4}}, 54);
    Hold(group, {{0, 8}, {1, 2}});
    swmxQosPortGroupPolicy_f[3] = group;
    ASSERT_EQ(Delete(SWMX_QOS_PID_POLICY, PortOn(1, 2)), 0);
    EXPECT_EQ(swmxQosPortGroupPolicy_f[3], nullptr);
    EXPECT_EQ(*swmxQosPortSlot(PortOn(0, 8)), nullptr);
    EXPECT_EQ(*swmxQosPortSlot(PortOn(1, 2)), nullptr);
    EXPECT_EQ(RuleCount(), 0u);
}

}  // namespace
