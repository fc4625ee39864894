#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

#include "char_session.h"
#include "mono.h"
#include "os.h"
#include "stderr_capture.h"
#include "test_exception.h"
#include "utl_trap.h"
#include "utlpool_fixture.h"
#include "utlwcrd.h"

class UtlWildTest : public testing::Test {
protected:
    void SetUp() override
    {
        MiscPoolReady();
        poolFree_ = monoAppBufferFreeCountGet();
    }
    void TearDown() override { EXPECT_EQ(monoAppBufferFreeCountGet(), poolFree_) << "pool buffer kept"; }
    uint32_t poolFree_ = 0;
};

TEST_F(UtlWildTest, APatternListMatchesAnyOfItsItems)
{
    EXPECT_EQ(utlWildMatch("abcd", "ab*,x%z"), UTL_WILD_MATCH);
    EXPECT_EQ(utlWildMatch("xyz", "ab*,x%z"), UTL_WILD_MATCH);
    EXPECT_EQ(utlWildMatch("xz", "ab*,x%z"), UTL_WILD_NO_MATCH);
    EXPECT_EQ(utlWildMatch("a,b", "q,,a\\,b,"), UTL_WILD_MATCH);
    EXPECT_EQ(utlWildMatch("x", ""), UTL_WILD_NO_MATCH);
    // The first result other than "no match" wins.
    EXPECT_EQ(utlWildMatch("zz", "a,\\q,zz"), UTL_WILD_BAD_PATTERN);
    EXPECT_EQ(utlWildMatch("zz", "zz,\\q"), UTL_WILD_MATCH);
}

TEST_F(UtlWildTest, ItemRules)
{
    struct caseT {
        const char *string;
        const char *item;
        int32_t result;
    };
    const caseT cases[] = {
        {"abc", "abc", 0},       {"abC", "abc", 1},        {"ab", "abc", 1},          {"abcd", "abc", 1},
        {"abc", "a%c", 0},       {"ac", "a%c", 1},         {"abc", "a**c", 0},        {"ac", "a*c", 0},
        {"axxbxxc", "a*b*c", 0}, {"axxbxx", "a*b*c", 1},   {"aXbXc", "*X*X*", 0},     {"b", "[abc]", 0},
        {"d", "[a-c]", 1},       {"d", "[^a-c]", 0},       {"b", "[^a-c]", 1},        {"-", "[\\-x]", 0},
        {"a]", "a\\]", 0},       {"a*", "a\\*", 0},        {"ab", "a\\*", 1},         {"x", "\\a", 3},
        {"x", "[c-a]", 3},       {"x", "[a-]", 3},         {"x", "[ab", 3},           {"x", "[a[b]", 3},
        {"x", "[]", 3},          {"%", "\\%", 0},          {"", "*", 0},              {"", "%", 1},
    };
    for (const caseT &c : cases)
        EXPECT_EQ(utlWildMatchOne(c.string, c.item), c.result) << c.string << " ~ " << c.item;
}

TEST_F(UtlWildTest, SplitLimits)
{
    utlWildListT items;
    EXPECT_EQ(utlWildListSplit(&items, "a,,b,"), 0);
    EXPECT_STREQ(items.item[0], "a");
    EXPECT_STREQ(items.item[1], "b");
    EXPECT_STREQ(items.item[2], "");
    const std::string longest(UTL_WILD_ITEM_SIZE - 1, 'x');
    EXPECT_EQ(utlWildListSplit(&items, longest.c_str()), 0);
    EXPECT_EQ(utlWildListSplit(&items, (longest + "x").c_str()), UTL_WILD_TOO_LONG);
    std::string many;
    for (uint32_t i = 0; i < UTL_WILD_ITEMS; ++i)
        many += "a,";
    EXPECT_EQ(utlWildListSplit(&items, many.c_str()), 0);
    EXPECT_EQ(utlWildListSplit(&items, (many + "b").c_str()), UTL_WILD_TOO_LONG);
    EXPECT_EQ(utlWildMatch("b", (many + "b").c_str()), UTL_WILD_TOO_LONG);
}

TEST_F(UtlWildTest, SyntaxChecks)
{
    for (const char *list : {"ab*,x%z", "[a-c]x,\\[", "[^\\]]"})
        EXPECT_EQ(utlWildPatternCheck(list), 0) << list;
    // Faults that matching alone would not reach.
    for (const char *list : {"a-b", "ab^", "x]", "z[a", "q[a-]", "q[c-a]", "q[a[b]]", "q\\a", "ok,q\\n"})
        EXPECT_EQ(utlWildPatternCheck(list), UTL_WILD_BAD_PATTERN) << list;
    EXPECT_EQ(utlWildCheckMatch("b", "a-b"), UTL_WILD_BAD_PATTERN);
    EXPECT_EQ(utlWildCheckMatch("b", "[a-c]"), UTL_WILD_MATCH);
    EXPECT_EQ(utlWildCheckMatch("d", "[a-c]"), UTL_WILD_NO_MATCH);
}

TEST(UtlWcrd, ValuePatterns8And16)
{
    utlWcrdSetT set{};
    ASSERT_EQ(utlWcrdCompile(&set, "1%", UTL_WCRD_8), 0);
    for (uint32_t v = 0; v <= 0xFF; ++v)
        EXPECT_EQ(utlWcrdMatch8(&set, static_cast<uint8_t>(v)), v >= 0x10 && v <= 0x1F ? 1 : 0) << v;
    ASSERT_EQ(utlWcrdCompile(&set, "1*", UTL_WCRD_16), 0);
    ASSERT_EQ(set.used, 1u);
    EXPECT_EQ(set.e16[0].mask, 0xF000);
    EXPECT_EQ(set.e16[0].pattern, 0x1000);
    ASSERT_EQ(utlWcrdCompile(&set, "12", UTL_WCRD_16), 0);
    for (uint32_t v = 0; v <= 0xFFFF; ++v)
        ASSERT_EQ(utlWcrdMatch16(&set, static_cast<uint16_t>(v)), (v & 0xFF) == 0x12 ? 1 : 0) << v;
}

TEST(UtlWcrd, GroupsExpandIntoEntries)
{
    utlWcrdSetT set{};
    ASSERT_EQ(utlWcrdCompile(&set, "[8-b]%,f[0 3]*", UTL_WCRD_16), UTL_WILD_BAD_PATTERN);
    ASSERT_EQ(utlWcrdCompile(&set, "[8-b]%,f[03]*", UTL_WCRD_16), 0);
    ASSERT_EQ(set.used, 6u);
    const uint16_t patterns[] = {0x0080, 0x0090, 0x00A0, 0x00B0, 0xF000, 0xF300};
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(set.e16[i].pattern, patterns[i]) << i;
        EXPECT_EQ(set.e16[i].mask, i < 4 ? 0x00F0 : 0xFF00) << i;
    }
    EXPECT_EQ(utlWcrdMatch16(&set, 0x12B7), 1);
    EXPECT_EQ(utlWcrdMatch16(&set, 0x12C7), 0);
    EXPECT_EQ(utlWcrdMatch16(&set, 0xF3FF), 1);
    EXPECT_EQ(utlWcrdMatch16(&set, 0xF1FF), 0);
    // 2 x 16 combinations do not fit into 30 entries; the set is left empty.
    EXPECT_EQ(utlWcrdCompile(&set, "[01][0-F]", UTL_WCRD_8), UTL_WILD_TOO_LONG);
    EXPECT_EQ(set.used, 0u);
    EXPECT_EQ(utlWcrdCompile(&set, "[0-F],[0-D]", UTL_WCRD_8), 0);
    EXPECT_EQ(set.used, 30u);
}

TEST(UtlWcrd, BadValuePatterns)
{
    utlWcrdSetT set{};
    struct caseT {
        const char *text;
        uint32_t kind;
        int32_t result;
    };
    const caseT cases[] = {
        {"123", UTL_WCRD_8, 3},     {"12", UTL_WCRD_8, 0},       {"1*2", UTL_WCRD_16, 3},
        {"g1", UTL_WCRD_16, 3},     {"1-2", UTL_WCRD_16, 3},     {"[2-1]", UTL_WCRD_16, 3},
        {"[1", UTL_WCRD_16, 3},     {"1]", UTL_WCRD_16, 3},      {"[]", UTL_WCRD_16, 3},
        {"[[1]]", UTL_WCRD_16, 3},  {"[%]", UTL_WCRD_16, 3},     {"1", 5, 3},
        {"[1][1][1][1][1][1][1][1][1][1][1]", UTL_WCRD_48, 3},
        {"[1][1][1][1][1][1][1][1][1][1]", UTL_WCRD_48, 0},
        {"123456789abc", UTL_WCRD_48, 0}, {"123456789abcd", UTL_WCRD_48, 3},
    };
    for (const caseT &c : cases)
        EXPECT_EQ(utlWcrdCompile(&set, c.text, c.kind), c.result) << c.text;
}

TEST(UtlWcrd, WideValues)
{
    utlWcrdSetT set{};
    ASSERT_EQ(utlWcrdCompile(&set, "0a%%0000,c0ffee*", UTL_WCRD_32), 0);
    EXPECT_EQ(utlWcrdMatch32(&set, 0x0A120000), 1);
    EXPECT_EQ(utlWcrdMatch32(&set, 0xFFA12000), 0);
    EXPECT_EQ(utlWcrdMatch32(&set, 0xC0FFEE42), 1);
    ASSERT_EQ(utlWcrdCompile(&set, "0050c2*,%%%%%%%%%%fe", UTL_WCRD_48), 0);
    const uint8_t vendor[6] = {0x00, 0x50, 0xC2, 0x12, 0x34, 0x56};
    const uint8_t low[6] = {0x99, 0x50, 0xC2, 0x12, 0x34, 0xFE};
    const uint8_t neither[6] = {0x00, 0x50, 0xC3, 0x12, 0x34, 0xFD};
    EXPECT_EQ(utlWcrdMatch48(&set, vendor), 1);
    EXPECT_EQ(utlWcrdMatch48(&set, low), 1);
    EXPECT_EQ(utlWcrdMatch48(&set, neither), 0);
}

TEST(UtlWcrd, MatchingASetOfAnotherWidthIsAFatalAssertion)
{
    static utlWcrdSetT set{};
    ASSERT_EQ(utlWcrdCompile(&set, "12", UTL_WCRD_16), 0);
    ASSERT_TRUE(CharSessionInitialise());
    OsExceptionHistoryClear();
    StderrCapture capture;
    std::thread([] { utlWcrdMatch8(&set, 0x12); }).detach();
    EXPECT_TRUE(WaitForException(OS_EXCEPTION_FATAL | UTL_TRAP_ASSERTION_FAILED));
    EXPECT_TRUE(capture.WaitFor("!file utlwcrd line "));
}
