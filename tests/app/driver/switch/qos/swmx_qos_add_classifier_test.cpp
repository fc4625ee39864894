// ADD of a classifier: its rule's place after its flow group's rules, the
// later indexes of every policy moving with the manager's rules, the
// rule's action from the flow group or its traffic class, the ingress
// port match, the copies on a trunk's devices, and the refusals.
#include "swmx_qos_add_unit.h"

namespace {

class SwmxQosAddClassifier : public swmxQosAddTest {};

TEST_F(SwmxQosAddClassifier, RulesStandInClassAndGroupOrderAndLaterPoliciesMove)
{
    for (uint32_t n = 1; n <= 5; ++n)
        UdpClassifier(n, static_cast<uint16_t>(5000 + n));
    const absPortNumT earlier = P(1);
    const absPortNumT r = P(3);
    const absPortNumT later = P(8);
    PolicyMake(earlier, 1, 1);
    ASSERT_EQ(ClAdd(earlier, 1, 1, 5), 0);
    PolicyMake(r, 1, 1);
    ASSERT_EQ(FgAdd(r, 1, 2), 0);
    ASSERT_EQ(TcAdd(r, 2), 0);
    ASSERT_EQ(FgAdd(r, 2, 1), 0);
    PolicyMake(later, 1, 1);
    ASSERT_EQ(ClAdd(later, 1, 1, 4), 0);
    ASSERT_EQ(PolicyOf(r)->firstPclUserIndex, 2u);

    // Into the second traffic class first, then into the first one's
    // second flow group, then its first: each goes before what follows.
    ASSERT_EQ(ClAdd(r, 2, 1, 1), 0);
    EXPECT_EQ(ClOf(r, 2, 1, 1)->userIndex, 2u);
    ASSERT_EQ(ClAdd(r, 1, 2, 2), 0);
    EXPECT_EQ(ClOf(r, 1, 2, 2)->userIndex, 2u);
    EXPECT_EQ(ClOf(r, 2, 1, 1)->userIndex, 3u);
    ASSERT_EQ(ClAdd(r, 1, 1, 3), 0);
    EXPECT_EQ(ClOf(r, 1, 1, 3)->userIndex, 2u);
    EXPECT_EQ(ClOf(r, 1, 2, 2)->userIndex, 3u);
    EXPECT_EQ(ClOf(r, 2, 1, 1)->userIndex, 4u);
    EXPECT_EQ(PolicyOf(r)->firstPclUserIndex, 2u);
    EXPECT_EQ(PolicyOf(r)->dtcPclUserIndex, 5u);
    EXPECT_EQ(PolicyOf(later)->firstPclUserIndex, 6u);
    EXPECT_EQ(ClOf(later, 1, 1, 4)->userIndex, 6u);
    EXPECT_EQ(PolicyOf(later)->dtcPclUserIndex, 7u);
    EXPECT_EQ(ClOf(earlier, 1, 1, 5)->userIndex, 0u) << "a port before R keeps its block";
    EXPECT_EQ(PolicyOf(earlier)->dtcPclUserIndex, 1u);
    EXPECT_EQ(UserRules(Dyn(0), SWMX_QOS_PCL_USER), 8u);
    for (absPortNumT port : {earlier, r, later})
        StoreAgrees(0, port);
    EXPECT_EQ(ClOf(r, 1, 1, 3)->ruleInstalled[0], 1);
}

TEST_F(SwmxQosAddClassifier, ClassifiedFramesGoThroughTheirTrafficClassesConditioner)
{
    // Five frames the classifier takes, three it does not, each of 64
    // bytes on the wire; a freshly made conditioner passes them all.
    UdpClassifier(1, 5001);
    const absPortNumT r = P(3);
    PolicyMake(r);
    ASSERT_EQ(ClAdd(r, 1, 1, 1), 0);
    for (int n = 0; n < 5; ++n)
        EXPECT_TRUE(UdpPasses(r, 5001));
    for (int n = 0; n < 3; ++n)
        EXPECT_TRUE(UdpPasses(r, 5002));
    EXPECT_TRUE(UdpPasses(P(4), 5001)) << "a port without a policy";
    EXPECT_EQ(Counted(swmxQosTcFind(PolicyOf(r), 1)->trafficCondId), 5 * FRAME);
    EXPECT_EQ(Counted(PolicyOf(r)->dtcTrafficCondId), 3 * FRAME);
}

TEST_F(SwmxQosAddClassifier, TheRulesActionComesFromTheFlowGroupElseItsTrafficClass)
{
    UdpClassifier(1, 5001);
    const absPortNumT r = P(3);
    PolicyMake(r, 1, 1);
    swmxQosTcT *tc = swmxQosTcFind(PolicyOf(r), 1);
    swmxQosFgT *fg = swmxQosFgFind(tc, 1);
    struct caseT {
        const char *what;
        uint32_t tcPremarking, tcMark, fgPremarking, fgMark;
        uint32_t markCmd;
        uint8_t dscp;
    };
    const caseT cases[] = {
        {"nothing set", SWMX_QOS_NONE, 0, SWMX_QOS_NONE, 0, 0, 0},
        {"the class's mark value", 0, 46, SWMX_QOS_NONE, 0, 2, 46},
        {"the class keeps the DSCP", 1, 0, SWMX_QOS_NONE, 0, 3, 0},
        {"the group's premarking over the class's", 0, 46, 1, 10, 3, 10},
        {"the group's mark value, the class's premarking", 0, 46, SWMX_QOS_NONE, 12, 2, 12},
        {"a group premarking of none marks nothing", 0, 46, 2, 0, 0, 46},
    };
    for (const caseT &c : cases) {
        tc->premarking = c.tcPremarking;
        tc->markValue = c.tcMark;
        fg->premarking = c.fgPremarking;
        fg->markValue = c.fgMark;
        ASSERT_EQ(ClAdd(r, 1, 1, 1), 0) << c.what;
        swmxPclActionT action{};
        ASSERT_TRUE(RuleAction(0, ClOf(r, 1, 1, 1)->userIndex, PortBind(r), &action)) << c.what;
        EXPECT_EQ(action.cmds.mainCmd, SWMX_PCL_CMD_CONDITION) << c.what;
        EXPECT_EQ(action.trafficCondId, tc->trafficCondId) << c.what;
        EXPECT_EQ(action.cmds.markCmd, c.markCmd) << c.what;
        EXPECT_EQ(action.dscp, c.dscp) << c.what;
        // Taken out again for the next case, as a delete would.
        swmxQosClT *cl = ClOf(r, 1, 1, 1);
        ASSERT_EQ(swmxPclRuleDelete(&Dyn(0), SWMX_QOS_PCL_USER, cl->userIndex), 0);
        utlListSortedRemove(fg->classifierList, reinterpret_cast<uintptr_t>(cl));
        swmxQosClFree(cl);
        --PolicyOf(r)->dtcPclUserIndex;
    }

    // The flow group's own action over the class's: a discard drops the
    // classified frames only.
    tc->premarking = SWMX_QOS_NONE;
    fg->action = qosActionT{QOS_ACTION_DISCARD, SWMX_QOS_NOT_APPLICABLE, SWMX_QOS_NOT_APPLICABLE};
    ASSERT_EQ(ClAdd(r, 1, 1, 1), 0);
    EXPECT_FALSE(UdpPasses(r, 5001));
    EXPECT_TRUE(UdpPasses(r, 5002));
    EXPECT_TRUE(UdpPasses(P(4), 5001)) << "another port's frames";
}

TEST_F(SwmxQosAddClassifier, AnIngressPortMatchMustBeThePolicysPort)
{
    const absPortNumT r = P(3);
    UdpClassifier(1, 5001, r);
    UdpClassifier(2, 5002, P(4));
    PolicyMake(r);
    swmxQosTcFind(PolicyOf(r), 1)->action = qosActionT{QOS_ACTION_DISCARD, 0, 0};
    ASSERT_EQ(ClAdd(r, 1, 1, 1), 0);
    EXPECT_FALSE(UdpPasses(r, 5001)) << "the copy without its port match still judges the port";
    classRuleT stored{};
    ASSERT_EQ(classRuleGet(1, &stored), 1u);
    EXPECT_EQ(stored.ingressPort, r) << "the classifier itself keeps its port";

    Console();
    EXPECT_EQ(ClAdd(r, 1, 1, 2, SWITCH_CONSOLE), -396);
    EXPECT_NE(Console().find("Classifier 2 cannot be used for the following reason:\r\n"
                                 "  Specified Classifier Ingress Port must match Policy Port"),
              std::string::npos);
    EXPECT_EQ(ClOf(r, 1, 1, 2), nullptr);
    EXPECT_EQ(PolicyOf(r)->dtcPclUserIndex, 1u);
}

TEST_F(SwmxQosAddClassifier, RefusalsChangeNothing)
{
    UdpClassifier(1, 5001);
    const absPortNumT r = P(3);
    EXPECT_EQ(ClAdd(r, 1, 1, 1), -393) << "no policy";
    PolicyMake(r);
    ASSERT_EQ(ClAdd(r, 1, 1, 1), 0);
    struct caseT {
        const char *what;
        uint32_t tc, fg, classifier;
        int32_t result;
    };
    const caseT cases[] = {
        {"no such traffic class", 2, 1, 1, -393},
        {"no such flow group", 1, 2, 1, -393},
        {"already in the flow group", 1, 1, 1, -395},
        {"no such classifier", 1, 1, 9, -396},
    };
    for (const caseT &c : cases) {
        uint32_t word = c.classifier;
        swmxQosInfoT info = Info(SWMX_QOS_ADD, r, SWMX_QOS_PID_CLASSIFIER, c.tc, c.fg, reinterpret_cast<uintptr_t>(&word));
        EXPECT_EQ(Send(info), c.result) << c.what;
        if (c.result == -395 || c.result == -396)
            EXPECT_EQ(info.classifier, c.classifier) << c.what << ": the number read is in the request";
        EXPECT_EQ(PolicyOf(r)->dtcPclUserIndex, 1u) << c.what;
        EXPECT_EQ(UserRules(Dyn(0), SWMX_QOS_PCL_USER), 2u) << c.what;
    }
}

TEST_F(SwmxQosAddClassifier, NoRoomForTheRuleIsMessage341AndNothingLinked)
{
    const absPortNumT r = P(3);
    PolicyMake(r);
    // The device's rule space ends where it is now: the PCL's spare room
    // takes a few more rules, then a classifier is refused.
    swmxPclMgmtDb_g->instances[0].maxNumEntries = swmxPclMgmtDb_g->instances[0].numEntries;
    Console();
    int32_t result = 0;
    uint32_t number = 0;
    while (result == 0 && number < 64) {
        ++number;
        UdpClassifier(number, static_cast<uint16_t>(5000 + number));
        result = ClAdd(r, 1, 1, number, SWITCH_CONSOLE);
    }
    ASSERT_EQ(result, -193);
    EXPECT_NE(Console().find("Insufficient space in the hardware packet classifier tables"), std::string::npos);
    EXPECT_EQ(ClOf(r, 1, 1, number), nullptr);
    EXPECT_EQ(swmxQosClCount(PolicyOf(r)), number - 1);
    EXPECT_EQ(UserRules(Dyn(0), SWMX_QOS_PCL_USER), number);
    StoreAgrees(0, r);
}

TEST_F(SwmxQosAddClassifier, AMemberDeviceFailingTakesTheRulesAwayAgain)
{
    // Port group 4 has a member on each device.
    UdpClassifier(1, 5001);
    GroupSet(P(3), 4);
    GroupSet(Abs(1, 4), 4);
    PolicyMake(P(3));
    struct caseT {
        const char *what;
        bool noDeviceRecord;
        int32_t result;
    };
    const caseT cases[] = {
        {"device 1 takes no rules", false, -198},
        {"the member's device has no record", true, -195},
    };
    for (const caseT &c : cases) {
        Dyn(1).pclMgmtInst = SWMX_PCL_NO_MGMT_INST;
        if (c.noDeviceRecord)
            Instance(1)->dev->mxDynPt = nullptr;
        Extended();
        Console();
        EXPECT_EQ(ClAdd(P(3), 1, 1, 1), c.result) << c.what;
        const std::string lines = Console();
        EXPECT_NE(lines.find(c.noDeviceRecord ? "unexpected NULL port pointer" : "swmxPclRuleAdd failed, code -198"),
                  std::string::npos)
            << c.what << ": the member's device refused it";
        Instance(1)->dev->mxDynPt = &Dyn(1);
        Dyn(1).pclMgmtInst = 1;
        EXPECT_EQ(ClOf(P(3), 1, 1, 1), nullptr) << c.what;
        EXPECT_EQ(UserRules(Dyn(0), SWMX_QOS_PCL_USER), 1u) << c.what << ": the DTC rule only";
        EXPECT_EQ(PolicyOf(P(3))->dtcPclUserIndex, 0u) << c.what;
        EXPECT_EQ(RuleConditioner(0, 0, SWMX_PCL_BIND_GROUP_FIRST + 3), PolicyOf(P(3))->dtcTrafficCondId) << c.what;
    }
}

TEST_F(SwmxQosAddClassifier, ATrunksClassifierMovesThePortGroupsAndSinglePortsAfterIt)
{
    UdpClassifier(1, 5001);
    UdpClassifier(2, 5002);
    const absPortNumT single = P(1);
    PolicyMake(single);
    ASSERT_EQ(ClAdd(single, 1, 1, 2), 0);
    GroupSet(P(3), 2);
    ASSERT_EQ(Attach(P(3)), 0);
    swmxQosPolicyT *groupPolicy = PolicyOf(P(3));
    TrunkMake({6, 8});
    PolicyMake(P(8));
    swmxQosPolicyT *trunkPolicy = PolicyOf(P(8));
    ASSERT_EQ(ClAdd(P(8), 1, 1, 1), 0);
    EXPECT_EQ(ClOf(P(8), 1, 1, 1)->userIndex, 0u);
    EXPECT_EQ(trunkPolicy->dtcPclUserIndex, 1u);
    EXPECT_EQ(groupPolicy->dtcPclUserIndex, 2u) << "the port group's block follows the trunk's";
    EXPECT_EQ(PolicyOf(single)->firstPclUserIndex, 3u);
    EXPECT_EQ(ClOf(single, 1, 1, 2)->userIndex, 3u);
    EXPECT_EQ(PolicyOf(single)->dtcPclUserIndex, 4u);
    StoreAgrees(0, single);
    const uint32_t trunkId = TrunkIdOf(P(8));
    EXPECT_EQ(RuleConditioner(0, 0, trunkId), swmxQosTcFind(trunkPolicy, 1)->trafficCondId);
    EXPECT_EQ(RuleConditioner(0, 1, trunkId), trunkPolicy->dtcTrafficCondId);
    EXPECT_EQ(RuleConditioner(0, 2, SWMX_PCL_BIND_GROUP_FIRST + 1), groupPolicy->dtcTrafficCondId);
}

}  // namespace
