#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "utl_string.h"

namespace {

// A buffer with guard bytes after its usable part, to catch writes past it.
struct GuardedBuffer {
    static constexpr char guard = '#';
    char bytes[64];
    explicit GuardedBuffer(const char *text = "")
    {
        std::memset(bytes, guard, sizeof(bytes));
        std::strcpy(bytes, text);
    }
};

}  // namespace

TEST(UtlString, LengthSizeEmpty)
{
    EXPECT_EQ(UtlStringLength(""), 0u);
    EXPECT_EQ(UtlStringLength("abc"), 3u);
    EXPECT_EQ(UtlStringSize("abc"), 4u);
    EXPECT_EQ(UtlStringIsEmpty(""), TRUE);
    EXPECT_EQ(UtlStringIsEmpty(" "), FALSE);
}

TEST(UtlString, CopiesReportTruncationAndStayTerminated)
{
    struct {
        const char *source;
        uint32_t n;
        uint32_t result;
        const char *copied;
    } const cases[] = {
        {"abc", 5, 0, "abc"}, {"abc", 3, 0, "abc"}, {"abcd", 3, 1, "abc"},
        {"abc", 0, 1, ""},    {"", 0, 0, ""},
    };
    using CopyFunction = uint32_t (*)(char *, const char *, uint32_t);
    for (CopyFunction copy : {CopyFunction{UtlStringCopyBounded},
                              CopyFunction{UtlStringCopyConvertedBounded},
                              CopyFunction{UtlStringCopyBoundedConverted}}) {
        for (const auto &c : cases) {
            GuardedBuffer buffer;
            EXPECT_EQ(copy(buffer.bytes, c.source, c.n), c.result) << c.source << " " << c.n;
            EXPECT_STREQ(buffer.bytes, c.copied);
            EXPECT_EQ(buffer.bytes[c.n + 1], GuardedBuffer::guard);
        }
    }
    GuardedBuffer buffer;
    EXPECT_EQ(UtlStringCopy(buffer.bytes, "Port 1"), buffer.bytes);
    EXPECT_STREQ(buffer.bytes, "Port 1");
    EXPECT_STREQ(UtlStringCopyConverted(buffer.bytes, "aBc"), "aBc");
    EXPECT_STREQ(UtlStringCopyMapped(buffer.bytes, "xYz"), "xYz");
}

TEST(UtlString, CopyPaddedFillsWithNulsAndAddsNoneWhenFull)
{
    GuardedBuffer buffer;
    UtlStringCopyPadded(buffer.bytes, "ab", 5);
    EXPECT_EQ(std::string(buffer.bytes, 6), std::string("ab\0\0\0#", 6));
    GuardedBuffer full;
    UtlStringCopyPadded(full.bytes, "abcdef", 4);
    EXPECT_EQ(std::string(full.bytes, 5), "abcd#");
}

TEST(UtlString, Appends)
{
    GuardedBuffer buffer("ab");
    EXPECT_STREQ(UtlStringAppend(buffer.bytes, "cd"), "abcd");
    EXPECT_STREQ(UtlStringAppendN(buffer.bytes, "efgh", 2), "abcdef");
    EXPECT_STREQ(UtlStringAppendN(buffer.bytes, "x", 5), "abcdefx");

    struct {
        const char *start;
        const char *source;
        uint32_t size;
        uint32_t result;
        const char *after;
    } const bounded[] = {
        {"ab", "cd", 8, 0, "abcd"},   {"ab", "cdefg", 6, 1, "abcde"}, {"ab", "cde", 6, 0, "abcde"},
        {"abcde", "f", 6, 1, "abcde"}, {"abcde", "", 6, 1, "abcde"},  {"", "abc", 0, 1, ""},
        {"", "abc", 1, 1, ""},
    };
    for (const auto &c : bounded) {
        GuardedBuffer b(c.start);
        EXPECT_EQ(UtlStringAppendBounded(b.bytes, c.source, c.size), c.result)
            << c.start << "+" << c.source << " in " << c.size;
        EXPECT_STREQ(b.bytes, c.after);
    }
    // A destination without a NUL within size is left alone, not overrun.
    GuardedBuffer unterminated;
    std::memset(unterminated.bytes, 'z', 4);
    EXPECT_EQ(UtlStringAppendBounded(unterminated.bytes, "q", 4), 1u);
    EXPECT_EQ(unterminated.bytes[4], GuardedBuffer::guard);

    GuardedBuffer chars("ab");
    EXPECT_EQ(UtlStringAppendChar(chars.bytes, 'c', 4), 0u);
    EXPECT_STREQ(chars.bytes, "abc");
    EXPECT_EQ(UtlStringAppendChar(chars.bytes, 'd', 4), 1u);
    EXPECT_STREQ(chars.bytes, "abc");
    EXPECT_EQ(chars.bytes[4], GuardedBuffer::guard);
}

TEST(UtlString, Compares)
{
    EXPECT_EQ(UtlStringCompare("abc", "abc"), 0);
    EXPECT_LT(UtlStringCompare("abc", "abd"), 0);
    EXPECT_GT(UtlStringCompare("abd", "abc"), 0);
    EXPECT_LT(UtlStringCompare("ab", "abc"), 0);
    EXPECT_EQ(UtlStringCompare("a", "b"), -1);
    // Bytes compare unsigned.
    EXPECT_GT(UtlStringCompare("\xC8", "a"), 0);
    EXPECT_EQ(UtlStringCompareBounded("abcX", "abcY", 3), 0);
    EXPECT_NE(UtlStringCompareBounded("abcX", "abcY", 4), 0);
    EXPECT_EQ(UtlStringEqual("Port", "Port"), TRUE);
    EXPECT_EQ(UtlStringEqual("Port", "port"), FALSE);
    EXPECT_EQ(UtlStringEqualBounded("x", "y", 0), TRUE);
    EXPECT_EQ(UtlStringEqualBounded("ab", "ab", 10), TRUE);

    EXPECT_EQ(UtlStringCaseCompare("PoRt", "pOrT"), 0);
    EXPECT_EQ(UtlStringCaseCompare("A", "b"), 'a' - 'b');
    EXPECT_EQ(UtlStringCaseCompareBounded("ABCx", "abcY", 3), 0);
    EXPECT_EQ(UtlStringCaseEqual("VLAN", "vlan"), TRUE);
    EXPECT_EQ(UtlStringCaseEqual("VLAN", "vlans"), FALSE);
    EXPECT_EQ(UtlStringCaseEqualBounded("VLANs", "vlanX", 4), TRUE);
}

TEST(UtlString, FindCharacters)
{
    const char text[] = "a.b.c";
    EXPECT_EQ(UtlStringFindChar(text, '.'), text + 1);
    EXPECT_EQ(UtlStringFindChar(text, 'z'), nullptr);
    EXPECT_EQ(UtlStringFindChar(text, '\0'), text + 5);
    EXPECT_EQ(UtlStringFindCharBounded(text, 'c', 4), nullptr);
    EXPECT_EQ(UtlStringFindCharBounded(text, 'c', 5), text + 4);
    EXPECT_EQ(UtlStringFindLastChar(text, '.'), text + 3);
    EXPECT_EQ(UtlStringFindLastChar(text, 'z'), nullptr);
    EXPECT_EQ(UtlStringFindLastCharBounded(text, '.', 3), text + 1);
    EXPECT_EQ(UtlStringFindAnyOf(text, "cb"), text + 2);
    EXPECT_EQ(UtlStringFindAnyOf(text, "xyz"), nullptr);
    EXPECT_EQ(UtlStringFindAnyOf(text, ""), nullptr);
    EXPECT_EQ(UtlStringFindLastAnyOf(text, "ab"), text + 2);
    EXPECT_EQ(UtlStringFindLastAnyOfBounded(text, "bc", 3), text + 2);
    EXPECT_EQ(UtlStringFindLastAnyOfBounded(text, "c", 3), nullptr);

    char editable[] = "key=value";
    char *found = UtlStringFindChar(editable, '=');
    ASSERT_NE(found, nullptr);
    *found = '\0';
    EXPECT_STREQ(editable, "key");
}

TEST(UtlString, FindSubstrings)
{
    const char text[] = "Port1/Port2";
    EXPECT_EQ(UtlStringFind(text, "Port2"), text + 6);
    EXPECT_EQ(UtlStringFind(text, "port2"), nullptr);
    EXPECT_EQ(UtlStringFind(text, ""), text);
    EXPECT_EQ(UtlStringFind(text, "Port2/"), nullptr);
    EXPECT_EQ(UtlStringFind("", "a"), nullptr);
    const char repeated[] = "aaab";
    EXPECT_EQ(UtlStringFind(repeated, "aab"), repeated + 1);
    EXPECT_EQ(UtlStringCaseFind(text, "PORT2"), text + 6);
    EXPECT_EQ(UtlStringCaseFind(text, "t1/p"), text + 3);
    EXPECT_EQ(UtlStringCaseFind(text, "x"), nullptr);
}

TEST(UtlString, SpansAndCounts)
{
    EXPECT_EQ(UtlStringSpanInSet("  \tx ", " \t"), 3u);
    EXPECT_EQ(UtlStringSpanInSet("abc", "abc"), 3u);
    EXPECT_EQ(UtlStringSpanInSet("abc", ""), 0u);
    EXPECT_EQ(UtlStringSpanNotInSet("key=value", "=:"), 3u);
    EXPECT_EQ(UtlStringSpanNotInSet("key", "=:"), 3u);
    EXPECT_EQ(UtlStringCountChar("a.b.c.", '.'), 3u);
    EXPECT_EQ(UtlStringCountChar("abc", 'z'), 0u);
    EXPECT_EQ(UtlStringCountCharBounded("a.b.c.", '.', 4), 2u);
}

TEST(UtlString, TokeniseKeepsItsPositionPerTask)
{
    char line[] = "  set  port=1 ";
    EXPECT_STREQ(UtlStringTokenise(line, " ="), "set");

    // Another task tokenising its own text does not move this task's position.
    std::thread other([] {
        char text[] = "x,y";
        EXPECT_STREQ(UtlStringTokenise(text, ","), "x");
        EXPECT_STREQ(UtlStringTokenise(nullptr, ","), "y");
        EXPECT_EQ(UtlStringTokenise(nullptr, ","), nullptr);
    });
    other.join();

    EXPECT_STREQ(UtlStringTokenise(nullptr, " ="), "port");
    EXPECT_STREQ(UtlStringTokenise(nullptr, " ="), "1");
    EXPECT_EQ(UtlStringTokenise(nullptr, " ="), nullptr);
    EXPECT_EQ(UtlStringTokenise(nullptr, " ="), nullptr);

    char blank[] = " , ";
    EXPECT_EQ(UtlStringTokenise(blank, " ,"), nullptr);
}

TEST(UtlString, WildcardMatch)
{
    struct {
        const char *string;
        const char *pattern;
        BOOL match;
    } const cases[] = {
        {"Port12", "port?2", TRUE}, {"abc", "a*", TRUE},    {"abc", "abcd", FALSE},
        {"abc", "ABC", TRUE},       {"abc", "ab", FALSE},    {"abc", "*", TRUE},
        {"", "*", TRUE},            {"", "", TRUE},          {"a", "", FALSE},
        {"abc", "a|c", TRUE},       {"ab", "ab?", FALSE},    {"abd", "a*c", TRUE},
        {"xbc", "a*", FALSE},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UtlStringWildcardMatch(c.string, c.pattern), c.match)
            << c.string << " ~ " << c.pattern;
}

TEST(UtlString, ChangesInPlace)
{
    char text[] = "Port-1/a";
    UtlStringToUpper(text);
    EXPECT_STREQ(text, "PORT-1/A");
    UtlStringToLower(text);
    EXPECT_STREQ(text, "port-1/a");

    for (const auto &[before, after] : {std::pair{"", ""}, std::pair{"a", "a"}, std::pair{"ab", "ba"},
                                        std::pair{"abc", "cba"}, std::pair{"abcd", "dcba"}}) {
        char reversed[8];
        std::strcpy(reversed, before);
        UtlStringReverse(reversed);
        EXPECT_STREQ(reversed, after);
    }

    GuardedBuffer fill("secret");
    UtlStringFill(fill.bytes, '*');
    EXPECT_STREQ(fill.bytes, "******");
    GuardedBuffer fillBounded("secret");
    UtlStringFillBounded(fillBounded.bytes, '*', 3);
    EXPECT_STREQ(fillBounded.bytes, "***ret");
    UtlStringFillBounded(fillBounded.bytes, '-', 20);
    EXPECT_STREQ(fillBounded.bytes, "------");
    EXPECT_EQ(fillBounded.bytes[7], GuardedBuffer::guard);
    GuardedBuffer fillN;
    UtlStringFillN(fillN.bytes, '=', 4);
    EXPECT_STREQ(fillN.bytes, "====");
    EXPECT_EQ(fillN.bytes[5], GuardedBuffer::guard);
}

TEST(UtlString, Trim)
{
    struct {
        const char *text;
        uint32_t first;
        uint32_t length;
        const char *trimmed;
    } const cases[] = {
        {"  ab c \t\r\n", 2, 4, "ab c"}, {"abc", 0, 3, "abc"}, {"", 0, 0, ""},
        {" \t\v\f ", 0, 0, ""},          {"x ", 0, 1, "x"},    {"\nx", 1, 1, "x"},
    };
    for (const auto &c : cases) {
        uint32_t length = 99;
        EXPECT_EQ(UtlStringTrim(c.text, &length), c.first) << '"' << c.text << '"';
        EXPECT_EQ(length, c.length);
        char buffer[32];
        std::strcpy(buffer, c.text);
        EXPECT_EQ(UtlStringTrimInPlace(buffer), c.length);
        EXPECT_STREQ(buffer, c.trimmed);
    }
    uint32_t length = 99;
    EXPECT_EQ(UtlStringTrimBounded("  ab cd ", 5, &length), 2u);
    EXPECT_EQ(length, 2u);
}
