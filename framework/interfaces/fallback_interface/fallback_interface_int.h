// Internals of the fallback-server client shared by its files.
#pragma once

#include "fallback_interface.h"

// Interface state, written once by FallbackInterfaceInitialise.
extern svrHandleT fallbackSvrIfaceHandle_f;
extern const svrClientApiV1T *fallbackSvrIfaceApiPt_f;
extern BOOL fallbackInitialised_f;

// A new request message holding the elements every request of the
// primitive starts with; a creation failure is an assertion.
svrHandleT FallbackRequestCreate();
// The same, starting with the area value or the handle structure.
svrHandleT FallbackAreaRequestCreate(uint32_t area);
svrHandleT FallbackHandleRequestCreate(fallbackHandleT handle);
// Starts a two-way blocking transaction for the request. A failure closes
// the request and is the fatal trap UTL_TRAP_SERVER_CONNECTION_LOST; its
// status is returned should the trapped thread go on.
svrStatusT FallbackTransactionStart(uint16_t primitive, svrHandleT request,
                                    svrHandleT *transaction);
// Takes the status value a reply begins with.
fallbackStatusT FallbackReplyStatusTake(svrHandleT reply);
// Closes a reply (nothing for 0).
void FallbackReplyClose(svrHandleT reply);
// Runs the request and takes the status from the reply, which is left open
// in *reply for the caller's further elements (0 when the transaction did
// not complete). A status the client does not know, or a reply without
// one, is FALLBACK_STATUS_FAILURE.
fallbackStatusT FallbackRequestRun(uint16_t primitive, svrHandleT request, svrHandleT *reply);
// Runs the request, closes the reply and returns its status.
fallbackStatusT FallbackRequestRunStatus(uint16_t primitive, svrHandleT request);
// Runs the request and, when its status is success, takes the value that
// follows it into *value (left as it was otherwise; a reply without the
// value is FALLBACK_STATUS_FAILURE).
fallbackStatusT FallbackRequestRunValue(uint16_t primitive, svrHandleT request, valueT *value);
// The same with a structure of exactly size bytes.
fallbackStatusT FallbackRequestRunStructure(uint16_t primitive, svrHandleT request, uint8_t *image,
                                            uint32_t size);
// The status of a reply value as the caller sees it.
fallbackStatusT FallbackStatusMap(valueT status);
