// Named interfaces: client libraries register the server interface they
// need by name; server components are published under their names.
#pragma once

#include "svr_api.h"
#include "svr_context.h"

// Creates, once, the AddressSpace's interface list and its lock (failures
// are assertions); a later call keeps the list and its records as they are.
// Registrations fail with 33 before it. The application's Main calls it
// first, before SvrInitialise.
void SvrInterfaceListInitialise();
// The same step under the framework start-up's name.
void SvrIfaceInitialise();

// Registers a client of the named server interface and waits, retrying once
// a second, until the server's name exists. The same name again gives the
// same handle (type 8). INVALID_PARAMETER for an empty name, NULL_POINTER
// without out-pointers, FRAMEWORK_INTERFACE_COMPONENT_NOT_INITIALISED before
// SvrIfaceInitialise. The retries run outside the list lock, so one missing
// server holds up only the registrations of its own name.
svrStatusT SvrIfaceRegisterServerInterfaceV2(const char *name, uint32_t version,
                                             svrHandleT *interfaceHandle,
                                             const svrClientApiV2T **clientApi);
// The version-1 form: a failed registration raises recoverable trap 3 and
// gives FRAMEWORK_ERROR with no API object.
svrStatusT SvrIfaceRegisterServerInterface(const char *name, uint32_t version,
                                           svrHandleT *interfaceHandle,
                                           const svrClientApiV1T **clientApi);

// The interface record with this handle, looked up under the list lock;
// nullptr when there is none.
svrIfaceRecordT *SvrIfaceRecordFind(svrHandleT interfaceHandle);
// One attempt to procure the server's management connection when none is
// held (the caller does not hold mgmtConnSemaphore), waiting up to `waitMs`
// for the name's registration. SERVER_UNAVAILABLE when the name does not
// exist (by the end of the wait).
svrStatusT SvrIfaceServerProcure(svrIfaceRecordT *record, uint32_t waitMs = 0);
// Closes and forgets the record's management connection; the next
// connection attempt procures the name again.
void SvrIfaceManagementConnectionDrop(svrIfaceRecordT *record);

// Publishes a new component: its management record, event and connection,
// and the other end registered as a linkable resource under its name.
svrStatusT SvrIfaceComponentPublish(svrComponentT *component);
