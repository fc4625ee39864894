// The QoS object model: records and their defaults, walks newest first,
// the one-parent link rules, the policy's bandwidth total, RED curve links
// and removal, classifier membership, port link records, destroys, the
// per-speed default curves and the module's start and purge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "class.h"
#include "classint.h"
#include "qos_module_unit.h"
#include "qosdata.h"
#include "utlprint.h"

class qosModelTest : public qosModuleTest {
protected:
    void SetUp() override
    {
        classInit();
        qosModuleTest::SetUp();
    }
    void TearDown() override
    {
        qosModuleTest::TearDown();
        classInit();
    }
    static void Policy(uint32_t number)
    {
        qosPolicyParamsT params;
        qosPolicyParamsClear(&params);
        params.number = number;
        ASSERT_EQ(qosPolicyCreate(0, &params), 0) << number;
    }
    static void TrafficClass(uint32_t number, uint32_t minBandwidth = QOS_NOT_SET)
    {
        qosTrafficClassParamsT params;
        qosTrafficClassParamsClear(&params);
        params.number = number;
        params.minBandwidth = minBandwidth;
        ASSERT_EQ(qosTrafficClassCreate(0, &params), 0) << number;
    }
    static void FlowGroup(uint32_t number)
    {
        qosFlowGroupParamsT params;
        qosFlowGroupParamsClear(&params);
        params.number = number;
        ASSERT_EQ(qosFlowGroupCreate(0, &params), 0) << number;
    }
    static void Classifier(uint32_t number) { ASSERT_EQ(classRuleInsert(classRuleCreate(number)), 1u); }
    static std::vector<uint32_t> PolicyWalk()
    {
        std::vector<uint32_t> numbers;
        for (const qosPolicyT *p = qosPolicyGetLast(); p != nullptr; p = qosPolicyGetPrev(p))
            numbers.push_back(qosNumber(p->p.number));
        return numbers;
    }
    static std::vector<uint32_t> Items(utlListT list)
    {
        std::vector<uint32_t> items;
        utlListIterT iterator{};
        utlListIterInit(&iterator, list);
        for (uintptr_t item = utlListIterNext(&iterator); item != 0; item = utlListIterNext(&iterator))
            items.push_back(static_cast<uint32_t>(item));
        return items;
    }
    static uint32_t CurveCount()
    {
        uint32_t count = 0;
        for (const qosRedCurveT *c = qosRedCurveGetLast(); c != nullptr; c = qosRedCurveGetPrev(c))
            ++count;
        return count;
    }
};

TEST_F(qosModelTest, NewRecordsCarryTheirDefaultsAndKeys)
{
    Policy(7);
    TrafficClass(8);
    FlowGroup(9);
    const qosPolicyT *policy = qosPolicyFind(qosKey(7));
    const qosTrafficClassT *trafficClass = qosTrafficClassFind(qosKey(8));
    const qosFlowGroupT *flowGroup = qosFlowGroupFind(qosKey(9));
    ASSERT_NE(policy, nullptr);
    ASSERT_NE(trafficClass, nullptr);
    ASSERT_NE(flowGroup, nullptr);
    EXPECT_EQ(qosPolicyFind(7), nullptr);  // plain numbers are not keys
    EXPECT_EQ(policy->totalTcBandwidth, 0u);
    EXPECT_EQ(policy->p.dtcAction.flags, 0u);
    EXPECT_EQ(policy->p.dtcAction.vlan, QOS_NOT_SET);
    EXPECT_EQ(policy->p.dtcStorm.status, 0u);
    EXPECT_EQ(policy->p.dtcStorm.action, 1u);
    EXPECT_EQ(policy->p.dtcStorm.rate, QOS_NONE);
    EXPECT_EQ(policy->p.dtcMaxBandwidth, QOS_NOT_SET);
    EXPECT_EQ(trafficClass->policy, QOS_NOT_SET);
    EXPECT_EQ(trafficClass->p.storm.window, QOS_NONE);
    EXPECT_EQ(trafficClass->p.redId, QOS_NOT_SET);
    EXPECT_EQ(flowGroup->trafficClass, QOS_NOT_SET);
    EXPECT_EQ(flowGroup->p.action.flags, QOS_ACTION_NONE);
    EXPECT_EQ(qosPolicyExists(7), 1u);
    EXPECT_EQ(qosTrafficClassExists(7), 0u);
    EXPECT_EQ(qosFlowGroupExists(9), 1u);
    EXPECT_EQ(qosPolicyDestroy(0, 6), QOS_FAILED);
    EXPECT_EQ(qosFlowGroupSet(0, nullptr), QOS_FAILED);
}

TEST_F(qosModelTest, WalksGoFromTheNewestAndSurviveRemovals)
{
    for (const uint32_t number : {3u, 1u, 2u})
        Policy(number);
    EXPECT_EQ(PolicyWalk(), (std::vector<uint32_t>{2, 1, 3}));
    EXPECT_EQ(qosNumber(qosPolicyGetFirst()->p.number), 3u);
    EXPECT_EQ(qosNumber(qosPolicyGetNext(qosPolicyGetFirst())->p.number), 1u);
    EXPECT_EQ(qosPolicyDestroy(0, 1), 0);
    EXPECT_EQ(PolicyWalk(), (std::vector<uint32_t>{2, 3}));
    qosPolicyDestroyAll();
    EXPECT_EQ(qosPolicyGetLast(), nullptr);
}

TEST_F(qosModelTest, AFlowGroupBelongsToOneTrafficClass)
{
    TrafficClass(1);
    TrafficClass(2);
    FlowGroup(5);
    EXPECT_EQ(qosTrafficClassFlowGroupAdd(0, 1, 5), 0);
    EXPECT_EQ(qosTrafficClassFlowGroupAdd(0, 1, 5), 0);  // already there: nothing changes
    EXPECT_EQ(Items(qosTrafficClassFind(qosKey(1))->flowGroups), (std::vector<uint32_t>{qosKey(5)}));
    EXPECT_EQ(qosTrafficClassFlowGroupAdd(0, 2, 5), QOS_FAILED);
    EXPECT_EQ(qosTrafficClassHasFlowGroup(2, 5), 0u);
    EXPECT_EQ(qosFlowGroupFind(qosKey(5))->trafficClass, qosKey(1));
    uint32_t owner = 0;
    EXPECT_EQ(qosFlowGroupTrafficClassGet(5, &owner), 1u);
    EXPECT_EQ(owner, 1u);

    // Removing it from a class it is not in leaves it where it is.
    EXPECT_EQ(qosTrafficClassFlowGroupRemove(0, 2, 5), 0);
    EXPECT_EQ(qosFlowGroupFind(qosKey(5))->trafficClass, qosKey(1));
    EXPECT_EQ(qosTrafficClassFlowGroupRemove(0, 1, 5), 0);
    EXPECT_EQ(qosFlowGroupFind(qosKey(5))->trafficClass, QOS_NOT_SET);
    EXPECT_EQ(qosTrafficClassFlowGroupAdd(0, 2, 5), 0);
    EXPECT_EQ(qosTrafficClassFlowGroupAdd(0, 2, 6), QOS_FAILED);  // no such flow group
}

TEST_F(qosModelTest, ThePolicyTotalCountsTheClassesMinimumBandwidths)
{
    Policy(1);
    Policy(2);
    TrafficClass(10, 2000);
    TrafficClass(11);            // not set
    TrafficClass(12, QOS_NONE);  // none
    const qosPolicyT *policy = qosPolicyFind(qosKey(1));
    EXPECT_EQ(qosPolicyTrafficClassAdd(0, 1, 10), 0);
    EXPECT_EQ(policy->totalTcBandwidth, 2000u);
    EXPECT_EQ(qosPolicyTrafficClassAdd(0, 1, 11), 0);
    EXPECT_EQ(qosPolicyTrafficClassAdd(0, 1, 12), 0);
    EXPECT_EQ(policy->totalTcBandwidth, 2000u);
    EXPECT_EQ(qosPolicyTrafficClassAdd(0, 2, 10), QOS_FAILED);  // one policy per class
    EXPECT_EQ(qosPolicyTrafficClassRemove(0, 2, 10), 0);        // not its class: nothing moves
    EXPECT_EQ(policy->totalTcBandwidth, 2000u);
    EXPECT_EQ(qosPolicyTrafficClassRemove(0, 1, 10), 0);
    EXPECT_EQ(policy->totalTcBandwidth, 0u);
    EXPECT_EQ(qosPolicyTrafficClassesRemoveAll(0, 1), 0);
    EXPECT_EQ(Items(policy->trafficClasses), std::vector<uint32_t>{});
    EXPECT_EQ(qosTrafficClassFind(qosKey(12))->policy, QOS_NOT_SET);
}

TEST_F(qosModelTest, AnObjectUsesOneRedCurve)
{
    ASSERT_NE(qosRedCurveCreate(0, qosKey(3)), nullptr);
    ASSERT_NE(qosRedCurveCreate(0, qosKey(4)), nullptr);
    FlowGroup(1);
    TrafficClass(2);
    EXPECT_EQ(qosRedFlowGroupLink(qosKey(3), qosKey(1)), 0);
    EXPECT_EQ(qosRedFlowGroupLink(qosKey(3), qosKey(1)), 0);
    EXPECT_EQ(qosRedFlowGroupLink(qosKey(4), qosKey(1)), 0);
    EXPECT_EQ(Items(qosRedCurveFind(qosKey(3))->flowGroups), std::vector<uint32_t>{});
    EXPECT_EQ(Items(qosRedCurveFind(qosKey(4))->flowGroups), (std::vector<uint32_t>{qosKey(1)}));
    EXPECT_EQ(qosFlowGroupRedGet(qosFlowGroupFind(qosKey(1))), qosRedCurveFind(qosKey(4)));
    EXPECT_EQ(qosRedTrafficClassLink(qosKey(3), qosKey(2)), 0);
    EXPECT_EQ(qosRedTrafficClassLink(qosKey(4), qosKey(2)), 0);
    EXPECT_EQ(Items(qosRedCurveFind(qosKey(3))->trafficClasses), std::vector<uint32_t>{});
    EXPECT_EQ(qosRedFlowGroupLink(qosKey(2), qosKey(1)), QOS_FAILED);  // no such curve

    // A curve used only by objects goes and leaves them with none.
    EXPECT_EQ(qosRedCurveDestroy(0, qosKey(4)), 0);
    EXPECT_EQ(qosRedCurveFind(qosKey(4)), nullptr);
    EXPECT_EQ(qosFlowGroupFind(qosKey(1))->p.redId, QOS_NONE);
    EXPECT_EQ(qosTrafficClassFind(qosKey(2))->p.redId, QOS_NONE);
    EXPECT_EQ(qosRedFlowGroupUnlink(qosKey(4), qosKey(1)), 0u);
}

TEST_F(qosModelTest, ACurveAPortsQueueSettingsUseStays)
{
    qosRedCurveT *curve = qosRedCurveCreate(0, qosKey(4));
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(Sent().back().info.action, SWMX_QOS_ADD);
    EXPECT_EQ(Sent().back().info.redId, 4u);
    EXPECT_EQ(curve->p.queues[7].start3, 5120u);
    EXPECT_EQ(curve->p.queues[0].stop1, 30720u);
    EXPECT_EQ(curve->p.curveStart, QOS_NOT_SET);
    utlListAddTail(curve->ports, qosKey(Abs(0, 1)));
    const size_t sent = Sent().size();
    EXPECT_EQ(qosRedCurveDestroy(0, qosKey(4)), QOS_FAILED);
    EXPECT_EQ(qosRedCurveFind(qosKey(4)), curve);
    EXPECT_EQ(Sent().size(), sent);
    utlListFindRemove(curve->ports, qosKey(Abs(0, 1)));
    EXPECT_EQ(qosRedCurveDestroy(0, qosKey(4)), 0);
    EXPECT_EQ(Sent().back().info.action, SWMX_QOS_DELETE);
}

TEST_F(qosModelTest, AFlowGroupUsesEachClassifierOnce)
{
    FlowGroup(1);
    FlowGroup(2);
    Classifier(7);
    Classifier(12);
    EXPECT_EQ(qosFlowGroupClassifierAdd(0, 1, 7), 0);
    EXPECT_EQ(qosFlowGroupClassifierAdd(0, 1, 7), QOS_HW_FULL);
    EXPECT_EQ(qosFlowGroupClassifierAdd(0, 1, 12), 0);
    EXPECT_EQ(qosFlowGroupClassifierAdd(0, 2, 7), 0);
    EXPECT_EQ(qosFlowGroupClassifierAdd(0, 1, 13), QOS_FAILED);  // no such rule
    EXPECT_EQ(qosFlowGroupClassifierAdd(0, 3, 7), QOS_FAILED);   // no such flow group
    EXPECT_EQ(qosFlowGroupClassifierIsMember(1, 13), 0u);
    uint32_t cursor = 0;
    const qosFlowGroupT *flowGroup = qosFlowGroupFind(qosKey(1));
    EXPECT_EQ(qosFlowGroupClassifierGetLast(flowGroup, &cursor), 12u);
    EXPECT_EQ(qosFlowGroupClassifierGetPrev(flowGroup, &cursor), 7u);
    EXPECT_EQ(qosFlowGroupClassifierGetPrev(flowGroup, &cursor), 0u);

    // Two flow groups are two uses; the rule loses the module with the last.
    EXPECT_EQ(qosFlowGroupClassifierRemove(0, 1, 7), 0);
    EXPECT_EQ(qosFlowGroupClassifierRemove(0, 1, 7), QOS_HW_FULL);
    EXPECT_EQ(classRuleUserFind(QOS_MODULE_ID, 7), 1u);
    EXPECT_EQ(qosFlowGroupDestroy(0, 2), 0);
    EXPECT_EQ(classRuleUserFind(QOS_MODULE_ID, 7), 0u);
    EXPECT_EQ(qosFlowGroupClassifiersRemoveAll(0, 1), 0);
    EXPECT_EQ(classRuleUserFind(QOS_MODULE_ID, 12), 0u);
}

TEST_F(qosModelTest, PortLinksAndDestroysLeaveChildrenUnlinked)
{
    Policy(1);
    TrafficClass(2);
    FlowGroup(3);
    ASSERT_EQ(qosPolicyTrafficClassAdd(0, 1, 2), 0);
    ASSERT_EQ(qosTrafficClassFlowGroupAdd(0, 2, 3), 0);
    qosPolicyT *policy = qosPolicyFind(qosKey(1));
    ASSERT_NE(qosPortLinkAdd(qosKey(Abs(0, 1)), policy, 0, 0), nullptr);
    ASSERT_NE(qosPortLinkAdd(qosKey(Abs(0, 2)), policy, 0, 0), nullptr);
    uint32_t cursor = 0;
    EXPECT_EQ(qosPolicyPortGetLast(policy, &cursor), Abs(0, 2));
    EXPECT_EQ(qosPolicyPortGetPrev(policy, &cursor), Abs(0, 1));
    EXPECT_EQ(qosPolicyPortGetPrev(policy, &cursor), QOS_ALL);
    EXPECT_EQ(qosPortPolicyUnlink(qosKey(Abs(0, 2))), 1u);
    EXPECT_EQ(qosPortPolicyUnlink(qosKey(Abs(0, 2))), 0u);
    EXPECT_EQ(Items(policy->ports), (std::vector<uint32_t>{qosKey(Abs(0, 1))}));

    EXPECT_EQ(qosTrafficClassDestroy(0, 2), 0);
    EXPECT_EQ(qosFlowGroupFind(qosKey(3))->trafficClass, QOS_NOT_SET);
    EXPECT_EQ(Items(policy->trafficClasses), std::vector<uint32_t>{});
    EXPECT_EQ(qosPolicyDestroy(0, 1), 0);
    EXPECT_EQ(qosPortLinkFind(qosKey(Abs(0, 1))), nullptr);
}

TEST_F(qosModelTest, TracesGoToTheDebugOutputOnlyWhileOn)
{
    utlPrintCaptureSet(true);
    utlPrintCaptureTake(qosDebugOutput_g);
    qosPolicyExists(5);
    EXPECT_EQ(utlPrintCaptureTake(qosDebugOutput_g), "");
    qosDebugFlags_g = QOS_DEBUG_TRACE;
    qosPolicyExists(5);
    qosDebugFlags_g = QOS_DEBUG_COMMAND;
    qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:%u", 4u);
    EXPECT_EQ(utlPrintCaptureTake(qosDebugOutput_g), "\r\nQOS  INFO:Policy 5 Does not Exist\r\nQOS   CMD:4");
    utlPrintCaptureSet(false);
}
