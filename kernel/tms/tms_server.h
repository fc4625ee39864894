// The thread monitor's service "TmsService", on the framework thread
// "Thread_Monitor" of the thread-monitor AddressSpace: the table of
// components and their threads, the software watchdogs it grants them, the
// exceptions of every process of the unit (decided, dumped, logged with
// core files, and announced to subscribers when a thread stays stopped),
// the restart cause, core-dump modes and the exception log's mirrors.
#pragma once

#include "svr_api.h"
#include "tms_api.h"

// The component implements the interface its client library names.
inline constexpr const char *TMS_COMPONENT_NAME = TMS_SERVICE_NAME;
inline constexpr uint32_t TMS_COMPONENT_VERSION = TMS_INTERFACE_VERSION;

// The component's callbacks, for SvrComponentCreateV2.
const svrRequiredInterfaceT *TmsGetRequiredInterface();

// Thread-failure notices that could not be sent: refused five times for a
// full queue, 20 ms apart, or failed otherwise. Each loss then raises fatal
// trap 13 on the monitor's thread. Any thread may read it.
uint32_t TmsServerNotificationsDroppedGet();
