// The database's rule records and user map: where new rules go and how the
// rules and user indexes around them are renumbered, removal and the gap it
// closes, walks of a PCL, and the answers for the allocator.
#include <utility>

#include "swmx_pclm_db_unit.h"

namespace {

class SwmxPclDbRule : public swmxPclDbTest {
protected:
    void SetUp() override
    {
        swmxPclDbTest::SetUp();
        swmxPclMgmtDbInit(2);
    }
    static swmxPclUserInfo2MgmtRecT UserRecord(uint32_t userId, uint32_t userIndex)
    {
        static swmxPclUserInfo2MgmtRecT record;
        record = {};
        EXPECT_EQ(swmxPclMgmtDbUser2MgmtRecordRead(userId, userIndex, &record), 0) << userId << "/" << userIndex;
        return record;
    }
    static swmxPclMgmtRuleRecT RuleRecord(uint32_t mgmtInst, uint16_t pcl, uint32_t userId, uint16_t ruleIndex)
    {
        swmxPclMgmtRuleRecT record{};
        EXPECT_EQ(swmxPclMgmtDbRuleRecordRead(mgmtInst, pcl, userId, ruleIndex, &record), 0);
        return record;
    }
    // User 2's user rules 0, 1, 2 as rules 0, 1, 2 of a new PCL bound at
    // port bind index 45 + its index: new user rules, or further PCL rules
    // of the user rules made before.
    static uint16_t ThreeRules(uint32_t mgmtInst, uint32_t newUserRule)
    {
        const uint16_t pcl = NewPcl(mgmtInst);
        for (uint32_t i = 0; i < 3; ++i)
            Add(mgmtInst, Rule(2, i, pcl, newUserRule, 45 + pcl));
        return pcl;
    }
};

TEST_F(SwmxPclDbRule, RulesOfAnEmptyPclAreNumberedPerUserInUserOrder)
{
    const uint16_t pcl = NewPcl(0);
    pclRuleInfoT first = Rule(2, 4, pcl);
    ASSERT_EQ(swmxPclMgmtDbFindMgmtRuleIndexForNewRule(0, &first), 0);
    EXPECT_EQ(first.mgmtPclRuleIndex, 0);
    ASSERT_EQ(swmxPclMgmtDbRuleRecordCreate(0, &first), 0);
    EXPECT_EQ(first.mgmtPclRuleIndex, 0);
    pclRuleInfoT later = Rule(2, 5, pcl);
    ASSERT_EQ(swmxPclMgmtDbFindMgmtRuleIndexForNewRule(0, &later), 0);
    EXPECT_EQ(later.mgmtPclRuleIndex, 1);
    Add(0, later);
    pclRuleInfoT smallerUser = Rule(1, 9, pcl);
    ASSERT_EQ(swmxPclMgmtDbFindMgmtRuleIndexForNewRule(0, &smallerUser), 0);
    EXPECT_EQ(smallerUser.mgmtPclRuleIndex, 0);
    Add(0, smallerUser);
    EXPECT_EQ(Rules(0, pcl), "1.0/9 2.0/4 2.1/5");
    EXPECT_EQ(swmxPclMgmtDb_g->instances[0].numEntries, 3U);
    EXPECT_EQ(swmxPclMgmtDb_g->numEntries, 3U);
    uint32_t count = 0;
    ASSERT_EQ(swmxPclMgmtDbPclRecordGetNumRules(0, pcl, &count), 0);
    EXPECT_EQ(count, 3U);
    pclRuleInfoT missing = Rule(2, 0, 9);
    EXPECT_EQ(swmxPclMgmtDbFindMgmtRuleIndexForNewRule(0, &missing), -198);
    EXPECT_NE(Reports().find("swmxPclMgmtDbFindMgmtRuleIndexForNewRule: mgmtDbPclIndex 9, Record not found\r\n"),
              std::string::npos);
    EXPECT_EQ(swmxPclMgmtDbRuleRecordCreate(0, &missing), 1);
}

// A new user rule at user index 1 goes before the old one there; the user's
// later user rules move up a user index everywhere, and a rule index only
// in the PCL that takes the new rule.
TEST_F(SwmxPclDbRule, ANewUserRuleMovesTheUsersLaterRulesUpEverywhere)
{
    const uint16_t pcl = ThreeRules(0, 1);
    const uint16_t otherPcl = ThreeRules(0, 0);
    const uint16_t otherInstancePcl = ThreeRules(1, 0);
    pclRuleInfoT rule = Rule(2, 1, pcl, 1, 45 + pcl);
    ASSERT_EQ(swmxPclMgmtDbFindMgmtRuleIndexForNewRule(0, &rule), 0);
    EXPECT_EQ(rule.mgmtPclRuleIndex, 1);
    Add(0, rule);
    EXPECT_EQ(Rules(0, pcl), "2.0/0 2.1/1 2.2/2 2.3/3");
    EXPECT_EQ(Rules(0, otherPcl), "2.0/0 2.1/2 2.2/3");
    EXPECT_EQ(Rules(1, otherInstancePcl), "2.0/0 2.1/2 2.2/3");
    // The map: the new record at 1, the old ones moved to 2 and 3, and the
    // later rules' mappings on the PCL's bind index moved past the new rule.
    EXPECT_EQ(UserRecord(2, 1).ruleMappings[0][45 + pcl].mgmtPclRuleIndex, 1);
    EXPECT_EQ(UserRecord(2, 2).ruleMappings[0][45 + pcl].mgmtPclRuleIndex, 2);
    EXPECT_EQ(UserRecord(2, 3).ruleMappings[0][45 + pcl].mgmtPclRuleIndex, 3);
    EXPECT_EQ(UserRecord(2, 3).ruleMappings[0][45 + otherPcl].mgmtPclRuleIndex, 2);
    EXPECT_EQ(UserRecord(2, 3).numBindings, 3U);
    EXPECT_EQ(UserRecord(2, 1).numBindings, 1U);
}

// A further PCL rule of user rule 1 follows it, linked as its neighbour;
// only the rule of user rule 2 moves; no user index or mapping changes.
TEST_F(SwmxPclDbRule, AFurtherPclRuleOfAUserRuleFollowsItLinked)
{
    const uint16_t pcl = ThreeRules(0, 1);
    pclRuleInfoT rule = Rule(2, 1, pcl, 0, 45 + pcl);
    ASSERT_EQ(swmxPclMgmtDbRuleRecordCreate(0, &rule), 0);
    EXPECT_EQ(rule.mgmtPclRuleIndex, 2);
    EXPECT_EQ(Rules(0, pcl), "2.0/0 2.1/1 2.2/1 2.3/2");
    const swmxPclMgmtRuleRecT first = RuleRecord(0, pcl, 2, 1);
    const swmxPclMgmtRuleRecT second = RuleRecord(0, pcl, 2, 2);
    ASSERT_NE(first.nextSameRule, nullptr);
    EXPECT_EQ(first.nextSameRule->mgmtDbRuleIndex, 2);
    ASSERT_NE(second.prevSameRule, nullptr);
    EXPECT_EQ(second.prevSameRule->mgmtDbRuleIndex, 1);
    EXPECT_EQ(second.nextSameRule, nullptr);
    EXPECT_EQ(UserRecord(2, 1).numBindings, 1U);
    EXPECT_EQ(swmxPclMgmtDbUser2MgmtRecordCheckExists(2, 3), 1);

    // Removing the first of the two keeps the user rule: the later rules
    // close up, the chain's next node of the PCL follows them.
    pclRuleInfoT next = Rule(2, 1, pcl, 0);
    next.mgmtPclRuleIndex = 2;
    pclRuleInfoT removed = Rule(2, 1, pcl, 0);
    removed.mgmtPclRuleIndex = 1;
    removed.next = &next;
    ASSERT_EQ(swmxPclMgmtDbRuleRecordDestroy(0, &removed), 0);
    EXPECT_EQ(next.mgmtPclRuleIndex, 1);
    EXPECT_EQ(next.userIndex, 1U);
    EXPECT_EQ(Rules(0, pcl), "2.0/0 2.1/1 2.2/2");
    EXPECT_EQ(RuleRecord(0, pcl, 2, 1).prevSameRule, nullptr);
    EXPECT_EQ(swmxPclMgmtDbUser2MgmtRecordCheckExists(2, 1), 0);
}

TEST_F(SwmxPclDbRule, AMappingIsAddedOncePerInstanceAndBindIndex)
{
    ASSERT_EQ(swmxPclMgmtDbUser2MgmtRecordMapAddRecord(0, 3, 0, 0, 0, 1), 0);
    EXPECT_EQ(swmxPclMgmtDbUser2MgmtRecordMapAddRuleMapping(1, 3, 0, 50, 50, 4, 0), 0);
    EXPECT_EQ(swmxPclMgmtDbUser2MgmtRecordMapAddRuleMapping(0, 3, 0, 50, 50, 4, 0), 0);
    EXPECT_EQ(swmxPclMgmtDbUser2MgmtRecordMapAddRuleMapping(1, 3, 0, 50, 50, 4, 0), -198);
    EXPECT_NE(Reports().find("swmxPclMgmtDbUser2MgmtRecordMapAddRuleMapping: user2MgmtRec with userId 3, userIndex 0 "
                             "already has mapping on bindIndex 50."),
              std::string::npos);
    EXPECT_EQ(swmxPclMgmtDbUser2MgmtRecordMapAddRuleMapping(1, 3, 1, 50, 50, 4, 0), -198);
    EXPECT_NE(Reports().find("user2MgmtRec with userId 3, userIndex 1 not found."), std::string::npos);
    EXPECT_EQ(UserRecord(3, 0).numBindings, 2U);
    uint32_t exists = 7;
    EXPECT_EQ(swmxPclMgmtDbUser2MgmtRecordMapDeleteRuleMapping(1, 3, 0, 51, 4, 0, &exists), -198);
    EXPECT_NE(Reports().find("userIndex 0 has no mapping on bindIndex 51."), std::string::npos);
    EXPECT_EQ(swmxPclMgmtDbUser2MgmtRecordMapDeleteRuleMapping(1, 3, 0, 50, 4, 0, &exists), 0);
    EXPECT_EQ(exists, 1U);
    EXPECT_EQ(swmxPclMgmtDbUser2MgmtRecordMapDeleteRuleMapping(0, 3, 0, 50, 4, 0, &exists), 0);
    EXPECT_EQ(exists, 0U);
    EXPECT_EQ(swmxPclMgmtDbUser2MgmtRecordCheckExists(3, 0), 1);
}

// A new user rule's record goes in at its user index and the user's later
// records move up one, as the user's rules do, also when no record held
// that index; other users' records keep theirs.
TEST_F(SwmxPclDbRule, ANewUserRecordMovesTheUsersLaterRecordsUp)
{
    for (const auto &[userId, userIndex] : {std::pair{4U, 0U}, {4U, 2U}, {4U, 3U}, {5U, 1U}})
        ASSERT_EQ(swmxPclMgmtDbUser2MgmtRecordMapAddRecord(0, userId, userIndex, 0, 0, 1), 0);
    ASSERT_EQ(swmxPclMgmtDbUser2MgmtRecordMapAddRecord(0, 4, 1, 0, 0, 2), 0);
    EXPECT_EQ(UserRecord(4, 1).numPclRules, 2U);
    EXPECT_EQ(UserRecord(4, 0).numPclRules, 1U);
    EXPECT_EQ(swmxPclMgmtDbUser2MgmtRecordCheckExists(4, 2), 1);
    EXPECT_EQ(UserRecord(4, 3).numPclRules, 1U);
    EXPECT_EQ(UserRecord(4, 4).numPclRules, 1U);
    EXPECT_EQ(UserRecord(5, 1).numPclRules, 1U);
    ASSERT_EQ(swmxPclMgmtDbUser2MgmtRecordMapAddRecord(0, 4, 0, 0, 0, 3), 0);
    EXPECT_EQ(UserRecord(4, 0).numPclRules, 3U);
    EXPECT_EQ(UserRecord(4, 2).numPclRules, 2U);
    EXPECT_EQ(UserRecord(4, 5).numPclRules, 1U);
}

// The only PCL rule of user rule 1 goes: its record with it, and user rule
// 2 becomes user rule 1 in the rules, in the map and in the chain.
TEST_F(SwmxPclDbRule, RemovingAUserRulesLastRuleMovesTheLaterUserRulesDown)
{
    const uint16_t pcl = ThreeRules(0, 1);
    const uint16_t otherInstancePcl = NewPcl(1);
    Add(1, Rule(2, 2, otherInstancePcl, 0));
    pclRuleInfoT next = Rule(2, 2, 5, 0);
    next.mgmtPclRuleIndex = 0;
    pclRuleInfoT removed = Rule(2, 1, pcl, 0);
    removed.mgmtPclRuleIndex = 1;
    removed.next = &next;
    ASSERT_EQ(swmxPclMgmtDbRuleRecordDestroy(0, &removed), 0);
    EXPECT_EQ(Rules(0, pcl), "2.0/0 2.1/1");
    EXPECT_EQ(Rules(1, otherInstancePcl), "2.0/1");
    EXPECT_EQ(next.userIndex, 1U);
    EXPECT_EQ(next.mgmtPclRuleIndex, 0);
    EXPECT_EQ(UserRecord(2, 1).ruleMappings[0][45 + pcl].mgmtPclRuleIndex, 1);
    EXPECT_EQ(UserRecord(2, 1).numBindings, 2U);
    EXPECT_EQ(swmxPclMgmtDbUser2MgmtRecordCheckExists(2, 2), 1);
    EXPECT_EQ(swmxPclMgmtDb_g->numEntries, 3U);
    removed.mgmtPclRuleIndex = 5;
    EXPECT_EQ(swmxPclMgmtDbRuleRecordDestroy(0, &removed), -198);
    EXPECT_NE(Reports().find("could not remove PCL 0, userId 2, mgmtPclRuleIndex 5 from list\r\n"), std::string::npos);
    pclRuleInfoT elsewhere = Rule(2, 0, 7);
    EXPECT_EQ(swmxPclMgmtDbRuleRecordDestroy(0, &elsewhere), 1);
}

// A walk starts at the PCL's first rule (any user) or at a user's first
// rule, and goes on from where it stood even when other reads come between.
TEST_F(SwmxPclDbRule, WalksOfAPclGoOnFromTheirLastRule)
{
    swmxPclMgmtRuleRecT rule{};
    EXPECT_EQ(swmxPclMgmtDbPclRuleRecordReadNext(0, 3, SWMX_PCL_ANY_USER, 0, &rule), -199);
    EXPECT_NE(Reports().find("swmxPclMgmtDbPclRuleRecordReadNext: mgmtDbPclIndex 3, Record not found\r\n"),
              std::string::npos);
    const uint16_t pcl = NewPcl(0);
    EXPECT_EQ(swmxPclMgmtDbPclRuleRecordReadNext(0, pcl, SWMX_PCL_ANY_USER, 0, &rule), 1);
    Add(0, Rule(1, 0, pcl));
    Add(0, Rule(3, 0, pcl));
    Add(0, Rule(3, 1, pcl));
    Add(0, Rule(4, 0, pcl));
    ASSERT_EQ(swmxPclMgmtDbPclRuleRecordReadNext(0, pcl, 3, SWMX_PCL_NO_RULE, &rule), 0);
    EXPECT_EQ(rule.mgmtDbUserId, 3U);
    EXPECT_EQ(rule.mgmtDbRuleIndex, 0);
    uint32_t word = 0;
    ASSERT_EQ(swmxPclMgmtDbRuleRecordSetPssIndexes(0, pcl, 4, 0, 1, 2, 3), 0);
    ASSERT_EQ(swmxPclMgmtDbRuleRecordGetPssIndexes(0, pcl, 1, 0, &word, &word, &word), 0);
    ASSERT_EQ(swmxPclMgmtDbPclRuleRecordReadNext(0, pcl, 3, 0, &rule), 0);
    EXPECT_EQ(rule.mgmtDbRuleIndex, 1);
    ASSERT_EQ(swmxPclMgmtDbPclRuleRecordReadNext(0, pcl, 3, 1, &rule), 0);
    EXPECT_EQ(rule.mgmtDbUserId, 4U);
    EXPECT_EQ(rule.actionId, 3U);
    EXPECT_EQ(swmxPclMgmtDbPclRuleRecordReadNext(0, pcl, 4, 0, &rule), 1);
    EXPECT_EQ(swmxPclMgmtDbPclRuleRecordReadNext(0, pcl, 2, SWMX_PCL_NO_RULE, &rule), 1);
}

TEST_F(SwmxPclDbRule, ReadsAndWritesOfAMissingRuleAnswerNotFound)
{
    const uint16_t pcl = NewPcl(0);
    Add(0, Rule(1, 0, pcl));
    swmxPclMgmtRuleRecT rule = RuleRecord(0, pcl, 1, 0);
    rule.actions.cmds.mainCmd = SWMX_PCL_CMD_TRAP;
    ASSERT_EQ(swmxPclMgmtDbRuleRecordWrite(0, pcl, 1, 0, &rule), 0);
    EXPECT_EQ(RuleRecord(0, pcl, 1, 0).actions.cmds.mainCmd, SWMX_PCL_CMD_TRAP);
    uint32_t word = 0;
    const struct {
        uint16_t pcl;
        uint32_t userId;
        const char *read;
        const char *write;
    } cases[] = {
        {7, 1, "swmxPclMgmtDbRuleRecordRead: mgmtDbPclIndex 7, Record not found\r\n",
         "swmxPclMgmtDbRuleRecordWrite: mgmtDbPclIndex 7, Record not found\r\n"},
        {pcl, 2, "swmxPclMgmtDbRuleRecordRead: mgmtPclRuleIndex 0, Rule Record not found\r\n",
         "swmxPclMgmtDbRuleRecordWrite: mgmtPclRuleIndex 0, Rule Record not found\r\n"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(swmxPclMgmtDbRuleRecordRead(0, c.pcl, c.userId, 0, &rule), 1);
        EXPECT_NE(Reports().find(c.read), std::string::npos);
        EXPECT_EQ(swmxPclMgmtDbRuleRecordWrite(0, c.pcl, c.userId, 0, &rule), 1);
        EXPECT_NE(Reports().find(c.write), std::string::npos);
        EXPECT_EQ(swmxPclMgmtDbRuleRecordGetPssIndexes(0, c.pcl, c.userId, 0, &word, &word, &word), 1);
        EXPECT_EQ(swmxPclMgmtDbRuleRecordSetPssIndexes(0, c.pcl, c.userId, 0, 1, 1, 1), 1);
    }
}

TEST_F(SwmxPclDbRule, TheKitRuleIndexFollowsTheRuleBefore)
{
    const uint16_t pcl = NewPcl(0);
    pclRuleInfoT rule = Rule(2, 0, pcl);
    rule.mgmtPclRuleIndex = 0;
    uint32_t pssRuleIndex = 99;
    ASSERT_EQ(swmxPclMgmtDbFindPssRuleIndexForNewRule(0, &rule, &pssRuleIndex), 0);
    EXPECT_EQ(pssRuleIndex, 0U);
    pclRuleInfoT before = Rule(1, 0, pcl);
    before.pssPclRuleIndex = 17;
    Add(0, before);
    pclRuleInfoT after = Rule(2, 0, pcl);
    after.pssPclRuleIndex = 30;
    Add(0, after);
    ASSERT_EQ(swmxPclMgmtDbFindPssRuleIndexForNewRule(0, &rule, &pssRuleIndex), 0);
    EXPECT_EQ(pssRuleIndex, 18U);
    rule.mgmtPclRuleIndex = 1;
    ASSERT_EQ(swmxPclMgmtDbFindPssRuleIndexForNewRule(0, &rule, &pssRuleIndex), 0);
    EXPECT_EQ(pssRuleIndex, 31U);
    rule.mgmtPclIndex = 5;
    EXPECT_EQ(swmxPclMgmtDbFindPssRuleIndexForNewRule(0, &rule, &pssRuleIndex), -198);
}

// Growth is counted in whole blocks against the instance's unreserved
// entries; chains that go to one PCL share its free room.
TEST_F(SwmxPclDbRule, SpaceForChainsIsCountedInBlocksOfFreeEntries)
{
    const uint32_t block = swmxPclMgmtDb_g->instances[0].pclSizeGranularity;
    const uint32_t entries = swmxPclMgmtDb_g->instances[0].maxNumEntries;
    ASSERT_GT(block, 4U);
    const uint16_t pcl = NewPcl(0);
    const uint16_t rest = NewPcl(0);
    swmxPclMgmtDbPclRecordWriteAllocInfo(0, pcl, 1, 1, block);
    for (uint32_t i = 0; i < block - 2; ++i)
        Add(0, Rule(1, i, pcl));
    pclRuleInfoT nodes[5];
    for (uint32_t i = 0; i < 5; ++i) {
        nodes[i] = Rule(1, 100, pcl);
        nodes[i].next = i < 4 ? &nodes[i + 1] : nullptr;
    }
    utlListT chains = utlListCreate(UTL_LIST_FIFO, nullptr, nullptr);
    utlListAdd(chains, reinterpret_cast<uintptr_t>(&nodes[0]));
    const struct {
        uint32_t reservedElsewhere;
        int32_t result;
    } cases[] = {{entries - block - block, 0}, {entries - block - (block - 1), -299}};
    for (const auto &c : cases) {
        swmxPclMgmtDbPclRecordWriteAllocInfo(0, rest, 2, 1, c.reservedElsewhere);
        EXPECT_EQ(swmxPclMgmtDbCheckSpaceForRuleChainList(0, chains), c.result) << c.reservedElsewhere;
    }
    // Two chains of two: each fits the room of two, both together do not.
    nodes[1].next = nullptr;
    nodes[3].next = nullptr;
    utlListRemoveFirst(chains);
    utlListAdd(chains, reinterpret_cast<uintptr_t>(&nodes[0]));
    utlListAdd(chains, reinterpret_cast<uintptr_t>(&nodes[2]));
    EXPECT_EQ(swmxPclMgmtDbCheckSpaceForRuleChainList(0, chains), -299);
    swmxPclMgmtDbPclRecordWriteAllocInfo(0, rest, 2, 1, 0);
    EXPECT_EQ(swmxPclMgmtDbCheckSpaceForRuleChainList(0, chains), 0);
    nodes[2].mgmtPclIndex = 9;
    EXPECT_EQ(swmxPclMgmtDbCheckSpaceForRuleChainList(0, chains), 1);
    EXPECT_EQ(swmxPclMgmtDbCheckSpaceForRuleChainList(4, chains), -198);
    while (utlListRemoveFirst(chains) != 0) {
    }
    utlListDestroy(chains);
}

// The global PCL's rules for a bind point: those attached globally and to
// that bind point, numbered per user from 0, as new copies.
TEST_F(SwmxPclDbRule, TheGlobalChainOfABindPointHoldsItsRulesAndTheGlobalOnes)
{
    pclRuleInfoT *chain = reinterpret_cast<pclRuleInfoT *>(1);
    uint32_t count = 9;
    EXPECT_EQ(swmxPclMgmtDbGetGlobalRecordChainForBindIndex(0, 50, &chain), 1);
    EXPECT_EQ(chain, nullptr);
    EXPECT_EQ(swmxPclMgmtDbGetNumGlobalRecordsForBindIndex(0, 50, &count), 1);
    swmxPclBindMapEntryT map[SWMX_PCL_BIND_INDEXES]{};
    swmxPclMgmtDbInstRecordGetPclBindingMap(0, map);
    map[0] = {0, 4};
    swmxPclMgmtDbInstRecordSetPclBindingMap(0, map);
    EXPECT_EQ(swmxPclMgmtDbGetGlobalRecordChainForBindIndex(0, 50, &chain), -198);
    EXPECT_EQ(swmxPclMgmtDbGetNumGlobalRecordsForBindIndex(0, 50, &count), -198);

    const uint16_t global = NewPcl(0);
    map[0] = {0, global};
    swmxPclMgmtDbInstRecordSetPclBindingMap(0, map);
    swmxPclMgmtDbPclRecordSetMgmtProfileIndex(0, global, 1);
    const struct {
        uint32_t userId;
        uint32_t userIndex;
        uint32_t bindIndex;
    } rules[] = {{1, 0, 0}, {1, 1, 51}, {1, 2, 50}, {3, 0, 50}, {3, 1, 0}};
    for (const auto &r : rules) {
        pclRuleInfoT rule = Rule(r.userId, r.userIndex, global, 1, r.bindIndex);
        rule.bindIndexChildRule = 0;
        rule.packetType = SWMX_PCL_PACKET_IPV6;
        rule.matchInfo[0] = {1, 26, 0, {1}, {0xFF}};
        rule.pssPclRuleIndex = 3;
        Add(0, rule);
    }
    ASSERT_EQ(swmxPclMgmtDbGetGlobalRecordChainForBindIndex(0, 50, &chain), 0);
    std::string shown;
    for (const pclRuleInfoT *node = chain; node != nullptr; node = node->next) {
        shown += std::to_string(node->userId) + "." + std::to_string(node->mgmtPclRuleIndex) + "/" +
                 std::to_string(node->userIndex) + "@" + std::to_string(node->bindIndexParentRule) + " ";
        EXPECT_EQ(node->mgmtPclIndex, global);
        EXPECT_EQ(node->mgmtProfileIndex, 1);
        EXPECT_EQ(node->packetType, SWMX_PCL_PACKET_IPV6);
        EXPECT_EQ(node->matchInfo[0].fieldType, 26U);
        EXPECT_EQ(node->pssPclRuleIndex, SWMX_PCL_NO_ID);
        EXPECT_EQ(node->newUserRule, 0U);
    }
    EXPECT_EQ(shown, "1.0/0@0 1.1/2@50 3.0/0@50 3.1/1@0 ");
    swmxPclRuleInfoChainFree(chain);
    ASSERT_EQ(swmxPclMgmtDbGetNumGlobalRecordsForBindIndex(0, 50, &count), 0);
    EXPECT_EQ(count, 4U);
    ASSERT_EQ(swmxPclMgmtDbGetNumGlobalRecordsForBindIndex(0, 0, &count), 0);
    EXPECT_EQ(count, 2U);
    map[0] = {1, 13};
    swmxPclMgmtDbInstRecordSetPclBindingMap(0, map);
    EXPECT_EQ(swmxPclMgmtDbGetGlobalRecordChainForBindIndex(0, 50, &chain), 1);
}

}  // namespace
