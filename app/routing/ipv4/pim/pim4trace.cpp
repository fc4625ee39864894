// PIM's debug output: traces to the handle of the terminal that enabled
// them.
#include <cstdarg>

#include "pim4int.h"
#include "utlprint.h"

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
