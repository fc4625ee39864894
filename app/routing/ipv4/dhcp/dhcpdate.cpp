// Adding seconds to a date and time, for showing when a lease ends.
#include "dhcp.h"

namespace {

constexpr uint32_t YEARS_f = 100;  // two-digit years: 99 is followed by 0
constexpr uint32_t DECEMBER_f = 12;

uint32_t monthDays_f(uint32_t month, uint32_t year)
{
    switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    default:
        return year % 4 == 0 ? 29 : 28;
    }
}

void monthNext_f(uint32_t *month, uint32_t *year)
{
    if (*month >= DECEMBER_f) {
        *month = 1;
        *year = (*year + 1) % YEARS_f;
        return;
    }
    ++*month;
}

// value + add, less `limit` with a carry of 1 when it reaches it.
uint32_t carried_f(uint32_t value, uint32_t add, uint32_t limit, uint32_t *carry)
{
    value += add;
    *carry = value >= limit ? 1 : 0;
    return *carry != 0 ? value - limit : value;
}

}  // namespace

void dhcpDateTimeAddSeconds(const utlDateTimeT *from, utlDateTimeT *to, uint32_t seconds)
{
    uint32_t carry = 0;
    const uint32_t second = carried_f(from->second, seconds % 60, 60, &carry);
    seconds /= 60;
    const uint32_t minute = carried_f(from->minute, seconds % 60 + carry, 60, &carry);
    seconds /= 60;
    const uint32_t hour = carried_f(from->hour, seconds % 24 + carry, 24, &carry);
    uint32_t days = seconds / 24 + carry;
    to->second = static_cast<uint8_t>(second);
    to->minute = static_cast<uint8_t>(minute);
    to->hour = static_cast<uint8_t>(hour);
    to->weekday = static_cast<uint8_t>((from->weekday + days) % 7);
    uint32_t month = from->month;
    uint32_t day = from->day;
    uint32_t year = from->year;
    if (days != 0) {
        const uint32_t left = monthDays_f(month, year) > day ? monthDays_f(month, year) - day : 0;
        if (days <= left) {
            day += days;
        } else {
            days -= left;
            monthNext_f(&month, &year);
            while (days > monthDays_f(month, year)) {
                days -= monthDays_f(month, year);
                monthNext_f(&month, &year);
            }
            day = days;
        }
    }
    to->month = static_cast<uint8_t>(month);
    to->day = static_cast<uint8_t>(day);
    to->year = static_cast<uint8_t>(year);
}
