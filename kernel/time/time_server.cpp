// The "TimeService" component: its creation, its callbacks, its start-up
// (the unit information, the primitives, the chip's set-up, the clocks
// and the day timer) and the reply step its requests share.
#include "board_rtc.h"
#include "shell_service.h"
#include "time_server_int.h"
#include "uis_interface.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "time_server";

const svrApiV2T *timeSvrApiPt_g = nullptr;

namespace {

constexpr uint32_t threadPriority_f = 127;
constexpr uint32_t threadStackSize_f = 0x1000;
constexpr uint32_t threadWatchdogSeconds_f = 60;
constexpr uint32_t threadQueueLength_f = 20;
constexpr uint32_t threadOverflowLimit_f = 10;
// The unit information phase that holds the main board's components, the
// chip's record among them. (Not a later one: the file system's start-up
// asks the time, and the phases after 1 wait for the file system.)
constexpr uint32_t uisPhase_f = 1;
constexpr uint32_t rtcInstance_f = 0;

svrHandleT componentHandle_f = 0;
// Calls of the component's client-connect callback, counted only.
uint32_t thirdCallbackCount_f = 0;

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

// The chip's pins come from its component record; without one the chip's
// clock never gives a time and the service runs from 1980.
void chipSetup()
{
    uint8_t record[BOARD_RTC_COMPONENT_SIZE] = {};
    if (UisComptGetConfig(BOARD_RTC_COMPONENT_CLASS, rtcInstance_f, record, sizeof record) ==
        UIS_STATUS_SUCCESS)
        BoardRtcSetup(record, sizeof record);
}

void TimeServerStartup(const void *serverApi)
{
    timeSvrApiPt_g = static_cast<const svrApiV2T *>(serverApi);
    thirdCallbackCount_f = 0;
    UTL_ASSERT_TRUE(UisInterfaceInitialise());
    UisReadyWait(uisPhase_f);
    TimeServerUtcOffsetSet(0);
    const svrServerTransactionBlockT &transactions = timeSvrApiPt_g->transactions;
    for (const auto &entry : requests_f)
        UTL_ASSERT_SVR(transactions.TransactionRegisterTwoWay(componentHandle_f, entry.primitive,
                                                              entry.handler));
    for (const auto &entry : notifications_f)
        UTL_ASSERT_SVR(transactions.TransactionRegisterNotification(
            componentHandle_f, entry.primitive, entry.handler, TimeServerNotifyStop));
    chipSetup();
    TimeServerClockStart();
}

void TimeServerShutdown() { TimeServerSubscribersShutdown(); }

void TimeServerClientConnect(uint32_t) { ++thirdCallbackCount_f; }

const svrRequiredInterfaceT requiredInterface_f = {
    TimeServerStartup, TimeServerShutdown, TimeServerClientConnect, nullptr, nullptr,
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
