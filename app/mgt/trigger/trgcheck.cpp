// The clock reading and the day and window checks every kind of trigger uses.
#include "log.h"
#include "trgint.h"

namespace {

constexpr uint32_t WEEKDAY_MAX = 6;

// A date word's fields.
constexpr uint32_t dateMonth_f(uint32_t days) { return days >> 24 & 0xFF; }
constexpr uint32_t dateDay_f(uint32_t days) { return days >> 16 & 0xFF; }
constexpr uint8_t dateYear_f(uint32_t days) { return static_cast<uint8_t>(days >> 8 & 0xFF); }

bool isSet_f(uint32_t value) { return value != TRG_TIME_NOT_SET; }

}  // namespace

uint32_t trgGetCurrentTime(utlDateTimeT *dateTime, uint32_t *secondsOfDay, uint32_t *secondsSince1989)
{
    if (dateTime == nullptr && secondsOfDay == nullptr && secondsSince1989 == nullptr)
        return 1;
    utlDateTimeT now{};
    if (trgOpsGet()->clockRead(&now) == 0) {
        logTextGenerate(TRG_LOG_LEVEL, "TRG, time source invalid in trgGetCurrentTime\r\n");
        return 0;
    }
    if (dateTime != nullptr)
        *dateTime = now;
    if (secondsOfDay != nullptr)
        *secondsOfDay = now.hour * 3600u + now.minute * 60u + now.second;
    if (secondsSince1989 != nullptr)
        *secondsSince1989 = utlDateTimeToSeconds(&now);
    return 1;
}

uint32_t trgDayCheck(uint32_t weekday, uint32_t days)
{
    if (weekday > WEEKDAY_MAX) {
        logTextGenerate(TRG_LOG_LEVEL, "TRG, day value (%u) out of range (0..6)\r\n", weekday);
        return 0;
    }
    if ((days & TRG_DAYS_WEEKDAY_MASK) != 0)
        return (days >> weekday & 1) != 0 ? 1 : 0;
    utlDateTimeT today{};
    if (trgGetCurrentTime(&today, nullptr, nullptr) == 0)
        return 0;
    // Years are compared in full, each widened by the clock's pivot.
    return dateMonth_f(days) == today.month && dateDay_f(days) == today.day &&
                   utlDateTimeFullYear(dateYear_f(days)) == utlDateTimeFullYear(today.year)
               ? 1
               : 0;
}

uint32_t trgCheckTimeWindow(uint32_t now, uint32_t after, uint32_t before)
{
    if (now > TRG_SECONDS_PER_DAY || (isSet_f(after) && after >= TRG_SECONDS_PER_DAY) ||
        (isSet_f(before) && before >= TRG_SECONDS_PER_DAY)) {
        logTextGenerate(TRG_LOG_LEVEL, "TRG, range check error - trgCheckTimeWindow\r\n");
        return 0;
    }
    if (!isSet_f(after) && !isSet_f(before))
        return 1;
    if (!isSet_f(after))
        return now <= before ? 1 : 0;
    if (!isSet_f(before))
        return now >= after ? 1 : 0;
    if (after <= before)
        return after <= now && now <= before ? 1 : 0;
    return now <= before || now >= after ? 1 : 0;
}

uint32_t trgSameMinute(const utlDateTimeT *a, const utlDateTimeT *b)
{
    if (a->kind == UTL_DATE_TIME_KIND_NONE || b->kind == UTL_DATE_TIME_KIND_NONE)
        return 0;
    return utlDateTimeCompareFields(a, b, UTL_DATE_TIME_CMP_HOUR | UTL_DATE_TIME_CMP_MINUTE) ==
                   UTL_DATE_TIME_EQUAL
               ? 1
               : 0;
}

uint32_t trgDayAndWindowCheck(const trgTriggerT *trigger, const utlDateTimeT *now, uint32_t secondsOfDay)
{
    if (trgDayCheck(now->weekday, trgDaysGet(trigger)) == 0)
        return 0;
    const trgWindowT *window = trgWindowGet(trigger);
    return window == nullptr || trgCheckTimeWindow(secondsOfDay, window->after, window->before) != 0 ? 1 : 0;
}
