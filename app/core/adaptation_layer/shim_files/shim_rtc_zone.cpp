// Time zones: the keyword table, reading a zone or a signed offset typed by
// the operator, and an offset's name or signed hh:mm:ss for displays.
#include <cstdlib>
#include <cstring>

#include "shim_rtc_int.h"
#include "utlmsg.h"
#include "utlsprint.h"
#include "utlval.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr int32_t SECONDS_PER_HOUR = 3600;
constexpr int32_t SECONDS_PER_MINUTE = 60;

// Keywords (count byte: the least abbreviation) and their offsets in
// seconds; where several share an offset the first names it.
const utlKeywordT zones_f[] = {
    {"\003UTC/GMT", EXACT, 0, 0},
    {"\003GMT", EXACT, 0, 0},
    {"\002UK", EXACT, 0, 0},
    {"\003BST/MET", EXACT, 0, 3600},
    {"\004AEST", EXACT, 0, 36000},
    {"\004AEDT", EXACT, 0, 39600},
    {"\004ACST", EXACT, 0, 34200},
    {"\004ACDT", EXACT, 0, 37800},
    {"\004AWST", EXACT, 0, 28800},
    {"\003NZST", EXACT, 0, 43200},
    {"\003NZDT", EXACT, 0, 46800},
    {"\003EST/CDT", EXACT, 0, static_cast<uint32_t>(-18000)},
    {"\003EDT", EXACT, 0, static_cast<uint32_t>(-14400)},
    {"\003CST/MDT", EXACT, 0, static_cast<uint32_t>(-21600)},
    {"\003CDT", EXACT, 0, static_cast<uint32_t>(-18000)},
    {"\003MST/PDT", EXACT, 0, static_cast<uint32_t>(-25200)},
    {"\003MDT", EXACT, 0, static_cast<uint32_t>(-21600)},
    {"\003PST", EXACT, 0, static_cast<uint32_t>(-28800)},
    {"\003PDT", EXACT, 0, static_cast<uint32_t>(-25200)},
    {"\003JST", EXACT, 0, 32400},
    {"\003JAPAN", EXACT, 0, 32400},
    {"\003ASIA", EXACT, 0, 28800},
    {"\003CHINA", EXACT, 0, 28800},
    {"\003MET", EXACT, 0, 3600},
    {"\002HK", EXACT, 0, 28800},
    {"\003SING", EXACT, 0, 28800},
    {"\003TAIWAN", EXACT, 0, 28800},
    {"\004NONE", EXACT, 0, static_cast<uint32_t>(RTC_OFFSET_NONE)},
    {"\003DEFAULT", EXACT, 0, static_cast<uint32_t>(RTC_OFFSET_DEFAULT)},
    {nullptr, 0, 0, 0},
};

// The offset of a signed hh:mm:ss text (no sign: positive), if it is one
// and lies within the offsets the service keeps.
bool numericOffset_f(const char *value, int32_t *offset)
{
    int32_t sign = 1;
    if (*value == '+' || *value == '-') {
        sign = *value == '-' ? -1 : 1;
        ++value;
    }
    const utlTokenT token{value, static_cast<uint32_t>(std::strlen(value))};
    utlDateTimeT time{};
    if (utlCmdTimeGet(&token, &time) == 0)
        return false;
    *offset = sign * (time.hour * SECONDS_PER_HOUR + time.minute * SECONDS_PER_MINUTE + time.second);
    return *offset >= TIME_UTC_OFFSET_MIN && *offset <= TIME_UTC_OFFSET_MAX;
}

}  // namespace

BOOL rtcUtcOffsetParse(utlPrintHandleT handle, const char *value)
{
    int32_t offset = 0;
    bool known = false;
    if (value != nullptr) {
        const utlTokenT token{value, static_cast<uint32_t>(std::strlen(value))};
        const utlKeywordT *zone = utlCmdKeywordMatch(&token, zones_f);
        if (zone != nullptr) {
            offset = static_cast<int32_t>(zone->value);
            known = true;
        } else {
            known = numericOffset_f(value, &offset);
        }
    }
    if (!known || rtcUtcOffsetSet(offset) != TIME_SUCCESS) {
        utlMsgPrint(handle, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, RTC_MODULE_SYSTEM, RTC_MSG_ILLEGAL_ZONE));
        return FALSE;
    }
    return TRUE;
}

void rtcUtcOffsetFormat(int32_t offset, char *text, uint32_t *named)
{
    for (const utlKeywordT *zone = zones_f; zone->name != nullptr; ++zone) {
        if (static_cast<int32_t>(zone->value) == offset) {
            utlSnprint(text, RTC_OFFSET_TEXT_SIZE, "%s", utlCmdKeywordText(zone->name));
            *named = 1;
            return;
        }
    }
    utlDateTimeT magnitude{};
    utlDateTimeFromSeconds(std::abs(offset), &magnitude);
    utlSnprint(text, RTC_OFFSET_TEXT_SIZE, "%s%T", offset < 0 ? "-" : "+", &magnitude);
    *named = 0;
}
