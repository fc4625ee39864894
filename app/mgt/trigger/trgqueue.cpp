// The poll structures: the time queue (enabled time triggers in ascending
// time, closed into a ring) and the periodic and resource lists.
#include <array>

#include "log.h"
#include "trgint.h"

namespace {

// The entry pool and its free list, linked through `next`.
std::array<trgTimeEntryT, TRG_TRIGGER_MAX> entries_f;
trgTimeEntryT *free_f = nullptr;
bool poolReady_f = false;

void poolCreate_f()
{
    if (poolReady_f)
        return;
    for (trgTimeEntryT &entry : entries_f) {
        entry.next = free_f;
        free_f = &entry;
    }
    poolReady_f = true;
}

trgTimeEntryT *entryTake_f()
{
    trgTimeEntryT *entry = free_f;
    if (entry != nullptr)
        free_f = entry->next;
    return entry;
}

// Before the first entry whose time is equal or greater, so that of equal
// times the later inserted (higher numbered) comes first.
void entryInsert_f(trgTimeEntryT *entry)
{
    trgTimeEntryT **link = &trgState_g.timeQueue;
    while (*link != nullptr && (*link)->time < entry->time)
        link = &(*link)->next;
    entry->next = *link;
    *link = entry;
}

void ringClose_f()
{
    trgTimeEntryT *first = trgState_g.timeQueue;
    for (trgTimeEntryT *entry = first; entry != nullptr; entry = entry->next)
        entry->ringNext = entry->next != nullptr ? entry->next : first;
}

// The first entry not earlier, in whole minutes, than the second of the
// day; tomorrow's first when every entry is earlier.
trgTimeEntryT *entryFrom_f(uint32_t secondOfDay)
{
    for (trgTimeEntryT *entry = trgState_g.timeQueue; entry != nullptr; entry = entry->next) {
        if (entry->time / 60 >= secondOfDay / 60)
            return entry;
    }
    return trgState_g.timeQueue;
}

// The resource list seeds each trigger with the measurement its check
// makes, so that a value already past the threshold is no crossing.
void resourceSeed_f(trgTriggerT *record)
{
    uint32_t percent = 0;
    record->params.resource.lastSample =
        trgResourceMeasure(record, &percent) != 0 ? percent : TRG_NO_SAMPLE;
}

}  // namespace

void trgTimeQueueFree()
{
    poolCreate_f();
    trgStateT &state = trgState_g;
    while (state.timeQueue != nullptr) {
        trgTimeEntryT *entry = state.timeQueue;
        state.timeQueue = entry->next;
        *entry = {};
        entry->next = free_f;
        free_f = entry;
    }
}

void trgTimeQueueBuild(uint32_t newDay)
{
    trgStateT &state = trgState_g;
    if (state.enabled != 1)
        return;
    ++state.counters.queueRebuilds;
    trgTimeQueueFree();
    state.nextTimeEntry = nullptr;
    for (uint32_t n = 1; n <= TRG_TRIGGER_MAX; ++n) {
        const trgTriggerT *record = state.table[n];
        if (record == nullptr || record->enabled != 1 || record->type != TRG_TYPE_TIME)
            continue;
        trgTimeEntryT *entry = entryTake_f();
        if (entry == nullptr) {
            logTextGenerate(TRG_LOG_LEVEL, "TRG, failed to allocate new circular queue entry\r\n");
            continue;
        }
        *entry = {n, record->params.time.time, 0, nullptr, nullptr};
        entryInsert_f(entry);
    }
    ringClose_f();
    if (trgGetCurrentTime(nullptr, &state.lastSecondOfDay, &state.lastSecond) == 0)
        return;
    if (newDay != 0) {
        // From midnight: the minute mark just before it lets 00:00 be walked.
        state.lastSecond -= state.lastSecondOfDay;
        state.minuteMark = state.lastSecond - 1;
        state.lastSecondOfDay = 0;
    }
    state.nextTimeEntry = entryFrom_f(state.lastSecondOfDay);
    trgPollStart();
    state.pollActive = 1;
    state.timeRingDone = 0;
}

void trgPeriodicListBuild()
{
    trgStateT &state = trgState_g;
    state.periodicCount = 0;
    for (uint32_t n = 1; n <= TRG_TRIGGER_MAX; ++n) {
        const trgTriggerT *record = state.table[n];
        if (record != nullptr && record->type == TRG_TYPE_PERIODIC)
            state.periodic[state.periodicCount++] = static_cast<uint8_t>(n);
    }
}

void trgResourceListBuild()
{
    trgStateT &state = trgState_g;
    state.resourceCount = 0;
    for (uint32_t n = 1; n <= TRG_TRIGGER_MAX; ++n) {
        trgTriggerT *record = state.table[n];
        if (record == nullptr || (record->type != TRG_TYPE_CPU && record->type != TRG_TYPE_MEMORY))
            continue;
        resourceSeed_f(record);
        state.resource[state.resourceCount++] = static_cast<uint8_t>(n);
    }
}
