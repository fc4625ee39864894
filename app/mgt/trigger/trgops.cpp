// What the module needs of the unit: the clock, the restart cause, the CPU
// load, the buffer pool, the file system, the script runner and the modules
// that own module triggers, behind one table that tests can replace.
#include <cstdarg>

#include "mono.h"
#include "scr.h"
#include "shim_file.h"
#include "sms_interface.h"
#include "sys.h"
#include "tms_api.h"
#include "trgint.h"

namespace {

uint32_t clockRead_f(utlDateTimeT *now)
{
    rtcTimeGet(now);
    return now->kind == UTL_DATE_TIME_KIND_DATE_TIME ? 1 : 0;
}

uint32_t restartCauseGet_f(uint32_t *cause)
{
    return TmsRestartCauseGet(cause) == TMS_STATUS_SUCCESS ? 1 : 0;
}

uint32_t cpuLoadGet_f(uint32_t *percent)
{
    smsCpuUtilisationT record{};
    if (!SmsCpuUtilisationGet(&record))
        return 0;
    *percent = record.averageLast10Seconds;
    return 1;
}

uint32_t buffersGet_f(uint32_t *freeCount, uint32_t *total)
{
    *freeCount = monoAppBufferFreeCountGet();
    *total = monoAppBufferPool_g.totalCount;
    return 1;
}

bool fileExists_f(const char *name) { return fileExists(name); }

// The trigger's scripts run through the script module, with the
// trigger's arguments as %1 onwards.
void scriptActivate_f(utlPrintHandleT handle, const char *name, const trgArgsT *args)
{
    scrArgsT scriptArgs{};
    for (uint32_t i = 0; args != nullptr && i < args->count && i < TRG_ARGS_MAX; ++i)
        scriptArgs.texts[scriptArgs.count++] = args->values[i] != nullptr ? args->values[i] : "";
    scrScriptActivate(handle, name, &scriptArgs);
}

constexpr trgOpsT unitOps_f = {clockRead_f,  restartCauseGet_f, cpuLoadGet_f, buffersGet_f,
                               fileExists_f, scriptActivate_f,  trgModuleTriggerRemovedTell};
const trgOpsT *ops_f = &unitOps_f;

}  // namespace

void trgOpsSet(const trgOpsT *ops) { ops_f = ops != nullptr ? ops : &unitOps_f; }

const trgOpsT *trgOpsGet() { return ops_f; }
