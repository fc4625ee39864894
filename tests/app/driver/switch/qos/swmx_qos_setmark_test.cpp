// SET of the mark values, premarkings and actions: the value stored at its
// level and the action of every rule it reaches rewritten in place, with
// one remark-mode mapping and one choice of effective values whichever
// level's SET rewrote a rule last.
#include <array>

#include "swmx_qos_set_unit.h"

namespace {

constexpr uint32_t UDP_A = 5001;
constexpr uint32_t UDP_B = 5002;
constexpr uint32_t CL_A = 1;
constexpr uint32_t CL_B = 2;
constexpr uint32_t REMARK_NONE = 0;
constexpr uint32_t REMARK_MARK_VALUE = 2;
constexpr uint32_t REMARK_KEEP_DSCP = 3;
constexpr uint32_t NONE = 0xFFFFFFFF;

class SwmxQosSetMark : public swmxQosSetTest {};

TEST_F(SwmxQosSetMark, MarkValuesUpTo63AreTakenAndAboveAreRefusedUnchanged)
{
    swmxQosPolicyT *policy = Policy();
    struct caseT {
        uint32_t word;
        int32_t result;
        uint32_t stored;  // the DTC mark value and the rule's DSCP afterwards
    } const cases[] = {
        {63, 0, 63}, {64, -396, 63}, {0xFFFFFFFF, 0, 0}, {12, 0, 12}, {0xFFFFFFFD, 0, 0},
        {0xFFFFFFFE, -396, 0},
    };
    Extended("MARKVALUE");
    for (const caseT &c : cases) {
        const uint32_t word = c.word;
        EXPECT_EQ(Send(Info(SWMX_QOS_PID_DTC_MARK_VALUE, &word)), c.result) << c.word;
        EXPECT_EQ(policy->dtcMarkValue, c.stored) << c.word;
        EXPECT_EQ(ActionOf(policy->dtcPclUserIndex).dscp, c.stored) << c.word;
    }
    EXPECT_NE(Console().find("swmxQosUpdate: MARKVALUE value is out of range (64)"), std::string::npos);

    // A traffic class's and a flow group's mark value are checked alike.
    swmxQosTcT *tc = Tc(1);
    swmxQosFgT *fg = Fg(tc, 1);
    tc->markValue = 7;
    fg->markValue = 8;
    const uint32_t tooHigh = 64;
    EXPECT_EQ(Send(Info(SWMX_QOS_PID_TC_MARK_VALUE, &tooHigh, 1)), -396);
    EXPECT_EQ(Send(Info(SWMX_QOS_PID_FG_MARK_VALUE, &tooHigh, 1, 1)), -396);
    EXPECT_EQ(tc->markValue, 7u);
    EXPECT_EQ(fg->markValue, 8u);
}

TEST_F(SwmxQosSetMark, TheDefaultTrafficClassRuleCarriesItsPremarkingMarkValueAndConditioner)
{
    swmxQosPolicyT *policy = Policy();
    const uint32_t mark = 46;
    ASSERT_EQ(Send(Info(SWMX_QOS_PID_DTC_MARK_VALUE, &mark)), 0);
    struct caseT {
        uint32_t premarking;
        uint32_t markCmd;
    } const cases[] = {{0, REMARK_MARK_VALUE}, {1, REMARK_KEEP_DSCP}, {5, REMARK_NONE}, {NONE, REMARK_NONE}};
    for (const caseT &c : cases) {
        EXPECT_EQ(Send(Info(SWMX_QOS_PID_DTC_PREMARKING, &c.premarking)), 0);
        EXPECT_EQ(policy->dtcPremarking, c.premarking) << "stored unchecked";
        const swmxPclActionT action = ActionOf(policy->dtcPclUserIndex);
        EXPECT_EQ(action.cmds.markCmd, c.markCmd) << c.premarking;
        EXPECT_EQ(action.cmds.mainCmd, SWMX_PCL_CMD_CONDITION);
        EXPECT_EQ(action.dscp, mark);
        EXPECT_EQ(action.trafficCondId, policy->dtcTrafficCondId);
    }
    // An action triple that selects nothing is stored and leaves the rule
    // forwarding through its conditioner.
    const std::array<uint32_t, 3> nothing{0, 1, 0};
    ASSERT_EQ(Send(Info(SWMX_QOS_PID_DTC_ACTION, nothing.data())), 0);
    EXPECT_EQ(policy->dtcAction.flags, 0u);
    EXPECT_EQ(policy->dtcAction.vlan, 1u);
    EXPECT_EQ(ActionOf(policy->dtcPclUserIndex).cmds.mainCmd, SWMX_PCL_CMD_CONDITION);
}

// Fault: a traffic-class rewrite fell back to the traffic class's values
// and mapped an unknown premarking to "keep DSCP", a flow-group rewrite
// took the flow group's values with no fall-back, so a flow group without
// a premarking of its own marked or not depending on which SET came last.
TEST_F(SwmxQosSetMark, EveryRewriteUsesTheEffectiveValuesWhicheverLevelStartedIt)
{
    Policy();
    UdpClassifier(CL_A, UDP_A);
    UdpClassifier(CL_B, UDP_B);
    swmxQosTcT *tc = Tc(1);
    swmxQosFgT *inherits = Fg(tc, 1);  // premarking -1, mark value 0: the traffic class's apply
    swmxQosFgT *own = Fg(tc, 2);
    const uint32_t a = Cl(tc, inherits, CL_A)->userIndex;
    const uint32_t b = Cl(tc, own, CL_B)->userIndex;
    own->premarking = 1;
    own->markValue = 20;

    const uint32_t zero = 0;
    const uint32_t mark = 40;
    ASSERT_EQ(Send(Info(SWMX_QOS_PID_TC_PREMARKING, &zero, 1)), 0);
    ASSERT_EQ(Send(Info(SWMX_QOS_PID_TC_MARK_VALUE, &mark, 1)), 0);
    EXPECT_EQ(ActionOf(a).cmds.markCmd, REMARK_MARK_VALUE);
    EXPECT_EQ(ActionOf(a).dscp, 40);
    EXPECT_EQ(ActionOf(b).cmds.markCmd, REMARK_KEEP_DSCP) << "the flow group's own premarking";
    EXPECT_EQ(ActionOf(b).dscp, 20);
    EXPECT_EQ(ActionOf(a).trafficCondId, tc->trafficCondId);

    // The inheriting flow group's own SET rewrites its rule to the same.
    ASSERT_EQ(Send(Info(SWMX_QOS_PID_FG_MARK_VALUE, &zero, 1, 1)), 0);
    EXPECT_EQ(ActionOf(a).cmds.markCmd, REMARK_MARK_VALUE);
    EXPECT_EQ(ActionOf(a).dscp, 40);

    // An unknown premarking marks nothing, from either level.
    const uint32_t unknown = 5;
    ASSERT_EQ(Send(Info(SWMX_QOS_PID_TC_PREMARKING, &unknown, 1)), 0);
    EXPECT_EQ(tc->premarking, 5u);
    EXPECT_EQ(ActionOf(a).cmds.markCmd, REMARK_NONE);
    ASSERT_EQ(Send(Info(SWMX_QOS_PID_FG_PREMARKING, &NONE, 1, 1)), 0);
    EXPECT_EQ(ActionOf(a).cmds.markCmd, REMARK_NONE);
    ASSERT_EQ(Send(Info(SWMX_QOS_PID_FG_PREMARKING, &unknown, 1, 2)), 0);
    EXPECT_EQ(ActionOf(b).cmds.markCmd, REMARK_NONE);

    // The flow group's premarking set: its own, over the traffic class's.
    ASSERT_EQ(Send(Info(SWMX_QOS_PID_FG_PREMARKING, &zero, 1, 1)), 0);
    EXPECT_EQ(inherits->premarking, 0u);
    EXPECT_EQ(ActionOf(a).cmds.markCmd, REMARK_MARK_VALUE);
    EXPECT_EQ(ActionOf(a).dscp, 40) << "its mark value 0 still takes the traffic class's";
}

// Fault: the rules were rewritten on the request port's device only, so
// the copies that trunk or port-group members on another switch instance
// hold kept their old marking and action.
TEST_F(SwmxQosSetMark, TheCopiesOnOtherInstancesAreRewrittenToo)
{
    Policy();
    UdpClassifier(CL_A, UDP_A);
    swmxQosTcT *tc = Tc(1);
    swmxQosClT *cl = Cl(tc, Fg(tc, 1), CL_A);
    ClCopyOnDevice1(tc, cl);
    const uint32_t mark = 34;
    const uint32_t zero = 0;
    ASSERT_EQ(Send(Info(SWMX_QOS_PID_TC_MARK_VALUE, &mark, 1)), 0);
    ASSERT_EQ(Send(Info(SWMX_QOS_PID_TC_PREMARKING, &zero, 1)), 0);
    for (uint32_t device = 0; device < 2; ++device) {
        const swmxPclActionT action = ActionOf(cl->userIndex, device);
        EXPECT_EQ(action.dscp, 34) << device;
        EXPECT_EQ(action.cmds.markCmd, REMARK_MARK_VALUE) << device;
        EXPECT_EQ(action.trafficCondId, tc->trafficCondIdOn[device]) << "each copy keeps its device's conditioner";
    }
    EXPECT_NE(tc->trafficCondIdOn[0], tc->trafficCondIdOn[1]);
}

TEST_F(SwmxQosSetMark, ActionTriplesAreStoredAndAFlowGroupWithoutOneTakesTheTrafficClasss)
{
    Policy();
    UdpClassifier(CL_A, UDP_A);
    swmxQosTcT *tc = Tc(1);
    swmxQosFgT *fg = Fg(tc, 1);
    Cl(tc, fg, CL_A);
    const std::array<uint32_t, 3> mirror{QOS_ACTION_SENDMIRROR, 1, 0};
    ASSERT_EQ(Send(Info(SWMX_QOS_PID_TC_ACTION, mirror.data(), 1)), 0);
    EXPECT_EQ(tc->action.flags, QOS_ACTION_SENDMIRROR);
    EXPECT_NE(fg->action.flags & QOS_ACTION_NONE, 0u) << "the flow group keeps none of its own";
    const std::array<uint32_t, 3> discard{QOS_ACTION_DISCARD, 1, 0};
    ASSERT_EQ(Send(Info(SWMX_QOS_PID_FG_ACTION, discard.data(), 1, 1)), 0);
    EXPECT_EQ(fg->action.flags, QOS_ACTION_DISCARD);
    EXPECT_EQ(fg->action.vlan, 1u);
}

TEST_F(SwmxQosSetMark, TheWalkStopsAtAnUnusableClassifierAndKeepsTheValue)
{
    Policy();
    UdpClassifier(CL_A, UDP_A);
    UdpClassifier(CL_B, UDP_B, PortOf(OTHER_PORT));
    swmxQosTcT *tc = Tc(1);
    const uint32_t a = Cl(tc, Fg(tc, 1), CL_A)->userIndex;
    swmxQosFgT *second = Fg(tc, 2);
    const uint32_t b = Cl(tc, second, CL_B)->userIndex;
    const uint32_t zero = 0;
    const uint32_t mark = 10;
    tc->premarking = 0;
    swmxQosInfoT info = Info(SWMX_QOS_PID_TC_MARK_VALUE, &mark, 1);
    info.outHandle = SWITCH_CONSOLE;
    Console();
    EXPECT_EQ(Send(info), -396);
    EXPECT_EQ(tc->markValue, 10u);
    EXPECT_EQ(ActionOf(a).dscp, 10) << "the first flow group's rule is rewritten";
    EXPECT_EQ(ActionOf(b).dscp, 0) << "the refused one is not";
    const std::string said = Console();
    EXPECT_NE(said.find("Classifier 2 cannot be used for the following reason"), std::string::npos) << said;
    EXPECT_NE(said.find("Specified Classifier Ingress Port must match Policy Port"), std::string::npos) << said;

    // A classifier bound to the policy's own port passes; a classifier gone
    // from the classifier stops the walk with a trace.
    classRuleT *rule = nullptr;
    ASSERT_EQ(classRulePtrGet(CL_B, &rule), 1u);
    rule->ingressPort = PortOf(POLICY_PORT);
    EXPECT_EQ(Send(Info(SWMX_QOS_PID_FG_PREMARKING, &zero, 1, 2)), 0);
    EXPECT_EQ(ActionOf(b).dscp, 10);
    ASSERT_EQ(classRuleDestroy(CL_B), 1u);
    Extended("does not exist");
    EXPECT_EQ(Send(Info(SWMX_QOS_PID_FG_PREMARKING, &zero, 1, 2)), -396);
    EXPECT_NE(Console().find("swmxQosUpdate: CL 2 does not exist"), std::string::npos);
}

// Fault: the request port's policy was used without a test. A port without
// a policy, a traffic class or flow group not in it: -393, nothing changed.
TEST_F(SwmxQosSetMark, WhatIsNotThereIsRefusedAndNothingChanges)
{
    swmxQosPolicyT *policy = Policy();
    swmxQosTcT *tc = Tc(1);
    swmxQosFgT *fg = Fg(tc, 1);
    const std::array<uint32_t, 3> value{5, 1, 0};
    const uint32_t parameters[] = {17, 26, 30, 112, 123, 127, 204, 206, 207, 28, 125};
    Extended("does not exist");
    for (const uint32_t parameter : parameters) {
        swmxQosInfoT info = Info(parameter, value.data(), 1, 1);
        info.port = PortOf(OTHER_PORT);
        EXPECT_EQ(Send(info), -393) << parameter;
    }
    const uint32_t byTc[] = {112, 123, 127, 204, 206, 207, 125};
    for (const uint32_t parameter : byTc)
        EXPECT_EQ(Send(Info(parameter, value.data(), 2, 1)), -393) << parameter;
    const uint32_t byFg[] = {204, 206, 207};
    for (const uint32_t parameter : byFg)
        EXPECT_EQ(Send(Info(parameter, value.data(), 1, 2)), -393) << parameter;
    const std::string said = Console();
    EXPECT_NE(said.find("TC 2 does not exist\r\n"), std::string::npos);
    EXPECT_NE(said.find("TC 2 does not exist on policy"), std::string::npos);
    EXPECT_NE(said.find("FG 2 does not exist on policy"), std::string::npos);
    EXPECT_EQ(policy->dtcMarkValue, 0u);
    EXPECT_EQ(policy->dtcPremarking, NONE);
    EXPECT_EQ(tc->markValue, 0u);
    EXPECT_EQ(tc->premarking, NONE);
    EXPECT_EQ(fg->premarking, NONE);
    EXPECT_NE(fg->action.flags & QOS_ACTION_NONE, 0u);

    // A value pointer is required.
    EXPECT_EQ(Send(Info(SWMX_QOS_PID_TC_MARK_VALUE, nullptr, 1)), -198);
    // A traffic class without flow groups: the value is stored, nothing else.
    const uint32_t mark = 9;
    EXPECT_EQ(Send(Info(SWMX_QOS_PID_TC_MARK_VALUE, &mark, 1)), 0);
    EXPECT_EQ(tc->markValue, 9u);
}

}  // namespace
