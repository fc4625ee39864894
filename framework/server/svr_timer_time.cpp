// osTimeT arithmetic: seconds signed, fraction in 2^-32 s units.
#include <limits>

#include "svr_timer.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "svr_timer";

osTimeT SvrTimeAdd(osTimeT a, osTimeT b)
{
    const uint64_t fraction = static_cast<uint64_t>(a.fraction) + b.fraction;
    const int64_t seconds = static_cast<int64_t>(a.seconds) + b.seconds +
                            static_cast<int64_t>(fraction >> 32);
    const bool fits = seconds >= std::numeric_limits<int32_t>::min() &&
                      seconds <= std::numeric_limits<int32_t>::max();
    UTL_ASSERT_MESSAGE(fits, "Overflow adding two osTimeTs");
    return {static_cast<int32_t>(static_cast<uint32_t>(seconds)), static_cast<uint32_t>(fraction)};
}

uint32_t SvrTimeCompare(osTimeT a, osTimeT b)
{
    if (a.seconds != b.seconds)
        return a.seconds > b.seconds ? SVR_TIME_LATER : SVR_TIME_EARLIER;
    if (a.fraction != b.fraction)
        return a.fraction > b.fraction ? SVR_TIME_LATER : SVR_TIME_EARLIER;
    return SVR_TIME_EQUAL;
}

osTimeT SvrTimeSubtract(osTimeT a, osTimeT b)
{
    if (SvrTimeCompare(a, b) != SVR_TIME_LATER)
        return {0, 0};
    const uint32_t borrow = a.fraction < b.fraction ? 1 : 0;
    const int64_t seconds = static_cast<int64_t>(a.seconds) - b.seconds - borrow;
    return {static_cast<int32_t>(static_cast<uint32_t>(seconds)), a.fraction - b.fraction};
}

osTimeT SvrTimeFromMs(uint64_t milliseconds)
{
    const auto seconds = static_cast<uint32_t>(milliseconds / SVR_TIME_MS_PER_SECOND);
    const auto rest = static_cast<uint32_t>(milliseconds % SVR_TIME_MS_PER_SECOND);
    return {static_cast<int32_t>(seconds), rest * SVR_TIME_FRACTION_PER_MS};
}

uint64_t SvrTimeToMs(osTimeT time)
{
    if (time.seconds < 0)
        return 0;
    return static_cast<uint64_t>(time.seconds) * SVR_TIME_MS_PER_SECOND +
           time.fraction / SVR_TIME_FRACTION_PER_MS;
}
