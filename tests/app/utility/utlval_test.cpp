// Value parsers: numbers, addresses, dates, lists, periods and rates.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "utlval.h"

namespace {

utlTokenT tok(const char *text) { return utlTokenT{text, static_cast<uint32_t>(std::strlen(text))}; }

TEST(UtlValNumber, DecimalBounds)
{
    struct Case { const char *text; uint32_t ok; uint32_t value; };
    const Case cases[] = {
        {"4294967295", 1, 4294967295u}, {"4294967296", 0, 0}, {"5000000000", 0, 0},
        {"9999999999", 0, 0},           {"00000000001", 0, 0}, {"0", 1, 0},
        {"", 0, 0},                     {"12a", 0, 0},        {"1000000000", 1, 1000000000u},
    };
    for (const Case &c : cases) {
        uint32_t value = 0;
        const utlTokenT t = tok(c.text);
        EXPECT_EQ(utlCmdNumberGet(&t, &value), c.ok) << c.text;
        if (c.ok) EXPECT_EQ(value, c.value) << c.text;
    }
    uint32_t value = 0;
    const utlTokenT hex = tok("DeadBeef");
    EXPECT_EQ(utlCmdHexNumberGet(&hex, &value), 1u);
    EXPECT_EQ(value, 0xDEADBEEFu);
    const utlTokenT longHex = tok("123456789");
    EXPECT_EQ(utlCmdHexNumberGet(&longHex, &value), 0u);
}

TEST(UtlValAddress, Ipv4)
{
    uint32_t address = 0;
    const utlTokenT three = tok("1.2.3");
    const utlTokenT five = tok("1.2.3.4.5");
    const utlTokenT empty = tok("1..2.34");
    const utlTokenT big = tok("1.2.3.256");
    EXPECT_EQ(utlCmdIpAddrGet(&three, &address), 0u);
    EXPECT_EQ(utlCmdIpAddrGet(&five, &address), 0u);
    EXPECT_EQ(utlCmdIpAddrGet(&big, &address), 0u);
    ASSERT_EQ(utlCmdIpAddrGet(&empty, &address), 1u);
    EXPECT_EQ(address, 0x01000222u);

    uint32_t mask = 0;
    const utlTokenT wild = tok("10.*.3.*");
    ASSERT_EQ(utlCmdIpWildcardGet(&wild, &address, &mask), 1u);
    EXPECT_EQ(address, 0x0A000300u);
    EXPECT_EQ(mask, 0xFF00FF00u);

    uint32_t port = 0;
    const utlTokenT withPort = tok("10.0.0.1:8080");
    EXPECT_EQ(utlCmdIpPortGet(&withPort, &address, &port), 2u);
    EXPECT_EQ(port, 8080u);
}

TEST(UtlValAddress, Ipv6AndMac)
{
    uint8_t out[16] = {};
    ASSERT_EQ(utlCmdIpv6TextGet("2001:DB8::1:0:0:1", out), 1u);
    const uint8_t expected[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(std::memcmp(out, expected, 16), 0);
    ASSERT_EQ(utlCmdIpv6TextGet("::ffff:1.2.3.4", out), 1u);
    EXPECT_EQ(out[15], 4);
    EXPECT_EQ(utlCmdIpv6TextGet("1::2::3", out), 0u);
    EXPECT_EQ(utlCmdIpv6TextGet("1:2:3", out), 0u);
    EXPECT_EQ(utlCmdIpv6TextGet("12345::", out), 0u);

    uint8_t mac[6] = {};
    const utlTokenT good = tok("00-01-0a-0B-04-ff");
    const utlTokenT colons = tok("00:01:02:03:04:05");
    const utlTokenT shortMac = tok("00-01-02-03-04-5");
    ASSERT_EQ(utlCmdMacAddrGet(&good, mac), 1u);
    EXPECT_EQ(mac[3], 0x0B);
    EXPECT_EQ(mac[5], 0xFF);
    EXPECT_EQ(utlCmdMacAddrGet(&colons, mac), 0u);
    EXPECT_EQ(utlCmdMacAddrGet(&shortMac, mac), 0u);
}

TEST(UtlValDate, DaysMonthsAndYears)
{
    struct Case { const char *text; uint32_t ok; };
    const Case cases[] = {
        {"29-feb-04", 1}, {"29-FEB-05", 0}, {"31-APR-05", 0}, {"1-JAN-1979", 0}, {"1-JAN-2039", 0},
        {"1-jan-1980", 1}, {"31-dec-2038", 1}, {"0-jan-05", 0}, {"1-xyz-05", 0}, {"1-JAN-5", 0},
    };
    for (const Case &c : cases) {
        utlDateTimeT date{};
        const utlTokenT t = tok(c.text);
        EXPECT_EQ(utlCmdDateGet(&t, &date), c.ok) << c.text;
    }
    utlDateTimeT date{};
    const utlTokenT leap = tok("29-feb-04");
    ASSERT_EQ(utlCmdDateGet(&leap, &date), 1u);
    EXPECT_EQ(date.day, 29);
    EXPECT_EQ(date.month, 2);
    EXPECT_EQ(date.year, 4);
    EXPECT_EQ(date.weekday, 0);  // a Sunday

    utlDateTimeT time{};
    const utlTokenT good = tok("21:30.05");
    const utlTokenT bad = tok("24:00");
    ASSERT_EQ(utlCmdTimeGet(&good, &time), 1u);
    EXPECT_EQ(time.hour, 21);
    EXPECT_EQ(time.minute, 30);
    EXPECT_EQ(time.second, 5);
    EXPECT_EQ(utlCmdTimeGet(&bad, &time), 0u);
}

std::vector<uint32_t> numberList(const char *text, uint32_t *code, uint32_t capacity = UTL_CMD_LIST_WORDS)
{
    std::vector<uint32_t> list(capacity);
    uint32_t count = 0;
    const utlTokenT t = tok(text);
    *code = utlCmdNumberListParse(&t, list.data(), capacity, &count);
    list.resize(count);
    return list;
}

TEST(UtlValList, NumberListCodes)
{
    uint32_t code = 99;
    EXPECT_EQ(numberList("1,3-5", &code), (std::vector<uint32_t>{1, 1, 3, 5}));
    EXPECT_EQ(code, UTL_CMD_LIST_OK);
    struct Case { const char *text; uint32_t code; };
    const Case cases[] = {
        {"5-3", 4}, {"1,1", 5}, {"12345", 2}, {"1,", 1}, {"a", 1}, {"1.2", 3}, {"1-", 1},
        {"1-5,3", 5}, {"3,1-5", 4}, {"", 0},
    };
    for (const Case &c : cases) {
        numberList(c.text, &code);
        EXPECT_EQ(code, c.code) << c.text;
    }
}

TEST(UtlValList, FullListStopsWithCode2)
{
    uint32_t code = 0;
    // Two pairs fit in four words; the third value does not.
    const std::vector<uint32_t> list = numberList("1,3,5", &code, 4);
    EXPECT_EQ(code, UTL_CMD_LIST_BAD_NUMBER);
    EXPECT_EQ(list.size(), 4u);

    uint32_t values[4] = {};
    uint32_t count = 0;
    const utlTokenT range = tok("1-10");
    EXPECT_EQ(utlCmdByteListParse(&range, values, 4, &count), UTL_CMD_LIST_BAD_NUMBER);
    EXPECT_EQ(count, 4u);
}

TEST(UtlValList, ByteAndBoundedLists)
{
    uint32_t values[16] = {};
    uint32_t count = 0;
    const utlTokenT bytes = tok("1,3-4");
    ASSERT_EQ(utlCmdByteListParse(&bytes, values, 16, &count), UTL_CMD_LIST_OK);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(values[2], 4u);
    const utlTokenT big = tok("300");
    EXPECT_EQ(utlCmdByteListParse(&big, values, 16, &count), UTL_CMD_LIST_BAD_NUMBER);
    const utlTokenT twice = tok("3,1-3");
    EXPECT_EQ(utlCmdByteListParse(&twice, values, 16, &count), UTL_CMD_LIST_TWICE);
    const utlTokenT outside = tok("2-9");
    EXPECT_EQ(utlCmdBoundedListParse(&outside, 1, 8, values, 16, &count), UTL_CMD_LIST_BAD_NUMBER);
    // The bounded range list keeps ranges as pairs and takes as many digits as its maximum.
    const utlTokenT wide = tok("65000-65535");
    ASSERT_EQ(utlCmdBoundedRangeListParse(&wide, 0, 65535, values, 2, &count), UTL_CMD_LIST_OK);
    EXPECT_EQ(std::vector<uint32_t>(values, values + count), (std::vector<uint32_t>{65000, 65535}));
    const utlTokenT past = tok("65536");
    EXPECT_EQ(utlCmdBoundedRangeListParse(&past, 0, 65535, values, 2, &count), UTL_CMD_LIST_BAD_NUMBER);
    const utlTokenT reversed = tok("20000-10000");
    EXPECT_EQ(utlCmdBoundedRangeListParse(&reversed, 0, 65535, values, 2, &count), UTL_CMD_LIST_BAD_RANGE);

    uint32_t ranges[8] = {3, 7};
    uint32_t words = 2;
    EXPECT_EQ(utlCmdRangeListRemove(5, ranges, &words, 8), 1u);
    EXPECT_EQ(std::vector<uint32_t>(ranges, ranges + words), (std::vector<uint32_t>{3, 4, 6, 7}));
    EXPECT_EQ(utlCmdRangeListRemove(3, ranges, &words, 8), 1u);
    EXPECT_EQ(std::vector<uint32_t>(ranges, ranges + words), (std::vector<uint32_t>{4, 4, 6, 7}));
}

TEST(UtlValQuantity, TimePeriods)
{
    const utlCmdPeriodLimitsT ms{UTL_CMD_PERIOD_MS, 0, UINT32_MAX};
    const utlCmdPeriodLimitsT s{UTL_CMD_PERIOD_S, 0, UINT32_MAX};
    struct Case { const char *text; const utlCmdPeriodLimitsT *limits; uint32_t value; uint32_t rounded; };
    const Case cases[] = {
        {"0.5s", &ms, 500, 0}, {"1500ms", &ms, 1500, 0}, {"5", &ms, 5000, 0},
        {"1499ms", &s, 1, 0},  {"1500ms", &s, 2, 1},     {"2.5", &s, 3, 1}, {"1.0005S", &ms, 1000, 0},
    };
    for (const Case &c : cases) {
        utlCmdPeriodT result{};
        const utlTokenT t = tok(c.text);
        ASSERT_EQ(utlCmdTimePeriodGet(&result, &t, c.limits), 1u) << c.text;
        EXPECT_EQ(result.value, c.value) << c.text;
        EXPECT_EQ(result.rounded, c.rounded) << c.text;
    }
    utlCmdPeriodT result{};
    for (const char *bad : {"", "s", "5x", "5mss", "1.", "12345678901"}) {
        const utlTokenT t = tok(bad);
        EXPECT_EQ(utlCmdTimePeriodGet(&result, &t, &ms), 0u) << bad;
    }
}

TEST(UtlValQuantity, DataRates)
{
    const utlCmdRateLimitsT kbps{5, 0, 16000000};
    struct Case { const char *text; uint32_t ok; uint32_t value; };
    const Case cases[] = {
        {"512000", 1, 512000}, {"500Mbps", 1, 500000}, {"0.5Gbps", 1, 500000}, {"512000kbps", 1, 512000},
        {"1500bps", 1, 2},     {"10BYTES/SEC", 0, 0},  {"5x", 0, 0},
    };
    for (const Case &c : cases) {
        utlCmdRateT result{};
        const utlTokenT t = tok(c.text);
        EXPECT_EQ(utlCmdDataRateGet(&result, &t, &kbps), c.ok) << c.text;
        if (c.ok) EXPECT_EQ(result.value, c.value) << c.text;
    }
    const utlCmdRateLimitsT bytes{0, 0, UINT32_MAX};
    utlCmdRateT result{};
    const utlTokenT kilobytes = tok("1.5kbytes");
    ASSERT_EQ(utlCmdDataRateGet(&result, &kilobytes, &bytes), 1u);
    EXPECT_EQ(result.value, 1536u);
    EXPECT_EQ(result.scale, 2u);
}

TEST(UtlValText, ClassesAndCopies)
{
    char bad = 0;
    EXPECT_EQ(utlCmdClassCheck(5, "ab_-9", 0x100, &bad), 1u);
    EXPECT_EQ(utlCmdClassCheck(3, "a b", 0x100, &bad), 0u);
    EXPECT_EQ(bad, ' ');
    char buffer[4];
    const utlTokenT t = tok("abcdef");
    EXPECT_EQ(utlCmdTokenCopy(&t, 3, buffer), 3u);
    EXPECT_STREQ(buffer, "abc");
}

}  // namespace
