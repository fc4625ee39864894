// The text forms of a log record (summary, full and message only) that the
// displays, the terminal output and the mail output print, and the word
// wrap they share.
#include "logint.h"

#include <cstdarg>
#include <cstring>

#include "utlcmd.h"
#include "utlfmt.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t SECONDS_PER_HOUR = 3600;
constexpr uint32_t SECONDS_PER_MINUTE = 60;
constexpr char LINE_END[] = "\r\n";
constexpr uint32_t LINE_END_LENGTH = 2;

// Field widths of the renderings.
constexpr uint32_t SEVERITY_DIGITS = 1;
constexpr uint32_t MODULE_WIDTH = 4;
constexpr uint32_t TYPE_WIDTH = 5;
constexpr uint32_t DAY_WIDTH = 2;
constexpr uint32_t YEAR_DIGITS = 4;
constexpr uint32_t CLOCK_DIGITS = 2;
constexpr uint32_t DEVICE_DIGITS = 5;
constexpr uint32_t ORIGIN_WIDTH = 16;
constexpr uint32_t MESSAGE_ID_DIGITS = 5;
constexpr uint32_t REFERENCE_WIDTH = 16;
constexpr uint32_t CMDOUT_WIDTH = 79;

constexpr char INVALID_DATE[] = "**-***-****";
constexpr char INVALID_TIME[] = "**:**:**";
constexpr char LOCAL_ORIGIN[] = "Local";
constexpr char MARK[] = "*";
constexpr char NO_MARK[] = " ";

// Room for a date ("dd-Mmm-yyyy"), a time ("hh:mm:ss") and a dotted address.
constexpr uint32_t DATE_SIZE = 12;
constexpr uint32_t TIME_SIZE = 9;
constexpr uint32_t ORIGIN_SIZE = 16;
constexpr uint32_t MONTH_SIZE = 4;

// A bounded output: characters past the room are counted, not written.
struct outT {
    char *buffer;
    uint32_t size;    // bytes, the NUL included
    uint32_t length;  // characters written
    bool cut;         // something did not fit
};

void sinkWrite_f(void *context, const char *text, uint32_t length)
{
    outT *out = static_cast<outT *>(context);
    const uint32_t room = out->size - 1 - out->length;
    const uint32_t taken = length < room ? length : room;
    std::memcpy(out->buffer + out->length, text, taken);
    out->length += taken;
    out->buffer[out->length] = '\0';
    if (taken < length)
        out->cut = true;
}

void outPrint_f(outT *out, const char *format, ...)
{
    const utlFmtSinkT sink{sinkWrite_f, out};
    va_list arguments;
    va_start(arguments, format);
    utlFmtV(&sink, format, arguments);
    va_end(arguments);
}

// The date, time and zone mark a record is shown with.
struct shownTimeT {
    char date[DATE_SIZE];
    char time[TIME_SIZE];
    const char *mark;
};

// Whether a record's stored time is shown as it is (and marked or not) or
// converted by the display zone, DEFAULT standing for the log's offset.
void shownTimeGet_f(const logRecordT *record, int32_t zone, shownTimeT *shown)
{
    shown->mark = NO_MARK;
    if ((record->severity & LOG_FLAG_INVALID_TIME) != 0) {
        std::strcpy(shown->date, INVALID_DATE);
        std::strcpy(shown->time, INVALID_TIME);
        return;
    }
    uint32_t day = logDateDay(record->date), month = logDateMonth(record->date), year = logDateYear(record->date);
    uint32_t hours = record->timeOfDay / SECONDS_PER_HOUR;
    uint32_t minutes = record->timeOfDay % SECONDS_PER_HOUR / SECONDS_PER_MINUTE;
    uint32_t seconds = record->timeOfDay % SECONDS_PER_MINUTE;
    const int32_t resolved = zone == LOG_UTC_OFFSET_DEFAULT ? logGlobal_g.utcOffset : zone;
    if ((record->severity & LOG_FLAG_LOCTIME) != 0) {
        if (record->origin != 0 || resolved != logGlobal_g.utcOffset)
            shown->mark = MARK;
    } else if (resolved == LOG_UTC_OFFSET_NONE) {
        shown->mark = MARK;
    } else {
        logDateTimeOffsetApply(&day, &month, &year, &hours, &minutes, &seconds, resolved);
    }
    char monthName[MONTH_SIZE] = "***";
    if (logMonthDays(month, year) != 0) {
        const char *keyword = utlCmdKeywordText(logMonthTable_g[month - 1].name);
        // Month names print capitalised: "Jan".
        monthName[0] = keyword[0];
        monthName[1] = static_cast<char>(keyword[1] - 'A' + 'a');
        monthName[2] = static_cast<char>(keyword[2] - 'A' + 'a');
    }
    utlSnprint(shown->date, DATE_SIZE, "%d-%s-%d", day, DAY_WIDTH, monthName, logFullYear(year), YEAR_DIGITS);
    utlSnprint(shown->time, TIME_SIZE, "%d:%d:%d", hours, CLOCK_DIGITS, minutes, CLOCK_DIGITS, seconds,
               CLOCK_DIGITS);
}

// The display names of step 1: an empty type or subtype for 0.
struct namesT {
    char module[LOG_NAME_SIZE];
    char type[LOG_NAME_SIZE];
    char subtype[LOG_NAME_SIZE];
};

void namesGet_f(const logRecordT *record, namesT *names)
{
    logModuleNameGet(record->module, names->module, LOG_NAME_SIZE);
    names->type[0] = '\0';
    names->subtype[0] = '\0';
    if (record->type != 0)
        logTypeNameGet(record->type, names->type, LOG_NAME_SIZE);
    if (record->subtype != 0)
        logSubtypeNameGet(record->type, record->subtype, names->subtype, LOG_NAME_SIZE);
}

// The message text wrapped under the heading at indent, appended to out.
void wrappedTextPut_f(outT *out, const char *text, uint32_t indent)
{
    char wrapped[LOG_RENDER_SIZE];
    if (!logTextWrap(wrapped, LOG_RENDER_SIZE, text, indent, LOG_WRAP_WIDTH))
        out->cut = true;
    outPrint_f(out, "%s", wrapped);
}

void summaryPut_f(outT *out, const logRecordT *record, int32_t zone)
{
    if ((record->severity & LOG_FLAG_CMDOUT) != 0) {
        // Padded, never cut: command output keeps every character.
        const uint32_t length = static_cast<uint32_t>(strnlen(record->text, LOG_RECORD_TEXT_SIZE));
        outPrint_f(out, "%s%r%s", record->text, ' ', length < CMDOUT_WIDTH ? CMDOUT_WIDTH - length : 0, LINE_END);
        return;
    }
    namesT names;
    namesGet_f(record, &names);
    shownTimeT shown;
    shownTimeGet_f(record, zone, &shown);
    outPrint_f(out, "%w%s%s %d %w %w %w ", shown.date, DAY_WIDTH, shown.mark, shown.time,
               record->severity & LOG_SEVERITY_MASK, SEVERITY_DIGITS, names.module, MODULE_WIDTH, names.type,
               TYPE_WIDTH, names.subtype, TYPE_WIDTH);
    wrappedTextPut_f(out, record->text, LOG_SUMMARY_INDENT);
}

void fullPut_f(outT *out, const logRecordT *record, int32_t zone)
{
    namesT names;
    namesGet_f(record, &names);
    shownTimeT shown;
    shownTimeGet_f(record, zone, &shown);
    char origin[ORIGIN_SIZE] = {};
    if (record->origin == 0)
        std::strcpy(origin, LOCAL_ORIGIN);
    else
        utlSnprint(origin, ORIGIN_SIZE, "%I", record->origin, 0);
    outPrint_f(out, "%s%s %d  %w %w %w %d %w %d %s:%u%s", shown.time, shown.mark,
               record->severity & LOG_SEVERITY_MASK, SEVERITY_DIGITS, names.module, MODULE_WIDTH, names.type,
               TYPE_WIDTH, names.subtype, TYPE_WIDTH, record->device, DEVICE_DIGITS, origin, ORIGIN_WIDTH,
               record->messageId, MESSAGE_ID_DIGITS, record->sourceFile, record->line, LINE_END);
    outPrint_f(out, "%s%s %w %s%s%s%s", shown.date, (record->severity & LOG_FLAG_INVALID_TIME) != 0 ? MARK : NO_MARK,
               record->reference, REFERENCE_WIDTH, (record->severity & LOG_FLAG_LOCTIME) != 0 ? "LOCTIME " : "",
               (record->severity & LOG_FLAG_SECURE) != 0 ? "SECURE " : "",
               (record->severity & LOG_FLAG_CMDOUT) != 0 ? "CMDOUT " : "", LINE_END);
    outPrint_f(out, "%r", ' ', LOG_FULL_INDENT);
    wrappedTextPut_f(out, record->text, LOG_FULL_INDENT);
}

}  // namespace

bool logTextWrap(char *buffer, uint32_t size, const char *text, uint32_t indent, uint32_t width)
{
    if (buffer == nullptr || size == 0)
        return false;
    outT out{buffer, size, 0, false};
    buffer[0] = '\0';
    uint32_t lineStart = 0;        // where the current line's text begins in the buffer
    uint32_t column = indent + 1;  // the column the next character takes
    for (const char *at = text; *at != '\0'; ++at) {
        if (column > width) {
            if (*at == ' ') {
                // A space at the break itself is dropped.
                outPrint_f(&out, "%s%r", LINE_END, ' ', indent);
                lineStart = out.length;
                column = indent + 1;
                continue;
            }
            // The word in progress moves to the next line from its line's last space.
            uint32_t spaceAt = out.length;
            while (spaceAt > lineStart && buffer[spaceAt - 1] != ' ')
                --spaceAt;
            char carried[LOG_RENDER_SIZE] = "";
            if (spaceAt > lineStart) {
                std::strcpy(carried, buffer + spaceAt);
                out.length = spaceAt - 1;
                buffer[out.length] = '\0';
            }
            outPrint_f(&out, "%s%r", LINE_END, ' ', indent);
            lineStart = out.length;
            outPrint_f(&out, "%s", carried);
            column = indent + 1 + static_cast<uint32_t>(std::strlen(carried));
        }
        sinkWrite_f(&out, at, 1);
        ++column;
    }
    outPrint_f(&out, "%s", LINE_END);
    return !out.cut;
}

bool logRecordFormat(char *buffer, uint32_t size, const logRecordT *record, uint32_t format, int32_t zone)
{
    if (buffer == nullptr || size == 0)
        return false;
    outT out{buffer, size, 0, false};
    buffer[0] = '\0';
    if (record == nullptr)
        return false;
    switch (format) {
    case LOG_FORMAT_SUMMARY:
        summaryPut_f(&out, record, zone);
        break;
    case LOG_FORMAT_FULL:
        fullPut_f(&out, record, zone);
        break;
    case LOG_FORMAT_MSGONLY:
        outPrint_f(&out, "%s%s", record->text, LINE_END);
        break;
    default:
        return true;
    }
    // A cut rendering still ends its line.
    if (out.cut && size > LINE_END_LENGTH) {
        std::memcpy(buffer + size - 1 - LINE_END_LENGTH, LINE_END, LINE_END_LENGTH);
        buffer[size - 1] = '\0';
    }
    return !out.cut;
}
