// The Log module's GUI page: the records of the two standing logs, in full
// (kinds 9 and 11, newest first) and as texts (kind 10, oldest first).
#include <array>
#include <cstring>

#include "gui.h"
#include "guiobject.h"
#include "logint.h"
#include "sysmod.h"
#include "utlcmd.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t KIND_TEMPORARY_TEXT = 10;
constexpr uint32_t KIND_PERMANENT_FULL = 11;
constexpr uint32_t NUMBER_WIDTH = 4;
constexpr uint32_t HALF_WIDTH = 2;
constexpr uint32_t TEXT_SIZE = 32;
constexpr uint32_t MONTHS = 12;
constexpr uint32_t SECONDS_PER_HOUR = 3600;
constexpr uint32_t SECONDS_PER_MINUTE = 60;
constexpr uint32_t MINUTES_PER_HOUR = 60;

constexpr std::array<const char *, LOG_SEVERITY_MASK + 1> SEVERITY_NAMES = {
    "Debug", "Trivial", "Detail", "Information", "Notice", "Important", "Urgent", "Critical",
};
constexpr char INVALID_DATE[] = "**-***-****";
constexpr char INVALID_TIME[] = "**:**:**";
constexpr char UNKNOWN_MONTH[] = "***";

// The date and time texts of a record and its local-time mark.
struct whenT {
    char date[TEXT_SIZE];
    char time[TEXT_SIZE];
    uint32_t localMark;
};

// A record without a valid time shows asterisks. A LOCTIME record is shown
// as stored, a remote one marked as the sender's local time; every other
// record is moved by the log's UTC offset.
void when_f(const logRecordT *record, whenT *when)
{
    when->localMark = 0;
    if ((record->severity & LOG_FLAG_INVALID_TIME) != 0) {
        utlSnprint(when->date, sizeof when->date, "%s", INVALID_DATE);
        utlSnprint(when->time, sizeof when->time, "%s", INVALID_TIME);
        return;
    }
    uint32_t day = logDateDay(record->date);
    uint32_t month = logDateMonth(record->date);
    uint32_t year = logDateYear(record->date);
    uint32_t hours = record->timeOfDay / SECONDS_PER_HOUR;
    uint32_t minutes = record->timeOfDay / SECONDS_PER_MINUTE % MINUTES_PER_HOUR;
    uint32_t seconds = record->timeOfDay % SECONDS_PER_MINUTE;
    if ((record->severity & LOG_FLAG_LOCTIME) != 0)
        when->localMark = record->origin != 0 ? 1 : 0;
    else
        logDateTimeOffsetApply(&day, &month, &year, &hours, &minutes, &seconds, LOG_UTC_OFFSET_DEFAULT);
    // A record read back from NVS or a peer may carry any month number.
    const char *monthName = UNKNOWN_MONTH;
    if (month >= 1 && month <= MONTHS)
        monthName = logMonthTable_g[month - 1].name + 1;  // past the abbreviation length
    utlSnprint(when->date, sizeof when->date, "%d-%s-%u", day, 2, monthName, logFullYear(year));
    utlSnprint(when->time, sizeof when->time, "%d:%d:%d", hours, 2, minutes, 2, seconds, 2);
}

// The module's short name without its trailing blanks, or its number.
void moduleName_f(uint32_t module, char *text, uint32_t size)
{
    const char *name = nullptr;
    if (moduleShortNameGet(&name, module) && name != nullptr)
        utlSnprint(text, size, "%s", name);
    else
        utlSnprint(text, size, "%u", module);
    for (size_t length = std::strlen(text); length > 0 && text[length - 1] == ' '; --length)
        text[length - 1] = '\0';
}

void recordFields_f(const logRecordT *record, uint32_t kind)
{
    whenT when{};
    when_f(record, &when);
    const uint32_t severity = record->severity & LOG_SEVERITY_MASK;
    char module[TEXT_SIZE];
    moduleName_f(record->module, module, sizeof module);
    char type[LOG_NAME_SIZE];
    char subtype[LOG_NAME_SIZE];
    logTypeNameGet(record->type, type, sizeof type);
    logSubtypeNameGet(record->type, record->subtype, subtype, sizeof subtype);

    logGuiText(130, when.time);
    logGuiFlag(131, when.localMark);
    logGuiNumber(132, severity, HALF_WIDTH);
    logGuiText(144, SEVERITY_NAMES[severity]);
    if (kind == KIND_PERMANENT_FULL) {
        logGuiText(133, module);
        logGuiNumber(145, record->module, HALF_WIDTH);
    } else {
        logGuiNumber(145, record->module, HALF_WIDTH);
        logGuiText(133, module);
    }
    logGuiText(134, type);
    logGuiText(135, subtype);
    logGuiNumber(136, record->device, NUMBER_WIDTH);
    logGuiAddress(137, record->origin);
    logGuiNumber(51, record->messageId, HALF_WIDTH);
    logGuiText(138, record->sourceFile);
    logGuiNumber(139, record->line, HALF_WIDTH);
    logGuiText(140, when.date);
    logGuiNumber(141, record->severity, HALF_WIDTH);
    logGuiText(142, record->reference);
    logGuiText(143, record->text);
}

uint32_t recordCount_f(uint32_t number)
{
    uint32_t ramCount = 0;
    uint32_t nvsCount = 0;
    if (logStoreCounts(number, &ramCount, &nvsCount, nullptr, nullptr) == 0)
        return 0;
    return ramCount + nvsCount;
}

// The long lists let the other threads run now and then.
void yieldEvery_f(uint32_t written)
{
    if (written % LOG_GUI_YIELD_RECORDS == 0)
        guiYieldCheck();
}

}  // namespace

void logGuiRecordsFull(uint32_t number, uint32_t kind)
{
    uint32_t written = 0;
    for (uint32_t k = recordCount_f(number); k >= 1; --k) {
        logRecordT record{};
        uint32_t sequence = 0;
        if (logStoreGet(number, k, &sequence, &record) == 0)
            continue;
        guiStartObject(LOG_MODULE_LOG, kind);
        recordFields_f(&record, kind);
        guiEndObject();
        yieldEvery_f(++written);
    }
}

void logGuiRecordTexts()
{
    const uint32_t count = recordCount_f(LOG_OUTPUT_TEMPORARY);
    for (uint32_t k = 1; k <= count; ++k) {
        logRecordT record{};
        uint32_t sequence = 0;
        if (logStoreGet(LOG_OUTPUT_TEMPORARY, k, &sequence, &record) == 0)
            continue;
        guiStartObject(LOG_MODULE_LOG, KIND_TEMPORARY_TEXT);
        logGuiText(150, record.text);
        guiEndObject();
        yieldEvery_f(k);
    }
}
