// The "EnvironmentMonitoring" component: its creation and its start-up
// (the primitives and subscriptions registered on the component, the
// board's monitors made and their chips set up, the polls started and the
// bays' change interrupt set up).
#include <array>

#include "envmon_server_int.h"
#include "i2c_interface.h"
#include "shell_service.h"
#include "uis_interface.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "envmon_server";

const svrApiV1T *envmonSvrApiPt_g = nullptr;

namespace {

constexpr uint32_t threadPriority_f = 127;
constexpr uint32_t threadStackSize_f = 0x1000;
constexpr uint32_t threadWatchdogSeconds_f = 60;
constexpr uint32_t threadQueueLength_f = 20;
constexpr uint32_t threadOverflowLimit_f = 10;

constexpr uint32_t uisComponentsPhase_f = 3;
constexpr uint32_t mainBoard_f = 0;
// The unit types whose board is monitored.
constexpr std::array<uint32_t, 4> monitoredUnitTypes_f = {255, 270, 271, 280};

constexpr char textInitialiseFailed_f[] = "EnvMon: Unable to initialise some or all devices";

svrHandleT componentHandle_f = 0;

constexpr struct {
    uint16_t primitive;
    svrRequestHandlerT handler;
} requests_f[] = {
    {ENVMON_PRIM_MONITOR_LIST_GET, EnvmonServerListGetHandle},
    {ENVMON_PRIM_MONITOR_READING_GET, EnvmonServerReadingGetHandle},
    {ENVMON_PRIM_MONITOR_LIMITS_SET, EnvmonServerLimitsSetHandle},
    {ENVMON_PRIM_MONITOR_STATUS_GET, EnvmonServerStatusGetHandle},
    {ENVMON_PRIM_MONITOR_LIMITS_TEXT_SET, EnvmonServerLimitsTextSetHandle},
};

constexpr struct {
    uint16_t primitive;
    svrNotifyHandlerT handler;
} notifications_f[] = {
    {ENVMON_PRIM_STATUS_NOTIFY, EnvmonServerStatusNotifyHandle},
    {ENVMON_PRIM_ADDED_NOTIFY, EnvmonServerAddedNotifyHandle},
    {ENVMON_PRIM_REMOVED_NOTIFY, EnvmonServerRemovedNotifyHandle},
    {ENVMON_PRIM_READ_STATE_NOTIFY, EnvmonServerReadStateNotifyHandle},
};

// The monitors and polls, each step in order; the first that fails ends
// the start. What was made stays.
bool monitorsStart()
{
    EnvmonInstanceListDestroy();
    EnvmonServerSubscribersClear();
    if (!EnvmonPollTimersCreate())
        return false;
    uint32_t unitType = 0;
    if (UisBoardTypeGet(mainBoard_f, &unitType) != UIS_STATUS_SUCCESS)
        return false;
    // Another unit type has no device list at all.
    if (EnvmonListed(monitoredUnitTypes_f, unitType) && !EnvmonBoardMonitorsCreate())
        return false;
    if (!EnvmonChipsInitialise())
        return false;
    EnvmonHardwareStatusPollStart();
    return EnvmonBayInterruptSetUp() != FALSE;
}

void EnvmonOnStartup(const void *serverApi)
{
    envmonSvrApiPt_g = static_cast<const svrApiV1T *>(serverApi);
    if (componentHandle_f == 0)
        return;
    UisInterfaceInitialise();
    UisReadyWait(uisComponentsPhase_f);
    // The chip drivers' transfers go through the kernel's I2C client.
    I2cApiAuxInitialise();
    const svrServerTransactionBlockT &transactions = envmonSvrApiPt_g->transactions;
    for (const auto &entry : requests_f)
        UTL_ASSERT_SVR(transactions.TransactionRegisterTwoWay(componentHandle_f, entry.primitive,
                                                              entry.handler));
    for (const auto &entry : notifications_f)
        UTL_ASSERT_SVR(transactions.TransactionRegisterNotification(
            componentHandle_f, entry.primitive, entry.handler, EnvmonServerNotifyStop));
    if (!monitorsStart())
        ENVMON_LOG(textInitialiseFailed_f);
}

const svrRequiredInterfaceT requiredInterface_f = {
    EnvmonOnStartup, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

const char *EnvmonGetName() { return ENVMON_INTERFACE_NAME; }
uint32_t EnvmonGetVersion() { return ENVMON_INTERFACE_VERSION; }
const svrRequiredInterfaceT *EnvmonGetRequiredInterface() { return &requiredInterface_f; }

svrStatusT EnvmonComponentHandleSet(svrHandleT component)
{
    return ShellComponentHandleKeep(&componentHandle_f, component);
}

svrStatusT EnvmonServiceCreate()
{
    const shellServiceT service = {ENVMON_SERVICE_THREAD_NAME, threadPriority_f, threadStackSize_f,
                                   threadWatchdogSeconds_f, threadQueueLength_f,
                                   threadOverflowLimit_f, EnvmonGetName, EnvmonGetVersion,
                                   EnvmonGetRequiredInterface, EnvmonComponentHandleSet, FALSE};
    return ShellServiceCreate(service, componentHandle_f);
}

svrHandleT EnvmonServerMessageCreate()
{
    svrHandleT message = 0;
    const svrStatusT created = envmonSvrApiPt_g->messages.MsgCreate(&message);
    if (created != SVR_STATUS_SUCCESS)
        UtlAssertSvrStatus("svrEnvmonApiPt->MsgCreate( &messageHandle )", created,
                           utlSourceName_f, __LINE__);
    return message;
}
