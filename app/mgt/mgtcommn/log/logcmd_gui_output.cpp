// The Log module's GUI page: the output definitions (kind 6) and their
// filters (kind 7), with the destination names and details that the
// delivery counts share.
#include <array>

#include "guiobject.h"
#include "logint.h"
#include "sysmod.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t KIND_DEFINITION = 6;
constexpr uint32_t KIND_FILTER = 7;
constexpr uint32_t NUMBER_WIDTH = 4;
constexpr uint32_t BYTE_WIDTH = 1;
constexpr uint32_t HALF_WIDTH = 2;
constexpr uint32_t TEXT_SIZE = 64;
constexpr uint32_t SECONDS_PER_HOUR = 3600;
constexpr uint32_t SECONDS_PER_MINUTE = 60;
constexpr uint32_t MINUTES_PER_HOUR = 60;

constexpr std::array<const char *, LOG_DEST_TYPES> DESTINATION_NAMES = {
    "***", "Memory", "Flash", "NVS", "Asyn", "Syslog", "Router", "Email",
};
constexpr std::array<const char *, 4> FORMAT_NAMES = {"", "Summary", "Full", "Msgonly"};
constexpr std::array<const char *, 12> MONTH_NAMES = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec",
};
constexpr char NO_DATE[] = "NotSet";
constexpr char ZONE_NOT_APPLICABLE[] = "N/A";
constexpr char ZONE_HOURS_DEFAULT[] = "Default";
constexpr char ZONE_HOURS_NONE[] = "Undefine";
constexpr char NO_INTERFACE[] = "None";

// The syslog facilities LOCAL0..LOCAL7 are codes 16..23, kept times 8.
constexpr uint32_t FACILITY_LOCAL0 = 128;
constexpr uint32_t FACILITY_STEP = 8;
constexpr std::array<const char *, 8> FACILITY_NAMES = {
    "LOCAL0", "LOCAL1", "LOCAL2", "LOCAL3", "LOCAL4", "LOCAL5", "LOCAL6", "LOCAL7",
};
constexpr char FACILITY_DEFAULT_NAME[] = "DEFAULT";

// Operator texts by condition group, indexed by operator 1..4; operator 0
// and CONTAINS (or anything above 4) give the empty text.
using operatorTextsT = std::array<const char *, 4>;
constexpr operatorTextsT OPERATORS_PLAIN = {"equal to", "not equal to", "below", "above"};
constexpr operatorTextsT OPERATORS_MODULE = {"equal to", "apart from", "before", "after"};
constexpr operatorTextsT OPERATORS_DATE = {"on", "not on", "before", "after"};
constexpr operatorTextsT OPERATORS_TIME = {"at", "not at", "before", "after"};

// The action text is written with the length of the longer word.
constexpr char ACTION_PROCESS[] = "Process";
constexpr char ACTION_IGNORE[] = "Ignore";
constexpr uint32_t ACTION_TEXT_LENGTH = sizeof ACTION_PROCESS - 1;

const char *operatorText_f(const operatorTextsT &texts, uint8_t op)
{
    return op >= LOG_FILTER_OP_EQUAL && op <= LOG_FILTER_OP_AT_LEAST ? texts[op - 1] : "";
}

void operatorField_f(uint32_t field, const operatorTextsT &texts, uint8_t op)
{
    logGuiText(field, operatorText_f(texts, op));
}

// Field 151: the zone in whole hours; the minutes of a half-hour zone are
// dropped, as the page's hour selector has no place for them (field 81
// carries the exact zone).
void zoneHours_f(int32_t zone)
{
    if (zone == LOG_UTC_OFFSET_DEFAULT) {
        logGuiText(151, ZONE_HOURS_DEFAULT);
        return;
    }
    if (zone == LOG_UTC_OFFSET_NONE) {
        logGuiText(151, ZONE_HOURS_NONE);
        return;
    }
    const uint32_t magnitude = zone < 0 ? 0u - static_cast<uint32_t>(zone) : static_cast<uint32_t>(zone);
    char text[TEXT_SIZE];
    utlSnprint(text, sizeof text, "%s%d:00:00", zone < 0 ? "-" : "+", magnitude / SECONDS_PER_HOUR, 2);
    logGuiText(151, text);
}

void syslogFields_f(const logOutputDefT *definition)
{
    logGuiText(123, definition->syslogFormat == LOG_SYSLOG_FORMAT_EXTENDED ? "EXTENDED" : "NORMAL");
    const char *facility = FACILITY_DEFAULT_NAME;
    if (definition->facility >= FACILITY_LOCAL0 && definition->facility % FACILITY_STEP == 0) {
        const uint32_t local = (definition->facility - FACILITY_LOCAL0) / FACILITY_STEP;
        if (local < FACILITY_NAMES.size())
            facility = FACILITY_NAMES[local];
    }
    logGuiText(124, facility);
    char text[TEXT_SIZE];
    if (definition->localInterface == LOG_LOCAL_INTERFACE_NONE)
        utlSnprint(text, sizeof text, "%s", NO_INTERFACE);
    else
        utlSnprint(text, sizeof text, "%u", definition->localInterface);
    logGuiText(125, text);
}

void definitionFields_f(const logOutputDefT *definition)
{
    logGuiFlag(71, definition->enabled);
    logGuiText(72, logGuiDestinationName(definition->type));
    logGuiNumber(73, definition->asyn, NUMBER_WIDTH);
    logGuiNumber(74, 0, NUMBER_WIDTH);
    logGuiFlag(75, 0);

    constexpr uint32_t BYTE_BITS = 8;
    for (uint32_t index = 0; index < 4; ++index)
        logGuiNumber(76 + index, definition->server >> (BYTE_BITS * (3 - index)), BYTE_WIDTH);
    logGuiAddress(61, definition->server);
    logGuiNumber(80, definition->messages, NUMBER_WIDTH);

    logGuiText(152, definition->format < FORMAT_NAMES.size() ? FORMAT_NAMES[definition->format] : "");
    char zone[TEXT_SIZE];
    if (definition->type == LOG_DEST_SYSLOG)
        utlSnprint(zone, sizeof zone, "%s", ZONE_NOT_APPLICABLE);
    else
        logZoneText(definition->zone, LOG_ZONE_TEXT_VIEW, zone, sizeof zone);
    logGuiText(81, zone);
    zoneHours_f(definition->zone);

    logGuiText(82, definition->to);
    logGuiText(153, definition->secure != 0 ? "Yes" : "No");
    logGuiFlag(83, definition->secure);
    logGuiFlag(84, definition->queueOnly);
    logGuiNumber(85, definition->maxQueueSeverity, NUMBER_WIDTH);
    logGuiPassword(64, definition->password);

    logGuiDestinationDetail(definition);
    if (definition->type == LOG_DEST_SYSLOG)
        syslogFields_f(definition);
}

void filterFields_f(uint32_t number, uint32_t position, const logFilterT *filter)
{
    char text[TEXT_SIZE];
    logGuiNumber(70, number, NUMBER_WIDTH);
    logGuiNumber(90, position, NUMBER_WIDTH);
    logGuiFlag(91, filter->all);

    const uint32_t month = logDateMonth(filter->date);
    if (filter->dateOperator == LOG_FILTER_OP_NONE || month < 1 || month > MONTH_NAMES.size())
        utlSnprint(text, sizeof text, "%s", NO_DATE);
    else
        utlSnprint(text, sizeof text, "%u-%s-%u", logDateDay(filter->date), MONTH_NAMES[month - 1],
                   logDateYear(filter->date));
    logGuiText(92, text);
    operatorField_f(93, OPERATORS_DATE, filter->dateOperator);

    utlSnprint(text, sizeof text, "%u:%u:%u", filter->time / SECONDS_PER_HOUR,
               filter->time / SECONDS_PER_MINUTE % MINUTES_PER_HOUR, filter->time % SECONDS_PER_MINUTE);
    logGuiText(94, text);
    operatorField_f(95, OPERATORS_TIME, filter->timeOperator);

    const char *module = filter->module < MODULE_COUNT ? moduleNames_g[filter->module] : nullptr;
    logGuiText(96, module != nullptr ? module : "");
    operatorField_f(97, OPERATORS_MODULE, filter->moduleOperator);

    logGuiNumber(98, filter->type, HALF_WIDTH);
    operatorField_f(99, OPERATORS_PLAIN, filter->typeOperator);
    logGuiNumber(100, filter->subtype, HALF_WIDTH);
    operatorField_f(101, OPERATORS_PLAIN, filter->subtypeOperator);
    logGuiNumber(102, filter->severity, BYTE_WIDTH);
    operatorField_f(103, OPERATORS_PLAIN, filter->severityOperator);
    logGuiText(104, filter->reference);
    operatorField_f(105, OPERATORS_PLAIN, filter->referenceOperator);
    logGuiText(106, filter->sourceFile);
    operatorField_f(107, OPERATORS_PLAIN, filter->sourceFileOperator);
    logGuiNumber(108, filter->line, HALF_WIDTH);
    operatorField_f(109, OPERATORS_PLAIN, filter->lineOperator);
    logGuiNumber(110, filter->device, NUMBER_WIDTH);
    operatorField_f(111, OPERATORS_PLAIN, filter->deviceOperator);
    logGuiAddress(112, filter->origin);
    logGuiAddress(113, filter->mask);
    logGuiText(114, filter->text);
    operatorField_f(115, OPERATORS_PLAIN, filter->textOperator);
    logGuiNumber(116, filter->action, NUMBER_WIDTH);
    guiAddField(154, ACTION_TEXT_LENGTH, GUI_FIELD_TEXT,
                filter->action == LOG_FILTER_PROCESS ? ACTION_PROCESS : ACTION_IGNORE, 0);
}

}  // namespace

const char *logGuiDestinationName(uint32_t type)
{
    return type < DESTINATION_NAMES.size() ? DESTINATION_NAMES[type] : DESTINATION_NAMES[LOG_DEST_NONE];
}

void logGuiDestinationDetail(const logOutputDefT *definition)
{
    char text[TEXT_SIZE];
    switch (definition->type) {
    case LOG_DEST_MEMORY:
        logGuiText(122, "RAM");
        break;
    case LOG_DEST_FLASH:
        logGuiText(122, "Flash");
        break;
    case LOG_DEST_NVS:
        logGuiText(122, "NVS");
        break;
    case LOG_DEST_ASYN:
        utlSnprint(text, sizeof text, "Asyn Port %u", definition->asyn);
        logGuiText(122, text);
        break;
    case LOG_DEST_SYSLOG:
    case LOG_DEST_ROUTER:
        logGuiAddress(122, definition->server);
        break;
    case LOG_DEST_EMAIL:
        logGuiText(122, definition->to);
        break;
    default:
        break;
    }
}

void logGuiDefinitions()
{
    for (uint32_t number = LOG_OUTPUT_FIRST; number <= LOG_OUTPUT_LAST; ++number) {
        guiStartObject(LOG_MODULE_LOG, KIND_DEFINITION);
        logGuiNumber(70, number, NUMBER_WIDTH);
        if (const logOutputDefT *definition = logOutputGet(number))
            definitionFields_f(definition);
        guiEndObject();
    }
}

void logGuiFilters()
{
    for (uint32_t number = LOG_OUTPUT_FIRST; number <= LOG_OUTPUT_LAST; ++number) {
        const logOutputDefT *definition = logOutputGet(number);
        if (definition == nullptr)
            continue;
        uint32_t position = 1;
        for (const logFilterT *filter = definition->filters; filter != nullptr; filter = filter->next) {
            guiStartObject(LOG_MODULE_LOG, KIND_FILTER);
            filterFields_f(number, position++, filter);
            guiEndObject();
        }
    }
}
