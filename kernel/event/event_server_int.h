// Internals of the event server shared by its files. Everything here runs
// on the server's thread.
#pragma once

#include "event_interface.h"
#include "event_server.h"

// The server API object the component got at start-up.
extern const svrApiV2T *eventSvrApiPt_g;

// Primitive 1: takes the record and queues it or passes it on.
void EventServerLogSendHandle(svrHandleT transaction, svrHandleT request);
// Primitives 2 and 3: enter the subscriber in its type's list (FALSE when
// it is there already); the stop handler takes it out of either.
BOOL EventServerLogNotifyHandle(svrHandleT notificationHandle, svrHandleT request);
BOOL EventServerDiagnosticsNotifyHandle(svrHandleT notificationHandle, svrHandleT request);
void EventServerNotifyStop(svrHandleT notificationHandle);
// Creates and starts the 10 ms flush timer (nothing when that fails).
void EventServerFlushTimerStart();
