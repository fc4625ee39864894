// Character sessions: formatted output to a session, to the print engine and
// as diagnostic events.
#include <algorithm>
#include <cstring>

#include "char_session_int.h"
#include "event_interface.h"
#include "utl_format.h"

namespace {

constexpr char CHAR_SESSION_SOURCE_PATH[] = "framework/utilities/char_session/char_session_printf.cpp";

charSessionPrintRoutineT printRoutine_f = nullptr;

// Sends the formatted text in pieces of at most 255 characters.
void EventsSend(const char *text, uint32_t length)
{
    char piece[CHAR_SESSION_EVENT_TEXT_MAX + 1];
    for (uint32_t at = 0; at < length; at += CHAR_SESSION_EVENT_TEXT_MAX) {
        const uint32_t size = std::min(length - at, CHAR_SESSION_EVENT_TEXT_MAX);
        std::memcpy(piece, text + at, size);
        piece[size] = '\0';
        EventIfaceLogSend(EVENT_TYPE_DIAGNOSTIC, CHAR_SESSION_SOURCE_PATH, __LINE__, 0, 0, "%s",
                          piece);
    }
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
