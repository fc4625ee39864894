// The event server's component "EventServer" (kernel image, on the
// framework thread "Event_Service"): it passes every event record it is
// sent to the threads that subscribed to the record's type, log events
// (type 1) and diagnostic events (type 2) each to their own subscribers.
// A subscriber is entered once per type: a second subscription with the
// same handle is refused.
//
// Start-up: records that arrive before every framework thread of the unit
// has finished its initialisation are queued (at most
// EVENT_SERVER_QUEUE_MAX; later ones are dropped and counted) and passed
// on afterwards in arrival order. The server looks every 10 ms, and after
// each record it queues; once the framework reports every registered
// thread initialised it passes the queue on and from then on every record
// at once.
#pragma once

#include "svr_api.h"

inline constexpr char EVENT_SERVER_THREAD_NAME[] = "Event_Service";
// Records held while the unit's threads are starting.
inline constexpr uint32_t EVENT_SERVER_QUEUE_MAX = 1000;

// The component's name ("EventServer"), the interface version it serves and
// its callbacks, for the component's creation.
const char *EventGetComponentName();
uint32_t EventGetComponentVersion();
const svrRequiredInterfaceT *EventGetRequiredInterface();

// Creates the server's thread and component; called after SvrInitialise and
// before SvrStartThreads. Once only (FUNCTION_CAN_ONLY_BE_CALLED_ONCE
// afterwards); the framework's status of the creation otherwise.
svrStatusT EventServerCreate();

// Records dropped so far because the start-up queue was full. Any thread.
uint32_t EventServerQueueDropCountGet();
