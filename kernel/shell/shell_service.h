// Creating a kernel service on a framework thread of its own, as the tests
// and the start-up of the services that own their thread do.
#pragma once

#include "svr_api.h"
#include "svr_context.h"

// A service's thread and its one component.
struct shellServiceT {
    const char *threadName;
    uint32_t priority;
    uint32_t stackSize;
    uint32_t watchdogSeconds;
    uint32_t queueLength;
    uint32_t overflowLimit;
    const char *(*name)();
    uint32_t (*version)();
    const svrRequiredInterfaceT *(*requiredInterface)();
    svrStatusT (*componentHandleSet)(svrHandleT component);
    BOOL versionTwo;  // the component registers a version-2 interface
};

// Keeps a service's component handle once: FUNCTION_CAN_ONLY_BE_CALLED_ONCE
// when one is kept already.
svrStatusT ShellComponentHandleKeep(svrHandleT *kept, svrHandleT component);
// Creates the thread and the component and hands the component to the
// service; FUNCTION_CAN_ONLY_BE_CALLED_ONCE when `kept` holds one already.
svrStatusT ShellServiceCreate(const shellServiceT &service, svrHandleT kept);
