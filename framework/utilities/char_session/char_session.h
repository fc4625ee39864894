// Character sessions: small handles on a character output for reports,
// start-up messages and debug output. Until the UART service serves the
// serial ports, serial port 0 is the only port, and the boot-loader UART is
// the same console.
#pragma once

#include "utl_types.h"

// The session record, owned by the caller: the port (-1 for none) and the type.
struct charSessionT {
    int32_t port;
    uint32_t type;
};

enum : uint32_t {
    CHAR_SESSION_TYPE_CLOSED = 0,
    CHAR_SESSION_TYPE_UART = 1,
    CHAR_SESSION_TYPE_STARTUP = 3,
    CHAR_SESSION_TYPE_REPORT = 4,
};

enum : uint32_t {
    CHAR_SESSION_STATUS_SUCCESS = 0,
    CHAR_SESSION_STATUS_FAILURE = 3,          // wrong session type, or the port failed
    CHAR_SESSION_STATUS_NOT_SYSTEM_IMAGE = 8, // boot-loader operation outside the system image
};

inline constexpr uint32_t CHAR_SESSION_PRINTF_BUFFER_SIZE = 5000;

// TRUE when character sessions are usable (also when called again).
BOOL CharSessionInitialise();
uint32_t CharSessionOpenStartup(charSessionT *session);
uint32_t CharSessionOpenUart(uint32_t port, uint32_t mode, charSessionT *session);
uint32_t CharSessionOpenReport(charSessionT *session);
uint32_t CharSessionClose(charSessionT *session);
// Returns the number of characters written, 0 on failure.
uint32_t CharSessionWrite(charSessionT *session, BOOL flush, const char *text);
// Formats (at most 5000 characters) and writes; 0 without output while not initialised.
uint32_t CharSessionPrintfDirect(charSessionT *session, const char *format, ...);
