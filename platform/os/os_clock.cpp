// The monotonic clock as osTimeT and alarms on timerfds.
#include "os_clock.h"

#include <ctime>
#include <sys/timerfd.h>

#include "os.h"

namespace {

// Rounds the fraction up, so an alarm never fires before its time.
timespec ToTimespec(const osTimeT &time)
{
    uint64_t nanoseconds =
        (static_cast<uint64_t>(time.fraction) * OS_CLOCK_NS_PER_SECOND + 0xFFFFFFFFull) >> 32;
    timespec result{time.seconds, static_cast<long>(nanoseconds)};
    if (result.tv_nsec >= OS_CLOCK_NS_PER_SECOND) {
        result.tv_sec += 1;
        result.tv_nsec -= OS_CLOCK_NS_PER_SECOND;
    }
    return result;
}

bool IsZero(const timespec &time)
{
    return time.tv_sec == 0 && time.tv_nsec == 0;
}

// Whether a one-shot setting has come due already: an absolute time not
// after now, or the shortest relative one (a zero or past time). A time not
// after the clock's latest reading needs no new one.
bool DueNow(osClockRecordT &clock, const itimerspec &setting, BOOL relative)
{
    if (!IsZero(setting.it_interval))
        return false;
    if (relative)
        return setting.it_value.tv_sec == 0 && setting.it_value.tv_nsec <= 1;
    const int64_t when =
        static_cast<int64_t>(setting.it_value.tv_sec) * OS_CLOCK_NS_PER_SECOND + setting.it_value.tv_nsec;
    if (when <= clock.seenNs.load(std::memory_order_relaxed))
        return true;
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t nowNs = static_cast<int64_t>(now.tv_sec) * OS_CLOCK_NS_PER_SECOND + now.tv_nsec;
    clock.seenNs.store(nowNs, std::memory_order_relaxed);
    return when <= nowNs;
}

// A monotonic clock, the only kind with an alarm.
osErrorT FindClock(osObjectT clock, std::shared_ptr<osClockRecordT> *record)
{
    osErrorT error = OsObjectFindKind(clock, osKindT::Clock, record);
    if (error == Success && (*record)->source != osClockSourceT::Monotonic) {
        return OperationNotSupported;
    }
    return error;
}

}  // namespace

bool OsClockExpiryTake(osClockRecordT &clock)
{
    std::lock_guard guard(clock.alarmLock);
    uint64_t expiries = 0;
    if (::read(clock.timer.Get(), &expiries, sizeof expiries) != sizeof expiries)
        return false;
    if (clock.alarmPeriodic) {
        // Periods that passed while the waiting task was held off run
        // together in the timerfd: each still completes a wait of its own.
        clock.periodsOwed += expiries - 1;
    } else {
        // A one-shot alarm that fired has left the timerfd.
        clock.timerArmed = false;
    }
    return true;
}

bool OsClockWaitBegin(osClockRecordT &clock)
{
    std::lock_guard guard(clock.alarmLock);
    if (clock.alarmDue) {
        clock.alarmDue = false;
        return true;
    }
    if (clock.periodsOwed != 0) {
        --clock.periodsOwed;
        return true;
    }
    ++clock.watchers;
    return false;
}

bool OsClockWatchEnd(osClockRecordT &clock)
{
    std::lock_guard guard(clock.alarmLock);
    if (clock.watchers != 0)
        --clock.watchers;
    return clock.watchers != 0;
}

osTimeT OsTimeNow()
{
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return OsClockTimeFromNs(static_cast<int64_t>(now.tv_sec) * OS_CLOCK_NS_PER_SECOND +
                             now.tv_nsec);
}

osErrorT OsClockCreate(osObjectT *clock)
{
    if (clock == nullptr) {
        return IllegalParameter;
    }
    auto record = std::make_shared<osClockRecordT>();
    record->timer = osFdT(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC));
    if (!record->timer.Valid()) {
        return OsErrorFromErrno(errno);
    }
    return OsObjectInstall(std::move(record), clock);
}

osErrorT OsClockAlarmSet(osObjectT clock, BOOL relative, const osTimeT *when,
                         const osTimeT *period)
{
    if (when == nullptr || (period != nullptr && period->seconds < 0)) {
        return IllegalParameter;
    }
    std::shared_ptr<osClockRecordT> record;
    osErrorT error = FindClock(clock, &record);
    if (error != Success) {
        return error;
    }
    itimerspec setting = {};
    if (when->seconds >= 0) {
        setting.it_value = ToTimespec(*when);
    }
    // A zero time would disarm the timer: a time now or past fires at once.
    if (IsZero(setting.it_value)) {
        setting.it_value.tv_nsec = 1;
    }
    if (period != nullptr) {
        setting.it_interval = ToTimespec(*period);
    }
    std::lock_guard guard(record->alarmLock);
    // A one-shot alarm already due fires at once: while no wait watches the
    // timerfd and the timerfd holds nothing, it is kept here instead, and
    // the next wait posted on the clock completes with it at once, as it
    // would at its first look at a timerfd that had fired. Otherwise the
    // timerfd takes the setting (replacing what it held).
    record->alarmDue = false;
    record->periodsOwed = 0;
    if (DueNow(*record, setting, relative) && record->watchers == 0 && !record->timerArmed) {
        record->alarmDue = true;
        return Success;
    }
    int flags = relative ? 0 : TFD_TIMER_ABSTIME;
    if (::timerfd_settime(record->timer.Get(), flags, &setting, nullptr) != 0) {
        return OsErrorFromErrno(errno);
    }
    record->timerArmed = true;
    record->alarmPeriodic = !IsZero(setting.it_interval);
    return Success;
}

osErrorT OsClockAlarmClear(osObjectT clock)
{
    std::shared_ptr<osClockRecordT> record;
    osErrorT error = FindClock(clock, &record);
    if (error != Success) {
        return error;
    }
    {
        std::lock_guard guard(record->alarmLock);
        itimerspec setting = {};
        if (::timerfd_settime(record->timer.Get(), 0, &setting, nullptr) != 0) {
            return OsErrorFromErrno(errno);
        }
        record->alarmDue = false;
    }
    OsClockExpiryTake(*record);
    std::lock_guard guard(record->alarmLock);
    record->timerArmed = false;
    record->periodsOwed = 0;
    return Success;
}
