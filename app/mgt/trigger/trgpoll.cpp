// The 5-second poll: the reboot check after start-up, the resource checks
// at every poll, and once a minute the periodic checks and the walk of the
// time queue.
#include "log.h"
#include "trgint.h"

namespace {

// Restart causes: a restart and a crash, each in two forms.
constexpr uint32_t CAUSE_RESTART_A = 1;
constexpr uint32_t CAUSE_CRASH_A = 2;
constexpr uint32_t CAUSE_RESTART_B = 3;
constexpr uint32_t CAUSE_CRASH_B = 4;

constexpr uint32_t PERCENT = 100;

// The restart cause as a reboot kind, or 0 when there is none to act on.
uint32_t rebootKind_f()
{
    uint32_t cause = 0;
    if (trgOpsGet()->restartCauseGet(&cause) == 0)
        return 0;
    if (cause == CAUSE_RESTART_A || cause == CAUSE_RESTART_B)
        return TRG_REBOOT_RESTART;
    if (cause == CAUSE_CRASH_A || cause == CAUSE_CRASH_B)
        return TRG_REBOOT_CRASH;
    return 0;
}

// The first poll after start-up handles the restart once; a cause that
// cannot be had is logged and polling goes on without reboot triggers.
void rebootPending_f()
{
    trgStateT &state = trgState_g;
    const uint32_t kind = rebootKind_f();
    if (kind != 0)
        trgRebootCheck(kind);
    else
        logTextGenerate(TRG_LOG_LEVEL, "TRG, restart cause not available - reboot triggers not checked\r\n");
    state.rebootCheckPending = 0;
}

bool clockJumped_f(uint32_t second)
{
    const uint32_t last = trgState_g.lastSecond;
    return second < last || second > last + TRG_CLOCK_JUMP_SECONDS;
}

// Walks the time queue from the saved position up to now.
void timeQueueWalk_f(const utlDateTimeT *now, uint32_t secondOfDay, uint32_t second)
{
    trgStateT &state = trgState_g;
    while (state.nextTimeEntry != nullptr && state.timeRingDone == 0) {
        trgTimeEntryT *entry = state.nextTimeEntry;
        if (entry->time > secondOfDay)
            break;
        if (entry->lastSecond == second) {
            state.timeRingDone = 1;
            break;
        }
        entry->lastSecond = second;
        const trgTriggerT *record = state.table[entry->trigger];
        if (entry->time / 60 == secondOfDay / 60 && record != nullptr &&
            trgDayCheck(now->weekday, record->params.time.days) != 0 &&
            trgSameMinute(&record->lastActivation, now) == 0)
            trgActivate(entry->trigger, 1, nullptr);
        state.nextTimeEntry = entry->ringNext;
    }
    state.minuteMark = second;
}

// Minutes since the phase minute: the interval itself at the phase minute,
// 0 before it.
uint32_t elapsed_f(uint32_t minute, uint32_t phase, uint32_t interval)
{
    if (phase < minute)
        return minute - phase;
    return phase == minute ? interval : 0;
}

bool crossed_f(const trgResourceParamsT &params, uint32_t value)
{
    if (params.lastSample == TRG_NO_SAMPLE)
        return false;
    const bool up = value >= params.threshold && params.lastSample < params.threshold &&
                    params.direction != TRG_DIRECTION_DOWN;
    const bool down = value <= params.threshold && params.lastSample > params.threshold &&
                      params.direction != TRG_DIRECTION_UP;
    return up || down;
}

trgTriggerT *enabledRecord_f(uint32_t n)
{
    trgTriggerT *record = trgState_g.table[n];
    return record != nullptr && record->enabled == 1 ? record : nullptr;
}

}  // namespace

void trgPollStart() { utlTimerStart(&trgState_g.pollTimer); }

void trgPollStop() { utlTimerStop(&trgState_g.pollTimer); }

void trgPollTimer(uintptr_t)
{
    trgStateT &state = trgState_g;
    ++state.counters.polls;
    if (state.rebootCheckPending != 0)
        rebootPending_f();
    state.pollActive = state.timeQueue != nullptr || state.periodicCount != 0 || state.resourceCount != 0 ? 1 : 0;
    if (state.enabled != 0 && state.pollActive != 0)
        trgPollWork();
    if (state.pollActive != 0)
        trgPollStart();
}

void trgPollWork()
{
    trgStateT &state = trgState_g;
    utlDateTimeT now{};
    uint32_t secondOfDay = 0;
    uint32_t second = 0;
    // Without a clock the checks that read it again do nothing.
    trgGetCurrentTime(&now, &secondOfDay, &second);
    if (clockJumped_f(second)) {
        trgTimeQueueBuild(0);
        trgPeriodicListBuild();
        trgResourceListBuild();
    }
    state.lastSecond = second;
    state.lastSecondOfDay = secondOfDay;
    for (uint32_t i = 0; i < state.resourceCount; ++i)
        trgResourceCheck(state.resource[i]);
    if (second / 60 == state.minuteMark / 60)
        return;
    ++state.counters.timeChecks;
    for (uint32_t i = 0; i < state.periodicCount; ++i)
        trgPeriodicCheck(state.periodic[i]);
    if (state.pollActive != 0 && state.nextTimeEntry != nullptr)
        timeQueueWalk_f(&now, secondOfDay, second);
}

void trgPeriodicCheck(uint32_t n)
{
    utlDateTimeT now{};
    uint32_t secondOfDay = 0;
    if (trgGetCurrentTime(&now, &secondOfDay, nullptr) == 0)
        return;
    const trgTriggerT *record = enabledRecord_f(n);
    if (record == nullptr)
        return;
    const trgPeriodicParamsT &params = record->params.periodic;
    if (params.interval == 0)
        return;
    const uint32_t elapsed = elapsed_f(secondOfDay / 60, params.phase, params.interval);
    const bool due = elapsed != 0 && elapsed % params.interval == 0 && trgSameMinute(&record->modified, &now) == 0;
    if (due && trgSameMinute(&record->lastActivation, &now) == 0 &&
        trgDayAndWindowCheck(record, &now, secondOfDay) != 0)
        trgActivate(n, 1, nullptr);
}

uint32_t trgResourceMeasure(const trgTriggerT *trigger, uint32_t *percent)
{
    const trgOpsT *ops = trgOpsGet();
    if (trigger->type == TRG_TYPE_CPU)
        return ops->cpuLoadGet(percent);
    uint32_t freeCount = 0;
    uint32_t total = 0;
    if (ops->buffersGet(&freeCount, &total) == 0 || total == 0 || freeCount > total)
        return 0;
    *percent = static_cast<uint32_t>(static_cast<uint64_t>(freeCount) * PERCENT / total);
    return 1;
}

void trgResourceCheck(uint32_t n)
{
    utlDateTimeT now{};
    uint32_t secondOfDay = 0;
    if (trgGetCurrentTime(&now, &secondOfDay, nullptr) == 0)
        return;
    trgTriggerT *record = enabledRecord_f(n);
    if (record == nullptr)
        return;
    uint32_t value = 0;
    if (trgResourceMeasure(record, &value) == 0)
        return;
    const bool fire = crossed_f(record->params.resource, value);
    record->params.resource.lastSample = value;
    if (fire && trgDayAndWindowCheck(record, &now, secondOfDay) != 0)
        trgActivate(n, 1, nullptr);
}

void trgRebootCheck(uint32_t kind)
{
    utlDateTimeT now{};
    uint32_t secondOfDay = 0;
    if (trgGetCurrentTime(&now, &secondOfDay, nullptr) == 0)
        return;
    for (uint32_t n = 1; n <= TRG_TRIGGER_MAX; ++n) {
        const trgTriggerT *record = enabledRecord_f(n);
        if (record != nullptr && record->type == TRG_TYPE_REBOOT && (record->params.reboot.rebootTypes & kind) != 0 &&
            trgDayAndWindowCheck(record, &now, secondOfDay) != 0)
            trgActivate(n, 1, nullptr);
    }
}
