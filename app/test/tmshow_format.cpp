// The number formats the result displays share: durations in minutes and
// the share of good frames in tenths of a percent.
#include <cstdio>

#include "tm.h"

namespace {

constexpr uint32_t HALF_MINUTE = TM_MINUTE_HUNDREDTHS / 2;
constexpr uint32_t MINUTES_SHOWN_MAX = 99999;
constexpr uint32_t PERCENT_SCALE_LIMIT = 100000;

}  // namespace

void tmDurationFormat(uint32_t value, char (&out)[8])
{
    if (value == 0) {
        std::snprintf(out, sizeof out, "%5u", 0u);
    } else if (value < HALF_MINUTE) {
        std::snprintf(out, sizeof out, "  < 1");
    } else if (value > MINUTES_SHOWN_MAX * TM_MINUTE_HUNDREDTHS) {
        std::snprintf(out, sizeof out, "99999+");
    } else {
        const uint32_t minutes = value / TM_MINUTE_HUNDREDTHS + (value % TM_MINUTE_HUNDREDTHS >= HALF_MINUTE ? 1 : 0);
        std::snprintf(out, sizeof out, "%5u", minutes);
    }
}

uint32_t tmPercentGood(uint32_t good, uint32_t bad)
{
    if (good == 0 && bad == 0)
        return 0;
    while (good >= PERCENT_SCALE_LIMIT || bad >= PERCENT_SCALE_LIMIT) {
        good /= 10;
        bad /= 10;
    }
    uint32_t share = 10000 * good / (good + bad);
    if (share % 10 >= 5)
        share += 10;
    return share / 10;
}

void tmPercentFormat(uint32_t value, char (&out)[8])
{
    if (value > 1000)
        std::snprintf(out, sizeof out, "-----");
    else
        std::snprintf(out, sizeof out, "%*s%u.%u", value < 100 ? 2 : value < 1000 ? 1 : 0, "", value / 10, value % 10);
}
