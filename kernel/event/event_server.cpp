// The "EventServer" component: its creation and its start-up (the
// primitives and the flush timer that ends the start-up queue).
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

svrHandleT componentHandle_f = 0;

struct notificationEntryT {
    uint16_t primitive;
    svrNotifyHandlerT handler;
};

constexpr notificationEntryT notifications_f[] = {
    {EVENT_PRIM_NOTIFY_LOG, EventServerLogNotifyHandle},
    {EVENT_PRIM_NOTIFY_DIAGNOSTICS, EventServerDiagnosticsNotifyHandle},
};

void EventServerStartup(const void *serverApi)
{
    eventSvrApiPt_g = static_cast<const svrApiV2T *>(serverApi);
    // Without its timer the queue is still flushed after each record it takes.
    EventServerFlushTimerStart();
    const svrServerTransactionBlockT &transactions = eventSvrApiPt_g->transactions;
    for (const notificationEntryT &entry : notifications_f)
        UTL_ASSERT_SVR(transactions.TransactionRegisterNotification(
            componentHandle_f, entry.primitive, entry.handler, EventServerNotifyStop));
    UTL_ASSERT_SVR(transactions.TransactionRegisterOneWay(componentHandle_f, EVENT_PRIM_LOG_SEND,
                                                          EventServerLogSendHandle));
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
    if (componentHandle_f != 0)
        return SVR_STATUS_FUNCTION_CAN_ONLY_BE_CALLED_ONCE;
    uint32_t thread = 0;
    svrStatusT status = SvrThreadCreate(EVENT_SERVER_THREAD_NAME, threadPriority_f,
                                        threadStackSize_f, threadWatchdogSeconds_f,
                                        threadQueueLength_f, threadOverflowLimit_f, &thread);
    if (status == SVR_STATUS_SUCCESS)
        status = SvrComponentCreateV2(thread, EventGetComponentName(), EventGetComponentVersion(),
                                      EventGetRequiredInterface(), &componentHandle_f);
    return status;
}
