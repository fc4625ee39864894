// The clock's display and its configuration line.
#include <array>
#include <cstdlib>

#include "shim_adpt_corswapm.h"
#include "shim_rtc_int.h"
#include "utl_calendar.h"
#include "utlmsg.h"
#include "utlsprint.h"

namespace {

constexpr const char *dayNames_f[] = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};
constexpr uint32_t DAY_COUNT = 7;
constexpr char DAY_UNKNOWN[] = "???";

constexpr uint32_t ZONE_TEXT_SIZE = 40;
constexpr char TEXT_ZONE_NAMED[] = "Time zone is %s";
constexpr char TEXT_ZONE_OFFSET[] = "UTC offset is %s";

// The configuration keyword (count byte: its length, as %k prints it).
constexpr char KEYWORD_UTCOFFSET[] = "\011UTCOFFSET";
constexpr char LINE_OFFSET_AHEAD[] = "set system %k=+%T\r\n";
constexpr char LINE_OFFSET_BEHIND[] = "set system %k=-%T\r\n";
constexpr int32_t SECONDS_PER_DAY = 86400;

const char *dayName_f(const utlDateTimeT *record)
{
    const uint32_t day = UtlDateDayOfWeek(rtcFullYear(record->year), record->month, record->day);
    return day < DAY_COUNT ? dayNames_f[day] : DAY_UNKNOWN;
}

}  // namespace

void rtcTimeShow(utlPrintHandleT handle)
{
    utlDateTimeT now{};
    rtcDateTimeGet(&now);
    if (now.kind == UTL_DATE_TIME_KIND_NONE) {
        utlMsgPrint(handle, utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, RTC_MODULE_SYSTEM, RTC_MSG_TIME_NOT_SET));
        return;
    }
    char offsetText[RTC_OFFSET_TEXT_SIZE] = "";
    uint32_t named = 0;
    rtcUtcOffsetFormat(rtcUtcOffsetGet(), offsetText, &named);
    char zoneText[ZONE_TEXT_SIZE] = "";
    utlSnprint(zoneText, sizeof zoneText, named != 0 ? TEXT_ZONE_NAMED : TEXT_ZONE_OFFSET, offsetText);
    utlMsgPrint(handle, utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, RTC_MODULE_SYSTEM, RTC_MSG_TIME_IS), &now,
                dayName_f(&now), &now, zoneText);
}

void rtcConfigWrite(utlPrintHandleT handle)
{
    const int32_t offset = rtcUtcOffsetGet();
    if (offset % SECONDS_PER_DAY == 0)
        return;
    utlDateTimeT magnitude{};
    utlDateTimeFromSeconds(std::abs(offset), &magnitude);
    utlPrint(handle, offset < 0 ? LINE_OFFSET_BEHIND : LINE_OFFSET_AHEAD,
             reinterpret_cast<const uint8_t *>(KEYWORD_UTCOFFSET), &magnitude);
}
