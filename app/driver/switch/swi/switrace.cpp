// The switch trace, the instances' debug flags, the debug display and the
// debug registry entries of module 87.
#include "switrace.h"

#include <cstdarg>
#include <cstring>

#include "swiint.h"
#include "utlprint.h"
#include "utlsprint.h"

switchTraceT switchTrace_g{0, {}, SWITCH_CONSOLE, 0};

namespace {

constexpr char TRACE_PREFIX[] = "\r\nSWI TRACE: ";
constexpr char INFO_PREFIX[] = "\r\nSWI INFO:  ";
constexpr char ERROR_PREFIX[] = "\r\n\x1b[0;1mSWI ERROR:\x1b[0m ";
constexpr uint32_t LINE_SIZE = 1024;

// Whether a trace is wanted: the filter is "all", the source path or a
// part of the keyword text (the format of a plain trace line).
bool traceWanted_f(const char *source, const char *keyword)
{
    const char *filter = switchTrace_g.filter;
    if ((switchTrace_g.flags & SWITCH_TRACE_ENABLE) == 0 || filter[0] == '\0')
        return false;
    return std::strcmp(filter, "all") == 0 || (source != nullptr && std::strcmp(filter, source) == 0) ||
           std::strstr(keyword, filter) != nullptr;
}

void linePrint_f(const char *prefix, const char *format, va_list arguments)
{
    char line[LINE_SIZE];
    utlSnprintV(line, sizeof(line), format, arguments);
    utlPrint(switchTrace_g.handle, "%s", prefix);
    utlPrint(switchTrace_g.handle, "%s", line);
}

void errorPrint_f(uint32_t code, const char *format, va_list arguments)
{
    utlPrint(switchTrace_g.handle, "%s(%u) ", ERROR_PREFIX, code);
    char line[LINE_SIZE];
    utlSnprintV(line, sizeof(line), format, arguments);
    utlPrint(switchTrace_g.handle, "%s", line);
}

struct debugNameT {
    uint32_t bit;
    const char *line;
};
constexpr debugNameT DEBUG_NAMES[] = {{SWITCH_DEBUG_DMA, "      dma\r\n"},
                                      {SWITCH_DEBUG_QOS, "      qos\r\n"},
                                      {SWITCH_DEBUG_PHY, "      phy\r\n"},
                                      {SWITCH_DEBUG_EXTENDED, "      extended\r\n"},
                                      {SWITCH_DEBUG_INTERNAL, "      internal ports\r\n"}};
constexpr uint32_t RULE_LENGTH = 76;

}  // namespace

void switchTraceFilterSet(const char *text, uint32_t size)
{
    uint32_t length = 0;
    while (text != nullptr && length < size && length < SWITCH_TRACE_FILTER_MAX && text[length] != '\0')
        ++length;
    if (length != 0)
        std::memcpy(switchTrace_g.filter, text, length);
    switchTrace_g.filter[length] = '\0';
}

void switchTraceLine(const char *source, const char *format, ...)
{
    if (!traceWanted_f(source, format))
        return;
    va_list arguments;
    va_start(arguments, format);
    linePrint_f(TRACE_PREFIX, format, arguments);
    va_end(arguments);
}

void switchTraceLineV(const char *source, const char *format, va_list arguments)
{
    if (traceWanted_f(source, format))
        linePrint_f(TRACE_PREFIX, format, arguments);
}

bool switchTraceWanted(const char *source, const char *format)
{
    return traceWanted_f(source, format);
}

void switchTraceKeyLine(const char *source, const char *keyword, const char *format, ...)
{
    if (!traceWanted_f(source, keyword))
        return;
    va_list arguments;
    va_start(arguments, format);
    linePrint_f(TRACE_PREFIX, format, arguments);
    va_end(arguments);
}

void switchTraceInfo(const char *source, const char *format, ...)
{
    if (!traceWanted_f(source, format))
        return;
    va_list arguments;
    va_start(arguments, format);
    linePrint_f(INFO_PREFIX, format, arguments);
    va_end(arguments);
}

void switchTraceError(const char *format, ...)
{
    if ((switchTrace_g.flags & SWITCH_TRACE_ENABLE) == 0)
        return;
    va_list arguments;
    va_start(arguments, format);
    errorPrint_f(1, format, arguments);
    va_end(arguments);
}

void switchTraceErrorCode(uint32_t code, const char *format, ...)
{
    if ((switchTrace_g.flags & SWITCH_TRACE_ENABLE) == 0)
        return;
    va_list arguments;
    va_start(arguments, format);
    errorPrint_f(code, format, arguments);
    va_end(arguments);
}

void switchTraceErrorCodeV(uint32_t code, const char *format, va_list arguments)
{
    if ((switchTrace_g.flags & SWITCH_TRACE_ENABLE) != 0)
        errorPrint_f(code, format, arguments);
}

uint32_t switchDebugShow(uint32_t handle)
{
    const switchInstanceT *instance = switchInstTable_g[0];
    if (instance == nullptr || instance->debugFlags == 0)
        return 0;
    utlPrint(handle, "\r\n  SWITCH\r\n");
    utlPrint(handle, "  %r\r\n", '-', RULE_LENGTH);
    utlPrint(handle, "    SWITCH Debug Modes:\r\n");
    for (const debugNameT &name : DEBUG_NAMES) {
        if ((instance->debugFlags & name.bit) != 0)
            utlPrint(handle, "%s", name.line);
    }
    return 1;
}

void switchDebugDisableAll()
{
    for (uint32_t n = 0; n < SWITCH_CREATED_PORTS; ++n) {
        switchPortT *port = switchPortTable_g.record[n];
        if (port == nullptr)
            continue;
        port->debugModes = 0;
        port->debugHandle = SWITCH_CONSOLE;
        port->debugWord = 0;
        utlTimerStop(&port->debugTimer);
    }
    for (switchInstanceT *instance : switchInstTable_g) {
        if (instance == nullptr)
            continue;
        instance->debugFlags = 0;
        instance->debugHandle = SWITCH_CONSOLE;
        instance->debugTimeout = 0;
        utlTimerStop(&instance->debugTimer);
    }
    switchSettings_g.debugFlags = 0;
    switchTrace_g = switchTraceT{0, {}, SWITCH_CONSOLE, 0};
    switchBootOptionsT *boot = &switchBootOptions_g;
    switchBootWordSet(boot, SWITCH_BOOT_PERSISTENT, 0);
    switchBootWordSet(boot, SWITCH_BOOT_DEBUG_DEVICE, SWITCH_CONSOLE);
    switchBootWordSet(boot, SWITCH_BOOT_DEBUG_SETTINGS, 0);
    switchBootWordSet(boot, SWITCH_BOOT_DEBUG_TIMEOUT, 0);
    switchBootWordSet(boot, SWITCH_BOOT_TRACE_DEPTH, 0);
    boot->image[SWITCH_BOOT_TRACE_SCOPE] = 0;
}

void switchDebugTimeout(uintptr_t argument)
{
    auto *instance = reinterpret_cast<switchInstanceT *>(argument);
    instance->debugFlags = 0;
    instance->debugHandle = SWITCH_CONSOLE;
}

void switchDebugPersistentApply()
{
    const switchBootOptionsT *boot = &switchBootOptions_g;
    if (switchBootWordGet(boot, SWITCH_BOOT_PERSISTENT) != 1)
        return;
    const uint32_t settings = switchBootWordGet(boot, SWITCH_BOOT_DEBUG_SETTINGS);
    const uint32_t device = switchBootWordGet(boot, SWITCH_BOOT_DEBUG_DEVICE);
    const uint32_t timeout = switchBootWordGet(boot, SWITCH_BOOT_DEBUG_TIMEOUT);
    switchTraceFilterSet(reinterpret_cast<const char *>(&boot->image[SWITCH_BOOT_TRACE_SCOPE]),
                         SWITCH_BOOT_SCOPE_SIZE);
    switchTrace_g.depth = switchBootWordGet(boot, SWITCH_BOOT_TRACE_DEPTH);
    switchTrace_g.flags = settings;
    switchTrace_g.handle = device;
    switchSettings_g.debugFlags = settings;
    for (switchInstanceT *instance : switchInstTable_g) {
        if (instance == nullptr)
            continue;
        instance->debugFlags = settings;
        instance->debugHandle = device;
        instance->debugTimeout = timeout;
        if (timeout != 0) {
            utlTimerTimeoutSet(&instance->debugTimer, timeout);
            utlTimerStart(&instance->debugTimer);
        }
    }
}

uint32_t switchArrayBoundaryAssert(const char *file, uint32_t line)
{
    utlPrintDirect("switchArrayBoundaryAssert: File:%s Line:%u", file, line);
    return 0;
}
