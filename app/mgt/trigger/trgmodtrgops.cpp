// The two operations with which an owning module's handlers create and
// change its module triggers from the common parameters collected in the
// parameter record.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "trgcmdint.h"
#include "trgint.h"
#include "trgmodtrg.h"

namespace {

constexpr char ADD_FAILED[] = "Unable to add trigger - check log for details";

void nameCopy_f(char (&out)[TRG_NAME_SIZE], const trgCmdParamsT *params)
{
    const size_t length = std::min(strnlen(params->nameText, sizeof params->nameText), sizeof out - 1);
    std::memcpy(out, params->nameText, length);
    out[length] = '\0';
}

// The days word from DATE or DAYS, or `otherwise` when neither was given.
uint32_t daysOf_f(const trgCmdParamsT *params, uint32_t otherwise)
{
    if (trgCmdSeen(params, TRG_PARAM_DATE) != 0)
        return trgCmdDateWord(&params->dateValue);
    return trgCmdSeen(params, TRG_PARAM_DAYS) != 0 ? params->daysValue : otherwise;
}

void modifiedStamp_f(trgTriggerT *record)
{
    utlDateTimeT now{};
    if (trgOpsGet()->clockRead(&now) != 0)
        record->modified = now;
}

// The value of a parameter when it was given, else the default.
uint32_t valueOr_f(const trgCmdParamsT *params, uint32_t id, uint32_t value, uint32_t otherwise)
{
    return trgCmdSeen(params, id) != 0 ? value : otherwise;
}

void templateFill_f(trgTriggerT *templ, const trgCmdParamsT *params)
{
    *templ = {};
    templ->enabled = valueOr_f(params, TRG_PARAM_STATE, params->stateValue, 1);
    templ->type = TRG_TYPE_MODULE;
    trgRepeatSet(templ, valueOr_f(params, TRG_PARAM_REPEAT, params->repeatValue, TRG_REPEAT_FOREVER));
    templ->test = valueOr_f(params, TRG_PARAM_TEST, params->testValue, 0);
    if (trgCmdSeen(params, TRG_PARAM_NAME) != 0)
        nameCopy_f(templ->name, params);
    modifiedStamp_f(templ);
    templ->lastActivation.kind = UTL_DATE_TIME_KIND_NONE;
    trgModuleParamsT &module = templ->params.module;
    module.days = daysOf_f(params, TRG_DAYS_ALL);
    module.after = valueOr_f(params, TRG_PARAM_AFTER, params->afterValue, TRG_TIME_NOT_SET);
    module.before = valueOr_f(params, TRG_PARAM_BEFORE, params->beforeValue, TRG_TIME_NOT_SET);
    module.moduleId = params->moduleIdValue;
    module.event = params->moduleEventValue;
    const uint32_t scripts = std::min<uint32_t>(params->seenCount[TRG_PARAM_SCRIPT], TRG_CMD_SCRIPTS_MAX);
    for (uint32_t i = 0; i < scripts; ++i)
        trgCmdScriptCopy(templ->scripts[i], &params->scriptRefs[i]);
    templ->scriptCount = scripts;
}

}  // namespace

uint32_t trgModuleTriggerCreate(cmdContextT *context)
{
    const trgCmdParamsT *params = trgCmdParamsGet(context);
    const uint32_t n = params->triggerNumber;
    if (trgTriggerExists(n) != 0) {
        trgCmdError(context, TRG_MSG_ALREADY_DEFINED, n);
        return 0;
    }
    trgTriggerT templ;
    templateFill_f(&templ, params);
    if (trgTriggerAdd(n, &templ) == 0) {
        trgCmdError(context, TRG_MSG_INTERNAL, ADD_FAILED);
        return 0;
    }
    return 1;
}

uint32_t trgModuleTriggerSet(cmdContextT *context)
{
    const trgCmdParamsT *params = trgCmdParamsGet(context);
    constexpr uint32_t common[] = {TRG_PARAM_REPEAT, TRG_PARAM_TEST,   TRG_PARAM_DATE, TRG_PARAM_DAYS,
                                   TRG_PARAM_AFTER,  TRG_PARAM_BEFORE, TRG_PARAM_NAME};
    if (std::none_of(std::begin(common), std::end(common),
                     [params](uint32_t id) { return trgCmdSeen(params, id) != 0; }))
        return 1;
    const uint32_t n = params->triggerNumber;
    trgTriggerT *record = trgTriggerExists(n) != 0 ? trgTriggerGet(n) : nullptr;
    if (record == nullptr) {
        trgCmdError(context, TRG_MSG_NOT_EXIST, n);
        return 0;
    }
    if (trgCmdSeen(params, TRG_PARAM_REPEAT) != 0)
        trgRepeatSet(record, params->repeatValue);
    record->test = valueOr_f(params, TRG_PARAM_TEST, params->testValue, record->test);
    trgModuleParamsT &module = record->params.module;
    module.days = daysOf_f(params, module.days);
    module.after = valueOr_f(params, TRG_PARAM_AFTER, params->afterValue, module.after);
    module.before = valueOr_f(params, TRG_PARAM_BEFORE, params->beforeValue, module.before);
    if (trgCmdSeen(params, TRG_PARAM_NAME) != 0)
        nameCopy_f(record->name, params);
    modifiedStamp_f(record);
    trgCmdRebuild();
    return 1;
}
