// Activities: each task has one epoll instance on which the waits posted on
// its activities are registered. A completed activity joins the task's
// ready list; the task takes the highest priority first.
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>

#include "os_activity.h"
#include "os_connection.h"
#include "os_clock.h"
#include "os_iodevice.h"
#include "os_semaphore.h"
#include "os_socket_call.h"
#include "os_task.h"

namespace {

constexpr uint64_t OS_ACTIVITY_KICK_KEY = 0;
constexpr int OS_ACTIVITY_EVENTS_MAX = 32;
// A waiting task with completions in hand looks at its descriptors at least
// every this many passes (see CollectDue).
constexpr uint32_t OS_ACTIVITY_PASSES_PER_LOOK = 8;

std::shared_ptr<osActivitySetT> TaskActivitySet(osTaskRecordT &task)
{
    std::lock_guard guard(task.lock);
    if (task.activities != nullptr) {
        return task.activities;
    }
    auto set = std::make_shared<osActivitySetT>();
    set->epoll = osFdT(::epoll_create1(EPOLL_CLOEXEC));
    set->kick = osFdT(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!set->epoll.Valid() || !set->kick.Valid()) {
        return nullptr;
    }
    epoll_event event = {};
    event.events = EPOLLIN;
    event.data.u64 = OS_ACTIVITY_KICK_KEY;
    if (::epoll_ctl(set->epoll.Get(), EPOLL_CTL_ADD, set->kick.Get(), &event) != 0) {
        return nullptr;
    }
    task.activities = set;
    return set;
}

bool WatchesConnection(const osActivityRecordT &activity)
{
    return activity.object != nullptr && activity.object->kind == osKindT::Connection;
}

// What a registration asks for: a connection's is edge-triggered, reported
// once for each frame that arrives, so that it stays registered between
// receives with no call to disarm or arm it. Every receive posted on it, and
// every report served, looks at the connection itself, so a frame that came
// before it is found there and one that comes after it is reported.
constexpr uint32_t OS_ACTIVITY_CONNECTION_EVENTS = EPOLLIN | EPOLLET;
// A clock's is reported once and then rests until the next wait on it arms
// it again (Rearm), which reports an alarm that fired meanwhile as a new
// registration would: a periodic alarm nobody waits for is never reported
// over and over, and a clock waited on again and again (a task's tick)
// keeps one registration.
constexpr uint32_t OS_ACTIVITY_CLOCK_EVENTS = EPOLLIN | EPOLLONESHOT;
// An IODevice's interrupt queue likewise: the interrupt task waits on the
// same device after every interrupt it serves, and re-arming the kept
// registration is one call where a new one is four.
constexpr uint32_t OS_ACTIVITY_IODEVICE_EVENTS = EPOLLIN | EPOLLONESHOT;

uint32_t WatchEvents(const osRecordT &object)
{
    switch (object.kind) {
    case osKindT::Connection:
        return OS_ACTIVITY_CONNECTION_EVENTS;
    case osKindT::Clock:
        return OS_ACTIVITY_CLOCK_EVENTS;
    case osKindT::IoDevice:
        return OS_ACTIVITY_IODEVICE_EVENTS;
    default:
        return EPOLLIN;
    }
}

// Lists the activity in the waiting table under its key, in the entry it
// kept from its last listing when it has one.
void List(osActivitySetT &set, osActivityRecordT &activity)
{
    if (activity.waitingEntry.empty()) {
        set.waiting.emplace(activity.key, &activity);
        return;
    }
    activity.waitingEntry.key() = activity.key;
    activity.waitingEntry.mapped() = &activity;
    set.waiting.insert(std::move(activity.waitingEntry));
}

// Takes the activity out of the waiting table and keeps its entry.
void Unlist(osActivitySetT &set, osActivityRecordT &activity)
{
    auto entry = set.waiting.extract(activity.key);
    if (!entry.empty()) {
        activity.waitingEntry = std::move(entry);
    }
}

// Asks a kept registration again for what is already there (a frame on a
// connection, a fired alarm): the modification reports it exactly as adding
// the registration would, so completions come in the same order as with a
// new registration.
bool Rearm(osActivitySetT &set, osActivityRecordT &activity, const osRecordT &target)
{
    epoll_event event = {};
    event.events = WatchEvents(target);
    event.data.u64 = activity.key;
    return ::epoll_ctl(set.epoll.Get(), EPOLL_CTL_MOD, activity.watch.Get(), &event) == 0;
}

// Whether `kept` names `record` (compared by owner: no count is taken).
// Nothing can name an owner that has gone while `kept` still names it.
bool SameRecord(const std::weak_ptr<osRecordT> &kept, const std::shared_ptr<osRecordT> &record)
{
    return !kept.owner_before(record) && !record.owner_before(kept);
}

// Takes the activity out of the epoll instance and the waiting table. The
// registration for a connection or an IODevice stays, and so does a
// clock's when no other wait watches that clock, so that the next wait on
// it needs neither a new duplicate nor a new registration (a receive per
// frame, a wait per interrupt or per tick would otherwise cost four
// calls); a report of it while the activity is not
// waiting names no waiting activity and is passed over. Waits that share a
// clock each register anew, so that the one whose report comes first and
// takes the expiry changes from wait to wait.
void Unwatch(osActivitySetT &set, osActivityRecordT &activity)
{
    bool keep = WatchesConnection(activity) ||
                (activity.object != nullptr && activity.object->kind == osKindT::IoDevice);
    if (activity.object != nullptr && activity.object->kind == osKindT::Clock) {
        keep = !OsClockWatchEnd(static_cast<osClockRecordT &>(*activity.object));
    }
    if (keep) {
        if (!SameRecord(activity.watchKept, activity.object)) {
            activity.watchKept = activity.object;
        }
    } else {
        ::epoll_ctl(set.epoll.Get(), EPOLL_CTL_DEL, activity.watch.Get(), nullptr);
        activity.watch.Reset(-1);
        activity.watchKept.reset();
    }
    Unlist(set, activity);
    if (activity.object != nullptr && activity.object->kind == osKindT::Semaphore) {
        OsSemaphoreWatchEnd(static_cast<osSemaphoreRecordT &>(*activity.object));
    }
}

void Complete(osActivitySetT &set, osActivityRecordT &activity, osErrorT status)
{
    if (activity.state == osActivityStateT::Waiting) {
        Unwatch(set, activity);
    }
    activity.status = status;
    activity.state = osActivityStateT::Completed;
    set.ready.push_back(&activity);
}

void Withdraw(osActivitySetT &set, osActivityRecordT &activity)
{
    if (activity.state == osActivityStateT::Waiting) {
        Unwatch(set, activity);
    } else if (activity.state == osActivityStateT::Completed) {
        std::erase(set.ready, &activity);
        // A count taken for a completion nobody will see goes back.
        if (activity.object != nullptr && activity.object->kind == osKindT::Semaphore) {
            OsSemaphoreGive(static_cast<osSemaphoreRecordT &>(*activity.object));
        }
    }
    activity.object.reset();
    activity.state = osActivityStateT::Idle;
}

// Looks whether the object a waiting activity watches has really come due
// (epoll readiness may be stale: another waiter took the count, an alarm
// was set again).
void CheckWaiting(osActivitySetT &set, osActivityRecordT &activity)
{
    switch (activity.object->kind) {
    case osKindT::Clock:
        if (OsClockExpiryTake(static_cast<osClockRecordT &>(*activity.object))) {
            Complete(set, activity, Success);
        } else {
            // The report was stale and has put the registration to rest:
            // it is armed again for the alarm still to come.
            Rearm(set, activity, *activity.object);
        }
        break;
    case osKindT::Semaphore: {
        auto &semaphore = static_cast<osSemaphoreRecordT &>(*activity.object);
        OsSemaphoreDoorbellDrain(semaphore);
        if (OsSemaphoreTake(semaphore)) {
            // Counts are left: let the other waiters of the doorbell look.
            if (semaphore.page->count.load() != 0) {
                OsSemaphoreDoorbellRing(semaphore);
            }
            Complete(set, activity, Success);
        }
        break;
    }
    case osKindT::IoDevice: {
        osErrorT status = Success;
        if (OsIoDeviceInterruptReady(static_cast<osIoDeviceRecordT &>(*activity.object),
                                     &status)) {
            Complete(set, activity, status);
        } else {
            // A stale report (another waiter took the identifier) has put
            // the registration to rest: armed again for the next one.
            Rearm(set, activity, *activity.object);
        }
        break;
    }
    case osKindT::Connection: {
        // A frame whose sender awaits a reply is answered with the reply
        // (the thread's next frame) or when the thread next waits.
        osErrorT status = OsConnectionReceiveForActivity(activity.object, *activity.descriptor);
        if (status != WouldBlock) {
            Complete(set, activity, status);
        }
        break;
    }
    default:
        break;
    }
}

// A receive the task posts on the connection it received from last takes
// a frame that waits there already, as the task's next look would: the
// completion joins the ready list now, and what else has come due meanwhile
// is seen at that look, as if it had come due after this frame (the order
// the waiting passes keep, see CollectDue). The activity is not listed in
// the waiting table, so a report of its registration meanwhile is passed
// over. FALSE, with the activity idle again and `target` given back, when
// no frame waits.
bool TakeAtPost(osActivitySetT &set, osActivityRecordT &activity,
                std::shared_ptr<osRecordT> &target)
{
    activity.object = std::move(target);
    activity.state = osActivityStateT::Waiting;
    CheckWaiting(set, activity);
    if (activity.state != osActivityStateT::Waiting) {
        return true;
    }
    target = std::move(activity.object);
    activity.state = osActivityStateT::Idle;
    return false;
}

// Serves one report of the task's epoll instance: the kick is drained, a
// waiting activity's object is looked at.
void Serve(osActivitySetT &set, const epoll_event &event)
{
    const uint64_t key = event.data.u64;
    if (key == OS_ACTIVITY_KICK_KEY) {
        eventfd_t value;
        ::eventfd_read(set.kick.Get(), &value);
        return;
    }
    auto found = set.waiting.find(key);
    if (found == set.waiting.end()) {
        return;
    }
    CheckWaiting(set, *found->second);
}

// Moves every activity whose wait has come due to the ready list.
void Collect(osActivitySetT &set)
{
    epoll_event events[OS_ACTIVITY_EVENTS_MAX];
    int count;
    do {
        count = OsEpollWait(set.epoll.Get(), events, OS_ACTIVITY_EVENTS_MAX, 0);
        for (int i = 0; i < count; ++i) {
            Serve(set, events[i]);
        }
    } while (count == OS_ACTIVITY_EVENTS_MAX);
}

// The waiting activity on a connection that the report names, if any.
osActivityRecordT *ReportedConnection(osActivitySetT &set, const epoll_event &event)
{
    // A copy: epoll_event is packed, and find takes a reference.
    const uint64_t key = event.data.u64;
    auto found = set.waiting.find(key);
    return found != set.waiting.end() && WatchesConnection(*found->second) ? found->second
                                                                            : nullptr;
}

// After a sleep: the reports that ended it, as the look the task takes,
// with those of connections after the others, where the look that followed
// each sleep put them (the others, level-triggered, would be reported by it
// again, a connection's edge-triggered registration not). A full batch is
// followed by a look for the rest.
void CollectAfterSleep(osActivitySetT &set, const epoll_event *events, int count)
{
    for (int i = 0; i < count; ++i) {
        if (ReportedConnection(set, events[i]) == nullptr) {
            Serve(set, events[i]);
        }
    }
    for (int i = 0; i < count; ++i) {
        osActivityRecordT *activity = ReportedConnection(set, events[i]);
        if (activity != nullptr) {
            CheckWaiting(set, *activity);
        }
    }
    if (count == OS_ACTIVITY_EVENTS_MAX) {
        Collect(set);
    }
    set.passesUnlooked = 0;
}

// Collect for a waiting task. While completions are in hand (a burst of
// due timers, a run of frames found by one look) the look is taken every
// OS_ACTIVITY_PASSES_PER_LOOK passes rather than every pass: a descriptor
// that became ready meanwhile is seen at most that many completions later,
// as it would be had it become ready that much later, so the choice among
// completions (highest priority, the earliest of equals) and every order
// the task can see are those of looking every pass. An empty ready list is
// always looked at before the task sleeps.
void CollectDue(osActivitySetT &set)
{
    if (set.ready.empty() || set.passesUnlooked + 1 >= OS_ACTIVITY_PASSES_PER_LOOK) {
        Collect(set);
        set.passesUnlooked = 0;
    } else {
        ++set.passesUnlooked;
    }
}

// Takes the ready activity of highest priority (the earliest of equals).
bool Pick(osActivitySetT &set, uintptr_t *identification, osErrorT *status)
{
    if (set.ready.empty()) {
        return false;
    }
    auto best = set.ready.begin();
    for (auto it = set.ready.begin(); it != set.ready.end(); ++it) {
        if ((*it)->priority > (*best)->priority) {
            best = it;
        }
    }
    osActivityRecordT &activity = **best;
    // Most often the first completion is the one picked.
    if (best == set.ready.begin()) {
        set.ready.pop_front();
    } else {
        set.ready.erase(best);
    }
    activity.object.reset();
    activity.state = osActivityStateT::Idle;
    *identification = activity.identification;
    *status = activity.status;
    return true;
}

// The calling task's activity set. A task's set, once made, is its own for
// the task's life, and the thread holds its task record as long as it runs,
// so the thread keeps the set at hand after the first look.
thread_local std::shared_ptr<osActivitySetT> current_t;

osActivitySetT *CurrentActivitySet()
{
    if (current_t == nullptr) {
        std::shared_ptr<osTaskRecordT> task = OsTaskCurrentRecord();
        if (task != nullptr) {
            current_t = TaskActivitySet(*task);
        }
    }
    return current_t.get();
}

int WatchedDescriptor(const osRecordT &object)
{
    switch (object.kind) {
    case osKindT::Clock:
        return static_cast<const osClockRecordT &>(object).timer.Get();
    case osKindT::Semaphore:
        return static_cast<const osSemaphoreRecordT &>(object).doorbell.Get();
    case osKindT::IoDevice:
        return static_cast<const osIoDeviceRecordT &>(object).interrupts.Get();
    case osKindT::Connection:
        return static_cast<const osConnectionRecordT &>(object).readable.Get();
    default:
        return -1;
    }
}

}  // namespace

osActivityRecordT::~osActivityRecordT()
{
    OsReceiveHandlerWithdraw(*this);
    if (set != nullptr) {
        std::lock_guard guard(set->lock);
        Withdraw(*set, *this);
    }
}

osErrorT OsActivityCreate(osObjectT task, uint32_t priority, BOOL receiveHandler,
                          uintptr_t identification, osObjectT *activity)
{
    if (activity == nullptr) {
        return IllegalParameter;
    }
    if (priority > OS_TASK_PRIORITY_MAX) {
        return IllegalPriority;
    }
    std::shared_ptr<osTaskRecordT> taskRecord;
    osErrorT error = OsObjectFindKind(task, osKindT::Task, &taskRecord);
    if (error != Success) {
        return error;
    }
    auto record = std::make_shared<osActivityRecordT>();
    record->set = TaskActivitySet(*taskRecord);
    if (record->set == nullptr) {
        return OsErrorFromErrno(errno);
    }
    record->priority = priority;
    record->receiveHandler = receiveHandler;
    record->identification = identification;
    return OsObjectInstall(std::move(record), activity);
}

osErrorT OsActivityPost(osActivityRecordT &activity, std::shared_ptr<osRecordT> target,
                        osBufferT *descriptor)
{
    int watched = WatchedDescriptor(*target);
    if (watched < 0) {
        return IllegalObjectType;
    }
    if (target->kind == osKindT::Connection) {
        const osErrorT error =
            OsConnectionWatchBegin(static_cast<osConnectionRecordT &>(*target));
        if (error != Success) {
            return error;
        }
    }
    osActivitySetT &set = *activity.set;
    std::lock_guard guard(set.lock);
    if (activity.state != osActivityStateT::Idle) {
        return ActivityBusy;
    }
    activity.descriptor = descriptor;
    // A count that is there already completes the wait at once. The watch
    // is counted before the take, so a give after a failed take rings.
    auto *semaphore = target->kind == osKindT::Semaphore
                          ? static_cast<osSemaphoreRecordT *>(target.get())
                          : nullptr;
    if (semaphore != nullptr) {
        OsSemaphoreWatchBegin(*semaphore);
        if (OsSemaphoreTake(*semaphore)) {
            OsSemaphoreWatchEnd(*semaphore);
            activity.object = std::move(target);
            Complete(set, activity, Success);
            ::eventfd_write(set.kick.Get(), 1);
            return Success;
        }
    }
    // An alarm that was due when it was set completes the wait at once, as
    // the first look at its fired timerfd would; the waiting task is kicked
    // only when it sleeps (its own post is seen at its next look).
    auto *clock = target->kind == osKindT::Clock ? static_cast<osClockRecordT *>(target.get())
                                                 : nullptr;
    if (clock != nullptr && OsClockWaitBegin(*clock)) {
        activity.object = std::move(target);
        Complete(set, activity, Success);
        if (set.sleeping.load(std::memory_order_relaxed)) {
            ::eventfd_write(set.kick.Get(), 1);
        }
        return Success;
    }
    const bool kept = activity.watch.Valid() && SameRecord(activity.watchKept, target);
    const bool rests = (WatchEvents(*target) & EPOLLONESHOT) != 0;
    // The clock or device this activity waited on last: its registration
    // has rested since its last report and is armed again.
    if (kept && rests && Rearm(set, activity, *target)) {
        activity.object = std::move(target);
        activity.state = osActivityStateT::Waiting;
        List(set, activity);
        return Success;
    }
    // The connection this activity received from last: a frame there
    // already is taken at once when the task posts for itself (with none
    // there, the registration reports the next one that comes), or its
    // registration is asked again for a frame already there.
    if (kept && !rests) {
        const bool own = current_t.get() == &set;
        if (own && TakeAtPost(set, activity, target)) {
            return Success;
        }
        if (own || Rearm(set, activity, *target)) {
            activity.object = std::move(target);
            activity.state = osActivityStateT::Waiting;
            List(set, activity);
            return Success;
        }
    }
    if (activity.watch.Valid()) {
        ::epoll_ctl(set.epoll.Get(), EPOLL_CTL_DEL, activity.watch.Get(), nullptr);
        activity.watch.Reset(-1);
        activity.watchKept.reset();
    }
    // A duplicate per watched object, so that several activities of one
    // task can watch the same object.
    osFdT watch = OsFdDuplicate(watched);
    uint64_t key = set.nextKey++;
    epoll_event event = {};
    event.events = WatchEvents(*target);
    event.data.u64 = key;
    if (!watch.Valid() || ::epoll_ctl(set.epoll.Get(), EPOLL_CTL_ADD, watch.Get(), &event) != 0) {
        const osErrorT error = OsErrorFromErrno(errno);
        if (semaphore != nullptr) {
            OsSemaphoreWatchEnd(*semaphore);
        }
        if (clock != nullptr) {
            OsClockWatchEnd(*clock);
        }
        return error;
    }
    activity.key = key;
    activity.watch = std::move(watch);
    activity.object = std::move(target);
    activity.state = osActivityStateT::Waiting;
    List(set, activity);
    return Success;
}

osErrorT OsAsyncWait(osObjectT object, osObjectT activity)
{
    std::shared_ptr<osActivityRecordT> record;
    osErrorT error = OsObjectFindKind(activity, osKindT::Activity, &record);
    if (error != Success) {
        return error;
    }
    std::shared_ptr<osRecordT> target;
    error = OsObjectFind(object, &target);
    if (error != Success) {
        return error;
    }
    if (target->kind == osKindT::Connection) {
        return IllegalObjectType;  // a connection is received from, not waited on
    }
    return OsActivityPost(*record, std::move(target), nullptr);
}

osErrorT OsActivityReset(osObjectT activity)
{
    std::shared_ptr<osActivityRecordT> record;
    osErrorT error = OsObjectFindKind(activity, osKindT::Activity, &record);
    if (error != Success) {
        return error;
    }
    OsReceiveHandlerWithdraw(*record);
    std::lock_guard guard(record->set->lock);
    Withdraw(*record->set, *record);
    return Success;
}

osErrorT OsActivityWaitAny(uintptr_t *identification, osErrorT *completionStatus)
{
    if (identification == nullptr || completionStatus == nullptr) {
        return IllegalParameter;
    }
    osActivitySetT *set = CurrentActivitySet();
    if (set == nullptr) {
        return OsErrorFromErrno(errno);
    }
    // A held answer goes before the task sleeps, not when a completion is
    // in hand: the answer to a frame taken when its receive was posted
    // (TakeAtPost) then still goes with the reply, as it does for a frame
    // taken by the task's look.
    epoll_event woke[OS_ACTIVITY_EVENTS_MAX];
    int reports = 0;
    bool slept = false;
    for (;;) {
        set->sleeping.store(true, std::memory_order_relaxed);
        {
            std::lock_guard guard(set->lock);
            // With nothing in hand and no answer to send first, the sleep
            // itself is the look: its epoll_wait returns at once with what
            // is ready.
            if (slept) {
                CollectAfterSleep(*set, woke, reports);
            } else if (!set->ready.empty() || OsConnectionAnswerHeld()) {
                CollectDue(*set);
            }
            if (Pick(*set, identification, completionStatus)) {
                set->sleeping.store(false, std::memory_order_relaxed);
                return Success;
            }
        }
        OsConnectionAnswerRelease();
        // Sleep until something is readable; the next pass serves the
        // reports, kept in `woke`, under the lock.
        reports = OsEpollWait(set->epoll.Get(), woke, OS_ACTIVITY_EVENTS_MAX, -1);
        set->sleeping.store(false, std::memory_order_relaxed);
        if (reports < 0 && errno != EINTR) {
            return OsErrorFromErrno(errno);
        }
        slept = reports > 0;
    }
}

osErrorT OsActivityCheck(BOOL *completed, uintptr_t *identification,
                         osErrorT *completionStatus)
{
    if (completed == nullptr || identification == nullptr || completionStatus == nullptr) {
        return IllegalParameter;
    }
    osActivitySetT *set = CurrentActivitySet();
    if (set == nullptr) {
        return OsErrorFromErrno(errno);
    }
    // As in OsActivityWaitAny, a held answer stays while a completion is in
    // hand; with none the caller may go on to wait elsewhere, so it goes.
    bool picked;
    {
        std::lock_guard guard(set->lock);
        Collect(*set);
        picked = Pick(*set, identification, completionStatus);
    }
    *completed = picked ? TRUE : FALSE;
    if (!picked) {
        OsConnectionAnswerRelease();
    }
    return Success;
}

namespace {

// One sleep of a task that waits for a descriptor besides its activities:
// as OsActivityWaitAny looks before it sleeps, but the completions found
// stay on the ready list (*completed, with no sleep). Otherwise it sleeps
// until the epoll instance (readable while a watched descriptor is, the
// kick among them) or the descriptor is readable, or timeoutMs passes.
osErrorT SleepUnlessCompleted(osActivitySetT &set, int descriptor, int timeoutMs, bool *completed)
{
    set.sleeping.store(true, std::memory_order_relaxed);
    {
        std::lock_guard guard(set.lock);
        Collect(set);
        *completed = !set.ready.empty();
    }
    osErrorT error = Success;
    if (!*completed) {
        OsConnectionAnswerRelease();
        pollfd watched[2] = {{set.epoll.Get(), POLLIN, 0}, {descriptor, POLLIN, 0}};
        if (::poll(watched, 2, timeoutMs) < 0 && errno != EINTR) {
            error = OsErrorFromErrno(errno);
        }
    }
    set.sleeping.store(false, std::memory_order_relaxed);
    return error;
}

}  // namespace

osErrorT OsActivityOrDescriptorWait(int descriptor, int timeoutMs)
{
    osActivitySetT *set = CurrentActivitySet();
    if (set == nullptr) {
        return OsErrorFromErrno(errno);
    }
    bool completed;
    return SleepUnlessCompleted(*set, descriptor, timeoutMs, &completed);
}

osErrorT OsActivityOrSemaphoreWait(osObjectT semaphore, BOOL *taken)
{
    if (taken == nullptr) {
        return IllegalParameter;
    }
    std::shared_ptr<osSemaphoreRecordT> record;
    osErrorT error = OsObjectFindKind(semaphore, osKindT::Semaphore, &record);
    if (error != Success) {
        return error;
    }
    osActivitySetT *set = CurrentActivitySet();
    if (set == nullptr) {
        return OsErrorFromErrno(errno);
    }
    OsConnectionAnswerRelease();
    // Watched before the first take, so a release after a failed take
    // rings the doorbell.
    OsSemaphoreWatchBegin(*record);
    *taken = FALSE;
    for (;;) {
        if (OsSemaphoreTake(*record)) {
            *taken = TRUE;
            break;
        }
        // The doorbell rings on a release; the next pass looks again.
        bool completed;
        error = SleepUnlessCompleted(*set, record->doorbell.Get(), -1, &completed);
        if (completed || error != Success) {
            break;
        }
        OsSemaphoreDoorbellDrain(*record);
    }
    OsSemaphoreWatchEnd(*record);
    return error;
}
