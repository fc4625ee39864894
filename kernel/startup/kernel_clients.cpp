// The client side of the interfaces kernel-space code calls, registered in
// a fixed order. Services without a client library of their own yet are
// registered by name; their handles are kept by the framework's interface
// list, where the libraries will find them.
#include "envmon_server.h"
#include "event_interface.h"
#include "file_interface.h"
#include "i2c_server.h"
#include "kernel_int.h"
#include "register_server.h"
#include "sms_interface.h"
#include "svr_interface.h"
#include "time_interface.h"
#include "tms_api.h"
#include "uart_interface.h"
#include "uds_server.h"
#include "uis_interface.h"

namespace {

void RegisterV1(const char *name, uint32_t version)
{
    svrHandleT handle = 0;
    const svrClientApiV1T *api = nullptr;
    SvrIfaceRegisterServerInterface(name, version, &handle, &api);
}

void RegisterV2(const char *name, uint32_t version)
{
    svrHandleT handle = 0;
    const svrClientApiV2T *api = nullptr;
    SvrIfaceRegisterServerInterfaceV2(name, version, &handle, &api);
}

}  // namespace

void KernelClientsRegister()
{
    TmsApiAuxInitialise();
    UartApiAuxInitialise();
    SmsInterfaceInitialise();
    RegisterV1(UdsGetComponentName(), UdsGetComponentVersion());
    // "FileServer", then "FallbackServer" and "HwdbServer" whatever the first gave.
    FileInterfaceInitialise();
    RegisterV2(I2C_COMPONENT_NAME, I2cGetVersion());
    TimeInitialise();
    UisInterfaceInitialise();
    RegisterV1(RegisterGetName(), RegisterGetVersion());
    RegisterV1(EnvmonGetName(), EnvmonGetVersion());
    EventApiAuxInitialise();
}
