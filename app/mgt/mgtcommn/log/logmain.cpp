// Log message generation: every message is stamped with the clock, numbered,
// its text formatted and made printable, and kept in the RAM ring.
#include "log.h"

#include <array>
#include <cstdarg>

#include "logint.h"
#include "sys.h"
#include "utl_calendar.h"
#include "utldate.h"
#include "utlsprint.h"

namespace {

int32_t utcOffset_f = LOG_UTC_OFFSET_NONE;
uint32_t messageCounter_f = 0;

// logTextGenerate's fixed origin.
constexpr char LOG_TEXT_SOURCE[] = "logmain";
constexpr uint32_t LOG_TEXT_LINE = 2936;
constexpr char LOG_TEXT_FORMAT[] = "%s";

constexpr int32_t UTC_OFFSET_LIMIT = 86400;
constexpr uint32_t SECONDS_PER_HOUR = 3600;
constexpr uint32_t SECONDS_PER_MINUTE = 60;
constexpr uint32_t DATE_MONTH_SHIFT = 5;
constexpr uint32_t DATE_YEAR_SHIFT = 9;
constexpr char PRINTABLE_FIRST = 0x20;
constexpr char PRINTABLE_LAST = 0x7e;

// The time a record carries: UTC when an offset is set, else the local
// reading marked LOCTIME; a clock without a valid time gives the default
// date and INVALID_TIME.
uint32_t recordTimeGet_f(utlDateTimeT *stamp)
{
    rtcTimeGet(stamp);
    if (stamp->kind != UTL_DATE_TIME_KIND_DATE_TIME) {
        utlDateTimeDefault(stamp);
        return LOG_FLAG_INVALID_TIME;
    }
    // A sentinel (NONE, or anything beyond a day) is no offset.
    if (utcOffset_f > UTC_OFFSET_LIMIT || utcOffset_f < -UTC_OFFSET_LIMIT)
        return LOG_FLAG_LOCTIME;
    utlCalendarTimeT local{};
    utlDateTimeToClock(stamp, &local);
    utlCalendarTimeT utc{};
    if (UtlSecondsToCalendarTime(UtlCalendarTimeToSeconds(&local, utcOffset_f), &utc, 0) != 0)
        return LOG_FLAG_LOCTIME;
    utlDateTimeFromClock(&utc, stamp);
    return 0;
}

// The text as a record keeps it: at most LOG_TEXT_MAX characters, each
// character outside 0x20..0x7e a blank, ending at the last printable one.
std::string recordTextMake_f(const char *format, va_list arguments)
{
    std::array<char, LOG_TEXT_MAX + 1> formatted{};
    utlSnprintV(formatted.data(), static_cast<uint32_t>(formatted.size()), format, arguments);
    std::string text;
    size_t kept = 0;
    for (size_t i = 0; i < LOG_TEXT_MAX && formatted[i] != '\0'; ++i) {
        const char c = formatted[i];
        const bool printable = c >= PRINTABLE_FIRST && c <= PRINTABLE_LAST;
        text += printable ? c : ' ';
        if (printable && c != ' ')
            kept = text.size();
    }
    text.resize(kept);
    return text;
}

std::string boundedCopy_f(const char *text, size_t limit)
{
    if (text == nullptr)
        return {};
    std::string copy;
    for (size_t i = 0; i < limit && text[i] != '\0'; ++i)
        copy += text[i];
    return copy;
}

}  // namespace

void logMessageGenerate(const char *sourceFile, uint32_t line, uint32_t module, uint32_t type, uint32_t subtype,
                        uint32_t severity, const char *reference, uint32_t device, uint32_t origin,
                        const char *format, ...)
{
    if (format == nullptr || line == 0 || module == 0)
        return;
    logRecordedT record{};
    utlDateTimeT stamp{};
    record.timeFlags = recordTimeGet_f(&stamp);
    record.timeOfDay = stamp.hour * SECONDS_PER_HOUR + stamp.minute * SECONDS_PER_MINUTE + stamp.second;
    record.date = static_cast<uint16_t>(stamp.day | stamp.month << DATE_MONTH_SHIFT | stamp.year << DATE_YEAR_SHIFT);
    ++messageCounter_f;
    record.messageId = static_cast<uint16_t>(messageCounter_f);
    record.source = boundedCopy_f(sourceFile, LOG_SOURCE_MAX);
    record.line = line;
    record.module = module;
    record.type = type;
    record.subtype = subtype;
    record.severity = severity;
    record.reference = boundedCopy_f(reference, LOG_REFERENCE_MAX);
    record.referenceNumber = device;
    record.origin = origin;
    record.format = format;
    va_list arguments;
    va_start(arguments, format);
    record.text = recordTextMake_f(format, arguments);
    va_end(arguments);
    logRingAdd(std::move(record));
}

void logTextGenerate(uint32_t level, const char *format, ...)
{
    if (format == nullptr)
        return;
    std::array<char, LOG_TEXT_MAX + 1> formatted{};
    va_list arguments;
    va_start(arguments, format);
    utlSnprintV(formatted.data(), static_cast<uint32_t>(formatted.size()), format, arguments);
    va_end(arguments);
    // Control characters do not belong in a log record's text.
    std::array<char, LOG_TEXT_MAX + 1> kept{};
    size_t length = 0;
    for (size_t i = 0; formatted[i] != '\0'; ++i) {
        if (formatted[i] >= PRINTABLE_FIRST || formatted[i] < 0)
            kept[length++] = formatted[i];
    }
    logMessageGenerate(LOG_TEXT_SOURCE, LOG_TEXT_LINE, LOG_MODULE_LOG, 0, 0, level == 0 ? 2u : 3u, "", 0, 0,
                       LOG_TEXT_FORMAT, kept.data());
}

void logUtcOffsetStore(int32_t offset)
{
    utcOffset_f = offset;
}

int32_t logUtcOffsetGet()
{
    return utcOffset_f;
}

void logModuleInit()
{
    logWork_g = 0;
    utcOffset_f = LOG_UTC_OFFSET_NONE;
    messageCounter_f = 0;
    logRingClear();
}
