// Trace buffers of kernel-space services.
#include "utl_trace.h"

#include <cstdarg>
#include <cstring>

#include "event_interface.h"
#include "utl_format.h"
#include "utl_memory.h"

namespace {

// The source file and line the event log knows a dumped trace by.
constexpr char UTL_TRACE_EVENT_FILE[] = "system_operating\\framework\\utilities\\utl_trace";
constexpr uint32_t UTL_TRACE_EVENT_LINE = 372;

// The text a dump writes: from start up to the first zero byte. The buffer
// always ends in a zero byte at size, so the text is bounded.
const char *DumpText(const utlTraceT *trace)
{
    static constexpr char empty[] = "";
    return trace->start < trace->size ? trace->buffer + trace->start : empty;
}

}  // namespace

uint32_t UtlTraceCreate(utlTraceT *trace, uint32_t size)
{
    *trace = {};
    if (size == 0)
        return 1;
    const size_t bytes = static_cast<size_t>(size) + 1;
    trace->buffer = static_cast<char *>(UtlMalloc(bytes));
    UtlMemSet(trace->buffer, 0, bytes);
    trace->size = size;
    trace->enabled = 1;
    return 1;
}

void UtlTraceDestroy(utlTraceT *trace)
{
    if (trace->buffer == nullptr)
        return;
    UtlFree(trace->buffer);
    *trace = {};
}

void UtlTraceClear(utlTraceT *trace)
{
    if (trace->buffer == nullptr)
        return;
    UtlMemSet(trace->buffer, 0, static_cast<size_t>(trace->size) + 1);
    trace->start = 0;
    trace->used = 0;
    trace->wrapped = 0;
}

uint32_t UtlTraceEnable(utlTraceT *trace, uint32_t enabled)
{
    if (trace->buffer == nullptr)
        return 0;
    const uint32_t previous = trace->enabled;
    trace->enabled = enabled;
    return previous;
}

uint32_t UtlTracePrintf(utlTraceT *trace, const char *format, ...)
{
    if (trace->buffer == nullptr || trace->enabled == 0 || trace->used >= trace->size)
        return 0;
    va_list arguments;
    va_start(arguments, format);
    const uint32_t count = UtlStringVprintf(trace->buffer + trace->used,
                                            trace->size - trace->used, format, arguments);
    va_end(arguments);
    trace->used = trace->used + count < trace->size ? trace->used + count : trace->size;
    return count;
}

uint32_t UtlTraceDump(charSessionT *session, const utlTraceT *trace)
{
    if (trace->buffer == nullptr)
        return 0;
    const char *text = DumpText(trace);
    if (session == nullptr)
        return EventIfaceLogSend(EVENT_TYPE_DIAGNOSTIC, UTL_TRACE_EVENT_FILE, UTL_TRACE_EVENT_LINE,
                                 0, 0, "%s", text);
    const uint32_t length = static_cast<uint32_t>(std::strlen(text));
    return CharSessionWrite(session, FALSE, text) == length ? 1 : 0;
}
