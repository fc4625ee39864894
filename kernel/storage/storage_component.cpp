// The storage servers' component handles, request tables and replies.
#include "storage_component.h"

#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "storage_server";

svrStatusT StorageComponentHandleKeep(svrHandleT *kept, svrHandleT component)
{
    if (*kept != 0)
        return SVR_STATUS_FUNCTION_CAN_ONLY_BE_CALLED_ONCE;
    *kept = component;
    return SVR_STATUS_SUCCESS;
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
