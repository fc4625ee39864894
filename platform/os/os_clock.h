// Clock records: a monotonic clock owns a timerfd on CLOCK_MONOTONIC for
// its one alarm; the system clock and virtual clocks tell the time of day.
// Clock drivers are IODevices whose model calls the driver's operations.
// Internal to the operating-system layer.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "os_fd.h"
#include "os_object.h"

enum class osClockSourceT : uint32_t {
    Monotonic,  // OsClockCreate: the monotonic time and an alarm
    System,     // the process's system clock
    Virtual,    // a base clock plus an offset
};

struct osClockRecordT : osRecordT {
    osClockRecordT() : osRecordT(osKindT::Clock) {}
    osClockSourceT source = osClockSourceT::Monotonic;
    osFdT timer;                      // timerfd, non-blocking (monotonic clocks)
    std::shared_ptr<osRecordT> base;  // a virtual clock's base (a clock or clock driver)
    std::atomic<int64_t> offsetNs{0}; // a virtual clock's offset
    // A monotonic clock's latest reading: a time known to have passed.
    std::atomic<int64_t> seenNs{INT64_MIN};

    // A monotonic clock's alarm between its timerfd and the waits on it.
    std::mutex alarmLock;
    bool timerArmed = false;     // the timerfd holds an alarm not yet fired and taken
    bool alarmPeriodic = false;  // the timerfd's alarm repeats
    bool alarmDue = false;       // a one-shot alarm already due, kept off the timerfd
    uint64_t periodsOwed = 0;    // periods of the periodic alarm read together, each owed a completion
    uint32_t watchers = 0;       // waits watching the timerfd
};

// Consumes the alarm's expiries: true when it had fired. The periods of a
// periodic alarm beyond the first are owed to the next waits.
bool OsClockExpiryTake(osClockRecordT &clock);
// A wait posted on the clock: true when an alarm kept off the timerfd is
// due, or a period of the periodic alarm is owed, which the wait takes and
// completes with at once; otherwise the wait watches the timerfd until
// OsClockWatchEnd.
bool OsClockWaitBegin(osClockRecordT &clock);
// Ends a wait's watch: true when other waits still watch the timerfd.
bool OsClockWatchEnd(osClockRecordT &clock);

// Nanoseconds since 1970 and osTimeT (seconds and 2^-32 fractions).
inline constexpr int64_t OS_CLOCK_NS_PER_SECOND = 1000000000;
osTimeT OsClockTimeFromNs(int64_t nanoseconds);
int64_t OsClockTimeToNs(const osTimeT &time);

// A clock driver's calls over its device channel (`device` an IODevice
// object); IllegalObjectType when the device is not a clock driver.
osErrorT OsClockDriverTimeGet(osObjectT device, osTimeT *now);
osErrorT OsClockDriverTimeSet(osObjectT device, const osTimeT &time);
osErrorT OsClockDriverResolutionGet(osObjectT device, osTimeT *resolution);
