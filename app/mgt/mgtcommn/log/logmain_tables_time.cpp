// Month and zone names of log dates, and the date arithmetic that moves a
// record's date and time by a UTC offset.
#include "logint.h"

#include "utlcmd.h"

namespace {

constexpr uint8_t EXACT = 1;

constexpr uint32_t MONTHS_PER_YEAR = 12;
constexpr uint32_t FEBRUARY = 2;
constexpr uint32_t LEAP_CYCLE = 4;
constexpr uint32_t YEARS_PER_CENTURY = 100;
constexpr uint32_t CENTURY_PIVOT = 88;  // two-digit years from here on are 19xx
constexpr uint32_t YEAR_1900 = 1900;
constexpr uint32_t YEAR_2000 = 2000;
constexpr int64_t SECONDS_PER_DAY = 86400;
constexpr int64_t SECONDS_PER_HOUR = 3600;
constexpr int64_t SECONDS_PER_MINUTE = 60;

bool offsetIsSet_f(int32_t offset)
{
    return offset != LOG_UTC_OFFSET_NONE && offset != -LOG_UTC_OFFSET_NONE && offset != LOG_UTC_OFFSET_DEFAULT;
}

void dayForward_f(uint32_t *day, uint32_t *month, uint32_t *year)
{
    if (++*day <= logMonthDays(*month, *year))
        return;
    *day = 1;
    if (++*month > MONTHS_PER_YEAR) {
        *month = 1;
        *year = (*year + 1) % YEARS_PER_CENTURY;
    }
}

void dayBackward_f(uint32_t *day, uint32_t *month, uint32_t *year)
{
    if (--*day > 0)
        return;
    if (--*month == 0) {
        *month = MONTHS_PER_YEAR;
        *year = (*year + YEARS_PER_CENTURY - 1) % YEARS_PER_CENTURY;
    }
    *day = logMonthDays(*month, *year);
}

}  // namespace

const utlKeywordT logMonthTable_g[] = {
    {"\003JAN", EXACT, 0, 31}, {"\003FEB", EXACT, 0, 28}, {"\003MAR", EXACT, 0, 31},
    {"\003APR", EXACT, 0, 30}, {"\003MAY", EXACT, 0, 31}, {"\003JUN", EXACT, 0, 30},
    {"\003JUL", EXACT, 0, 31}, {"\003AUG", EXACT, 0, 31}, {"\003SEP", EXACT, 0, 30},
    {"\003OCT", EXACT, 0, 31}, {"\003NOV", EXACT, 0, 30}, {"\003DEC", EXACT, 0, 31},
    {nullptr, 0, 0, 0},
};

// Where several names share an offset the first names it.
const utlKeywordT logZoneTable_g[] = {
    {"\003UTC/GMT", EXACT, 0, 0},
    {"\003GMT", EXACT, 0, 0},
    {"\002UK", EXACT, 0, 0},
    {"\003BST/MET", EXACT, 0, 3600},
    {"\004AEST", EXACT, 0, 36000},
    {"\004AEDT", EXACT, 0, 39600},
    {"\004ACST", EXACT, 0, 34200},
    {"\004ACDT", EXACT, 0, 37800},
    {"\004AWST", EXACT, 0, 28800},
    {"\003NZST", EXACT, 0, 43200},
    {"\003NZDT", EXACT, 0, 46800},
    {"\003EST/CDT", EXACT, 0, static_cast<uint32_t>(-18000)},
    {"\003EDT", EXACT, 0, static_cast<uint32_t>(-14400)},
    {"\003CST/MDT", EXACT, 0, static_cast<uint32_t>(-21600)},
    {"\003CDT", EXACT, 0, static_cast<uint32_t>(-18000)},
    {"\003MST/PDT", EXACT, 0, static_cast<uint32_t>(-25200)},
    {"\003MDT", EXACT, 0, static_cast<uint32_t>(-21600)},
    {"\003PST", EXACT, 0, static_cast<uint32_t>(-28800)},
    {"\003PDT", EXACT, 0, static_cast<uint32_t>(-25200)},
    {"\003JST", EXACT, 0, 32400},
    {"\003JAPAN", EXACT, 0, 32400},
    {"\003ASIA", EXACT, 0, 28800},
    {"\003CHINA", EXACT, 0, 28800},
    {"\003MET", EXACT, 0, 3600},
    {"\002HK", EXACT, 0, 28800},
    {"\003SING", EXACT, 0, 28800},
    {"\003TAIWAN", EXACT, 0, 28800},
    {"\004NONE", EXACT, 0, static_cast<uint32_t>(LOG_UTC_OFFSET_NONE)},
    {"\003DEFAULT", EXACT, 0, static_cast<uint32_t>(LOG_UTC_OFFSET_DEFAULT)},
    {nullptr, 0, 0, 0},
};

uint32_t logFullYear(uint32_t year)
{
    return year >= CENTURY_PIVOT ? YEAR_1900 + year : YEAR_2000 + year;
}

uint32_t logMonthDays(uint32_t month, uint32_t year)
{
    if (month < 1 || month > MONTHS_PER_YEAR)
        return 0;
    const uint32_t days = logMonthTable_g[month - 1].value;
    return month == FEBRUARY && year % LEAP_CYCLE == 0 ? days + 1 : days;
}

uint32_t logDateTimeOffsetApply(uint32_t *day, uint32_t *month, uint32_t *year, uint32_t *hours,
                                uint32_t *minutes, uint32_t *seconds, int32_t offset)
{
    if (offset == LOG_UTC_OFFSET_DEFAULT)
        offset = logGlobal_g.utcOffset;
    if (!offsetIsSet_f(offset))
        return 0;
    int64_t total = static_cast<int64_t>(*hours) * SECONDS_PER_HOUR +
                    static_cast<int64_t>(*minutes) * SECONDS_PER_MINUTE + *seconds + offset;
    // A date outside the calendar cannot be carried through; its time still moves.
    const bool dateValid = logMonthDays(*month, *year) != 0 && *day >= 1;
    for (; total < 0; total += SECONDS_PER_DAY) {
        if (dateValid)
            dayBackward_f(day, month, year);
    }
    for (; total >= SECONDS_PER_DAY; total -= SECONDS_PER_DAY) {
        if (dateValid)
            dayForward_f(day, month, year);
    }
    *hours = static_cast<uint32_t>(total / SECONDS_PER_HOUR);
    *minutes = static_cast<uint32_t>(total % SECONDS_PER_HOUR / SECONDS_PER_MINUTE);
    *seconds = static_cast<uint32_t>(total % SECONDS_PER_MINUTE);
    return 1;
}
