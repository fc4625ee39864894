// Activation: logging it, handing the trigger's scripts to the script
// runner, and for an automatic activation counting it and using up the
// repeat count.
#include "log.h"
#include "trgint.h"
#include "utl_format.h"

namespace {

constexpr size_t REFERENCE_SIZE = 20;

void scriptsRun_f(uint32_t n, const trgTriggerT *record, uint32_t automatic, const trgArgsT *args)
{
    const trgOpsT *ops = trgOpsGet();
    const uint32_t count = record->scriptCount < TRG_SCRIPT_MAX ? record->scriptCount : TRG_SCRIPT_MAX;
    for (uint32_t i = 0; i < count; ++i) {
        const char *script = record->scripts[i];
        if (record->test != 0 && automatic != 0) {
            logTextGenerate(TRG_LOG_LEVEL, "TRG, testing trigger #%u - script %s\r\n", n, script);
        } else if (!ops->fileExists(script)) {
            logMessageGenerate(TRG_LOG_SOURCE, __LINE__, TRG_MODULE_ID, TRG_LOG_TYPE, TRG_LOG_SUBTYPE,
                               TRG_LOG_SEVERITY_NO_SCRIPT, script, 0, 0, "Script %s not found", script);
        } else {
            ops->scriptActivate(TRG_SCRIPT_HANDLE, script, args);
        }
    }
}

void todayCount_f(uint32_t type)
{
    trgCountersT &counters = trgState_g.counters;
    switch (type) {
    case TRG_TYPE_TIME:
        ++counters.timeToday;
        break;
    case TRG_TYPE_PERIODIC:
        ++counters.periodicToday;
        break;
    case TRG_TYPE_INTERFACE:
        ++counters.interfaceToday;
        break;
    case TRG_TYPE_CPU:
    case TRG_TYPE_MEMORY:
        ++counters.resourceToday;
        break;
    case TRG_TYPE_MODULE:
        ++counters.moduleToday;
        break;
    default:
        break;
    }
}

void automaticRecord_f(trgTriggerT *record)
{
    trgGetCurrentTime(&record->lastActivation, nullptr, nullptr);
    ++record->activations;
    todayCount_f(record->type);
    if (record->repeat == TRG_REPEAT_FOREVER)
        return;
    if (record->repeatLeft != 0)
        --record->repeatLeft;
    if (record->repeatLeft == 0)
        record->enabled = 0;
}

}  // namespace

uint32_t trgActivate(uint32_t n, uint32_t automatic, const trgArgsT *args)
{
    char reference[REFERENCE_SIZE];
    UtlStringPrintf(reference, sizeof reference - 1, "%u", n);
    if (n < 1 || n > TRG_TRIGGER_MAX) {
        logTextGenerate(TRG_LOG_LEVEL, "TRG, trigger (%u) out of range (1..%u) - trgActivate\r\n", n,
                        TRG_TRIGGER_MAX);
        return 0;
    }
    trgStateT &state = trgState_g;
    trgTriggerT *record = state.table[n];
    if (record == nullptr) {
        logTextGenerate(TRG_LOG_LEVEL, "TRG, trigger %u doesn't exist - trgActivate\r\n", n);
        return 0;
    }
    ++state.counters.activations;
    state.lastActivated = n;
    logMessageGenerate(TRG_LOG_SOURCE, __LINE__, TRG_MODULE_ID, TRG_LOG_TYPE, TRG_LOG_SUBTYPE,
                       TRG_LOG_SEVERITY_ACTIVATED, reference, 0, 0, "Trigger %u activated (%s)", n,
                       automatic != 0 ? "Automatic" : "Manual");
    scriptsRun_f(n, record, automatic, args);
    if (automatic != 0)
        automaticRecord_f(record);
    return 1;
}
