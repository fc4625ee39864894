// The clock as NTP sees it: the real-time clock's local time read as an
// NTP timestamp and set from one, the clock update that steps it by the
// system peer's offset, and the conversions of offsets for displays.
#include <iterator>

#include "ntpint.h"
#include "shim_rtc.h"
#include "sys.h"
#include "utl_calendar.h"

namespace {

// Seconds from 1 January 1900 to 1 January 1970.
constexpr uint32_t NTP_TO_UNIX_f = 2208988800u;
// The weights of the seven highest fraction bits in hundredths of a second.
constexpr uint8_t HUNDREDTHS_WEIGHTS_f[] = {50, 25, 13, 6, 3, 2, 1};
constexpr uint32_t FRACTION_TOP_BIT_f = 31;

// The clock's default when it cannot be read: 10:10:10.10 on 10 October 1999.
constexpr utlDateTimeT DEFAULT_TIME_f{.hundredths = 10,
                                      .hour = 10,
                                      .minute = 10,
                                      .second = 10,
                                      .month = 10,
                                      .day = 10,
                                      .year = 99,
                                      .weekday = 0,
                                      .kind = UTL_DATE_TIME_KIND_DATE_TIME};

uint32_t fractionOf_f(uint8_t hundredths)
{
    uint32_t fraction = 0;
    uint32_t left = hundredths;
    for (uint32_t bit = 0; bit < std::size(HUNDREDTHS_WEIGHTS_f); ++bit) {
        if (left >= HUNDREDTHS_WEIGHTS_f[bit]) {
            left -= HUNDREDTHS_WEIGHTS_f[bit];
            fraction |= 1u << (FRACTION_TOP_BIT_f - bit);
        }
    }
    return fraction;
}

uint8_t hundredthsOf_f(uint32_t fraction)
{
    uint32_t hundredths = 0;
    for (uint32_t bit = 0; bit < std::size(HUNDREDTHS_WEIGHTS_f); ++bit)
        if ((fraction >> (FRACTION_TOP_BIT_f - bit) & 1) != 0)
            hundredths += HUNDREDTHS_WEIGHTS_f[bit];
    return static_cast<uint8_t>(hundredths);
}

// Where the clock's second last turned. A clock that reads whole seconds
// says nothing of the fraction it is in; it is measured instead, from the
// microsecond count at the reading where the second was seen to change.
struct secondTrackT {
    bool seen;        // a reading was taken
    bool known;       // a turn of the second was seen
    bool hundredths;  // a reading gave hundredths: the clock tells its fraction itself
    uint32_t second;  // the second of the day last read
    uint32_t readAt;  // the microsecond count of that reading
    ntpPhaseT phase;  // the turn last seen
    uint32_t ticks;   // poll ticks since the turn became known
};
secondTrackT track_f{};
constexpr uint32_t US_PER_SECOND_f = 1000000;
constexpr uint32_t SECONDS_PER_DAY_f = 86400;
// A change of second seen between readings further apart than this says
// nothing of when it turned.
constexpr uint32_t TURN_GAP_US_f = 50000;
// How far from a turn the count may put a reading that the clock puts on
// the other side of it: the turn is seen up to TURN_GAP_US_f late, and the
// clock's rate differs a little from the count's between two looks.
constexpr uint32_t TURN_GUARD_US_f = 2 * TURN_GAP_US_f;
// Each reading is a request to the time service: once the turn is known,
// the clock is read on the poll tick only for a window of 60 ticks (1.2 s,
// so that one turn falls in it) in every 3,200 (64 s), to follow a drift.
constexpr uint32_t RETRACK_TICKS_f = 64 * NTP_TICKS_PER_SECOND;
constexpr uint32_t RETRACK_WINDOW_TICKS_f = 60;
constexpr uint32_t SECONDS_PER_HOUR_f = 3600;
constexpr uint32_t SECONDS_PER_MINUTE_f = 60;

uint32_t secondOfDay_f(const utlDateTimeT &reading)
{
    return reading.hour * SECONDS_PER_HOUR_f + reading.minute * SECONDS_PER_MINUTE_f + reading.second;
}

void secondTrack_f(const utlDateTimeT &reading)
{
    if (reading.kind != UTL_DATE_TIME_KIND_DATE_TIME)
        return;
    const uint32_t second = secondOfDay_f(reading);
    const uint32_t now = sysMicrosecondsGet();
    if (track_f.seen && second != track_f.second && now - track_f.readAt <= TURN_GAP_US_f) {
        track_f.known = true;
        track_f.phase = ntpPhaseT{now, second};
    }
    track_f.seen = true;
    track_f.readAt = now;
    track_f.hundredths = track_f.hundredths || reading.hundredths != 0;
    track_f.second = second;
}

// The fraction of its second a reading was taken in: its hundredths when
// the clock gives them, else the time since the second turned.
uint32_t fractionNow_f(const utlDateTimeT &reading)
{
    secondTrack_f(reading);
    if (reading.hundredths != 0 || !track_f.known)
        return fractionOf_f(reading.hundredths);
    return ntpPhaseFraction(&track_f.phase, secondOfDay_f(reading), sysMicrosecondsGet());
}

// b - a in seconds of the day, the nearer way round midnight.
int32_t secondsApart_f(uint32_t a, uint32_t b)
{
    const uint32_t ahead = (b % SECONDS_PER_DAY_f + SECONDS_PER_DAY_f - a % SECONDS_PER_DAY_f) % SECONDS_PER_DAY_f;
    return ahead < SECONDS_PER_DAY_f / 2 ? static_cast<int32_t>(ahead)
                                         : static_cast<int32_t>(ahead) - static_cast<int32_t>(SECONDS_PER_DAY_f);
}

// The second of the day `seconds` after `second` (before, when negative).
uint32_t daySecondAdd_f(uint32_t second, int32_t seconds)
{
    const int64_t day = SECONDS_PER_DAY_f;
    return static_cast<uint32_t>(((int64_t{second} + seconds) % day + day) % day);
}

int32_t offsetSeconds_f()
{
    return static_cast<int32_t>(ntp_g.utcOffset / NTP_FIXED_ONE);
}

// A local reading of the clock as a UTC timestamp; false when it holds no
// date and time.
bool timestampOf_f(const utlDateTimeT &local, ntpTimestampT *time)
{
    if (local.kind != UTL_DATE_TIME_KIND_DATE_TIME)
        return false;
    utlCalendarTimeT clock{};
    utlDateTimeToClock(&local, &clock);
    const uint32_t seconds = UtlCalendarTimeToSeconds(&clock, offsetSeconds_f()) + NTP_TO_UNIX_f;
    *time = ntpTimestampT{seconds} << 32 | fractionNow_f(local);
    return true;
}

// A UTC timestamp as the clock's local date and time; false for a time the
// clock's calendar does not hold.
bool localOf_f(ntpTimestampT time, utlDateTimeT *local)
{
    utlCalendarTimeT clock{};
    if (UtlSecondsToCalendarTime(static_cast<uint32_t>(time >> 32) - NTP_TO_UNIX_f, &clock, offsetSeconds_f()) != 0)
        return false;
    utlDateTimeFromClock(&clock, local);
    local->hundredths = hundredthsOf_f(static_cast<uint32_t>(time));
    return true;
}

// The clock keeps whole seconds that turn with its own tick, so a setting
// takes effect at the phase of the second the clock is in: of the times at
// that phase, the one nearest the new time is written.
ntpTimestampT phaseNearest_f(ntpTimestampT time, uint32_t phase)
{
    const auto shift = static_cast<int32_t>(phase - static_cast<uint32_t>(time));
    return time + static_cast<ntpTimestampT>(static_cast<int64_t>(shift));
}

// Steps the clock by the offset; false when the clock could not be read or
// the new time lies outside its calendar.
bool clockSet_f(ntpFixedT offset)
{
    utlDateTimeT reading{};
    rtcDateTimeGet(&reading);
    ntpUtcOffsetRefresh();
    ntpTimestampT now = 0;
    if (!timestampOf_f(reading, &now))
        return false;
    const ntpTimestampT time = phaseNearest_f(now + static_cast<ntpTimestampT>(offset), static_cast<uint32_t>(now));
    utlDateTimeT local{};
    if (!localOf_f(time, &local))
        return false;
    if (ntpClockWrite_g(&local, TRUE, TRUE) != TIME_SUCCESS)
        return false;
    // The step is no turn of the second: the clock keeps its phase.
    const uint32_t stepped = secondOfDay_f(local);
    track_f.phase.turnSecond = daySecondAdd_f(track_f.phase.turnSecond, secondsApart_f(secondOfDay_f(reading), stepped));
    track_f.second = stepped;
    ntp_g.lastDelta = offset;
    ntp_g.lastUpdated = local;
    return true;
}

uint64_t magnitude_f(ntpFixedT value)
{
    return value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

}  // namespace

ntpClockWriteT ntpClockWrite_g = rtcDateTimeSet;

uint32_t ntpPhaseFraction(ntpPhaseT *phase, uint32_t second, uint32_t now)
{
    const uint32_t elapsed = now - phase->turnedAt;
    uint32_t us = elapsed % US_PER_SECOND_f;
    const uint32_t counted = daySecondAdd_f(phase->turnSecond, static_cast<int32_t>(elapsed / US_PER_SECOND_f));
    const int32_t ahead = secondsApart_f(counted, second);
    if (ahead == 1 && us >= US_PER_SECOND_f - TURN_GUARD_US_f) {
        // The clock has turned where the count still runs to the turn: the
        // second has just begun.
        us = 0;
    } else if (ahead == -1 && us < TURN_GUARD_US_f) {
        // The count has passed the turn the clock has yet to make.
        us = US_PER_SECOND_f - 1;
    } else if (ahead != 0) {
        // The clock was set to another second: its phase is the same.
        phase->turnSecond = daySecondAdd_f(phase->turnSecond, ahead);
    }
    return static_cast<uint32_t>((uint64_t{us} << 32) / US_PER_SECOND_f);
}

ntpTimestampT ntpNow()
{
    utlDateTimeT reading{};
    rtcDateTimeGet(&reading);
    ntpUtcOffsetRefresh();
    ntpTimestampT now = 0;
    return timestampOf_f(reading, &now) ? now : 0;
}

void ntpClockTrackRestart()
{
    track_f = secondTrackT{};
}

bool ntpClockPhaseKnown()
{
    return track_f.known || track_f.hundredths;
}

void ntpClockTrack()
{
    if (ntpClockPhaseKnown() && ++track_f.ticks % RETRACK_TICKS_f >= RETRACK_WINDOW_TICKS_f)
        return;
    utlDateTimeT reading{};
    rtcDateTimeGet(&reading);
    secondTrack_f(reading);
}

void ntpUtcOffsetRefresh()
{
    const int32_t offset = rtcUtcOffsetGet();
    const bool marker = offset == RTC_OFFSET_NONE || offset == RTC_OFFSET_DEFAULT;
    ntp_g.utcOffset = marker ? 0 : ntpFixedT{offset} * NTP_FIXED_ONE;
}

void ntpClockUpdate(ntpPeerT *peer)
{
    ntpClockSelect();
    ntpSystemT &sys = ntp_g.sys;
    if (sys.peer != peer || !clockSet_f(peer->offset))
        return;
    sys.leap = 0;
    sys.stratum = peer->stratum != 0 ? static_cast<uint8_t>(peer->stratum + 1) : 0;
    sys.refId = peer->peerAddress;
    // A step makes every exchange measured before it worthless: the peers
    // start afresh. A correction within the step threshold keeps them, so
    // that the poll interval of a peer that keeps answering grows.
    if (peer->offset > NTP_STEP_THRESHOLD || peer->offset < -NTP_STEP_THRESHOLD)
        for (ntpPeerT *each = ntpPeerFirst(); each != nullptr; each = ntpPeerNext(each))
            ntpPeerClear(each);
    sys.refTime = ntpNow();
}

void ntpClockDefaultSet()
{
    utlDateTimeT reading{};
    rtcDateTimeGet(&reading);
    if (reading.kind == UTL_DATE_TIME_KIND_NONE)
        ntpClockWrite_g(&DEFAULT_TIME_f, TRUE, TRUE);
}

uint32_t ntpFixedSeconds(ntpFixedT value)
{
    return static_cast<uint32_t>(magnitude_f(value) >> 32);
}

uint32_t ntpFixedHundredths(ntpFixedT value)
{
    return hundredthsOf_f(static_cast<uint32_t>(magnitude_f(value)));
}

uint32_t ntpOffsetToTime(int32_t offset, utlDateTimeT *record)
{
    return utlDateTimeFromSeconds(offset, record);
}
