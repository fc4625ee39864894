// The LED control service's components: their getters, the start-up and
// shutdown of the service, their primitive tables and the thread the tests
// create.
#include "led_interface.h"
#include "led_interface_auxiliary.h"
#include "led_server_int.h"
#include "register_interface.h"
#include "shell_service.h"
#include "uis_interface.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "led_server";

const svrApiV1T *ledSvrApiPt_g = nullptr;

namespace {

constexpr uint32_t threadPriority_f = 127;
constexpr uint32_t threadStackSize_f = 0x1000;
constexpr uint32_t threadWatchdogSeconds_f = 60;
constexpr uint32_t threadQueueLength_f = 20;
constexpr uint32_t threadOverflowLimit_f = 10;
// The unit information's phase that has the LED records.
constexpr uint32_t componentsPhase_f = 3;

svrHandleT componentHandle_f = 0;
svrHandleT auxComponentHandle_f = 0;

struct requestEntryT {
    uint16_t primitive;
    svrRequestHandlerT handler;
};

constexpr requestEntryT requests_f[] = {
    {LED_PRIM_OPEN, LedClaimHandle},
    {LED_PRIM_CLOSE, LedReleaseHandle},
    {LED_PRIM_DEFAULT_RESTORE, LedOffHandle},
    {LED_PRIM_STATE_SET, LedSteadyHandle},
    {LED_PRIM_TIMED_STATE_SET, LedTimedHandle},
    {LED_PRIM_TIMED_MODE_SET, LedHoldHandle},
    {LED_PRIM_PROGRAM_ATTACH, LedRunJoinHandle},
    {LED_PRIM_RECORD_GET, LedStatusGetHandle},
    {LED_PRIM_RECORD_LIST_GET, LedStatusGetAllHandle},
    {LED_PRIM_PROGRAM_CREATE, LedRunCreateHandle},
    {LED_PRIM_PROGRAM_DELETE, LedRunDestroyHandle},
    {LED_PRIM_ENTRY_ADD, LedRunPatternAddHandle},
    {LED_PRIM_ENTRY_REMOVE, LedRunPatternRemoveHandle},
    {LED_PRIM_GROUP_CREATE, LedGroupCreateHandle},
    {LED_PRIM_GROUP_DELETE, LedGroupDestroyHandle},
    {LED_PRIM_GROUP_LINK, LedGroupRunAddHandle},
    {LED_PRIM_GROUP_UNLINK, LedGroupRunRemoveHandle},
    {LED_PRIM_GROUP_START, LedGroupStartHandle},
    {LED_PRIM_GROUP_STOP, LedGroupStopHandle},
};

// The definitions come once the unit information has its components; the
// primitives are served only when the service started.
void LedOnStartup(const void *serverApi)
{
    ledSvrApiPt_g = static_cast<const svrApiV1T *>(serverApi);
    LedLossSubscribersClear();
    LedAuxiliaryOwnerForget();
    if (UisInterfaceInitialise())
        UisReadyWait(componentsPhase_f);
    RegisterDriverInitialise();
    if (LedPatternsCreate() != LED_DONE || LedServiceStart() != LED_DONE ||
        componentHandle_f == 0)
        return;
    for (const requestEntryT &entry : requests_f)
        UTL_ASSERT_SVR(ledSvrApiPt_g->transactions.TransactionRegisterTwoWay(
            componentHandle_f, entry.primitive, entry.handler));
    UTL_ASSERT_SVR(ledSvrApiPt_g->transactions.TransactionRegisterNotification(
        componentHandle_f, LED_PRIM_RELEASE_NOTIFY, LedLossSubscribeHandle,
        LedLossSubscribeStop));
}

void LedOnUnload()
{
    LedAuxiliaryShutdown();
    LedServiceStop();
    LedPatternsDestroy();
    LedLossSubscribersClear();
}

void LedAuxOnStartup(const void *serverApi)
{
    if (auxComponentHandle_f != 0)
        LedAuxiliaryStartup(serverApi, auxComponentHandle_f);
}

// A departing client is reported to the components its channel to this
// thread was made for: both watch for the owner of exclusive control.
const svrRequiredInterfaceT requiredInterface_f = {
    LedOnStartup, LedOnUnload, nullptr, LedAuxiliaryClientGone, nullptr,
};
const svrRequiredInterfaceT auxRequiredInterface_f = {
    LedAuxOnStartup, nullptr, nullptr, LedAuxiliaryClientGone, nullptr,
};

}  // namespace

const char *LedGetServerComponentName() { return LED_CONTROL_COMPONENT_NAME; }
uint32_t LedGetVersionNumber() { return LED_CONTROL_SERVICE_INTERFACE_VERSION; }
const svrRequiredInterfaceT *LedGetRequiredInterface() { return &requiredInterface_f; }

svrStatusT LedComponentHandleSet(svrHandleT component)
{
    return ShellComponentHandleKeep(&componentHandle_f, component);
}

const char *LedGetAuxiliaryServerComponentName() { return LED_AUXILIARY_COMPONENT_NAME; }
uint32_t LedGetAuxiliaryVersionNumber()
{
    return LED_CONTROL_SERVICE_AUXILIARY_INTERFACE_VERSION;
}
const svrRequiredInterfaceT *LedGetAuxiliaryRequiredInterface() { return &auxRequiredInterface_f; }

svrStatusT LedAuxComponentHandleSet(svrHandleT component)
{
    return ShellComponentHandleKeep(&auxComponentHandle_f, component);
}

svrStatusT LedServiceCreate()
{
    if (componentHandle_f != 0)
        return SVR_STATUS_FUNCTION_CAN_ONLY_BE_CALLED_ONCE;
    uint32_t thread = 0;
    svrStatusT status = SvrThreadCreate(LED_SERVICE_THREAD_NAME, threadPriority_f,
                                        threadStackSize_f, threadWatchdogSeconds_f,
                                        threadQueueLength_f, threadOverflowLimit_f, &thread);
    svrHandleT component = 0;
    if (status == SVR_STATUS_SUCCESS)
        status = SvrComponentCreate(thread, LedGetServerComponentName(), LedGetVersionNumber(),
                                    LedGetRequiredInterface(), &component);
    if (status == SVR_STATUS_SUCCESS)
        status = LedComponentHandleSet(component);
    svrHandleT auxComponent = 0;
    if (status == SVR_STATUS_SUCCESS)
        status = SvrComponentCreate(thread, LedGetAuxiliaryServerComponentName(),
                                    LedGetAuxiliaryVersionNumber(),
                                    LedGetAuxiliaryRequiredInterface(), &auxComponent);
    if (status == SVR_STATUS_SUCCESS)
        status = LedAuxComponentHandleSet(auxComponent);
    return status;
}
