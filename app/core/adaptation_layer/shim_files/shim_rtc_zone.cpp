// Time zones: the keyword table, reading a zone or a signed offset typed by
// the operator, and an offset's name or signed hh:mm:ss for displays.
#include <cstdlib>
#include <cstring>

#include "log.h"
#include "shim_rtc_int.h"
#include "utlmsg.h"
#include "utlsprint.h"
#include "utlval.h"

namespace {

// The clock's zone sentinels are the log's: one zone table serves both.
static_assert(RTC_OFFSET_NONE == LOG_UTC_OFFSET_NONE && RTC_OFFSET_DEFAULT == LOG_UTC_OFFSET_DEFAULT);
constexpr int32_t SECONDS_PER_HOUR = 3600;
constexpr int32_t SECONDS_PER_MINUTE = 60;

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
        const utlKeywordT *zone = utlCmdKeywordMatch(&token, logZoneTable_g);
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
    for (const utlKeywordT *zone = logZoneTable_g; zone->name != nullptr; ++zone) {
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
