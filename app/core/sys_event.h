// The event bridge: the failure reports of the kernel-space services, as the
// event server passes them on, become log messages of the System module.
#pragma once

#include <cstdint>

#include "event_interface.h"

// The log type of a kernel-space service's event (EXTSPACE).
inline constexpr uint32_t SYS_EVENT_LOG_TYPE = 88;

// Subscribes the calling thread (the main thread, at the log's start) to
// the event server's log events, each handled by sysEventLog from the
// thread's event loop. 1 when subscribed, now or by an earlier call; 0 when
// the event client cannot reach the server, and a later call tries again.
uint32_t sysEventSubscribe();
// Logs one event: source file and line from the event, module 34, type
// EXTSPACE, the event's first value as subtype and its second as severity
// (flags above the severity are not taken), no reference, the event's text
// as the message text.
void sysEventLog(svrHandleT context, const eventDataT *event);
