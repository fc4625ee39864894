// The rule add and delete: refused requests change nothing; a rule of one
// port judges only that port's frames and takes copies of the global rules;
// a global rule reaches every directly bound PCL; a failed placement
// leaves no PCL record and the stored map as it was; a delete gives back
// the emptied PCL and its binding.
#include <array>

#include "swmx_pcl_unit.h"
#include "switchkit_log.h"

namespace {

constexpr macT HOST_X = {0x02, 0x00, 0x00, 0x00, 0x00, 0x58};
constexpr macT HOST_Y = {0x02, 0x00, 0x00, 0x00, 0x00, 0x59};
constexpr uint32_t PORT = 5;
constexpr uint32_t PORT_BIND = PORT + SWMX_PCL_BIND_PORT_FIRST;

class SwmxPclEntry : public swmxPclEntryTest {};

TEST_F(SwmxPclEntry, RefusedRequestsChangeNothing)
{
    const std::vector<pclMatchFieldT> match = MacMatch(HOST_X);
    const classRuleT classifier = MacClassifier(HOST_X);
    const swmxPclQosAttachT group0 = Attach(SWMX_PCL_ATTACH_PORT_GROUP, 0, classifier);
    const swmxPclQosAttachT group33 = Attach(SWMX_PCL_ATTACH_PORT_GROUP, 33, classifier);
    const swmxPclQosAttachT trunk13 = Attach(SWMX_PCL_ATTACH_TRUNK, 13, classifier);
    const swmxPclQosAttachT badType = Attach(7, 0, classifier);
    swmxPclUserRuleT badAction = Request(SWMX_PCL_RULE_MATCH_INFO, match.data());
    badAction.action.cmds.mainCmd = 4;
    struct caseT {
        const char *what;
        uint32_t userId;
        uint32_t userIndex;
        swmxPclUserRuleT request;
        int32_t result;
    };
    const caseT cases[] = {
        {"user 6", 6, 0, Request(SWMX_PCL_RULE_MATCH_INFO, match.data()), -198},
        {"index past the user's rules", 4, 3, Request(SWMX_PCL_RULE_MATCH_INFO, match.data()), -198},
        {"port group 0", 5, 0, Request(SWMX_PCL_RULE_QOS_CLASSIFIER, &group0), -194},
        {"port group 33", 5, 0, Request(SWMX_PCL_RULE_QOS_CLASSIFIER, &group33), -194},
        {"trunk 13", 5, 0, Request(SWMX_PCL_RULE_QOS_CLASSIFIER, &trunk13), -194},
        {"attach type 7", 5, 0, Request(SWMX_PCL_RULE_QOS_CLASSIFIER, &badType), -198},
        {"main command 4", 4, 0, badAction, -194},
        {"request left unset", 4, 0, Request(SWMX_PCL_RULE_UNSET, nullptr), -194},
    };
    for (const caseT &c : cases) {
        EXPECT_EQ(swmxPclRuleAdd(&Dyn(0), c.userId, c.userIndex, &c.request, 1), c.result) << c.what;
        EXPECT_EQ(NumPcls(0), 0U) << c.what;
        EXPECT_EQ(swmxPclBindMapPclIndex(MapEntry(0, 0)), SWMX_PCL_NO_PCL) << c.what;
    }
    Dyn(0).pclMgmtInst = SWMX_PCL_NO_MGMT_INST;
    const swmxPclUserRuleT request = Request(SWMX_PCL_RULE_MATCH_INFO, match.data());
    EXPECT_EQ(swmxPclRuleAdd(&Dyn(0), 4, 0, &request, 1), -198);
    EXPECT_EQ(swmxPclRuleDelete(&Dyn(0), 4, 0), -198);
    Dyn(0).pclMgmtInst = 0;
    EXPECT_EQ(swmxPclRuleDelete(&Dyn(0), 6, 0), -198);
    EXPECT_EQ(swmxPclRuleDelete(&Dyn(0), 4, 0), -198) << "no such rule";
    EXPECT_EQ(swmxPclRuleAdd(&Dyn(0), 4, 0, nullptr, 1), 0) << "an empty chain adds nothing";
    EXPECT_EQ(NumPcls(0), 0U);
}

TEST_F(SwmxPclEntry, APortRuleJudgesItsPortAndCopiesOfGlobalRulesFollowIt)
{
    // A QoS rule of port 5 drops frames to X that come in on port 5 only.
    const swmxPclQosAttachT attach = Attach(SWMX_PCL_ATTACH_PORT, PORT, MacClassifier(HOST_X));
    const swmxPclUserRuleT portRule = Request(SWMX_PCL_RULE_QOS_CLASSIFIER, &attach);
    ASSERT_EQ(swmxPclRuleAdd(&Dyn(0), SWMX_PCL_USER_QOS, 0, &portRule, 1), 0);
    EXPECT_NE(swmxPclBindMapPclIndex(MapEntry(0, PORT_BIND)), SWMX_PCL_NO_PCL);
    EXPECT_FALSE(Passes(PORT, HOST_X));
    EXPECT_TRUE(Passes(1, HOST_X)) << "another port's frames are not judged by port 5's rule";

    // A global filter rule: copies in the global PCL and in port 5's.
    const std::vector<pclMatchFieldT> match = MacMatch(HOST_Y);
    const swmxPclUserRuleT globalRule = Request(SWMX_PCL_RULE_MATCH_INFO, match.data());
    ASSERT_EQ(swmxPclRuleAdd(&Dyn(0), SWMX_PCL_USER_HWFILTER, 0, &globalRule, 1), 0);
    EXPECT_EQ(NumPcls(0), 2U);
    EXPECT_FALSE(Passes(PORT, HOST_Y));
    EXPECT_FALSE(Passes(1, HOST_Y));
    swmxPclUserInfo2MgmtRecT user{};
    ASSERT_EQ(swmxPclMgmtDbUser2MgmtRecordRead(SWMX_PCL_USER_HWFILTER, 0, &user), 0);
    EXPECT_NE(user.ruleMappings[0][0].valid, 0);
    EXPECT_NE(user.ruleMappings[0][PORT_BIND].valid, 0);
    EXPECT_FALSE(swmxPclRuleOnDevice(&Dyn(1), SWMX_PCL_USER_HWFILTER, 0)) << "device 1 holds no copy";

    // The port rule gone, its PCL holds only global copies: removed whole,
    // the port falls back to the global PCL.
    ASSERT_EQ(swmxPclRuleDelete(&Dyn(0), SWMX_PCL_USER_QOS, 0), 0);
    EXPECT_EQ(swmxPclBindMapPclIndex(MapEntry(0, PORT_BIND)), SWMX_PCL_NO_PCL);
    EXPECT_EQ(NumPcls(0), 1U);
    EXPECT_TRUE(Passes(PORT, HOST_X));
    EXPECT_FALSE(Passes(PORT, HOST_Y)) << "the global rule still judges port 5";
    ASSERT_EQ(swmxPclRuleDelete(&Dyn(0), SWMX_PCL_USER_HWFILTER, 0), 0);
    EXPECT_EQ(NumPcls(0), 0U);
    EXPECT_EQ(swmxPclBindMapPclIndex(MapEntry(0, 0)), SWMX_PCL_NO_PCL);
    EXPECT_TRUE(Passes(1, HOST_Y));
}

TEST_F(SwmxPclEntry, AFailedPlacementLeavesNoPclRecordAndTheMapAsItWas)
{
    const swmxPclQosAttachT attach = Attach(SWMX_PCL_ATTACH_PORT, PORT, MacClassifier(HOST_X));
    const swmxPclUserRuleT portRule = Request(SWMX_PCL_RULE_QOS_CLASSIFIER, &attach);
    // The kit refuses the new PCL itself, its binding, or its rules after
    // the PCL was made and bound: the new PCL goes again in each case.
    for (const char *call : {"gtPclCreatePcl", "gtPclBind2LogicalIf", "gtPclAddPceBlock"}) {
        SwitchKitCallFaultOnce(call, GT_FAIL, 0);
        EXPECT_EQ(swmxPclRuleAdd(&Dyn(0), SWMX_PCL_USER_QOS, 0, &portRule, 1), -200) << call;
        SwitchKitCallFaultsClear();
        EXPECT_EQ(NumPcls(0), 0U) << call;
        EXPECT_EQ(swmxPclBindMapPclIndex(MapEntry(0, PORT_BIND)), SWMX_PCL_NO_PCL) << call;
        EXPECT_NE(swmxPclMgmtDbUser2MgmtRecordCheckExists(SWMX_PCL_USER_QOS, 0), 0) << call;
        EXPECT_TRUE(Passes(PORT, HOST_X)) << call;
    }
    // The retry places it, and takes it away again.
    ASSERT_EQ(swmxPclRuleAdd(&Dyn(0), SWMX_PCL_USER_QOS, 0, &portRule, 1), 0);
    EXPECT_FALSE(Passes(PORT, HOST_X));
    ASSERT_EQ(swmxPclRuleDelete(&Dyn(0), SWMX_PCL_USER_QOS, 0), 0);
    EXPECT_EQ(NumPcls(0), 0U);
    EXPECT_TRUE(Passes(PORT, HOST_X));
}

TEST_F(SwmxPclEntry, RulesOfOneUserKeepTheirOrderAndEachUserCountsFromZero)
{
    const std::vector<pclMatchFieldT> x = MacMatch(HOST_X);
    const std::vector<pclMatchFieldT> y = MacMatch(HOST_Y);
    // Filter rule 0 forwards X; a filter rule put ahead of it drops X: the
    // new first rule decides.
    ASSERT_EQ(swmxPclRuleAdd(&Dyn(0), SWMX_PCL_USER_HWFILTER, 0,
                             std::array{Request(SWMX_PCL_RULE_MATCH_INFO, x.data(), SWMX_PCL_CMD_FORWARD)}.data(), 1),
              0);
    EXPECT_TRUE(Passes(1, HOST_X));
    const swmxPclUserRuleT drop = Request(SWMX_PCL_RULE_MATCH_INFO, x.data());
    ASSERT_EQ(swmxPclRuleAdd(&Dyn(0), SWMX_PCL_USER_HWFILTER, 0, &drop, 1), 0);
    EXPECT_FALSE(Passes(1, HOST_X));
    // A ring rule (user 2) forwarding X sits ahead of every filter rule.
    swmxPclUserRuleT ring = Request(SWMX_PCL_RULE_MATCH_INFO, x.data(), SWMX_PCL_CMD_FORWARD);
    ASSERT_EQ(swmxPclRuleAdd(&Dyn(0), SWMX_PCL_USER_ZOLT, 0, &ring, 1), 0);
    EXPECT_TRUE(Passes(1, HOST_X));
    ASSERT_EQ(swmxPclRuleDelete(&Dyn(0), SWMX_PCL_USER_ZOLT, 0), 0);
    // Deleting filter rule 0 moves the forwarding one down to index 0.
    ASSERT_EQ(swmxPclRuleDelete(&Dyn(0), SWMX_PCL_USER_HWFILTER, 0), 0);
    EXPECT_TRUE(Passes(1, HOST_X));
    EXPECT_EQ(swmxPclMgmtDbUser2MgmtRecordCheckExists(SWMX_PCL_USER_HWFILTER, 0), 0);
    EXPECT_NE(swmxPclMgmtDbUser2MgmtRecordCheckExists(SWMX_PCL_USER_HWFILTER, 1), 0);
    // A chain of two requests takes two consecutive indexes.
    swmxPclUserRuleT second = Request(SWMX_PCL_RULE_MATCH_INFO, y.data());
    swmxPclUserRuleT first = Request(SWMX_PCL_RULE_MATCH_INFO, y.data());
    first.next = &second;
    ASSERT_EQ(swmxPclRuleAdd(&Dyn(0), SWMX_PCL_USER_HWFILTER, 1, &first, 1), 0);
    EXPECT_EQ(swmxPclMgmtDbUser2MgmtRecordCheckExists(SWMX_PCL_USER_HWFILTER, 2), 0);
    EXPECT_FALSE(Passes(1, HOST_Y));
}

}  // namespace
