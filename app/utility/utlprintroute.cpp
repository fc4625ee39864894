// Delivery routes of the print engine: TTY sessions, the redirection file,
// the log, the error and warning echo, and the stacking peers.
#include <cstring>

#include "cmd.h"
#include "log.h"
#include "mono.h"
#include "shim_file.h"
#include "sysmod.h"
#include "tty.h"
#include "utlprint.h"
#include "utlprintint.h"

namespace {

// The route texts.
constexpr char logSource_f[] = "utlprint";
constexpr char logFormat_f[] = "%s";
constexpr char logReference_f[] = "";
constexpr char echoErrorStart_f[] = "Error (";
constexpr char echoWarningStart_f[] = "Warning (";
constexpr char echoErrorFormat_f[] = "ERR : %w\r\n";
constexpr char echoWarningFormat_f[] = "WARN: %w\r\n";

// Log messages of output handle 12.
constexpr uint32_t logModuleScript_f = 54;
constexpr uint32_t logType_f = 12;
constexpr uint32_t logSubtype_f = 3;
constexpr uint32_t logSeverity_f = 2;
constexpr uint32_t logReferenceNumber_f = 12;

// Handle 12 keeps the text after its last carriage return and puts it in
// front of the handle's next chunk, so a line split across chunks is
// logged whole. The stream holds that tail and one chunk.
char logStream_f[2 * UTL_PRINT_CHUNK_SIZE];
uint32_t logTailLength_f = 0;
// The last chunk ended with a carriage return: a line feed opening the next
// one still belongs to that line end.
bool logAfterCr_f = false;
char logLine_f[UTL_PRINT_CHUNK_SIZE + 1];

// The echo's console lines are counted instead of printed while held.
bool echoHeld_f = false;
utlPrintEchoHeldT echoHeldCounts_f{};


void logLineGenerate_f(const char *text, uint32_t length)
{
    std::memcpy(logLine_f, text, length);
    logLine_f[length] = '\0';
    logMessageGenerate(logSource_f, __LINE__, logModuleScript_f, logType_f, logSubtype_f, logSeverity_f,
                       logReference_f, logReferenceNumber_f, 0, logFormat_f, logLine_f);
}

// One message per line ended by a carriage return; the line end is not
// logged, leading "\r\n" pairs of a new line are skipped.
void logRoute_f(const char *text, uint32_t length)
{
    std::memcpy(logStream_f + logTailLength_f, text, length);
    const uint32_t total = logTailLength_f + length;
    uint32_t position = 0;
    if (logTailLength_f == 0) {
        if (logAfterCr_f && total > 0 && logStream_f[0] == '\n')
            position = 1;
        while (position + 1 < total && logStream_f[position] == '\r' && logStream_f[position + 1] == '\n')
            position += 2;
    }
    logAfterCr_f = false;
    for (;;) {
        const void *found = std::memchr(logStream_f + position, '\r', total - position);
        if (found == nullptr)
            break;
        const auto end = static_cast<uint32_t>(static_cast<const char *>(found) - logStream_f);
        logLineGenerate_f(logStream_f + position, end - position);
        position = end + 1;
        if (position == total)
            logAfterCr_f = true;
        else if (logStream_f[position] == '\n')
            ++position;
    }
    uint32_t rest = total - position;
    // A line that never ends within two chunks is logged in chunk-sized pieces.
    if (rest > UTL_PRINT_CHUNK_SIZE) {
        logLineGenerate_f(logStream_f + position, UTL_PRINT_CHUNK_SIZE);
        position += UTL_PRINT_CHUNK_SIZE;
        rest -= UTL_PRINT_CHUNK_SIZE;
    }
    std::memmove(logStream_f, logStream_f + position, rest);
    logTailLength_f = rest;
}

bool startsWith_f(const char *text, uint32_t length, const char *start)
{
    const size_t startLength = std::strlen(start);
    return length >= startLength && std::memcmp(text, start, startLength) == 0;
}

// Error and warning lines printed to handle 14 are echoed to the console.
void echoRoute_f(const char *text, uint32_t length)
{
    uint32_t position = 0;
    while (position < length && (text[position] == '\r' || text[position] == '\n'))
        ++position;
    uint32_t end = position;
    while (end < length && text[end] != '\r' && text[end] != '\n' && text[end] != '\0')
        ++end;
    const char *line = text + position;
    const uint32_t lineLength = end - position;
    const char *format = nullptr;
    if (startsWith_f(line, lineLength, echoErrorStart_f))
        format = echoErrorFormat_f;
    else if (startsWith_f(line, lineLength, echoWarningStart_f))
        format = echoWarningFormat_f;
    if (format == nullptr)
        return;
    if (echoHeld_f) {
        ++(format == echoErrorFormat_f ? echoHeldCounts_f.errors : echoHeldCounts_f.warnings);
        return;
    }
    char echoed[UTL_PRINT_CHUNK_SIZE + 1];
    std::memcpy(echoed, line, lineLength);
    echoed[lineLength] = '\0';
    utlPrint(UTL_PRINT_HANDLE_CONSOLE, format, echoed, static_cast<int32_t>(lineLength));
    utlPrintFlush();
}

}  // namespace

void utlPrintLogTailClear()
{
    logTailLength_f = 0;
    logAfterCr_f = false;
}

void utlPrintEchoHold()
{
    echoHeld_f = true;
}

utlPrintEchoHeldT utlPrintEchoRelease()
{
    const utlPrintEchoHeldT held = echoHeldCounts_f;
    echoHeld_f = false;
    echoHeldCounts_f = {};
    return held;
}

void utlPrintDeliver(utlPrintRecordT *record)
{
    const utlPrintHandleT handle = record->handle;
    const auto length = static_cast<uint32_t>(record->length);
    if (utlPrintCaptureOn())
        utlPrintCaptureAppend(handle, record->text, length);
    switch (handle) {
    case UTL_PRINT_HANDLE_REDIRECT:
        if (sysOutputRedirectFile_g != nullptr && fileWrite(record->text, length, sysOutputRedirectFile_g) != FILE_OK)
            ++sysOutputRedirectErrors_g;
        break;
    case UTL_PRINT_HANDLE_LOG:
        logRoute_f(record->text, length);
        break;
    case UTL_PRINT_HANDLE_DISCARD:
        break;
    case UTL_PRINT_HANDLE_ECHO:
        echoRoute_f(record->text, length);
        break;
    case UTL_PRINT_HANDLE_STACK_CFG_A:
    case UTL_PRINT_HANDLE_STACK_CFG_B:
        instStkSendCfgData(record->text, length, handle);
        break;
    default:
        if ((handle & UTL_PRINT_HANDLE_STACK_RESPONSE_BITS) != 0) {
            cmdStkSendResponse(handle, record->text, length);
            break;
        }
        // The TTY layer takes the buffer over and frees it.
        record->ttyData = record->text;
        record->ttyLength = static_cast<uint16_t>(length);
        ttyOutputSend(record, length + TTY_OUTPUT_LENGTH_FLAG, 0, handle);
        return;
    }
    monoAppBufferFree(record);
}
