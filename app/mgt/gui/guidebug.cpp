// The GUI's debug words and the print of its traces. Secret values are
// masked by the rule that keeps them out of the command log.
#include <cstdarg>
#include <cstring>

#include "guidebug.h"
#include "guimain.h"
#include "utlprint.h"
#include "utlsecret.h"

void guiDebugInit()
{
    guiStatus_g.debugOptions = 0;
    guiStatus_g.debugHandle = GUI_DEBUG_HANDLE_DEFAULT;
}

bool guiDebugEnabled(uint32_t bits) { return (guiStatus_g.debugOptions & bits) != 0; }

void guiDebugPrint(uint32_t bits, const char *format, ...)
{
    if (!guiDebugEnabled(bits))
        return;
    va_list arguments;
    va_start(arguments, format);
    utlPrintV(guiStatus_g.debugHandle, format, arguments);
    va_end(arguments);
}

void guiDebugOptionsAdd(uint32_t bits, uint32_t handle)
{
    guiStatus_g.debugOptions |= bits;
    guiStatus_g.debugHandle = handle;
}

void guiDebugOptionsRemove(uint32_t bits) { guiStatus_g.debugOptions &= ~bits; }

void guiDebugOutputClosed(uint32_t handle)
{
    if (handle == guiStatus_g.debugHandle)
        guiStatus_g.debugHandle = GUI_DEBUG_HANDLE_DEFAULT;
}

const char *guiDebugValue(const char *name, const char *value)
{
    if (name != nullptr && utlSecretNameIs(name, std::strlen(name)))
        return UTL_SECRET_MASK;
    return value != nullptr ? value : "";
}
