// The "EventServer" component: its creation, its start-up (the primitives
// and the event that ends the start-up queue) and the kernel's signal that
// its own start-up is done.
#include <atomic>

#include "event_server_int.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "event_server";

const svrApiV2T *eventSvrApiPt_g = nullptr;

namespace {

constexpr uint32_t threadPriority_f = 127;
constexpr uint32_t threadStackSize_f = 0x1000;
constexpr uint32_t threadWatchdogSeconds_f = 60;
constexpr uint32_t threadQueueLength_f = 20;
constexpr uint32_t threadOverflowLimit_f = 10;
// Arrival order holds whichever of this event and a channel runs first: a
// record is either queued before the queue is released or passed on after.
constexpr uint32_t startupEventPriority_f = 100;

svrHandleT componentHandle_f = 0;
// Released once by EventServerStartupComplete; the server's thread waits
// for it from its event loop.
osObjectT startupSemaphore_f = 0;
std::atomic<bool> startupSignalled_f{false};

struct notificationEntryT {
    uint16_t primitive;
    svrNotifyHandlerT handler;
};

constexpr notificationEntryT notifications_f[] = {
    {EVENT_PRIM_NOTIFY_LOG, EventServerLogNotifyHandle},
    {EVENT_PRIM_NOTIFY_DIAGNOSTICS, EventServerDiagnosticsNotifyHandle},
};

// Runs once, from the event loop, after the kernel's signal.
void startupFinished(svrHandleT eventHandle, void *argument) { EventServerQueueRelease(); }

void EventServerStartup(const void *serverApi)
{
    eventSvrApiPt_g = static_cast<const svrApiV2T *>(serverApi);
    const svrServerTransactionBlockT &transactions = eventSvrApiPt_g->transactions;
    UTL_ASSERT_SVR(transactions.TransactionRegisterOneWay(componentHandle_f, EVENT_PRIM_LOG_SEND,
                                                          EventServerLogSendHandle));
    for (const notificationEntryT &entry : notifications_f)
        UTL_ASSERT_SVR(transactions.TransactionRegisterNotification(
            componentHandle_f, entry.primitive, entry.handler, EventServerNotifyStop));
    svrHandleT eventHandle = 0;
    UTL_ASSERT_SVR(eventSvrApiPt_g->ServerSpecificEventCreate(
        startupSemaphore_f, startupEventPriority_f, startupFinished, nullptr, &eventHandle));
    UTL_ASSERT_SVR(eventSvrApiPt_g->ServerSpecificEventActivate(eventHandle));
}

const svrRequiredInterfaceT requiredInterface_f = {
    EventServerStartup, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

const char *EventGetComponentName() { return EVENT_INTERFACE_NAME; }
uint32_t EventGetComponentVersion() { return EVENT_INTERFACE_VERSION; }
const svrRequiredInterfaceT *EventGetRequiredInterface() { return &requiredInterface_f; }

svrStatusT EventServerCreate()
{
    if (startupSemaphore_f != 0)
        return SVR_STATUS_FUNCTION_CAN_ONLY_BE_CALLED_ONCE;
    osObjectT semaphore = 0;
    if (OsSemaphoreCreateCounting(0, &semaphore) != Success)
        return SVR_STATUS_OS_ERROR;
    uint32_t thread = 0;
    svrStatusT status = SvrThreadCreate(EVENT_SERVER_THREAD_NAME, threadPriority_f,
                                        threadStackSize_f, threadWatchdogSeconds_f,
                                        threadQueueLength_f, threadOverflowLimit_f, &thread);
    if (status == SVR_STATUS_SUCCESS)
        status = SvrComponentCreateV2(thread, EventGetComponentName(), EventGetComponentVersion(),
                                      EventGetRequiredInterface(), &componentHandle_f);
    if (status != SVR_STATUS_SUCCESS) {
        OsObjectClose(semaphore);
        return status;
    }
    startupSemaphore_f = semaphore;
    return SVR_STATUS_SUCCESS;
}

svrStatusT EventServerStartupComplete()
{
    if (startupSemaphore_f == 0)
        return SVR_STATUS_FRAMEWORK_INTERFACE_COMPONENT_NOT_INITIALISED;
    if (startupSignalled_f.exchange(true))
        return SVR_STATUS_FUNCTION_CAN_ONLY_BE_CALLED_ONCE;
    return OsSemaphoreRelease(startupSemaphore_f) == Success ? SVR_STATUS_SUCCESS
                                                             : SVR_STATUS_OS_ERROR;
}
