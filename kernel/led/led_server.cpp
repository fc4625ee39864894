// The LED control service's components: their getters, the control
// component's creation and start-up.
#include "led_interface.h"
#include "led_server.h"
#include "led_server_int.h"
#include "shell_component.h"
#include "shell_service.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "led_server";

const svrApiV1T *ledSvrApiPt_g = nullptr;

namespace {

constexpr char LED_AUXILIARY_COMPONENT_NAME[] = "LedControlServiceAuxiliary";
constexpr uint32_t LED_AUXILIARY_INTERFACE_VERSION = 1;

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
    {LED_PRIM_OPEN, LedServerOpenHandle},
    {LED_PRIM_CLOSE, LedServerCloseHandle},
    {LED_PRIM_DEFAULT_RESTORE, LedServerDefaultRestoreHandle},
    {LED_PRIM_STATE_SET, LedServerStateSetHandle},
};

void LedOnStartup(const void *serverApi)
{
    ledSvrApiPt_g = static_cast<const svrApiV1T *>(serverApi);
    if (componentHandle_f == 0)
        return;
    for (const auto &entry : requests_f)
        UTL_ASSERT_SVR(ledSvrApiPt_g->transactions.TransactionRegisterTwoWay(
            componentHandle_f, entry.primitive, entry.handler));
}

const svrRequiredInterfaceT requiredInterface_f = {
    LedOnStartup, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

const char *LedGetServerComponentName() { return LED_CONTROL_COMPONENT_NAME; }
uint32_t LedGetVersionNumber() { return LED_CONTROL_SERVICE_INTERFACE_VERSION; }
const svrRequiredInterfaceT *LedGetRequiredInterface() { return &requiredInterface_f; }

svrStatusT LedComponentHandleSet(svrHandleT component)
{
    return ShellComponentHandleKeep(&componentHandle_f, component);
}

svrStatusT LedServiceCreate()
{
    const shellServiceT service = {LED_SERVICE_THREAD_NAME, threadPriority_f, threadStackSize_f,
                                   threadWatchdogSeconds_f, threadQueueLength_f,
                                   threadOverflowLimit_f, LedGetServerComponentName, LedGetVersionNumber,
                                   LedGetRequiredInterface, LedComponentHandleSet, FALSE};
    return ShellServiceCreate(service, componentHandle_f);
}

const char *LedGetAuxiliaryServerComponentName() { return LED_AUXILIARY_COMPONENT_NAME; }
uint32_t LedGetAuxiliaryVersionNumber() { return LED_AUXILIARY_INTERFACE_VERSION; }
const svrRequiredInterfaceT *LedGetAuxiliaryRequiredInterface()
{
    return ShellGetRequiredInterface();
}
