// What the storage servers' components (the file server, the fallback
// server and the hardware-database server, all on the kernel's file-system
// thread) share: the component handle the kernel hands over, tables of
// two-way request handlers, and replies that begin with the server's status.
#pragma once

#include <span>

#include "svr_api.h"

struct storageHandlerEntryT {
    uint16_t primitive;
    svrRequestHandlerT handler;
};

// Keeps the component handed over in *kept while *kept is 0;
// FUNCTION_CAN_ONLY_BE_CALLED_ONCE, changing nothing, once it is kept.
svrStatusT StorageComponentHandleKeep(svrHandleT *kept, svrHandleT component);
// Registers every entry as a two-way primitive of the component; a failure
// is an assertion.
void StorageHandlersRegister(const svrApiV1T *api, svrHandleT component,
                             std::span<const storageHandlerEntryT> entries);

// A reply holding the status value. A creation failure is an assertion
// report naming the server's call and source file.
svrHandleT StorageReplyCreate(const svrApiV1T *api, uint32_t status, const char *call,
                              const char *sourceName);
// Sends a reply; FALSE when it could not be sent (it is closed then).
BOOL StorageReplySend(const svrApiV1T *api, svrHandleT transaction, svrHandleT reply);
// Sends the last reply of a transaction and stops it.
void StorageReplyEnd(const svrApiV1T *api, svrHandleT transaction, svrHandleT reply);
