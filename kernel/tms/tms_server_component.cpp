// The monitor's table of components and of the threads that host them:
// registration (primitive 1) with the grant of one software watchdog per
// watched thread, availability subscriptions (primitive 2) and the unload
// of an AddressSpace (primitive 6). A request the monitor cannot take is
// answered FALSE and reported on the console; the monitor serves on.
// Once every thread the framework counts has registered, the monitor waits
// for the unit information's phase 2 and enters its own thread with the
// software manager.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "char_session.h"
#include "sms_interface.h"
#include "svr_addrspace.h"
#include "svr_context.h"
#include "svr_sw_watchdog.h"
#include "tms_server_int.h"
#include "uis_interface.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "tms_server_component";

namespace {

// Why a registration was refused, for the console report.
constexpr char refusalReport_f[] =
    " TmsService: registration of \"%s\" from \"%s\" refused: %s\r\n";
constexpr char refusalIncomplete_f[] = "request incomplete";
constexpr char refusalThreadUnknown_f[] = "thread unknown";
constexpr char refusalDuplicate_f[] = "component already registered by this thread";
// The unit information's phase after which the monitor counts as started.
constexpr uint32_t startedPhase_f = 2;
// How often the monitor looks whether it may run its start-up report.
constexpr uint32_t startupReportPollMilliseconds_f = 50;

// A component and the thread that registered it last (identifiers 0 while
// it never registered).
struct componentEntryT {
    char name[TMS_COMPONENT_NAME_SIZE];
    char addressSpaceName[TMS_ADDRESS_SPACE_NAME_SIZE];
    uint32_t addressSpaceId;
    uint32_t taskUniqueId;
    uint32_t availability;
};

// A thread that registered a component, and the watchdog granted to it (0
// for none).
struct watchedThreadT {
    uint32_t addressSpaceId;
    uint32_t taskUniqueId;
    char addressSpaceName[TMS_ADDRESS_SPACE_NAME_SIZE];
    char name[TMS_COMPONENT_NAME_SIZE];
    svrHandleT watchdogHandle;
};

// An AddressSpace as its first registration described it.
struct addressSpaceEntryT {
    uint32_t addressSpaceId;
    char name[TMS_ADDRESS_SPACE_NAME_SIZE];
    BOOL inSystemImage;
    uint64_t rangeStart;
    uint64_t rangeEnd;
};

// An open primitive-2 subscription, answered at every change of its
// component until the subscriber stops it.
struct waiterT {
    svrHandleT notificationHandle;
    char name[TMS_COMPONENT_NAME_SIZE];
};

// What a registration request carries.
struct registrationT {
    char componentName[TMS_COMPONENT_NAME_SIZE];
    char addressSpaceName[TMS_ADDRESS_SPACE_NAME_SIZE];
    osObjectT thread;
    osObjectT addressSpace;
    BOOL inSystemImage;
    valueT watchdogSeconds;
    valueT coreDumpStart;
    valueT coreDumpEnd;
};

std::vector<componentEntryT> components_f;
// The threads and AddressSpaces are also read by the exception handler,
// which runs on threads of its own.
std::mutex tableLock_f;
std::vector<watchedThreadT> threads_f;
std::vector<addressSpaceEntryT> addressSpaces_f;
std::vector<waiterT> waiters_f;
// Thread records made so far; an unload does not lower it.
uint32_t registeredThreadCount_f = 0;
BOOL startupCheckDone_f = FALSE;

const svrMsgBlockV2T &messages() { return tmsSvrApiPt_g->messages; }

componentEntryT *componentFind(const char *name)
{
    for (componentEntryT &entry : components_f)
        if (std::strcmp(entry.name, name) == 0)
            return &entry;
    return nullptr;
}

componentEntryT *componentEnsure(const char *name)
{
    if (componentEntryT *entry = componentFind(name))
        return entry;
    componentEntryT entry{};
    TmsServerTextCopy(entry.name, name);
    entry.availability = TMS_COMPONENT_UNAVAILABLE;
    components_f.push_back(entry);
    return &components_f.back();
}

void waiterAnswer(const waiterT &waiter, uint32_t availability)
{
    svrHandleT message = 0;
    if (messages().MsgCreate(&message) != SVR_STATUS_SUCCESS)
        return;
    if (messages().MsgAddString(message, waiter.name) != SVR_STATUS_SUCCESS ||
        messages().MsgAddValue(message, availability) != SVR_STATUS_SUCCESS) {
        messages().MsgClose(message);
        return;
    }
    TmsServerNotify(waiter.notificationHandle, message);
}

// Sets a component's availability and answers everyone waiting for it.
void availabilitySet(componentEntryT *entry, uint32_t availability)
{
    entry->availability = availability;
    for (const waiterT &waiter : waiters_f)
        if (std::strcmp(waiter.name, entry->name) == 0)
            waiterAnswer(waiter, availability);
}

BOOL registrationRemove(svrHandleT request, registrationT *registration)
{
    const svrMsgBlockV2T &m = messages();
    return m.MsgRemoveStringBounded(request, registration->componentName,
                                    sizeof(registration->componentName)) == SVR_STATUS_SUCCESS &&
                   m.MsgRemoveStringBounded(request, registration->addressSpaceName,
                                            sizeof(registration->addressSpaceName)) ==
                       SVR_STATUS_SUCCESS &&
                   m.MsgRemoveOsObject(request, &registration->thread) == SVR_STATUS_SUCCESS &&
                   m.MsgRemoveOsObject(request, &registration->addressSpace) ==
                       SVR_STATUS_SUCCESS &&
                   m.MsgRemoveBoolean(request, &registration->inSystemImage) ==
                       SVR_STATUS_SUCCESS &&
                   m.MsgRemoveValue(request, &registration->watchdogSeconds) ==
                       SVR_STATUS_SUCCESS &&
                   m.MsgRemoveValue(request, &registration->coreDumpStart) == SVR_STATUS_SUCCESS &&
                   m.MsgRemoveValue(request, &registration->coreDumpEnd) == SVR_STATUS_SUCCESS
               ? TRUE
               : FALSE;
}

// The thread's entry (made when new); the caller holds the table lock.
watchedThreadT *threadEnter(uint32_t addressSpaceId, uint32_t taskUniqueId,
                            const char *addressSpaceName, const char *threadName)
{
    for (watchedThreadT &entry : threads_f)
        if (entry.addressSpaceId == addressSpaceId && entry.taskUniqueId == taskUniqueId)
            return &entry;
    watchedThreadT entry{};
    entry.addressSpaceId = addressSpaceId;
    entry.taskUniqueId = taskUniqueId;
    TmsServerTextCopy(entry.addressSpaceName, addressSpaceName);
    TmsServerTextCopy(entry.name, threadName);
    threads_f.push_back(entry);
    ++registeredThreadCount_f;
    return &threads_f.back();
}

void addressSpaceEnter(uint32_t addressSpaceId, const char *name, BOOL inSystemImage,
                       uint64_t rangeStart, uint64_t rangeEnd)
{
    for (const addressSpaceEntryT &entry : addressSpaces_f)
        if (entry.addressSpaceId == addressSpaceId)
            return;
    addressSpaceEntryT entry{addressSpaceId, {}, inSystemImage, rangeStart, rangeEnd};
    TmsServerTextCopy(entry.name, name);
    addressSpaces_f.push_back(entry);
}

// Enters the thread, and its AddressSpace when new; the thread's entry.
watchedThreadT *threadRecord(uint32_t addressSpaceId, const char *addressSpaceName,
                             BOOL inSystemImage, uint64_t rangeStart, uint64_t rangeEnd,
                             uint32_t taskUniqueId, const char *threadName)
{
    const std::lock_guard<std::mutex> lock(tableLock_f);
    addressSpaceEnter(addressSpaceId, addressSpaceName, inSystemImage, rangeStart, rangeEnd);
    return threadEnter(addressSpaceId, taskUniqueId, addressSpaceName, threadName);
}

// The name the kernel gives the thread, cut to 35 characters.
void threadNameGet(osObjectT thread, char (&name)[TMS_COMPONENT_NAME_SIZE])
{
    char full[OS_TASK_NAME_MAX + 1] = "";
    if (OsTaskNameGet(thread, full, sizeof(full)) != Success)
        full[0] = '\0';
    TmsServerTextCopy(name, full);
}

// A component becomes available on a thread (entered when new).
void componentAvailable(const char *componentName, const char *addressSpaceName,
                        uint32_t addressSpaceId, uint32_t taskUniqueId)
{
    componentEntryT *entry = componentEnsure(componentName);
    TmsServerTextCopy(entry->addressSpaceName, addressSpaceName);
    entry->addressSpaceId = addressSpaceId;
    entry->taskUniqueId = taskUniqueId;
    availabilitySet(entry, TMS_COMPONENT_AVAILABLE);
}

// The start-up report reads and writes files through the file server and
// then calls the software manager; both register their components with
// the monitor while they initialise. A send waits until its receiver takes
// it, so the monitor calls them only once no thread of the unit is still
// initialising: otherwise each could wait for the other for ever.
void startupReportRun(svrHandleT timer, uintptr_t /*argument*/)
{
    if (!SvrThreadsAllInitialised())
        return;
    tmsSvrApiPt_g->timers.TimerDelete(timer);
    TmsStartupExceptionReport();
    SmsThreadRegister(TMS_ADDRESS_SPACE_NAME, TRUE);
}

// The unit information has reached phase 2: the monitor has started. It
// reports what the last boot left in the core-dump region, then enters its
// thread with the software manager as part of the system image, so that a
// unit restart waits for it too.
void startupPhaseReached(uint32_t status)
{
    if (status != UIS_STATUS_SUCCESS)
        return;
    svrHandleT timer = 0;
    UTL_ASSERT_SVR(tmsSvrApiPt_g->timers.TimerCreate(startupReportPollMilliseconds_f, TRUE,
                                                     startupReportRun, 0, &timer));
    UTL_ASSERT_SVR(tmsSvrApiPt_g->timers.TimerStart(timer));
    startupReportRun(timer, 0);
}

// Once, after the registration that completes the unit's start-up count:
// at least two AddressSpaces initialised and every thread the framework
// counts registered here.
void startupCheck()
{
    if (startupCheckDone_f || !SvrPeerAddrSpaceInitialised() ||
        SvrRegisteredThreadCountGet() != registeredThreadCount_f)
        return;
    startupCheckDone_f = TRUE;
    UisReadyNotifyRegister(startedPhase_f, startupPhaseReached);
}

// Answers FALSE, releases the objects the request carried and reports why
// on the console.
void registrationRefuse(svrHandleT transactionHandle, const registrationT &registration,
                        const char *reason)
{
    if (registration.thread != 0)
        OsObjectClose(registration.thread);
    if (registration.addressSpace != 0)
        OsObjectClose(registration.addressSpace);
    TmsServerReplyBoolean(transactionHandle, FALSE);
    // The process's own console, not the UART service: a service thread
    // registering at its start waits for this monitor, which must not wait
    // for it in turn.
    charSessionT session{};
    if (CharSessionOpenConsole(&session) != CHAR_SESSION_STATUS_SUCCESS)
        return;
    CharSessionPrintfDirect(&session, refusalReport_f, registration.componentName,
                            registration.addressSpaceName, reason);
    CharSessionClose(&session);
}

// A thread is granted one watchdog, with its first registration that asks
// for one; its further components are watched through it.
svrHandleT watchdogGrant(watchedThreadT *thread, const registrationT &registration)
{
    if (thread->watchdogHandle != 0 || registration.watchdogSeconds == 0)
        return 0;
    svrHandleT watchdogHandle = 0;
    if (SvrWatchdogCreate(registration.watchdogSeconds, registration.thread, &watchdogHandle) !=
        SVR_STATUS_SUCCESS)
        return 0;
    return watchdogHandle;
}

}  // namespace

void TmsServerComponentRegisterHandle(svrHandleT transactionHandle, svrHandleT request)
{
    registrationT registration{};
    const BOOL complete = registrationRemove(request, &registration);
    messages().MsgClose(request);
    if (!complete) {
        registrationRefuse(transactionHandle, registration, refusalIncomplete_f);
        return;
    }
    uint32_t addressSpaceId = 0;
    uint32_t taskUniqueId = 0;
    if (OsTaskIdentityGet(registration.thread, &addressSpaceId, &taskUniqueId) != Success) {
        registrationRefuse(transactionHandle, registration, refusalThreadUnknown_f);
        return;
    }
    componentEntryT *entry = componentFind(registration.componentName);
    if (entry != nullptr && entry->availability == TMS_COMPONENT_AVAILABLE &&
        entry->addressSpaceId == addressSpaceId && entry->taskUniqueId == taskUniqueId) {
        registrationRefuse(transactionHandle, registration, refusalDuplicate_f);
        return;
    }
    componentAvailable(registration.componentName, registration.addressSpaceName,
                       addressSpaceId, taskUniqueId);

    char threadName[TMS_COMPONENT_NAME_SIZE];
    threadNameGet(registration.thread, threadName);
    watchedThreadT *thread = threadRecord(addressSpaceId, registration.addressSpaceName,
                                          registration.inSystemImage, registration.coreDumpStart,
                                          registration.coreDumpEnd, taskUniqueId, threadName);
    const svrHandleT watchdogHandle = watchdogGrant(thread, registration);
    OsObjectClose(registration.thread);
    OsObjectClose(registration.addressSpace);

    svrHandleT reply = 0;
    if (messages().MsgCreate(&reply) != SVR_STATUS_SUCCESS ||
        messages().MsgAddBoolean(reply, watchdogHandle != 0 ? TRUE : FALSE) != SVR_STATUS_SUCCESS ||
        tmsSvrApiPt_g->MsgSend(transactionHandle, reply) != SVR_STATUS_SUCCESS) {
        if (reply != 0)
            messages().MsgClose(reply);
        SvrWatchdogDelete(watchdogHandle);
        tmsSvrApiPt_g->transactions.TransactionStop(transactionHandle);
        return;
    }
    if (watchdogHandle != 0) {
        if (SvrWatchdogSend(transactionHandle, watchdogHandle) == SVR_STATUS_SUCCESS) {
            const std::lock_guard<std::mutex> lock(tableLock_f);
            thread->watchdogHandle = watchdogHandle;
        } else {
            SvrWatchdogDelete(watchdogHandle);
        }
    }
    tmsSvrApiPt_g->transactions.TransactionStop(transactionHandle);
    startupCheck();
}

void TmsServerOwnThreadEnter()
{
    const uint32_t addressSpaceId = OsAddressSpaceUniqueIdGet();
    uint32_t taskUniqueId = 0;
    OsThreadIdGet(OsThreadCurrent(), &taskUniqueId);
    componentAvailable(TMS_COMPONENT_NAME, SvrGetAddressSpaceName(), addressSpaceId,
                       taskUniqueId);
    char threadName[TMS_COMPONENT_NAME_SIZE];
    threadNameGet(OsThreadCurrent(), threadName);
    TmsServerThreadRecord(addressSpaceId, SvrGetAddressSpaceName(),
                          SvrAddressSpaceInSystemImage(), 0, 0, taskUniqueId, threadName);
}

BOOL TmsServerComponentWaitHandle(svrHandleT notificationHandle, svrHandleT request)
{
    waiterT waiter{notificationHandle, {}};
    const svrStatusT status = messages().MsgRemoveStringBounded(request, waiter.name,
                                                                sizeof(waiter.name));
    messages().MsgClose(request);
    if (status != SVR_STATUS_SUCCESS)
        return FALSE;
    const componentEntryT *entry = componentEnsure(waiter.name);
    waiters_f.push_back(waiter);
    if (entry->availability == TMS_COMPONENT_AVAILABLE)
        waiterAnswer(waiter, TMS_COMPONENT_AVAILABLE);
    return TRUE;
}

void TmsServerComponentWaitStop(svrHandleT notificationHandle)
{
    std::erase_if(waiters_f, [notificationHandle](const waiterT &waiter) {
        return waiter.notificationHandle == notificationHandle;
    });
}

void TmsServerAddressSpaceUnloadedHandle(svrHandleT transactionHandle, svrHandleT request)
{
    char addressSpaceName[TMS_ADDRESS_SPACE_NAME_SIZE] = {};
    const svrStatusT status = messages().MsgRemoveStringBounded(request, addressSpaceName,
                                                                sizeof(addressSpaceName));
    TmsServerRequestEnd(transactionHandle, request);
    if (status != SVR_STATUS_SUCCESS)
        return;
    for (componentEntryT &entry : components_f)
        if (entry.availability == TMS_COMPONENT_AVAILABLE &&
            std::strcmp(entry.addressSpaceName, addressSpaceName) == 0)
            availabilitySet(&entry, TMS_COMPONENT_UNAVAILABLE);
    // The unloaded threads' watchdogs must not fire.
    const std::lock_guard<std::mutex> lock(tableLock_f);
    std::erase_if(threads_f, [&addressSpaceName](const watchedThreadT &thread) {
        if (std::strcmp(thread.addressSpaceName, addressSpaceName) != 0)
            return false;
        SvrWatchdogDelete(thread.watchdogHandle);
        return true;
    });
    std::erase_if(addressSpaces_f, [&addressSpaceName](const addressSpaceEntryT &entry) {
        return std::strcmp(entry.name, addressSpaceName) == 0;
    });
}

void TmsServerThreadRecord(uint32_t addressSpaceId, const char *addressSpaceName,
                           BOOL inSystemImage, uint64_t rangeStart, uint64_t rangeEnd,
                           uint32_t taskUniqueId, const char *threadName)
{
    threadRecord(addressSpaceId, addressSpaceName, inSystemImage, rangeStart, rangeEnd,
                 taskUniqueId, threadName);
}

BOOL TmsServerAddressSpaceView(uint32_t addressSpaceId, tmsAddressSpaceViewT *view)
{
    const std::lock_guard<std::mutex> lock(tableLock_f);
    const auto entry = std::ranges::find(addressSpaces_f, addressSpaceId,
                                         &addressSpaceEntryT::addressSpaceId);
    if (entry == addressSpaces_f.end())
        return FALSE;
    TmsServerTextCopy(view->name, entry->name);
    view->inSystemImage = entry->inSystemImage;
    view->rangeStart = entry->rangeStart;
    view->rangeEnd = entry->rangeEnd;
    view->threads.clear();
    for (const watchedThreadT &thread : threads_f) {
        if (thread.addressSpaceId != addressSpaceId)
            continue;
        tmsDumpThreadT identity{thread.taskUniqueId, {}};
        TmsServerTextCopy(identity.name, thread.name);
        view->threads.push_back(identity);
    }
    return TRUE;
}

std::vector<tmsThreadRefT> TmsServerSystemImageThreadsGet(uint32_t exceptAddressSpaceId)
{
    const std::lock_guard<std::mutex> lock(tableLock_f);
    std::vector<tmsThreadRefT> threads;
    for (const addressSpaceEntryT &entry : addressSpaces_f) {
        if (!entry.inSystemImage || entry.addressSpaceId == exceptAddressSpaceId ||
            strcasecmp(entry.name, TMS_ADDRESS_SPACE_NAME) == 0)
            continue;
        for (const watchedThreadT &thread : threads_f)
            if (thread.addressSpaceId == entry.addressSpaceId)
                threads.push_back({thread.addressSpaceId, thread.taskUniqueId});
    }
    return threads;
}
