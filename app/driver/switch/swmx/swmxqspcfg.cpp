// The storm settings of one traffic conditioner: its record made, changed
// or removed from the five words status, action, rate, timeout and window,
// and the first poll of a record that is watching its port.
#include <algorithm>

#include "swmxmain.h"
#include "swmxqosint.h"
#include "swmxqspint.h"

namespace {

constexpr int32_t STATUS_DISABLE = 0;
constexpr int32_t STATUS_ENABLE = 1;
constexpr int32_t STATUS_UNCHANGED = 2;
constexpr uint32_t ACTION_UNCHANGED = 3;
constexpr int32_t UNCHANGED = -3;
constexpr int32_t NONE = -1;
constexpr int32_t WINDOW_SHORTEST = 100;  // ms: one sample table slot per tick
constexpr uint32_t MS_PER_TICK = 100;
constexpr uint32_t MS_PER_100S = 100000;
constexpr uint32_t TICKS_PER_SECOND = 10;

struct wordsT {
    int32_t status;
    int32_t action;
    int32_t rate;
    int32_t timeout;
    int32_t window;
};

// Whether the request sets a window (-1, none, leaves it as -3 does).
bool windowGiven_f(const wordsT &w)
{
    return w.window != UNCHANGED && w.window != NONE;
}

// A window shorter than the sample table covers, or of 0, would divide by
// zero; a record that is being removed needs none.
bool windowUsable_f(const wordsT &w)
{
    return w.status == STATUS_DISABLE || !windowGiven_f(w) || w.window >= WINDOW_SHORTEST;
}

void actionStore_f(swmxQspConfigT *record, const wordsT &w)
{
    if (static_cast<uint32_t>(w.action) != ACTION_UNCHANGED)
        record->action = static_cast<uint32_t>(w.action);
}

// A running restore timer keeps the expiry it has.
void timeoutStore_f(swmxQspConfigT *record, const wordsT &w)
{
    if (w.timeout == UNCHANGED)
        return;
    if (w.timeout == NONE) {
        swmxQspRestoreTicksSet(record, 0);
        return;
    }
    const uint64_t ticks = uint64_t{static_cast<uint32_t>(w.timeout)} * TICKS_PER_SECOND;
    swmxQspRestoreTicksSet(record, static_cast<uint32_t>(std::min<uint64_t>(ticks, UINT32_MAX)));
}

// The threshold is rate x window, so a new window without a new rate keeps
// the rate: the bits a window allows follow the window.
void windowStore_f(swmxQspConfigT *record, const wordsT &w)
{
    if (!windowGiven_f(w))
        return;
    const uint32_t window = static_cast<uint32_t>(w.window);
    if (record->window != 0)
        record->rateLimit = record->rateLimit / record->window * window;
    record->window = window;
    utlTimerTimeoutSet(&record->pollTimer, record->window / MS_PER_TICK);
    record->pollsPer100s = MS_PER_100S / record->window;
    swmxQspSamplesClear(record);
}

// The bits the rate (kbit/s) allows in one window (ms): rate x window, in
// 64 bits, so every rate and window the command accepts fits exactly.
int32_t rateStore_f(swmxQspConfigT *record, const wordsT &w)
{
    if (w.rate == UNCHANGED)
        return SWMX_QOS_DONE;
    if (!windowGiven_f(w)) {
        swmxQosError(1, "swmxQspStormProtectionConfigure: (%u)\r\n  Window expected to be set\r\n", __LINE__);
        return SWMX_QOS_CONFLICT;
    }
    record->rateLimit = uint64_t{static_cast<uint32_t>(w.rate)} * record->window;
    return SWMX_QOS_DONE;
}

// Removing a record that acts restores its ports first.
int32_t recordRemove_f(swmxQspConfigT *record)
{
    if (record->actionState != SWMX_QSP_NO_ACTION)
        swmxQspDisabledPortTimeout(reinterpret_cast<uintptr_t>(record));
    swmxQspConfigRemove(record);
    return SWMX_QOS_DONE;
}

// A record without a window has nothing to measure against yet; one whose
// port storm protection holds down or out of a VLAN waits for the action
// to end.
void firstPoll_f(swmxQspConfigT *record)
{
    if (record->window == 0 || swmxQspPortIsDisabled(record->port) != 0 ||
        swmxQspPortIsDisabledByVlan(record->port, 0) != 0)
        return;
    swmxQspStormProtectionPoll(reinterpret_cast<uintptr_t>(record));
}

}  // namespace

int32_t swmxQspStormProtectionConfigure(swmxDynT *mxDynPt, uint32_t trafCondId, int32_t trafClassId,
                                        absPortNumT port, const int32_t *values)
{
    if (values == nullptr || mxDynPt == nullptr) {
        swmxQosError(1, "swmxQspStormProtectionConfigure: (%u)\r\n  Invalid storm protection parameters\r\n",
                     __LINE__);
        return SWMX_ERR_INVALID;
    }
    const wordsT w{values[0], values[1], values[2], values[3], values[4]};
    swmxQspTrace(SWMX_QSP_TAG_CONFIGURE,
                 "QSP: Configuring, \r\n  trafCondId=%u, trafClassId=%u, port=%P\r\n\tstatus=%u, action=%u, "
                 "rate=%u, window=%u, timeout=%u\r\n",
                 trafCondId, trafClassId, switchPortGetDisplayNum(port), w.status, w.action, w.rate, w.window,
                 w.timeout);
    if (!windowUsable_f(w)) {
        swmxQosError(1, "swmxQspStormProtectionConfigure: (%u)\r\n  Invalid window %u ms\r\n", __LINE__, w.window);
        return SWMX_ERR_INVALID;
    }
    swmxQspConfigT *record = swmxQspConfigFind(trafCondId);
    if (record == nullptr) {
        if (w.status == STATUS_DISABLE || w.status == STATUS_UNCHANGED)
            return SWMX_QOS_NOT_HERE;
        if (w.status != STATUS_ENABLE) {
            swmxQosError(1,
                         "swmxQspStormProtectionConfigure: (%u)\r\n  Could not configure storm protection for traf "
                         "cond %u\r\n",
                         __LINE__, trafCondId);
            return SWMX_QOS_CONFLICT;
        }
        record = swmxQspConfigCreate(mxDynPt, trafCondId, trafClassId, port);
        if (record == nullptr) {
            swmxQosError(1, "swmxQspStormProtectionConfigure: (%u)\r\n  Out of malloc memory\r\n", __LINE__);
            return SWMX_QOS_NO_POLICY_MEMORY;
        }
    } else if (w.status == STATUS_DISABLE) {
        return recordRemove_f(record);
    }
    actionStore_f(record, w);
    timeoutStore_f(record, w);
    windowStore_f(record, w);
    if (const int32_t result = rateStore_f(record, w); result < 0)
        return result;
    firstPoll_f(record);
    return SWMX_QOS_DONE;
}
