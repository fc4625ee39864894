// Watchdog objects and the expiry thread of the process. The expiry thread
// waits on every watchdog's timer and doorbell: a ring of the doorbell
// re-arms the timer; a timer that fires with no ring pending runs the
// watchdog's expiry handler, and the watchdog stays quiet until it is
// refreshed again. A timer that fires long after it fell due shows that
// this process itself was not running (stopped with the rest of the unit):
// it saw nothing of the watched thread in that time, so the watchdog starts
// its period again instead; a unit stopped as a whole is the hardware
// watchdog's to catch.
#include "os_watchdog.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>

#include "os.h"
#include "os_clock.h"

namespace {

constexpr uint64_t OS_NANOSECONDS_PER_SECOND = 1000000000;
constexpr int OS_EXPIRY_EVENTS = 16;
// An expiry seen this much after it fell due was not seen when it happened.
constexpr uint64_t OS_EXPIRY_LATE_NS = OS_NANOSECONDS_PER_SECOND;

struct osWatchdogRecordT;

// The expiry thread's view of the watchdogs of the process, by serial.
struct osExpiryThreadT {
    std::mutex lock;
    osFdT poller;  // epoll: every watchdog's timer and doorbell
    std::unordered_map<uint64_t, std::weak_ptr<osWatchdogRecordT>> watched;
    uint64_t nextSerial = 1;
    pid_t owner = 0;  // the process whose thread serves it
};

struct osWatchdogRecordT : osRecordT {
    osWatchdogRecordT() : osRecordT(OS_KIND_WATCHDOG) {}
    ~osWatchdogRecordT() override;

    osFdT timer;     // timerfd, one-shot `timeout` from the last refresh
    osFdT doorbell;  // eventfd written by refreshes
    itimerspec timeout = {};
    uint64_t dueNs = 0;  // CLOCK_MONOTONIC time the armed timer falls due
    void (*expiry)(uintptr_t) = nullptr;
    uintptr_t argument = 0;
    uint64_t serial = 0;
};

struct osWatchdogLinkRecordT : osRecordT {
    osWatchdogLinkRecordT() : osRecordT(OS_KIND_WATCHDOG_LINK) {}
    osFdT doorbell;
};

// Epoll data: the watchdog's serial, with the low bit set for its doorbell.
uint64_t EventData(uint64_t serial, bool doorbell)
{
    return serial << 1 | (doorbell ? 1 : 0);
}

osExpiryThreadT &ExpiryThread()
{
    // A forked child's copy is replaced, never used: its thread is not there.
    static osExpiryThreadT *expiry = new osExpiryThreadT();
    return *expiry;
}

// True when a refresh has rung since the doorbell was last read.
bool DoorbellTake(osWatchdogRecordT &watchdog)
{
    uint64_t rings;
    return ::read(watchdog.doorbell.Get(), &rings, sizeof rings) == sizeof rings;
}

uint64_t MonotonicNs() { return static_cast<uint64_t>(OsClockTimeToNs(OsTimeNow())); }

void Arm(osWatchdogRecordT &watchdog)
{
    const itimerspec &timeout = watchdog.timeout;
    watchdog.dueNs = MonotonicNs() + static_cast<uint64_t>(timeout.it_value.tv_sec) * OS_NANOSECONDS_PER_SECOND +
                     static_cast<uint64_t>(timeout.it_value.tv_nsec);
    ::timerfd_settime(watchdog.timer.Get(), 0, &timeout, nullptr);
}

void Handle(osWatchdogRecordT &watchdog, bool doorbell)
{
    if (doorbell) {
        if (DoorbellTake(watchdog)) {
            Arm(watchdog);
        }
        return;
    }
    uint64_t expiries;
    if (::read(watchdog.timer.Get(), &expiries, sizeof expiries) != sizeof expiries) {
        return;
    }
    // A refresh that came with the expiry still counts, and an expiry seen
    // late is no expiry seen.
    if (DoorbellTake(watchdog) || MonotonicNs() > watchdog.dueNs + OS_EXPIRY_LATE_NS) {
        Arm(watchdog);
        return;
    }
    watchdog.expiry(watchdog.argument);
}

void ExpiryLoop(osExpiryThreadT *expiry, int poller)
{
    for (;;) {
        epoll_event events[OS_EXPIRY_EVENTS];
        int count = ::epoll_wait(poller, events, OS_EXPIRY_EVENTS, -1);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        // Doorbells first: a refresh in the same wake-up beats the expiry.
        for (int pass = 1; pass >= 0; --pass) {
            for (int i = 0; i < count; ++i) {
                if ((events[i].data.u64 & 1) != static_cast<uint64_t>(pass)) {
                    continue;
                }
                std::shared_ptr<osWatchdogRecordT> watchdog;
                {
                    std::lock_guard guard(expiry->lock);
                    auto found = expiry->watched.find(events[i].data.u64 >> 1);
                    if (found != expiry->watched.end()) {
                        watchdog = found->second.lock();
                    }
                }
                if (watchdog != nullptr) {
                    Handle(*watchdog, pass == 1);
                }
            }
        }
    }
}

// Starts the expiry thread of this process if it is not running. Called
// with the expiry lock held.
osErrorT ExpiryThreadStart(osExpiryThreadT &expiry)
{
    if (expiry.owner == ::getpid()) {
        return Success;
    }
    osFdT poller(::epoll_create1(EPOLL_CLOEXEC));
    if (!poller.Valid()) {
        return OsErrorFromErrno(errno);
    }
    // The thread and its poller live as long as the process.
    std::thread(ExpiryLoop, &expiry, poller.Get()).detach();
    expiry.poller = std::move(poller);
    expiry.watched.clear();
    expiry.owner = ::getpid();
    return Success;
}

osErrorT Watch(osWatchdogRecordT &watchdog, const std::shared_ptr<osWatchdogRecordT> &record)
{
    osExpiryThreadT &expiry = ExpiryThread();
    std::lock_guard guard(expiry.lock);
    osErrorT error = ExpiryThreadStart(expiry);
    if (error != Success) {
        return error;
    }
    watchdog.serial = expiry.nextSerial++;
    epoll_event timer = {EPOLLIN, {.u64 = EventData(watchdog.serial, false)}};
    epoll_event doorbell = {EPOLLIN, {.u64 = EventData(watchdog.serial, true)}};
    if (::epoll_ctl(expiry.poller.Get(), EPOLL_CTL_ADD, watchdog.timer.Get(), &timer) != 0 ||
        ::epoll_ctl(expiry.poller.Get(), EPOLL_CTL_ADD, watchdog.doorbell.Get(), &doorbell) != 0) {
        return OsErrorFromErrno(errno);
    }
    expiry.watched.emplace(watchdog.serial, record);
    return Success;
}

osWatchdogRecordT::~osWatchdogRecordT()
{
    osExpiryThreadT &expiry = ExpiryThread();
    std::lock_guard guard(expiry.lock);
    if (serial == 0 || expiry.owner != ::getpid()) {
        return;
    }
    expiry.watched.erase(serial);
    ::epoll_ctl(expiry.poller.Get(), EPOLL_CTL_DEL, timer.Get(), nullptr);
    ::epoll_ctl(expiry.poller.Get(), EPOLL_CTL_DEL, doorbell.Get(), nullptr);
}

itimerspec OneShot(const osTimeT &timeout)
{
    uint64_t nanoseconds =
        (static_cast<uint64_t>(timeout.fraction) * OS_NANOSECONDS_PER_SECOND + 0xFFFFFFFFull) >> 32;
    itimerspec value = {};
    value.it_value.tv_sec = timeout.seconds + static_cast<time_t>(nanoseconds / OS_NANOSECONDS_PER_SECOND);
    value.it_value.tv_nsec = static_cast<long>(nanoseconds % OS_NANOSECONDS_PER_SECOND);
    return value;
}

osErrorT Ring(int doorbell)
{
    uint64_t one = 1;
    if (::write(doorbell, &one, sizeof one) == sizeof one || errno == EAGAIN) {
        return Success;  // EAGAIN: rings are pending already
    }
    return OsErrorFromErrno(errno);
}

bool IsEventfd(int fd)
{
    char path[64];
    char target[64] = {};
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    ssize_t length = ::readlink(path, target, sizeof target - 1);
    return length > 0 && std::strcmp(target, "anon_inode:[eventfd]") == 0;
}

}  // namespace

osErrorT OsWatchdogCreate(const osTimeT *timeout, void (*expiry)(uintptr_t argument),
                          uintptr_t argument, osObjectT *watchdog)
{
    if (timeout == nullptr || expiry == nullptr || watchdog == nullptr || timeout->seconds < 0 ||
        (timeout->seconds == 0 && timeout->fraction == 0)) {
        return IllegalParameter;
    }
    auto record = std::make_shared<osWatchdogRecordT>();
    record->timer = osFdT(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC));
    record->doorbell = osFdT(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
    if (!record->timer.Valid() || !record->doorbell.Valid()) {
        return OsErrorFromErrno(errno);
    }
    record->timeout = OneShot(*timeout);
    record->expiry = expiry;
    record->argument = argument;
    osErrorT error = Watch(*record, record);
    if (error != Success) {
        return error;
    }
    Arm(*record);
    return OsObjectInstall(std::move(record), watchdog);
}

osErrorT OsWatchdogLinkCreate(osObjectT watchdog, osObjectT *link)
{
    if (link == nullptr) {
        return IllegalParameter;
    }
    std::shared_ptr<osWatchdogRecordT> record;
    osErrorT error = OsObjectFindKind(watchdog, OS_KIND_WATCHDOG, &record);
    if (error != Success) {
        return error == IllegalObjectType ? IllegalWatchdog : error;
    }
    auto created = std::make_shared<osWatchdogLinkRecordT>();
    created->doorbell = OsFdDuplicate(record->doorbell.Get());
    if (!created->doorbell.Valid()) {
        return OsErrorFromErrno(errno);
    }
    return OsObjectInstall(std::move(created), link);
}

osErrorT RefreshWatchdog(osObjectT link)
{
    std::shared_ptr<osRecordT> record;
    osErrorT error = OsObjectFind(link, &record);
    if (error != Success) {
        return error;
    }
    if (record->kind == OS_KIND_WATCHDOG) {
        return Ring(static_cast<osWatchdogRecordT &>(*record).doorbell.Get());
    }
    if (record->kind == OS_KIND_WATCHDOG_LINK) {
        return Ring(static_cast<osWatchdogLinkRecordT &>(*record).doorbell.Get());
    }
    return IllegalWatchdog;
}

osErrorT OsWatchdogLinkExport(osRecordT &link, osObjectExportT *exported)
{
    if (link.kind != OS_KIND_WATCHDOG_LINK) {
        return ObjectNotTransferable;
    }
    exported->kind = static_cast<uint32_t>(link.kind);
    exported->descriptors = {static_cast<osWatchdogLinkRecordT &>(link).doorbell.Get()};
    return Success;
}

osErrorT OsWatchdogLinkImport(std::vector<osFdT> &descriptors, std::shared_ptr<osRecordT> *record)
{
    if (descriptors.size() != 1) {
        return FrameMalformed;
    }
    if (!IsEventfd(descriptors[0].Get())) {
        return IllegalDescriptor;
    }
    auto link = std::make_shared<osWatchdogLinkRecordT>();
    link->doorbell = std::move(descriptors[0]);
    *record = std::move(link);
    return Success;
}
