// Internals of the environment monitor shared by its files. Everything here
// runs on the service's thread.
#pragma once

#include "envmon_server.h"

// The server API object the component got at start-up.
extern const svrApiV1T *envmonSvrApiPt_g;

// A new message; a creation failure is an assertion.
svrHandleT EnvmonServerMessageCreate();

// The monitor of that id and its state word, or nullptr.
struct envmonEntryT {
    envmonMonitorT monitor;
    uint32_t state;  // classes 0..2: 1 good
};
const envmonEntryT *EnvmonServerMonitorFind(uint32_t id);
// Calls function for each monitor in list order.
void EnvmonServerMonitorsWalk(void (*function)(const envmonEntryT *entry, void *argument),
                              void *argument);

// Primitives 0, 1 and 3.
void EnvmonServerListGetHandle(svrHandleT transaction, svrHandleT request);
void EnvmonServerReadingGetHandle(svrHandleT transaction, svrHandleT request);
void EnvmonServerStatusGetHandle(svrHandleT transaction, svrHandleT request);

// Primitives 5 to 8: enter the subscriber in that primitive's list; the
// stop handler takes it out of any.
BOOL EnvmonServerStatusNotifyHandle(svrHandleT notificationHandle, svrHandleT request);
BOOL EnvmonServerAddedNotifyHandle(svrHandleT notificationHandle, svrHandleT request);
BOOL EnvmonServerRemovedNotifyHandle(svrHandleT notificationHandle, svrHandleT request);
BOOL EnvmonServerReadStateNotifyHandle(svrHandleT notificationHandle, svrHandleT request);
void EnvmonServerNotifyStop(svrHandleT notificationHandle);
// Tell the added and removed subscribers.
void EnvmonServerAddedNotify(const envmonMonitorT *monitor);
void EnvmonServerRemovedNotify(uint32_t id);
