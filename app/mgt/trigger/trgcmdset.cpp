// SET TRIGGER: changes the settings of an existing trigger in place. The
// sub-addresses are checked against the interface kind first, so a refused
// command changes nothing.
#include <cstring>

#include "cmd.h"
#include "sys.h"
#include "trgcmdint.h"
#include "user.h"

namespace {

const char *const DLCI_KIND_f = "DLCI can only be used with FR interface triggers";
const char *const CP_KIND_f = "CP can only be used with PPP interface triggers";
const char *const CIRCUIT_KIND_f = "CIRCUIT can only be used with X25T interface triggers";

// The parameters of which one must be given beside a type keyword without a value.
constexpr uint32_t SETTINGS_f[] = {
    TRG_PARAM_REPEAT, TRG_PARAM_TEST, TRG_PARAM_DATE, TRG_PARAM_DAYS, TRG_PARAM_AFTER, TRG_PARAM_BEFORE,
    TRG_PARAM_NAME, TRG_PARAM_CIRCUIT, TRG_PARAM_CP, TRG_PARAM_DLCI, TRG_PARAM_EVENT, TRG_PARAM_DIRECTION,
};

bool nothingToSet_f(const trgCmdParamsT *params)
{
    bool bareType = false;
    for (const uint32_t id : TRG_CMD_TYPE_PARAMS) {
        bareType = bareType || (trgCmdSeen(params, id) != 0 && trgCmdValued(params, id) == 0);
    }
    if (!bareType) {
        return false;
    }
    for (const uint32_t id : SETTINGS_f) {
        if (trgCmdSeen(params, id) != 0) {
            return false;
        }
    }
    return true;
}

// The DLCI, CP and CIRCUIT checks against the interface the trigger will
// have after this command; the refusal's text, or nullptr.
const char *subAddressRefusal_f(const trgCmdParamsT *params, const trgTriggerT *record)
{
    const bool isInterface = record->type == TRG_TYPE_INTERFACE;
    const uint32_t ifId = trgCmdValued(params, TRG_PARAM_INTERFACE) != 0 ? params->ifIdValue
                                                                          : record->params.interface.ifId;
    const uint32_t kind = isInterface ? trgIfKindGet(ifId) : 0;
    if (trgCmdSeen(params, TRG_PARAM_DLCI) != 0 && kind != TRG_IF_KIND_FR) {
        return DLCI_KIND_f;
    }
    if (trgCmdSeen(params, TRG_PARAM_CP) != 0 && kind != TRG_IF_KIND_PPP) {
        return CP_KIND_f;
    }
    if (trgCmdSeen(params, TRG_PARAM_CIRCUIT) != 0 && kind != TRG_IF_KIND_X25) {
        return CIRCUIT_KIND_f;
    }
    return nullptr;
}

// The `days` word of the record, wherever its type keeps it.
uint32_t *daysWord_f(trgTriggerT *record)
{
    switch (record->type) {
    case TRG_TYPE_TIME: return &record->params.time.days;
    case TRG_TYPE_REBOOT: return &record->params.reboot.days;
    case TRG_TYPE_PERIODIC: return &record->params.periodic.days;
    default: return &record->params.interface.days;
    }
}

void typeValuesApply_f(const trgCmdParamsT *params, trgTriggerT *record)
{
    trgParamsT &out = record->params;
    if (trgCmdValued(params, TRG_PARAM_REBOOT) != 0) {
        out.reboot.rebootTypes = params->rebootValue;
    }
    if (trgCmdValued(params, TRG_PARAM_TIME) != 0) {
        out.time.time = params->timeValue;
    }
    if (trgCmdValued(params, TRG_PARAM_PERIODIC) != 0) {
        out.periodic.interval = params->intervalValue;
    }
    if (trgCmdValued(params, TRG_PARAM_INTERFACE) != 0) {
        out.interface.ifId = params->ifIdValue;
    }
    if (trgCmdValued(params, TRG_PARAM_CPU) != 0) {
        out.resource.threshold = params->cpuValue;
    }
    if (trgCmdValued(params, TRG_PARAM_MEMORY) != 0) {
        out.resource.threshold = params->memoryValue;
    }
}

void settingsApply_f(const trgCmdParamsT *params, trgTriggerT *record)
{
    if (trgCmdSeen(params, TRG_PARAM_REPEAT) != 0) {
        trgRepeatSet(record, params->repeatValue);
    }
    if (trgCmdSeen(params, TRG_PARAM_TEST) != 0) {
        record->test = params->testValue;
    }
    if (trgCmdSeen(params, TRG_PARAM_DATE) != 0) {
        *daysWord_f(record) = trgCmdDateWord(&params->dateValue);
    } else if (trgCmdSeen(params, TRG_PARAM_DAYS) != 0) {
        *daysWord_f(record) = params->daysValue;
    }
    trgParamsT &out = record->params;
    if (trgCmdSeen(params, TRG_PARAM_AFTER) != 0) {
        out.window.after = params->afterValue;
    }
    if (trgCmdSeen(params, TRG_PARAM_BEFORE) != 0) {
        out.window.before = params->beforeValue;
    }
    if (trgCmdSeen(params, TRG_PARAM_NAME) != 0) {
        std::memcpy(record->name, params->nameText, sizeof params->nameText);
    }
    if (trgCmdSeen(params, TRG_PARAM_DLCI) != 0) {
        out.interface.dlci = params->dlciValue;
    }
    if (trgCmdSeen(params, TRG_PARAM_CP) != 0) {
        out.interface.cp = params->cpValue;
    }
    if (trgCmdSeen(params, TRG_PARAM_CIRCUIT) != 0) {
        std::memcpy(out.interface.circuit, params->circuitText, sizeof out.interface.circuit);
    }
    if (trgCmdSeen(params, TRG_PARAM_EVENT) != 0) {
        out.interface.events = params->eventValue;
    }
    if (trgCmdSeen(params, TRG_PARAM_DIRECTION) != 0) {
        out.resource.direction = params->directionValue;
    }
}

}  // namespace

int32_t trgCmdSet(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0) {
        return 0;
    }
    trgCmdParamsT *params = trgCmdParamsGet(context);
    if (nothingToSet_f(params)) {
        trgCmdError(context, TRG_MSG_NO_SETTINGS);
        return 1;
    }
    const uint32_t n = params->triggerNumber;
    trgTriggerT *record = trgTriggerExists(n) != 0 ? trgTriggerGet(n) : nullptr;
    if (record == nullptr) {
        trgCmdError(context, TRG_MSG_NOT_EXIST, n);
        return 1;
    }
    if (params->typeGiven == 1 && params->typeValue != record->type) {
        trgCmdError(context, TRG_MSG_TYPE_FIXED);
        return 1;
    }
    const char *refusal = subAddressRefusal_f(params, record);
    if (refusal != nullptr) {
        trgCmdError(context, TRG_MSG_INVALID, refusal);
        return 1;
    }
    typeValuesApply_f(params, record);
    settingsApply_f(params, record);
    rtcTimeGet(&record->modified);
    trgCmdRebuild();
    trgCmdInfo(context, TRG_MSG_UPDATED, n);
    return 1;
}
