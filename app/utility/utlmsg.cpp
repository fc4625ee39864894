// Numbered messages: text look-up, output with the fixed header (or to the
// web GUI), the line feeds below a TTY's input line, and logging.
#include "utlmsgint.h"

#include "gui.h"
#include "log.h"
#include "mono.h"
#include "tty.h"
#include "utlsprint.h"

namespace {

// The seven-digit code text: severity, then module id and number as exactly
// three digits each (%d prints the lowest n digits), and its NUL.
constexpr uint32_t CODE_FIELD_DIGITS = 3;
constexpr uint32_t CODE_TEXT_SIZE = 8;

void codeTextMake_f(utlMsgCodeT code, char (&text)[CODE_TEXT_SIZE])
{
    utlSnprint(text, CODE_TEXT_SIZE, "%u%d%d", utlMsgSeverityGet(code), utlMsgModuleGet(code), CODE_FIELD_DIGITS,
               utlMsgNumberGet(code), CODE_FIELD_DIGITS);
}

const char *severityWordGet_f(uint32_t severity)
{
    return severity < UTL_MSG_SEVERITY_WORD_COUNT ? UTL_MSG_SEVERITY_WORDS[severity] : "";
}

// Whether the print engine delivers the handle's output to a TTY session:
// stack configuration text and stacked responses have none.
bool handleIsTty_f(utlPrintHandleT handle)
{
    return handle >= TTY_FIRST && handle < UTL_PRINT_HANDLE_LIMIT &&
           (handle & UTL_PRINT_HANDLE_STACK_RESPONSE_BITS) == 0 && handle != UTL_PRINT_HANDLE_STACK_CFG_A &&
           handle != UTL_PRINT_HANDLE_STACK_CFG_B;
}

// The screen row of a position counted from 1, on an 80-column screen.
uint32_t screenRowGet_f(uint32_t position)
{
    return (position - 1) / UTL_MSG_SCREEN_COLUMNS + 1;
}

void guiOutput_f(utlMsgCodeT code, const char *text, va_list arguments)
{
    char buffer[UTL_MSG_GUI_TEXT_SIZE];
    utlSnprintV(buffer, sizeof buffer, text, arguments);
    guiCommandResponse(code, utlMsgSeverityGet(code), utlMsgModuleGet(code), utlMsgNumberGet(code), buffer);
}

// A message's header (severity word and code) and its end.
constexpr char HEADER_FORMAT[] = "\r\n%s (%s): ";
constexpr char END_TEXT[] = ".\r\n";

void handleOutput_f(utlPrintHandleT handle, utlMsgCodeT code, const char *text, va_list arguments)
{
    for (uint32_t feeds = utlMsgLineFeedsGet(handle); feeds > 0; --feeds)
        utlPrint(handle, "\n");
    char codeText[CODE_TEXT_SIZE];
    codeTextMake_f(code, codeText);
    utlPrint(handle, HEADER_FORMAT, severityWordGet_f(utlMsgSeverityGet(code)), codeText);
    utlPrintV(handle, text, arguments);
    utlPrint(handle, "%s", END_TEXT);
}

// Logs the message under the command handler with its seven-digit code as
// the reference text and the output handle as the reference number; with
// the pool empty the log entry is left out.
void messageLog_f(utlPrintHandleT handle, utlMsgCodeT code, const char *text, va_list arguments)
{
    char codeText[CODE_TEXT_SIZE];
    codeTextMake_f(code, codeText);
    auto *buffer = static_cast<char *>(monoAppBufferTryGet());
    if (buffer == nullptr)
        return;
    utlSnprintV(buffer, MONO_APP_BUFFER_USER_SIZE, text, arguments);
    const uint32_t severity = utlMsgSeverityGet(code);
    logMessageGenerate(UTL_MSG_LOG_SOURCE, __LINE__, UTL_MSG_LOG_MODULE, UTL_MSG_LOG_TYPE, severity,
                       severity + 1, codeText, handle, 0, "%s", buffer);
    monoAppBufferFree(buffer);
}

void textOutput_f(utlPrintHandleT handle, utlMsgCodeT code, const char *text, va_list arguments)
{
    if (handle == UTL_MSG_GUI_HANDLE)
        guiOutput_f(code, text, arguments);
    else
        handleOutput_f(handle, code, text, arguments);
}

}  // namespace

uint32_t utlMsgModuleTableSet(uint32_t moduleId, utlMsgTableT table)
{
    if (moduleId >= UTL_MSG_MODULE_COUNT)
        return 1;
    utlMsgModuleTables_g[moduleId] = table;
    return 0;
}

const char *utlMsgTextGet(utlMsgCodeT code)
{
    const uint32_t number = utlMsgNumberGet(code);
    const char *text = nullptr;
    if (number < UTL_MSG_MODULE_BASE) {
        if (number < UTL_MSG_COMMON_COUNT)
            text = utlMsgCommonTable_g[number];
    } else {
        const uint32_t moduleId = utlMsgModuleGet(code);
        const uint32_t index = number - UTL_MSG_MODULE_BASE;
        if (moduleId < UTL_MSG_MODULE_COUNT && index < utlMsgModuleTables_g[moduleId].size())
            text = utlMsgModuleTables_g[moduleId][index];
    }
    return text != nullptr ? text : UTL_MSG_INTERNAL_ERROR_TEXT;
}

uint32_t utlMsgLineFeedsGet(utlPrintHandleT handle)
{
    if (!handleIsTty_f(handle))
        return 0;
    ttyInputStateT *state = ttyInputStateGet(handle);
    if (state == nullptr)
        return 0;
    uint32_t feeds = 0;
    if (state->cursor > 0 && state->end > 0) {
        const uint32_t cursorRow = screenRowGet_f(state->cursor);
        const uint32_t endRow = screenRowGet_f(state->end);
        if (cursorRow <= endRow && endRow <= UTL_MSG_SCREEN_ROWS)
            feeds = endRow - cursorRow;
    }
    monoAppBufferFree(state);
    return feeds;
}

void utlMsgOutput(utlPrintHandleT handle, utlMsgCodeT code, va_list arguments)
{
    textOutput_f(handle, code, utlMsgTextGet(code), arguments);
}

uint32_t utlMsgFormatV(char *buffer, uint32_t size, utlMsgCodeT code, va_list arguments)
{
    if (size == 0)
        return 0;
    char codeText[CODE_TEXT_SIZE];
    codeTextMake_f(code, codeText);
    uint32_t length = utlSnprint(buffer, size, HEADER_FORMAT, severityWordGet_f(utlMsgSeverityGet(code)), codeText);
    length += utlSnprintV(buffer + length, size - length, utlMsgTextGet(code), arguments);
    length += utlSnprint(buffer + length, size - length, "%s", END_TEXT);
    return length;
}

void utlMsgLogV(utlPrintHandleT handle, utlMsgCodeT code, va_list arguments)
{
    messageLog_f(handle, code, utlMsgTextGet(code), arguments);
}

void utlMsgPrintV(utlPrintHandleT handle, utlMsgCodeT code, va_list arguments)
{
    utlMsgPrintTextV(handle, code, utlMsgTextGet(code), arguments);
}

void utlMsgPrintTextV(utlPrintHandleT handle, utlMsgCodeT code, const char *text, va_list arguments)
{
    va_list forLog;
    va_copy(forLog, arguments);
    textOutput_f(handle, code, text, arguments);
    messageLog_f(handle, code, text, forLog);
    va_end(forLog);
}

void utlMsgPrint(utlPrintHandleT handle, utlMsgCodeT code, ...)
{
    va_list arguments;
    va_start(arguments, code);
    utlMsgPrintV(handle, code, arguments);
    va_end(arguments);
}
