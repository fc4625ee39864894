// DELETE of a classifier, a flow group and a traffic class: each entry's
// rule leaves the manager, which moves the QoS user's later rules down, and
// the store follows in the same request, so that every policy's indexes
// still name the manager's rules: the request port's own, the standalone
// ports' after it, and for a trunk or port-group member every standalone
// policy and the later trunks or port groups (every port group after a
// trunk).
#include "swmx_qos_del_unit.h"

namespace {

class SwmxQosDel : public swmxQosDelTest {};

TEST_F(SwmxQosDel, AStandalonePortsClassifierClosesItsPlaceInItsOwnAndTheLaterPortsPolicies)
{
    // Port 0, port 1 (the request's), port 3, and instance 1's port 0:
    // blocks in port order.
    swmxQosPolicyT *before = Build(OnPort(0, 0), {{1, 1, 20}}, 50);
    swmxQosPolicyT *own = Build(OnPort(0, 1), {{1, 1, 4}, {1, 1, 9}, {1, 3, 7}}, 51);
    swmxQosPolicyT *after = Build(OnPort(0, 3), {{2, 1, 11}}, 52);
    swmxQosPolicyT *otherInstance = Build(OnPort(1, 0), {{1, 1, 12}}, 53);
    Hold(before, {{0, 0}});
    Hold(own, {{0, 1}});
    Hold(after, {{0, 3}});
    Hold(otherInstance, {{1, 0}});
    ASSERT_EQ(Indexes(own), (std::vector<uint32_t>{2, 3, 4, 2, 5}));

    const uint32_t nine = 9;
    Extended("PCL number update");
    Console();
    ASSERT_EQ(Delete(SWMX_QOS_PID_CLASSIFIER, PortOn(0, 1), 1, 1, &nine), 0);
    const std::string said = Console();
    const std::string ownPort = std::to_string(switchPortGetDisplayNum(PortOn(0, 1)));
    const std::string later = std::to_string(switchPortGetDisplayNum(PortOn(0, 3)));
    for (const std::string &line :
         {"swmxQosUpdate,PCL number update: Port " + ownPort + ", CL 7 userIndex 3",
          "DTC PCL number update: Port " + ownPort + ", dtcPclUserIndex 4",
          "swmxQosUpdate,PCL number update: Port " + later + ", CL 11 userIndex 5",
          "DTC PCL number update: Port " + later + ", dtcPclUserIndex 6"})
        EXPECT_NE(said.find(line), std::string::npos) << line << "\n" << said;
    EXPECT_EQ(said.find("CL 4 userIndex"), std::string::npos) << "entries before the removed one keep theirs";
    EXPECT_EQ(LastInfo().classifier, 9u) << "the request carries the classifier number on";
    EXPECT_EQ(swmxQosClFind(swmxQosFgFind(swmxQosTcFind(own, 1), 1), 9), nullptr);
    EXPECT_EQ(Indexes(before), (std::vector<uint32_t>{0, 0, 1}));
    EXPECT_EQ(Indexes(own), (std::vector<uint32_t>{2, 3, 2, 4}));
    EXPECT_EQ(Indexes(after), (std::vector<uint32_t>{5, 5, 6}));
    EXPECT_EQ(Indexes(otherInstance), (std::vector<uint32_t>{7, 7, 8}));
    ExpectAgree(before, 0, "port 0");
    ExpectAgree(own, 0, "port 1");
    ExpectAgree(after, 0, "port 3");
    ExpectAgree(otherInstance, 1, "instance 1");
    EXPECT_EQ(RuleCount(), 9u);
}

TEST_F(SwmxQosDel, PortsOnAnotherChipKindKeepTheirIndexesTheRequestPortsToo)
{
    swmxQosPolicyT *own = Build(OnPort(0, 1), {{1, 1, 4}, {1, 1, 9}}, 51);
    swmxQosPolicyT *after = Build(OnPort(1, 0), {{1, 1, 12}}, 53);
    Hold(own, {{0, 1}});
    Hold(after, {{1, 0}});
    Instance(0)->chipKind = SWITCH_CHIP_KIND_2;
    const uint32_t four = 4;
    ASSERT_EQ(Delete(SWMX_QOS_PID_CLASSIFIER, PortOn(0, 1), 1, 1, &four), 0);
    EXPECT_EQ(Indexes(own), (std::vector<uint32_t>{1, 0, 2}));
    EXPECT_EQ(Indexes(after), (std::vector<uint32_t>{2, 2, 3})) << "a later port of kind 6 follows";
    EXPECT_EQ(Tag(0, 0), 9) << "the rule itself is gone all the same";
}

TEST_F(SwmxQosDel, ATrunkMembersClassifierRenumbersLaterTrunksEveryPortGroupAndStandalonePolicies)
{
    PortGroupMake(1, {{0, 8}});
    const uint32_t first = TrunkOn({{0, 4}, {0, 5}});
    const uint32_t second = TrunkOn({{0, 6}});
    ASSERT_LT(first, second);
    swmxQosPolicyT *trunk = Build({SWMX_PCL_ATTACH_TRUNK, first, {0}}, {{1, 1, 4}, {1, 2, 5}}, 55);
    swmxQosPolicyT *later = Build({SWMX_PCL_ATTACH_TRUNK, second, {0}}, {{1, 1, 6}}, 56);
    swmxQosPolicyT *group = Build({SWMX_PCL_ATTACH_PORT_GROUP, 1, {0}}, {{1, 1, 30}}, 54);
    swmxQosPolicyT *standalone = Build(OnPort(0, 1), {{1, 1, 7}}, 57);
    Hold(group, {{0, 8}});
    Hold(trunk, {{0, 4}, {0, 5}});
    Hold(later, {{0, 6}});
    Hold(standalone, {{0, 1}});
    swmxQosPortGroupPolicy_f[1] = group;
    *swmxQosTrunkSlot(first) = trunk;
    *swmxQosTrunkSlot(second) = later;

    const uint32_t four = 4;
    ASSERT_EQ(Delete(SWMX_QOS_PID_CLASSIFIER, PortOn(0, 5), 1, 1, &four), 0);
    EXPECT_EQ(Indexes(trunk), (std::vector<uint32_t>{0, 0, 1})) << "walked once, as the request port's";
    EXPECT_EQ(Indexes(later), (std::vector<uint32_t>{2, 2, 3}));
    EXPECT_EQ(Indexes(group), (std::vector<uint32_t>{4, 4, 5})) << "every port group follows the trunks";
    EXPECT_EQ(Indexes(standalone), (std::vector<uint32_t>{6, 6, 7}));
    ExpectAgree(group, 0, "port group");
    ExpectAgree(trunk, 0, "trunk");
    ExpectAgree(later, 0, "later trunk");
    ExpectAgree(standalone, 0, "standalone");
}

TEST_F(SwmxQosDel, APortGroupMembersClassifierRenumbersLaterGroupsAndStandalonePoliciesButNoTrunk)
{
    const uint32_t trunkId = TrunkOn({{0, 4}});
    PortGroupMake(2, {{0, 8}, {0, 9}});
    PortGroupMake(5, {{0, 10}});
    swmxQosPolicyT *trunk = Build({SWMX_PCL_ATTACH_TRUNK, trunkId, {0}}, {{1, 1, 4}}, 54);
    swmxQosPolicyT *group = Build({SWMX_PCL_ATTACH_PORT_GROUP, 2, {0}}, {{1, 1, 5}, {3, 1, 6}}, 55);
    swmxQosPolicyT *later = Build({SWMX_PCL_ATTACH_PORT_GROUP, 5, {0}}, {{1, 1, 7}}, 56);
    swmxQosPolicyT *standalone = Build(OnPort(0, 1), {{1, 1, 8}}, 57);
    Hold(trunk, {{0, 4}});
    Hold(group, {{0, 8}, {0, 9}});
    Hold(later, {{0, 10}});
    Hold(standalone, {{0, 1}});
    *swmxQosTrunkSlot(trunkId) = trunk;
    swmxQosPortGroupPolicy_f[2] = group;
    swmxQosPortGroupPolicy_f[5] = later;

    const uint32_t six = 6;
    ASSERT_EQ(Delete(SWMX_QOS_PID_CLASSIFIER, PortOn(0, 9), 3, 1, &six), 0);
    EXPECT_EQ(Indexes(trunk), (std::vector<uint32_t>{0, 0, 1}));
    EXPECT_EQ(Indexes(group), (std::vector<uint32_t>{2, 2, 3}));
    EXPECT_EQ(Indexes(later), (std::vector<uint32_t>{4, 4, 5}));
    EXPECT_EQ(Indexes(standalone), (std::vector<uint32_t>{6, 6, 7}));
    for (auto [policy, what] : {std::pair{trunk, "trunk"}, {group, "group"}, {later, "later"}, {standalone, "port"}})
        ExpectAgree(policy, 0, what);
}

TEST_F(SwmxQosDel, ATrunkAcrossTwoInstancesLosesTheRuleOnBothDevices)
{
    const uint32_t trunkId = TrunkOn({{0, 4}, {1, 4}});
    swmxQosPolicyT *trunk = Build({SWMX_PCL_ATTACH_TRUNK, trunkId, {0, 1}}, {{1, 1, 4}, {1, 1, 5}}, 54);
    swmxQosPolicyT *standalone = Build(OnPort(1, 1), {{1, 1, 8}}, 57);
    Hold(trunk, {{0, 4}, {1, 4}});
    Hold(standalone, {{1, 1}});
    *swmxQosTrunkSlot(trunkId) = trunk;
    const uint32_t four = 4;
    ASSERT_EQ(Delete(SWMX_QOS_PID_CLASSIFIER, PortOn(0, 4), 1, 1, &four), 0);
    EXPECT_EQ(RuleCount(), 4u) << "no copy keeps the removed rule's place";
    ExpectAgree(trunk, 0, "trunk on device 0");
    ExpectAgree(trunk, 1, "trunk on device 1");
    ExpectAgree(standalone, 1, "standalone");
}

TEST_F(SwmxQosDel, WhatTheRequestNamesMustBeOnThePortsPolicyElseNothingChanges)
{
    swmxQosPolicyT *policy = Build(OnPort(0, 1), {{1, 1, 4}, {2, 3, 9}}, 51);
    Hold(policy, {{0, 1}});
    const uint32_t four = 4;
    const uint32_t seven = 7;
    struct caseT {
        const char *what;
        uint32_t parameter;
        absPortNumT port;
        uint32_t tc;
        uint32_t fg;
        const uint32_t *value;
        int32_t result;
        const char *line;
    } const cases[] = {
        {"no policy on the port", SWMX_QOS_PID_CLASSIFIER, PortOn(0, 2), 1, 1, &four, -393, "Policy is not attached"},
        {"no such traffic class", SWMX_QOS_PID_CLASSIFIER, PortOn(0, 1), 5, 1, &four, -393,
         "TC 5 does not exist on policy"},
        {"a flow group of another traffic class", SWMX_QOS_PID_CLASSIFIER, PortOn(0, 1), 1, 3, &four, -393,
         "FG 3 does not exist on policy"},
        {"a classifier the flow group lacks", SWMX_QOS_PID_CLASSIFIER, PortOn(0, 1), 1, 1, &seven, -393,
         "CL 7 does not exist on policy"},
        {"no value word", SWMX_QOS_PID_CLASSIFIER, PortOn(0, 1), 1, 1, nullptr, -198, nullptr},
        {"the special values are plain keys", SWMX_QOS_PID_CLASSIFIER, PortOn(0, 1), SWMX_QOS_ALL, 1, &four, -393,
         "TC 4294967294 does not exist on policy"},
        {"flow group: no policy", SWMX_QOS_PID_FG, PortOn(0, 2), 1, 1, nullptr, -393, "Policy is not attached"},
        {"flow group: no traffic class", SWMX_QOS_PID_FG, PortOn(0, 1), 3, 1, nullptr, -393,
         "TC 3 does not exist on policy"},
        {"flow group: of another traffic class", SWMX_QOS_PID_FG, PortOn(0, 1), 1, 3, nullptr, -393,
         "FG 3 does not exist on policy"},
        {"traffic class: no policy", SWMX_QOS_PID_TC, PortOn(0, 2), 1, 1, nullptr, -393, "Policy is not attached"},
        {"traffic class: none such", SWMX_QOS_PID_TC, PortOn(0, 1), SWMX_QOS_NONE, 1, nullptr, -393,
         "TC 4294967295 does not exist\r\n"},
    };
    Extended("all");
    for (const caseT &c : cases) {
        Console();
        EXPECT_EQ(Delete(c.parameter, c.port, c.tc, c.fg, c.value), c.result) << c.what;
        const std::string said = Console();
        if (c.line != nullptr)
            EXPECT_NE(said.find(c.line), std::string::npos) << c.what << "\n" << said;
        EXPECT_EQ(Indexes(policy), (std::vector<uint32_t>{0, 1, 0, 2})) << c.what;
        ExpectAgree(policy, 0, c.what);
    }
    EXPECT_EQ(LastInfo().classifier, SWMX_QOS_NOT_APPLICABLE);
    EXPECT_EQ(Delete(SWMX_QOS_PID_CLASSIFIER, PortOn(0, 1), 1, 1, &seven), -393);
    EXPECT_EQ(LastInfo().classifier, 7u) << "the number read is carried on a miss too";
}

TEST_F(SwmxQosDel, AFailedRuleDeletionStillClosesTheStoreAndFreesTheEntry)
{
    swmxQosPolicyT *policy = Build(OnPort(0, 1), {{1, 1, 4}, {1, 1, 9}}, 51);
    Hold(policy, {{0, 1}});
    // The device has lost its rule manager: the deletion is refused.
    Dyn(0).pclMgmtInst = SWMX_PCL_NO_MGMT_INST;
    const uint32_t four = 4;
    EXPECT_EQ(Delete(SWMX_QOS_PID_CLASSIFIER, PortOn(0, 1), 1, 1, &four), 0);
    Dyn(0).pclMgmtInst = 0;
    EXPECT_EQ(swmxQosClFind(swmxQosFgFind(swmxQosTcFind(policy, 1), 1), 4), nullptr);
    EXPECT_EQ(Indexes(policy), (std::vector<uint32_t>{0, 0, 1}));
    EXPECT_EQ(RuleCount(), 3u) << "the manager kept the rule";
}

TEST_F(SwmxQosDel, ATrafficClassGoesWithItsFlowGroupsRulesInListOrderAndItsConditioner)
{
    swmxQosPolicyT *policy = Build(OnPort(0, 1), {{1, 1, 4}, {1, 1, 9}, {1, 3, 7}, {2, 1, 5}}, 51, {3});
    swmxQosPolicyT *after = Build(OnPort(0, 2), {{1, 1, 11}}, 52);
    Hold(policy, {{0, 1}});
    Hold(after, {{0, 2}});
    const uint32_t first = swmxQosTcFind(policy, 1)->trafficCondId;
    const uint32_t bare = swmxQosTcFind(policy, 3)->trafficCondId;
    Extended("swmxPclRuleDelete");
    Console();
    ASSERT_EQ(Dyn(0).tcCountingMode, 1u);
    ASSERT_NE(Dyn(0).tcMeteringCounter[first], nullptr);
    SwitchKitCallLogClear();
    ASSERT_EQ(Delete(SWMX_QOS_PID_TC, PortOn(0, 1), 1), 0);
    EXPECT_EQ(ConditionersDeleted(0), std::vector<uint32_t>{first});
    EXPECT_EQ(Dyn(0).tcMeteringCounter[first], nullptr) << "the counter record went with its conditioner";
    EXPECT_EQ(swmxQosTcFind(policy, 1), nullptr);
    EXPECT_EQ(Indexes(policy), (std::vector<uint32_t>{0, 0, 1}));
    ExpectAgree(policy, 0, "the policy");
    ExpectAgree(after, 0, "the later port");
    // Rules 4, 9 and 7 each went from the first place of the block.
    const std::string said = Console();
    size_t deletions = 0;
    for (size_t at = said.find("Deleting userId 5, userIndex 0"); at != std::string::npos;
         at = said.find("Deleting userId 5, userIndex 0", at + 1))
        ++deletions;
    EXPECT_EQ(deletions, 3u) << said;

    // A traffic class without flow groups: only its conditioner and record.
    ASSERT_EQ(Delete(SWMX_QOS_PID_TC, PortOn(0, 1), 3), 0);
    EXPECT_EQ(swmxQosTcFind(policy, 3), nullptr);
    EXPECT_EQ(ConditionersDeleted(0), (std::vector<uint32_t>{first, bare}));
    EXPECT_EQ(RuleCount(), 4u);

    // A conditioner the kit cannot delete: an error line, the class goes all the same.
    Extended("all");
    Console();
    SwitchKitCallFaultOnce("gtcmDeleteTcEntry", GT_FAIL, 0);
    ASSERT_EQ(Delete(SWMX_QOS_PID_TC, PortOn(0, 1), 2), 0);
    EXPECT_EQ(swmxQosTcFind(policy, 2), nullptr);
    EXPECT_NE(Console().find("gtcmDeleteTcEntry failed returned 1, tcId"), std::string::npos);
}

TEST_F(SwmxQosDel, AFlowGroupGoesWithItsRulesAndLeavesItsTrafficClassAsItWas)
{
    swmxQosPolicyT *policy = Build(OnPort(0, 1), {{1, 1, 4}, {1, 1, 9}, {1, 3, 7}}, 51);
    Hold(policy, {{0, 1}});
    ASSERT_EQ(Delete(SWMX_QOS_PID_FG, PortOn(0, 1), 1, 1), 0);
    swmxQosTcT *tc = swmxQosTcFind(policy, 1);
    ASSERT_NE(tc, nullptr);
    EXPECT_EQ(swmxQosFgFind(tc, 1), nullptr);
    EXPECT_NE(swmxQosFgFind(tc, 3), nullptr);
    EXPECT_EQ(Indexes(policy), (std::vector<uint32_t>{0, 0, 1}));
    ExpectAgree(policy, 0, "the policy");
    // The last flow group goes with its rule; the traffic class stays.
    ASSERT_EQ(Delete(SWMX_QOS_PID_FG, PortOn(0, 1), 1, 3), 0);
    EXPECT_EQ(utlListCountGet(tc->flowGroupList), 0u);
    EXPECT_EQ(RuleCount(), 1u);
}

}  // namespace
