// Date, time and month-name readers.
#include "utlval.h"
#include "utlvalint.h"

namespace {

constexpr uint32_t DATE_TEXT_MIN = 8;
constexpr uint32_t DATE_TEXT_MAX = 11;
constexpr uint32_t YEAR_FIRST = 1980;
constexpr uint32_t YEAR_LAST = 2038;
constexpr uint32_t MONTH_NAME_LENGTH = 3;
constexpr uint32_t TIME_TEXT_MAX = 8;
constexpr uint8_t MONTH_DAYS[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Reads 1 or 2 digits (at most `most`) at text[*position].
bool digitsRead(const char *text, uint32_t length, uint32_t *position, uint32_t most, uint32_t *value)
{
    uint32_t digits = 0;
    uint32_t total = 0;
    while (*position < length && utlValIsDigit(text[*position]) && digits < most) {
        total = total * 10 + static_cast<uint32_t>(text[(*position)++] - '0');
        ++digits;
    }
    *value = total;
    return digits > 0;
}

// Day of the week, 0 Sunday, of a full Gregorian date.
uint8_t weekdayOf(uint32_t year, uint32_t month, uint32_t day)
{
    static constexpr uint32_t OFFSETS[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3) --year;
    return static_cast<uint8_t>((year + year / 4 - year / 100 + year / 400 + OFFSETS[month - 1] + day) % 7);
}

bool keywordMatches(const utlTokenT *token, const char *keyword, bool whole)
{
    const uint32_t minimum = static_cast<uint8_t>(keyword[0]);
    const char *text = keyword + 1;
    uint32_t i = 0;
    while (i < token->length && text[i] != '\0' && utlValUpper(token->strPt[i]) == text[i]) ++i;
    if (i < minimum) return false;
    return !whole || i == token->length;
}

}  // namespace

const utlCmdPairT utlCmdMonthTable_g[] = {
    {"\003JAN", 1}, {"\003FEB", 2}, {"\003MAR", 3}, {"\003APR", 4},  {"\003MAY", 5},  {"\003JUN", 6},
    {"\003JUL", 7}, {"\003AUG", 8}, {"\003SEP", 9}, {"\003OCT", 10}, {"\003NOV", 11}, {"\003DEC", 12},
    {nullptr, 0},
};

const utlCmdPairT *utlCmdMonthMatch(const utlTokenT *token, const utlCmdPairT *table)
{
    for (; table->keyword != nullptr; ++table) {
        if (keywordMatches(token, table->keyword, false)) return table;
    }
    return nullptr;
}

uint32_t utlCmdMonthGet(const utlTokenT *token, const utlCmdPairT *table, uint32_t *value)
{
    const utlCmdPairT *pair = utlCmdMonthMatch(token, table);
    if (pair == nullptr) return 0;
    *value = pair->value;
    return 1;
}

const utlCmdPairT *utlCmdExactTableMatch(const utlTokenT *token, const utlCmdPairT *table)
{
    for (; table->keyword != nullptr; ++table) {
        if (keywordMatches(token, table->keyword, true)) return table;
    }
    return nullptr;
}

uint32_t utlCmdDateGet(const utlTokenT *token, utlDateTimeT *out)
{
    const char *text = token->strPt;
    const uint32_t length = token->length;
    if (length < DATE_TEXT_MIN || length > DATE_TEXT_MAX) return 0;
    uint32_t position = 0;
    uint32_t day = 0;
    if (!digitsRead(text, length, &position, 2, &day) || position >= length || text[position++] != '-') return 0;
    if (length - position < MONTH_NAME_LENGTH + 1) return 0;
    const utlTokenT monthText{text + position, MONTH_NAME_LENGTH};
    const utlCmdPairT *month = utlCmdExactTableMatch(&monthText, utlCmdMonthTable_g);
    position += MONTH_NAME_LENGTH;
    if (month == nullptr || text[position++] != '-') return 0;
    const uint32_t yearDigits = length - position;
    uint32_t year = 0;
    if (yearDigits != 2 && yearDigits != 4) return 0;
    for (; position < length; ++position) {
        if (!utlValIsDigit(text[position])) return 0;
        year = year * 10 + static_cast<uint32_t>(text[position] - '0');
    }
    if (yearDigits == 4 && (year < YEAR_FIRST || year > YEAR_LAST)) return 0;
    const uint32_t shortYear = year % 100;
    if (day == 0 || day > MONTH_DAYS[month->value - 1]) return 0;
    if (month->value == 2 && day == 29 && shortYear % 4 != 0) return 0;
    const uint32_t fullYear = utlDateTimeFullYear(static_cast<uint8_t>(shortYear));
    out->day = static_cast<uint8_t>(day);
    out->month = static_cast<uint8_t>(month->value);
    out->year = static_cast<uint8_t>(shortYear);
    out->weekday = weekdayOf(fullYear, month->value, day);
    return 1;
}

uint32_t utlCmdTimeGet(const utlTokenT *token, utlDateTimeT *out)
{
    constexpr uint32_t LIMITS[3] = {24, 60, 60};
    const char *text = token->strPt;
    uint32_t length = token->length;
    for (uint32_t i = 0; i < length; ++i) {
        if (text[i] == '\r' || text[i] == '\0') {
            length = i;
            break;
        }
    }
    if (length == 0 || length > TIME_TEXT_MAX) return 0;
    uint32_t parts[3] = {};
    uint32_t position = 0;
    for (uint32_t part = 0; part < 3; ++part) {
        if (!digitsRead(text, length, &position, 2, &parts[part]) || parts[part] >= LIMITS[part]) return 0;
        if (position == length) break;
        if (part == 2 || (text[position] != ':' && text[position] != '.')) return 0;
        ++position;
        if (position == length) return 0;
    }
    out->hour = static_cast<uint8_t>(parts[0]);
    out->minute = static_cast<uint8_t>(parts[1]);
    out->second = static_cast<uint8_t>(parts[2]);
    out->hundredths = 0;
    out->kind = UTL_DATE_TIME_KIND_TIME;
    return 1;
}
