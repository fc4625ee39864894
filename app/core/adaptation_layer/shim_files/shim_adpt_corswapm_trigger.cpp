// The System module's trigger events: raising HOTSWAPIN and HOTSWAPOUT, and
// the handler the trigger module asks about the module's events.
#include <cstdarg>
#include <cstring>

#include "shim_adpt_corswapm_int.h"
#include "trg.h"
#include "utlmsg.h"
#include "utlprint.h"
#include "utlstr.h"

namespace {

constexpr const char *eventNames_f[] = {"HOTSWAPOUT", "HOTSWAPIN"};
constexpr uint32_t EVENT_COUNT = 2;

// Trigger handler operations.
constexpr uint32_t OP_EVENT_CHECK = 0;
constexpr uint32_t OP_EVENT_PRINT = 1;
constexpr uint32_t OP_EVENT_CHECK_2 = 2;
constexpr uint32_t OP_EVENT_CHECK_3 = 3;
constexpr uint32_t OP_EVENT_PARSE = 4;
constexpr uint32_t OP_PARAMETER_CHECK = 5;
constexpr uint32_t OP_PARAMETER_COUNT = 6;
constexpr uint32_t OP_PARAMETER_CHECK_2 = 7;
constexpr uint32_t OP_PARAMETER_COUNT_2 = 8;

// Common messages.
constexpr uint32_t MSG_INTERNAL_ERROR = 1;
constexpr uint32_t MSG_NOT_PARAMETER = 12;

uint32_t eventParse_f(const char *keyword)
{
    for (uint32_t event = 0; keyword != nullptr && event < EVENT_COUNT; ++event) {
        if (utlStrCaseCmp(keyword, eventNames_f[event]) == 0)
            return event;
    }
    return SYS_TRIGGER_EVENT_NONE;
}

uint32_t eventPrint_f(uint32_t event, utlPrintHandleT handle)
{
    if (event >= EVENT_COUNT)
        return 0;
    utlPrintString(handle, eventNames_f[event]);
    return 1;
}

void error_f(utlPrintHandleT handle, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(handle, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, SWAP_MODULE_SYSTEM, number), arguments);
    va_end(arguments);
}

// The System module's triggers take no parameter.
uint32_t parameterCheck_f(uint32_t count, const char *parameter, utlPrintHandleT handle)
{
    if (count > 1) {
        error_f(handle, MSG_INTERNAL_ERROR);
        return 0;
    }
    if (count == 1) {
        const char *text = parameter != nullptr ? parameter : "";
        const auto length = static_cast<uint32_t>(std::strlen(text));
        error_f(handle, MSG_NOT_PARAMETER, text, length, length);
        return 0;
    }
    return 1;
}

uint32_t parameterCount_f(uint32_t count, utlPrintHandleT handle)
{
    if (count > 1) {
        error_f(handle, MSG_INTERNAL_ERROR);
        return 0;
    }
    return 1;
}

}  // namespace

uint32_t swapTriggerRaise(uint32_t event)
{
    if (event >= EVENT_COUNT)
        return SWAP_STATUS_BAD_EVENT;
    for (uint32_t trigger = 1; trigger <= TRG_TRIGGER_MAX; ++trigger)
        trgModuleEventRaise(trigger, SWAP_MODULE_SYSTEM, event, 0);
    return SWAP_STATUS_OK;
}

uint32_t sysTriggerHandler(uint32_t operation, ...)
{
    va_list arguments;
    va_start(arguments, operation);
    uint32_t answer = 0;
    switch (operation) {
    case OP_EVENT_CHECK:
    case OP_EVENT_CHECK_2:
    case OP_EVENT_CHECK_3:
        answer = va_arg(arguments, uint32_t) < EVENT_COUNT ? 1 : 0;
        break;
    case OP_EVENT_PRINT: {
        const uint32_t event = va_arg(arguments, uint32_t);
        answer = eventPrint_f(event, va_arg(arguments, utlPrintHandleT));
        break;
    }
    case OP_EVENT_PARSE:
        answer = eventParse_f(va_arg(arguments, const char *));
        break;
    case OP_PARAMETER_CHECK:
    case OP_PARAMETER_CHECK_2: {
        const uint32_t count = va_arg(arguments, uint32_t);
        const char *parameter = va_arg(arguments, const char *);
        answer = parameterCheck_f(count, parameter, va_arg(arguments, utlPrintHandleT));
        break;
    }
    case OP_PARAMETER_COUNT:
    case OP_PARAMETER_COUNT_2: {
        const uint32_t count = va_arg(arguments, uint32_t);
        answer = parameterCount_f(count, va_arg(arguments, utlPrintHandleT));
        break;
    }
    default:
        break;
    }
    va_end(arguments);
    return answer;
}
