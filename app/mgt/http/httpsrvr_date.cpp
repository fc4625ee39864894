// The dates of the HTTP server's response header, in the form HTTP gives
// them ("Sun, 03 Jan 2027 19:56:02 GMT"), from the UTC clock: the Date of
// a 200 answer and the Expires time one hour ahead of a binary file.
#include "httpsrvrint.h"
#include "utlsprint.h"

namespace {

constexpr const char *DAY_NAMES[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char *MONTH_NAMES[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr uint32_t WEEKDAY_MAX = 6;
constexpr uint32_t MONTH_MAX = 12;
constexpr uint32_t HOURS_PER_DAY = 24;
constexpr char DATE_ERROR[] = "ERROR";

bool valid_f(const utlDateTimeT *now)
{
    return now->kind == UTL_DATE_TIME_KIND_DATE_TIME && now->month >= 1 && now->month <= MONTH_MAX &&
           now->weekday <= WEEKDAY_MAX;
}

}  // namespace

void httpServerDateLine(const utlDateTimeT *now, char *line)
{
    if (!valid_f(now)) {
        utlSnprint(line, HTTP_DATE_LINE_SIZE, "Date: %s %T GMT\r\n", DATE_ERROR, now);
        return;
    }
    utlSnprint(line, HTTP_DATE_LINE_SIZE, "Date: %s, %d %s %u %T GMT\r\n", DAY_NAMES[now->weekday], now->day, 2,
               MONTH_NAMES[now->month - 1], utlDateTimeFullYear(now->year), now);
}

void httpServerExpiresLine(const utlDateTimeT *now, char *line)
{
    if (!valid_f(now)) {
        utlSnprint(line, HTTP_DATE_LINE_SIZE, "Expires: %s GMT\r\n", DATE_ERROR);
        return;
    }
    utlDateTimeT later = *now;
    later.hour = static_cast<uint8_t>(later.hour + 1);
    if (later.hour == HOURS_PER_DAY) {
        later.hour = 0;
        utlDateTimeDaysAdd(&later, 1);
    }
    utlSnprint(line, HTTP_DATE_LINE_SIZE, "Expires: %s, %d %s %u %d:%d:%d GMT\r\n", DAY_NAMES[later.weekday],
               later.day, 2, MONTH_NAMES[later.month - 1], utlDateTimeFullYear(later.year), later.hour, 2,
               later.minute, 2, later.second, 2);
}
