// The interrupt receive queue of a thread: a ring of receive slots filled by
// the process's receive agent (priority 251) while the thread is busy, and
// drained one message per count of its semaphore by the thread's loop.
#include <atomic>
#include <cstdio>

#include "svr_communication.h"
#include "svr_event.h"
#include "svr_init_int.h"
#include "svr_message.h"
#include "svr_message_int.h"
#include "utl_memory.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "svr_communication";

namespace {

constexpr char queueSourcePath_f[] = "framework/server/svr_event_queue.cpp";
constexpr uint32_t receivedCopy_f = OS_BUFFER_COPY | OS_BUFFER_RECEIVED;            // 0xa1
constexpr uint32_t receivedReference_f = OS_BUFFER_REFERENCE | OS_BUFFER_RECEIVED;  // 0xa0
// How long a message that finds its queue full waits for the owner to take
// one (roomAwait): 500 steps of 200 us, at least 100 ms.
constexpr uint32_t roomWaitSteps_f = 500;
constexpr uint32_t roomWaitStepMicroseconds_f = 200;

uint32_t usedCountLoad(svrInterruptRxQueueT *queue)
{
    return std::atomic_ref<uint32_t>(queue->usedCount).load();
}

void slotsFree(svrInterruptRxQueueT *queue, uint32_t slotCount)
{
    for (uint32_t index = 0; index < slotCount; ++index)
        UtlFree(queue->slots[index].copiedMsgPt);
    UtlFree(queue->slots);
    queue->slots = nullptr;
}

void slotPrepare(svrInterruptRxSlotT *nextItemPt)
{
    UTL_ASSERT_TRUE(nextItemPt->copiedMsgPt != ((void *)0));
    nextItemPt->descriptor = {OS_BUFFER_SUPPLIED, nextItemPt->copiedMsgPt,
                              SVR_INTERRUPT_RX_BUFFER_SIZE, 0};
}

// The (server handle, primitive) of a message lying in a slot.
void droppedHeaderRead(const svrInterruptRxSlotT *slot, svrHandleT *serverHandle,
                       uint16_t *primitive)
{
    *serverHandle = 0;
    *primitive = 0;
    if (slot->descriptor.transferred < SVR_MSG_AT_PRIMITIVE + 2)
        return;
    *serverHandle = UtlWireGetU32(slot->copiedMsgPt + SVR_MSG_AT_SERVER_HANDLE);
    *primitive = UtlWireGetU16(slot->copiedMsgPt + SVR_MSG_AT_PRIMITIVE);
}

// The overflow limit of a queue was passed: fatal to the thread that owns
// the queue, not to the receive agent, which goes on serving the process's
// other queues. The owner is parked and reported to the thread monitor as if
// it had trapped itself (with no monitor it stays parked).
void overflowLimitTrap(const svrThreadContextT *context)
{
    const osExceptionRecordT record = {1, sizeof(queueSourcePath_f), queueSourcePath_f, __LINE__};
    OsExceptionRaiseOnTask(OsAddressSpaceUniqueIdGet(), context->threadHandle,
                           OS_EXCEPTION_FATAL | UTL_TRAP_INTERRUPT_QUEUE_OVERFLOW_LIMIT_REACHED,
                           &record);
}

// Priorities order a thread's own events, not the host's threads: the owner
// of a full queue may be ready to run, its semaphore released, while its
// senders go on, where on the target its priority would have let it take a
// message first. So a message that finds the queue full waits, for up to
// roomWaitSteps_f steps, until the owner has taken one; only a message that
// still finds it full is refused, so an owner that takes nothing is refused
// and trapped as before, later by the wait. An owner already past its limit
// is parked and gets no wait. The agent serves the process's other queues
// once the wait is over, so only a full queue ever costs them time.
BOOL roomAwait(svrInterruptRxQueueT *queue, uint32_t queueLength)
{
    if (queue->consecutiveOverflows > queue->overflowLimit)
        return FALSE;
    for (uint32_t step = 0; step < roomWaitSteps_f; ++step) {
        OsSleepMicroseconds(roomWaitStepMicroseconds_f);
        if (usedCountLoad(queue) < queueLength)
            return TRUE;
    }
    return FALSE;
}

// Run by the receive agent each time a message arrived in the armed slot.
void receiveHandle(uintptr_t identification, osErrorT completion)
{
    auto *threadContextPt = reinterpret_cast<svrThreadContextT *>(identification);
    svrInterruptRxQueueT *queue = &threadContextPt->interruptRxQueue;
    if (completion == ConnectionClosed)
        return;
    if (completion != Success) {
        // Nothing was taken (a frame too long for a slot): receive again.
        slotPrepare(&queue->slots[queue->writeIndex]);
        OsAsyncReceive(queue->connection, queue->rxActivity, &queue->slots[queue->writeIndex].descriptor);
        return;
    }

    const uint32_t queueLength = queue->slotCount - 1;
    const BOOL dropped = usedCountLoad(queue) >= queueLength && !roomAwait(queue, queueLength);
    svrHandleT serverHandle = 0;
    uint16_t primitive = 0;
    if (dropped) {
        queue->consecutiveOverflows += 1;
        queue->totalOverflows += 1;
        droppedHeaderRead(&queue->slots[queue->writeIndex], &serverHandle, &primitive);
    } else {
        std::atomic_ref<uint32_t>(queue->usedCount).fetch_add(1);
        queue->consecutiveOverflows = 0;
        queue->writeIndex = (queue->writeIndex + 1) % queue->slotCount;
    }
    slotPrepare(&queue->slots[queue->writeIndex]);

    UTL_ASSERT_OS(OsActivityContinueWithUserStatus( queue->rxActivity, dropped ? NotEnoughBuffers : Success ));

    if (dropped) {
        if (queue->consecutiveOverflows > queue->overflowLimit) {
            // Once per run of refusals: the owner stays parked after it.
            if (queue->consecutiveOverflows == queue->overflowLimit + 1)
                overflowLimitTrap(threadContextPt);
        } else if (serverHandle != queue->lastOverflowServerHandle ||
                   primitive != queue->lastOverflowPrimitive) {
            queue->lastOverflowServerHandle = serverHandle;
            queue->lastOverflowPrimitive = primitive;
            UtlTrapRecoverable(UTL_TRAP_INTERRUPT_QUEUE_OVERFLOW);
        }
    } else {
        UTL_ASSERT_OS(ReleaseSemaphore( threadContextPt->interruptRxQueue.queueCountSemaphore ));
    }
    OsAsyncReceive(queue->connection, queue->rxActivity, &queue->slots[queue->writeIndex].descriptor);
}

// Makes the message of the slot at the read index a message of the thread;
// 0 when the slot held nothing usable (recoverable trap 3).
svrHandleT slotTake(svrThreadContextT *context, svrInterruptRxSlotT *slot)
{
    svrInterruptRxQueueT *queue = &context->interruptRxQueue;
    svrHandleT messageHandle = 0;
    svrStatusT status = SVR_STATUS_FRAMEWORK_ERROR;
    if (slot->descriptor.type == receivedCopy_f && slot->descriptor.buffer == slot->copiedMsgPt) {
        status = SvrMsgReceiveComplete(context, queue->connection, &slot->descriptor,
                                       SVR_COMM_METHOD_NOT_SET, &messageHandle);
    } else if (slot->descriptor.type == receivedReference_f &&
               slot->descriptor.buffer != slot->copiedMsgPt) {
        // A message of this AddressSpace handed over as it is.
        status = SvrMsgReceiveComplete(context, queue->connection, &slot->descriptor,
                                       SVR_COMM_METHOD_REFERENCE, &messageHandle);
    } else {
        UtlTrapRecoverable(UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA);
    }
    slot->descriptor = {0, slot->copiedMsgPt, 0, 0};
    return status == SVR_STATUS_SUCCESS ? messageHandle : 0;
}

svrStatusT queueEventHandle(svrThreadContextT *context, svrEventT *eventPt)
{
    svrInterruptRxQueueT *queue = &context->interruptRxQueue;
    svrStatusT status = SVR_STATUS_NO_MESSAGE;
    if (usedCountLoad(queue) != 0) {
        const svrHandleT messageHandle = slotTake(context, &queue->slots[queue->readIndex]);
        queue->readIndex = (queue->readIndex + 1) % queue->slotCount;
        std::atomic_ref<uint32_t>(queue->usedCount).fetch_sub(1);

        svrMsgTransHeaderT header = {};
        if (messageHandle != 0) {
            status = SVR_STATUS_SUCCESS;
            if (SvrMsgTransHeaderGet(messageHandle, &header) == SVR_STATUS_SUCCESS &&
                (header.type == SVR_MSG_TYPE_FIRST_REPLY || header.type == SVR_MSG_TYPE_NOTIFICATION)) {
                SvrCommQueueMessageDeliver(context, messageHandle);
            } else {
                UtlTrapRecoverable(UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA);
                MsgClose(messageHandle);
            }
        }
    }
    const svrStatusT armed = SvrEventActivate(eventPt);
    return armed != SVR_STATUS_SUCCESS ? armed : status;
}

}  // namespace

svrStatusT SvrInterruptRxQueueCreate(svrThreadContextT *context, uint32_t queueLength,
                                     uint32_t overflowLimit)
{
    svrInterruptRxQueueT *queue = &context->interruptRxQueue;
    *queue = {};
    if (queueLength == 0)
        return SVR_STATUS_SUCCESS;

    const uint32_t slotCount = queueLength + 1;
    queue->slots = static_cast<svrInterruptRxSlotT *>(
        UtlMallocNoTrap(sizeof(svrInterruptRxSlotT) * slotCount));
    if (queue->slots == nullptr)
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    BOOL complete = TRUE;
    for (uint32_t index = 0; index < slotCount; ++index) {
        queue->slots[index] = {};
        queue->slots[index].copiedMsgPt =
            static_cast<uint8_t *>(UtlMallocNoTrap(SVR_INTERRUPT_RX_BUFFER_SIZE));
        complete = complete && queue->slots[index].copiedMsgPt != nullptr;
    }
    if (!complete) {
        slotsFree(queue, slotCount);
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    }
    queue->slotCount = slotCount;
    queue->overflowLimit = overflowLimit;

    osObjectT sendingEnd = 0;
    osErrorT error = OsConnectionCreatePair(&queue->connection, &sendingEnd);
    if (error == Success) {
        std::snprintf(queue->resourceName, sizeof(queue->resourceName), "int:%u",
                      context->threadHandle);
        OsResourceDelete(queue->resourceName, nullptr);
        error = OsResourceRegisterLinkable(queue->resourceName, sendingEnd, nullptr);
    }
    if (error == Success)
        error = OsActivityCreate(context->task, SVR_INTERRUPT_RX_PRIORITY, TRUE,
                                 reinterpret_cast<uintptr_t>(context), &queue->rxActivity);
    if (error == Success)
        error = OsReceiveHandlerSet(queue->rxActivity, receiveHandle);
    if (error == Success)
        error = OsSemaphoreCreateCounting(0, &queue->queueCountSemaphore);
    if (error != Success)
        return SvrOsErrorKeep(context, error);

    queue->queueEvent = SvrEventCreate(context, SVR_EVENT_KIND_INTERRUPT_RX, context->priority,
                                       queue->queueCountSemaphore, nullptr, queueEventHandle, 0);
    if (queue->queueEvent == nullptr)
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    return SvrEventActivate(queue->queueEvent);
}

svrStatusT SvrInterruptRxQueueArm(svrThreadContextT *context)
{
    svrInterruptRxQueueT *queue = &context->interruptRxQueue;
    if (queue->slotCount == 0)
        return SVR_STATUS_SUCCESS;
    slotPrepare(&queue->slots[0]);
    const osErrorT error =
        OsAsyncReceive(queue->connection, queue->rxActivity, &queue->slots[0].descriptor);
    if (error != Success)
        return SvrOsErrorKeep(context, error);
    return SVR_STATUS_SUCCESS;
}
