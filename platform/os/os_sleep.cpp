// Sleeping on the monotonic clock, to the end even when a signal comes.
#include <cerrno>
#include <ctime>

#include "os.h"
#include "os_connection.h"

namespace {

osErrorT SleepFor(timespec remaining)
{
    OsConnectionAnswerRelease();
    while (::clock_nanosleep(CLOCK_MONOTONIC, 0, &remaining, &remaining) == EINTR) {
    }
    return Success;
}

}  // namespace

osErrorT OsSleepMicroseconds(uint32_t microseconds)
{
    return SleepFor(timespec{static_cast<time_t>(microseconds / 1000000),
                             static_cast<long>(microseconds % 1000000) * 1000});
}

osErrorT OsSleepSeconds(uint32_t seconds)
{
    return SleepFor(timespec{static_cast<time_t>(seconds), 0});
}
