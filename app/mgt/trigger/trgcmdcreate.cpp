// CREATE TRIGGER: a new trigger built from the command's parameters and
// added to the table.
#include <cstring>

#include "cmd.h"
#include "sys.h"
#include "trgcmdint.h"
#include "user.h"

namespace {

const char *const TRIGGER_NAME_f = "TRIGGER";
const char *const TYPE_NAMES_f = "one of\tCPU/INTERFACE/MEMORY/PERIODIC/REBOOT/TIME/MODULE";
const char *const UNKNOWN_TYPE_f = "Unknown trigger type";
const char *const ADD_FAILED_f = "Unable to add trigger - check log for details";
const char *const ADDED_WHAT_f = "Trigger";
const char *const FIXED_KINDS_f = "DLCI/CP/CIRCUIT cannot be used with BRI, PRI, ETH, SYN or DS3 interfaces";
const char *const FR_KIND_f = "CP/CIRCUIT cannot be used with FR interfaces";
const char *const PPP_KIND_f = "DLCI/CIRCUIT cannot be\tused with PPP interfaces";
const char *const X25_KIND_f = "DLCI/CP cannot be used with X25 interfaces";
const char *const OTHER_KIND_f = "Interface triggers not supported on that interface type";

// The interface kinds without sub-addresses.
constexpr uint32_t PLAIN_KINDS_f[] = {0x02, 0x05, 0x06, 0x09, 0x0C, 0x0D, 0x11, 0x80};

bool plainKind_f(uint32_t kind)
{
    for (const uint32_t plain : PLAIN_KINDS_f) {
        if (plain == kind) {
            return true;
        }
    }
    return false;
}

// The template's values every type shares.
struct commonT {
    uint32_t days;
    uint32_t after;
    uint32_t before;
};

commonT commonGet_f(const trgCmdParamsT *params)
{
    commonT common{TRG_DAYS_ALL, TRG_TIME_NOT_SET, TRG_TIME_NOT_SET};
    if (trgCmdSeen(params, TRG_PARAM_DAYS) != 0) {
        common.days = params->daysValue;
    } else if (trgCmdSeen(params, TRG_PARAM_DATE) != 0) {
        common.days = trgCmdDateWord(&params->dateValue);
    }
    if (trgCmdSeen(params, TRG_PARAM_AFTER) != 0) {
        common.after = params->afterValue;
    }
    if (trgCmdSeen(params, TRG_PARAM_BEFORE) != 0) {
        common.before = params->beforeValue;
    }
    return common;
}

// The interface parameters; false after message 279.
bool interfaceFill_f(cmdContextT *context, const trgCmdParamsT *params, trgInterfaceParamsT *out)
{
    const bool dlci = trgCmdSeen(params, TRG_PARAM_DLCI) != 0;
    const bool cp = trgCmdSeen(params, TRG_PARAM_CP) != 0;
    const bool circuit = trgCmdSeen(params, TRG_PARAM_CIRCUIT) != 0;
    out->ifId = params->ifIdValue;
    const uint32_t kind = trgIfKindGet(out->ifId);
    const char *refusal = nullptr;
    if (plainKind_f(kind)) {
        refusal = dlci || cp || circuit ? FIXED_KINDS_f : nullptr;
    } else if (kind == TRG_IF_KIND_FR) {
        refusal = cp || circuit ? FR_KIND_f : nullptr;
        out->dlci = dlci ? params->dlciValue : TRG_DLCI_NONE;
    } else if (kind == TRG_IF_KIND_PPP) {
        refusal = dlci || circuit ? PPP_KIND_f : nullptr;
        out->cp = cp ? params->cpValue : 0;
    } else if (kind == TRG_IF_KIND_X25) {
        refusal = dlci || cp ? X25_KIND_f : nullptr;
        if (circuit) {
            std::memcpy(out->circuit, params->circuitText, sizeof out->circuit);
        }
    } else {
        refusal = OTHER_KIND_f;
    }
    if (refusal != nullptr) {
        trgCmdError(context, TRG_MSG_INVALID, refusal);
        return false;
    }
    out->events = trgCmdSeen(params, TRG_PARAM_EVENT) != 0 ? params->eventValue : TRG_EVENT_ANY;
    return true;
}

// The type parameters of the template; false after a message.
bool typeFill_f(cmdContextT *context, const trgCmdParamsT *params, trgTriggerT *templ)
{
    const commonT common = commonGet_f(params);
    trgParamsT &out = templ->params;
    switch (params->typeValue) {
    case TRG_TYPE_TIME:
        out.time.time = params->timeValue;
        out.time.days = common.days;
        return true;
    case TRG_TYPE_REBOOT:
        out.reboot = {common.after, common.before, params->rebootValue, common.days};
        return true;
    case TRG_TYPE_PERIODIC: {
        uint32_t secondsOfDay = 0;
        trgGetCurrentTime(nullptr, &secondsOfDay, nullptr);
        const uint32_t interval = params->intervalValue;
        out.periodic = {common.after, common.before, interval, common.days, secondsOfDay / 60 % interval};
        return true;
    }
    case TRG_TYPE_INTERFACE:
        out.interface.after = common.after;
        out.interface.before = common.before;
        out.interface.days = common.days;
        return interfaceFill_f(context, params, &out.interface);
    case TRG_TYPE_CPU:
    case TRG_TYPE_MEMORY: {
        const uint32_t threshold = params->typeValue == TRG_TYPE_CPU ? params->cpuValue : params->memoryValue;
        const uint32_t direction =
            trgCmdSeen(params, TRG_PARAM_DIRECTION) != 0 ? params->directionValue : TRG_DIRECTION_BOTH;
        out.resource = {common.after, common.before, common.days, threshold, TRG_NO_SAMPLE, direction};
        return true;
    }
    default:
        trgCmdError(context, TRG_MSG_INTERNAL, UNKNOWN_TYPE_f);
        return false;
    }
}

void settingsFill_f(const trgCmdParamsT *params, trgTriggerT *templ)
{
    templ->enabled = trgCmdSeen(params, TRG_PARAM_STATE) != 0 ? (params->stateValue != 0 ? 1 : 0) : 1;
    templ->type = params->typeValue;
    trgRepeatSet(templ, trgCmdSeen(params, TRG_PARAM_REPEAT) != 0 ? params->repeatValue : TRG_REPEAT_FOREVER);
    templ->test = trgCmdSeen(params, TRG_PARAM_TEST) != 0 ? params->testValue : 0;
    templ->activations = 0;
    if (trgCmdSeen(params, TRG_PARAM_NAME) != 0) {
        std::memcpy(templ->name, params->nameText, sizeof params->nameText);
    }
    rtcTimeGet(&templ->modified);
    templ->lastActivation.kind = UTL_DATE_TIME_KIND_NONE;
    templ->scriptCount = params->seenCount[TRG_PARAM_SCRIPT];
    for (uint32_t k = 0; k < templ->scriptCount; ++k) {
        trgCmdScriptCopy(templ->scripts[k], &params->scriptRefs[k]);
    }
}

bool typeGiven_f(const trgCmdParamsT *params)
{
    for (const uint32_t id : TRG_CMD_TYPE_PARAMS) {
        if (trgCmdSeen(params, id) != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

int32_t trgCmdCreate(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0) {
        return 0;
    }
    const trgCmdParamsT *params = trgCmdParamsGet(context);
    if (trgCmdSeen(params, TRG_PARAM_TRIGGER) == 0) {
        trgCmdError(context, TRG_MSG_REQUIRED, TRIGGER_NAME_f);
        return 1;
    }
    if (!typeGiven_f(params)) {
        trgCmdError(context, TRG_MSG_REQUIRED, TYPE_NAMES_f);
        return 1;
    }
    const uint32_t n = params->triggerNumber;
    if (trgTriggerExists(n) != 0) {
        trgCmdError(context, TRG_MSG_ALREADY_DEFINED, n);
        return 1;
    }
    trgTriggerT templ{};
    if (!typeFill_f(context, params, &templ)) {
        return 1;
    }
    settingsFill_f(params, &templ);
    if (trgTriggerAdd(n, &templ) == 0) {
        trgCmdError(context, TRG_MSG_INTERNAL, ADD_FAILED_f);
        return 1;
    }
    trgCmdInfo(context, TRG_MSG_ADDED, ADDED_WHAT_f);
    return 1;
}
