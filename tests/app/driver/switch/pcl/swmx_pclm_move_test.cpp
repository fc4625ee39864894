// A loaded PCL's PCEs kept in step with the database: a gap made by
// packing runs down and moving them up, the PCL written afresh around a
// gap, and a rule block invalidated run by run with its actions. Each
// rule's PCE carries its own mark (the IPv4 protocol byte) so that the
// tests see which rule sits where in the kit.
#include <map>
#include <utility>

#include "swmx_pclm_alloc_unit.h"

namespace {

constexpr uint32_t USER = 1;
constexpr uint32_t OTHER_USER = 2;
constexpr uint32_t PROTOCOL_FIELD = 0x28;

struct placedT {
    uint32_t userId;
    uint32_t pce;
};

class SwmxPclMove : public swmxPclAllocTest {
protected:
    void SetUp() override
    {
        swmxPclAllocTest::SetUp();
        ASSERT_EQ(swmxPclAllocatorInit(2), 0);
        ProfileSet(0, 0, {{Slot(22)}, {}, {}, {}});
        swmxPclProfileMatchInfoT matchInfo;
        ASSERT_EQ(swmxPclMgmtDbInstRecordGetInUseProfile(0, 0, matchInfo), 0);
        ASSERT_EQ(swmxPclAllocatorProfileCreate(0, 0, matchInfo, &profileId_), 0);
        ASSERT_EQ(swmxPclMgmtDbPclRecordCreate(0, &pcl_), 0);
        ASSERT_EQ(swmxPclMgmtDbPclRecordSetMgmtProfileIndex(0, pcl_, 0), 0);
        ASSERT_EQ(swmxPclMgmtDbPclRecordSetPssProfileId(0, pcl_, profileId_), 0);
    }
    // A kit PCL of `size` PCEs holding the rules at their PCEs, in key
    // order (each user's rules numbered from 0); each rule's mark is its
    // position in the list.
    void Load(uint32_t size, const std::vector<placedT> &rules)
    {
        pclAllocInfo info{};
        info.mgmtDbPclIndex = pcl_;
        info.blockNumEntries = size;
        info.pssProfileId = profileId_;
        ASSERT_EQ(swmxPclAllocatorPclCreate(0, 0, &info), 0);
        ASSERT_EQ(info.allocatedSize, size);
        pclId_ = info.pssPclId;
        for (uint32_t n = 0; n < rules.size(); ++n) {
            pclRuleInfoT rule{};
            rule.userId = rules[n].userId;
            rule.userIndex = n;
            rule.mgmtPclIndex = pcl_;
            rule.mgmtPclRuleIndex = SWMX_PCL_NO_RULE;
            rule.newUserRule = 1;
            rule.packetType = SWMX_PCL_PACKET_IPV4;
            rule.matchInfo[0] = Slot(22, {static_cast<uint8_t>(n)}, {0xFF});
            swmxPclActionSetDefault(&rule.actions);
            ASSERT_EQ(swmxPclAllocatorRuleCreatePceActions(0, &rule), 0);
            rule.pssPclId = pclId_;
            rule.pssPclRuleIndex = rules[n].pce;
            rule.pssProfileId = profileId_;
            ASSERT_EQ(swmxPclMgmtDbFindMgmtRuleIndexForNewRule(0, &rule), 0);
            pceBlockT block{};
            ASSERT_EQ(swmxPclAllocatorRuleChainCreatePceBlockFields(0, &rule, &block), 0);
            block.actionId = rule.actionId;
            ASSERT_EQ(gtPclAddPceBlock(pclId_, rules[n].pce, &block, 1), GT_OK);
            std::free(block.filter);
            ASSERT_EQ(swmxPclMgmtDbRuleRecordCreate(0, &rule), 0);
            keys_.push_back({rule.userId, rule.mgmtPclRuleIndex});
            actions_.push_back(rule.actionId);
        }
        SwitchKitCallLogClear();
    }
    // The work record of a block of `count` rules in front of the key.
    pclAllocInfo Block(uint32_t userId, uint16_t ruleIndex, uint32_t count) const
    {
        swmxPclMgmtPclRecT record{};
        EXPECT_EQ(swmxPclMgmtDbPclRecordRead(0, pcl_, &record), 0);
        pclAllocInfo info{};
        info.mgmtProfileIndex = 0;
        info.mgmtDbPclIndex = pcl_;
        info.ruleList = record.ruleList;
        info.numEntries = record.numEntries;
        info.userId = userId;
        info.mgmtPclRuleIndex = ruleIndex;
        info.blockNumEntries = count;
        info.pssProfileId = profileId_;
        info.pssPclId = record.pssPclId;
        info.allocatedSize = record.allocatedSize;
        return info;
    }
    // Each rule's PCE as the database records it.
    std::vector<uint32_t> Recorded() const
    {
        std::vector<uint32_t> pces;
        for (const std::pair<uint32_t, uint16_t> &key : keys_) {
            uint32_t pclId = 0, pce = 0, actionId = 0;
            EXPECT_EQ(swmxPclMgmtDbRuleRecordGetPssIndexes(0, pcl_, key.first, key.second, &pclId, &pce, &actionId), 0);
            pces.push_back(pce);
        }
        return pces;
    }
    // The mark of the rule at each valid PCE of the kit PCL.
    std::map<uint32_t, uint32_t> KitMarks() const
    {
        std::vector<kitPclBlockRecordT> blocks(64);
        uint32_t count = 0;
        EXPECT_EQ(gtPclGetPceBlockList(pclId_, blocks.data(), static_cast<uint32_t>(blocks.size()), &count), GT_OK);
        std::map<uint32_t, uint32_t> marks;
        for (uint32_t n = 0; n < count && n < blocks.size(); ++n) {
            for (uint32_t f = 0; f < blocks[n].numFields; ++f)
                if (blocks[n].fields[f].fieldType == PROTOCOL_FIELD)
                    marks[blocks[n].pceIndex] = blocks[n].fields[f].value[0];
        }
        return marks;
    }
    // The database's PCEs and the kit's marks agree: rule n sits at pces[n].
    void ExpectPlaced(const std::vector<uint32_t> &pces) const
    {
        EXPECT_EQ(Recorded(), pces);
        std::map<uint32_t, uint32_t> expected;
        for (uint32_t n = 0; n < pces.size(); ++n)
            expected[pces[n]] = n;
        EXPECT_EQ(KitMarks(), expected);
    }
    static std::vector<std::vector<uint32_t>> Moves()
    {
        std::vector<std::vector<uint32_t>> moves;
        for (const switchKitCallT &call : Calls("gtPclMovePceBlock"))
            moves.push_back({call.args.at(1), call.args.at(2), call.args.at(3)});
        return moves;
    }
    static std::vector<placedT> At(uint32_t userId, std::initializer_list<uint32_t> pces)
    {
        std::vector<placedT> placed;
        for (uint32_t pce : pces)
            placed.push_back({userId, pce});
        return placed;
    }

    uint32_t profileId_ = SWMX_PCL_NO_ID;
    uint16_t pcl_ = SWMX_PCL_NO_PCL;
    uint32_t pclId_ = SWMX_PCL_NO_ID;
    std::vector<std::pair<uint32_t, uint16_t>> keys_;
    std::vector<uint32_t> actions_;
};

TEST_F(SwmxPclMove, RunsBelowTheInsertionPointPackDown)
{
    Load(16, At(USER, {2, 5, 6, 9, 11}));
    pclAllocInfo block = Block(USER, 4, 4);
    ASSERT_EQ(swmxPclAllocatorPceMakeFreeBlockAtIndex(&block), 0);
    EXPECT_EQ(Moves(), (std::vector<std::vector<uint32_t>>{{5, 2, 3}, {9, 1, 5}}));
    ExpectPlaced({2, 3, 4, 5, 11});
}

TEST_F(SwmxPclMove, RunsAboveMoveUpHighestFirstWhenNothingIsFreeBelow)
{
    Load(32, At(USER, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 15, 16, 20}));
    pclAllocInfo block = Block(USER, 10, 5);
    ASSERT_EQ(swmxPclAllocatorPceMakeFreeBlockAtIndex(&block), 0);
    EXPECT_EQ(Moves(), (std::vector<std::vector<uint32_t>>{{15, 2, 17}, {11, 2, 15}}));
    ExpectPlaced({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 18, 20});
}

TEST_F(SwmxPclMove, BothSidesGiveWhatOneCannot)
{
    // Two free below (1, 3), one at the insertion point (5), two above (8, 9).
    Load(16, At(USER, {0, 2, 4, 6, 7, 10, 11, 12, 13, 14, 15}));
    pclAllocInfo block = Block(USER, 3, 5);
    ASSERT_EQ(swmxPclAllocatorPceMakeFreeBlockAtIndex(&block), 0);
    ExpectPlaced({0, 1, 2, 8, 9, 10, 11, 12, 13, 14, 15});
}

TEST_F(SwmxPclMove, AGapAlreadyFreeOrTooLargeMovesNothing)
{
    Load(16, At(USER, {0, 10}));
    pclAllocInfo block = Block(USER, 1, 9);
    EXPECT_EQ(swmxPclAllocatorPceMakeFreeBlockAtIndex(&block), 0);
    Reports();
    block = Block(USER, 1, 15);
    EXPECT_EQ(swmxPclAllocatorPceMakeFreeBlockAtIndex(&block), -198);
    EXPECT_NE(Console().find("swmxPclAllocatorPceMakeFreeBlockAtIndex: ("), std::string::npos);
    EXPECT_TRUE(Moves().empty());
    ExpectPlaced({0, 10});
}

TEST_F(SwmxPclMove, AWorkRecordThatUndercountsTheRulesMovesNothingPastThePclsEnd)
{
    Load(16, At(USER, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    Reports();
    pclAllocInfo block = Block(USER, 0, 2);
    block.numEntries = 0;
    EXPECT_EQ(swmxPclAllocatorPceMakeFreeBlockAtIndex(&block), -198);
    EXPECT_NE(Console().find("    Failed to free sufficient space\r\n"), std::string::npos);
    EXPECT_TRUE(Moves().empty());
}

TEST_F(SwmxPclMove, AFailedMoveKeepsTheRunsMovedBeforeIt)
{
    Load(32, At(USER, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 15, 16, 20}));
    Reports();
    SwitchKitCallFaultOnce("gtPclMovePceBlock", GT_FAIL, 1);
    pclAllocInfo block = Block(USER, 10, 5);
    EXPECT_EQ(swmxPclAllocatorPceMakeFreeBlockAtIndex(&block), -200);
    EXPECT_NE(Console().find("gtPclMovePceBlock failed"), std::string::npos);
    ExpectPlaced({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 17, 18, 20});
}

TEST_F(SwmxPclMove, ARefreshLeavesTheGapBetweenTwoBlocks)
{
    std::vector<placedT> rules = At(USER, {7, 8});
    rules.push_back({OTHER_USER, 9});
    Load(16, rules);
    ASSERT_EQ(gtPclInvalidatePceBlock(pclId_, 0, 16), GT_OK);
    ASSERT_EQ(swmxPclAllocatorRefreshPclFromDatabase(0, 0, pcl_, USER, 1, 3), 0);
    const std::vector<switchKitCallT> adds = Calls("gtPclAddPceBlock");
    ASSERT_EQ(adds.size(), 2U);
    EXPECT_EQ(adds[0].args.at(1), 0U);
    EXPECT_EQ(adds[1].args.at(1), 4U);
    ExpectPlaced({0, 4, 5});
}

TEST_F(SwmxPclMove, ARefreshWithoutAGapIsOneBlock)
{
    std::vector<placedT> rules = At(USER, {7, 8});
    rules.push_back({OTHER_USER, 9});
    Load(16, rules);
    struct caseT {
        uint32_t userId;
        uint16_t ruleIndex;
        uint32_t size;
    };
    for (const caseT c : {caseT{3, 0, 4}, caseT{SWMX_PCL_ANY_USER, 0, 4}, caseT{USER, SWMX_PCL_NO_RULE, 4},
                          caseT{USER, 0, 0}}) {
        ASSERT_EQ(gtPclInvalidatePceBlock(pclId_, 0, 16), GT_OK);
        SwitchKitCallLogClear();
        ASSERT_EQ(swmxPclAllocatorRefreshPclFromDatabase(0, 0, pcl_, c.userId, c.ruleIndex, c.size), 0);
        EXPECT_EQ(Calls("gtPclAddPceBlock").size(), 1U) << c.userId;
        ExpectPlaced({0, 1, 2});
    }
    // A rule without an action fails the refresh before the kit is written.
    ASSERT_EQ(swmxPclMgmtDbRuleRecordSetPssIndexes(0, pcl_, USER, 1, pclId_, 1, SWMX_PCL_NO_ID), 0);
    Reports();
    SwitchKitCallLogClear();
    EXPECT_EQ(swmxPclAllocatorRefreshPclFromDatabase(0, 0, pcl_, USER, 0, 0), -200);
    EXPECT_TRUE(Calls("gtPclAddPceBlock").empty());
    EXPECT_NE(Console().find("Rule info from database should have valid action Id\r\n"), std::string::npos);
    EXPECT_EQ(swmxPclAllocatorRefreshPclFromDatabase(0, 0, 99, USER, 0, 0), -198);
}

TEST_F(SwmxPclMove, ARemovedBlockIsInvalidatedRunByRunWithItsActions)
{
    Load(16, At(USER, {1, 4, 5, 9, 12}));
    const uint32_t before = ActionCount();
    ASSERT_EQ(swmxPclAllocatorRuleBlockRemoveFromPcl(0, 0, pcl_, USER, 1, 3, 1), 0);
    std::vector<std::string> order;
    for (const std::string &name : SwitchKitCallNamesGet())
        if (name == "gtPclInvalidatePceBlock" || name == "gtActionRemoveAction")
            order.push_back(name);
    EXPECT_EQ(order, (std::vector<std::string>{"gtPclInvalidatePceBlock", "gtActionRemoveAction", "gtActionRemoveAction",
                                               "gtPclInvalidatePceBlock", "gtActionRemoveAction"}));
    const std::vector<switchKitCallT> invalidated = Calls("gtPclInvalidatePceBlock");
    ASSERT_EQ(invalidated.size(), 2U);
    EXPECT_EQ(invalidated[0].args, (std::vector<uint32_t>{pclId_, 4, 2}));
    EXPECT_EQ(invalidated[1].args, (std::vector<uint32_t>{pclId_, 9, 1}));
    EXPECT_EQ(ActionCount(), before - 3);
    EXPECT_FALSE(ActionExists(actions_[1]));
    EXPECT_TRUE(ActionExists(actions_[0]));
    EXPECT_EQ(KitMarks(), (std::map<uint32_t, uint32_t>{{1, 0}, {12, 4}}));
}

TEST_F(SwmxPclMove, ARemovalFromTheFirstRuleOrOfNothing)
{
    Load(16, At(USER, {1, 2, 9}));
    SwitchKitCallLogClear();
    ASSERT_EQ(swmxPclAllocatorRuleBlockRemoveFromPcl(0, 0, pcl_, SWMX_PCL_ANY_USER, 0, 0, 0), 0);
    EXPECT_TRUE(Calls("gtPclInvalidatePceBlock").empty());
    ASSERT_EQ(swmxPclAllocatorRuleBlockRemoveFromPcl(0, 0, pcl_, USER, SWMX_PCL_NO_RULE, 2, 0), 0);
    EXPECT_EQ(Calls("gtPclInvalidatePceBlock").size(), 1U);
    EXPECT_TRUE(ActionExists(actions_[0]));
    EXPECT_EQ(KitMarks(), (std::map<uint32_t, uint32_t>{{9, 2}}));
    Reports();
    EXPECT_EQ(swmxPclAllocatorRuleBlockRemoveFromPcl(0, 0, pcl_, USER, 2, 2, 0), -198);
    EXPECT_NE(Console().find("Next rule not found in database, Expecting 1 more\r\n"), std::string::npos);
    EXPECT_EQ(swmxPclAllocatorRuleBlockRemoveFromPcl(0, 0, pcl_, USER, 7, 1, 0), -198);
    EXPECT_EQ(swmxPclAllocatorRuleBlockRemoveFromPcl(0, 0, 99, USER, 0, 1, 1), -198);
}

}  // namespace
