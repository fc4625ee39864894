// The condition values SHOW LOG takes: an optional operator, then a date,
// a time, a keyword or number, a text or an address, put into a filter
// that the records are matched against.
#include <cstring>

#include "logcmd.h"
#include "logint.h"
#include "utlcmd.h"
#include "utlmsg.h"
#include "utlval.h"

namespace {

constexpr uint32_t MSG_INTERNAL = 256;
constexpr uint32_t MSG_CONTAINS_TEXT_ONLY = 282;
constexpr uint32_t MSG_ILLEGAL_DATE = 283;
constexpr uint32_t MSG_ILLEGAL_TIME = 284;
constexpr uint32_t MSG_SUBTYPE_BEFORE_TYPE = 289;
constexpr uint32_t MSG_NOTHING_AFTER_STAR = 291;
constexpr uint32_t MSG_BAD_VALUE = 6;  // the common syntax-error message quoting the value

constexpr uint32_t YEAR_FIRST = 1988;
constexpr uint32_t YEAR_LAST = 2087;
constexpr uint32_t YEARS_PER_CENTURY = 100;
constexpr uint32_t MONTHS = 12;
constexpr uint32_t HOURS_MAX = 23;
constexpr uint32_t MINUTES_MAX = 59;
constexpr uint32_t SECONDS_PER_HOUR = 3600;
constexpr uint32_t SECONDS_PER_MINUTE = 60;
constexpr uint32_t SEVERITY_MAX = 7;
constexpr uint32_t MODULE_MAX = 255;
constexpr uint32_t WORD_MAX = 65535;

void errorPrint_f(uint32_t handle, uint32_t number, const char *text)
{
    logCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, number, text, static_cast<uint32_t>(std::strlen(text)));
}

utlTokenT tokenOf_f(const char *text, uint32_t length)
{
    return utlTokenT{text, length};
}

// Reads 1..digits decimal digits at *p into value; false when there are none.
bool digitsRead_f(const char **p, uint32_t digits, uint32_t *value)
{
    uint32_t count = 0;
    uint32_t result = 0;
    while (count < digits && **p >= '0' && **p <= '9') {
        result = result * 10 + static_cast<uint32_t>(**p - '0');
        ++*p;
        ++count;
    }
    *value = result;
    return count > 0;
}

bool numberRead_f(const char *text, uint32_t max, uint32_t *value)
{
    const utlTokenT token = tokenOf_f(text, static_cast<uint32_t>(std::strlen(text)));
    return token.length > 0 && utlCmdNumberGet(&token, value) != 0 && *value <= max;
}

// The month of "mmm" (a name) or "mm" (digits), 1..12; 0 when neither.
uint32_t monthRead_f(const char *text, uint32_t length)
{
    if (length == 0)
        return 0;
    if (text[0] >= '0' && text[0] <= '9') {
        uint32_t month = 0;
        const char *p = text;
        if (!digitsRead_f(&p, 2, &month) || p != text + length || month == 0 || month > MONTHS)
            return 0;
        return month;
    }
    if (length != 3)
        return 0;
    for (uint32_t index = 0; logMonthTable_g[index].name != nullptr; ++index) {
        const utlTokenT token = tokenOf_f(text, length);
        if (utlCmdTokenMatches(&token, logMonthTable_g[index].name, logMonthTable_g[index].exact))
            return index + 1;
    }
    return 0;
}

// dd-mmm-yy, dd-mmm-yyyy, dd-mm-yy or dd-mm-yyyy in 1988..2087.
bool dateParse_f(const char *text, uint16_t *date)
{
    const char *p = text;
    uint32_t day = 0;
    if (!digitsRead_f(&p, 2, &day) || *p != '-')
        return false;
    const char *monthText = ++p;
    while (*p != '\0' && *p != '-')
        ++p;
    const uint32_t month = monthRead_f(monthText, static_cast<uint32_t>(p - monthText));
    if (month == 0 || *p != '-')
        return false;
    const char *yearText = ++p;
    uint32_t year = 0;
    if (!digitsRead_f(&p, 4, &year) || *p != '\0')
        return false;
    const auto yearDigits = static_cast<uint32_t>(p - yearText);
    if (yearDigits == 2)
        year = logFullYear(year);
    else if (yearDigits != 4)
        return false;
    if (year < YEAR_FIRST || year > YEAR_LAST)
        return false;
    if (day == 0 || day > logMonthDays(month, year % YEARS_PER_CENTURY))
        return false;
    *date = logDatePack(day, month, year % YEARS_PER_CENTURY);
    return true;
}

// hh:mm:ss, hh:mm, hh or h as seconds of the day.
bool timeParse_f(const char *text, uint32_t *seconds)
{
    const char *p = text;
    uint32_t hours = 0;
    uint32_t minutes = 0;
    uint32_t secs = 0;
    if (!digitsRead_f(&p, 2, &hours) || hours > HOURS_MAX)
        return false;
    if (*p == ':') {
        ++p;
        const char *start = p;
        if (!digitsRead_f(&p, 2, &minutes) || p - start != 2 || minutes > MINUTES_MAX)
            return false;
        if (*p == ':') {
            ++p;
            start = p;
            if (!digitsRead_f(&p, 2, &secs) || p - start != 2 || secs > MINUTES_MAX)
                return false;
        }
    }
    if (*p != '\0')
        return false;
    *seconds = hours * SECONDS_PER_HOUR + minutes * SECONDS_PER_MINUTE + secs;
    return true;
}

// A keyword of the table or a number up to max.
bool keywordOrNumber_f(const char *text, const utlKeywordT *table, uint32_t max, uint32_t *value)
{
    if (numberRead_f(text, max, value))
        return true;
    const utlTokenT token = tokenOf_f(text, static_cast<uint32_t>(std::strlen(text)));
    const utlKeywordT *keyword = table != nullptr ? utlCmdKeywordMatch(&token, table) : nullptr;
    if (keyword == nullptr || keyword->value > max)
        return false;
    *value = keyword->value;
    return true;
}

bool textCopy_f(const char *text, char *field, uint32_t size)
{
    const size_t length = std::strlen(text);
    if (length == 0 || length >= size)
        return false;
    std::memcpy(field, text, length + 1);
    return true;
}

bool isTextCondition_f(uint32_t condition)
{
    return condition == LOG_SHOW_COND_FILE || condition == LOG_SHOW_COND_REFERENCE ||
           condition == LOG_SHOW_COND_MSGTEXT;
}

// The operator at the front of a value: "!", "<", ">", "%" or none (=).
uint8_t operatorTake_f(const char **text)
{
    switch (**text) {
    case '!':
        ++*text;
        return LOG_FILTER_OP_NOT_EQUAL;
    case '<':
        ++*text;
        return LOG_FILTER_OP_AT_MOST;
    case '>':
        ++*text;
        return LOG_FILTER_OP_AT_LEAST;
    case '%':
        ++*text;
        return LOG_FILTER_OP_CONTAINS;
    default:
        return LOG_FILTER_OP_EQUAL;
    }
}

// Puts a value already stripped of its operator into the filter.
bool valueTake_f(uint32_t condition, const char *value, uint8_t op, logFilterT *filter)
{
    uint32_t number = 0;
    switch (condition) {
    case LOG_SHOW_COND_MODULE:
        if (!keywordOrNumber_f(value, logModuleTable_g, MODULE_MAX, &number))
            return false;
        filter->module = static_cast<uint8_t>(number);
        filter->moduleOperator = op;
        return true;
    case LOG_SHOW_COND_TYPE:
        if (!keywordOrNumber_f(value, logTypeTable_g, WORD_MAX, &number))
            return false;
        filter->type = static_cast<uint16_t>(number);
        filter->typeOperator = op;
        return true;
    case LOG_SHOW_COND_SUBTYPE: {
        const utlKeywordT *table = filter->type < LOG_TYPE_COUNT ? logSubtypeTables_g[filter->type] : nullptr;
        if (!keywordOrNumber_f(value, table, WORD_MAX, &number))
            return false;
        filter->subtype = static_cast<uint16_t>(number);
        filter->subtypeOperator = op;
        return true;
    }
    case LOG_SHOW_COND_SEVERITY:
        if (!numberRead_f(value, SEVERITY_MAX, &number))
            return false;
        filter->severity = static_cast<uint8_t>(number);
        filter->severityOperator = op;
        return true;
    case LOG_SHOW_COND_SOURCELINE:
        if (!numberRead_f(value, WORD_MAX, &number))
            return false;
        filter->line = static_cast<uint16_t>(number);
        filter->lineOperator = op;
        return true;
    case LOG_SHOW_COND_DEVICE:
        if (!numberRead_f(value, UINT32_MAX, &number))
            return false;
        filter->device = number;
        filter->deviceOperator = op;
        return true;
    case LOG_SHOW_COND_FILE:
        filter->sourceFileOperator = op;
        return textCopy_f(value, filter->sourceFile, LOG_FILTER_NAME_SIZE);
    case LOG_SHOW_COND_REFERENCE:
        filter->referenceOperator = op;
        return textCopy_f(value, filter->reference, LOG_FILTER_NAME_SIZE);
    case LOG_SHOW_COND_MSGTEXT:
        filter->textOperator = op;
        return textCopy_f(value, filter->text, LOG_FILTER_TEXT_SIZE);
    case LOG_SHOW_COND_ORIGIN:
    case LOG_SHOW_COND_MASK: {
        const utlTokenT token = tokenOf_f(value, static_cast<uint32_t>(std::strlen(value)));
        if (op != LOG_FILTER_OP_EQUAL || utlCmdIpAddrGet(&token, &number) == 0)
            return false;
        (condition == LOG_SHOW_COND_ORIGIN ? filter->origin : filter->mask) = number;
        return true;
    }
    default:
        return false;
    }
}

}  // namespace

uint32_t logShowConditionParse(uint32_t handle, uint32_t condition, const char *text, logFilterT *filter)
{
    if (condition >= LOG_SHOW_COND_COUNT || text == nullptr || filter == nullptr) {
        logCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, MSG_INTERNAL, "Parameter ID out of range");
        return 0;
    }
    const char *value = text;
    // "=*" stands for any value and must end the value.
    if (value[0] == '*') {
        if (value[1] != '\0') {
            logCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, MSG_NOTHING_AFTER_STAR);
            return 0;
        }
        return 1;
    }
    const uint8_t op = operatorTake_f(&value);
    if (op == LOG_FILTER_OP_CONTAINS && !isTextCondition_f(condition)) {
        logCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, MSG_CONTAINS_TEXT_ONLY);
        return 0;
    }
    if (condition == LOG_SHOW_COND_DATE) {
        if (!dateParse_f(value, &filter->date)) {
            errorPrint_f(handle, MSG_ILLEGAL_DATE, text);
            return 0;
        }
        filter->dateOperator = op;
        return 1;
    }
    if (condition == LOG_SHOW_COND_TIME) {
        if (!timeParse_f(value, &filter->time)) {
            errorPrint_f(handle, MSG_ILLEGAL_TIME, text);
            return 0;
        }
        filter->timeOperator = op;
        return 1;
    }
    if (condition == LOG_SHOW_COND_SUBTYPE && filter->typeOperator == LOG_FILTER_OP_NONE) {
        logCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, MSG_SUBTYPE_BEFORE_TYPE);
        return 0;
    }
    if (!valueTake_f(condition, value, op, filter)) {
        logCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, MSG_BAD_VALUE, text);
        return 0;
    }
    return 1;
}
