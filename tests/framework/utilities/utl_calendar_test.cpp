#include <gtest/gtest.h>

#include <cstring>

#include "utl_calendar.h"

namespace {

utlCalendarTimeT Record(uint16_t year, uint32_t month, uint8_t day, uint8_t hour = 0,
                        uint8_t minute = 0, uint8_t second = 0, uint8_t hundredths = 0)
{
    utlCalendarTimeT record{};
    record.year = year;
    record.month = month;
    record.day = day;
    record.hour = hour;
    record.minute = minute;
    record.second = second;
    record.hundredths = hundredths;
    return record;
}

struct SecondsCase {
    uint32_t seconds;
    int32_t offset;
    uint32_t result;
    uint16_t year;
    uint32_t month;
    uint8_t day, hour, minute, second;
    uint32_t dayOfWeek;
};

}  // namespace

TEST(UtlCalendar, SecondsToRecord)
{
    const SecondsCase cases[] = {
        {315532800, 0, 0, 1980, 1, 1, 0, 0, 0, 2},
        {347155199, 0, 0, 1980, 12, 31, 23, 59, 59, 3},
        {951782400, 0, 0, 2000, 2, 29, 0, 0, 0, 2},
        {1709251199, 0, 0, 2024, 2, 29, 23, 59, 59, 4},
        {1234567890, 0, 0, 2009, 2, 13, 23, 31, 30, 5},
        {0x7FFFFFFF, 0, 2, 2038, 1, 19, 3, 14, 7, 2},
        // The offset moves the time shown, across a year boundary too.
        {315532800, 3600, 0, 1980, 1, 1, 1, 0, 0, 2},
        {315532800, -1, 2, 1979, 12, 31, 23, 59, 59, 1},
    };
    for (const SecondsCase &c : cases) {
        SCOPED_TRACE(c.seconds);
        utlCalendarTimeT record{};
        record.hundredths = 99;
        EXPECT_EQ(UtlSecondsToCalendarTime(c.seconds, &record, c.offset), c.result);
        EXPECT_EQ(record.year, c.year);
        EXPECT_EQ(record.month, c.month);
        EXPECT_EQ(record.day, c.day);
        EXPECT_EQ(record.hour, c.hour);
        EXPECT_EQ(record.minute, c.minute);
        EXPECT_EQ(record.second, c.second);
        EXPECT_EQ(record.dayOfWeek, c.dayOfWeek);
        EXPECT_EQ(record.hundredths, 0);
    }
}

TEST(UtlCalendar, SecondsOutOfRangeLeaveTheRecordAlone)
{
    for (uint32_t seconds : {315532799u, 0x80000000u, 0u}) {
        utlCalendarTimeT record = Record(2001, 5, 6, 7, 8, 9);
        const utlCalendarTimeT before = record;
        EXPECT_EQ(UtlSecondsToCalendarTime(seconds, &record, 0), 1u) << seconds;
        EXPECT_EQ(std::memcmp(&record, &before, sizeof(record)), 0);
    }
    utlCalendarTimeT record{};
    const uint32_t seconds = 315532800;
    EXPECT_EQ(UtlTimeToCalendarTime(&seconds, &record), 0u);
    EXPECT_EQ(record.year, 1980);
    // An offset reaching back before 1970 is refused too.
    EXPECT_EQ(UtlSecondsToCalendarTime(315532800, &record, INT32_MIN), 1u);
}

// Every day of the range, one after the other: the seconds grow by one day
// and the weekday by one, and each record converts back to its seconds.
TEST(UtlCalendar, RoundTripOverEveryValidDate)
{
    uint32_t expectedSeconds = UTL_CALENDAR_SECONDS_MIN + 12 * 3600 + 34 * 60 + 56;
    uint32_t expectedWeekday = 2;
    uint32_t days = 0;
    for (uint16_t year = 1980; year <= 2037; ++year) {
        for (uint32_t month = 1; month <= 12; ++month) {
            for (uint8_t day = 1; day <= UtlMonthDays(year, month); ++day, ++days) {
                utlCalendarTimeT record = Record(year, month, day, 12, 34, 56);
                ASSERT_EQ(UtlCalendarTimeToSeconds(&record, 0), expectedSeconds)
                    << year << "-" << month << "-" << int{day};
                utlCalendarTimeT back{};
                ASSERT_EQ(UtlSecondsToCalendarTime(expectedSeconds, &back, 0), 0u);
                ASSERT_EQ(UtlCalendarTimeCompare(&back, &record), 0u)
                    << year << "-" << month << "-" << int{day};
                ASSERT_EQ(back.dayOfWeek, expectedWeekday);
                expectedSeconds += 86400;
                expectedWeekday = (expectedWeekday + 1) % 7;
            }
        }
    }
    EXPECT_EQ(days, 21185u);  // 58 years, 15 of them leap
}

TEST(UtlCalendar, RecordToSecondsWithOffsetAndTimeValue)
{
    const utlCalendarTimeT record = Record(2009, 2, 13, 23, 31, 30);
    EXPECT_EQ(UtlCalendarTimeToSeconds(&record, 0), 1234567890u);
    EXPECT_EQ(UtlCalendarTimeToSeconds(&record, 3600), 1234567890u - 3600);
    EXPECT_EQ(UtlCalendarTimeToSeconds(&record, -60), 1234567890u + 60);
    uint32_t time[2] = {7, 7};
    EXPECT_EQ(UtlCalendarTimeToTime(&record, time), 1234567890u);
    EXPECT_EQ(time[0], 1234567890u);
    EXPECT_EQ(time[1], 0u);
}

TEST(UtlCalendar, DayOfWeek)
{
    struct {
        uint32_t year, month, day, weekday;
    } const cases[] = {
        {2000, 3, 1, 3}, {2024, 2, 29, 4}, {1989, 1, 1, 0}, {1985, 7, 13, 6},
        {1980, 1, 1, 2}, {1988, 2, 29, 1}, {1988, 3, 1, 2}, {2037, 12, 31, 4},
        {2000, 2, 29, 2}, {1900, 3, 1, 4},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UtlDateDayOfWeek(c.year, c.month, c.day), c.weekday)
            << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(UtlDateDayOfWeek(2000, 13, 1), 0u);
}

TEST(UtlCalendar, Check)
{
    struct {
        utlCalendarTimeT record;
        uint32_t code;
    } const cases[] = {
        {Record(2001, 2, 29), 9},
        {Record(2004, 2, 29), 0},
        {Record(2000, 2, 29), 0},
        // Days past the month's end are refused as bad days.
        {Record(2001, 4, 31), 4},
        {Record(2004, 2, 30), 4},
        {Record(2001, 2, 31), 4},
        {Record(2001, 12, 31), 0},
        {Record(2040, 5, 10), 0},
        {Record(2040, 5, 20), 2},
        {Record(2038, 1, 18, 23, 59, 59), 0},
        {Record(2038, 1, 19), 2},
        {Record(1979, 12, 31), 2},
        {Record(1979, 13, 40), 2},
        {Record(2001, 0, 1), 3},
        {Record(2001, 13, 1), 3},
        {Record(2001, 1, 0), 4},
        {Record(2001, 1, 32), 4},
        {Record(2001, 1, 1, 24), 6},
        {Record(2001, 1, 1, 23, 60), 7},
        {Record(2001, 1, 1, 23, 59, 60), 8},
        {Record(2001, 1, 1, 24, 60, 60), 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.record.year << "-" << c.record.month << "-"
                                        << int{c.record.day});
        uint32_t code = 99;
        EXPECT_EQ(UtlCalendarTimeCheck(&c.record, &code), c.code == 0 ? TRUE : FALSE);
        EXPECT_EQ(code, c.code);
    }
    const utlCalendarTimeT valid = Record(2001, 1, 1);
    EXPECT_EQ(UtlCalendarTimeCheck(&valid, nullptr), TRUE);
}

TEST(UtlCalendar, YearAndMonthLengths)
{
    EXPECT_EQ(UtlYearSeconds(2000), 31622400u);
    EXPECT_EQ(UtlYearSeconds(2004), 31622400u);
    EXPECT_EQ(UtlYearSeconds(1900), 31536000u);
    EXPECT_EQ(UtlYearSeconds(2001), 31536000u);
    EXPECT_EQ(UtlMonthDays(2001, 2), 28u);
    EXPECT_EQ(UtlMonthDays(2004, 2), 29u);
    EXPECT_EQ(UtlMonthDays(2004, 4), 30u);
    EXPECT_EQ(UtlMonthDays(2004, 12), 31u);
    EXPECT_EQ(UtlMonthDays(2004, 0), 0u);
    EXPECT_EQ(UtlMonthDays(2004, 13), 0u);
}

TEST(UtlCalendar, CompareOrdersFieldByFieldHundredthsLast)
{
    const utlCalendarTimeT base = Record(2001, 6, 15, 12, 30, 30, 50);
    struct {
        utlCalendarTimeT other;
        uint32_t baseVersusOther;
    } const cases[] = {
        {Record(2001, 6, 15, 12, 30, 30, 50), 0},
        {Record(2002, 1, 1, 0, 0, 0, 0), 1},
        {Record(2000, 12, 31, 23, 59, 59, 99), 2},
        {Record(2001, 7, 1), 1},
        {Record(2001, 6, 14, 23, 59, 59, 99), 2},
        {Record(2001, 6, 15, 13), 1},
        {Record(2001, 6, 15, 12, 29, 59, 99), 2},
        {Record(2001, 6, 15, 12, 30, 31), 1},
        {Record(2001, 6, 15, 12, 30, 30, 51), 1},
        {Record(2001, 6, 15, 12, 30, 30, 49), 2},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(UtlCalendarTimeCompare(&base, &c.other), c.baseVersusOther);
        const uint32_t reverse = c.baseVersusOther == 0 ? 0 : 3 - c.baseVersusOther;
        EXPECT_EQ(UtlCalendarTimeCompare(&c.other, &base), reverse);
    }
}
