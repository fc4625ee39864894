// Messages of a thread: creation, closing, clearing, the message table, and
// the transaction header.
#include <new>

#include "svr_message_int.h"
#include "svr_record_spares.h"
#include "utl_container.h"
#include "utl_memory.h"

svrMsgT *SvrMsgAllocate(svrHandleT handle)
{
    void *memory = SvrRecordTake<sizeof(svrMsgT)>();
    if (memory == nullptr)
        return nullptr;
    // Every field is set by the initialisation (the image zeroed once).
    auto *message = new (memory) svrMsgT;
    SvrMsgInitialise(message, handle);
    return message;
}

void SvrMsgInitialise(svrMsgT *message, svrHandleT handle)
{
    message->image.fill(0);
    message->first = {nullptr, message->image.data() + SVR_MSG_AT_FIRST_BLOCK, 1};
    message->writeBlock = &message->first;
    message->readBlock = &message->first;
    SvrMsgHandleSet(message, handle);
    SvrMsgWordSet(message, SVR_MSG_AT_TOTAL_LENGTH, SVR_MSG_HEAD_SIZE);
    UtlWirePutU32(message->first.header + SVR_MSG_BLOCK_AT_CAPACITY, SVR_MSG_FIRST_CAPACITY);
    SvrMsgBlockWordsSync(message);
}

void SvrMsgHandleSet(svrMsgT *message, svrHandleT handle)
{
    message->handle = handle;
    SvrMsgWordSet(message, SVR_MSG_AT_HANDLE, handle);
}

void SvrMsgFurtherBlocksFree(svrMsgT *message)
{
    svrMsgBlockT *block = message->first.next;
    while (block != nullptr) {
        svrMsgBlockT *next = block->next;
        SvrMsgBlockFree(block);
        block = next;
    }
    message->first.next = nullptr;
}

void SvrMsgFree(svrMsgT *message)
{
    SvrMsgFurtherBlocksFree(message);
    message->~svrMsgT();
    SvrRecordGive<sizeof(svrMsgT)>(message);
}

svrMsgT *SvrMsgFromImage(void *image)
{
    auto *bytes = static_cast<uint8_t *>(image);
    return reinterpret_cast<svrMsgT *>(bytes - offsetof(svrMsgT, image));
}

svrStatusT SvrMsgFind(svrHandleT handle, svrThreadContextT **context, svrMsgT **message)
{
    svrThreadContextT *threadContext = SvrThreadContextGet();
    if (threadContext == nullptr || threadContext->messageTable == nullptr)
        return SVR_STATUS_THREAD_NOT_INITIALISED;
    void *item = UtlContainerSortedGetByKey(threadContext->messageTable, &handle, UtlMatchFirstWord);
    if (item == nullptr)
        return SVR_STATUS_INVALID_HANDLE;
    if (context != nullptr)
        *context = threadContext;
    *message = static_cast<svrMsgT *>(item);
    return SVR_STATUS_SUCCESS;
}

svrStatusT SvrMsgInsert(svrThreadContextT *context, svrMsgT *message, svrHandleT *handle)
{
    const svrHandleT newHandle =
        SvrHandleAllocate(context, SVR_HANDLE_TYPE_MESSAGE, context->messageTable, UtlMatchFirstWord);
    if (newHandle == 0)
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    SvrMsgHandleSet(message, newHandle);
    const svrStatusT status =
        SvrContainerStatusConvert(UtlContainerSortedAdd(context->messageTable, message));
    if (status == SVR_STATUS_SUCCESS)
        *handle = newHandle;
    return status;
}

svrStatusT MsgCreate(svrHandleT *messageHandle)
{
    if (messageHandle == nullptr)
        return SVR_STATUS_NULL_POINTER;
    svrThreadContextT *context = SvrThreadContextGet();
    if (context == nullptr || context->messageTable == nullptr)
        return SVR_STATUS_THREAD_NOT_INITIALISED;

    svrMsgT *message = SvrMsgAllocate(0);
    if (message == nullptr)
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    svrHandleT handle = 0;
    const svrStatusT status = SvrMsgInsert(context, message, &handle);
    if (status != SVR_STATUS_SUCCESS)
        SvrMsgFree(message);
    *messageHandle = handle;
    return status;
}

svrStatusT MsgClose(svrHandleT messageHandle)
{
    svrThreadContextT *context = SvrThreadContextGet();
    if (context == nullptr || context->messageTable == nullptr)
        return SVR_STATUS_THREAD_NOT_INITIALISED;
    void *item =
        UtlContainerSortedRemoveByKey(context->messageTable, &messageHandle, UtlMatchFirstWord);
    if (item == nullptr)
        return SVR_STATUS_INVALID_HANDLE;
    SvrMsgFree(static_cast<svrMsgT *>(item));
    return SVR_STATUS_SUCCESS;
}

svrStatusT MsgClear(svrHandleT messageHandle)
{
    svrMsgT *message = nullptr;
    const svrStatusT status = SvrMsgFind(messageHandle, nullptr, &message);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    SvrMsgFurtherBlocksFree(message);
    SvrMsgInitialise(message, messageHandle);
    return SVR_STATUS_SUCCESS;
}

svrStatusT MsgLengthGet(svrHandleT messageHandle, uint32_t *length)
{
    if (length == nullptr)
        return SVR_STATUS_NULL_POINTER;
    svrMsgT *message = nullptr;
    const svrStatusT status = SvrMsgFind(messageHandle, nullptr, &message);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    *length = SvrMsgWord(message, SVR_MSG_AT_TOTAL_LENGTH);
    return SVR_STATUS_SUCCESS;
}

svrStatusT SvrMsgTransHeaderSet(svrHandleT messageHandle, uint32_t type, uint32_t clientHandle,
                                uint32_t serverHandle, uint16_t primitive)
{
    svrMsgT *message = nullptr;
    const svrStatusT status = SvrMsgFind(messageHandle, nullptr, &message);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    SvrMsgWordSet(message, SVR_MSG_AT_TYPE, type);
    SvrMsgWordSet(message, SVR_MSG_AT_CLIENT_HANDLE, clientHandle);
    SvrMsgWordSet(message, SVR_MSG_AT_SERVER_HANDLE, serverHandle);
    UtlWirePutU16(message->image.data() + SVR_MSG_AT_PRIMITIVE, primitive);
    return SVR_STATUS_SUCCESS;
}

svrStatusT SvrMsgTransHeaderGet(svrHandleT messageHandle, svrMsgTransHeaderT *header)
{
    if (header == nullptr)
        return SVR_STATUS_NULL_POINTER;
    svrMsgT *message = nullptr;
    const svrStatusT status = SvrMsgFind(messageHandle, nullptr, &message);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    header->type = SvrMsgWord(message, SVR_MSG_AT_TYPE);
    header->clientHandle = SvrMsgWord(message, SVR_MSG_AT_CLIENT_HANDLE);
    header->serverHandle = SvrMsgWord(message, SVR_MSG_AT_SERVER_HANDLE);
    header->primitive = UtlWireGetU16(message->image.data() + SVR_MSG_AT_PRIMITIVE);
    return SVR_STATUS_SUCCESS;
}

svrHandleT SvrMsgPendingTake(svrThreadContextT *context)
{
    if (context == nullptr || context->messageTable == nullptr)
        return 0;
    svrHandleT handle = context->pendingMessage;
    context->pendingMessage = 0;
    void *item = UtlContainerSortedGetByKey(context->messageTable, &handle, UtlMatchFirstWord);
    if (item == nullptr)
        return 0;
    auto *message = static_cast<svrMsgT *>(item);
    // Taken like a received message: read-only, read from the start.
    message->writeBlock = nullptr;
    SvrMsgRewindAll(message);
    return handle;
}
