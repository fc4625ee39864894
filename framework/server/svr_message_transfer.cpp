// Carrying a message over an operating-system connection: by copy (the first
// buffer, each further block and then each object, every one its own send)
// or by reference (the record itself changes hands within the AddressSpace),
// and rebuilding it on the receiving side.
#include <algorithm>
#include <cstring>
#include <vector>

#include "svr_message_int.h"
#include "utl_container.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "svr_message";

namespace {

// Header types taken through an interrupt receive queue of one-block slots:
// the first reply of a two-way non-blocking transaction and a notification.
constexpr uint32_t typeFirstReply_f = 9;
constexpr uint32_t typeNotification_f = 10;

svrStatusT sendStatus(osErrorT error)
{
    return error == NotEnoughBuffers ? SVR_STATUS_CLIENT_INTERRUPT_MSG_QUEUE_IS_FULL
                                     : SVR_STATUS_COMMUNICATION_CHANNEL_LOST;
}

// The message's objects are its own copies: once passed or when the message
// is lost they are closed here.
void transferEnd(svrMsgT *message)
{
    SvrMsgObjectsClose(message);
    SvrMsgFree(message);
}

// With replyAwaited the sender receives the answer next, so the receiver
// may acknowledge the first block together with its reply. The sender takes
// that reply with SvrMsgReceiveSynchronous, whose buffer holds
// SVR_MSG_BUFFER_SIZE bytes, so it announces that size and a first reply
// block folded into the acknowledgement is taken ahead.
svrStatusT copyTransmit(svrMsgT *message, osObjectT connection, osBufferT *descriptor,
                        BOOL replyAwaited)
{
    *descriptor = {OS_BUFFER_COPY, message->image.data(),
                   SVR_MSG_HEAD_SIZE + SvrMsgBlockUsed(&message->first), 0};
    osErrorT error = replyAwaited && message->first.next == nullptr
                         ? OsConnectionSendAwaitingReply(connection, descriptor,
                                                         SVR_MSG_BUFFER_SIZE)
                         : OsConnectionSend(connection, descriptor);
    // Once the receiver has taken the first block it takes the further ones
    // one after the other, so they go as one series: each is still its own
    // frame and the first failure ends the send, but the sender does not
    // wait for each acknowledgement in turn. The receiver takes each into a
    // block of SVR_MSG_BUFFER_SIZE bytes (furtherBlocksReceive), so the
    // series may travel several blocks to a record.
    std::vector<osBufferT> further;
    for (svrMsgBlockT *block = message->first.next; error == Success && block != nullptr;
         block = block->next)
        further.push_back({OS_BUFFER_COPY, block->header,
                           SVR_MSG_BLOCK_HEAD_SIZE + SvrMsgBlockUsed(block), 0});
    if (error == Success && !further.empty())
        error = OsConnectionSendSeries(connection, further.data(),
                                       static_cast<uint32_t>(further.size()), SVR_MSG_BUFFER_SIZE);
    if (error != Success)
        return sendStatus(error);
    if (SvrMsgObjectCount(message) == 0)
        return SVR_STATUS_SUCCESS;
    return SvrMsgObjectsVisit(
        message,
        [](uint8_t *data, uintptr_t argument) -> svrStatusT {
            const osErrorT sent =
                OsConnectionSendObject(static_cast<osObjectT>(argument), UtlWireGetU32(data));
            return sent == Success ? SVR_STATUS_SUCCESS : SVR_STATUS_COMMUNICATION_CHANNEL_LOST;
        },
        connection);
}

// ---------------------------------------------------------------- receiving

// Received objects so far, and the connection they come from.
struct objectReceiveT {
    osObjectT connection;
    uint32_t received;
};

// Takes one object per object element from the connection and writes the
// receiver's object number over the sender's. On failure the objects taken
// so far are closed.
svrStatusT objectsReceive(svrMsgT *message, osObjectT connection)
{
    objectReceiveT progress = {connection, 0};
    const svrStatusT status = SvrMsgObjectsVisit(
        message,
        [](uint8_t *data, uintptr_t argument) -> svrStatusT {
            auto *state = reinterpret_cast<objectReceiveT *>(argument);
            osObjectT object = 0;
            if (OsConnectionReceiveObject(state->connection, &object) != Success)
                return SVR_STATUS_COMMUNICATION_CHANNEL_LOST;
            UtlWirePutU32(data, object);
            ++state->received;
            return SVR_STATUS_SUCCESS;
        },
        reinterpret_cast<uintptr_t>(&progress));
    if (status == SVR_STATUS_SUCCESS)
        return status;
    SvrMsgObjectsVisit(
        message,
        [](uint8_t *data, uintptr_t argument) -> svrStatusT {
            auto *left = reinterpret_cast<uint32_t *>(argument);
            if (*left == 0)
                return SVR_STATUS_NO_PARAMETER;
            OsObjectClose(UtlWireGetU32(data));
            UtlWirePutU32(data, 0);
            --*left;
            return SVR_STATUS_SUCCESS;
        },
        reinterpret_cast<uintptr_t>(&progress.received));
    return status;
}

// A frame that holds a whole block header and exactly the used bytes it announces.
BOOL frameFits(const uint8_t *blockHeader, uint32_t headSize, uint32_t capacity,
               uint32_t transferred)
{
    if (transferred < headSize)
        return FALSE;
    const uint32_t used = UtlWireGetU32(blockHeader + SVR_MSG_BLOCK_AT_USED);
    return used <= capacity && transferred == headSize + used;
}

// A received message that does not hold together: the peer cannot be
// trusted and the connection's stream is out of step.
svrStatusT dropBad(svrMsgT *message, svrStatusT status)
{
    UtlTrapRecoverable(UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA);
    SvrMsgFree(message);
    return status;
}

// Receives the further blocks a copied first block announces, each checked
// as it arrives and never beyond the total length the first block gives.
svrStatusT furtherBlocksReceive(svrMsgT *message, osObjectT connection)
{
    const uint32_t total = SvrMsgWord(message, SVR_MSG_AT_TOTAL_LENGTH);
    if (total > SVR_MSG_LENGTH_MAX)
        return dropBad(message, SVR_STATUS_COMMUNICATION_CHANNEL_LOST);
    uint32_t length = SVR_MSG_HEAD_SIZE + SvrMsgBlockUsed(&message->first);
    BOOL more = UtlWireGetU32(message->first.header + SVR_MSG_BLOCK_AT_NEXT) != 0;
    UtlWirePutU32(message->first.header + SVR_MSG_BLOCK_AT_NEXT, 0);
    svrMsgBlockT *last = &message->first;
    while (more) {
        if (length + SVR_MSG_BLOCK_HEAD_SIZE > total)
            return dropBad(message, SVR_STATUS_COMMUNICATION_CHANNEL_LOST);
        svrMsgBlockT *block = SvrMsgBlockAllocate();
        if (block == nullptr) {
            SvrMsgFree(message);
            return SVR_STATUS_RESOURCE_EXHAUSTED;
        }
        osBufferT descriptor = {OS_BUFFER_COPY, block->header, SVR_MSG_BUFFER_SIZE, 0};
        if (OsConnectionReceive(connection, &descriptor) != Success) {
            SvrMsgBlockFree(block);
            SvrMsgFree(message);
            return SVR_STATUS_COMMUNICATION_CHANNEL_LOST;
        }
        more = UtlWireGetU32(block->header + SVR_MSG_BLOCK_AT_NEXT) != 0;
        SvrMsgBlockLink(last, block);
        last = block;
        if (!frameFits(block->header, SVR_MSG_BLOCK_HEAD_SIZE, SVR_MSG_BLOCK_CAPACITY,
                       descriptor.transferred))
            return dropBad(message, SVR_STATUS_COMMUNICATION_CHANNEL_LOST);
        length += descriptor.transferred;
    }
    return SVR_STATUS_SUCCESS;
}

// The message a first block received by copy or into a supplied buffer
// makes; its further blocks follow on the connection.
svrStatusT copiedMessageTake(osBufferT *descriptor, uint32_t commMethod, osObjectT connection,
                             svrMsgT **taken)
{
    const auto *received = static_cast<const uint8_t *>(descriptor->buffer);
    svrMsgT *message = nullptr;
    if (commMethod == SVR_COMM_METHOD_COPY) {
        message = SvrMsgFromImage(descriptor->buffer);
    } else {
        message = SvrMsgAllocate(0);
        if (message == nullptr)
            return SVR_STATUS_RESOURCE_EXHAUSTED;
        std::memcpy(message->image.data(), received,
                    std::min(descriptor->transferred, SVR_MSG_BUFFER_SIZE));
    }
    if (descriptor->transferred > SVR_MSG_BUFFER_SIZE ||
        !frameFits(message->image.data() + SVR_MSG_AT_FIRST_BLOCK, SVR_MSG_HEAD_SIZE,
                   SVR_MSG_FIRST_CAPACITY, descriptor->transferred))
        return dropBad(message, SVR_STATUS_COMMUNICATION_CHANNEL_LOST);
    const svrStatusT status = furtherBlocksReceive(message, connection);
    if (status == SVR_STATUS_SUCCESS)
        *taken = message;
    return status;
}

// The buffer word of a descriptor that lent the framework's own buffer.
void descriptorRelease(osBufferT *descriptor, uint32_t commMethod)
{
    if (commMethod != SVR_COMM_METHOD_NOT_SET)
        descriptor->buffer = nullptr;
}

}  // namespace

namespace {

svrStatusT transmit(svrHandleT messageHandle, osObjectT connection, osBufferT *descriptor,
                    uint32_t commMethod, svrThreadContextT *context, BOOL replyAwaited)
{
    if (descriptor == nullptr || context == nullptr)
        return SVR_STATUS_NULL_POINTER;
    if (context->messageTable == nullptr)
        return SVR_STATUS_THREAD_NOT_INITIALISED;
    void *item =
        UtlContainerSortedRemoveByKey(context->messageTable, &messageHandle, UtlMatchFirstWord);
    if (item == nullptr)
        return SVR_STATUS_INVALID_HANDLE;
    auto *message = static_cast<svrMsgT *>(item);

    const uint32_t type = SvrMsgWord(message, SVR_MSG_AT_TYPE);
    if (type == typeFirstReply_f || type == typeNotification_f) {
        const BOOL hasObjects = SvrMsgObjectCount(message) != 0;
        const BOOL hasFurther = message->first.next != nullptr;
        if (hasObjects || hasFurther) {
            transferEnd(message);
            return hasObjects ? SVR_STATUS_MESSAGE_CANNOT_CONTAIN_OS_OBJECT
                              : SVR_STATUS_MESSAGE_TOO_LARGE;
        }
    }

    if (commMethod == SVR_COMM_METHOD_REFERENCE) {
        *descriptor = {OS_BUFFER_REFERENCE, message,
                       SVR_MSG_HEAD_SIZE + SvrMsgBlockUsed(&message->first), 0};
        const osErrorT error = OsConnectionSend(connection, descriptor);
        if (error == Success)
            return SVR_STATUS_SUCCESS;
        transferEnd(message);
        return sendStatus(error);
    }
    if (commMethod != SVR_COMM_METHOD_COPY) {
        UtlTrapRecoverable(UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA);
        transferEnd(message);
        return SVR_STATUS_FRAMEWORK_ERROR;
    }
    const svrStatusT status = copyTransmit(message, connection, descriptor, replyAwaited);
    transferEnd(message);
    return status;
}

}  // namespace

svrStatusT SvrMsgTransmit(svrHandleT messageHandle, osObjectT connection, osBufferT *descriptor,
                          uint32_t commMethod, svrThreadContextT *context)
{
    return transmit(messageHandle, connection, descriptor, commMethod, context, FALSE);
}

svrStatusT SvrMsgTransmitAwaitingReply(svrHandleT messageHandle, osObjectT connection,
                                       osBufferT *descriptor, uint32_t commMethod,
                                       svrThreadContextT *context)
{
    return transmit(messageHandle, connection, descriptor, commMethod, context, TRUE);
}

svrStatusT SvrMsgReceiveDescriptorPrepare(osBufferT *descriptor, uint32_t commMethod)
{
    if (descriptor == nullptr)
        return SVR_STATUS_NULL_POINTER;
    switch (commMethod) {
    case SVR_COMM_METHOD_REFERENCE:
        *descriptor = {OS_BUFFER_REFERENCE, nullptr, 0, 0};
        return SVR_STATUS_SUCCESS;
    case SVR_COMM_METHOD_COPY: {
        // The buffer is the image of the record the message will be.
        svrMsgT *message = SvrMsgAllocate(0);
        if (message == nullptr)
            return SVR_STATUS_RESOURCE_EXHAUSTED;
        *descriptor = {OS_BUFFER_COPY, message->image.data(), SVR_MSG_BUFFER_SIZE, 0};
        return SVR_STATUS_SUCCESS;
    }
    default:
        UTL_ASSERT_TRUE(commMethod == SVR_COMM_METHOD_NOT_SET);
        if (commMethod != SVR_COMM_METHOD_NOT_SET)
            return SVR_STATUS_FRAMEWORK_ERROR;
        if (descriptor->buffer == nullptr)
            return SVR_STATUS_NULL_POINTER;
        *descriptor = {OS_BUFFER_SUPPLIED, descriptor->buffer, SVR_MSG_BUFFER_SIZE, 0};
        return SVR_STATUS_SUCCESS;
    }
}

void SvrMsgReceiveDescriptorRelease(osBufferT *descriptor, uint32_t commMethod)
{
    if (descriptor == nullptr || descriptor->buffer == nullptr)
        return;
    if (commMethod == SVR_COMM_METHOD_COPY)
        SvrMsgFree(SvrMsgFromImage(descriptor->buffer));
    else if (commMethod == SVR_COMM_METHOD_REFERENCE)
        SvrMsgFree(static_cast<svrMsgT *>(descriptor->buffer));  // received, not taken
    descriptorRelease(descriptor, commMethod);
}

svrStatusT SvrMsgReceiveSynchronous(svrThreadContextT *context, osObjectT connection,
                                    osBufferT *descriptor, uint32_t commMethod,
                                    svrHandleT *messageHandle)
{
    if (context == nullptr || descriptor == nullptr || messageHandle == nullptr)
        return SVR_STATUS_NULL_POINTER;
    const svrStatusT status = SvrMsgReceiveDescriptorPrepare(descriptor, commMethod);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    if (OsConnectionReceive(connection, descriptor) != Success) {
        SvrMsgReceiveDescriptorRelease(descriptor, commMethod);
        return SVR_STATUS_COMMUNICATION_CHANNEL_LOST;
    }
    return SvrMsgReceiveComplete(context, connection, descriptor, commMethod, messageHandle);
}

svrStatusT SvrMsgReceiveComplete(svrThreadContextT *context, osObjectT connection,
                                 osBufferT *descriptor, uint32_t commMethod,
                                 svrHandleT *messageHandle)
{
    if (context == nullptr || descriptor == nullptr || messageHandle == nullptr)
        return SVR_STATUS_NULL_POINTER;
    if (context->messageTable == nullptr)
        return SVR_STATUS_THREAD_NOT_INITIALISED;
    if (descriptor->buffer == nullptr)
        return SVR_STATUS_COMMUNICATION_CHANNEL_LOST;
    const BOOL byReference = commMethod == SVR_COMM_METHOD_REFERENCE;
    if (!byReference && commMethod != SVR_COMM_METHOD_COPY) {
        UTL_ASSERT_TRUE(commMethod == SVR_COMM_METHOD_NOT_SET);
        if (commMethod != SVR_COMM_METHOD_NOT_SET)
            return SVR_STATUS_FRAMEWORK_ERROR;
    }

    svrMsgT *message = nullptr;
    svrStatusT status = SVR_STATUS_SUCCESS;
    if (byReference)
        message = static_cast<svrMsgT *>(descriptor->buffer);
    else
        status = copiedMessageTake(descriptor, commMethod, connection, &message);
    descriptorRelease(descriptor, commMethod);
    if (status != SVR_STATUS_SUCCESS)
        return status;

    if (!SvrMsgReceivedCheck(message))
        return dropBad(message, byReference ? SVR_STATUS_FRAMEWORK_ERROR
                                            : SVR_STATUS_COMMUNICATION_CHANNEL_LOST);
    message->writeBlock = nullptr;
    SvrMsgRewindAll(message);

    if (!byReference && SvrMsgObjectCount(message) != 0) {
        status = objectsReceive(message, connection);
        if (status != SVR_STATUS_SUCCESS) {
            SvrMsgFree(message);
            return status;
        }
    }
    status = SvrMsgInsert(context, message, messageHandle);
    if (status != SVR_STATUS_SUCCESS) {
        SvrMsgObjectsClose(message);
        SvrMsgFree(message);
    }
    return status;
}
