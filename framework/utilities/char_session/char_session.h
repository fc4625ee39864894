// Character sessions: small handles on a character output for trap and
// assertion reports, start-up messages and debug output. A session writes to
// a serial port of the UART service, or to the boot-loader UART (the
// kernel's console, shared by the AddressSpaces of the system image).
// Formatted output without a session goes to the print engine of the
// application, or as diagnostic events to the event server.
//
// A process outside a unit (no unit id) that runs no UART service of its own
// has its console as serial port 0 and as boot-loader UART.
#pragma once

#include <cstdarg>

#include "svr_api.h"
#include "uart_interface.h"
#include "utl_types.h"

// The session record, owned by the caller: the first word of the UART
// service's port handle (-1 for none) and the type. A type-1 record is the
// port handle the UART client is given.
struct charSessionT {
    int32_t port;
    uint32_t type;
};

enum : uint32_t {
    CHAR_SESSION_TYPE_CLOSED = 0,
    CHAR_SESSION_TYPE_UART = 1,     // a UART-service port opened for the session
    CHAR_SESSION_TYPE_STARTUP = 3,  // the shared console of the system image
    CHAR_SESSION_TYPE_REPORT = 4,   // the boot-loader UART taken over by a report
};

// Char-session statuses; a UART status is translated (0, 1, 2 unchanged,
// 5 -> 4, 7 -> 5, 11 -> 6, 10 -> 7, any other -> 3).
enum : uint32_t {
    CHAR_SESSION_STATUS_SUCCESS = 0,
    CHAR_SESSION_STATUS_RESOURCE_EXHAUSTED = 1,
    CHAR_SESSION_STATUS_CHANNEL_LOST = 2,
    CHAR_SESSION_STATUS_FAILURE = 3,          // wrong session type, or the port failed
    CHAR_SESSION_STATUS_NO_PORT = 4,
    CHAR_SESSION_STATUS_HANDLE_CLOSED = 5,
    CHAR_SESSION_STATUS_NOT_OPEN = 6,
    CHAR_SESSION_STATUS_UART_10 = 7,
    CHAR_SESSION_STATUS_NOT_SYSTEM_IMAGE = 8, // boot-loader operation outside the system image
};

inline constexpr uint32_t CHAR_SESSION_PRINTF_BUFFER_SIZE = 5000;
// The most characters one diagnostic event carries.
inline constexpr uint32_t CHAR_SESSION_EVENT_TEXT_MAX = 255;
// The session number of CharSessionPrintfDefault and CharSessionPrintfEvent.
inline constexpr uint32_t CHAR_SESSION_DEFAULT_NUMBER = 16;
inline constexpr char CHAR_SESSION_UART_THREAD_NAME[] = "uart_thread";

// TRUE when character sessions are usable (also when called again). In the
// kernel image it publishes the boot-loader semaphore; in a unit it waits
// until the UART service has published its thread.
BOOL CharSessionInitialise();
// A type-3 session on the shared console; CHAR_SESSION_STATUS_SUCCESS.
uint32_t CharSessionOpenStartup(charSessionT *session);
// A type-1 session on a UART-service port; the translated status.
uint32_t CharSessionOpenUart(uint32_t port, uint32_t mode, charSessionT *session);
// A type-1 session on the process's own console (its standard error, the
// unit's console too), for reports the UART service cannot take: from a
// thread without a framework context, or before the UART client is set up.
uint32_t CharSessionOpenConsole(charSessionT *session);
// Takes the boot-loader UART over for a report (type 4): halts the UART
// service thread and sets the console up again (device control (2, 0));
// the report is then written to the device directly. 8 outside the system
// image.
uint32_t CharSessionOpenReport(charSessionT *session);
// Type 1 closes the port (translated status); types 3 and 4 clear the
// record and answer 3; other types answer 3.
uint32_t CharSessionClose(charSessionT *session);
// Writes the text; with flush, waits until the output has drained. Returns
// the number of characters written, 0 on failure; a type-3 session outside
// the system image answers 8 and writes nothing.
uint32_t CharSessionWrite(charSessionT *session, BOOL flush, const char *text);
// Waits until the session's output has drained; the translated status.
uint32_t CharSessionFlush(charSessionT *session);

// Formats (at most 5000 characters) and writes; 0 without output while
// character sessions are not initialised.
uint32_t CharSessionPrintfDirect(charSessionT *session, const char *format, ...);
// Formats and sends the text to the event server as diagnostic events of at
// most 255 characters each; the session number is not used. The formatted
// length.
uint32_t CharSessionVprintf(uint32_t sessionNumber, const char *format, va_list arguments);
uint32_t CharSessionPrintfDefault(const char *format, ...);
uint32_t CharSessionPrintfEvent(const char *format, ...);

// Prints to an output handle through the AddressSpace's print routine (the
// application registers its print engine); without one, as
// CharSessionVprintf. The routine's result.
using charSessionPrintRoutineT = uint32_t (*)(uint32_t outputHandle, const char *format,
                                              va_list arguments);
void CharSessionPrintRoutineSet(charSessionPrintRoutineT routine);
uint32_t CharSessionPrintf(uint32_t outputHandle, const char *format, ...);

// Forwarders to the UART client for type-1 sessions: the translated status,
// 3 for other session types.
uint32_t CharSessionInputFlush(charSessionT *session);
uint32_t CharSessionRxThresholdSet(charSessionT *session, uint32_t buffers);
uint32_t CharSessionMatchStringSet(charSessionT *session, const void *bytes, uint32_t length);
uint32_t CharSessionOutputFlush(charSessionT *session);
uint32_t CharSessionOutputLimitSet(charSessionT *session, uint32_t units);
uint32_t CharSessionOutputQueueGet(charSessionT *session, uint32_t *count);
uint32_t CharSessionEchoSet(charSessionT *session, BOOL on);
// The UART client's result unchanged; 3 (receive) or 0 (handle) for other
// session types.
uint32_t CharSessionRxNotifyRegister(charSessionT *session, uartRxNotifyCallbackT callback,
                                     svrHandleT *registration, void *argument);
uint32_t CharSessionHandleNotifyRegister(charSessionT *session,
                                         uartHandleNotifyCallbackT callback,
                                         svrHandleT *registration, void *argument);
// Cancel for type-1 sessions; nothing is done for other types.
void CharSessionRxNotifyCancel(charSessionT *session, svrHandleT registration);
void CharSessionHandleNotifyCancel(charSessionT *session, svrHandleT registration);
