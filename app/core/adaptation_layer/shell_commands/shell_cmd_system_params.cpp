// The System commands' shared parameter state: one layout for every System
// command that takes parameters, cleared at the start of each line and
// filled by parameter index as the parser hands the values over.
#include <cstring>

#include "cmd.h"
#include "mono.h"
#include "shell_cmd_system_int.h"
#include "sys.h"
#include "utlmsg.h"
#include "utlparam.h"

namespace {

sysCmdParamsT state_f;

// Copies a text value, cut to the field, and notes its length.
template <uint32_t SIZE>
void textStore_f(sysCmdTextT<SIZE> *field, const void *value, uint32_t size)
{
    const uint32_t length = value != nullptr ? (size < SIZE - 1 ? size : SIZE - 1) : 0;
    if (length > 0)
        std::memcpy(field->text, value, length);
    field->text[length] = '\0';
    field->length = length;
}

// A keyword or number value as the parser hands it over: a word.
uint32_t wordOf_f(const void *value, uint32_t size)
{
    uint32_t word = 0;
    if (value != nullptr && size == sizeof word)
        std::memcpy(&word, value, sizeof word);
    return word;
}

void valueStore_f(sysCmdParamsT *state, const utlCmdParamT *param, const void *value, uint32_t size)
{
    switch (param->id) {
    case SYS_PARAM_CONTACT:
        textStore_f(&state->contact, value, size);
        break;
    case SYS_PARAM_LOCATION:
        textStore_f(&state->location, value, size);
        break;
    case SYS_PARAM_NAME:
        textStore_f(&state->name, value, size);
        break;
    case SYS_PARAM_DISTINGUISHEDNAME:
        textStore_f(&state->distinguishedName, value, size);
        break;
    case SYS_PARAM_TERRITORY:
        state->territory = wordOf_f(value, size);
        break;
    case SYS_PARAM_HOSTID:
        state->hostId = wordOf_f(value, size);
        break;
    case SYS_PARAM_SERIALNUMBER:
        // SET SYSTEM compares the text whole; SHOW SYSTEM's keyword (ALL or
        // MASTER) shows the same either way, so only its presence counts.
        if (param->type != SYS_TYPE_KEYWORD)
            textStore_f(&state->serialText, value, size);
        break;
    case SYS_PARAM_DATE:
        textStore_f(&state->date, value, size);
        break;
    case SYS_PARAM_TIME:
        textStore_f(&state->time, value, size);
        break;
    case SYS_PARAM_UTCOFFSET:
        textStore_f(&state->utcOffset, value, size);
        break;
    case SYS_PARAM_ENVIRONMENT:
        state->envType = static_cast<uint8_t>(wordOf_f(value, size));
        break;
    case SYS_PARAM_ID:
        state->monitorId = static_cast<uint8_t>(wordOf_f(value, size));
        break;
    case SYS_PARAM_UPPERTHRESHOLD:
        textStore_f(&state->upperThreshold, value, size);
        break;
    case SYS_PARAM_LOWERTHRESHOLD:
        textStore_f(&state->lowerThreshold, value, size);
        break;
    case SYS_PARAM_SECTIONS:
        state->coreSections = wordOf_f(value, size);
        break;
    case SYS_PARAM_CORE_THREAD:
        state->coreThread = wordOf_f(value, size);
        break;
    case SYS_PARAM_LOG_LOCATION:
        state->logLocationMask |= wordOf_f(value, size);
        break;
    case SYS_PARAM_PROCESSPARTITION: {
        const uint32_t length =
            value != nullptr ? (size < SYS_PARTITION_NAME_MAX ? size : SYS_PARTITION_NAME_MAX) : 0;
        if (length > 0)
            std::memcpy(state->partitionName, value, length);
        state->partitionName[length] = '\0';
        break;
    }
    default:
        break;
    }
}

}  // namespace

sysCmdParamsT *sysCmdParamsGet(cmdContextT *context)
{
    static_assert(sizeof(sysCmdParamsT) <= MONO_APP_BUFFER_USER_SIZE);
    return cmdValuesOf(context, &state_f);
}

bool sysCmdParamSeen(cmdContextT *context, sysCmdParamT index)
{
    return sysCmdParamsGet(context)->seen[index] != 0;
}

int32_t sysCmdParamsInit(cmdContextT *context, const utlCmdRecordT *)
{
    sysCmdParamsT *state = sysCmdParamsGet(context);
    std::memset(state, 0, sizeof *state);
    state->logLocationMask = SYS_LOG_LOCATION_FLASH;
    return 1;
}

int32_t sysCmdParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                         const void *value, uint32_t size, uint32_t)
{
    sysCmdParamsT *state = sysCmdParamsGet(context);
    if (param->id >= SYS_PARAM_INDEX_COUNT) {
        utlCmdParamError(context, SYS_MSG_INTERNAL);
        return 0;
    }
    uint32_t *seen = &state->seen[param->id];
    if (!utlCmdParamOnce(context, param, seen))
        return 0;
    if (present != 0)
        valueStore_f(state, param, value, size);
    return 1;
}

void sysMsgPrint(uint32_t handle, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(handle, utlMsgCodeMake(severity, SYS_MODULE_ID, number), arguments);
    va_end(arguments);
}

void sysModuleMsgPrint(uint32_t handle, uint32_t module, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(handle, utlMsgCodeMake(severity, module, number), arguments);
    va_end(arguments);
}
