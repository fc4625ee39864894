// The output gate on the buffer pool, the direct console write and the
// empty print entry.
#include <cstdarg>

#include "cmd.h"
#include "mono.h"
#include "scr.h"
#include "sysmod.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr char directLineStart_f[] = "\r\n";
// The longest direct console text, line start included.
constexpr uint32_t directTextMax_f = 261;

}  // namespace

bool utlPrintAllowed()
{
    const uint32_t freeCount = monoAppBufferFreeCountGet();
    const uint32_t floor = monoAppBufferLevel3Get() / 2;
    if (cmdInProgress_g != 0 || scrBootConfigActive_g != 0)
        return freeCount >= floor;
    return freeCount >= monoAppBufferLevel2Get() && freeCount >= floor;
}

void utlPrintDirect(const char *format, ...)
{
    if (format == nullptr)
        return;
    char text[directTextMax_f + 1];
    const uint32_t start = utlSnprint(text, sizeof text, directLineStart_f);
    va_list arguments;
    va_start(arguments, format);
    utlSnprintV(text + start, sizeof text - start, format, arguments);
    va_end(arguments);
    asynConsoleWrite(text);
}

void utlPrintNoop() {}
