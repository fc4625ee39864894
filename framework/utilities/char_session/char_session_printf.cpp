// Character sessions: formatted output to a session, to the print engine and
// as diagnostic events.
#include <algorithm>
#include <cstring>

#include "char_session_int.h"
#include "event_interface.h"
#include "svr_addrspace.h"
#include "utl_format.h"

namespace {

constexpr char CHAR_SESSION_SOURCE_PATH[] = "framework/utilities/char_session/char_session_printf.cpp";

// The AddressSpaces of the system image name their diagnostic events by the
// kernel build's source file and lines: one line for a text sent whole,
// another for a text sent in pieces.
constexpr char CHAR_SESSION_KERNEL_SOURCE_PATH[] =
    "system_operating\\framework\\utilities\\char_session\\char_session_printf";
constexpr uint32_t CHAR_SESSION_KERNEL_LINE_WHOLE = 441;
constexpr uint32_t CHAR_SESSION_KERNEL_LINE_PIECES = 458;

charSessionPrintRoutineT printRoutine_f = nullptr;

// Sends the formatted text as one event, or in pieces of at most 255
// characters when it is longer; an empty text is one empty event.
void EventsSend(const char *text, uint32_t length)
{
    const BOOL kernel = SvrAddressSpaceInSystemImage();
    const char *source = kernel ? CHAR_SESSION_KERNEL_SOURCE_PATH : CHAR_SESSION_SOURCE_PATH;
    uint32_t line = __LINE__;
    if (kernel)
        line = length <= CHAR_SESSION_EVENT_TEXT_MAX ? CHAR_SESSION_KERNEL_LINE_WHOLE
                                                     : CHAR_SESSION_KERNEL_LINE_PIECES;
    char piece[CHAR_SESSION_EVENT_TEXT_MAX + 1];
    uint32_t at = 0;
    do {
        const uint32_t size = std::min(length - at, CHAR_SESSION_EVENT_TEXT_MAX);
        std::memcpy(piece, text + at, size);
        piece[size] = '\0';
        EventIfaceLogSend(EVENT_TYPE_DIAGNOSTIC, source, line, 0, 0, "%s", piece);
        at += size;
    } while (at < length);
}

}  // namespace

uint32_t CharSessionPrintfDirect(charSessionT *session, const char *format, ...)
{
    charSessionStateT &state = charSessionState_g;
    if (!state.initialised)
        return 0;
    std::lock_guard<std::mutex> lock(state.printfLock);
    va_list arguments;
    va_start(arguments, format);
    UtlStringVprintf(state.printfBuffer, CHAR_SESSION_PRINTF_BUFFER_SIZE, format, arguments);
    va_end(arguments);
    return CharSessionWrite(session, FALSE, state.printfBuffer);
}

uint32_t CharSessionVprintf(uint32_t, const char *format, va_list arguments)
{
    charSessionStateT &state = charSessionState_g;
    if (!state.initialised)
        return 0;
    std::lock_guard<std::mutex> lock(state.printfLock);
    const uint32_t length =
        UtlStringVprintf(state.printfBuffer, CHAR_SESSION_PRINTF_BUFFER_SIZE, format, arguments);
    EventsSend(state.printfBuffer, length);
    return length;
}

uint32_t CharSessionPrintfDefault(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const uint32_t length = CharSessionVprintf(CHAR_SESSION_DEFAULT_NUMBER, format, arguments);
    va_end(arguments);
    return length;
}

uint32_t CharSessionPrintfEvent(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const uint32_t length = CharSessionVprintf(CHAR_SESSION_DEFAULT_NUMBER, format, arguments);
    va_end(arguments);
    return length;
}

void CharSessionPrintRoutineSet(charSessionPrintRoutineT routine) { printRoutine_f = routine; }

uint32_t CharSessionPrintf(uint32_t outputHandle, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const uint32_t result = printRoutine_f != nullptr
                                ? printRoutine_f(outputHandle, format, arguments)
                                : CharSessionVprintf(outputHandle, format, arguments);
    va_end(arguments);
    return result;
}
