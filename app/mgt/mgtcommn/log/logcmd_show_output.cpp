// SHOW LOG OUTPUT: the table of output definitions, a definition in detail
// and its filters. Passwords only ever show as a mask.
#include <cctype>
#include <cstring>

#include "logcmd.h"
#include "logint.h"
#include "utlcmd.h"
#include "utlmsg.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t MSG_NO_DEFINITION = 261;
constexpr uint32_t MSG_NO_FILTER = 268;

constexpr char RULE = '-';
constexpr uint32_t TABLE_RULE_WIDTH = 78;
constexpr uint32_t NAME_SIZE = 4;
constexpr uint32_t FIELD_SIZE = 24;
constexpr uint32_t ZONE_SIZE = 40;
// Shown in place of any password, whatever its length.
const char *const PASSWORD_MASK = "********";

constexpr uint32_t FACILITY_LOCAL0 = 128;
constexpr uint32_t FACILITY_STEP = 8;
constexpr uint32_t FACILITY_NAME_SIZE = 8;
constexpr uint32_t SECONDS_PER_HOUR = 3600;
constexpr uint32_t SECONDS_PER_MINUTE = 60;

const char *const destinationNames_f[LOG_DEST_TYPES] = {"NONE", "MEMORY", "FLASH", "NVS",
                                                        "ASYN", "SYSLOG", "ROUTER", "EMAIL"};

// Operator texts of the filter display, by LOG_FILTER_OP_*.
const char *const operatorTexts_f[] = {"", "=", "=!", "=<", "=>", "= %"};

const char *operatorText_f(uint8_t op)
{
    return op < sizeof operatorTexts_f / sizeof operatorTexts_f[0] ? operatorTexts_f[op] : "";
}

const char *yesNo_f(uint32_t flag)
{
    return flag != 0 ? "Yes" : "No";
}

bool isQueueingType_f(uint32_t type)
{
    return type == LOG_DEST_SYSLOG || type == LOG_DEST_ROUTER || type == LOG_DEST_EMAIL;
}

bool isStoredType_f(uint32_t type)
{
    return type == LOG_DEST_MEMORY || type == LOG_DEST_NVS || type == LOG_DEST_FLASH || type == LOG_DEST_EMAIL;
}

const char *formatName_f(uint32_t format)
{
    switch (format) {
    case LOG_FORMAT_FULL:
        return "Full";
    case LOG_FORMAT_MSGONLY:
        return "Msgonly";
    default:
        return "Summary";
    }
}

// The format letter of the table: S, F, M for terminal and mail, N or E for syslog.
const char *formatLetter_f(const logOutputDefT *definition)
{
    if (definition->type == LOG_DEST_SYSLOG)
        return definition->syslogFormat == LOG_SYSLOG_FORMAT_EXTENDED ? "E" : "N";
    if (definition->type != LOG_DEST_ASYN && definition->type != LOG_DEST_EMAIL)
        return "-";
    switch (definition->format) {
    case LOG_FORMAT_FULL:
        return "F";
    case LOG_FORMAT_MSGONLY:
        return "M";
    default:
        return "S";
    }
}

void facilityName_f(uint8_t facility, char *text, uint32_t size)
{
    if (facility < FACILITY_LOCAL0 || facility == LOG_FACILITY_DEFAULT)
        utlSnprint(text, size, "DEFAULT");
    else
        utlSnprint(text, size, "LOCAL%u", (facility - FACILITY_LOCAL0) / FACILITY_STEP);
}

// dd-Mmm-yyyy of a packed date.
void dateText_f(uint16_t date, char *text, uint32_t size)
{
    const uint32_t month = logDateMonth(date);
    char name[4] = "???";
    if (month >= 1 && month <= 12) {
        const char *keyword = utlCmdKeywordText(logMonthTable_g[month - 1].name);
        name[0] = keyword[0];
        name[1] = static_cast<char>(std::tolower(static_cast<unsigned char>(keyword[1])));
        name[2] = static_cast<char>(std::tolower(static_cast<unsigned char>(keyword[2])));
    }
    utlSnprint(text, size, "%d-%s-%u", logDateDay(date), 2, name, logFullYear(logDateYear(date)));
}

// ------------------------------------------------------------------ table

void tableRowPrint_f(uint32_t handle, uint32_t number, const logOutputDefT *d)
{
    char name[NAME_SIZE];
    char asyn[FIELD_SIZE] = "-";
    char server[FIELD_SIZE] = "-";
    char messages[FIELD_SIZE] = "-";
    char zone[ZONE_SIZE];
    char flags[FIELD_SIZE];
    logOutputShortName(number, name, sizeof name);
    if (d->type == LOG_DEST_ASYN)
        utlSnprint(asyn, sizeof asyn, "%u", d->asyn);
    if ((d->type == LOG_DEST_SYSLOG || d->type == LOG_DEST_ROUTER) && d->server != 0)
        utlSnprint(server, sizeof server, "%I", d->server, 0);
    if (d->type != LOG_DEST_ASYN)
        utlSnprint(messages, sizeof messages, "%u", d->messages);
    logZoneText(d->zone, LOG_ZONE_TEXT_TABLE, zone, sizeof zone);
    char queue[3] = "--";
    if (isQueueingType_f(d->type)) {
        queue[0] = d->queueOnly != 0 ? 'Y' : 'N';
        queue[1] = d->queueOnly != 0 ? static_cast<char>('0' + (d->maxQueueSeverity & LOG_SEVERITY_MASK)) : '-';
    }
    utlSnprint(flags, sizeof flags, "%s%s%s%s", d->enabled != 0 ? "Y" : "N", d->secure != 0 ? "Y" : "N", queue,
               d->password[0] != '\0' ? "*" : "-");
    utlPrint(handle, " %w %w %w %w %w %w %w %w %s\r\n", name, 3, logDestinationName(d->type), 9, asyn, 4, server, 15,
             messages, 4, zone, 9, formatLetter_f(d), 3, d->type == LOG_DEST_EMAIL ? d->to : "-", 18, flags);
}

void tablePrint_f(uint32_t handle)
{
    utlPrint(handle, "\r\n OD# Type      Asyn Server          Msg  Zone      Fmt Email Address      ESQMP\r\n%r\r\n",
             RULE, TABLE_RULE_WIDTH);
    for (uint32_t number = LOG_OUTPUT_FIRST; number <= LOG_OUTPUT_LAST; ++number) {
        const logOutputDefT *definition = logOutputGet(number);
        if (definition != nullptr)
            tableRowPrint_f(handle, number, definition);
    }
    utlPrint(handle, "%r\r\n", RULE, TABLE_RULE_WIDTH);
}

// ------------------------------------------------------------------ filters

void conditionsPrint_f(uint32_t handle, const logFilterT &f)
{
    char text[LOG_NAME_SIZE * 2];
    if (f.dateOperator != LOG_FILTER_OP_NONE) {
        dateText_f(f.date, text, sizeof text);
        utlPrint(handle, "    DATE %s %s\r\n", operatorText_f(f.dateOperator), text);
    }
    if (f.timeOperator != LOG_FILTER_OP_NONE) {
        utlSnprint(text, sizeof text, "%d:%d:%d", f.time / SECONDS_PER_HOUR, 2,
                   f.time % SECONDS_PER_HOUR / SECONDS_PER_MINUTE, 2, f.time % SECONDS_PER_MINUTE, 2);
        utlPrint(handle, "    TIME %s %s\r\n", operatorText_f(f.timeOperator), text);
    }
    if (f.moduleOperator != LOG_FILTER_OP_NONE) {
        logModuleNameGet(f.module, text, sizeof text);
        utlPrint(handle, "    MODULE %s %s\r\n", operatorText_f(f.moduleOperator), text);
    }
    if (f.typeOperator != LOG_FILTER_OP_NONE) {
        logTypeNameGet(f.type, text, sizeof text);
        utlPrint(handle, "    TYPE %s %s\r\n", operatorText_f(f.typeOperator), text);
    }
    if (f.subtypeOperator != LOG_FILTER_OP_NONE) {
        logSubtypeNameGet(f.type, f.subtype, text, sizeof text);
        utlPrint(handle, "    SUBTYPE %s %s\r\n", operatorText_f(f.subtypeOperator), text);
    }
    if (f.severityOperator != LOG_FILTER_OP_NONE)
        utlPrint(handle, "    SEVERITY %s %u\r\n", operatorText_f(f.severityOperator), f.severity);
    if (f.referenceOperator != LOG_FILTER_OP_NONE)
        utlPrint(handle, "    REFERENCE %s \"%s\"\r\n", operatorText_f(f.referenceOperator), f.reference);
    if (f.sourceFileOperator != LOG_FILTER_OP_NONE)
        utlPrint(handle, "    FILENAME %s \"%s\"\r\n", operatorText_f(f.sourceFileOperator), f.sourceFile);
    if (f.lineOperator != LOG_FILTER_OP_NONE)
        utlPrint(handle, "    SOURCELINE %s %u\r\n", operatorText_f(f.lineOperator), f.line);
    if (f.deviceOperator != LOG_FILTER_OP_NONE)
        utlPrint(handle, "    DEVICE %s %u\r\n", operatorText_f(f.deviceOperator), f.device);
    if (f.origin != 0)
        utlPrint(handle, "    IP/NETMASK %I/%I\r\n", f.origin, 0, f.mask, 0);
    if (f.textOperator != LOG_FILTER_OP_NONE)
        utlPrint(handle, "    MSGTEXT %s %s\r\n", operatorText_f(f.textOperator), f.text);
}

bool hasConditions_f(const logFilterT &f)
{
    return f.dateOperator != 0 || f.timeOperator != 0 || f.moduleOperator != 0 || f.typeOperator != 0 ||
           f.subtypeOperator != 0 || f.severityOperator != 0 || f.referenceOperator != 0 ||
           f.sourceFileOperator != 0 || f.lineOperator != 0 || f.deviceOperator != 0 || f.origin != 0 ||
           f.textOperator != 0;
}

void filterPrint_f(uint32_t handle, uint32_t position, const logFilterT &filter)
{
    utlPrint(handle, "Filter %u:\r\n", position);
    if (filter.all != 0)
        utlPrintString(handle, "    ALL\r\n");
    else if (hasConditions_f(filter))
        conditionsPrint_f(handle, filter);
    else
        utlPrintString(handle, "    (No conditions - filter matches nothing)\r\n");
    utlPrint(handle, "    ---> %s\r\n", filter.action == LOG_FILTER_PROCESS ? "Process" : "Ignore");
}

// ------------------------------------------------------------------ detail

void detailPrint_f(uint32_t handle, uint32_t number, const logOutputDefT *d)
{
    char name[NAME_SIZE];
    char zone[ZONE_SIZE];
    logOutputShortName(number, name, sizeof name);
    logZoneText(d->zone, LOG_ZONE_TEXT_VIEW, zone, sizeof zone);
    if (number == LOG_OUTPUT_PERMANENT || number == LOG_OUTPUT_TEMPORARY)
        utlPrint(handle, "\r\nOutput Definition ............ %s\r\n",
                 number == LOG_OUTPUT_PERMANENT ? "PERMANENT" : "TEMPORARY");
    else
        utlPrint(handle, "\r\nOutput Definition ............ %s\r\n", name);
    utlPrint(handle, "Enabled ...................... %s\r\n", yesNo_f(d->enabled));
    utlPrint(handle, "Type ......................... %s\r\n", logDestinationName(d->type));
    if (d->type == LOG_DEST_ASYN)
        utlPrint(handle, "Asyn ......................... %u\r\n", d->asyn);
    if (d->type == LOG_DEST_SYSLOG || d->type == LOG_DEST_ROUTER)
        utlPrint(handle, "IP Address (Server) .......... %I\r\n", d->server, 0);
    if (d->type == LOG_DEST_SYSLOG) {
        if (d->localInterface == LOG_LOCAL_INTERFACE_NONE)
            utlPrintString(handle, "Local Interface .............. Not Defined.\r\n");
        else
            utlPrint(handle, "Local Interface .............. %u\r\n", d->localInterface);
    }
    if (isStoredType_f(d->type))
        utlPrint(handle, "Max Messages ................. %u\r\n", d->messages);
    utlPrint(handle, "Time Zone .................... %s\r\n", zone);
    if (d->type == LOG_DEST_ASYN || d->type == LOG_DEST_EMAIL)
        utlPrint(handle, "Format ....................... %s\r\n", formatName_f(d->format));
    if (d->type == LOG_DEST_EMAIL)
        utlPrint(handle, "Email Address ................ %s\r\n", d->to);
    utlPrint(handle, "Secure ....................... %s\r\n", yesNo_f(d->secure));
    if (isQueueingType_f(d->type)) {
        if (d->queueOnly != 0)
            utlPrint(handle, "Queue Only ................... %s (Maximum severity %u)\r\n", yesNo_f(1),
                     d->maxQueueSeverity);
        else
            utlPrint(handle, "Queue Only ................... %s\r\n", yesNo_f(0));
    }
    if (d->password[0] != '\0')
        utlPrint(handle, "Password ..................... %s\r\n", PASSWORD_MASK);
}

void syslogDetailPrint_f(uint32_t handle, const logOutputDefT *d)
{
    if (d->type != LOG_DEST_SYSLOG)
        return;
    char facility[FACILITY_NAME_SIZE];
    facilityName_f(d->facility, facility, sizeof facility);
    utlPrint(handle, "Syslog Format ................ %s\r\n",
             d->syslogFormat == LOG_SYSLOG_FORMAT_EXTENDED ? "EXTENDED" : "NORMAL");
    utlPrint(handle, "Facility ..................... %s\r\n", facility);
}

// A definition with every filter (all) or only filter `only`.
void definitionPrint_f(uint32_t handle, uint32_t number, const logOutputDefT *definition, bool all, uint32_t only)
{
    detailPrint_f(handle, number, definition);
    if (all || only != 0) {
        uint32_t position = 1;
        for (const logFilterT *filter = definition->filters; filter != nullptr; filter = filter->next, ++position) {
            if (all || position == only)
                filterPrint_f(handle, position, *filter);
        }
    }
    syslogDetailPrint_f(handle, definition);
}

}  // namespace

const char *logDestinationName(uint32_t type)
{
    return type < LOG_DEST_TYPES ? destinationNames_f[type] : "UNKNOWN";
}

uint32_t logShowOutputs(uint32_t handle, uint32_t number, uint32_t full, uint32_t filter)
{
    if (number == 0) {
        if (full == 0) {
            tablePrint_f(handle);
            return 1;
        }
        for (uint32_t n = LOG_OUTPUT_FIRST; n <= LOG_OUTPUT_LAST; ++n) {
            const logOutputDefT *definition = logOutputGet(n);
            if (definition != nullptr)
                definitionPrint_f(handle, n, definition, true, 0);
        }
        utlPrintString(handle, "\r\n");
        return 1;
    }
    const logOutputDefT *definition = logOutputGet(number);
    if (definition == nullptr) {
        logCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, MSG_NO_DEFINITION);
        return 0;
    }
    if (filter != 0 && logFilterGet(number, filter) == nullptr) {
        logCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, MSG_NO_FILTER, filter);
        return 0;
    }
    definitionPrint_f(handle, number, definition, full != 0, filter);
    utlPrintString(handle, "\r\n");
    return 1;
}
