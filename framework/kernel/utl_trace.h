// Trace buffers of kernel-space services: a fixed-size text buffer that a
// service prints trace lines into cheaply while it runs and later writes out
// to a character session or sends to the event log.
//
// The buffer fills once from its start: when it is full, further prints
// write nothing until the owner clears it; there is no wrap-around. The
// record is not locked: its owner uses it from its own thread only.
#pragma once

#include "char_session.h"
#include "utl_types.h"

// The record, embedded in the service that owns it.
struct utlTraceT {
    uint32_t size;     // capacity in characters
    char *buffer;      // size + 1 bytes, or none when size is 0
    uint32_t start;    // where the dump begins: 0 after creation and clear
    uint32_t used;     // characters printed so far, never above size
    uint32_t wrapped;  // 0 after creation and clear
    uint32_t enabled;  // 1 while prints are accepted
};

// Zeroes the record; for a size above 0 allocates size + 1 zero bytes (the
// fatal no-memory trap when the heap cannot) and enables printing. 1.
uint32_t UtlTraceCreate(utlTraceT *trace, uint32_t size);
// Frees the buffer and zeroes the record; a record without buffer is left
// as it is.
void UtlTraceDestroy(utlTraceT *trace);
// Empties the buffer (start, used and wrapped back to 0); enabled is kept.
void UtlTraceClear(utlTraceT *trace);
// Stores the flag as the enabled word; the previous value (0 without
// buffer, which stays disabled).
uint32_t UtlTraceEnable(utlTraceT *trace, uint32_t enabled);
// Formats with the framework's formatter at the end of the text, cut at the
// room left. The characters added (0 without buffer or while disabled).
uint32_t UtlTracePrintf(utlTraceT *trace, const char *format, ...);
// Writes the text from offset start to the session: 1 when all of it was
// written, else 0. Without a session the text goes to the event log as one
// diagnostic record and the result is the event client's. 0 without buffer.
uint32_t UtlTraceDump(charSessionT *session, const utlTraceT *trace);
