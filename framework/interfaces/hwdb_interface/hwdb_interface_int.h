// Internals of the hardware-database client shared by its files.
#pragma once

#include "hwdb_interface.h"

// Interface state, written once by HwdbInterfaceInitialise.
extern svrHandleT hwdbSvrIfaceHandle_f;
extern const svrClientApiV1T *hwdbSvrIfaceApiPt_f;
extern BOOL hwdbInitialised_f;

// A new request holding the area value; a creation failure is an assertion.
svrHandleT HwdbRequestCreate(uint32_t area);
// The same followed by the name, cut to HWDB_NAME_LENGTH characters.
svrHandleT HwdbNamedRequestCreate(uint32_t area, const char *name);
// Runs the request and takes the status from the reply, which is left open
// in *reply for the caller's further elements (0 when the transaction did
// not complete). An unknown status, or a reply without one, is
// HWDB_STATUS_FAILURE.
hwdbStatusT HwdbRequestRun(uint16_t primitive, svrHandleT request, svrHandleT *reply);
// Runs the request, closes the reply and returns its status.
hwdbStatusT HwdbRequestRunStatus(uint16_t primitive, svrHandleT request);
// Closes a reply (nothing for 0).
void HwdbReplyClose(svrHandleT reply);
