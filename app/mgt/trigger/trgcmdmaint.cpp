// The trigger maintenance commands: ENABLE and DISABLE TRIGGER (the module
// or one trigger), ACTIVATE, DESTROY, ADD and DELETE TRIGGER (scripts), and
// PURGE TRIGGER. Every one that changes or runs something first passes the
// security-officer check.
#include <algorithm>
#include <iterator>

#include "cmd.h"
#include "trgcmdint.h"
#include "user.h"

namespace {

const char *const ACTIVATE_FAILED_f = "Failed to activate trigger - check log for details";
const char *const DELETE_FAILED_f = "Failed to delete trigger";
const char *const DELETED_WHAT_f = "Trigger";
const char *const ACTION_NAME_f = "ACTION";
const char *const NUMBER_NAME_f = "NUMBER";

// Trigger n's record, or nullptr after message 258.
trgTriggerT *recordFind_f(cmdContextT *context, uint32_t n)
{
    if (trgTriggerExists(n) == 0) {
        trgCmdError(context, TRG_MSG_NOT_EXIST, n);
        return nullptr;
    }
    return trgTriggerGet(n);
}

// One trigger's switch: ENABLE restarts its repeat count.
void triggerSwitch_f(cmdContextT *context, uint32_t n, uint32_t enable)
{
    trgTriggerT *record = recordFind_f(context, n);
    if (record == nullptr) {
        return;
    }
    if (record->enabled == enable) {
        trgCmdError(context, enable != 0 ? TRG_MSG_ALREADY_ENABLED : TRG_MSG_ALREADY_DISABLED, n);
        return;
    }
    record->enabled = enable;
    if (enable != 0) {
        trgRepeatSet(record, record->repeat);
    }
    trgCmdRebuild();
    trgCmdInfo(context, TRG_MSG_UPDATED, n);
}

}  // namespace

int32_t trgCmdEnable(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0) {
        return 0;
    }
    const trgCmdParamsT *params = trgCmdParamsGet(context);
    if (trgCmdValued(params, TRG_PARAM_TRIGGER) != 0) {
        triggerSwitch_f(context, params->triggerNumber, 1);
    } else if (trgModuleEnabledGet() != 0) {
        trgCmdError(context, TRG_MSG_MODULE_ALREADY_ENABLED);
    } else {
        trgModuleEnable();
        trgCmdInfo(context, TRG_MSG_MODULE_ENABLED);
    }
    return 1;
}

int32_t trgCmdDisable(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0) {
        return 0;
    }
    const trgCmdParamsT *params = trgCmdParamsGet(context);
    if (trgCmdValued(params, TRG_PARAM_TRIGGER) != 0) {
        triggerSwitch_f(context, params->triggerNumber, 0);
    } else if (trgModuleEnabledGet() == 0) {
        trgCmdError(context, TRG_MSG_MODULE_ALREADY_DISABLED);
    } else {
        trgModuleDisable();
        trgCmdInfo(context, TRG_MSG_MODULE_DISABLED);
    }
    return 1;
}

int32_t trgCmdActivate(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0) {
        return 0;
    }
    const uint32_t n = trgCmdParamsGet(context)->triggerNumber;
    if (trgModuleEnabledGet() == 0) {
        trgCmdError(context, TRG_MSG_MODULE_NOT_ENABLED);
        return 1;
    }
    if (recordFind_f(context, n) == nullptr) {
        return 1;
    }
    if (trgActivate(n, 0, nullptr) == 0) {
        trgCmdError(context, TRG_MSG_INTERNAL, ACTIVATE_FAILED_f);
    } else {
        trgCmdInfo(context, TRG_MSG_ACTIVATED, n);
    }
    return 1;
}

int32_t trgCmdDestroy(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0) {
        return 0;
    }
    const uint32_t n = trgCmdParamsGet(context)->triggerNumber;
    if (recordFind_f(context, n) == nullptr) {
        return 1;
    }
    if (trgTriggerDelete(n) == 0) {
        trgCmdError(context, TRG_MSG_INTERNAL, DELETE_FAILED_f);
    } else {
        trgCmdInfo(context, TRG_MSG_DELETED, DELETED_WHAT_f);
    }
    return 1;
}

int32_t trgCmdAddScript(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0) {
        return 0;
    }
    const trgCmdParamsT *params = trgCmdParamsGet(context);
    const uint32_t k = params->seenCount[TRG_PARAM_SCRIPT];
    if (k == 0) {
        trgCmdError(context, TRG_MSG_REQUIRED, ACTION_NAME_f);
        return 1;
    }
    const uint32_t p = trgCmdSeen(params, TRG_PARAM_NUMBER) != 0 ? params->positionValue : TRG_CMD_POSITION_END;
    const uint32_t n = params->triggerNumber;
    trgTriggerT *record = recordFind_f(context, n);
    if (record == nullptr) {
        return 1;
    }
    const uint32_t c = record->scriptCount;
    if (c + k > TRG_SCRIPT_MAX) {
        trgCmdError(context, TRG_MSG_SCRIPTS_EXCEEDED, TRG_SCRIPT_MAX);
        return 1;
    }
    uint32_t at = c + 1;
    if (p != TRG_CMD_POSITION_END && p != c + 1) {
        if (p == 0 || p > c + 1) {
            trgCmdError(context, TRG_MSG_BAD_POSITION, p, n);
            return 1;
        }
        // Entries p..c move up by k places, the last one first.
        for (uint32_t j = c; j >= p; --j) {
            std::copy(std::begin(record->scripts[j - 1]), std::end(record->scripts[j - 1]),
                      std::begin(record->scripts[j + k - 1]));
        }
        at = p;
    }
    for (uint32_t i = 0; i < k; ++i) {
        trgCmdScriptCopy(record->scripts[at + i - 1], &params->scriptRefs[i]);
    }
    record->scriptCount = c + k;
    trgCmdInfo(context, TRG_MSG_UPDATED, n);
    return 1;
}

int32_t trgCmdDeleteScript(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0) {
        return 0;
    }
    const trgCmdParamsT *params = trgCmdParamsGet(context);
    if (trgCmdSeen(params, TRG_PARAM_NUMBER) == 0) {
        trgCmdError(context, TRG_MSG_REQUIRED, NUMBER_NAME_f);
        return 1;
    }
    const uint32_t n = params->triggerNumber;
    trgTriggerT *record = recordFind_f(context, n);
    if (record == nullptr) {
        return 1;
    }
    const uint32_t p = params->positionValue;
    if (p == 0 || p > record->scriptCount) {
        trgCmdError(context, TRG_MSG_BAD_POSITION, p, n);
        return 1;
    }
    for (uint32_t j = p + 1; j <= record->scriptCount; ++j) {
        std::copy(std::begin(record->scripts[j - 1]), std::end(record->scripts[j - 1]),
                  std::begin(record->scripts[j - 2]));
    }
    record->scriptCount -= 1;
    record->scripts[record->scriptCount][0] = 0;
    trgCmdInfo(context, TRG_MSG_UPDATED, n);
    return 1;
}

int32_t trgCmdPurge(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    if (userSecurityOfficerCheck(context) == 0) {
        return 0;
    }
    return static_cast<int32_t>(trgConfigErase(context));
}
