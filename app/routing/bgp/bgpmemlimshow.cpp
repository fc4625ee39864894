// The back-off's display (SHOW BGP BACKOFF) and its configuration lines.
#include <iterator>

#include "bgpint.h"
#include "utlprint.h"

namespace {

constexpr uint32_t WORD_WIDTH_f = 14;
constexpr uint32_t NUMBER_WIDTH_f = 5;

const uint8_t *kw_f(const char *keyword) { return reinterpret_cast<const uint8_t *>(keyword); }
const uint8_t *const K_DISABLE_f = kw_f("\003DISABLE");
const uint8_t *const K_BACKOFF_f = kw_f("\003BACKOFF");

// The settings a fresh start has: upper 95, lower 90, multiplier 100, base
// 10 s, step 1, consecutive limit 5, no total limit.
constexpr uint32_t DEFAULTS_f[] = {95, 90, 100, 10, 1, 5, 0};

const char *notify_f(uint32_t active) { return active != 0 ? " TRUE" : "FALSE"; }

void number_f(uint32_t handle, const char *format, uint32_t value) { utlPrint(handle, format, value, NUMBER_WIDTH_f); }

}  // namespace

void bgpBackoffShow(uint32_t handle)
{
    const bgpBackOffT &s = bgpGlobal_g.backOffSettings;
    bgpBackOffCountsT counts{};
    bgpProcessBackOffCountsGet(&counts);
    uint32_t used = 0;
    utlFreePoolPercentGet(&used);
    utlPrint(handle, "BGP Backoff Stats:\r\n");
    utlPrint(handle, " Stat                      Value\r\n");
    utlPrint(handle, "---------------------------------\r\n");
    utlPrint(handle, "command status     %w\r\n", bgpGlobal_g.backOff != 0 ? "      ENABLED" : "     DISABLED",
             WORD_WIDTH_f);
    utlPrint(handle, "backOff state      %w\r\n", bgpProcessBackOffStateName(bgpGlobal_g.backOffState), WORD_WIDTH_f);
    number_f(handle, "total hist backOffs        %U\r\n", counts.history);
    number_f(handle, "total backOffs             %U\r\n", counts.total);
    number_f(handle, "total backOff Limit        %U\r\n", s.totalLimit);
    number_f(handle, "consecutive backOffs       %U\r\n", counts.consecutive);
    number_f(handle, "consecutive backOffs limit %U\r\n", s.consecutive);
    number_f(handle, "base Timeout               %U\r\n", s.baseTime);
    number_f(handle, "Timeout multiplier         %U%%\r\n", s.multiplier);
    number_f(handle, "Timeout step               %U\r\n", s.step);
    number_f(handle, "Timeout length (sec)       %U\r\n", s.currentTime);
    number_f(handle, "Mem Upper Threshold Value  %U%%\r\n", s.upper);
    utlPrint(handle, "Mem Upper Notify           %s\r\n", notify_f(counts.upperActive));
    number_f(handle, "Mem Lower Threshold Value  %U%%\r\n", s.lower);
    utlPrint(handle, "Mem Lower Notify           %s\r\n", notify_f(counts.lowerActive));
    number_f(handle, "Current Mem use            %U%%\r\n", used);
    utlPrint(handle, "----------------------------------\r\n");
}

void bgpBackoffConfigWrite(uint32_t handle)
{
    const bgpBackOffT &s = bgpGlobal_g.backOffSettings;
    const uint32_t values[] = {s.upper, s.lower, s.multiplier, s.baseTime, s.step, s.consecutive, s.totalLimit};
    bool changed = false;
    for (uint32_t i = 0; i < std::size(values); ++i)
        changed = changed || values[i] != DEFAULTS_f[i];
    if (changed)
        utlPrint(handle, "set bgp backoff=%u low=%u mult=%u base=%u step=%u cons=%u total=%u\r\n", s.upper, s.lower,
                 s.multiplier, s.baseTime, s.step, s.consecutive, s.totalLimit);
    if (bgpGlobal_g.backOff == 0)
        utlPrint(handle, "%k bgp %k\r\n", K_DISABLE_f, K_BACKOFF_f);
}
