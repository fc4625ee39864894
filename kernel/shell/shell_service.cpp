// Creating a kernel service on a framework thread of its own.
#include "shell_service.h"

svrStatusT ShellComponentHandleKeep(svrHandleT *kept, svrHandleT component)
{
    if (*kept != 0)
        return SVR_STATUS_FUNCTION_CAN_ONLY_BE_CALLED_ONCE;
    *kept = component;
    return SVR_STATUS_SUCCESS;
}

svrStatusT ShellServiceCreate(const shellServiceT &service, svrHandleT kept)
{
    if (kept != 0)
        return SVR_STATUS_FUNCTION_CAN_ONLY_BE_CALLED_ONCE;
    uint32_t thread = 0;
    svrStatusT status =
        SvrThreadCreate(service.threadName, service.priority, service.stackSize,
                        service.watchdogSeconds, service.queueLength, service.overflowLimit, &thread);
    svrHandleT component = 0;
    if (status == SVR_STATUS_SUCCESS) {
        status = service.versionTwo
                     ? SvrComponentCreateV2(thread, service.name(), service.version(),
                                            service.requiredInterface(), &component)
                     : SvrComponentCreate(thread, service.name(), service.version(),
                                          service.requiredInterface(), &component);
    }
    if (status == SVR_STATUS_SUCCESS)
        status = service.componentHandleSet(component);
    return status;
}
