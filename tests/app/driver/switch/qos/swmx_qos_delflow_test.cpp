// The removal and refresh requests after the adds that made what they
// remove, as the QoS module sends them: two policies with two classifiers
// each, a classifier removed from the first and one added in its middle, a
// changed classifier refreshed, then the policies removed, and at each step
// every index of the store names the manager's rule for it.
#include "swmx_qos_add_unit.h"

namespace {

constexpr uint16_t UDP[] = {0, 5001, 5002, 5003, 5004, 5005};

class SwmxQosDelFlow : public swmxQosAddTest {
protected:
    static int32_t Remove(uint32_t parameter, absPortNumT port, uint32_t tc = SWMX_QOS_NOT_APPLICABLE,
                          uint32_t fg = SWMX_QOS_NOT_APPLICABLE, uint32_t classifier = 0)
    {
        uint32_t word = classifier;
        return Send(Info(SWMX_QOS_DELETE, port, parameter, tc, fg, classifier != 0 ? reinterpret_cast<uintptr_t>(&word) : 0));
    }
    static int32_t Refresh(absPortNumT port, uint32_t tc, uint32_t fg, uint32_t classifier)
    {
        uint32_t word = classifier;
        return Send(Info(SWMX_QOS_UPDATE, port, SWMX_QOS_PID_CLASSIFIER, tc, fg, reinterpret_cast<uintptr_t>(&word)));
    }
    // The UDP destination port the QoS rule at userIndex matches on port's device; -1 none.
    static int32_t Dport(absPortNumT port, uint32_t userIndex)
    {
        swmxPclUserInfo2MgmtRecT user{};
        if (swmxPclMgmtDbUser2MgmtRecordRead(SWMX_QOS_PCL_USER, userIndex, &user) != 0)
            return -1;
        const swmxPclRuleMappingT &map = user.ruleMappings[0][PortBind(port)];
        swmxPclMgmtRuleRecT record{};
        if (map.valid == 0 ||
            swmxPclMgmtDbRuleRecordRead(0, map.mgmtPclIndex, SWMX_QOS_PCL_USER, map.mgmtPclRuleIndex, &record) != 0)
            return -1;
        for (const pclMatchFieldT &field : record.matchInfo)
            if (field.valid != 0 && field.fieldType == SWMX_PCL_CODE_L4_DPORT)
                return field.value[0] << 8 | field.value[1];
        return -1;
    }
    // Each classifier entry of the port's policy names the rule of its own classifier.
    static void MatchesAgree(absPortNumT port)
    {
        StoreAgrees(0, port);
        swmxQosEachCl(PolicyOf(port), [&](swmxQosTcT *, swmxQosFgT *, swmxQosClT *cl) {
            classRuleT rule{};
            EXPECT_EQ(classRuleGet(cl->classifier, &rule), 1u);
            EXPECT_EQ(Dport(port, cl->userIndex), rule.l4DPort) << "classifier " << cl->classifier;
            return true;
        });
    }
};

TEST_F(SwmxQosDelFlow, PoliciesOfTwoPortsKeepAgreeingWithTheManagerThroughRemovalsAndRefreshes)
{
    for (uint32_t number = 1; number <= 5; ++number)
        UdpClassifier(number, UDP[number]);
    PolicyMake(P(1));
    PolicyMake(P(3));
    ASSERT_EQ(FgAdd(P(1), 1, 2), 0);
    ASSERT_EQ(ClAdd(P(1), 1, 1, 1), 0);
    ASSERT_EQ(ClAdd(P(1), 1, 2, 2), 0);
    ASSERT_EQ(ClAdd(P(3), 1, 1, 3), 0);
    ASSERT_EQ(ClAdd(P(3), 1, 1, 4), 0);
    MatchesAgree(P(1));
    MatchesAgree(P(3));

    // The first policy's first classifier goes: the later rules move down
    // in the manager and in the store in the same request.
    ASSERT_EQ(Remove(SWMX_QOS_PID_CLASSIFIER, P(1), 1, 1, 1), 0);
    EXPECT_EQ(ClOf(P(1), 1, 1, 1), nullptr);
    EXPECT_EQ(PolicyOf(P(3))->firstPclUserIndex, 2u);
    MatchesAgree(P(1));
    MatchesAgree(P(3));

    // A classifier added in the middle opens its place again.
    ASSERT_EQ(ClAdd(P(1), 1, 1, 5), 0);
    EXPECT_EQ(ClOf(P(1), 1, 1, 5)->userIndex, 0u);
    MatchesAgree(P(1));
    MatchesAgree(P(3));

    // Classifier 2 now matches 5003: its rule is rebuilt at its own index.
    const uint32_t index = ClOf(P(1), 1, 2, 2)->userIndex;
    ASSERT_EQ(classRuleDestroy(2), 1u);
    UdpClassifier(2, UDP[3]);
    ASSERT_EQ(Refresh(P(1), 1, 2, 2), 0);
    EXPECT_EQ(ClOf(P(1), 1, 2, 2)->userIndex, index);
    EXPECT_EQ(Dport(P(1), index), UDP[3]);
    MatchesAgree(P(1));
    MatchesAgree(P(3));

    // A flow group, then the first policy, go: the second policy's block
    // moves down over them.
    ASSERT_EQ(Remove(SWMX_QOS_PID_FG, P(1), 1, 2), 0);
    MatchesAgree(P(1));
    MatchesAgree(P(3));
    ASSERT_EQ(Remove(SWMX_QOS_PID_POLICY, P(1)), 0);
    EXPECT_EQ(PolicyOf(P(1)), nullptr);
    EXPECT_EQ(PolicyOf(P(3))->firstPclUserIndex, 0u);
    MatchesAgree(P(3));
    EXPECT_EQ(Remove(SWMX_QOS_PID_POLICY, P(1)), -393);

    // The last policy gone, no QoS rule, conditioner or counter record is left.
    ASSERT_EQ(Remove(SWMX_QOS_PID_TC, P(3), 1), 0);
    ASSERT_EQ(Remove(SWMX_QOS_PID_POLICY, P(3)), 0);
    EXPECT_NE(swmxPclMgmtDbUser2MgmtRecordCheckExists(SWMX_QOS_PCL_USER, 0), 0);
    for (uint32_t id = 0; id <= Dyn(0).tcEntries; ++id)
        EXPECT_EQ(Dyn(0).tcMeteringCounter[id], nullptr) << id;
}

TEST_F(SwmxQosDelFlow, ATrunkPortLeavesAndTheTrunksPolicyThenGoesThroughAnyMember)
{
    UdpClassifier(1, UDP[1]);
    switchTrunkT *trunk = TrunkMake({P(4), P(5), P(6)});
    PolicyMake(P(5));
    ASSERT_EQ(ClAdd(P(5), 1, 1, 1), 0);
    swmxQosPolicyT *policy = PolicyOf(P(4));
    ASSERT_NE(policy, nullptr);
    ASSERT_EQ(Send(Info(SWMX_QOS_DELETE, P(6), SWMX_QOS_PID_TRUNK_PORT, SWMX_QOS_NOT_APPLICABLE,
                        SWMX_QOS_NOT_APPLICABLE, trunk->groupId)),
              0);
    EXPECT_EQ(PolicyOf(P(6)), nullptr);
    EXPECT_EQ(PolicyOf(P(5)), policy);
    // The switch layer then takes the port out of the trunk.
    switchPortMapRemovePort(&trunk->memberMap, P(6));
    switchPortGet(P(6))->trunkMember = 0;
    switchPortGet(P(6))->trunk = nullptr;
    ASSERT_EQ(Remove(SWMX_QOS_PID_POLICY, P(4)), 0);
    EXPECT_EQ(PolicyOf(P(5)), nullptr);
    EXPECT_EQ(*swmxQosTrunkSlot(trunk->groupId), nullptr);
    EXPECT_NE(swmxPclMgmtDbUser2MgmtRecordCheckExists(SWMX_QOS_PCL_USER, 0), 0);
}

TEST_F(SwmxQosDelFlow, FramesFollowTheRefreshedAndTheRemovedClassifier)
{
    UdpClassifier(1, UDP[1]);
    PolicyMake(P(1));
    ASSERT_EQ(ClAdd(P(1), 1, 1, 1), 0);
    const qosActionT discard{QOS_ACTION_DISCARD, SWMX_QOS_NOT_APPLICABLE, SWMX_QOS_NOT_APPLICABLE};
    ASSERT_EQ(Send(Info(SWMX_QOS_SET, P(1), SWMX_QOS_PID_TC_ACTION, 1, SWMX_QOS_NOT_APPLICABLE,
                        reinterpret_cast<uintptr_t>(&discard))),
              0);
    EXPECT_FALSE(UdpPasses(P(1), UDP[1]));
    EXPECT_TRUE(UdpPasses(P(1), UDP[3]));

    // The classifier now names 5003: the refreshed rule drops those frames
    // and lets 5001 through.
    ASSERT_EQ(classRuleDestroy(1), 1u);
    UdpClassifier(1, UDP[3]);
    ASSERT_EQ(Refresh(P(1), 1, 1, 1), 0);
    EXPECT_TRUE(UdpPasses(P(1), UDP[1]));
    EXPECT_FALSE(UdpPasses(P(1), UDP[3]));
    EXPECT_TRUE(UdpPasses(P(2), UDP[3])) << "another port's frames are not the policy's";

    // Removed from its flow group, the classifier judges no frame.
    ASSERT_EQ(Remove(SWMX_QOS_PID_CLASSIFIER, P(1), 1, 1, 1), 0);
    EXPECT_TRUE(UdpPasses(P(1), UDP[3]));
    MatchesAgree(P(1));
}

}  // namespace
