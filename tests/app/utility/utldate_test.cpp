// Date and time records: seconds counts, adding days, intervals, comparisons
// and the conversions to and from the calendar and seconds since 1970.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "sys.h"
#include "utldate.h"

namespace {

utlDateTimeT Date(uint8_t year, uint8_t month, uint8_t day, uint8_t hour = 0, uint8_t minute = 0,
                  uint8_t second = 0)
{
    return utlDateTimeT{.hundredths = 0,
                        .hour = hour,
                        .minute = minute,
                        .second = second,
                        .month = month,
                        .day = day,
                        .year = year,
                        .weekday = 0,
                        .kind = UTL_DATE_TIME_KIND_DATE_TIME};
}

constexpr uint32_t DAY = 86400;

TEST(UtlDate, SecondsSince1989)
{
    utlDateTimeT start = Date(89, 1, 1);
    EXPECT_EQ(utlDateTimeToSeconds(&start), 0u);
    start.kind = UTL_DATE_TIME_KIND_NONE;
    start.day = 2;
    EXPECT_EQ(utlDateTimeToSeconds(&start), 0u);

    const utlDateTimeT march92 = Date(92, 3, 1);
    const utlDateTimeT february92 = Date(92, 2, 1);
    EXPECT_EQ(utlDateTimeToSeconds(&march92) - utlDateTimeToSeconds(&february92), 29 * DAY);
    const utlDateTimeT march89 = Date(89, 3, 1);
    EXPECT_EQ(utlDateTimeToSeconds(&march89), (31 + 28) * DAY);

    const utlDateTimeT later = Date(89, 1, 2, 1, 2, 3);
    EXPECT_EQ(utlDateTimeToSeconds(&later), DAY + 3723);
    // Eleven years with the leap days of 1992 and 1996.
    const utlDateTimeT y2k = Date(0, 1, 1);
    EXPECT_EQ(utlDateTimeToSeconds(&y2k), 4017 * DAY);
    const utlDateTimeT y2kMarch = Date(0, 3, 1);
    EXPECT_EQ(utlDateTimeToSeconds(&y2kMarch), (4017 + 31 + 29) * DAY);
    // Before 1989 the count runs backwards (1988 has 366 days) and wraps.
    const utlDateTimeT y1988 = Date(88, 1, 1);
    EXPECT_EQ(utlDateTimeToSeconds(&y1988), static_cast<uint32_t>(-366 * static_cast<int64_t>(DAY)));
}

TEST(UtlDate, DaysAdd)
{
    struct Case {
        utlDateTimeT start;
        uint32_t days;
        utlDateTimeT expected;
    };
    const Case cases[] = {
        {Date(0, 2, 28), 1, Date(0, 2, 29)},
        {Date(0, 2, 28), 2, Date(0, 3, 1)},
        {Date(99, 12, 31), 1, Date(0, 1, 1)},
        {Date(1, 2, 28), 1, Date(1, 3, 1)},
        {Date(95, 3, 1), 366, Date(96, 3, 1)},
        {Date(96, 3, 1), 730, Date(98, 3, 1)},
        {Date(79, 12, 31), 1, Date(80, 1, 1)},  // 2080: the year wraps to 80
        // Invalid dates are left alone.
        {Date(1, 2, 29), 1, Date(1, 2, 29)},
        {Date(1, 13, 1), 1, Date(1, 13, 1)},
        {Date(1, 4, 0), 1, Date(1, 4, 0)},
    };
    for (const Case &c : cases) {
        utlDateTimeT record = c.start;
        utlDateTimeDaysAdd(&record, c.days);
        EXPECT_EQ(utlDateCompare(&record, &c.expected), UTL_DATE_TIME_EQUAL)
            << int(c.start.year) << "-" << int(c.start.month) << "-" << int(c.start.day) << " + " << c.days
            << " gave " << int(record.year) << "-" << int(record.month) << "-" << int(record.day);
    }

    utlDateTimeT record = Date(0, 1, 1);
    record.weekday = 6;  // Saturday
    utlDateTimeDaysAdd(&record, 3);
    EXPECT_EQ(record.weekday, 2);
    // 400 Gregorian years later the calendar repeats.
    utlDateTimeDaysAdd(&record, 146097 * 3);
    EXPECT_EQ(record.year, 0);
    EXPECT_EQ(record.month, 1);
    EXPECT_EQ(record.day, 4);
}

TEST(UtlDate, Diff)
{
    struct Case {
        utlDateTimeT from;
        utlDateTimeT to;
        int32_t minutes;
        int32_t seconds;
    };
    const Case cases[] = {
        {Date(10, 5, 5, 10, 0, 30), Date(10, 5, 5, 10, 0, 10), -1, 40},
        {Date(10, 1, 31, 10, 0, 0), Date(10, 2, 1, 10, 0, 0), 1440, 0},
        {Date(10, 5, 5, 23, 59, 50), Date(10, 5, 6, 0, 0, 5), 0, 15},
        {Date(10, 5, 5, 10, 0, 0), Date(10, 5, 5, 12, 30, 0), 150, 0},
        // February of a leap year, the turn of a year and of the century.
        {Date(12, 2, 1), Date(12, 3, 1), 29 * 1440, 0},
        {Date(99, 12, 31), Date(0, 1, 1), 1440, 0},
        {Date(10, 11, 15), Date(11, 1, 15), 61 * 1440, 0},
        // A walk over many years counts every month.
        {Date(1, 1, 1), Date(9, 1, 1), (8 * 365 + 2) * 1440, 0},
        // Earlier by more than seconds, or invalid: nothing.
        {Date(10, 5, 5, 10, 1, 0), Date(10, 5, 5, 10, 0, 59), 0, 0},
        {Date(11, 1, 1), Date(10, 12, 31), 0, 0},
        {Date(10, 13, 1), Date(10, 12, 1), 0, 0},
        {Date(10, 1, 1, 24, 0, 0), Date(10, 1, 2), 0, 0},
        {Date(10, 1, 1), Date(10, 1, 1, 0, 60, 0), 0, 0},
    };
    for (const Case &c : cases) {
        int32_t minutes = 99;
        int32_t seconds = 99;
        utlDateTimeDiff(&c.from, &c.to, &minutes, &seconds);
        const std::string from = std::to_string(c.from.year) + "-" + std::to_string(c.from.month) + "-" +
                                 std::to_string(c.from.day);
        EXPECT_EQ(minutes, c.minutes) << from;
        EXPECT_EQ(seconds, c.seconds) << from;
    }
}

// Two-digit years are widened with pivot 80 before comparing: 49 is 2049 and
// 50 is 2050, so a date in 2055 never sorts before one in 1999.
TEST(UtlDate, CompareWidensYearsWithTheRecordsOwnPivot)
{
    const utlDateTimeT y2049 = Date(49, 6, 1);
    const utlDateTimeT y2050 = Date(50, 1, 1);
    const utlDateTimeT y1999 = Date(99, 12, 31);
    const utlDateTimeT y2055 = Date(55, 1, 1);
    EXPECT_EQ(utlDateCompare(&y2049, &y2050), UTL_DATE_TIME_EARLIER);
    EXPECT_EQ(utlDateCompare(&y2050, &y2049), UTL_DATE_TIME_LATER);
    EXPECT_EQ(utlDateCompare(&y1999, &y2055), UTL_DATE_TIME_EARLIER);

    utlDateTimeT a = Date(20, 3, 3, 10, 20, 30);
    utlDateTimeT b = a;
    b.hundredths = 5;
    EXPECT_EQ(utlDateTimeCompare(&a, &b), UTL_DATE_TIME_EARLIER);
    EXPECT_EQ(utlDateTimeCompareFields(&a, &b, 0x3F), UTL_DATE_TIME_EQUAL);
    b.hour = 9;
    EXPECT_EQ(utlDateTimeCompare(&a, &b), UTL_DATE_TIME_LATER);
    EXPECT_EQ(utlDateCompare(&a, &b), UTL_DATE_TIME_EQUAL);
    EXPECT_EQ(utlDateTimeCompareFields(&a, &b, UTL_DATE_TIME_CMP_MINUTE), UTL_DATE_TIME_EQUAL);
}

TEST(UtlDate, InRange)
{
    struct Case {
        uint8_t year;
        uint8_t month;
        uint8_t day;
        uint32_t expected;
    };
    const Case cases[] = {{38, 1, 17, 1}, {38, 1, 18, 0}, {38, 11, 17, 1}, {37, 12, 31, 1},
                          {79, 1, 1, 0},  {80, 1, 1, 1},  {39, 1, 1, 0}};
    for (const Case &c : cases) {
        const utlDateTimeT record = Date(c.year, c.month, c.day);
        EXPECT_EQ(utlDateTimeInRange(&record), c.expected) << int(c.year) << "-" << int(c.day);
    }
}

TEST(UtlDate, SecondsAsDuration)
{
    utlDateTimeT record = Date(10, 10, 10);
    record.hundredths = 42;
    EXPECT_EQ(utlDateTimeFromSeconds(-3723, &record), 1u);
    EXPECT_EQ(record.hour, 1);
    EXPECT_EQ(record.minute, 2);
    EXPECT_EQ(record.second, 3);
    EXPECT_EQ(record.day, 0);
    EXPECT_EQ(record.year, 0);
    EXPECT_EQ(record.kind, UTL_DATE_TIME_KIND_TIME);
    EXPECT_EQ(record.hundredths, 42) << "hundredths are not written";
    EXPECT_EQ(utlDateTimeFromSeconds(300 * 3600 + 59, &record), 0u);
    EXPECT_EQ(record.hour, 300 % 256);
    EXPECT_EQ(record.second, 59);
    record.hundredths = 7;
    EXPECT_EQ(utlDateTimeHundredthsOfDay(&record), (300u % 256) * 360000 + 59 * 100 + 7);
}

TEST(UtlDate, ClockAndEpoch)
{
    utlDateTimeT record{};
    utlDateTimeDefault(&record);
    EXPECT_EQ(record.year, 80);
    EXPECT_EQ(record.hour, 1);
    EXPECT_EQ(record.minute, 1);
    EXPECT_EQ(record.weekday, 1);
    EXPECT_EQ(record.kind, UTL_DATE_TIME_KIND_DATE_TIME);

    utlDateTimeT original{};
    rtcDateTimeGet(&original);
    const int32_t originalOffset = rtcUtcOffsetGet();

    // 2001-09-09 01:46:40 UTC; local time one hour ahead.
    rtcFixtureSet(&original, 3600);
    ASSERT_EQ(utlDateTimeFromEpoch(1000000000, &record), 1u);
    EXPECT_EQ(record.year, 1);
    EXPECT_EQ(record.month, 9);
    EXPECT_EQ(record.day, 9);
    EXPECT_EQ(record.hour, 2);
    EXPECT_EQ(record.minute, 46);
    EXPECT_EQ(record.second, 40);
    EXPECT_EQ(record.weekday, 0);  // a Sunday
    EXPECT_EQ(utlDateTimeToEpoch(&record), 1000000000u);

    utlCalendarTimeT clock{};
    record.hundredths = 25;
    utlDateTimeToClock(&record, &clock);
    EXPECT_EQ(clock.year, 2001);
    EXPECT_EQ(clock.hundredths, 250);
    utlDateTimeT back{};
    utlDateTimeFromClock(&clock, &back);
    EXPECT_EQ(utlDateTimeCompare(&back, &record), UTL_DATE_TIME_EQUAL);

    const utlDateTimeT untouched = record;
    EXPECT_EQ(utlDateTimeFromEpoch(315532799, &record), 0u);
    EXPECT_EQ(utlDateTimeCompare(&record, &untouched), UTL_DATE_TIME_EQUAL);
    const utlDateTimeT y1999 = Date(99, 12, 31, 23, 0, 0);
    EXPECT_EQ(utlDateTimeToEpoch(&y1999), 946681200u - 3600);

    rtcFixtureSet(&original, originalOffset);
}

}  // namespace
