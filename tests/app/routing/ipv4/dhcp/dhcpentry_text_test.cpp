// Date arithmetic for lease ends and the hexadecimal identifier text.
#include <cstring>
#include <string>

#include "dhcpentry_fixture.h"

namespace {

utlDateTimeT Date(uint8_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute, uint8_t second,
                  uint8_t weekday)
{
    utlDateTimeT date{};
    date.year = year;
    date.month = month;
    date.day = day;
    date.hour = hour;
    date.minute = minute;
    date.second = second;
    date.weekday = weekday;
    date.kind = UTL_DATE_TIME_KIND_DATE_TIME;
    return date;
}

TEST(dhcpDateTimeAddSeconds, CarriesThroughMonthsAndYears)
{
    struct caseT {
        const char *what;
        utlDateTimeT from;
        uint32_t seconds;
        utlDateTimeT to;
    };
    const caseT cases[] = {
        {"nothing added", Date(24, 5, 17, 10, 20, 30, 3), 0, Date(24, 5, 17, 10, 20, 30, 3)},
        {"within the day", Date(24, 5, 17, 10, 20, 30, 3), 3600 + 61, Date(24, 5, 17, 11, 21, 31, 3)},
        {"into 29 February of a leap year", Date(24, 2, 28, 12, 0, 0, 3), 86400, Date(24, 2, 29, 12, 0, 0, 4)},
        {"past 28 February of another year", Date(23, 2, 28, 12, 0, 0, 2), 86400, Date(23, 3, 1, 12, 0, 0, 3)},
        {"over the end of February, leap", Date(24, 2, 27, 0, 0, 0, 2), 3 * 86400, Date(24, 3, 1, 0, 0, 0, 5)},
        {"end of year 99", Date(99, 12, 31, 23, 59, 59, 5), 1, Date(0, 1, 1, 0, 0, 0, 6)},
        {"weekday wraps", Date(24, 1, 1, 0, 0, 0, 6), 86400, Date(24, 1, 2, 0, 0, 0, 0)},
        {"several months", Date(24, 1, 31, 6, 0, 0, 1), 60 * 86400, Date(24, 3, 31, 6, 0, 0, 5)},
        // Two-digit years: every multiple of 4 is a leap year, 00 among them.
        {"the longest lease", Date(24, 1, 1, 0, 0, 0, 0), 0xFFFFFFFE, Date(60, 2, 6, 6, 28, 14, 3)},
    };
    for (const caseT &c : cases) {
        utlDateTimeT to{};
        to.hundredths = 77;
        dhcpDateTimeAddSeconds(&c.from, &to, c.seconds);
        EXPECT_EQ(to.year, c.to.year) << c.what;
        EXPECT_EQ(to.month, c.to.month) << c.what;
        EXPECT_EQ(to.day, c.to.day) << c.what;
        EXPECT_EQ(to.hour, c.to.hour) << c.what;
        EXPECT_EQ(to.minute, c.to.minute) << c.what;
        EXPECT_EQ(to.second, c.to.second) << c.what;
        EXPECT_EQ(to.weekday, c.to.weekday) << c.what;
        EXPECT_EQ(to.hundredths, 77) << c.what << ": hundredths not written";
    }
}

TEST(dhcpHexStringFormat, GroupsTheBytesToFitTheBuffer)
{
    const uint8_t bytes[] = {0x00, 0x11, 0x22, 0xaa, 0xbb, 0xcc, 0x01, 0x02, 0x03, 0x04,
                             0x05, 0x06, 0x07, 0x08, 0x09, 0x0a};
    struct caseT {
        uint32_t size;
        uint32_t count;
        const char *text;
    };
    const caseT cases[] = {
        {18, 6, "00-11-22-aa-bb-cc"},
        {17, 6, "0011-22aa-bbcc"},
        {12, 6, "001122aa-bb"},
        {13, 6, "001122aa-bb"},
        {11, 6, "001122aa"},
        {4, 6, "00"},
        {3, 6, "00"},
        {31, 16, "001122aa-bbcc0102-03040506-07"},
        {2, 6, ""},
    };
    for (const caseT &c : cases) {
        char buffer[64];
        std::memset(buffer, 'X', sizeof buffer);
        const uint32_t written = dhcpHexStringFormat(buffer, c.size, c.count, bytes);
        EXPECT_STREQ(buffer, c.text) << c.size << " " << c.count;
        EXPECT_EQ(written, std::strlen(c.text));
        EXPECT_LT(written, c.size);
        EXPECT_EQ(buffer[c.size], 'X') << "wrote past the buffer";
    }
    char buffer[8] = "keep";
    EXPECT_EQ(dhcpHexStringFormat(buffer, sizeof buffer, 0, bytes), 0u);
    EXPECT_EQ(dhcpHexStringFormat(buffer, 0, 6, bytes), 0u);
    EXPECT_EQ(dhcpHexStringFormat(buffer, sizeof buffer, 6, nullptr), 0u);
    EXPECT_EQ(dhcpHexStringFormat(nullptr, sizeof buffer, 6, bytes), 0u);
    EXPECT_STREQ(buffer, "keep");
}

}  // namespace
