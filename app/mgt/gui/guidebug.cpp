// The GUI's debug words and the print of its traces. Secret values are
// masked by the rule that keeps them out of the command log.
#include <cstdarg>
#include <cstring>

#include "guidebug.h"
#include "utlprint.h"
#include "utlsecret.h"

guiDebugT guiDebug_g{0, GUI_DEBUG_HANDLE_DEFAULT};

void guiDebugInit() { guiDebug_g = guiDebugT{0, GUI_DEBUG_HANDLE_DEFAULT}; }

bool guiDebugEnabled(uint32_t bits) { return (guiDebug_g.options & bits) != 0; }

void guiDebugPrint(uint32_t bits, const char *format, ...)
{
    if (!guiDebugEnabled(bits))
        return;
    va_list arguments;
    va_start(arguments, format);
    utlPrintV(guiDebug_g.handle, format, arguments);
    va_end(arguments);
}

void guiDebugOptionsAdd(uint32_t bits, uint32_t handle)
{
    guiDebug_g.options |= bits;
    guiDebug_g.handle = handle;
}

void guiDebugOptionsRemove(uint32_t bits) { guiDebug_g.options &= ~bits; }

void guiDebugOutputClosed(uint32_t handle)
{
    if (handle == guiDebug_g.handle)
        guiDebug_g.handle = GUI_DEBUG_HANDLE_DEFAULT;
}

const char *guiDebugValue(const char *name, const char *value)
{
    if (name != nullptr && utlSecretNameIs(name, std::strlen(name)))
        return UTL_SECRET_MASK;
    return value != nullptr ? value : "";
}
