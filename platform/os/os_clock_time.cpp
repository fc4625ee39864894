// Time-of-day clocks: the process's system clock (the host's time of day
// at first use, then run on the monotonic clock), virtual clocks on a base
// clock, and the calls that read, set and measure any clock, a clock
// driver's included.
#include <ctime>
#include <mutex>

#include "os.h"
#include "os_clock.h"

namespace {

// The system clock's offset from the monotonic clock, fixed at first use
// so that it reads the host's time of day then.
std::atomic<int64_t> systemOffsetNs_f{0};
std::once_flag systemOffsetTaken_f;
// The test hook's shift of every virtual clock.
std::atomic<int64_t> virtualShiftNs_f{0};

// A nanosecond, rounded up to whole fractions.
constexpr osTimeT nanosecondResolution_f{0, 5};

int64_t HostNs(clockid_t which)
{
    timespec now;
    ::clock_gettime(which, &now);
    return static_cast<int64_t>(now.tv_sec) * OS_CLOCK_NS_PER_SECOND + now.tv_nsec;
}

int64_t SystemNs()
{
    std::call_once(systemOffsetTaken_f, [] {
        systemOffsetNs_f = HostNs(CLOCK_REALTIME) - HostNs(CLOCK_MONOTONIC);
    });
    return HostNs(CLOCK_MONOTONIC) + systemOffsetNs_f;
}

// Runs `call` on the record under an object number of its own (a virtual
// clock holds its base as a record), closed again afterwards.
template <typename Call>
osErrorT WithObject(const std::shared_ptr<osRecordT> &record, Call call)
{
    osObjectT object = 0;
    osErrorT error = OsObjectInstall(record, &object);
    if (error != Success) {
        return error;
    }
    error = call(object);
    OsObjectClose(object);
    return error;
}

osErrorT DriverRead(const std::shared_ptr<osRecordT> &record, int64_t *ns)
{
    return WithObject(record, [ns](osObjectT device) {
        osTimeT time{};
        osErrorT error = OsClockDriverTimeGet(device, &time);
        *ns = OsClockTimeToNs(time);
        return error;
    });
}

// The record's time in nanoseconds; ClockTimeNotValid from a driver comes
// with the time it read.
osErrorT RecordRead(const std::shared_ptr<osRecordT> &record, int64_t *ns)
{
    if (record->kind == osKindT::IoDevice) {
        return DriverRead(record, ns);
    }
    if (record->kind != osKindT::Clock) {
        return IllegalObjectType;
    }
    auto &clock = static_cast<osClockRecordT &>(*record);
    switch (clock.source) {
    case osClockSourceT::Monotonic:
        *ns = HostNs(CLOCK_MONOTONIC);
        clock.seenNs.store(*ns, std::memory_order_relaxed);
        return Success;
    case osClockSourceT::System:
        *ns = SystemNs();
        return Success;
    case osClockSourceT::Virtual: {
        osErrorT error = RecordRead(clock.base, ns);
        *ns += clock.offsetNs + virtualShiftNs_f;
        return error;
    }
    }
    return IllegalObjectType;
}

osErrorT RecordResolution(const std::shared_ptr<osRecordT> &record, osTimeT *resolution)
{
    if (record->kind == osKindT::IoDevice) {
        return WithObject(record, [resolution](osObjectT device) {
            return OsClockDriverResolutionGet(device, resolution);
        });
    }
    if (record->kind != osKindT::Clock) {
        return IllegalObjectType;
    }
    auto &clock = static_cast<osClockRecordT &>(*record);
    if (clock.source == osClockSourceT::Virtual) {
        return RecordResolution(clock.base, resolution);
    }
    *resolution = nanosecondResolution_f;
    return Success;
}

}  // namespace

osTimeT OsClockTimeFromNs(int64_t nanoseconds)
{
    int64_t seconds = nanoseconds / OS_CLOCK_NS_PER_SECOND;
    int64_t rest = nanoseconds % OS_CLOCK_NS_PER_SECOND;
    if (rest < 0) {
        rest += OS_CLOCK_NS_PER_SECOND;
        seconds -= 1;
    }
    return osTimeT{static_cast<int32_t>(seconds),
                   static_cast<uint32_t>((static_cast<uint64_t>(rest) << 32) /
                                         OS_CLOCK_NS_PER_SECOND)};
}

int64_t OsClockTimeToNs(const osTimeT &time)
{
    return static_cast<int64_t>(time.seconds) * OS_CLOCK_NS_PER_SECOND +
           static_cast<int64_t>((static_cast<uint64_t>(time.fraction) * OS_CLOCK_NS_PER_SECOND) >>
                                32);
}

osErrorT OsSystemClockGet(osObjectT *clock)
{
    if (clock == nullptr) {
        return IllegalParameter;
    }
    auto record = std::make_shared<osClockRecordT>();
    record->source = osClockSourceT::System;
    return OsObjectInstall(std::move(record), clock);
}

osErrorT OsVirtualClockCreate(osObjectT base, osObjectT *clock)
{
    if (clock == nullptr) {
        return IllegalParameter;
    }
    std::shared_ptr<osRecordT> baseRecord;
    osErrorT error = OsObjectFind(base, &baseRecord);
    if (error != Success) {
        return error;
    }
    int64_t ignored = 0;
    error = RecordRead(baseRecord, &ignored);
    if (error != Success && error != ClockTimeNotValid) {
        return error;  // not a clock
    }
    auto record = std::make_shared<osClockRecordT>();
    record->source = osClockSourceT::Virtual;
    record->base = std::move(baseRecord);
    return OsObjectInstall(std::move(record), clock);
}

osErrorT OsClockTimeGet(osObjectT clock, osTimeT *now)
{
    if (now == nullptr) {
        return IllegalParameter;
    }
    std::shared_ptr<osRecordT> record;
    osErrorT error = OsObjectFind(clock, &record);
    if (error != Success) {
        return error;
    }
    int64_t ns = 0;
    error = RecordRead(record, &ns);
    if (error == Success || error == ClockTimeNotValid) {
        *now = OsClockTimeFromNs(ns);
    }
    return error;
}

osErrorT OsClockTimeSet(osObjectT clock, const osTimeT *time)
{
    if (time == nullptr) {
        return IllegalParameter;
    }
    std::shared_ptr<osRecordT> record;
    osErrorT error = OsObjectFind(clock, &record);
    if (error != Success) {
        return error;
    }
    if (record->kind == osKindT::IoDevice) {
        return OsClockDriverTimeSet(clock, *time);
    }
    if (record->kind != osKindT::Clock) {
        return IllegalObjectType;
    }
    auto &target = static_cast<osClockRecordT &>(*record);
    const int64_t wanted = OsClockTimeToNs(*time);
    switch (target.source) {
    case osClockSourceT::Monotonic:
        return OperationNotSupported;
    case osClockSourceT::System:
        SystemNs();  // the offset is taken before it is replaced
        systemOffsetNs_f = wanted - HostNs(CLOCK_MONOTONIC);
        return Success;
    case osClockSourceT::Virtual: {
        int64_t base = 0;
        error = RecordRead(target.base, &base);
        if (error != Success && error != ClockTimeNotValid) {
            return error;
        }
        target.offsetNs = wanted - base - virtualShiftNs_f;
        return Success;
    }
    }
    return IllegalObjectType;
}

osErrorT OsClockResolutionGet(osObjectT clock, osTimeT *resolution)
{
    if (resolution == nullptr) {
        return IllegalParameter;
    }
    std::shared_ptr<osRecordT> record;
    osErrorT error = OsObjectFind(clock, &record);
    if (error != Success) {
        return error;
    }
    return RecordResolution(record, resolution);
}

void OsVirtualClocksShiftForTest(int32_t seconds)
{
    virtualShiftNs_f += static_cast<int64_t>(seconds) * OS_CLOCK_NS_PER_SECOND;
}
