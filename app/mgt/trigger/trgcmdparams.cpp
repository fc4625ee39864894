// The trigger commands' parameter record: clearing it, the store callback
// that files every parsed value, the first-parameter callbacks of CREATE and
// SET TRIGGER, and the helpers the handlers share.
#include <cstdarg>
#include <cstring>

#include "cmd.h"
#include "log.h"
#include "mono.h"
#include "shim_file.h"
#include "trgcmdint.h"
#include "trgint.h"
#include "utlmsg.h"
#include "utlparam.h"

namespace {

// The record lies in the command's work buffer.
static_assert(sizeof(trgCmdParamsT) <= MONO_APP_BUFFER_USER_SIZE);

// The record of a context without a work buffer.
trgCmdParamsT spareParams_f;

// The largest identifier the trigger module files.
constexpr uint32_t ID_MAX_f = TRG_PARAM_COUNT - 1;

const char *const UNKNOWN_PARAMETER_f = "Unknown parameter";

// A plain file name (no wildcard) of type cfg or scp.
bool scriptNameValid_f(const char *name)
{
    uint32_t type = 0;
    return fileNameCheck(name) == 0 && fileNameTypeGet(name, &type, nullptr) == 0 &&
           (type == TRG_FILE_TYPE_CFG || type == TRG_FILE_TYPE_SCP);
}

trgCmdScriptNameCheckT scriptNameCheck_f = scriptNameValid_f;

void messageV_f(cmdContextT *context, uint32_t severity, uint32_t number, va_list arguments)
{
    utlMsgPrintV(context->handle, utlMsgCodeMake(severity, TRG_MODULE_ID, number), arguments);
}

void clear_f(trgCmdParamsT *params)
{
    std::memset(params->seenCount, 0, sizeof params->seenCount);
    std::memset(params->valueCount, 0, sizeof params->valueCount);
    params->typeGiven = 0;
}

uint32_t word_f(const void *value, uint32_t size)
{
    uint32_t word = 0;
    if (value != nullptr && size >= sizeof word) {
        std::memcpy(&word, value, sizeof word);
    }
    return word;
}

// A type parameter: refused when a type was stored already.
int32_t typeStore_f(cmdContextT *context, trgCmdParamsT *params, uint32_t type, uint32_t *field, uint32_t value)
{
    if (params->typeGiven == 1) {
        trgCmdError(context, TRG_MSG_ONE_TYPE);
        return 0;
    }
    params->typeGiven = 1;
    params->typeValue = type;
    *field = value;
    return 1;
}

// The k-th SCRIPT: at most five, each a plain cfg or scp file name.
int32_t scriptStore_f(cmdContextT *context, trgCmdParamsT *params, const utlCmdParamT *param, const void *value,
                      uint32_t size)
{
    const uint32_t k = params->seenCount[TRG_PARAM_SCRIPT];
    if (k > TRG_CMD_SCRIPTS_MAX) {
        trgCmdError(context, TRG_MSG_SCRIPTS_EXCEEDED, TRG_CMD_SCRIPTS_MAX);
        return 0;
    }
    char name[TRG_SCRIPT_NAME_SIZE] = {};
    const bool fits = size > 0 && size < sizeof name;
    if (fits) {
        std::memcpy(name, value, size);
    }
    if (!fits || !scriptNameCheck_f(name)) {
        trgCmdError(context, TRG_MSG_BAD_FILENAME, utlCmdKeywordText(param->keyword));
        return 0;
    }
    params->scriptRefs[k - 1] = {static_cast<const char *>(value), size};
    return 1;
}

void textStore_f(char *field, uint32_t room, const void *value, uint32_t size)
{
    const uint32_t length = size < room ? size : room - 1;
    std::memcpy(field, value, length);
    field[length] = 0;
}

int32_t valueStore_f(cmdContextT *context, trgCmdParamsT *params, const utlCmdParamT *param, const void *value,
                     uint32_t size)
{
    const uint32_t word = word_f(value, size);
    switch (param->id) {
    case TRG_PARAM_AFTER: params->afterValue = word; break;
    case TRG_PARAM_BEFORE: params->beforeValue = word; break;
    // The circuit and the name are saved between double quotes.
    case TRG_PARAM_CIRCUIT:
        if (!utlCmdParamQuotable(context, value, size))
            return 0;
        textStore_f(params->circuitText, TRG_CMD_CIRCUIT_SIZE, value, size);
        break;
    case TRG_PARAM_CP: params->cpValue = word; break;
    case TRG_PARAM_DAYS: params->daysValue = word; break;
    case TRG_PARAM_DLCI: params->dlciValue = word; break;
    case TRG_PARAM_EVENT: params->eventValue = word; break;
    case TRG_PARAM_INTERFACE:
        return typeStore_f(context, params, TRG_TYPE_INTERFACE, &params->ifIdValue, word);
    case TRG_PARAM_NAME:
        if (!utlCmdParamQuotable(context, value, size))
            return 0;
        textStore_f(params->nameText, TRG_CMD_NAME_SIZE, value, size);
        break;
    case TRG_PARAM_NUMBER: params->positionValue = word; break;
    case TRG_PARAM_PERIODIC:
        return typeStore_f(context, params, TRG_TYPE_PERIODIC, &params->intervalValue, word);
    case TRG_PARAM_REBOOT:
        return typeStore_f(context, params, TRG_TYPE_REBOOT, &params->rebootValue, word);
    case TRG_PARAM_REPEAT: params->repeatValue = word; break;
    case TRG_PARAM_SCRIPT: return scriptStore_f(context, params, param, value, size);
    case TRG_PARAM_STATE: params->stateValue = word; break;
    case TRG_PARAM_TEST: params->testValue = word; break;
    case TRG_PARAM_TIME:
        return typeStore_f(context, params, TRG_TYPE_TIME, &params->timeValue, word);
    case TRG_PARAM_TRIGGER: params->triggerNumber = word; break;
    case TRG_PARAM_CPU:
        params->cpuValue = word;
        params->typeGiven = 1;
        params->typeValue = TRG_TYPE_CPU;
        break;
    case TRG_PARAM_MEMORY:
        params->memoryValue = word;
        params->typeGiven = 1;
        params->typeValue = TRG_TYPE_MEMORY;
        break;
    case TRG_PARAM_DIRECTION: params->directionValue = word; break;
    case TRG_PARAM_DATE:
        params->dateValue = {};
        std::memcpy(&params->dateValue, value, size < sizeof params->dateValue ? size : sizeof params->dateValue);
        break;
    case TRG_PARAM_MODULE_EVENT: params->moduleEventValue = word; break;
    default:
        logTextGenerate(TRG_LOG_LEVEL, "TRG, Unknown parameter %u\r\n", static_cast<uint32_t>(param->id));
        break;
    }
    return 1;
}

}  // namespace

trgCmdParamsT *trgCmdParamsGet(cmdContextT *context)
{
    return cmdValuesOf(context, &spareParams_f);
}

int32_t trgCmdParamsBegin(cmdContextT *context, const utlCmdRecordT *)
{
    clear_f(trgCmdParamsGet(context));
    return 1;
}

int32_t trgCmdParameterCheck(cmdContextT *context, const utlCmdParamT *param, int32_t valueGiven, const void *value,
                             uint32_t size, uint32_t)
{
    trgCmdParamsT *params = trgCmdParamsGet(context);
    const uint32_t id = param->id;
    if (id < 1 || id > ID_MAX_f) {
        logTextGenerate(TRG_LOG_LEVEL, "TRG, illegal parameter\tnumber (%u)\r\n", id);
        trgCmdError(context, TRG_MSG_INTERNAL, UNKNOWN_PARAMETER_f);
        return 0;
    }
    if (params->seenCount[id] != 0 && id != TRG_PARAM_SCRIPT) {
        trgCmdError(context, TRG_MSG_TWICE, utlCmdKeywordText(param->keyword));
        return 0;
    }
    if ((id == TRG_PARAM_DAYS && params->seenCount[TRG_PARAM_DATE] != 0) ||
        (id == TRG_PARAM_DATE && params->seenCount[TRG_PARAM_DAYS] != 0)) {
        trgCmdError(context, TRG_MSG_DAYS_AND_DATE);
        return 0;
    }
    params->seenCount[id] += 1;
    if (valueGiven == 0) {
        return 1;
    }
    params->valueCount[id] += 1;
    return valueStore_f(context, params, param, value, size);
}

int32_t trgCmdCreateFirstParam(cmdContextT *context, const utlCmdParamT *param, int32_t valueGiven, const void *value,
                               uint32_t size, uint32_t unused)
{
    clear_f(trgCmdParamsGet(context));
    return trgCmdParameterCheck(context, param, valueGiven, value, size, unused);
}

int32_t trgCmdSetFirstParam(cmdContextT *context, const utlCmdParamT *param, int32_t valueGiven, const void *value,
                            uint32_t size, uint32_t unused)
{
    trgCmdParamsT *params = trgCmdParamsGet(context);
    clear_f(params);
    if (trgCmdParameterCheck(context, param, valueGiven, value, size, unused) == 0) {
        return 0;
    }
    const trgTriggerT *record = trgTriggerGet(params->triggerNumber);
    if (record == nullptr) {
        trgCmdError(context, TRG_MSG_NOT_EXIST, params->triggerNumber);
        return 0;
    }
    if (trgCmdSetTypeTablePrepare(record->type) == 0) {
        trgCmdError(context, TRG_MSG_TYPE_FIXED);
        return 0;
    }
    return 1;
}

void trgCmdScriptNameCheckSet(trgCmdScriptNameCheckT check)
{
    scriptNameCheck_f = check != nullptr ? check : scriptNameValid_f;
}

void trgCmdError(cmdContextT *context, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    messageV_f(context, UTL_MSG_SEVERITY_ERROR, number, arguments);
    va_end(arguments);
}

void trgCmdInfo(cmdContextT *context, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    messageV_f(context, UTL_MSG_SEVERITY_INFO, number, arguments);
    va_end(arguments);
}

uint32_t trgCmdSeen(const trgCmdParamsT *params, uint32_t id) { return params->seenCount[id] != 0 ? 1 : 0; }

uint32_t trgCmdValued(const trgCmdParamsT *params, uint32_t id) { return params->valueCount[id] != 0 ? 1 : 0; }

uint32_t trgCmdDateWord(const utlDateTimeT *date) { return trgDaysOfDate(date->day, date->month, date->year); }

void trgCmdScriptCopy(char (&entry)[TRG_SCRIPT_NAME_SIZE], const trgCmdScriptRefT *ref)
{
    const uint32_t length = ref->length < TRG_SCRIPT_NAME_SIZE ? ref->length : TRG_SCRIPT_NAME_SIZE - 1;
    std::memcpy(entry, ref->text, length);
    entry[length] = 0;
}

void trgCmdRebuild()
{
    trgTimeQueueBuild(0);
    trgPeriodicListBuild();
    trgResourceListBuild();
}
