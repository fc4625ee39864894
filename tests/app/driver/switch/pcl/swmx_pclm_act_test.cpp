// The kit actions of policy rules: the request each action record becomes,
// the outLif and traffic conditioner bindings taken, rewritten and dropped,
// and the creation of a rule chain's actions undone when one fails.
#include <functional>

#include "switchkit_ipv4.h"
#include "switchkit_qos.h"
#include "swmx_pclm_alloc_unit.h"

namespace {

constexpr uint32_t OUTLIF = 0x20001004;
constexpr uint32_t CONDITIONER = 5;
constexpr uint32_t NO_CONDITIONER = 77;

using editT = std::function<void(swmxPclActionT &)>;

swmxPclActionT ActionOf(const editT &edit)
{
    swmxPclActionT action{};
    swmxPclActionSetDefault(&action);
    edit(action);
    return action;
}

// The request words this manager sets (the kit's own words left out).
struct requestT {
    uint32_t drop, trap, mirrorCpu, mirrorAnalyzer, markCmd;
    uint32_t markDscp, dscp, markUp, up, markTc, tc, markDp, dp, setAux, aux;
    bool operator==(const requestT &) const = default;
};
requestT Requested(const kitActionRequestT &r)
{
    return {r.drop,      r.trapToCpu,          r.mirrorToCpu,      r.mirrorToAnalyzer, r.markCmd,
            r.markDscp,  r.dscp,               r.markUserPriority, r.userPriority,     r.markTrafficClass,
            r.trafficClass, r.markDropPrecedence, r.dropPrecedence, r.setAuxIndex,      r.auxIndex};
}

class SwmxPclAction : public swmxPclAllocTest {
protected:
    void SetUp() override
    {
        swmxPclAllocTest::SetUp();
        kitOutLifDescT lif{};
        lif.vid = 10;
        lif.type = 1;
        ASSERT_EQ(linkLayerLifCreate(OUTLIF, lif), GT_OK);
        ASSERT_EQ(gtcmSetTcEntry(0, CONDITIONER, kitTcEntryT{}), GT_OK);
        SwitchKitCallLogClear();
    }
    static uint32_t Create(const swmxPclActionT &action, int32_t expected = 0, uint32_t devNum = 0)
    {
        uint32_t id = 0xABCD;
        EXPECT_EQ(swmxPclAllocatorCreatePceAction(devNum, &action, &id), expected);
        return id;
    }
    // A redirected action policed by the conditioner.
    static swmxPclActionT Bound()
    {
        return ActionOf([](swmxPclActionT &a) {
            a.cmds.mainCmd = SWMX_PCL_CMD_CONDITION;
            a.trafficCondId = CONDITIONER;
            a.redirectCmd = SWMX_PCL_REDIRECT_OUTLIF;
            a.outLifIndex = OUTLIF;
        });
    }
    static std::vector<std::string> BindCalls()
    {
        std::vector<std::string> names;
        for (const std::string &name : SwitchKitCallNamesGet())
            if (name != "gtActionGetAction")
                names.push_back(name);
        return names;
    }
};

TEST_F(SwmxPclAction, EachRecordBecomesItsKitRequest)
{
    struct caseT {
        const char *name;
        editT edit;
        requestT request;
    };
    const caseT cases[] = {
        {"default: forward, no marking", [](swmxPclActionT &) {}, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"drop", [](swmxPclActionT &a) { a.cmds.mainCmd = SWMX_PCL_CMD_DROP; }, {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"trap with a mirror", [](swmxPclActionT &a) { a.cmds = {SWMX_PCL_CMD_TRAP, 1, 0, 0}; },
         {0, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"forward with copies", [](swmxPclActionT &a) { a.cmds = {SWMX_PCL_CMD_FORWARD, 1, 1, 0}; },
         {0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"marks from the record",
         [](swmxPclActionT &a) {
             a.cmds.markCmd = 1;
             a.dscp = 46;
             a.marks = {1, 5, 6};
         },
         {0, 0, 0, 0, 0, 1, 46, 1, 6, 1, 5, 1, 0, 0, 0}},
        {"yellow", [](swmxPclActionT &a) { a.cmds.markCmd = 1, a.marks = {2, 0, 0}; },
         {0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 1, 0, 0}},
        {"red", [](swmxPclActionT &a) { a.cmds.markCmd = 1, a.marks = {3, 0, 0}; },
         {0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 2, 0, 0}},
        {"from the user priority", [](swmxPclActionT &a) { a.cmds.markCmd = 2, a.dscp = 12; },
         {0, 0, 0, 0, 2, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"from the DSCP", [](swmxPclActionT &a) { a.cmds.markCmd = 3, a.dscp = 12; },
         {0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"unknown marking", [](swmxPclActionT &a) { a.cmds.markCmd = 4; }, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"auxiliary index", [](swmxPclActionT &a) { a.setAuxIndex = 9, a.auxIndex = 33; },
         {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 33}},
    };
    for (const caseT &c : cases) {
        const uint32_t id = Create(ActionOf(c.edit));
        const kitActionInfoT info = ActionRead(id);
        EXPECT_EQ(Requested(info.request), c.request) << c.name;
        EXPECT_EQ(info.trafficCondBound, 0U) << c.name;
        EXPECT_EQ(info.redirectCmd, 0U) << c.name;
    }
}

TEST_F(SwmxPclAction, AnInvalidDropPrecedenceIsReportedAndTakenAsRed)
{
    Reports();
    for (uint8_t dropPrecedence : {0, 4}) {
        const uint32_t id = Create(ActionOf([dropPrecedence](swmxPclActionT &a) {
            a.cmds.markCmd = 1;
            a.marks.dropPrecedence = dropPrecedence;
        }));
        const kitActionInfoT info = ActionRead(id);
        EXPECT_EQ(info.request.markDropPrecedence, 1U);
        EXPECT_EQ(info.request.dropPrecedence, 2U);
        const std::string console = Console();
        EXPECT_EQ(Count(console, "SWI ERROR"), 1U) << console;
        EXPECT_NE(console.find("swmxPclAllocatorRuleCreatePceActions: (") , std::string::npos);
        EXPECT_NE(console.find(") dropPrecedence invalid: " + std::to_string(dropPrecedence) + ". Default to Red\r\n"),
                  std::string::npos)
            << console;
    }
    // The same in an update, under the update's name.
    const uint32_t id = Create(ActionOf([](swmxPclActionT &) {}));
    const swmxPclActionT invalid = ActionOf([](swmxPclActionT &a) { a.cmds.markCmd = 1, a.marks.dropPrecedence = 9; });
    EXPECT_EQ(swmxPclAllocatorRuleUpdatePceActions(0, &invalid, id), 0);
    EXPECT_EQ(ActionRead(id).request.dropPrecedence, 2U);
    EXPECT_NE(Console().find("swmxPclAllocatorRuleUpdatePceActions: ("), std::string::npos);
}

TEST_F(SwmxPclAction, ATenGigabitDeviceMarksWithEveryFlagForFrameDrivenMarking)
{
    KitBoard({}, 0x01D111AB);
    const uint32_t up = Create(ActionOf([](swmxPclActionT &a) { a.cmds.markCmd = 2, a.dscp = 20, a.marks = {3, 4, 5}; }));
    EXPECT_EQ(Requested(ActionRead(up).request), (requestT{0, 0, 0, 0, 2, 1, 20, 1, 0, 1, 0, 1, 0, 0, 0}));
    const uint32_t dscp = Create(ActionOf([](swmxPclActionT &a) { a.cmds.markCmd = 3, a.dscp = 20; }));
    EXPECT_EQ(Requested(ActionRead(dscp).request), (requestT{0, 0, 0, 0, 3, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0}));
}

TEST_F(SwmxPclAction, BindingsFollowTheRedirectAndTheConditioner)
{
    const kitActionInfoT bound = ActionRead(Create(Bound()));
    EXPECT_EQ(bound.redirectCmd, 2U);
    EXPECT_EQ(bound.outLifIndex, OUTLIF);
    EXPECT_NE(bound.trafficCondBound, 0U);
    EXPECT_EQ(bound.trafficCondId, CONDITIONER);
    // Marking from the record takes no conditioner.
    swmxPclActionT marked = Bound();
    marked.cmds.markCmd = 1;
    marked.marks = {1, 0, 0};
    EXPECT_EQ(ActionRead(Create(marked)).trafficCondBound, 0U);
    // A next-hop redirect is reported and the action forwards as built.
    Reports();
    const uint32_t nextHop = Create(ActionOf([](swmxPclActionT &a) { a.redirectCmd = SWMX_PCL_REDIRECT_NEXT_HOP; }));
    EXPECT_EQ(ActionRead(nextHop).redirectCmd, 0U);
    EXPECT_NE(Console().find("Not implemented, forward to IPv4 NextHop.\r\n"), std::string::npos);
}

TEST_F(SwmxPclAction, AFailedCreationLeavesNoActionAndNoId)
{
    const uint32_t before = ActionCount();
    // The conditioner refused after the outLif was bound.
    swmxPclActionT action = Bound();
    action.trafficCondId = NO_CONDITIONER;
    EXPECT_EQ(Create(action, -200), 0xABCDU);
    // An outLif the kit does not know.
    action = Bound();
    action.outLifIndex = OUTLIF + 4;
    EXPECT_EQ(Create(action, -200), 0xABCDU);
    SwitchKitCallFaultOnce("gtActionCreateAction", GT_FAIL, 0);
    EXPECT_EQ(Create(Bound(), -200), 0xABCDU);
    EXPECT_EQ(ActionCount(), before);
    // No such device, no record.
    EXPECT_EQ(Create(Bound(), -198, 9), 0xABCDU);
    uint32_t id = 0;
    EXPECT_EQ(swmxPclAllocatorCreatePceAction(0, nullptr, &id), -198);
    EXPECT_EQ(ActionCount(), before);
}

TEST_F(SwmxPclAction, AChainWhoseRuleFailsLosesTheActionsOfItsEarlierRules)
{
    pclRuleInfoT rules[3]{};
    for (pclRuleInfoT &rule : rules) {
        swmxPclActionSetDefault(&rule.actions);
        rule.actionId = SWMX_PCL_NO_ID;
    }
    rules[0].next = &rules[1];
    rules[1].next = &rules[2];
    const uint32_t before = ActionCount();
    ASSERT_EQ(swmxPclAllocatorRuleChainCreatePceActions(0, &rules[0]), 0);
    EXPECT_EQ(ActionCount(), before + 3);
    for (const pclRuleInfoT &rule : rules)
        EXPECT_TRUE(ActionExists(rule.actionId));
    for (const pclRuleInfoT &rule : rules)
        ASSERT_EQ(swmxPclAllocatorRemovePceActions(0, rule.actionId), 0);

    Reports();
    rules[2].actions = Bound();
    rules[2].actions.trafficCondId = NO_CONDITIONER;
    rules[2].actionId = 0x1234;
    EXPECT_EQ(swmxPclAllocatorRuleChainCreatePceActions(0, &rules[0]), -200);
    EXPECT_EQ(rules[0].actionId, SWMX_PCL_NO_ID);
    EXPECT_EQ(rules[1].actionId, SWMX_PCL_NO_ID);
    EXPECT_EQ(rules[2].actionId, 0x1234U);
    EXPECT_EQ(ActionCount(), before);
    EXPECT_EQ(Count(Console(), "swmxPclAllocatorRuleChainCreatePceActions: ("), 2U);

    // The first rule failing removes nothing else.
    rules[0].actions = rules[2].actions;
    SwitchKitCallLogClear();
    EXPECT_EQ(swmxPclAllocatorRuleChainCreatePceActions(0, &rules[0]), -200);
    EXPECT_EQ(Calls("gtActionCreateAction").size(), 1U);
    EXPECT_EQ(Calls("gtActionRemoveAction").size(), 1U);
    EXPECT_EQ(ActionCount(), before);
    EXPECT_EQ(swmxPclAllocatorRuleChainCreatePceActions(0, nullptr), 0);
}

TEST_F(SwmxPclAction, AnUpdateDropsTheOldBindingsAndTakesTheNewOnesUnderTheSameId)
{
    const uint32_t id = Create(Bound());
    SwitchKitCallLogClear();
    const swmxPclActionT drop = ActionOf([](swmxPclActionT &a) { a.cmds.mainCmd = SWMX_PCL_CMD_DROP; });
    ASSERT_EQ(swmxPclAllocatorRuleUpdatePceActions(0, &drop, id), 0);
    EXPECT_EQ(BindCalls(), (std::vector<std::string>{"gtcmBindTrafficCondToAction", "gtActionBindOutlif",
                                                     "gtActionUpdateAction"}));
    kitActionInfoT info = ActionRead(id);
    EXPECT_EQ(info.request.drop, 1U);
    EXPECT_EQ(info.trafficCondBound, 0U);
    EXPECT_EQ(info.redirectCmd, 0U);
    // And back: the new bindings after the rewrite.
    SwitchKitCallLogClear();
    const swmxPclActionT bound = Bound();
    ASSERT_EQ(swmxPclAllocatorRuleUpdatePceActions(0, &bound, id), 0);
    EXPECT_EQ(BindCalls(), (std::vector<std::string>{"gtActionUpdateAction", "gtActionBindOutlif",
                                                     "gtcmBindTrafficCondToAction"}));
    info = ActionRead(id);
    EXPECT_EQ(info.request.drop, 0U);
    EXPECT_EQ(info.outLifIndex, OUTLIF);
    EXPECT_EQ(info.trafficCondId, CONDITIONER);
    // An action the kit cannot read changes nothing.
    SwitchKitCallLogClear();
    EXPECT_EQ(swmxPclAllocatorRuleUpdatePceActions(0, &drop, id + 100), -200);
    EXPECT_EQ(BindCalls(), std::vector<std::string>{});
    EXPECT_EQ(swmxPclAllocatorRuleUpdatePceActions(9, &drop, id), -198);
    EXPECT_EQ(swmxPclAllocatorRuleUpdatePceActions(0, nullptr, id), -198);
}

TEST_F(SwmxPclAction, ARemovalUnbindsTheConditionerThenTheOutLifThenRemoves)
{
    const uint32_t before = ActionCount();
    const uint32_t id = Create(Bound());
    SwitchKitCallLogClear();
    ASSERT_EQ(swmxPclAllocatorRemovePceActions(0, id), 0);
    EXPECT_EQ(BindCalls(), (std::vector<std::string>{"gtcmBindTrafficCondToAction", "gtActionBindOutlif",
                                                     "gtActionRemoveAction"}));
    EXPECT_FALSE(ActionExists(id));
    EXPECT_EQ(ActionCount(), before);
    Reports();
    EXPECT_EQ(swmxPclAllocatorRemovePceActions(0, id), -200);
    EXPECT_NE(Console().find("Could not retrieve action data.\r\n"), std::string::npos);
    EXPECT_EQ(swmxPclAllocatorRemovePceActions(9, id), -198);
}

}  // namespace
