// The system time: a virtual clock of the system clock plus the service's
// offset, checked against the clock chip at most once an hour; setting it
// and the UTC offset.
#include "board_rtc.h"
#include "char_session.h"
#include "os.h"
#include "svr_config.h"
#include "time_server_int.h"
#include "utl_calendar.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "time_server_time";

namespace {

// The chip is read again once the time is this far past the last read.
constexpr uint32_t chipReadInterval_f = 3600;

struct timeStateT {
    osObjectT rtcClock;      // the chip's clock
    osObjectT virtualClock;  // on the system clock
    uint32_t offset;         // added to the virtual clock's seconds
    timeStatusT rtcStatus;   // 0, TIME_CLOCK_ERROR or TIME_NOT_SET
    uint32_t lastRtcRead;    // time of the last chip read or time set
    uint32_t lastReported;   // the last time handed out
    int32_t utcOffset;
};

timeStateT state_f{};

uint32_t virtualSeconds()
{
    osTimeT now{};
    UTL_ASSERT_OS(OsClockTimeGet(state_f.virtualClock, &now));
    return static_cast<uint32_t>(now.seconds);
}

// The system time without a look at the chip.
uint32_t systemTimeRead() { return virtualSeconds() + state_f.offset; }

void systemTimeSet(uint32_t seconds) { state_f.offset = seconds - virtualSeconds(); }

// The chip's clock: its seconds and the OS layer's answer.
osErrorT chipRead(uint32_t *seconds)
{
    osTimeT chip{};
    const osErrorT error = OsClockTimeGet(state_f.rtcClock, &chip);
    *seconds = static_cast<uint32_t>(chip.seconds);
    return error;
}

// The status a failed chip read gives the time readers: a chip without a
// valid time is "not set", any other failure a clock error.
timeStatusT chipStatus(osErrorT error)
{
    if (error == Success)
        return TIME_SUCCESS;
    return error == ClockTimeNotValid ? TIME_NOT_SET : TIME_CLOCK_ERROR;
}

// The same, told on the console.
timeStatusT chipFailureTell(osErrorT error)
{
    if (error == ClockTimeNotValid)
        CharSessionPrintfDefault(TIME_TEXT_NOT_SET);
    else
        CharSessionPrintfDefault(TIME_TEXT_DRIVER_ERROR, static_cast<uint32_t>(error));
    return chipStatus(error);
}

void chipWrite(uint32_t seconds)
{
    const osTimeT time{static_cast<int32_t>(seconds), 0};
    OsClockTimeSet(state_f.rtcClock, &time);
}

}  // namespace

void TimeServerClockStart()
{
    osObjectT systemClock = 0;
    if (OsResourceRequest(BOARD_RTC_CLOCK_NAME, SvrResourcePasswordGet(), &state_f.rtcClock) !=
        Success)
        state_f.rtcClock = 0;  // every read of it fails
    UTL_ASSERT_OS(OsSystemClockGet(&systemClock));
    UTL_ASSERT_OS(OsVirtualClockCreate(systemClock, &state_f.virtualClock));
    OsObjectClose(systemClock);
    uint32_t start = 0;
    state_f.rtcStatus = chipStatus(chipRead(&start));
    if (state_f.rtcStatus != TIME_SUCCESS) {
        start = TIME_EPOCH_SECONDS;
    } else if (start < UTL_CALENDAR_SECONDS_MIN || start > UTL_CALENDAR_SECONDS_MAX) {
        CharSessionPrintfDefault(TIME_TEXT_OUT_OF_BOUNDS, start);
        start = TIME_EPOCH_SECONDS;
        chipWrite(start);
    }
    state_f.lastRtcRead = state_f.lastReported = start;
    systemTimeSet(start);
    TimeServerDayReferenceSet(start - TIME_HALF_DAY_SECONDS);
    UTL_ASSERT_SVR(TimeServerDayTimerStart(start));
}

// Once the chip has failed, its status comes with every reading until the
// time is set. The chip's time replaces the system time after an hour,
// but never goes back behind a time already handed out.
timeStatusT TimeServerSystemTimeGet(uint32_t *seconds)
{
    const uint32_t now = systemTimeRead();
    timeStatusT status = TIME_SUCCESS;
    if (state_f.rtcStatus != TIME_SUCCESS) {
        status = state_f.rtcStatus;
    } else if (static_cast<int64_t>(now) - state_f.lastRtcRead > chipReadInterval_f) {
        uint32_t chip = 0;
        const osErrorT error = chipRead(&chip);
        state_f.lastRtcRead = chip;
        if (error != Success) {
            status = state_f.rtcStatus = chipFailureTell(error);
        } else {
            const uint32_t next = chip < state_f.lastReported ? state_f.lastReported : chip;
            systemTimeSet(next);
            state_f.lastReported = *seconds = next;
            return TIME_SUCCESS;
        }
    }
    state_f.lastReported = *seconds = now;
    return status;
}

void TimeServerSystemTimeSet(uint32_t seconds)
{
    const uint32_t previous = systemTimeRead();
    utlCalendarTimeT previousDate{};
    if (state_f.rtcStatus == TIME_NOT_SET) {
        previousDate.day = 1;
        previousDate.month = 1;
    } else {
        UtlSecondsToCalendarTime(previous, &previousDate, 0);
    }
    state_f.lastRtcRead = state_f.lastReported = seconds;
    state_f.rtcStatus = TIME_SUCCESS;
    TimeServerDayReferenceSet(TimeServerDayReferenceGet() + (seconds - previous));
    systemTimeSet(seconds);
    chipWrite(seconds);
    utlCalendarTimeT newDate{};
    UtlSecondsToCalendarTime(seconds, &newDate, 0);
    TimeServerTimeChangeNotify(&previousDate, &newDate);
    TimeServerDayTimerRestart(seconds);
}

int32_t TimeServerUtcOffsetGet() { return state_f.utcOffset; }

void TimeServerUtcOffsetSet(int32_t offset) { state_f.utcOffset = offset; }
