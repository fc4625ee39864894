// The print engine: formatted output to output handles, collected per handle
// in pool buffers and delivered in chunks of up to 1000 characters through
// the route the handle's value selects.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

#include "utlqueue.h"

using utlPrintHandleT = uint32_t;

// Handles from the limit print nothing: the TTY numbers and, above them,
// stack host 32's remote devices 0x2000..0x20ff.
inline constexpr utlPrintHandleT UTL_PRINT_HANDLE_LIMIT = 0x2100;
// Special handles; every value not listed is a TTY number.
inline constexpr utlPrintHandleT UTL_PRINT_HANDLE_GUI = 9;         // meaningful only to numbered messages
inline constexpr utlPrintHandleT UTL_PRINT_HANDLE_REDIRECT = 11;   // the output redirection file
inline constexpr utlPrintHandleT UTL_PRINT_HANDLE_LOG = 12;        // one log message per line
inline constexpr utlPrintHandleT UTL_PRINT_HANDLE_DISCARD = 13;
inline constexpr utlPrintHandleT UTL_PRINT_HANDLE_ECHO = 14;       // error and warning echo to the console
inline constexpr utlPrintHandleT UTL_PRINT_HANDLE_CONSOLE = 16;
inline constexpr utlPrintHandleT UTL_PRINT_HANDLE_STACK_CFG_A = 0xfd;  // stack configuration sync
inline constexpr utlPrintHandleT UTL_PRINT_HANDLE_STACK_CFG_B = 0xfe;
// Any bit of 8..15 set: response of a command run for another stack unit.
inline constexpr utlPrintHandleT UTL_PRINT_HANDLE_STACK_RESPONSE_BITS = 0xff00;

// The text area of one chunk.
inline constexpr uint32_t UTL_PRINT_CHUNK_SIZE = 1000;

// One chunk of pending output in one pool buffer. The TTY route hands the
// whole buffer to the TTY layer (ttyOutputSend) with ttyData naming the text
// and ttyLength its length; the TTY layer owns the buffer from then on.
struct utlPrintRecordT {
    utlQueueT links;          // next and previous: the output queue
    uint32_t handle;
    uint16_t ttyLength;       // TTY layer: bytes left to send
    uint16_t ttyFlags;        // TTY layer
    char *ttyData;            // TTY layer: next byte to send
    int16_t length;           // text length, 0..1000
    char text[UTL_PRINT_CHUNK_SIZE];  // not NUL-terminated
};

// The pending record of every handle (or none), and the queue of pending
// records in the order of the last print to each handle. Both change only
// under the interrupt lock.
extern utlPrintRecordT *utlPrintPending_g[UTL_PRINT_HANDLE_LIMIT];
extern utlQueueT utlPrintQueue_g;

// Clears every pending pointer and empties the output queue; once, from the
// System module's initialiser, before any module prints.
void utlPrintInit();

// Formats to the handle (conversion language of the print conversions);
// returns the characters produced, 0 for a handle from the limit or while
// the gate is closed.
uint32_t utlPrint(utlPrintHandleT handle, const char *format, ...);
uint32_t utlPrintV(utlPrintHandleT handle, const char *format, va_list arguments);
// utlPrint for callers that need a print routine with a context first; the
// context is ignored.
uint32_t utlPrintCb(void *context, utlPrintHandleT handle, const char *format, ...);
// Appends a NUL-terminated text unformatted; returns the characters appended.
uint32_t utlPrintString(utlPrintHandleT handle, const char *text);

// Delivers every queued record; the main loop calls it once per pass while
// the queue is not empty, and callers that need their output out first.
void utlPrintFlush();
// TRUE while records wait in the output queue.
bool utlPrintQueued();

// The echo of handle 14 held back: while held, its error and warning lines
// are counted instead of printed on the console (a boot configuration whose
// console cannot keep up). Releasing returns the counts and starts them at 0.
struct utlPrintEchoHeldT {
    uint32_t errors;
    uint32_t warnings;
};
void utlPrintEchoHold();
utlPrintEchoHeldT utlPrintEchoRelease();

// Formats "\r\n" and the text (cut at 261 characters) and writes it at once
// to the console serial port, bypassing handles and the queue.
void utlPrintDirect(const char *format, ...);

// The output gate on the buffer pool's free count: TRUE when output may be
// produced (down to half of buffer level 3 while a command or the boot
// script runs, otherwise down to level 2).
bool utlPrintAllowed();

// An entry that does nothing.
void utlPrintNoop();

// Test reader. Before utlPrintInit the engine is not running and each print
// goes straight to its handle's capture (no pool, no gate, no routes). Once
// running, delivered chunks are copied to the capture only while capturing
// is switched on. utlPrintCaptureTake flushes a running engine, then
// returns and clears what the handle's capture holds. A capture keeps at
// most UTL_PRINT_CAPTURE_LIMIT characters per handle; more is dropped.
inline constexpr uint32_t UTL_PRINT_CAPTURE_LIMIT = 1u << 20;
void utlPrintCaptureSet(bool on);
std::string utlPrintCaptureTake(utlPrintHandleT handle);
