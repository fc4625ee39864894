// The trigger table: records from a fixed pool, adding, removing and
// purging, and the look-ups other modules use.
#include <array>

#include "log.h"
#include "trgint.h"

namespace {

// The record pool and its free list (a stack of free records).
std::array<trgTriggerT, TRG_TRIGGER_MAX> records_f;
std::array<trgTriggerT *, TRG_TRIGGER_MAX> free_f;
uint32_t freeCount_f = 0;
bool poolReady_f = false;

void poolCreate_f()
{
    if (poolReady_f)
        return;
    for (trgTriggerT &record : records_f)
        free_f[freeCount_f++] = &record;
    poolReady_f = true;
}

trgTriggerT *recordTake_f()
{
    return freeCount_f == 0 ? nullptr : free_f[--freeCount_f];
}

void recordFree_f(trgTriggerT *record)
{
    *record = {};
    free_f[freeCount_f++] = record;
}

bool inRange_f(uint32_t n) { return n >= 1 && n <= TRG_TRIGGER_MAX; }

// A module trigger's module hears of its removal first.
void moduleTell_f(uint32_t n, const trgTriggerT *record)
{
    if (record->type == TRG_TYPE_MODULE)
        trgOpsGet()->moduleTriggerRemoved(record->params.module.moduleId, record->params.module.event, n);
}

void rebuild_f()
{
    trgTimeQueueBuild(0);
    trgPeriodicListBuild();
    trgResourceListBuild();
}

}  // namespace

void trgTableInit()
{
    trgStateT &state = trgState_g;
    for (uint32_t n = 1; n <= TRG_TRIGGER_MAX; ++n) {
        if (state.table[n] != nullptr)
            recordFree_f(state.table[n]);
        state.table[n] = nullptr;
    }
    poolCreate_f();
    trgTimeQueueFree();
    state.nextTimeEntry = nullptr;
    state.lastSecond = 0;
    state.lastSecondOfDay = 0;
    state.minuteMark = 0;
}

trgTriggerT *trgTriggerGet(uint32_t n)
{
    if (!inRange_f(n)) {
        logTextGenerate(TRG_LOG_LEVEL, "TRG, trigger (%u) out of range - get pointer\r\n", n);
        return nullptr;
    }
    return trgState_g.table[n];
}

uint32_t trgTriggerExists(uint32_t n) { return inRange_f(n) && trgState_g.table[n] != nullptr ? 1 : 0; }

uint32_t trgModuleTriggerMatch(uint32_t n, uint32_t moduleId, uint32_t event)
{
    if (trgTriggerExists(n) == 0)
        return 0;
    const trgTriggerT *record = trgState_g.table[n];
    return record->type == TRG_TYPE_MODULE && record->params.module.moduleId == moduleId &&
                   record->params.module.event == event
               ? 1
               : 0;
}

uint32_t trgActivationCountGet(uint32_t n)
{
    return trgTriggerExists(n) != 0 ? trgState_g.table[n]->activations : 0;
}

uint32_t trgTriggerAdd(uint32_t n, const trgTriggerT *templ)
{
    if (!inRange_f(n)) {
        logTextGenerate(TRG_LOG_LEVEL, "TRG, trigger (%u) out of range - adding\r\n", n);
        return 0;
    }
    if (trgTriggerInsert(n, templ) == 0) {
        logTextGenerate(TRG_LOG_LEVEL, "TRG, failed to add trigger to dynamic config\r\n");
        return 0;
    }
    return 1;
}

uint32_t trgTriggerInsert(uint32_t n, const trgTriggerT *templ)
{
    if (!inRange_f(n)) {
        logTextGenerate(TRG_LOG_LEVEL, "TRG, trigger (%u) out of range - adding dynamic\r\n", n);
        return 0;
    }
    trgStateT &state = trgState_g;
    if (state.table[n] != nullptr) {
        logTextGenerate(TRG_LOG_LEVEL, "TRG, trigger %u already defined at 0x%x\r\n", n,
                        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(state.table[n])));
        return 0;
    }
    if (templ->scriptCount > TRG_SCRIPT_MAX) {
        logTextGenerate(TRG_LOG_LEVEL, "TRG, too many scripts configured (%u), adding trigger %u\r\n",
                        templ->scriptCount, n);
        return 0;
    }
    trgTriggerT *record = recordTake_f();
    if (record == nullptr) {
        logTextGenerate(TRG_LOG_LEVEL, "TRG, failed to allocate freelist record, trigger %u\r\n", n);
        return 0;
    }
    *record = *templ;
    // Texts end within their fields whatever the template held.
    for (char *script : record->scripts)
        script[TRG_SCRIPT_NAME_SIZE - 1] = '\0';
    record->name[TRG_NAME_SIZE - 1] = '\0';
    // The count of activations left always starts from the repeat count.
    record->repeatLeft = record->repeat;
    state.table[n] = record;
    rebuild_f();
    return 1;
}

uint32_t trgTriggerDelete(uint32_t n)
{
    if (!inRange_f(n)) {
        logTextGenerate(TRG_LOG_LEVEL, "TRG, trigger (%u) out of range (1..%u) - delete\r\n", n, TRG_TRIGGER_MAX);
        return 0;
    }
    if (trgState_g.table[n] == nullptr) {
        logTextGenerate(TRG_LOG_LEVEL, "TRG, trigger %u not defined - delete\r\n", n);
        return 0;
    }
    const uint32_t result = trgTriggerRemove(n);
    if (result == 0)
        logTextGenerate(TRG_LOG_LEVEL, "TRG, failed to delete trigger %u from dynamic config\r\n", n);
    rebuild_f();
    return result;
}

uint32_t trgTriggerRemove(uint32_t n)
{
    if (!inRange_f(n)) {
        logTextGenerate(TRG_LOG_LEVEL, "TRG, trigger (%u) out of range (1..%u) - delete dynamic\r\n", n,
                        TRG_TRIGGER_MAX);
        return 0;
    }
    trgStateT &state = trgState_g;
    trgTriggerT *record = state.table[n];
    if (record == nullptr) {
        logTextGenerate(TRG_LOG_LEVEL, "TRG, trigger %u not defined - delete dynamic\r\n", n);
        return 0;
    }
    moduleTell_f(n, record);
    state.table[n] = nullptr;
    recordFree_f(record);
    rebuild_f();
    return 1;
}

void trgTriggersPurge()
{
    trgStateT &state = trgState_g;
    for (uint32_t n = 1; n <= TRG_TRIGGER_MAX; ++n) {
        trgTriggerT *record = state.table[n];
        if (record == nullptr)
            continue;
        moduleTell_f(n, record);
        state.table[n] = nullptr;
        recordFree_f(record);
    }
    trgCommandQueueEmpty();
    trgTimeQueueFree();
    state.nextTimeEntry = nullptr;
}

uint32_t trgDaysGet(const trgTriggerT *trigger)
{
    switch (trigger->type) {
    case TRG_TYPE_TIME:
        return trigger->params.time.days;
    case TRG_TYPE_REBOOT:
        return trigger->params.reboot.days;
    case TRG_TYPE_PERIODIC:
        return trigger->params.periodic.days;
    default:
        // Every other type keeps its days in the third word.
        return trigger->params.interface.days;
    }
}

const trgWindowT *trgWindowGet(const trgTriggerT *trigger)
{
    return trigger->type == TRG_TYPE_TIME ? nullptr : &trigger->params.window;
}

void trgRepeatSet(trgTriggerT *trigger, uint32_t repeat)
{
    trigger->repeat = repeat;
    trigger->repeatLeft = repeat;
}
