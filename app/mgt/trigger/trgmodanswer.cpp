// The unpacking of a module trigger handler's arguments, which every owning
// module's handler shares: each operation's arguments in the order the
// trigger module passes them, then the module's own answer.
#include <cstdio>

#include "trgmodtrg.h"

uint32_t trgModuleHandlerAnswer(const trgModuleAnswersT *answers, uint32_t operation, va_list arguments)
{
    if (operation == TRG_HANDLER_REMOVED) {
        const uint32_t event = va_arg(arguments, uint32_t);
        const uint32_t n = va_arg(arguments, uint32_t);
        return event < answers->eventCount ? answers->removed(event, n) : 0;
    }
    if (operation == TRG_HANDLER_EVENT_NAME) {
        const uint32_t event = va_arg(arguments, uint32_t);
        va_arg(arguments, uint32_t);
        char *buffer = va_arg(arguments, char *);
        const uint32_t size = va_arg(arguments, uint32_t);
        if (event >= answers->eventCount || buffer == nullptr || size == 0)
            return 0;
        std::snprintf(buffer, size, "%s", answers->eventNames[event]);
        return 1;
    }
    if (operation == TRG_HANDLER_SHOW_PARAMS || operation == TRG_HANDLER_WRITE_PARAMS) {
        const auto out = static_cast<utlPrintHandleT>(va_arg(arguments, uint32_t));
        const uint32_t event = va_arg(arguments, uint32_t);
        const uint32_t n = va_arg(arguments, uint32_t);
        return answers->params(out, operation, event, n);
    }
    return 0;
}
