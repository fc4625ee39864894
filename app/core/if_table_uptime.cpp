// The up-time text of the interface displays: "  1 days 00:00:00", or the
// time alone under one day, aligned under the days.
#include "if_table.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t TICKS_PER_SECOND = 100;
constexpr uint32_t SECONDS_PER_DAY = 86400;
constexpr uint32_t SECONDS_PER_HOUR = 3600;
constexpr uint32_t SECONDS_PER_MINUTE = 60;
constexpr uint32_t TWO_DIGITS = 2;
constexpr uint32_t DAYS_WIDTH = 3;

}  // namespace

void sysUptimeFormat(uint32_t ticks, char *buffer)
{
    const uint32_t seconds = ticks / TICKS_PER_SECOND;
    const uint32_t days = seconds / SECONDS_PER_DAY;
    const uint32_t rest = seconds % SECONDS_PER_DAY;
    const uint32_t hours = rest / SECONDS_PER_HOUR;
    const uint32_t minutes = rest % SECONDS_PER_HOUR / SECONDS_PER_MINUTE;
    const uint32_t secs = rest % SECONDS_PER_MINUTE;
    if (days != 0) {
        utlSprint(buffer, "%U days %d:%d:%d", days, DAYS_WIDTH, hours, TWO_DIGITS, minutes,
                  TWO_DIGITS, secs, TWO_DIGITS);
    } else {
        utlSprint(buffer, "         %d:%d:%d", hours, TWO_DIGITS, minutes, TWO_DIGITS, secs,
                  TWO_DIGITS);
    }
}
