// The validity period of a certificate made on the switch: one calendar
// year, written in the time type RFC 5280 asks for the year.
#include "pkimcertint.h"
#include "utlasn1.h"

namespace {

constexpr uint32_t UTC_TIME_LAST_YEAR_f = 2049;
constexpr uint8_t FEBRUARY_f = 2;
constexpr uint8_t LEAP_DAY_f = 29;

bool leapYear_f(uint32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

void mmanValidityEnd(const utlDateTimeT *from, utlDateTimeT *to)
{
    *to = *from;
    const uint32_t year = utlDateTimeFullYear(from->year) + 1;
    to->year = static_cast<uint8_t>(year % 100);
    if (to->month == FEBRUARY_f && to->day == LEAP_DAY_f && !leapYear_f(year))
        to->day = LEAP_DAY_f - 1;
}

uint32_t mmanCertTimeEncode(uint8_t *buffer, uint32_t size, const utlDateTimeT *time)
{
    if (utlDateTimeFullYear(time->year) <= UTC_TIME_LAST_YEAR_f)
        return utlAsn1UtcTimeEncode(buffer, size, time);
    return utlAsn1GenTimeEncode(buffer, size, time);
}
