// Primitives 1 to 5: reading and setting the system time (local time),
// reading UTC (the system time plus the UTC offset), and reading and
// setting the UTC offset. Every reply ends with its status.
#include "char_session.h"
#include "time_server_int.h"
#include "utl_calendar.h"

namespace {

constexpr uint32_t yearMin_f = 1980;
constexpr uint32_t yearMax_f = 2037;
constexpr uint32_t hundredthsMax_f = 99;

// Check codes of UtlCalendarTimeCheck that name a fault of the time of day.
constexpr uint32_t checkHour_f = 6;
constexpr uint32_t checkMinute_f = 7;
constexpr uint32_t checkSecond_f = 8;

const svrMsgBlockV2T &messages() { return timeSvrApiPt_g->messages; }

// The system time shifted by offset seconds as a record, with the time's
// status; a time without a date gives TIME_CONVERSION_FAILED.
timeStatusT timeRecordGet(int32_t offset, utlCalendarTimeT *record)
{
    *record = {};
    uint32_t seconds = 0;
    const timeStatusT status = TimeServerSystemTimeGet(&seconds);
    const uint32_t code = UtlSecondsToCalendarTime(seconds, record, offset);
    if (code != 0) {
        *record = {};
        CharSessionPrintfDefault(TIME_TEXT_CONVERSION_ERROR, code);
        return TIME_CONVERSION_FAILED;
    }
    return status;
}

// Replies a record and the status.
void recordReply(svrHandleT transaction, svrHandleT request, int32_t offset)
{
    messages().MsgClose(request);
    utlCalendarTimeT record{};
    const timeStatusT status = timeRecordGet(offset, &record);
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

// A request without its record is refused as an invalid date. The time
// is kept in whole seconds.
void TimeServerSystemTimeSetHandle(svrHandleT transaction, svrHandleT request)
{
    uint8_t image[TIME_RECORD_SIZE] = {};
    const svrStatusT removed = messages().MsgRemoveStructure(request, image, sizeof(image));
    messages().MsgClose(request);
    utlCalendarTimeT newTime{};
    TimeRecordDecode(image, &newTime);
    const timeStatusT status =
        removed == SVR_STATUS_SUCCESS ? recordCheck(&newTime) : TIME_INVALID_DATE;
    statusReply(transaction, status);
    if (status == TIME_SUCCESS)
        TimeServerSystemTimeSet(UtlCalendarTimeToSeconds(&newTime, 0));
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
// refused as out of range.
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
    else
        TimeServerUtcOffsetSet(offset);
    statusReply(transaction, status);
    TimeServerUtcOffsetNotify(previousOffset, TimeServerUtcOffsetGet());
}
