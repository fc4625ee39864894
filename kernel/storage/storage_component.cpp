// The storage servers' threads, request tables and replies.
#include "storage_component.h"

#include "svr_context.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "storage_server";

namespace {

// Each server has a thread of its own; a long operation (erasing or
// compacting an area) holds only that thread.
constexpr uint32_t THREAD_PRIORITY = 200;
constexpr uint32_t THREAD_STACK_SIZE = 0x10000;
constexpr uint32_t THREAD_WATCHDOG_S = 60;
constexpr uint32_t THREAD_QUEUE_LENGTH = 0;
constexpr uint32_t THREAD_OVERFLOW_LIMIT = 0;

}  // namespace

svrStatusT StorageServerCreate(const char *threadName, const char *componentName, uint32_t version,
                               const svrRequiredInterfaceT *callbacks, svrHandleT *component)
{
    uint32_t thread = 0;
    const svrStatusT status =
        SvrThreadCreate(threadName, THREAD_PRIORITY, THREAD_STACK_SIZE, THREAD_WATCHDOG_S,
                        THREAD_QUEUE_LENGTH, THREAD_OVERFLOW_LIMIT, &thread);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    return SvrComponentCreate(thread, componentName, version, callbacks, component);
}

void StorageHandlersRegister(const svrApiV1T *api, svrHandleT component,
                             std::span<const storageHandlerEntryT> entries)
{
    for (const storageHandlerEntryT &entry : entries)
        UTL_ASSERT_SVR(
            api->transactions.TransactionRegisterTwoWay(component, entry.primitive, entry.handler));
}

svrHandleT StorageReplyCreate(const svrApiV1T *api, uint32_t status, const char *call,
                              const char *sourceName)
{
    svrHandleT messageHandle = 0;
    const svrStatusT created = api->messages.MsgCreate(&messageHandle);
    if (created != SVR_STATUS_SUCCESS)
        UtlAssertSvrStatus(call, created, sourceName, __LINE__);
    api->messages.MsgAddValue(messageHandle, status);
    return messageHandle;
}

BOOL StorageReplySend(const svrApiV1T *api, svrHandleT transaction, svrHandleT reply)
{
    if (api->MsgSend(transaction, reply) == SVR_STATUS_SUCCESS)
        return TRUE;
    api->messages.MsgClose(reply);
    return FALSE;
}

void StorageReplyEnd(const svrApiV1T *api, svrHandleT transaction, svrHandleT reply)
{
    StorageReplySend(api, transaction, reply);
    api->transactions.TransactionStop(transaction);
}
