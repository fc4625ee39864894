// The "TimeService" component: its creation, its start-up (the kept state,
// the primitives and the midnight timer) and the reply step its requests
// share.
#include "time_server_int.h"
#include "shell_service.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "time_server";

const svrApiV2T *timeSvrApiPt_g = nullptr;

namespace {

constexpr uint32_t threadPriority_f = 127;
constexpr uint32_t threadStackSize_f = 0x1000;
constexpr uint32_t threadWatchdogSeconds_f = 60;
constexpr uint32_t threadQueueLength_f = 20;
constexpr uint32_t threadOverflowLimit_f = 10;

svrHandleT componentHandle_f = 0;

constexpr struct {
    uint16_t primitive;
    svrRequestHandlerT handler;
} requests_f[] = {
    {TIME_PRIM_SYSTEM_TIME_GET, TimeServerSystemTimeGetHandle},
    {TIME_PRIM_SYSTEM_TIME_SET, TimeServerSystemTimeSetHandle},
    {TIME_PRIM_LOCAL_TIME_GET, TimeServerLocalTimeGetHandle},
    {TIME_PRIM_UTC_OFFSET_GET, TimeServerUtcOffsetGetHandle},
    {TIME_PRIM_UTC_OFFSET_SET, TimeServerUtcOffsetSetHandle},
};

constexpr struct {
    uint16_t primitive;
    svrNotifyHandlerT handler;
} notifications_f[] = {
    {TIME_PRIM_TIME_CHANGE_NOTIFY, TimeServerTimeChangeNotifyHandle},
    {TIME_PRIM_UTC_OFFSET_NOTIFY, TimeServerUtcOffsetNotifyHandle},
    {TIME_PRIM_DAY_CHANGE_NOTIFY, TimeServerDayChangeNotifyHandle},
};

void TimeServerStartup(const void *serverApi)
{
    timeSvrApiPt_g = static_cast<const svrApiV2T *>(serverApi);
    TimeServerStateLoad();
    const svrServerTransactionBlockT &transactions = timeSvrApiPt_g->transactions;
    for (const auto &entry : requests_f)
        UTL_ASSERT_SVR(transactions.TransactionRegisterTwoWay(componentHandle_f, entry.primitive,
                                                              entry.handler));
    for (const auto &entry : notifications_f)
        UTL_ASSERT_SVR(transactions.TransactionRegisterNotification(
            componentHandle_f, entry.primitive, entry.handler, TimeServerNotifyStop));
    UTL_ASSERT_SVR(TimeServerMidnightTimerStart());
}

const svrRequiredInterfaceT requiredInterface_f = {
    TimeServerStartup, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

const char *TimeGetComponentName() { return TIME_INTERFACE_NAME; }
uint32_t TimeGetVersion() { return TIME_INTERFACE_VERSION; }
const svrRequiredInterfaceT *TimeGetRequiredInterface() { return &requiredInterface_f; }

svrStatusT TimeComponentHandleSet(svrHandleT component)
{
    return ShellComponentHandleKeep(&componentHandle_f, component);
}

svrStatusT TimeServiceCreate()
{
    const shellServiceT service = {TIME_SERVICE_THREAD_NAME, threadPriority_f, threadStackSize_f,
                                   threadWatchdogSeconds_f, threadQueueLength_f,
                                   threadOverflowLimit_f, TimeGetComponentName, TimeGetVersion,
                                   TimeGetRequiredInterface, TimeComponentHandleSet, TRUE};
    return ShellServiceCreate(service, componentHandle_f);
}

svrHandleT TimeServerMessageCreate()
{
    svrHandleT message = 0;
    UTL_ASSERT_SVR(timeSvrApiPt_g->messages.MsgCreate(&message));
    return message;
}

void TimeServerReply(svrHandleT transaction, svrHandleT reply)
{
    if (timeSvrApiPt_g->MsgSend(transaction, reply) != SVR_STATUS_SUCCESS)
        timeSvrApiPt_g->messages.MsgClose(reply);
    timeSvrApiPt_g->transactions.TransactionStop(transaction);
}
