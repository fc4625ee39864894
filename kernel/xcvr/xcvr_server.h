// The pluggable transceiver management service's component "XcvrService"
// (kernel image, on the framework thread
// "Pluggable_Xcvr_Management_Service"). It registers no primitive yet; its
// interface exists so that clients find it.
#pragma once

#include "svr_api.h"

// The component's name "XcvrService", its interface version (1) and its
// callbacks, for SvrComponentCreateV2.
const char *XcvrGetComponentName();
uint32_t XcvrGetVersion();
const svrRequiredInterfaceT *XcvrGetRequiredInterface();
