#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "utlpat.h"

TEST(UtlPattern, HasSpecialTellsAPlainNameFromAPattern)
{
    EXPECT_EQ(utlPatternHasSpecial("boot.cfg"), 0);
    EXPECT_EQ(utlPatternHasSpecial("*.cfg"), 1);
    EXPECT_EQ(utlPatternHasSpecial(""), 0);
    for (const char *text : {"a b", "a\tb", "a[", "]", "a+", "a>b", "x|y"})
        EXPECT_EQ(utlPatternHasSpecial(text), 1) << text;
}

TEST(UtlPattern, CompileResults)
{
    struct caseT {
        const char *pattern;
        int32_t result;
    };
    const caseT cases[] = {
        {"", UTL_PATTERN_EMPTY},           {"  \t ", UTL_PATTERN_EMPTY},
        {"abc", UTL_PATTERN_COMPILED},     {"[a|b]+ c*", UTL_PATTERN_COMPILED},
        {"+a", UTL_PATTERN_NOTHING_TO_REPEAT}, {"a|+", UTL_PATTERN_NOTHING_TO_REPEAT},
        {"[+]", UTL_PATTERN_NOTHING_TO_REPEAT},
        {"ab]", UTL_PATTERN_UNOPENED_GROUP},  {"[ab", UTL_PATTERN_UNCLOSED_GROUP},
        {"[", UTL_PATTERN_UNCLOSED_GROUP},    {"a|", UTL_PATTERN_EMPTY_ALTERNATIVE},
        {"|a", UTL_PATTERN_EMPTY_ALTERNATIVE}, {"a||b", UTL_PATTERN_EMPTY_ALTERNATIVE},
        {"[]", UTL_PATTERN_EMPTY_ALTERNATIVE}, {">", UTL_PATTERN_BAD_RANGE},
        {"a>", UTL_PATTERN_BAD_RANGE},        {"a>*", UTL_PATTERN_BAD_RANGE},
        {"a >b", UTL_PATTERN_BAD_RANGE},      {"z>a", UTL_PATTERN_BAD_RANGE},
    };
    for (const caseT &c : cases)
        EXPECT_EQ(utlPatternCompile(c.pattern, 0, 0), c.result) << c.pattern;
    char longest[UTL_PATTERN_MAX_LENGTH + 2];
    std::memset(longest, 'a', sizeof longest - 1);
    longest[sizeof longest - 1] = '\0';
    EXPECT_EQ(utlPatternCompile(longest, 0, 0), UTL_PATTERN_TOO_LONG);
    longest[UTL_PATTERN_MAX_LENGTH] = '\0';
    EXPECT_EQ(utlPatternCompile(longest, 0, 0), UTL_PATTERN_COMPILED);
}

TEST(UtlPattern, MatchesTheWholeText)
{
    struct caseT {
        const char *text;
        const char *pattern;
        int32_t result;
    };
    const caseT cases[] = {
        {"boot.cfg", "boot.cfg", 1},  {"BOOT.CFG", "boot.cfg", 1}, {"boot.cfgx", "boot.cfg", 0},
        {"boot", "boot.cfg", 0},      {"boot.cfg", "* . cfg", 1},  {"x.cfg", "*.cfg", 1},
        {".cfg", "*.cfg", 1},         {"x.cfa", "*.cfg", 0},       {"port7", "port 0>9", 1},
        {"portA", "port0>9", 0},      {"Q", "a>z", 1},             {"aaab", "a+b", 1},
        {"b", "a+b", 0},              {"ababx", "[ab]+x", 1},      {"abax", "[ab]+x", 0},
        {"dog", "cat|dog", 1},        {"cow", "cat|dog", 0},       {"catdog", "[cat|dog]+", 1},
        {"", "*", 1},                 {"anything", "*", 1},        {"ab", "a*b*", 1},
        {"x", "a|", UTL_PATTERN_EMPTY_ALTERNATIVE},               {"x", "", UTL_PATTERN_EMPTY},
    };
    for (const caseT &c : cases)
        EXPECT_EQ(utlPatternMatch(c.text, c.pattern, 0), c.result) << c.text << " ~ " << c.pattern;
}

TEST(UtlPattern, TheLastTableIsReusedForTheSamePatternAndMode)
{
    ASSERT_EQ(utlPatternCompile("a+", 1, 0), UTL_PATTERN_COMPILED);
    EXPECT_EQ(utlPatternMatch("aaa", "a+", 1), 1);
    // Another mode or pattern compiles again; an error stays with its pattern.
    EXPECT_EQ(utlPatternMatch("aaa", "a+", 2), 1);
    EXPECT_EQ(utlPatternMatch("aaa", "a|", 2), UTL_PATTERN_EMPTY_ALTERNATIVE);
    EXPECT_EQ(utlPatternMatch("aaa", "a|", 2), UTL_PATTERN_EMPTY_ALTERNATIVE);
    EXPECT_EQ(utlPatternMatch("b", "b", 2), 1);
}

TEST(UtlMemEqual, LengthsAndBytes)
{
    const char a[] = "0123456789abcdef!";
    const char b[] = "0123456789abcdef?";
    EXPECT_EQ(utlMemEqual(a, 16, b, 16), 1);
    EXPECT_EQ(utlMemEqual(a, 17, b, 17), 0);
    EXPECT_EQ(utlMemEqual(a, 16, b, 15), 0);
    EXPECT_EQ(utlMemEqual(nullptr, 0, nullptr, 0), 1);
}
