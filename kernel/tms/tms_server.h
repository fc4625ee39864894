// The thread monitor's service "TmsService", on the framework thread
// "Thread_Monitor" of the thread-monitor AddressSpace: the table of
// components and their threads, the software watchdogs it grants them, the
// exceptions of every process of the unit (kept as 348-byte records and
// announced to subscribers), the restart cause, core-dump settings and
// exception-log locations.
#pragma once

#include "svr_api.h"
#include "tms_api.h"

// The component implements the interface its client library names.
inline constexpr const char *TMS_COMPONENT_NAME = TMS_SERVICE_NAME;
inline constexpr uint32_t TMS_COMPONENT_VERSION = TMS_INTERFACE_VERSION;

// The component's callbacks, for SvrComponentCreateV2.
const svrRequiredInterfaceT *TmsGetRequiredInterface();

// Exception notices lost so far because a subscriber's queue was full (each
// loss also raises recoverable trap 2 on the monitor's thread).
uint32_t TmsServerNotificationsDroppedGet();
