// The verdict of a row's modes and of a completed row.
#include "tm.h"
#include "tmshowint.h"

namespace {

constexpr uint32_t PASS_SHARE = 999;   // 99.9 %, in tenths of a percent

}  // namespace

bool tmModeEnabled(const tmTestT *test, uint32_t mode)
{
    return mode < tmTypeModes(test->type) && mode < TM_MODES_MAX &&
           (test->modeEnable == nullptr || test->modeEnable[mode] != 0);
}

bool tmModeActive(const tmModeStatsT &stats)
{
    return (stats.time != 0 && stats.framesSent != 0) || stats.controlVerdict != TM_CONTROL_NONE;
}

bool tmModeShareGood(const tmTestT *test, const tmModeStatsT &stats)
{
    return test->signalOnly != 0 || tmPercentGood(stats.good, stats.bad) >= PASS_SHARE;
}

BOOL tmTestRowPasses(uint32_t row)
{
    const tmTestT *test = tmTestRowGet(row);
    if (test == nullptr || test->resultState != TM_RESULT_COMPLETE)
        return FALSE;
    for (uint32_t mode = 0; mode < TM_MODES_MAX; ++mode) {
        if (!tmModeEnabled(test, mode))
            continue;
        const tmModeStatsT &stats = test->modes[mode];
        if (!tmModeActive(stats))
            continue;
        if (stats.controlVerdict == TM_CONTROL_BAD)
            return FALSE;
        if (stats.time != 0 && stats.framesSent != 0 && !tmModeShareGood(test, stats))
            return FALSE;
    }
    return TRUE;
}
