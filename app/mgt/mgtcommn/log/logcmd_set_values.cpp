// The LOG commands' parameter table and the store callback that reads
// every value into the line's values record, with the value checks that
// do not depend on the command.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "cmd.h"
#include "logcmd.h"
#include "utlcmd.h"
#include "utlmsg.h"
#include "utlparam.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr uint8_t TYPE_STRING = 2;
constexpr uint8_t TYPE_UNUSED = 20;
constexpr uint32_t VALUE = UTL_CMD_PARAM_VALUE_REQUIRED;
constexpr uint32_t NO_VALUE = UTL_CMD_PARAM_NO_VALUE;
constexpr uint32_t COMMON_MSG_TOO_MANY = 8;
constexpr uint32_t COMMON_MSG_NOT_RECOGNISED = 31;
constexpr uint32_t MSG_ILLEGAL_DATE = 283;
constexpr uint32_t MSG_ILLEGAL_TIME = 284;
constexpr uint32_t MSG_SUBTYPE_FIRST = 289;
constexpr uint32_t MSG_CONTAINS_TEXT_ONLY = 282;
constexpr uint32_t VALUE_TEXT_MAX = 83;

#define PARAM_F(keyword, id, flags) {keyword, EXACT, 0, TYPE_STRING, id, flags, 0, 0, 0, nullptr, nullptr}
#define WORD_F(keyword, id) {keyword, EXACT, 0, TYPE_UNUSED, id, NO_VALUE, 0, 0, 0, nullptr, nullptr}

struct keywordT {
    const char *name;
    uint32_t minimum;
    uint32_t value;
};

constexpr keywordT outputWords_f[] = {
    {"TEMPORARY", 1, LOG_OUTPUT_TEMPORARY}, {"RAM", 3, LOG_OUTPUT_TEMPORARY}, {"PERMANENT", 2, LOG_OUTPUT_PERMANENT},
    {nullptr, 0, 0}};
constexpr keywordT destinationWords_f[] = {
    {"MEMORY", 1, LOG_DEST_MEMORY}, {"RAM", 1, LOG_DEST_MEMORY}, {"NVS", 1, LOG_DEST_NVS},
    {"ASYN", 1, LOG_DEST_ASYN},     {"SYSLOG", 1, LOG_DEST_SYSLOG}, {"ROUTER", 2, LOG_DEST_ROUTER},
    {"EMAIL", 1, LOG_DEST_EMAIL},   {"FLASH", 1, LOG_DEST_FLASH}, {nullptr, 0, 0}};
constexpr keywordT formatWords_f[] = {
    {"SUMMARY", 2, LOG_FORMAT_SUMMARY}, {"SHORT", 2, LOG_FORMAT_SUMMARY}, {"FULL", 1, LOG_FORMAT_FULL},
    {"LONG", 1, LOG_FORMAT_FULL},       {"MSGONLY", 1, LOG_FORMAT_MSGONLY}, {nullptr, 0, 0}};
constexpr keywordT syslogFormatWords_f[] = {
    {"NORMAL", 1, LOG_SYSLOG_FORMAT_NORMAL}, {"EXTENDED", 1, LOG_SYSLOG_FORMAT_EXTENDED}, {nullptr, 0, 0}};
constexpr keywordT facilityWords_f[] = {
    {"DEFAULT", 1, LOG_FACILITY_DEFAULT}, {"LOCAL0", 6, 128}, {"LOCAL1", 6, 136}, {"LOCAL2", 6, 144},
    {"LOCAL3", 6, 152}, {"LOCAL4", 6, 160}, {"LOCAL5", 6, 168}, {"LOCAL6", 6, 176}, {"LOCAL7", 6, 184},
    {nullptr, 0, 0}};
constexpr keywordT booleanWords_f[] = {{"ON", 2, 1},  {"YES", 1, 1},  {"TRUE", 1, 1},
                                       {"OFF", 2, 0}, {"NO", 1, 0},   {"FALSE", 1, 0}, {nullptr, 0, 0}};
constexpr keywordT actionWords_f[] = {
    {"PROCESS", 1, LOG_FILTER_PROCESS}, {"IGNORE", 1, LOG_FILTER_IGNORE}, {nullptr, 0, 0}};
constexpr keywordT protocolWords_f[] = {
    {"OLD", 1, LOG_PROTOCOL_OLD}, {"NEW", 1, LOG_PROTOCOL_NEW}, {"BOTH", 1, LOG_PROTOCOL_BOTH},
    {"SYSLOG", 1, LOG_PROTOCOL_SYSLOG}, {"ALL", 1, LOG_PROTOCOL_ALL}, {nullptr, 0, 0}};

}  // namespace

const utlCmdParamT logCmdParams_g[] = {
    PARAM_F("\002ACTION", LOG_CMD_ACTION, VALUE),
    WORD_F("\003ALL", LOG_CMD_ALL),
    PARAM_F("\004ALLOW", LOG_CMD_ALLOW, VALUE),
    PARAM_F("\003ASYN", LOG_CMD_ASYN, VALUE),
    PARAM_F("\002DATE", LOG_CMD_DATE, VALUE | UTL_CMD_PARAM_OPERATORS),
    PARAM_F("\003DESTINATION", LOG_CMD_DESTINATION, VALUE),
    PARAM_F("\003DEVICE", LOG_CMD_DEVICE, VALUE | UTL_CMD_PARAM_OPERATORS),
    PARAM_F("\003FACILITY", LOG_CMD_FACILITY, VALUE),
    PARAM_F("\002FILE", LOG_CMD_FILE, VALUE | UTL_CMD_PARAM_OPERATORS),
    PARAM_F("\003FILTER", LOG_CMD_FILTER, VALUE),
    PARAM_F("\004FORMAT", LOG_CMD_FORMAT, VALUE),
    WORD_F("\003GENERATION", LOG_CMD_GENERATION),
    PARAM_F("\003LOCAL", LOG_CMD_LOCAL, VALUE),
    PARAM_F("\003LOG", LOG_CMD_LOG, 0),
    PARAM_F("\004MASK", LOG_CMD_MASK, VALUE),
    PARAM_F("\004MAXQUEUESEVERITY", LOG_CMD_MAXQUEUESEVERITY, VALUE),
    PARAM_F("\004MESSAGES", LOG_CMD_MESSAGES, VALUE),
    PARAM_F("\003MODULE", LOG_CMD_MODULE, VALUE | UTL_CMD_PARAM_OPERATORS),
    PARAM_F("\003MSGTEXT", LOG_CMD_MSGTEXT, VALUE | UTL_CMD_PARAM_OPERATORS),
    PARAM_F("\004ORIGIN", LOG_CMD_ORIGIN, VALUE),
    PARAM_F("\003OUTPUT", LOG_CMD_OUTPUT, 0),
    PARAM_F("\004PASSWORD", LOG_CMD_PASSWORD, VALUE),
    PARAM_F("\004PROTOCOL", LOG_CMD_PROTOCOL, VALUE),
    PARAM_F("\003QUEUEONLY", LOG_CMD_QUEUEONLY, VALUE),
    PARAM_F("\003RECEIVE", LOG_CMD_RECEIVE, VALUE),
    PARAM_F("\003REFERENCE", LOG_CMD_REFERENCE, VALUE | UTL_CMD_PARAM_OPERATORS),
    WORD_F("\003RECEPTION", LOG_CMD_RECEPTION),
    PARAM_F("\003SECURE", LOG_CMD_SECURE, VALUE),
    PARAM_F("\006SERVER", LOG_CMD_SERVER, VALUE),
    PARAM_F("\003SEVERITY", LOG_CMD_SEVERITY, VALUE | UTL_CMD_PARAM_OPERATORS),
    PARAM_F("\004SUBTYPE", LOG_CMD_SUBTYPE, VALUE | UTL_CMD_PARAM_OPERATORS),
    PARAM_F("\003SOURCELINE", LOG_CMD_SOURCELINE, VALUE | UTL_CMD_PARAM_OPERATORS),
    PARAM_F("\002SYSLOGFORMAT", LOG_CMD_SYSLOGFORMAT, VALUE),
    PARAM_F("\002TIME", LOG_CMD_TIME, VALUE | UTL_CMD_PARAM_OPERATORS),
    PARAM_F("\002TO", LOG_CMD_TO, VALUE),
    PARAM_F("\002TYPE", LOG_CMD_TYPE, VALUE | UTL_CMD_PARAM_OPERATORS),
    PARAM_F("\003UTCOFFSET", LOG_CMD_UTCOFFSET, VALUE),
    PARAM_F("\002ZONE", LOG_CMD_ZONE, VALUE),
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

namespace {

logCmdValuesT values_f;

// The keyword of table that text names (at least its minimum, at most the
// whole keyword, any case).
bool keywordFind_f(const keywordT *table, const char *text, uint32_t length, uint32_t *value)
{
    for (const keywordT *word = table; word->name != nullptr; ++word) {
        if (length < word->minimum || length > std::strlen(word->name))
            continue;
        if (strncasecmp(word->name, text, length) == 0) {
            *value = word->value;
            return true;
        }
    }
    return false;
}

// A decimal number of at most 9 digits.
bool numberRead_f(const char *text, uint32_t length, uint32_t *value)
{
    if (length == 0 || length > 9)
        return false;
    uint32_t number = 0;
    for (uint32_t i = 0; i < length; ++i) {
        if (std::isdigit(static_cast<unsigned char>(text[i])) == 0)
            return false;
        number = number * 10 + static_cast<uint32_t>(text[i] - '0');
    }
    *value = number;
    return true;
}

bool rangeRead_f(const char *text, uint32_t length, uint32_t low, uint32_t high, uint32_t *value)
{
    return numberRead_f(text, length, value) && *value >= low && *value <= high;
}

// A dotted IPv4 address, host order.
bool addressRead_f(const char *text, uint32_t length, uint32_t *address)
{
    uint32_t result = 0;
    uint32_t parts = 0;
    uint32_t start = 0;
    for (uint32_t i = 0; i <= length; ++i) {
        if (i < length && text[i] != '.')
            continue;
        uint32_t part = 0;
        if (!rangeRead_f(text + start, i - start, 0, 255, &part) || i - start > 3)
            return false;
        result = result << 8 | part;
        ++parts;
        start = i + 1;
    }
    if (parts != 4)
        return false;
    *address = result;
    return true;
}

// The leading operator of a condition value: "!", "<", ">" or "%".
uint8_t operatorRead_f(const char **text, uint32_t *length, uint32_t op)
{
    if (op == UTL_CMD_OP_NOT_EQUAL)
        return LOG_FILTER_OP_NOT_EQUAL;
    if (op == UTL_CMD_OP_LESS || op == UTL_CMD_OP_LESS_EQUAL)
        return LOG_FILTER_OP_AT_MOST;
    if (op == UTL_CMD_OP_GREATER || op == UTL_CMD_OP_GREATER_EQUAL)
        return LOG_FILTER_OP_AT_LEAST;
    if (*length == 0)
        return LOG_FILTER_OP_EQUAL;
    uint8_t result = LOG_FILTER_OP_EQUAL;
    switch (**text) {
    case '!': result = LOG_FILTER_OP_NOT_EQUAL; break;
    case '<': result = LOG_FILTER_OP_AT_MOST; break;
    case '>': result = LOG_FILTER_OP_AT_LEAST; break;
    case '%': result = LOG_FILTER_OP_CONTAINS; break;
    default: return result;
    }
    ++*text;
    --*length;
    return result;
}

// A keyword of a vocabulary table (the log's types, subtypes, modules) or a number.
bool vocabularyRead_f(const utlKeywordT *table, const char *text, uint32_t length, uint32_t *value)
{
    if (numberRead_f(text, length, value))
        return true;
    for (const utlKeywordT *word = table; table != nullptr && word->name != nullptr; ++word) {
        const char *name = utlCmdKeywordText(word->name);
        const uint32_t minimum = utlCmdKeywordMinGet(word->name);
        if (length >= minimum && length <= std::strlen(name) && strncasecmp(name, text, length) == 0) {
            *value = word->value;
            return true;
        }
    }
    return false;
}

// DATE values: dd-mmm-yy, dd-mmm-yyyy, dd-mm-yy or dd-mm-yyyy, years 1988..2087.
bool dateRead_f(const char *text, uint32_t length, uint16_t *date)
{
    const char *first = static_cast<const char *>(std::memchr(text, '-', length));
    if (first == nullptr)
        return false;
    const uint32_t dayLength = static_cast<uint32_t>(first - text);
    const char *monthText = first + 1;
    const uint32_t rest = length - dayLength - 1;
    const char *second = static_cast<const char *>(std::memchr(monthText, '-', rest));
    if (second == nullptr)
        return false;
    const uint32_t monthLength = static_cast<uint32_t>(second - monthText);
    const uint32_t yearLength = rest - monthLength - 1;
    uint32_t day = 0;
    uint32_t month = 0;
    uint32_t year = 0;
    if (!numberRead_f(text, dayLength, &day) || !numberRead_f(second + 1, yearLength, &year))
        return false;
    if (!numberRead_f(monthText, monthLength, &month)) {
        month = 0;
        for (uint32_t i = 0; logMonthTable_g[i].name != nullptr; ++i)
            if (monthLength == 3 && strncasecmp(utlCmdKeywordText(logMonthTable_g[i].name), monthText, 3) == 0)
                month = i + 1;
    }
    if (yearLength == 4) {
        if (year < 1988 || year > 2087)
            return false;
        year %= 100;
    } else if (yearLength != 2) {
        return false;
    }
    if (month < 1 || month > 12 || day < 1 || day > logMonthDays(month, year))
        return false;
    *date = logDatePack(day, month, year);
    return true;
}

// The value of the parameter being stored, for the refusal message.
const char *refusedText_f = "";
uint32_t refusedLength_f = 0;

bool valueRefused_f(cmdContextT *context, const utlCmdParamT *param)
{
    utlMsgPrint(context->handle, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, LOG_MODULE_LOG, COMMON_MSG_NOT_RECOGNISED),
                utlCmdKeywordText(param->keyword), refusedText_f, refusedLength_f, refusedLength_f);
    return false;
}

// TIME values: hh:mm:ss, hh:mm, hh or h, as seconds of the day.
bool timeRead_f(const char *text, uint32_t length, uint32_t *seconds)
{
    constexpr uint32_t limits[3] = {23, 59, 59};
    constexpr uint32_t scale[3] = {3600, 60, 1};
    uint32_t total = 0;
    uint32_t count = 0;
    uint32_t start = 0;
    for (uint32_t i = 0; i <= length; ++i) {
        if (i < length && text[i] != ':')
            continue;
        uint32_t part = 0;
        if (count == 3 || i - start > 2 || !rangeRead_f(text + start, i - start, 0, limits[count], &part))
            return false;
        total += part * scale[count];
        ++count;
        start = i + 1;
    }
    *seconds = total;
    return true;
}

bool textStore_f(cmdContextT *context, const utlCmdParamT *param, const char *text, uint32_t length,
                 uint32_t minimum, char *target, uint32_t size);

// Reads one condition of a filter into values->conditions.
bool conditionStore_f(cmdContextT *context, logCmdValuesT *values, const utlCmdParamT *param, const char *text,
                      uint32_t length, uint32_t op)
{
    logFilterT *filter = &values->conditions;
    const uint8_t oper = operatorRead_f(&text, &length, op);
    const bool textual = param->id == LOG_CMD_FILE || param->id == LOG_CMD_REFERENCE || param->id == LOG_CMD_MSGTEXT;
    if (oper == LOG_FILTER_OP_CONTAINS && !textual) {
        logCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, MSG_CONTAINS_TEXT_ONLY);
        return false;
    }
    uint32_t number = 0;
    ++values->conditionCount;
    switch (param->id) {
    case LOG_CMD_SEVERITY:
        if (!rangeRead_f(text, length, 0, LOG_OUTPUT_SEVERITY_MAX, &number))
            return valueRefused_f(context, param);
        filter->severity = static_cast<uint8_t>(number);
        filter->severityOperator = oper;
        return true;
    case LOG_CMD_MODULE:
        if (!vocabularyRead_f(logModuleTable_g, text, length, &number) || number > 255)
            return valueRefused_f(context, param);
        filter->module = static_cast<uint8_t>(number);
        filter->moduleOperator = oper;
        return true;
    case LOG_CMD_TYPE:
        if (!vocabularyRead_f(logTypeTable_g, text, length, &number) ||
            number >= LOG_TYPE_COUNT)
            return valueRefused_f(context, param);
        filter->type = static_cast<uint16_t>(number);
        filter->typeOperator = oper;
        return true;
    case LOG_CMD_SUBTYPE:
        if ((values->seen & logCmdBit(LOG_CMD_TYPE)) == 0) {
            logCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, MSG_SUBTYPE_FIRST);
            return false;
        }
        if (!vocabularyRead_f(logSubtypeTables_g[filter->type], text, length, &number) || number > 0xffff)
            return valueRefused_f(context, param);
        filter->subtype = static_cast<uint16_t>(number);
        filter->subtypeOperator = oper;
        return true;
    case LOG_CMD_TIME:
        if (!timeRead_f(text, length, &filter->time)) {
            logCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, MSG_ILLEGAL_TIME, text, length);
            return false;
        }
        filter->timeOperator = oper;
        return true;
    case LOG_CMD_SOURCELINE:
        if (!rangeRead_f(text, length, 0, 0xffff, &number))
            return valueRefused_f(context, param);
        filter->line = static_cast<uint16_t>(number);
        filter->lineOperator = oper;
        return true;
    case LOG_CMD_DEVICE:
        if (!numberRead_f(text, length, &filter->device))
            return valueRefused_f(context, param);
        filter->deviceOperator = oper;
        return true;
    case LOG_CMD_FILE:
        filter->sourceFileOperator = oper;
        return textStore_f(context, param, text, length, 0, filter->sourceFile, sizeof filter->sourceFile);
    case LOG_CMD_REFERENCE:
        filter->referenceOperator = oper;
        return textStore_f(context, param, text, length, 0, filter->reference, sizeof filter->reference);
    case LOG_CMD_MSGTEXT:
        filter->textOperator = oper;
        return textStore_f(context, param, text, length, 0, filter->text, sizeof filter->text);
    case LOG_CMD_DATE:
        if (!dateRead_f(text, length, &filter->date)) {
            logCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, MSG_ILLEGAL_DATE, text, length);
            return false;
        }
        filter->dateOperator = oper;
        return true;
    default:
        return valueRefused_f(context, param);
    }
}

bool keywordStore_f(cmdContextT *context, const utlCmdParamT *param, const keywordT *table, const char *text,
                    uint32_t length, uint32_t *value)
{
    return keywordFind_f(table, text, length, value) || valueRefused_f(context, param);
}

bool numberStore_f(cmdContextT *context, const utlCmdParamT *param, const char *text, uint32_t length,
                   uint32_t low, uint32_t high, uint32_t *value)
{
    return rangeRead_f(text, length, low, high, value) || valueRefused_f(context, param);
}

bool addressStore_f(cmdContextT *context, const utlCmdParamT *param, const char *text, uint32_t length,
                    uint32_t *value)
{
    return addressRead_f(text, length, value) || valueRefused_f(context, param);
}

// ZONE and UTCOFFSET: a zone name, or [+|-]h, hh, hh:mm, hh:mm:ss.
bool zoneRead_f(const char *text, uint32_t length, int32_t *zone)
{
    for (const utlKeywordT *word = logZoneTable_g; word->name != nullptr; ++word) {
        const char *name = utlCmdKeywordText(word->name);
        if (length > 0 && length == std::strlen(name) && strncasecmp(name, text, length) == 0) {
            *zone = static_cast<int32_t>(word->value);
            return true;
        }
    }
    int32_t sign = 1;
    if (length > 0 && (text[0] == '+' || text[0] == '-')) {
        sign = text[0] == '-' ? -1 : 1;
        ++text;
        --length;
    }
    uint32_t seconds = 0;
    if (!timeRead_f(text, length, &seconds))
        return false;
    *zone = sign * static_cast<int32_t>(seconds);
    return true;
}

bool zoneStore_f(cmdContextT *context, logCmdValuesT *values, const char *text, uint32_t length)
{
    if (zoneRead_f(text, length, &values->zone))
        return true;
    logCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, MSG_ILLEGAL_TIME, text, length);
    return false;
}

bool textStore_f(cmdContextT *context, const utlCmdParamT *param, const char *text, uint32_t length,
                 uint32_t minimum, char *target, uint32_t size)
{
    if (length < minimum || length >= size)
        return valueRefused_f(context, param);
    std::memcpy(target, text, length);
    target[length] = '\0';
    return true;
}

bool valueStore_f(cmdContextT *context, logCmdValuesT *values, const utlCmdParamT *param, const char *text,
                  uint32_t length, uint32_t op)
{
    switch (param->id) {
    case LOG_CMD_OUTPUT:
        if (length == 0)
            return true;
        return keywordFind_f(outputWords_f, text, length, &values->output) ||
               numberStore_f(context, param, text, length, LOG_OUTPUT_FIRST, LOG_OUTPUT_USER_LAST, &values->output);
    case LOG_CMD_LOG:
        return numberStore_f(context, param, text, length, LOG_OUTPUT_FIRST, LOG_OUTPUT_LAST, &values->output);
    case LOG_CMD_DESTINATION:
        return keywordStore_f(context, param, destinationWords_f, text, length, &values->destination);
    case LOG_CMD_MESSAGES:
        return numberStore_f(context, param, text, length, 1, LOG_OUTPUT_MESSAGES_MAX, &values->messages);
    case LOG_CMD_SERVER:
        return addressStore_f(context, param, text, length, &values->server);
    case LOG_CMD_ORIGIN:
        ++values->conditionCount;
        return addressStore_f(context, param, text, length, &values->conditions.origin);
    case LOG_CMD_MASK:
        return addressStore_f(context, param, text, length, &values->mask);
    case LOG_CMD_RECEIVE:
        if (length == 3 && strncasecmp(text, "ANY", length) == 0) {
            values->receive = 0;
            return true;
        }
        return addressStore_f(context, param, text, length, &values->receive);
    case LOG_CMD_TO:
        return textStore_f(context, param, text, length, 3, values->to, sizeof values->to);
    case LOG_CMD_PASSWORD:
        return logCmdPasswordOpen(text, length, values->password, sizeof values->password) ||
               valueRefused_f(context, param);
    case LOG_CMD_ASYN:
        return numberStore_f(context, param, text, length, 0, 255, &values->asyn);
    case LOG_CMD_LOCAL:
        return numberStore_f(context, param, text, length, 1, 15, &values->local);
    case LOG_CMD_FORMAT:
        return keywordStore_f(context, param, formatWords_f, text, length, &values->format);
    case LOG_CMD_SYSLOGFORMAT:
        return keywordStore_f(context, param, syslogFormatWords_f, text, length, &values->syslogFormat);
    case LOG_CMD_FACILITY:
        return keywordStore_f(context, param, facilityWords_f, text, length, &values->facility);
    case LOG_CMD_SECURE:
        return keywordStore_f(context, param, booleanWords_f, text, length, &values->secure);
    case LOG_CMD_QUEUEONLY:
        return keywordStore_f(context, param, booleanWords_f, text, length, &values->queueOnly);
    case LOG_CMD_ALLOW:
        return keywordStore_f(context, param, booleanWords_f, text, length, &values->allow);
    case LOG_CMD_MAXQUEUESEVERITY:
        return numberStore_f(context, param, text, length, 0, LOG_OUTPUT_SEVERITY_MAX, &values->maxQueueSeverity);
    case LOG_CMD_ZONE:
    case LOG_CMD_UTCOFFSET:
        return zoneStore_f(context, values, text, length);
    case LOG_CMD_FILTER:
        if (length == 3 && strncasecmp(text, "ALL", 3) == 0) {
            values->filter = LOG_CMD_FILTER_ALL;
            return true;
        }
        return numberStore_f(context, param, text, length, 1, 65534, &values->filter);
    case LOG_CMD_ACTION:
        return keywordStore_f(context, param, actionWords_f, text, length, &values->action);
    case LOG_CMD_PROTOCOL:
        return keywordStore_f(context, param, protocolWords_f, text, length, &values->protocols);
    case LOG_CMD_ALL:
    case LOG_CMD_GENERATION:
    case LOG_CMD_RECEPTION:
        return true;
    default:
        return conditionStore_f(context, values, param, text, length, op);
    }
}

}  // namespace

logCmdValuesT *logCmdValuesGet(cmdContextT *context)
{
    return cmdValuesOf(context, &values_f);
}

int32_t logCmdBegin(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = LOG_MODULE_LOG;
    logMessagesInstall();
    logCmdValuesT *values = logCmdValuesGet(context);
    std::memset(values, 0, sizeof(logCmdValuesT));
    values->action = LOG_FILTER_PROCESS;
    return 1;
}

int32_t logCmdStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                    uint32_t size, uint32_t op)
{
    logCmdValuesT *values = logCmdValuesGet(context);
    if (param->id >= LOG_CMD_COUNT)
        return 0;
    if ((values->seen & logCmdBit(param->id)) != 0) {
        logCmdOnly(context, 0);
        return 0;
    }
    const char *text = present != 0 && value != nullptr ? static_cast<const char *>(value) : "";
    const uint32_t length = present != 0 && value != nullptr ? size : 0;
    // The command's own LOG keyword reaches the record as a parameter
    // without a value; LOG=n is PURGE LOG's store number.
    if (param->id == LOG_CMD_LOG && length == 0)
        return 1;
    refusedText_f = text;
    refusedLength_f = length;
    if (length > VALUE_TEXT_MAX) {
        valueRefused_f(context, param);
        return 0;
    }
    if (!valueStore_f(context, values, param, text, length, op))
        return 0;
    values->seen |= logCmdBit(param->id);
    return 1;
}

bool logCmdOnly(cmdContextT *context, uint64_t allowed)
{
    const logCmdValuesT *values = logCmdValuesGet(context);
    if ((values->seen & ~allowed) == 0)
        return true;
    utlMsgPrint(context->handle, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, LOG_MODULE_LOG, COMMON_MSG_TOO_MANY));
    return false;
}
