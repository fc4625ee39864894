// Client library of the event server: the named interface "EventServer"
// (interface version 1, a version-1 interface). Any thread hands the server
// an event record; the server passes it on, by its type, to the threads that
// subscribed to that type. The library fixes the record and the three
// primitives for both sides: the server reads and writes them exactly as
// below.
//
// Failures come back as 0 from every operation: a lost server loses the one
// event (or subscription) and raises no trap.
#pragma once

#include "svr_api.h"
#include "utl_types.h"

inline constexpr char EVENT_INTERFACE_NAME[] = "EventServer";
inline constexpr uint32_t EVENT_INTERFACE_VERSION = 1;

enum : uint16_t {
    EVENT_PRIM_LOG_SEND = 1,           // one-way: structure 404, the record
    EVENT_PRIM_NOTIFY_LOG = 2,         // subscription to type-1 records
    EVENT_PRIM_NOTIFY_DIAGNOSTICS = 3, // subscription to type-2 records
};

// Event types.
enum : uint32_t {
    EVENT_TYPE_LOG = 1,         // a failure report, for the log
    EVENT_TYPE_DIAGNOSTIC = 2,  // diagnostic text, for the console
};

// ---------------------------------------------------------------- the record

inline constexpr uint32_t EVENT_DATA_SIZE = 404;      // the structure element's length
inline constexpr uint32_t EVENT_FILE_MAX = 128;       // characters of the file field
inline constexpr uint32_t EVENT_TEXT_MAX = 255;       // characters of the text field
inline constexpr uint32_t EVENT_FILE_FIELD_SIZE = 129;
inline constexpr uint32_t EVENT_TEXT_FIELD_SIZE = 259;

// One event, decoded. On the wire it is a 404-byte big-endian image:
// type, first value, second value, line (4 bytes each), the file field
// (129 bytes) and the text field (259 bytes), each text NUL-terminated.
// The two values are the sender's own and are passed on unchanged.
struct eventDataT {
    uint32_t type;
    uint32_t firstValue;
    uint32_t secondValue;
    uint32_t line;
    char file[EVENT_FILE_MAX + 1];  // always NUL-terminated
    char text[EVENT_TEXT_MAX + 1];  // always NUL-terminated
};

// The record's 404-byte image. Texts longer than their bound are cut; the
// bytes after each NUL are zero.
void EventDataEncode(const eventDataT *event, uint8_t (&image)[EVENT_DATA_SIZE]);
// Reads an image back. A text field without a NUL within its bound is cut
// at the bound, so the record's texts are always terminated.
void EventDataDecode(const uint8_t (&image)[EVENT_DATA_SIZE], eventDataT *event);

// ---------------------------------------------------------------- operations

// Registers the "EventServer" interface, waiting until the server exists.
// 1 on success, 0 on failure. Called once before any other operation; until
// then every operation returns 0.
BOOL EventApiAuxInitialise();

// Builds a record from type, the sender's source file (its first 128
// characters) and line, the two values, and the text formatted from format
// and the further arguments with the framework's formatter (its first 255
// characters; a null file or format gives an empty field), and sends it
// one-way (primitive 1). 1 when it was sent, 0
// otherwise; it never waits for the server. Any thread with a framework
// context (a framework or non-framework thread) may call it.
BOOL EventIfaceLogSend(uint32_t type, const char *file, uint32_t line, uint32_t firstValue,
                       uint32_t secondValue, const char *format, ...);

// A subscriber's function: called on the subscribing thread, from its event
// loop, once per record of the subscribed type, with the registration handle
// the enable gave and the record (valid only during the call).
using eventNotifyFuncT = void (*)(svrHandleT registrationHandle, const eventDataT *event);

// Subscribe the calling thread (a framework thread, or a non-framework one
// that polls its events; either with a receive queue) to log events (type 1) or diagnostic events (type 2); the
// registration handle goes to *registrationHandle. 1 when the subscription
// was started, else 0 and nothing is registered; 0 also while the thread
// holds a subscription of that type (it hears each record once).
BOOL EventApiNotifyLogEnable(eventNotifyFuncT callback, svrHandleT *registrationHandle);
BOOL EventApiNotifyDiagnosticsEnable(eventNotifyFuncT callback, svrHandleT *registrationHandle);
// End a subscription (of either type); 1 when the framework stopped it,
// else 0. Either way the thread may subscribe to that type again.
BOOL EventApiNotifyLogCancel(svrHandleT registrationHandle);
BOOL EventApiNotifyDiagnosticsCancel(svrHandleT registrationHandle);
