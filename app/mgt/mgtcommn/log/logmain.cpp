// Log message generation: every message is checked against the log's
// switches before any formatting, stamped with the clock the application
// keeps (no request to the time service per record), numbered, its text
// formatted and made printable, then handed to the output definitions and
// kept in the RAM ring.
#include "log.h"

#include <array>
#include <cstdarg>
#include <cstring>

#include "logcmd.h"
#include "logint.h"
#include "sys.h"
#include "sys_event.h"
#include "utldate.h"
#include "utl_trap.h"
#include "utlsprint.h"

namespace {

// The switches at start: the log, generation and output on, reception off;
// no UTC offset.
constexpr logGlobalT GLOBAL_START = {
    .logEnabled = 1,
    .generationEnabled = 1,
    .receptionEnabled = 0,
    .receptionKeptOff = 0,
    .outputEnabled = 1,
    .utcOffset = LOG_UTC_OFFSET_NONE,
    .messageCounter = 0,
    .nesting = 0,
    .generated = 0,
    .rejectedDisabled = 0,
    .rejectedGeneration = 0,
    .rejectedReception = 0,
    .rejectedBad = 0,
    .invalidTime = 0,
};

// logTextGenerate's fixed origin.
constexpr char LOG_TEXT_SOURCE[] = "logmain";
constexpr uint32_t LOG_TEXT_LINE = 2936;
constexpr char LOG_TEXT_FORMAT[] = "%s";
constexpr uint32_t LOG_TEXT_SEVERITY_LEVEL0 = 2;
constexpr uint32_t LOG_TEXT_SEVERITY = 3;

// The formatted text before it is cut to the record's 150 characters.
constexpr uint32_t SCRATCH_SIZE = 512;

constexpr uint32_t SECONDS_PER_HOUR = 3600;
constexpr uint32_t SECONDS_PER_MINUTE = 60;
constexpr char PRINTABLE_FIRST = 0x20;
constexpr char PRINTABLE_LAST = 0x7e;
// The flags a caller may add to the severity.
constexpr uint32_t CALLER_FLAGS = LOG_FLAG_SECURE | LOG_FLAG_CMDOUT;
constexpr uint32_t SIGN_BIT = 0x80000000u;

// The drop decisions, taken before anything is formatted: TRUE when the
// message is to be made, else it is counted under its reason.
bool messageAccepted_f(uint32_t line, uint32_t module, uint32_t type, uint32_t subtype, uint32_t origin,
                       const char *format)
{
    if (logGlobal_g.logEnabled == 0) {
        ++logGlobal_g.rejectedDisabled;
        return false;
    }
    if (origin == 0) {
        if (logGlobal_g.generationEnabled == 0) {
            ++logGlobal_g.rejectedGeneration;
            return false;
        }
        ++logGlobal_g.generated;
    } else if (logGlobal_g.receptionEnabled == 0) {
        ++logGlobal_g.rejectedReception;
        return false;
    }
    // Type and subtype arrive as integers: a negative one is a caller's error.
    if (format == nullptr || line == 0 || module == 0 || (type & SIGN_BIT) != 0 || (subtype & SIGN_BIT) != 0) {
        ++logGlobal_g.rejectedBad;
        return false;
    }
    return true;
}

// The record's date and time: UTC when the log knows its offset, else the
// local reading marked LOCTIME; a clock without a valid time gives the
// default date and INVALID_TIME. Returns the flags.
uint32_t recordTimeSet_f(logRecordT *record)
{
    utlDateTimeT stamp{};
    rtcTimeKeptGet(&stamp);
    uint32_t flags = 0;
    if (stamp.kind != UTL_DATE_TIME_KIND_DATE_TIME) {
        utlDateTimeDefault(&stamp);
        ++logGlobal_g.invalidTime;
        flags = LOG_FLAG_INVALID_TIME;
    }
    uint32_t day = stamp.day, month = stamp.month, year = stamp.year;
    uint32_t hours = stamp.hour, minutes = stamp.minute, seconds = stamp.second;
    if (flags == 0 && (logGlobal_g.utcOffset == LOG_UTC_OFFSET_DEFAULT ||
                       logDateTimeOffsetApply(&day, &month, &year, &hours, &minutes, &seconds,
                                              -logGlobal_g.utcOffset) == 0))
        flags = LOG_FLAG_LOCTIME;
    record->timeOfDay = hours * SECONDS_PER_HOUR + minutes * SECONDS_PER_MINUTE + seconds;
    record->date = logDatePack(day, month, year);
    return flags;
}

// A caller's text field: at most size - 1 characters, the rest zero.
void fieldCopy_f(char *field, uint32_t size, const char *text)
{
    std::memset(field, 0, size);
    if (text != nullptr)
        std::memcpy(field, text, strnlen(text, size - 1));
}

// The text as a record keeps it: at most LOG_TEXT_MAX characters, each
// character outside 0x20..0x7e a space, ending at the last printable one.
void recordTextSet_f(logRecordT *record, const char *format, va_list arguments)
{
    std::array<char, SCRATCH_SIZE> formatted{};
    utlSnprintV(formatted.data(), SCRATCH_SIZE, format, arguments);
    size_t kept = 0;
    for (size_t i = 0; i < LOG_TEXT_MAX && formatted[i] != '\0'; ++i) {
        const char c = formatted[i];
        const bool printable = c >= PRINTABLE_FIRST && c <= PRINTABLE_LAST;
        record->text[i] = printable ? c : ' ';
        if (printable && c != ' ')
            kept = i + 1;
    }
    std::memset(record->text + kept, 0, LOG_RECORD_TEXT_SIZE - kept);
}

// The ring's copy of a finished record, as the tests across the tree read it.
logRecordedT recordedMake_f(const logRecordT &record, uint32_t severity, const char *format)
{
    logRecordedT recorded{};
    recorded.source = record.sourceFile;
    recorded.line = record.line;
    recorded.module = record.module;
    recorded.type = record.type;
    recorded.subtype = record.subtype;
    recorded.severity = severity;
    recorded.reference = record.reference;
    recorded.referenceNumber = record.device;
    recorded.origin = record.origin;
    recorded.format = format;
    recorded.text = record.text;
    recorded.messageId = record.messageId;
    recorded.date = record.date;
    recorded.timeOfDay = record.timeOfDay;
    recorded.timeFlags = record.severity & (LOG_FLAG_LOCTIME | LOG_FLAG_INVALID_TIME);
    return recorded;
}

}  // namespace

logGlobalT logGlobal_g = GLOBAL_START;

void logMessageGenerate(const char *sourceFile, uint32_t line, uint32_t module, uint32_t type, uint32_t subtype,
                        uint32_t severity, const char *reference, uint32_t device, uint32_t origin,
                        const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    logMessageGenerateV(sourceFile, line, module, type, subtype, severity, reference, device, origin, format,
                        arguments);
    va_end(arguments);
}

void logMessageGenerateV(const char *sourceFile, uint32_t line, uint32_t module, uint32_t type, uint32_t subtype,
                         uint32_t severity, const char *reference, uint32_t device, uint32_t origin,
                         const char *format, va_list arguments)
{
    if (!messageAccepted_f(line, module, type, subtype, origin, format))
        return;
    ++logGlobal_g.nesting;
    logRecordT record{};
    const uint32_t timeFlags = recordTimeSet_f(&record);
    ++logGlobal_g.messageCounter;
    record.messageId = static_cast<uint16_t>(logGlobal_g.messageCounter);
    record.severity = static_cast<uint16_t>((severity & (LOG_SEVERITY_MASK | CALLER_FLAGS)) | timeFlags);
    record.type = static_cast<uint16_t>(type);
    record.subtype = static_cast<uint16_t>(subtype);
    record.line = static_cast<uint16_t>(line);
    record.module = static_cast<uint16_t>(module);
    record.device = device;
    record.origin = origin;
    fieldCopy_f(record.sourceFile, LOG_RECORD_SOURCE_SIZE, sourceFile);
    fieldCopy_f(record.reference, LOG_RECORD_REFERENCE_SIZE, reference);
    // While nobody reads the ring, a record that no definition takes ends
    // here: its number is spent and its time read as before (the filters
    // test the time, and the invalid-time count takes it), its text never
    // made.
    if (logRingKept() || logRecordWanted(&record)) {
        recordTextSet_f(&record, format, arguments);
        logRecordDispatch(&record);
        logRingAdd(recordedMake_f(record, severity, format));
    }
    if (logGlobal_g.nesting > 0)
        --logGlobal_g.nesting;
}

void logTextGenerate(uint32_t level, const char *format, ...)
{
    if (format == nullptr)
        return;
    std::array<char, SCRATCH_SIZE> formatted{};
    va_list arguments;
    va_start(arguments, format);
    utlSnprintV(formatted.data(), SCRATCH_SIZE, format, arguments);
    va_end(arguments);
    // Control characters do not belong in a log record's text; what the
    // record cannot keep is not copied.
    std::array<char, LOG_RECORD_TEXT_SIZE> kept{};
    size_t length = 0;
    for (size_t i = 0; formatted[i] != '\0' && length < LOG_TEXT_MAX; ++i) {
        if (formatted[i] >= PRINTABLE_FIRST || formatted[i] < 0)
            kept[length++] = formatted[i];
    }
    logMessageGenerate(LOG_TEXT_SOURCE, LOG_TEXT_LINE, LOG_MODULE_LOG, 0, 0,
                       level == 0 ? LOG_TEXT_SEVERITY_LEVEL0 : LOG_TEXT_SEVERITY, "", 0, 0, LOG_TEXT_FORMAT,
                       kept.data());
}

void logUtcOffsetStore(int32_t offset)
{
    logGlobal_g.utcOffset = offset;
}

int32_t logUtcOffsetGet()
{
    return logGlobal_g.utcOffset;
}

void logGenerationInit()
{
    logGlobal_g = GLOBAL_START;
}

void logModuleInit()
{
    logWork_g = 0;
    logMessagesInstall();
    logGenerationInit();
    logRingClear();
    logOutputsInit();
    // A fatal trap, a boot configuration's line among its causes, leaves
    // no record that write-behind holds unwritten.
    UtlTrapFatalHookSet([] { logStoreHeldWrite(); });
    // The kernel's events reach the log as System module records; a unit
    // whose event server does not answer yet simply has none.
    sysEventSubscribe();
}
