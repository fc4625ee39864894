// The pluggable transceiver management service of the kernel image: the
// component "XcvrService" on the framework thread
// "Pluggable_Xcvr_Management_Service" keeps the unit's transceiver cages
// (carriers, from unit information) and the modules plugged into them and
// answers the application; its helper "XcvrHelper" on the worker thread
// "Pluggable_Xcvr_Management_Helper" polls the cages for insertion,
// removal, link and transmitter faults through the I2C and register
// drivers.
#pragma once

#include "svr_api.h"

inline constexpr char XCVR_SERVICE_THREAD_NAME[] = "Pluggable_Xcvr_Management_Service";
inline constexpr char XCVR_HELPER_THREAD_NAME[] = "Pluggable_Xcvr_Management_Helper";

// The component's name "XcvrService", its interface version (1) and its
// callbacks, for SvrComponentCreateV2.
const char *XcvrGetComponentName();
uint32_t XcvrGetVersion();
const svrRequiredInterfaceT *XcvrGetRequiredInterface();
// Hands the created component to the service before its thread starts; the
// primitives are registered on it at start-up. Once only
// (FUNCTION_CAN_ONLY_BE_CALLED_ONCE afterwards).
svrStatusT XcvrComponentHandleSet(svrHandleT component);

// The helper's name "XcvrHelper", its version (1) and its callbacks; the
// service creates the helper's thread and component itself.
const char *XcvrHelperGetComponentName();
uint32_t XcvrHelperGetVersion();
const svrRequiredInterfaceT *XcvrHelperGetRequiredInterface();
