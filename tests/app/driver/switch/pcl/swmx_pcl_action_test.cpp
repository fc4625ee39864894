// A rule's action: the combinations the check refuses and passes, and the
// update that rewrites every record of every copy, a copy split over a
// port range included, keeping where the rule sits.
#include "swmx_pcl_unit.h"
#include "swmxpclmalloc.h"
#include "switchkit_init.h"
#include "switchkit_ipv4.h"

namespace {

swmxPclActionT Action(uint32_t mainCmd, uint8_t copyToCpu = 0, uint8_t mirror = 0, uint32_t markCmd = 0,
                      uint32_t redirectCmd = 0, uint32_t outLif = 0)
{
    swmxPclActionT action{};
    swmxPclActionSetDefault(&action);
    action.cmds = {mainCmd, mirror, copyToCpu, markCmd};
    action.redirectCmd = redirectCmd;
    action.outLifIndex = outLif;
    return action;
}

class SwmxPclAction : public swmxPclEntryTest {};

TEST_F(SwmxPclAction, TheCheckRefusesWhatAnActionCannotMean)
{
    constexpr uint32_t KNOWN_OUTLIF = 0x00640001;
    ASSERT_EQ(coreLibraryInit(kitLibraryT::LogicalInterface, {}), GT_OK);
    kitOutLifDescT description{};
    description.vid = 100;
    ASSERT_EQ(linkLayerLifCreate(KNOWN_OUTLIF, description), GT_OK);
    struct caseT {
        const char *what;
        swmxPclActionT action;
        int32_t result;
    };
    swmxPclActionT initialised{};
    swmxPclActionSetDefault(&initialised);
    const caseT cases[] = {
        {"the initialiser's", initialised, 0},
        {"main command 4", Action(4, 0, 0, 0, SWMX_PCL_REDIRECT_OUTLIF, KNOWN_OUTLIF), -194},
        {"copy to CPU of a dropped frame", Action(SWMX_PCL_CMD_DROP, 1), -194},
        {"copy to CPU of a trapped frame", Action(SWMX_PCL_CMD_TRAP, 1), -194},
        {"copy to CPU of a forwarded frame", Action(SWMX_PCL_CMD_FORWARD, 1), 0},
        {"copy to CPU of a conditioned frame", Action(SWMX_PCL_CMD_CONDITION, 1), 0},
        {"copy word 2 is not a copy", Action(SWMX_PCL_CMD_DROP, 2), 0},
        {"explicit marks with a conditioner", Action(SWMX_PCL_CMD_CONDITION, 0, 0, 1), -194},
        {"DSCP marking with a conditioner", Action(SWMX_PCL_CMD_CONDITION, 0, 0, 2), 0},
        {"mirror of a dropped frame", Action(SWMX_PCL_CMD_DROP, 0, 1), -194},
        {"mirror of a trapped frame", Action(SWMX_PCL_CMD_TRAP, 0, 1), 0},
        {"redirect to a next hop", Action(SWMX_PCL_CMD_FORWARD, 0, 0, 0, SWMX_PCL_REDIRECT_NEXT_HOP), 0},
        {"redirect to a known outLif", Action(SWMX_PCL_CMD_FORWARD, 0, 0, 0, SWMX_PCL_REDIRECT_OUTLIF, KNOWN_OUTLIF),
         0},
        {"redirect to an unknown outLif", Action(SWMX_PCL_CMD_FORWARD, 0, 0, 0, SWMX_PCL_REDIRECT_OUTLIF, 7), -194},
        {"copy conflict before mirror conflict", Action(SWMX_PCL_CMD_DROP, 1, 1), -194},
    };
    Extended("swmxPclRuleCheckActions");
    for (const caseT &c : cases)
        EXPECT_EQ(swmxPclRuleCheckActions(&c.action), c.result) << c.what;
    const std::string console = Console();
    EXPECT_NE(console.find("outlif index does not exist"), std::string::npos);
    EXPECT_EQ(swmxPclRuleCheckActions(nullptr), -194);
    EXPECT_NE(Console().find("pclActionPt is NULL"), std::string::npos);
}

TEST_F(SwmxPclAction, AnUpdateRewritesEveryRecordOfASplitCopy)
{
    // TCP destination ports 1000 to 1100: a copy of several records.
    classRuleT range{};
    range.ruleNumber = 9;
    range.layer3RuleType = CLASS_RULE_L3_IP_TYPE;
    range.layer4RuleType = CLASS_RULE_L4_TCP_TYPE;
    range.layer4Params = CLASS_L4_TCP_DPORT_RANGE_SET;
    range.l4DPort = 1000;
    range.l4DPortEnd = 1100;
    const swmxPclUserRuleT request = Request(SWMX_PCL_RULE_CLASSIFIER, &range);
    ASSERT_EQ(swmxPclRuleAdd(&Dyn(0), SWMX_PCL_USER_HWFILTER, 0, &request, 1), 0);
    swmxPclUserInfo2MgmtRecT user{};
    ASSERT_EQ(swmxPclMgmtDbUser2MgmtRecordRead(SWMX_PCL_USER_HWFILTER, 0, &user), 0);
    ASSERT_GT(user.numPclRules, 1U);
    const swmxPclRuleMappingT binding = user.ruleMappings[0][0];
    ASSERT_NE(binding.valid, 0);
    auto records = [&] {
        std::vector<swmxPclMgmtRuleRecT> found;
        for (uint16_t n = 0; n < user.numPclRules; ++n) {
            swmxPclMgmtRuleRecT record{};
            EXPECT_EQ(swmxPclMgmtDbRuleRecordRead(0, binding.mgmtPclIndex, SWMX_PCL_USER_HWFILTER,
                                                  uint16_t(binding.mgmtPclRuleIndex + n), &record),
                      0);
            found.push_back(record);
        }
        return found;
    };
    const std::vector<swmxPclMgmtRuleRecT> before = records();
    const swmxPclActionT copy = Action(SWMX_PCL_CMD_FORWARD, 1);
    ASSERT_EQ(swmxPclRuleUpdateAction(&Dyn(0), SWMX_PCL_USER_HWFILTER, 0, &copy), 0);
    const std::vector<swmxPclMgmtRuleRecT> after = records();
    for (size_t n = 0; n < after.size(); ++n) {
        EXPECT_EQ(after[n].actions.cmds.mainCmd, SWMX_PCL_CMD_FORWARD) << n;
        EXPECT_EQ(after[n].actions.cmds.copyToCpu, 1) << n;
        EXPECT_EQ(after[n].actionId, before[n].actionId) << "the rule keeps its action id";
        EXPECT_EQ(after[n].pssPclRuleIndex, before[n].pssPclRuleIndex) << "and its place";
    }

    EXPECT_EQ(swmxPclRuleUpdateAction(&Dyn(0), SWMX_PCL_USER_HWFILTER, 0, nullptr), -194);
    EXPECT_EQ(swmxPclRuleUpdateAction(&Dyn(0), SWMX_PCL_USER_HWFILTER, 1, &copy), -199);
    EXPECT_EQ(swmxPclRuleUpdateAction(&Dyn(1), SWMX_PCL_USER_HWFILTER, 0, &copy), 0) << "no copy on device 1";
    Dyn(0).pclMgmtInst = SWMX_PCL_NO_MGMT_INST;
    EXPECT_EQ(swmxPclRuleUpdateAction(&Dyn(0), SWMX_PCL_USER_HWFILTER, 0, &copy), -198);
    Dyn(0).pclMgmtInst = 0;
    // The delete takes exactly the copy's records.
    ASSERT_EQ(swmxPclRuleDelete(&Dyn(0), SWMX_PCL_USER_HWFILTER, 0), 0);
    EXPECT_EQ(NumPcls(0), 0U);
}

}  // namespace
