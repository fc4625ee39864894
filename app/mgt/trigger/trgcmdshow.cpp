// SHOW TRIGGER: chooses among the module's displays by the parameters given.
#include "cmd.h"
#include "trgcmdint.h"
#include "trgshow.h"

namespace {

const char *const EXCLUSIVE_f = "SUMMARY, FULL and COUNTERS are mutually exclusive";
const char *const TRIGGER_NAME_f = "TRIGGER";
const char *const NONE_WHAT_f = "triggers";
constexpr uint32_t LEVEL_ROW_f = 1;
constexpr uint32_t LEVEL_FULL_f = 3;
constexpr uint32_t BANNER_WIDTH_f = 79;

// COUNTER and STATUS show the module, and take no trigger number.
void moduleShow_f(cmdContextT *context, const trgCmdParamsT *params, void (*show)(utlPrintHandleT))
{
    if (trgCmdValued(params, TRG_PARAM_TRIGGER) != 0) {
        trgCmdError(context, TRG_MSG_VALUE_NOT_ALLOWED, TRIGGER_NAME_f);
    } else {
        show(context->handle);
    }
}

int32_t oneShow_f(cmdContextT *context, uint32_t n, uint32_t level)
{
    const trgTriggerT *record = trgTriggerExists(n) != 0 ? trgTriggerGet(n) : nullptr;
    if (record == nullptr) {
        trgCmdError(context, TRG_MSG_NOT_EXIST, n);
        return 0;
    }
    const utlPrintHandleT out = context->handle;
    if (level == LEVEL_ROW_f) {
        trgDisplayHeader(out);
        trgDisplayTrigger(out, n, record, LEVEL_ROW_f);
        trgDisplayRule(out);
    } else {
        utlPrint(out, "\r\n");
        trgDisplayTrigger(out, n, record, LEVEL_FULL_f);
    }
    return 1;
}

void allShow_f(cmdContextT *context, uint32_t level)
{
    const utlPrintHandleT out = context->handle;
    uint32_t shown = 0;
    for (uint32_t n = 1; n <= TRG_TRIGGER_MAX; ++n) {
        if (trgTriggerExists(n) == 0) {
            continue;
        }
        if (shown++ == 0) {
            if (level == LEVEL_ROW_f) {
                trgDisplayHeader(out);
            } else {
                utlPrint(out, "\r\nTrigger Configuration Details\r\n%r\r\n\r\n", '-', BANNER_WIDTH_f);
            }
        }
        trgDisplayTrigger(out, n, trgTriggerGet(n), level);
        if (level == LEVEL_FULL_f) {
            utlPrint(out, "\r\n");
        }
    }
    if (shown == 0) {
        trgCmdInfo(context, TRG_MSG_NONE_FOUND, NONE_WHAT_f);
    } else if (level == LEVEL_ROW_f) {
        trgDisplayRule(out);
    }
}

}  // namespace

int32_t trgCmdShow(cmdContextT *context, const utlCmdRecordT *)
{
    const trgCmdParamsT *params = trgCmdParamsGet(context);
    const uint32_t full = trgCmdSeen(params, TRG_PARAM_FULL);
    const uint32_t summary = trgCmdSeen(params, TRG_PARAM_SUMMARY);
    const uint32_t counter = trgCmdSeen(params, TRG_PARAM_COUNTER);
    const uint32_t status = trgCmdSeen(params, TRG_PARAM_STATUS);
    if (full + summary + counter + status > 1) {
        trgCmdError(context, TRG_MSG_INVALID, EXCLUSIVE_f);
        return 1;
    }
    if (counter != 0) {
        moduleShow_f(context, params, trgShowCounters);
        return 1;
    }
    if (status != 0) {
        moduleShow_f(context, params, trgShowConfiguration);
        return 1;
    }
    const bool one = trgCmdValued(params, TRG_PARAM_TRIGGER) != 0 && params->triggerNumber != TRG_CMD_ALL;
    uint32_t level = one ? LEVEL_FULL_f : LEVEL_ROW_f;
    if (full != 0) {
        level = LEVEL_FULL_f;
    } else if (summary != 0) {
        level = LEVEL_ROW_f;
    }
    if (one) {
        return oneShow_f(context, params->triggerNumber, level);
    }
    allShow_f(context, level);
    return 1;
}
