// Primitives 1 to 5: reading and setting the system time, reading the
// local time, and reading and setting the UTC offset. Every reply ends with
// the time status.
#include "time_server_int.h"
#include "utl_calendar.h"

namespace {

constexpr uint32_t yearMin_f = 1980;
constexpr uint32_t yearMax_f = 2037;
constexpr uint32_t hundredthsMax_f = 99;
constexpr int64_t msPerHundredth_f = 10;

// Check codes of UtlCalendarTimeCheck that name a fault of the time of day.
constexpr uint32_t checkHour_f = 6;
constexpr uint32_t checkMinute_f = 7;
constexpr uint32_t checkSecond_f = 8;

const svrMsgBlockV2T &messages() { return timeSvrApiPt_g->messages; }

// The clock shifted by offset seconds as a record (all zero on failure).
timeStatusT clockRecordGet(int32_t offset, utlCalendarTimeT *record)
{
    *record = {};
    int64_t milliseconds = 0;
    if (!TimeServerClockRead(&milliseconds))
        return TIME_CLOCK_ERROR;
    const int64_t seconds = milliseconds / TIME_MS_PER_SECOND;
    if (milliseconds < 0 || seconds > UTL_CALENDAR_SECONDS_MAX ||
        UtlSecondsToCalendarTime(static_cast<uint32_t>(seconds), record, offset) != 0) {
        *record = {};
        return TIME_CONVERSION_FAILED;
    }
    record->hundredths =
        static_cast<uint8_t>(milliseconds % TIME_MS_PER_SECOND / msPerHundredth_f);
    return TIME_SUCCESS;
}

// Replies a record and the status.
void recordReply(svrHandleT transaction, svrHandleT request, int32_t offset)
{
    messages().MsgClose(request);
    utlCalendarTimeT record{};
    const timeStatusT status = clockRecordGet(offset, &record);
    uint8_t image[TIME_RECORD_SIZE];
    TimeRecordEncode(&record, image);
    const svrHandleT reply = TimeServerMessageCreate();
    messages().MsgAddStructure(reply, image, sizeof(image));
    messages().MsgAddValue(reply, status);
    TimeServerReply(transaction, reply);
}

void statusReply(svrHandleT transaction, timeStatusT status)
{
    const svrHandleT reply = TimeServerMessageCreate();
    messages().MsgAddValue(reply, status);
    TimeServerReply(transaction, reply);
}

// A new system time: faults of the date (year 1980 to 2037, month, day, 29
// February of a year that is not a leap year) come before those of the time
// of day.
timeStatusT recordCheck(const utlCalendarTimeT *record)
{
    if (record->year < yearMin_f || record->year > yearMax_f)
        return TIME_INVALID_DATE;
    uint32_t code = 0;
    if (!UtlCalendarTimeCheck(record, &code))
        return code == checkHour_f || code == checkMinute_f || code == checkSecond_f
                   ? TIME_INVALID_TIME
                   : TIME_INVALID_DATE;
    return record->hundredths > hundredthsMax_f ? TIME_INVALID_TIME : TIME_SUCCESS;
}

}  // namespace

void TimeServerSystemTimeGetHandle(svrHandleT transaction, svrHandleT request)
{
    recordReply(transaction, request, 0);
}

void TimeServerLocalTimeGetHandle(svrHandleT transaction, svrHandleT request)
{
    recordReply(transaction, request, TimeServerUtcOffsetGet());
}

// A request without its record is refused as an invalid date. A state that
// cannot be kept refuses the set with TIME_CLOCK_ERROR and changes nothing.
void TimeServerSystemTimeSetHandle(svrHandleT transaction, svrHandleT request)
{
    uint8_t image[TIME_RECORD_SIZE] = {};
    const svrStatusT removed = messages().MsgRemoveStructure(request, image, sizeof(image));
    messages().MsgClose(request);
    utlCalendarTimeT newTime{};
    TimeRecordDecode(image, &newTime);
    timeStatusT status = removed == SVR_STATUS_SUCCESS ? recordCheck(&newTime) : TIME_INVALID_DATE;
    utlCalendarTimeT previousTime{};
    if (status == TIME_SUCCESS) {
        clockRecordGet(0, &previousTime);
        const int64_t milliseconds =
            static_cast<int64_t>(UtlCalendarTimeToSeconds(&newTime, 0)) * TIME_MS_PER_SECOND +
            newTime.hundredths * msPerHundredth_f;
        if (!TimeServerClockSet(milliseconds))
            status = TIME_CLOCK_ERROR;
    }
    statusReply(transaction, status);
    if (status != TIME_SUCCESS)
        return;
    newTime.dayOfWeek = UtlDateDayOfWeek(newTime.year, newTime.month, newTime.day);
    TimeServerTimeChangeNotify(&previousTime, &newTime);
    TimeServerMidnightTimerRestart();
}

void TimeServerUtcOffsetGetHandle(svrHandleT transaction, svrHandleT request)
{
    messages().MsgClose(request);
    const svrHandleT reply = TimeServerMessageCreate();
    messages().MsgAddValue(reply, static_cast<valueT>(TimeServerUtcOffsetGet()));
    messages().MsgAddValue(reply, TIME_SUCCESS);
    TimeServerReply(transaction, reply);
}

// Every request, also a refused one, is followed by the previous and the
// current offset to the subscribers. A request without its offset is
// refused as out of range; a state that cannot be kept with TIME_CLOCK_ERROR.
void TimeServerUtcOffsetSetHandle(svrHandleT transaction, svrHandleT request)
{
    valueT value = 0;
    const svrStatusT removed = messages().MsgRemoveValue(request, &value);
    messages().MsgClose(request);
    const int32_t offset = static_cast<int32_t>(value);
    const int32_t previousOffset = TimeServerUtcOffsetGet();
    timeStatusT status = TIME_SUCCESS;
    if (removed != SVR_STATUS_SUCCESS || offset < TIME_UTC_OFFSET_MIN ||
        offset > TIME_UTC_OFFSET_MAX)
        status = TIME_OUT_OF_RANGE;
    else if (!TimeServerUtcOffsetSet(offset))
        status = TIME_CLOCK_ERROR;
    statusReply(transaction, status);
    TimeServerUtcOffsetNotify(previousOffset, TimeServerUtcOffsetGet());
    if (status == TIME_SUCCESS)
        TimeServerMidnightTimerRestart();
}
