// Passing records on: the start-up queue and its flush, the subscribers of
// each type in the order of their handles, and the drop of a record of any
// other type.
#include <atomic>
#include <deque>
#include <set>

#include "event_server_int.h"
#include "svr_context.h"
#include "utl_trap.h"

namespace {

// A record of a type the server does not know: dropped with this
// recoverable trap.
constexpr utlTrapCodeT unknownTypeTrap_f = 5;
// How often the start-up queue is looked at while it is held.
constexpr uint64_t flushPeriodMs_f = 10;

// A record as it travels, passed on byte for byte.
struct eventImageT {
    uint8_t bytes[EVENT_DATA_SIZE];
};

BOOL delivering_f = FALSE;
svrHandleT flushTimer_f = 0;
std::deque<eventImageT> queue_f;
// Read by any thread through EventServerQueueDropCountGet.
std::atomic<uint32_t> queueDrops_f{0};
std::set<svrHandleT> logSubscribers_f;
std::set<svrHandleT> diagnosticSubscribers_f;

const svrMsgBlockV2T &messages() { return eventSvrApiPt_g->messages; }

// One notification holding the record. A subscriber that cannot take it
// (its queue full, its channel lost) loses this record only.
void subscriberNotify(svrHandleT subscriber, const eventImageT &image)
{
    svrHandleT message = 0;
    if (messages().MsgCreate(&message) != SVR_STATUS_SUCCESS)
        return;
    svrHandleT transaction = 0;
    if (messages().MsgAddStructure(message, image.bytes, sizeof(image.bytes)) !=
            SVR_STATUS_SUCCESS ||
        eventSvrApiPt_g->transactions.TransactionStartNotificationOneWay(subscriber,
                                                                         &transaction) !=
            SVR_STATUS_SUCCESS) {
        messages().MsgClose(message);
        return;
    }
    if (eventSvrApiPt_g->MsgSend(transaction, message) != SVR_STATUS_SUCCESS)
        messages().MsgClose(message);  // in case the send did not take it
    eventSvrApiPt_g->transactions.TransactionStop(transaction);
}

void passOn(const eventImageT &image)
{
    eventDataT event{};
    EventDataDecode(image.bytes, &event);
    std::set<svrHandleT> subscribers;
    switch (event.type) {
    case EVENT_TYPE_LOG:
        subscribers = logSubscribers_f;
        break;
    case EVENT_TYPE_DIAGNOSTIC:
        subscribers = diagnosticSubscribers_f;
        break;
    default:
        UtlTrapRecoverable(unknownTypeTrap_f);
        return;
    }
    for (const svrHandleT subscriber : subscribers)
        subscriberNotify(subscriber, image);
}

// FALSE for a handle the list holds already: the client hears each record
// once.
BOOL subscriberAdd(std::set<svrHandleT> *list, svrHandleT notificationHandle,
                   svrHandleT request)
{
    messages().MsgClose(request);
    return list->insert(notificationHandle).second ? TRUE : FALSE;
}

// Once every registered thread of the unit has finished its
// initialisation, delivery starts: the timer stops and the queue is passed
// on in arrival order and freed.
void flush()
{
    if (delivering_f || !SvrThreadsAllInitialised())
        return;
    delivering_f = TRUE;
    if (flushTimer_f != 0)
        eventSvrApiPt_g->timers.TimerStop(flushTimer_f);
    for (; !queue_f.empty(); queue_f.pop_front())
        passOn(queue_f.front());
    std::deque<eventImageT>().swap(queue_f);
}

void flushTimerExpired(svrHandleT timerHandle, uintptr_t argument) { flush(); }

}  // namespace

void EventServerLogSendHandle(svrHandleT transaction, svrHandleT request)
{
    eventImageT image{};
    const svrStatusT removed = messages().MsgRemoveStructure(request, image.bytes,
                                                             sizeof(image.bytes));
    messages().MsgClose(request);
    eventSvrApiPt_g->transactions.TransactionStop(transaction);
    // A request without a record, or with one longer than a record, is not
    // an event: dropped as bad data. A shorter one reads as zero-filled.
    if (removed != SVR_STATUS_SUCCESS) {
        UtlTrapRecoverable(UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA);
        return;
    }
    if (delivering_f) {
        passOn(image);
        return;
    }
    if (queue_f.size() < EVENT_SERVER_QUEUE_MAX)
        queue_f.push_back(image);
    else
        queueDrops_f.fetch_add(1);
    flush();
}

void EventServerFlushTimerStart()
{
    const svrTimerBlockT &timers = eventSvrApiPt_g->timers;
    if (timers.TimerCreate(flushPeriodMs_f, TRUE, flushTimerExpired, 0, &flushTimer_f) !=
        SVR_STATUS_SUCCESS)
        return;
    if (timers.TimerStart(flushTimer_f) != SVR_STATUS_SUCCESS) {
        timers.TimerDelete(flushTimer_f);
        flushTimer_f = 0;
    }
}

uint32_t EventServerQueueDropCountGet() { return queueDrops_f.load(); }

BOOL EventServerLogNotifyHandle(svrHandleT notificationHandle, svrHandleT request)
{
    return subscriberAdd(&logSubscribers_f, notificationHandle, request);
}

BOOL EventServerDiagnosticsNotifyHandle(svrHandleT notificationHandle, svrHandleT request)
{
    return subscriberAdd(&diagnosticSubscribers_f, notificationHandle, request);
}

void EventServerNotifyStop(svrHandleT notificationHandle)
{
    logSubscribers_f.erase(notificationHandle);
    diagnosticSubscribers_f.erase(notificationHandle);
}
