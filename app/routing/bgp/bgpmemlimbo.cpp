// The memory back-off: while the buffer pool is nearly full BGP's processes
// stop for a time, longer with each back-off of one episode, and past the
// consecutive or the total limit every peer is disabled. Two watches of the
// free-list service drive it: the upper one (pool use at or above the upper
// threshold) is on while NORMAL, the lower one (at or below the lower
// threshold) while BACKED OFF. The watches are looked at whenever one of
// BGP's free lists takes or gives back a pool buffer, so their callbacks run
// inside BGP's own allocations: they only switch watches, log, start the
// timer and queue the peers' STOP events.
#include <algorithm>
#include <iterator>

#include "bgpcmd.h"
#include "bgpint.h"
#include "bgpmemlimlog.h"
#include "cmd.h"
#include "log.h"
#include "utlmsg.h"
#include "utltimer.h"

namespace {

constexpr uint32_t UPPER_DEFAULT_f = 95;
constexpr uint32_t LOWER_DEFAULT_f = 90;
constexpr uint32_t PERCENT_f = 100;

constexpr const char *STATE_NAMES_f[] = {"       NORMAL", "     DISABLED", "   BACKED OFF", "PEER DISABLED"};

struct watchT {
    uint32_t identifier;
    uint32_t registered;  // 1 once the free-list service took it
    const char *name;     // "Upper" or "Lower"
};

// The back-off's own record beside its settings in bgpGlobal_g.
struct backOffRunT {
    watchT upper;
    watchT lower;
    uint32_t total;        // back-offs since the last return to NORMAL
    uint32_t history;      // back-offs since start-up
    uint32_t consecutive;  // consecutive back-offs of this episode
    utlTimerT timer;
};
backOffRunT run_f{{0, 0, "Upper"}, {0, 0, "Lower"}, 0, 0, 0, {}};

bgpBackOffT &settings_f() { return bgpGlobal_g.backOffSettings; }

void stateSet_f(uint32_t state) { bgpGlobal_g.backOffState = state; }

bool enabled_f() { return bgpGlobal_g.backOff != 0; }

void log_f(const char *format, auto... values)
{
    logMessageGenerate("bgpmemlimbo", __LINE__, BGP_MODULE_ID, BGP_MEM_LOG_TYPE, BGP_MEM_LOG_SUBTYPE_BACKOFF,
                       BGP_MEM_LOG_SEVERITY, BGP_MEM_LOG_REFERENCE, 0, 0, format, values...);
}

// Switches a watch on or off; a refusal is logged.
bool watchSwitch_f(const watchT &watch, bool on)
{
    if (watch.registered != 0 &&
        utlFreeWatchActiveSet(watch.identifier, BGP_MODULE_ID, on ? 1 : 0) == UTL_FREE_OK)
        return true;
    log_f(BGP_MEM_LOG_SWITCH_REFUSED, watch.name, on ? "True" : "False");
    return false;
}

bool watchActive_f(const watchT &watch)
{
    uint32_t active = 0;
    return watch.registered != 0 && utlFreeWatchActiveGet(watch.identifier, BGP_MODULE_ID, &active) == UTL_FREE_OK &&
           active != 0;
}

// The operator hears of a refused switch when a command asked for it.
bool commandSwitch_f(const cmdContextT *context, const watchT &watch, bool on)
{
    if (watchSwitch_f(watch, on))
        return true;
    if (context != nullptr)
        bgpCmdError(context, BGP_MSG_THRESHOLD_FAILED, watch.name);
    return false;
}

// Watching for the pool filling (NORMAL) or for it emptying (BACKED OFF).
bool watchHigh_f(const cmdContextT *context)
{
    return commandSwitch_f(context, run_f.lower, false) && commandSwitch_f(context, run_f.upper, true);
}

bool watchLow_f() { return watchSwitch_f(run_f.upper, false) && watchSwitch_f(run_f.lower, true); }

bool watchNone_f(const cmdContextT *context)
{
    return commandSwitch_f(context, run_f.lower, false) && commandSwitch_f(context, run_f.upper, false);
}

void reset_f()
{
    settings_f().currentTime = settings_f().baseTime;
    run_f.total = 0;
    run_f.consecutive = 0;
    utlTimerStop(&run_f.timer);
}

// Every step-th back-off of an episode lengthens the next by the multiplier.
void step_f()
{
    bgpBackOffT &s = settings_f();
    if (s.step == 0 || run_f.total % s.step != 0)
        return;
    const uint64_t longer = uint64_t{s.currentTime} * s.multiplier / PERCENT_f;
    s.currentTime = static_cast<uint32_t>(std::clamp<uint64_t>(longer, 1, UINT32_MAX));
}

// The last resort: every peer goes down. Disabling the last one runs the
// last-peer command, which takes both watches off.
uint32_t peersDisable_f()
{
    reset_f();
    bgpPeerDisableAll();
    stateSet_f(BGP_BACKOFF_PEER_DISABLED);
    return 1;
}

// The pool is (still) over the upper threshold: back off, or give up.
uint32_t memoryHigh_f()
{
    const bgpBackOffT &s = settings_f();
    if (bgpGlobal_g.backOffState == BGP_BACKOFF_BACKED_OFF) {
        ++run_f.consecutive;
        ++run_f.total;
        ++run_f.history;
        const bool consecutiveReached = s.consecutive != 0 && run_f.consecutive >= s.consecutive;
        if (consecutiveReached)
            log_f(BGP_MEM_LOG_PEERS_DISABLED, "Consecutive", run_f.consecutive);
        if (s.totalLimit != 0 && run_f.total >= s.totalLimit) {
            log_f(BGP_MEM_LOG_PEERS_DISABLED, "Total", run_f.total);
            return peersDisable_f();
        }
        if (consecutiveReached)
            return peersDisable_f();
    } else {
        if (!watchLow_f())
            return 0;
        log_f(BGP_MEM_LOG_CROSSED, "Upper", "Lower", s.lower);
        stateSet_f(BGP_BACKOFF_BACKED_OFF);
        if (s.totalLimit == 0 && s.consecutive == 0)
            return peersDisable_f();
    }
    log_f(BGP_MEM_LOG_BACKING_OFF, s.upper, s.currentTime, run_f.consecutive);
    utlTimerTimeoutSet(&run_f.timer, s.currentTime);
    utlTimerStart(&run_f.timer);
    step_f();
    return 1;
}

uint32_t memoryLow_f()
{
    if (!watchSwitch_f(run_f.lower, false) || !watchSwitch_f(run_f.upper, true))
        return 0;
    log_f(BGP_MEM_LOG_CROSSED, "Lower", "Upper", settings_f().upper);
    reset_f();
    stateSet_f(BGP_BACKOFF_NORMAL);
    return 1;
}

uint32_t enable_f(const cmdContextT *context)
{
    stateSet_f(BGP_BACKOFF_PEER_DISABLED);
    if (bgpGlobal_g.enabledPeerCount == 0) {
        bgpGlobal_g.backOff = 1;
        return 1;
    }
    if (!watchHigh_f(context))
        return 0;
    reset_f();
    stateSet_f(BGP_BACKOFF_NORMAL);
    bgpGlobal_g.backOff = 1;
    return 1;
}

uint32_t disable_f(const cmdContextT *context)
{
    reset_f();
    stateSet_f(BGP_BACKOFF_DISABLED);
    bgpGlobal_g.backOff = 0;
    return watchNone_f(context) ? 1 : 0;
}

uint32_t firstPeer_f()
{
    stateSet_f(BGP_BACKOFF_PEER_DISABLED);
    if (!enabled_f())
        return 1;
    if (!watchHigh_f(nullptr))
        return 0;
    reset_f();
    stateSet_f(BGP_BACKOFF_NORMAL);
    return 1;
}

uint32_t lastPeer_f()
{
    stateSet_f(BGP_BACKOFF_PEER_DISABLED);
    if (!enabled_f())
        return 1;
    reset_f();
    return watchNone_f(nullptr) ? 1 : 0;
}

const char *stateName_f() { return bgpProcessBackOffStateName(bgpGlobal_g.backOffState); }

void bgpProcessBackoffThresholdUpper(uint32_t, utlFreeListT *, uintptr_t)
{
    bgpTracePrint("bgpProcessBackoffThresholdUpper: State=%s\r\n", stateName_f());
    if (bgpGlobal_g.backOffState == BGP_BACKOFF_NORMAL)
        bgpProcessRunBackOffCommand(BGP_BACKOFF_CMD_MEM_HIGH, nullptr);
}

void bgpProcessBackoffThresholdLower(uint32_t, utlFreeListT *, uintptr_t)
{
    bgpTracePrint("bgpProcessBackoffThresholdLower: State=%s\r\n", stateName_f());
    if (bgpGlobal_g.backOffState != BGP_BACKOFF_DISABLED)
        bgpProcessRunBackOffCommand(BGP_BACKOFF_CMD_MEM_LOW, nullptr);
}

// The watches are looked at only when one of BGP's lists changes its pool
// buffers, which a backed-off BGP may not do for a long time: so the end of
// the back-off time reads the pool itself, and a pool that fell to the
// lower threshold meanwhile ends the episode instead of counting another
// back-off against the peers.
void bgpProcessMemHighBackOffTimerCallback(uintptr_t)
{
    bgpTracePrint("bgpProcessMemHighBackOffTimerCallback\r\n");
    uint32_t used = 0;
    utlFreePoolPercentGet(&used);
    const bool low = bgpGlobal_g.backOffState == BGP_BACKOFF_BACKED_OFF && used <= settings_f().lower;
    bgpProcessRunBackOffCommand(low ? BGP_BACKOFF_CMD_MEM_LOW : BGP_BACKOFF_CMD_MEM_HIGH, nullptr);
}

void watchRegister_f(watchT *watch, uint32_t type, uint32_t threshold, utlFreeWatchAlarmFnT alarm)
{
    if (watch->registered != 0)
        utlFreeWatchRemove(BGP_MODULE_ID, watch->identifier);
    watch->registered = 0;
    const utlFreeWatchSettingsT given{threshold, nullptr, alarm};
    if (utlFreeWatchAdd(BGP_MODULE_ID, type, &given, &watch->identifier) == UTL_FREE_OK) {
        watch->registered = 1;
        return;
    }
    log_f(BGP_MEM_LOG_NO_WATCH, "BACKOFF", watch->name, threshold);
    bgpGlobal_g.backOff = 0;
}

// A threshold change the watch must take first.
bool thresholdSet_f(const cmdContextT *context, const watchT &watch, uint32_t *threshold, uint32_t value)
{
    if (watch.registered == 0 || utlFreeWatchThresholdSet(watch.identifier, BGP_MODULE_ID, value) != UTL_FREE_OK) {
        log_f(BGP_MEM_LOG_THRESHOLD_REFUSED, watch.name, value);
        bgpCmdError(context, BGP_MSG_THRESHOLD_FAILED, watch.name);
        return false;
    }
    *threshold = value;
    bgpCmdMsg(context->handle, UTL_MSG_SEVERITY_INFO, BGP_MSG_THRESHOLD, watch.name, value);
    return true;
}

}  // namespace

void bgpProcessBackOffDefaultsGet(bgpBackOffT *values)
{
    values->totalLimit = 0;
    values->consecutive = 5;
    values->multiplier = 100;
    values->baseTime = 10;
    values->step = 1;
}

void bgpProcessBackOffInit()
{
    if (run_f.timer.tag == UTL_TIMER_TAG)
        utlTimerStop(&run_f.timer);
    utlTimerInit(&run_f.timer, UTL_TIMER_TICK_1S, bgpProcessMemHighBackOffTimerCallback, 0);
    bgpBackOffT &s = settings_f();
    stateSet_f(BGP_BACKOFF_DISABLED);
    bgpGlobal_g.backOff = 1;
    s.upper = UPPER_DEFAULT_f;
    watchRegister_f(&run_f.upper, UTL_FREE_WATCH_POOL_PERCENT, s.upper, bgpProcessBackoffThresholdUpper);
    s.lower = LOWER_DEFAULT_f;
    watchRegister_f(&run_f.lower, UTL_FREE_WATCH_POOL_PERCENT_LOW, s.lower, bgpProcessBackoffThresholdLower);
    bgpProcessBackOffDefaultsGet(&s);
    s.currentTime = s.baseTime;
    run_f.total = 0;
    run_f.consecutive = 0;
    run_f.history = 0;
    bgpProcessRunBackOffCommand(BGP_BACKOFF_CMD_LAST_PEER, nullptr);
}

uint32_t bgpProcessRunBackOffCommand(uint32_t command, const cmdContextT *context)
{
    bgpTracePrint("bgpProcessRunBackOffCommand\r\n");
    switch (command) {
    case BGP_BACKOFF_CMD_ENABLE: return enable_f(context);
    case BGP_BACKOFF_CMD_DISABLE: return disable_f(context);
    case BGP_BACKOFF_CMD_MEM_HIGH: return memoryHigh_f();
    case BGP_BACKOFF_CMD_MEM_LOW: return memoryLow_f();
    case BGP_BACKOFF_CMD_FIRST_PEER: return firstPeer_f();
    case BGP_BACKOFF_CMD_LAST_PEER: return lastPeer_f();
    default: return 1;
    }
}

uint32_t bgpProcessBackOffUpperSet(const cmdContextT *context, uint32_t upper, uint32_t lower)
{
    if (lower >= upper) {
        bgpCmdError(context, BGP_MSG_BACKOFF_TOO_LOW, upper, lower);
        return 0;
    }
    return thresholdSet_f(context, run_f.upper, &settings_f().upper, upper) ? 1 : 0;
}

uint32_t bgpProcessBackOffLowerSet(const cmdContextT *context, uint32_t lower)
{
    return thresholdSet_f(context, run_f.lower, &settings_f().lower, lower) ? 1 : 0;
}

void bgpProcessBackOffCountsGet(bgpBackOffCountsT *counts)
{
    counts->total = run_f.total;
    counts->history = run_f.history;
    counts->consecutive = run_f.consecutive;
    counts->upperActive = watchActive_f(run_f.upper) ? 1 : 0;
    counts->lowerActive = watchActive_f(run_f.lower) ? 1 : 0;
}

const char *bgpProcessBackOffStateName(uint32_t state)
{
    return state < std::size(STATE_NAMES_f) ? STATE_NAMES_f[state] : "?";
}
