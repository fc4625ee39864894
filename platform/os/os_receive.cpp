// Receive activities. A task's own activity takes its frame when the task
// collects completions and answers the sender with the result. A receive
// handler's activity is served by the agent: the frame is taken into the
// posted descriptor, the handler is called, and the sender waits until the
// handler continues the activity with the status the sender gets.
#include "os_activity.h"
#include "os_agent.h"

namespace {

osErrorT CheckDescriptor(const osBufferT *descriptor)
{
    if (descriptor == nullptr) {
        return IllegalParameter;
    }
    uint32_t type = descriptor->type & ~OS_BUFFER_RECEIVED;
    if (type != OS_BUFFER_COPY && type != OS_BUFFER_REFERENCE && type != OS_BUFFER_SUPPLIED) {
        return IllegalBufferType;
    }
    return Success;
}

// Posts the connection of a receive handler's activity to the agent.
// Call with handlerLock held.
osErrorT PostToAgent(const std::shared_ptr<osActivityRecordT> &activity)
{
    uint64_t key = 0;
    osErrorT error = OsAgentPost(activity, *activity->connection, &key);
    if (error != Success) {
        return error;
    }
    activity->agentKey = key;
    activity->handlerState = osHandlerStateT::Posted;
    return Success;
}

void AnswerDeferred(osDeferredAnswerT &deferred, osErrorT status)
{
    if (deferred.ack.Valid()) {
        OsConnectionFrameAnswer(deferred.ack.Get(), deferred.sequence, status);
        deferred.ack.Reset(-1);
    }
}

}  // namespace

osErrorT OsReceiveHandlerSet(osObjectT activity,
                             void (*handler)(uintptr_t identification, osErrorT completion))
{
    std::shared_ptr<osActivityRecordT> record;
    osErrorT error = OsObjectFindKind(activity, osKindT::Activity, &record);
    if (error != Success) {
        return error;
    }
    if (record->receiveHandler == FALSE) {
        return IllegalActivity;
    }
    std::lock_guard guard(record->handlerLock);
    record->handler = handler;
    return Success;
}

osErrorT OsAsyncReceive(osObjectT connection, osObjectT activity, osBufferT *descriptor)
{
    osErrorT error = CheckDescriptor(descriptor);
    if (error != Success) {
        return error;
    }
    std::shared_ptr<osActivityRecordT> record;
    error = OsObjectFindKind(activity, osKindT::Activity, &record);
    if (error != Success) {
        return error;
    }
    std::shared_ptr<osConnectionRecordT> end;
    error = OsObjectFindKind(connection, osKindT::Connection, &end);
    if (error != Success) {
        return error;
    }
    if (record->receiveHandler == FALSE) {
        return OsActivityPost(*record, std::move(end), descriptor);
    }
    std::lock_guard guard(record->handlerLock);
    if (record->handler == nullptr) {
        return IllegalActivity;
    }
    if (record->handlerState != osHandlerStateT::Idle) {
        return ActivityBusy;
    }
    record->connection = std::move(end);
    record->handlerDescriptor = descriptor;
    return PostToAgent(record);
}

osErrorT OsActivityContinueWithUserStatus(osObjectT activity, osErrorT status)
{
    std::shared_ptr<osActivityRecordT> record;
    osErrorT error = OsObjectFindKind(activity, osKindT::Activity, &record);
    if (error != Success) {
        return error;
    }
    std::lock_guard guard(record->handlerLock);
    if (record->handlerState != osHandlerStateT::AwaitingStatus) {
        return ActivityIdle;
    }
    AnswerDeferred(record->deferred, status);
    record->handlerState = osHandlerStateT::Idle;
    record->connection.reset();
    return Success;
}

void OsReceiveHandlerWithdraw(osActivityRecordT &activity)
{
    if (activity.receiveHandler == FALSE) {
        return;
    }
    std::lock_guard guard(activity.handlerLock);
    if (activity.handlerState == osHandlerStateT::Posted) {
        OsAgentWithdraw(activity.agentKey);
    }
    // A frame taken already is the receiver's: its sender is let go.
    AnswerDeferred(activity.deferred, Success);
    activity.handlerState = osHandlerStateT::Idle;
    activity.connection.reset();
}

void OsReceiveServe(const std::shared_ptr<osActivityRecordT> &activity, uint64_t key)
{
    std::shared_ptr<osConnectionRecordT> connection;
    osBufferT *descriptor;
    {
        std::lock_guard guard(activity->handlerLock);
        if (activity->handlerState != osHandlerStateT::Posted || activity->agentKey != key) {
            return;
        }
        activity->handlerState = osHandlerStateT::Receiving;
        connection = activity->connection;
        descriptor = activity->handlerDescriptor;
    }
    osDeferredAnswerT deferred;
    osErrorT status = OsConnectionReceiveNext(*connection, *descriptor, &deferred);
    osReceiveHandlerT handler;
    {
        std::lock_guard guard(activity->handlerLock);
        if (activity->handlerState != osHandlerStateT::Receiving) {
            // Withdrawn meanwhile: nobody will continue the sender.
            AnswerDeferred(deferred, Success);
            return;
        }
        if (status == WouldBlock) {
            // Another receiver took the frame: watch again.
            if (PostToAgent(activity) != Success) {
                activity->handlerState = osHandlerStateT::Idle;
            }
            return;
        }
        if (status == Success && deferred.ack.Valid()) {
            activity->deferred = std::move(deferred);
            activity->handlerState = osHandlerStateT::AwaitingStatus;
        } else {
            activity->handlerState = osHandlerStateT::Idle;
            activity->connection.reset();
        }
        handler = activity->handler;
    }
    handler(activity->identification, status);
}
