// The event server's component "EventServer" (kernel image, on the
// framework thread "Event_Server"): it passes every event record it is sent
// to the threads that subscribed to the record's type, log events (type 1)
// and diagnostic events (type 2) each to their own subscribers in the order
// they subscribed.
//
// Start-up: records that arrive before the server's start-up has finished
// are queued (at most 1024; later ones are dropped) and passed on later in
// arrival order. Start-up has finished
// when both the server's thread has finished its own initialisation (its
// event loop runs) and the kernel has called EventServerStartupComplete
// once its own start-up is done.
#pragma once

#include "svr_api.h"

inline constexpr char EVENT_SERVER_THREAD_NAME[] = "Event_Server";

// Creates the server's thread and component; called after SvrInitialise and
// before SvrStartThreads. Once only (FUNCTION_CAN_ONLY_BE_CALLED_ONCE
// afterwards); OS_ERROR or the framework's status of the creation otherwise.
svrStatusT EventServerCreate();

// The kernel's start-up is done: the server passes on what it queued and
// from now on every record at once. Any thread may call it, once
// (FUNCTION_CAN_ONLY_BE_CALLED_ONCE afterwards);
// FRAMEWORK_INTERFACE_COMPONENT_NOT_INITIALISED before EventServerCreate.
svrStatusT EventServerStartupComplete();
