// BGP's event trace: lines indented by the trace depth, the nesting count
// that traced operations raise on entry and lower on return; and the
// per-peer trace, written the same way to a peer's own trace output; and
// the message details a peer's debug option MSG asks for.
#include <cstdarg>

#include "bgpint.h"
#include "utlprint.h"

namespace {

// Handles from here on are no output of a trace.
constexpr utlPrintHandleT HANDLE_LIMIT_f = 0x2000;

void indentedV_f(utlPrintHandleT handle, const char *format, va_list arguments)
{
    utlPrint(handle, "%r", ' ', bgpGlobal_g.traceDepth);
    utlPrintV(handle, format, arguments);
}

}  // namespace

void bgpTraceOn(utlPrintHandleT handle)
{
    bgpGlobal_g.traceOff = 0;
    bgpGlobal_g.traceOutput = handle;
}

void bgpTraceOff()
{
    bgpGlobal_g.traceOff = 0xFFFFFFFF;
    bgpGlobal_g.traceOutput = 0;
}

void bgpTracePrint(const char *format, ...)
{
    if (bgpGlobal_g.traceOff != 0 || bgpGlobal_g.traceOutput >= HANDLE_LIMIT_f)
        return;
    va_list arguments;
    va_start(arguments, format);
    indentedV_f(bgpGlobal_g.traceOutput, format, arguments);
    va_end(arguments);
}

void bgpPeerTracePrint(const bgpPeerT *peer, const char *format, ...)
{
    if (peer->config.traceOutput == 0 || peer->config.traceOff != 0 || peer->config.traceOutput >= HANDLE_LIMIT_f)
        return;
    va_list arguments;
    va_start(arguments, format);
    indentedV_f(peer->config.traceOutput, format, arguments);
    va_end(arguments);
}

uint32_t bgpTracePointer(const void *record)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record));
}

void bgpPeerMsgDebug(const bgpPeerT *peer, const char *format, ...)
{
    if (peer->config.debugOutput == 0 || (peer->config.debugOptions & BGP_DEBUG_MSG) == 0)
        return;
    va_list arguments;
    va_start(arguments, format);
    utlPrintV(peer->config.debugOutput, format, arguments);
    va_end(arguments);
}
