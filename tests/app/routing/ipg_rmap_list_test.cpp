// Community lists, AS-path lists and the AS-path expression compiler: the
// token table, expressions that are refused (also one needing more tokens
// than the array holds), the text written back, renumbering, duplicates and
// the delete results.
#include <cstring>
#include <string>
#include <vector>

#include "ipg_fixture.h"
#include "ipgrmaplist.h"

namespace {

constexpr uint32_t ST = IP_AS_PATH_START;
constexpr uint32_t EN = IP_AS_PATH_END;
constexpr uint32_t SP = IP_AS_PATH_SPACE;
constexpr uint32_t ANY = IP_AS_PATH_ANY;
constexpr uint32_t SOME = IP_AS_PATH_SOME;
constexpr uint32_t ONE = IP_AS_PATH_ONE;
constexpr uint32_t STAR = IP_AS_PATH_STAR;

std::vector<uint32_t> compiled(const char *expression, uint32_t *accepted)
{
    uint32_t tokens[IP_AS_PATH_TOKENS] = {};
    *accepted = ipAsPathRegexCompile(expression, tokens);
    std::vector<uint32_t> result;
    for (uint32_t i = 0; i < IP_AS_PATH_TOKENS && tokens[i] != 0; ++i)
        result.push_back(tokens[i]);
    return result;
}

std::string written(const char *expression)
{
    uint32_t tokens[IP_AS_PATH_TOKENS] = {};
    ipAsPathRegexCompile(expression, tokens);
    char text[IP_AS_PATH_TEXT_MAX * 2];
    ipAsPathTokensText(tokens, text, sizeof text);
    return text;
}

// "1 1 1 ..." of `numbers` AS numbers: 2 * numbers - 1 tokens.
std::string ones(uint32_t numbers)
{
    std::string text = "1";
    for (uint32_t i = 1; i < numbers; ++i)
        text += " 1";
    return text;
}

TEST(ipgRmapCompile, TheTokenTable)
{
    struct caseT {
        const char *expression;
        uint32_t accepted;
        std::vector<uint32_t> tokens;
    };
    const caseT cases[] = {
        {"^$", 1, {ST, EN}},
        {"^100 200$", 1, {ST, 100, SP, 200, EN}},
        {"100+", 1, {100, 100 + STAR}},
        {"100*", 1, {100 + STAR}},
        {"100 100*", 1, {100, SP, 100 + STAR}},
        {"^65535 .*", 1, {ST, 65535, SP, ANY}},
        {".* 100", 1, {ANY, SP, 100}},
        {".+", 1, {SOME}},
        {". 7", 1, {ONE, SP, 7}},
        {"00100", 1, {100}},
        {"", 1, {}},
        {"$ ", 0, {}},
        {"$100", 0, {}},
        {"^$$", 0, {}},
        {"100* 100", 0, {}},
        {"100+ 100", 0, {}},
        {"100.*", 0, {}},
        {"..", 0, {}},
        {"*", 0, {}},
        {"+", 0, {}},
        {"100**", 0, {}},
        {"100*+", 0, {}},
        {"0", 0, {}},
        {"65536", 0, {}},
        {"100000", 0, {}},
        {"000001", 0, {}},
        {"65000|65001", 0, {}},
        {"(100)", 0, {}},
    };
    for (const caseT &c : cases) {
        uint32_t accepted = 9;
        const std::vector<uint32_t> tokens = compiled(c.expression, &accepted);
        EXPECT_EQ(accepted, c.accepted) << '"' << c.expression << '"';
        EXPECT_EQ(tokens, c.tokens) << '"' << c.expression << '"';
    }
    uint32_t tokens[IP_AS_PATH_TOKENS] = {};
    EXPECT_EQ(ipAsPathRegexCompile(nullptr, tokens), 0u);
}

TEST(ipgRmapCompile, AnExpressionNeedingMoreThan63TokensIsRefused)
{
    uint32_t accepted = 0;
    EXPECT_EQ(compiled(ones(32).c_str(), &accepted).size(), 63u);
    EXPECT_EQ(accepted, 1u);
    // One token more, then far more: refused, and the array past its end
    // untouched.
    for (uint32_t numbers : {33u, 200u}) {
        uint32_t guarded[IP_AS_PATH_TOKENS + 8] = {};
        const std::string text = ones(numbers) + "+";
        EXPECT_EQ(ipAsPathRegexCompile(text.c_str(), guarded), 0u) << numbers;
        for (uint32_t i = 0; i < IP_AS_PATH_TOKENS + 8; ++i)
            EXPECT_EQ(guarded[i], 0u) << numbers << " slot " << i;
    }
    // "1+" at the end: the second token of + is the 64th.
    EXPECT_EQ(compiled((ones(31) + " 1+").c_str(), &accepted).size(), 0u);
    EXPECT_EQ(accepted, 0u);
}

TEST(ipgRmapCompile, TokensAreWrittenBackAsTheirText)
{
    for (const char *text : {"^$", "^100 200+$", "100 100*", ".* 65000 .+ . 7", "^1 2 3*$", ""})
        EXPECT_EQ(written(text), text);
    EXPECT_EQ(written("00100"), "100");
    // A short buffer keeps its NUL.
    uint32_t tokens[IP_AS_PATH_TOKENS] = {};
    ASSERT_EQ(ipAsPathRegexCompile("^65000 65001$", tokens), 1u);
    char text[6];
    ipAsPathTokensText(tokens, text, sizeof text);
    EXPECT_EQ(std::string(text), "^6500");
    ipAsPathTokensText(tokens, text, 1);
    EXPECT_EQ(text[0], '\0');
}

class ipgRmapListTest : public ipgTest {
protected:
    static std::vector<uint32_t> CommunityNumbers(uint32_t list)
    {
        std::vector<uint32_t> result;
        utlListIterT iter;
        utlListIterInit(&iter, ipCommunityLists_g[list - 1]);
        while (utlListIterValid(&iter))
            result.push_back(reinterpret_cast<const ipCommunityListEntryT *>(utlListIterGet(&iter))->entryNumber);
        return result;
    }
    // The entry numbers of an AS-path list and each entry's first token.
    static std::vector<std::pair<uint32_t, uint32_t>> AsPathEntries(uint32_t list)
    {
        std::vector<std::pair<uint32_t, uint32_t>> result;
        utlListIterT iter;
        utlListIterInit(&iter, ipAsPathLists_g[list - 1]);
        while (utlListIterValid(&iter)) {
            const auto *e = reinterpret_cast<const ipAsPathListEntryT *>(utlListIterGet(&iter));
            result.emplace_back(e->entryNumber, e->tokens[0]);
        }
        return result;
    }
    static uint32_t Community(uint32_t list, uint32_t number, uint32_t first)
    {
        uint32_t values[IP_COMMUNITY_LIST_VALUES] = {first};
        return ipCommunityListEntryAdd(list, number, 0, values, 0, 0x1);
    }
};

TEST_F(ipgRmapListTest, CommunityEntriesMoveUpForANumberInUse)
{
    for (uint32_t n : {1u, 2u, 3u})
        ASSERT_EQ(Community(1, n, n * 10), IP_RMAP_LIST_OK);
    ASSERT_EQ(Community(1, 2, 99), IP_RMAP_LIST_OK);
    EXPECT_EQ(CommunityNumbers(1), (std::vector<uint32_t>{1, 2, 3, 4}));
    std::vector<uint32_t> firsts;
    utlListIterT iter;
    utlListIterInit(&iter, ipCommunityLists_g[0]);
    while (utlListIterValid(&iter))
        firsts.push_back(reinterpret_cast<const ipCommunityListEntryT *>(utlListIterGet(&iter))->communities[0]);
    EXPECT_EQ(firsts, (std::vector<uint32_t>{10, 99, 20, 30}));

    // Entry 0 takes count + 1, or one past the highest when that is taken.
    ASSERT_EQ(Community(2, 0, 1), IP_RMAP_LIST_OK);
    ASSERT_EQ(Community(2, 5, 2), IP_RMAP_LIST_OK);
    ASSERT_EQ(Community(2, 0, 3), IP_RMAP_LIST_OK);
    EXPECT_EQ(CommunityNumbers(2), (std::vector<uint32_t>{1, 3, 5}));
    ASSERT_EQ(Community(3, 2, 1), IP_RMAP_LIST_OK);
    ASSERT_EQ(Community(3, 3, 1), IP_RMAP_LIST_OK);
    ASSERT_EQ(Community(3, 0, 1), IP_RMAP_LIST_OK);
    EXPECT_EQ(CommunityNumbers(3), (std::vector<uint32_t>{2, 3, 4}));

    const ipCommunityListEntryT *e = reinterpret_cast<const ipCommunityListEntryT *>(
        utlListGetFirst(ipCommunityLists_g[0]));
    EXPECT_EQ(e->listIndex, 0u);
    EXPECT_EQ(e->asNnMask, 0x1u);
}

TEST_F(ipgRmapListTest, AddAndDeleteResults)
{
    const uint32_t values[IP_COMMUNITY_LIST_VALUES] = {1};
    EXPECT_EQ(ipCommunityListEntryAdd(0, 1, 0, values, 0, 0), IP_RMAP_LIST_BAD_LIST);
    EXPECT_EQ(ipCommunityListEntryAdd(100, 1, 0, values, 0, 0), IP_RMAP_LIST_BAD_LIST);
    EXPECT_EQ(ipCommunityListEntryAdd(1, 1, 2, values, 0, 0), IP_RMAP_LIST_BAD_ACTION);
    EXPECT_EQ(ipCommunityListEntryDelete(1, 0), IP_RMAP_LIST_EMPTY);
    EXPECT_EQ(ipCommunityListEntryDelete(1, 1), IP_RMAP_LIST_NO_ENTRY);
    EXPECT_EQ(ipCommunityListEntryDelete(100, 1), IP_RMAP_LIST_BAD_LIST);
    ASSERT_EQ(ipCommunityListEntryAdd(99, 1, 1, values, 1, 0), IP_RMAP_LIST_OK);
    ASSERT_EQ(ipCommunityListEntryAdd(99, 2, 0, values, 0, 0), IP_RMAP_LIST_OK);
    EXPECT_EQ(ipCommunityListEntryDelete(99, 3), IP_RMAP_LIST_NO_ENTRY);
    EXPECT_EQ(ipCommunityListEntryDelete(99, 1), IP_RMAP_LIST_OK);
    EXPECT_EQ(CommunityNumbers(99), (std::vector<uint32_t>{2}));
    EXPECT_EQ(ipCommunityListEntryDelete(99, 0), IP_RMAP_LIST_OK);
    EXPECT_EQ(ipCommunityListEntryDelete(99, 0), IP_RMAP_LIST_EMPTY);

    EXPECT_EQ(ipAsPathListEntryAdd(0, 1, 0, "100"), IP_RMAP_LIST_BAD_LIST);
    EXPECT_EQ(ipAsPathListEntryAdd(100, 1, 0, "100"), IP_RMAP_LIST_BAD_LIST);
    EXPECT_EQ(ipAsPathListEntryAdd(1, 1, 2, "100"), IP_RMAP_LIST_BAD_ACTION);
    EXPECT_EQ(ipAsPathListEntryAdd(1, 1, 0, "100* 100"), IP_RMAP_LIST_NO_COMPILE);
    EXPECT_EQ(ipAsPathListEntryAdd(1, 1, 0, nullptr), IP_RMAP_LIST_NO_COMPILE);
    EXPECT_TRUE(AsPathEntries(1).empty());
    EXPECT_EQ(ipAsPathListEntryDelete(1, 0), IP_RMAP_LIST_EMPTY);
    for (uint32_t n : {1u, 2u, 3u})
        ASSERT_EQ(ipAsPathListEntryAdd(1, n, 0, std::to_string(n).c_str()), IP_RMAP_LIST_OK);
    // No renumbering for AS-path lists: a number in use is refused.
    EXPECT_EQ(ipAsPathListEntryAdd(1, 2, 0, "77"), IP_RMAP_LIST_EXISTS);
    EXPECT_EQ(AsPathEntries(1), (std::vector<std::pair<uint32_t, uint32_t>>{{1, 1}, {2, 2}, {3, 3}}));
    EXPECT_EQ(ipAsPathListEntryDelete(1, 2), IP_RMAP_LIST_OK);
    EXPECT_EQ(ipAsPathListEntryDelete(1, 2), IP_RMAP_LIST_NO_ENTRY);
    // Entry 0 with entries 1 and 3: count + 1 is taken, so 4.
    ASSERT_EQ(ipAsPathListEntryAdd(1, 0, 1, "^$"), IP_RMAP_LIST_OK);
    EXPECT_EQ(AsPathEntries(1), (std::vector<std::pair<uint32_t, uint32_t>>{{1, 1}, {3, 3}, {4, ST}}));
    EXPECT_EQ(ipAsPathListEntryDelete(1, 0), IP_RMAP_LIST_OK);
    EXPECT_EQ(ipAsPathListEntryDelete(1, 0), IP_RMAP_LIST_EMPTY);
}

TEST_F(ipgRmapListTest, PurgesEmptyEveryList)
{
    const uint32_t values[IP_COMMUNITY_LIST_VALUES] = {1};
    for (uint32_t list : {1u, 50u, 99u}) {
        ASSERT_EQ(ipCommunityListEntryAdd(list, 0, 0, values, 0, 0), IP_RMAP_LIST_OK);
        ASSERT_EQ(ipAsPathListEntryAdd(list, 0, 0, "^1$"), IP_RMAP_LIST_OK);
    }
    ipCommunityListPurge();
    ipAsPathListPurge();
    for (uint32_t list = 1; list <= IP_RMAP_LISTS; ++list) {
        EXPECT_EQ(utlListCountGet(ipCommunityLists_g[list - 1]), 0u) << list;
        EXPECT_EQ(utlListCountGet(ipAsPathLists_g[list - 1]), 0u) << list;
    }
    ASSERT_EQ(ipAsPathListEntryAdd(50, 0, 0, "^1$"), IP_RMAP_LIST_OK);
    EXPECT_EQ(AsPathEntries(50), (std::vector<std::pair<uint32_t, uint32_t>>{{1, ST}}));
}

}  // namespace
