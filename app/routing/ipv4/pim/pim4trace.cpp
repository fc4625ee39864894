// PIM's debug output: traces to the handle of the terminal that enabled
// them, and the option set as the displays name it.
#include <cstdarg>
#include <cstdio>

#include "pim4int.h"
#include "utlprint.h"

namespace {

struct debugNameT {
    uint32_t bits;
    const char *name;
};
// In display order; Register stands for both of its bits.
constexpr debugNameT names_f[] = {
    {PIM4_DEBUG_DEVELOP, "Develop"}, {PIM4_DEBUG_HELLO, "Hello"},       {PIM4_DEBUG_REGISTER, "Register"},
    {PIM4_DEBUG_JOIN, "Join"},       {PIM4_DEBUG_ASSERT, "Assert"},     {PIM4_DEBUG_C_RP_ADV, "C_RP_Adv"},
    {PIM4_DEBUG_BSR, "BSR"},         {PIM4_DEBUG_GRAFT, "Graft"},       {PIM4_DEBUG_STATE_REFRESH, "StateRefresh"},
};

}  // namespace

void pim4Trace(uint32_t bits, const char *format, ...)
{
    const pim4GlobalT &g = pim4Global_g;
    if (g.debugHandle == 0 || (g.debugFlags & bits) == 0)
        return;
    va_list arguments;
    va_start(arguments, format);
    utlPrintV(static_cast<utlPrintHandleT>(g.debugHandle), format, arguments);
    va_end(arguments);
}

uint32_t pim4DebugNamesFormat(char *buffer, uint32_t size, uint32_t flags)
{
    const char *whole = flags == 0                                       ? "None"
                        : flags == PIM4_DEBUG_ALL                         ? "All"
                        : flags == (PIM4_DEBUG_ALL | PIM4_DEBUG_DEVELOP) ? "All + Develop"
                                                                          : nullptr;
    if (whole != nullptr)
        return static_cast<uint32_t>(std::snprintf(buffer, size, "%s", whole));
    uint32_t length = 0;
    for (const debugNameT &entry : names_f) {
        if ((flags & entry.bits) == 0 || length >= size)
            continue;
        const int written = std::snprintf(buffer + length, size - length, "%s%s", length == 0 ? "" : ", ", entry.name);
        length += written > 0 ? static_cast<uint32_t>(written) : 0;
    }
    return length < size ? length : size - 1;
}
