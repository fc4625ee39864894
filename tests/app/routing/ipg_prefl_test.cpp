// The prefix-list database and its user interface: evaluation in entry
// order, the results of the user calls, the limits and the refused delete
// of a list in use.
#include <string>

#include "ipg_fixture.h"
#include "ipgprefl.h"
#include "ipgpreflint.h"

namespace {

constexpr uint32_t CONSOLE = 16;

class ipgPreflTest : public ipgTest {
protected:
    // Adds one entry; a prefix of 0 with `any` set gives an entry without one.
    static uint32_t Entry(const char *name, uint32_t id, uint32_t action, uint32_t prefix, uint32_t min, uint32_t max,
                          bool any = false)
    {
        const ipgPreflEntryValuesT values{id, action, prefix, any ? 0u : 1u, min, max, ipgPreflMaskOf(min)};
        return ipgPreflDbPrefixlistEntryAdd(name, &values);
    }
};

TEST_F(ipgPreflTest, EntriesDecideInAscendingIdWhateverTheOrderAdded)
{
    // Entry 20 first: the list still evaluates 10 before 20.
    ASSERT_EQ(Entry("edge", 20, 1, 0, 0, 32, true), IPG_PREFL_DB_OK);
    ASSERT_EQ(Entry("edge", 10, 0, ipgAddr(10, 0, 0, 0), 8, 24), IPG_PREFL_DB_OK);
    ASSERT_EQ(Entry("empty", 1, 1, 0, 0, 32, true), IPG_PREFL_DB_OK);
    ASSERT_EQ(ipgPreflDbEntryDelete("empty", 1), IPG_PREFL_DB_OK);
    struct caseT {
        const char *name;
        uint32_t prefix, length, result;
    } const cases[] = {
        {"edge", ipgAddr(10, 1, 0, 0), 16, IPG_PREFL_NO_MATCH},
        {"edge", ipgAddr(10, 1, 0, 0), 28, IPG_PREFL_MATCH},       // longer than entry 10's range
        {"edge", ipgAddr(192, 168, 1, 0), 24, IPG_PREFL_MATCH},    // outside 10/8
        {"edge", ipgAddr(10, 255, 255, 255), 8, IPG_PREFL_NO_MATCH},  // host bits are not examined
        {"edge", ipgAddr(10, 1, 0, 0), 7, IPG_PREFL_MATCH},
        {"empty", ipgAddr(10, 1, 0, 0), 16, IPG_PREFL_NO_MATCH},
        {"missing", ipgAddr(10, 1, 0, 0), 16, IPG_PREFL_NOT_FOUND},
        {"edge", ipgAddr(10, 1, 0, 0), 33, IPG_PREFL_FAILURE},
        {nullptr, ipgAddr(10, 1, 0, 0), 16, IPG_PREFL_FAILURE},
    };
    for (const caseT &c : cases)
        EXPECT_EQ(ipgPreflPrefixlistGetAction(c.name, c.prefix, c.length), c.result)
            << (c.name != nullptr ? c.name : "(null)") << " length " << c.length;
    // Only the evaluations that reached a list's entries are counted.
    EXPECT_EQ(ipgPreflCounters_g.dbAccesses, 6u);
    EXPECT_EQ(ipgPreflPrefixlistExists("empty"), IPG_PREFL_OK);
    EXPECT_EQ(ipgPreflPrefixlistExists("missing"), IPG_PREFL_NOT_FOUND);
}

TEST_F(ipgPreflTest, EntryOperationsReportTheirResultsAndRangeErrorsChangeNothing)
{
    ASSERT_EQ(Entry("a", 1, 1, ipgAddr(10, 0, 0, 0), 8, 8), IPG_PREFL_DB_OK);
    EXPECT_EQ(Entry("a", 1, 0, ipgAddr(11, 0, 0, 0), 8, 8), IPG_PREFL_DB_ENTRY_EXISTS);
    EXPECT_EQ(Entry("a", 2, 1, 0, 33, 33), IPG_PREFL_DB_FAILED);
    EXPECT_EQ(Entry("a", 0, 1, 0, 8, 8), IPG_PREFL_DB_FAILED);
    EXPECT_EQ(ipgPreflCounters_g.debugErrors, 2u);
    EXPECT_EQ(ipgPreflDbNumEntriesGet("a"), 1u);
    // A list made for an entry that is refused stays, empty.
    EXPECT_EQ(Entry("b", 1, 2, 0, 8, 8), IPG_PREFL_DB_FAILED);
    EXPECT_EQ(ipgPreflPrefixlistExists("b"), IPG_PREFL_OK);

    const ipgPreflEntryValuesT set{1, 1, ipgAddr(11, 0, 0, 0), 1, 8, 16, ipgPreflMaskOf(8)};
    EXPECT_EQ(ipgPreflDbPrefixlistEntrySet("a", &set), IPG_PREFL_DB_OK);
    EXPECT_EQ(ipgPreflPrefixlistGetAction("a", ipgAddr(11, 2, 0, 0), 16), IPG_PREFL_MATCH);
    EXPECT_EQ(ipgPreflPrefixlistGetAction("a", ipgAddr(11, 2, 0, 0), 17), IPG_PREFL_NO_MATCH);
    const ipgPreflEntryValuesT missing{9, 0, 0, 0, 8, 8, ipgPreflMaskOf(8)};
    EXPECT_EQ(ipgPreflDbPrefixlistEntrySet("a", &missing), IPG_PREFL_DB_ENTRY_NOT_FOUND);
    EXPECT_EQ(ipgPreflDbPrefixlistEntrySet("zz", &missing), IPG_PREFL_DB_LIST_NOT_FOUND);
    EXPECT_EQ(ipgPreflDbEntryDelete("a", 9), IPG_PREFL_DB_ENTRY_NOT_FOUND);
    EXPECT_EQ(ipgPreflDbEntryDelete("zz", 1), IPG_PREFL_DB_LIST_NOT_FOUND);
    EXPECT_EQ(ipgPreflDbPrefixlistDelete("zz", CONSOLE), IPG_PREFL_DB_LIST_NOT_FOUND);
    // Names compare case-sensitively over at most 15 characters.
    EXPECT_EQ(ipgPreflPrefixlistExists("A"), IPG_PREFL_NOT_FOUND);
    ASSERT_EQ(Entry("abcdefghijklmno", 1, 1, 0, 0, 32, true), IPG_PREFL_DB_OK);
    EXPECT_EQ(ipgPreflPrefixlistExists("abcdefghijklmnoXYZ"), IPG_PREFL_OK);
}

TEST_F(ipgPreflTest, ADamagedListIsRefusedCountedAndTakenOutByAnEntryOperation)
{
    ASSERT_EQ(Entry("bad", 1, 1, 0, 0, 32, true), IPG_PREFL_DB_OK);
    ipgPreflListT *list = ipgPreflDbListFind("bad");
    ASSERT_NE(list, nullptr);
    const uint32_t tag = list->tag;
    list->tag = 0;
    EXPECT_EQ(ipgPreflPrefixlistGetAction("bad", ipgAddr(10, 0, 0, 0), 8), IPG_PREFL_FAILURE);
    EXPECT_EQ(ipgPreflPrefixlistUserRegister("bad", 1, IPG_PREFL_USER_IP), IPG_PREFL_FAILURE);
    EXPECT_EQ(ipgPreflCounters_g.debugErrors, 2u);
    EXPECT_EQ(ipgPreflCounters_g.dbAccesses, 0u);
    EXPECT_EQ(Entry("bad", 2, 1, 0, 0, 32, true), IPG_PREFL_DB_FAILED);
    EXPECT_EQ(ipgPreflPrefixlistExists("bad"), IPG_PREFL_NOT_FOUND);
    EXPECT_EQ(ipgPreflDbNumListsGet(), 0u);
    list->tag = tag;  // the record was left out of the database, not released
}

TEST_F(ipgPreflTest, UsersRegisterOnceUpToTheLimitAndHoldTheListAgainstDelete)
{
    ASSERT_EQ(Entry("used", 1, 1, 0, 0, 32, true), IPG_PREFL_DB_OK);
    EXPECT_EQ(ipgPreflPrefixlistUserRegister("used", 0x1234, IPG_PREFL_USER_BGP), IPG_PREFL_OK);
    EXPECT_EQ(ipgPreflPrefixlistUserRegister("used", 0x1234, IPG_PREFL_USER_BGP), IPG_PREFL_OK);
    EXPECT_EQ(ipgPreflDbNumUsersGet("used"), 1u);
    EXPECT_EQ(ipgPreflPrefixlistUserRegister("used", 0, IPG_PREFL_USER_IP), IPG_PREFL_BAD_KEY);
    EXPECT_EQ(ipgPreflPrefixlistUserRegister("none", 7, IPG_PREFL_USER_IP), IPG_PREFL_NOT_FOUND);
    EXPECT_EQ(ipgPreflPrefixlistUserRegister(nullptr, 7, IPG_PREFL_USER_IP), IPG_PREFL_FAILURE);
    EXPECT_EQ(ipgPreflPrefixlistUserUnRegister("used", 0x999), IPG_PREFL_OK);
    EXPECT_EQ(ipgPreflPrefixlistUserUnRegister("used", 0), IPG_PREFL_BAD_KEY);
    EXPECT_EQ(ipgPreflPrefixlistUserUnRegister("none", 7), IPG_PREFL_NOT_FOUND);

    cmdDriverCollect();
    EXPECT_EQ(ipgPreflDbPrefixlistDelete("used", CONSOLE), IPG_PREFL_DB_HAS_USERS);
    const std::string listed = cmdDriverCollect().text(CONSOLE);
    EXPECT_NE(listed.find("\r\n\tUserKey: [0x1234], User Module: BGP"), std::string::npos) << listed;
    EXPECT_EQ(ipgPreflPrefixlistExists("used"), IPG_PREFL_OK);
    EXPECT_EQ(ipgPreflPrefixlistUserUnRegister("used", 0x1234), IPG_PREFL_OK);
    EXPECT_EQ(ipgPreflDbPrefixlistDelete("used", CONSOLE), IPG_PREFL_DB_OK);
    EXPECT_EQ(ipgPreflPrefixlistExists("used"), IPG_PREFL_NOT_FOUND);

    ASSERT_EQ(Entry("many", 1, 1, 0, 0, 32, true), IPG_PREFL_DB_OK);
    for (uint32_t key = 1; key <= IPG_PREFL_USERS_MAX; ++key)
        ASSERT_EQ(ipgPreflPrefixlistUserRegister("many", key, IPG_PREFL_USER_IP), IPG_PREFL_OK) << key;
    EXPECT_EQ(ipgPreflPrefixlistUserRegister("many", IPG_PREFL_USERS_MAX + 1, IPG_PREFL_USER_IP),
              IPG_PREFL_TOO_MANY_USERS);
    // A key already there is still accepted at the limit.
    EXPECT_EQ(ipgPreflPrefixlistUserRegister("many", 3, IPG_PREFL_USER_IP), IPG_PREFL_OK);
    // The purge removes lists whatever their users.
    ipgPreflPrefixlistPurge();
    EXPECT_EQ(ipgPreflDbNumListsGet(), 0u);
    EXPECT_EQ(ipgPreflPrefixlistExists("many"), IPG_PREFL_NOT_FOUND);
}

}  // namespace
