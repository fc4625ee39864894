// The monitor's table of components and of the threads that host them:
// registration (primitive 1) with the grant of one software watchdog per
// watched thread, availability subscriptions (primitive 2) and the unload
// of an AddressSpace (primitive 6).
#include <cstring>
#include <vector>

#include "svr_sw_watchdog.h"
#include "tms_server_int.h"

namespace {

struct componentEntryT {
    char name[TMS_COMPONENT_NAME_SIZE];
    char addressSpaceName[TMS_ADDRESS_SPACE_NAME_SIZE];
    uint32_t availability;
};

// A thread that registered a component, and the watchdog granted to it (0
// for none).
struct watchedThreadT {
    uint32_t addressSpaceId;
    uint32_t taskUniqueId;
    char addressSpaceName[TMS_ADDRESS_SPACE_NAME_SIZE];
    svrHandleT watchdogHandle;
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
std::vector<watchedThreadT> threads_f;
std::vector<waiterT> waiters_f;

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

watchedThreadT *threadEnter(osObjectT thread, const char *addressSpaceName)
{
    uint32_t addressSpaceId = 0;
    uint32_t taskUniqueId = 0;
    if (OsTaskIdentityGet(thread, &addressSpaceId, &taskUniqueId) != Success)
        return nullptr;
    for (watchedThreadT &entry : threads_f)
        if (entry.addressSpaceId == addressSpaceId && entry.taskUniqueId == taskUniqueId)
            return &entry;
    watchedThreadT entry{};
    entry.addressSpaceId = addressSpaceId;
    entry.taskUniqueId = taskUniqueId;
    TmsServerTextCopy(entry.addressSpaceName, addressSpaceName);
    threads_f.push_back(entry);
    return &threads_f.back();
}

// A thread is granted one watchdog, with its first registration that asks
// for one; its further components are watched through it.
svrHandleT watchdogGrant(watchedThreadT *thread, const registrationT &registration)
{
    if (thread == nullptr || thread->watchdogHandle != 0 || registration.watchdogSeconds == 0)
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
        if (registration.thread != 0)
            OsObjectClose(registration.thread);
        if (registration.addressSpace != 0)
            OsObjectClose(registration.addressSpace);
        TmsServerReplyBoolean(transactionHandle, FALSE);
        return;
    }
    componentEntryT *entry = componentEnsure(registration.componentName);
    TmsServerTextCopy(entry->addressSpaceName, registration.addressSpaceName);
    availabilitySet(entry, TMS_COMPONENT_AVAILABLE);

    watchedThreadT *thread = threadEnter(registration.thread, registration.addressSpaceName);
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
        if (SvrWatchdogSend(transactionHandle, watchdogHandle) == SVR_STATUS_SUCCESS)
            thread->watchdogHandle = watchdogHandle;
        else
            SvrWatchdogDelete(watchdogHandle);
    }
    tmsSvrApiPt_g->transactions.TransactionStop(transactionHandle);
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
    std::erase_if(threads_f, [&addressSpaceName](const watchedThreadT &thread) {
        if (std::strcmp(thread.addressSpaceName, addressSpaceName) != 0)
            return false;
        SvrWatchdogDelete(thread.watchdogHandle);
        return true;
    });
}
