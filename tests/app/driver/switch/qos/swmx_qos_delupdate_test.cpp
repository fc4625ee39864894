// UPDATE of a classifier in a flow group: the rule is rebuilt from the
// classifier's present record and the effective values of its flow group
// and traffic class, and put back at its own user index on every device
// that holds a member, so no other rule moves; a refusal touches nothing;
// a rule that cannot be put back on any device leaves the store too, which
// closes its place as the manager did.
#include "swmx_qos_del_unit.h"

namespace {

constexpr uint32_t CL = 4;
constexpr uint16_t UDP_OLD = 5001;
constexpr uint16_t UDP_NEW = 5003;
constexpr uint32_t NONE = 0xFFFFFFFF;

class SwmxQosRefresh : public swmxQosDelTest {
protected:
    int32_t Refresh(absPortNumT port, uint32_t tc, uint32_t fg, uint32_t classifier)
    {
        number_ = classifier;
        return Run(SWMX_QOS_UPDATE, SWMX_QOS_PID_CLASSIFIER, port, tc, fg, reinterpret_cast<uintptr_t>(&number_));
    }
    // The classifier changed as its commands change it.
    static void Change(uint32_t number, uint16_t udpPort, absPortNumT ingress = SWMX_QOS_NONE)
    {
        ASSERT_EQ(classRuleDestroy(number), 1u);
        UdpClassifier(number, udpPort, ingress);
    }
    // The UDP destination port the rule matches; -1 none.
    static int32_t Dport(uint32_t index, uint32_t userIndex)
    {
        swmxPclMgmtRuleRecT record{};
        if (!RuleRecord(index, userIndex, &record))
            return -1;
        for (const pclMatchFieldT &field : record.matchInfo)
            if (field.valid != 0 && field.fieldType == SWMX_PCL_CODE_L4_DPORT)
                return field.value[0] << 8 | field.value[1];
        return -1;
    }
    // A policy on the instance's port 1 with classifier CL in traffic class
    // 1, flow group 1, after one entry and before a later port's policy;
    // the traffic class marks with CL, so the rebuilt rule keeps its tag.
    void Layout(const bindT &bind, std::initializer_list<std::pair<uint32_t, uint32_t>> ports)
    {
        UdpClassifier(CL, UDP_OLD);
        policy_ = Build(bind, {{1, 1, 2}, {1, 1, CL}, {2, 1, 6}}, 51);
        after_ = Build(OnPort(1, 3), {{1, 1, 11}}, 52);
        Hold(policy_, ports);
        Hold(after_, {{1, 3}});
        tc_ = swmxQosTcFind(policy_, 1);
        fg_ = swmxQosFgFind(tc_, 1);
        tc_->premarking = 0;
        tc_->markValue = CL;
        cl_ = swmxQosClFind(fg_, CL);
    }
    swmxQosPolicyT *policy_ = nullptr;
    swmxQosPolicyT *after_ = nullptr;
    swmxQosTcT *tc_ = nullptr;
    swmxQosFgT *fg_ = nullptr;
    swmxQosClT *cl_ = nullptr;

private:
    uint32_t number_ = 0;
};

TEST_F(SwmxQosRefresh, TheChangedClassifiersRuleReplacesTheOldAtItsOwnIndexAndNothingElseMoves)
{
    Layout(OnPort(0, 1), {{0, 1}});
    Change(CL, UDP_NEW);
    const std::vector<uint32_t> before = Indexes(policy_);
    ASSERT_EQ(Refresh(PortOn(0, 1), 1, 1, CL), 0);
    EXPECT_EQ(LastInfo().classifier, CL);
    EXPECT_EQ(Dport(0, cl_->userIndex), UDP_NEW);
    swmxPclMgmtRuleRecT record{};
    ASSERT_TRUE(RuleRecord(0, cl_->userIndex, &record));
    EXPECT_EQ(record.actions.cmds.mainCmd, SWMX_PCL_CMD_CONDITION);
    EXPECT_EQ(record.actions.trafficCondId, tc_->trafficCondId);
    EXPECT_EQ(Indexes(policy_), before);
    ExpectAgree(policy_, 0, "the policy");
    ExpectAgree(after_, 1, "the later port");
}

TEST_F(SwmxQosRefresh, TheRuleMarksByTheEffectiveValuesOfItsFlowGroupAndTrafficClass)
{
    Layout(OnPort(0, 1), {{0, 1}});
    struct caseT {
        uint32_t tcPremarking;
        uint32_t fgPremarking;
        uint32_t fgMark;
        uint32_t markCmd;
        uint32_t dscp;
    } const cases[] = {
        {0, NONE, 0, 2, CL},   // the traffic class's premarking and mark value
        {NONE, NONE, 0, 0, CL}, // neither premarks
        {0, 1, 0, 3, CL},      // the flow group's own premarking: keep the DSCP
        {1, 0, 46, 2, 46},     // the flow group's own mark value
        {0, 7, 0, 0, CL},      // a value that is not a premarking marks nothing
    };
    for (const caseT &c : cases) {
        tc_->premarking = c.tcPremarking;
        fg_->premarking = c.fgPremarking;
        fg_->markValue = c.fgMark;
        ASSERT_EQ(Refresh(PortOn(0, 1), 1, 1, CL), 0);
        swmxPclMgmtRuleRecT record{};
        ASSERT_TRUE(RuleRecord(0, cl_->userIndex, &record));
        EXPECT_EQ(record.actions.cmds.markCmd, c.markCmd) << c.tcPremarking << " " << c.fgPremarking;
        EXPECT_EQ(record.actions.dscp, c.dscp) << c.tcPremarking << " " << c.fgPremarking;
    }
}

TEST_F(SwmxQosRefresh, RefusalsLeaveTheOldRuleInPlace)
{
    Layout(OnPort(0, 1), {{0, 1}});
    UdpClassifier(9, 7000, PortOn(0, 2));
    Change(CL, UDP_NEW, PortOn(0, 2));
    struct caseT {
        const char *what;
        absPortNumT port;
        uint32_t tc;
        uint32_t fg;
        uint32_t classifier;
        int32_t result;
    } const cases[] = {
        {"no policy on the port", PortOn(0, 2), 1, 1, CL, -393},
        {"no such traffic class", PortOn(0, 1), 3, 1, CL, -393},
        {"no such flow group", PortOn(0, 1), 1, 2, CL, -393},
        {"a classifier the flow group lacks", PortOn(0, 1), 1, 1, 9, -393},
        {"an ingress port that is not the policy's", PortOn(0, 1), 1, 1, CL, -396},
    };
    for (const caseT &c : cases) {
        EXPECT_EQ(Refresh(c.port, c.tc, c.fg, c.classifier), c.result) << c.what;
        EXPECT_EQ(Dport(0, cl_->userIndex), -1) << c.what << ": the old rule matched every frame";
        ExpectAgree(policy_, 0, c.what);
    }
    EXPECT_EQ(LastInfo().classifier, CL);
    // A classifier that no longer exists.
    ASSERT_EQ(classRuleDestroy(CL), 1u);
    EXPECT_EQ(Refresh(PortOn(0, 1), 1, 1, CL), -396);
    ExpectAgree(policy_, 0, "no classifier");
    // An ingress port that is the policy's own: the rule needs no match on it.
    UdpClassifier(CL, UDP_NEW, PortOn(0, 1));
    ASSERT_EQ(Refresh(PortOn(0, 1), 1, 1, CL), 0);
    EXPECT_EQ(Dport(0, cl_->userIndex), UDP_NEW);
    classRuleT stored{};
    ASSERT_EQ(classRuleGet(CL, &stored), 1u);
    EXPECT_EQ(stored.ingressPort, PortOn(0, 1)) << "the classifier itself keeps its ingress port";
}

TEST_F(SwmxQosRefresh, ARuleThatCannotBePutBackLeavesTheStoreAndTheIndexesStillAgree)
{
    Layout(OnPort(0, 1), {{0, 1}});
    Change(CL, UDP_NEW);
    SwitchKitCallFaultOnce("gtActionCreateAction", GT_FAIL, 0);
    EXPECT_LT(Refresh(PortOn(0, 1), 1, 1, CL), 0);
    EXPECT_EQ(swmxQosClFind(fg_, CL), nullptr);
    EXPECT_EQ(Indexes(policy_), (std::vector<uint32_t>{0, 1, 0, 2}));
    ExpectAgree(policy_, 0, "the policy");
    ExpectAgree(after_, 1, "the later port");
}

TEST_F(SwmxQosRefresh, ATrunkAcrossBothInstancesGetsTheRuleBackOnEachDevice)
{
    const uint32_t trunkId = TrunkOn({{0, 4}, {1, 4}, {0, 5}});
    Layout({SWMX_PCL_ATTACH_TRUNK, trunkId, {0, 1}}, {{0, 4}, {1, 4}, {0, 5}});
    *swmxQosTrunkSlot(trunkId) = policy_;
    Change(CL, UDP_NEW);
    SwitchKitCallLogClear();
    ASSERT_EQ(Refresh(PortOn(0, 5), 1, 1, CL), 0);
    EXPECT_EQ(Calls("gtActionCreateAction").size(), 2u) << "one rule per device";
    EXPECT_EQ(Dport(0, cl_->userIndex), UDP_NEW);
    EXPECT_EQ(Dport(1, cl_->userIndex), UDP_NEW);
    EXPECT_EQ(cl_->ruleInstalled, (std::array<uint8_t, 4>{1, 1, 0, 0}));
    ExpectAgree(policy_, 0, "device 0");
    ExpectAgree(policy_, 1, "device 1");
    ExpectAgree(after_, 1, "the later port");

    // The copy on the second device cannot be put back: the first device's
    // copy keeps the rule's place, so the entry stays with its flags saying
    // where the rule is.
    SwitchKitCallFaultOnce("gtActionCreateAction", GT_FAIL, 1);
    EXPECT_LT(Refresh(PortOn(0, 5), 1, 1, CL), 0);
    ASSERT_EQ(swmxQosClFind(fg_, CL), cl_);
    EXPECT_EQ(cl_->ruleInstalled, (std::array<uint8_t, 4>{1, 0, 0, 0}));
    ExpectAgree(policy_, 0, "device 0 after the failure");
    EXPECT_EQ(Tag(1, cl_->userIndex), -1);
    // The next refresh puts it back where it is missing.
    ASSERT_EQ(Refresh(PortOn(0, 5), 1, 1, CL), 0);
    EXPECT_EQ(cl_->ruleInstalled, (std::array<uint8_t, 4>{1, 1, 0, 0}));
    ExpectAgree(policy_, 1, "device 1 again");
    ExpectAgree(after_, 1, "the later port");
}

TEST_F(SwmxQosRefresh, ACopyLeftOnAnInstanceWithoutMembersKeepsTheRulesPlace)
{
    const uint32_t trunkId = TrunkOn({{0, 4}, {1, 4}});
    Layout({SWMX_PCL_ATTACH_TRUNK, trunkId, {0, 1}}, {{0, 4}, {1, 4}});
    *swmxQosTrunkSlot(trunkId) = policy_;
    // The member on instance 1 left; the copy there is still installed.
    auto *trunk = static_cast<switchTrunkT *>(RecordOf(1, 4)->trunk);
    switchPortMapRemovePort(&trunk->memberMap, PortOn(1, 4));
    Change(CL, UDP_NEW);
    const uint32_t rules = RuleCount();
    ASSERT_EQ(Refresh(PortOn(0, 4), 1, 1, CL), 0);
    EXPECT_EQ(RuleCount(), rules) << "the new copy took the old one's place, no rule moved up";
    EXPECT_EQ(Dport(0, cl_->userIndex), UDP_NEW);
    EXPECT_EQ(Dport(1, cl_->userIndex), -1) << "the copy without members is not refreshed";
    ExpectAgree(policy_, 0, "device 0");
    ExpectAgree(after_, 1, "the later port");
}

}  // namespace
