// Character sessions on serial port 0 and the boot-loader console.
#include "char_session.h"

#include <cstdarg>
#include <cstring>
#include <mutex>

#include "os_console.h"
#include "os_error.h"
#include "svr_addrspace.h"
#include "utl_format.h"
#include "utl_trap.h"

namespace {

constexpr int32_t noPort_f = -1;
constexpr uint32_t consolePort_f = 0;

BOOL initialised_f = FALSE;
std::mutex printfLock_f;
char printfBuffer_f[CHAR_SESSION_PRINTF_BUFFER_SIZE + 1];

uint32_t consoleWrite(const char *text)
{
    const size_t length = std::strlen(text);
    if (OsConsoleWrite(text, length) != Success)
        return 0;
    return static_cast<uint32_t>(length);
}

}  // namespace

BOOL CharSessionInitialise()
{
    initialised_f = TRUE;
    return TRUE;
}

uint32_t CharSessionOpenStartup(charSessionT *session)
{
    *session = {0, CHAR_SESSION_TYPE_STARTUP};
    return CHAR_SESSION_STATUS_SUCCESS;
}

uint32_t CharSessionOpenUart(uint32_t port, uint32_t mode, charSessionT *session)
{
    if (port != consolePort_f) {
        *session = {noPort_f, CHAR_SESSION_TYPE_CLOSED};
        return CHAR_SESSION_STATUS_FAILURE;
    }
    *session = {static_cast<int32_t>(port), CHAR_SESSION_TYPE_UART};
    return CHAR_SESSION_STATUS_SUCCESS;
}

uint32_t CharSessionOpenReport(charSessionT *session)
{
    if (!SvrAddressSpaceInSystemImage())
        return CHAR_SESSION_STATUS_NOT_SYSTEM_IMAGE;
    *session = {0, CHAR_SESSION_TYPE_REPORT};
    return CHAR_SESSION_STATUS_SUCCESS;
}

uint32_t CharSessionClose(charSessionT *session)
{
    const uint32_t type = session->type;
    *session = {noPort_f, CHAR_SESSION_TYPE_CLOSED};
    return type == CHAR_SESSION_TYPE_UART ? CHAR_SESSION_STATUS_SUCCESS : CHAR_SESSION_STATUS_FAILURE;
}

uint32_t CharSessionWrite(charSessionT *session, BOOL flush, const char *text)
{
    switch (session->type) {
    case CHAR_SESSION_TYPE_UART:
        return consoleWrite(text);
    case CHAR_SESSION_TYPE_STARTUP:
        if (!SvrAddressSpaceInSystemImage())
            return 0;
        return consoleWrite(text);
    case CHAR_SESSION_TYPE_REPORT:
        return consoleWrite(text);
    default:
        UtlTrapRecoverable(UTL_TRAP_RECOVERABLE_WRONG_THREAD);
        return 0;
    }
}

uint32_t CharSessionPrintfDirect(charSessionT *session, const char *format, ...)
{
    if (!initialised_f)
        return 0;
    std::lock_guard<std::mutex> lock(printfLock_f);
    va_list arguments;
    va_start(arguments, format);
    UtlStringVprintf(printfBuffer_f, CHAR_SESSION_PRINTF_BUFFER_SIZE, format, arguments);
    va_end(arguments);
    return CharSessionWrite(session, FALSE, printfBuffer_f);
}
