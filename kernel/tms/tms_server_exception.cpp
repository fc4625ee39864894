// Exceptions of the unit's processes as they reach the thread monitor: the
// OS layer reports each one to the handler below on a thread of its own
// while the raising task waits; the handler decides (tms_exception_handle.cpp)
// and, when a thread stays stopped because the reboot was refused, hands
// its thread-failure report to "Thread_Monitor" through a queue and a
// semaphore. Also primitives 3 (thread-failure subscription), 5 (last
// exception) and 9 (the exception log).
#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

#include "svr_context.h"
#include "tms_exception_int.h"
#include "tms_server_int.h"
#include "utl_trap.h"

namespace {

constexpr uint32_t reportEventPriority_f = 200;
// A thread-failure notice refused for a full queue is sent this many times
// in all, this far apart.
constexpr uint32_t noticeAttempts_f = 5;
constexpr uint32_t noticeRetryMicroseconds_f = 20000;
constexpr utlTrapCodeT noticeFailedTrap_f = 13;

// Filled by the handler, emptied by the monitor's thread.
std::mutex failuresLock_f;
std::deque<tmsThreadRefT> failures_f;
osObjectT failureSemaphore_f = 0;

// The monitor thread's own state.
std::vector<svrHandleT> subscribers_f;
std::atomic<uint32_t> notificationsDropped_f{0};

const svrMsgBlockV2T &messages() { return tmsSvrApiPt_g->messages; }

// The report's thread, or for a process that ended every registered
// thread of it.
std::vector<tmsThreadRefT> failedThreads(const osExceptionReportT *report)
{
    std::vector<tmsThreadRefT> threads;
    tmsAddressSpaceViewT view{};
    if (report->reportKind == OS_EXCEPTION_REPORT_ENDED &&
        TmsServerAddressSpaceView(report->addressSpaceId, &view))
        for (const tmsDumpThreadT &thread : view.threads)
            threads.push_back({report->addressSpaceId, thread.taskUniqueId});
    if (threads.empty())
        threads.push_back({report->addressSpaceId, report->taskUniqueId});
    return threads;
}

// Runs on a reporting thread of the OS layer. The handler's file and time
// requests need a framework context on it.
BOOL exceptionReported(const osExceptionReportT *report)
{
    if (SvrThreadContextGet() == nullptr)
        SvrThreadAdopt(SVR_THREAD_KIND_NON_FRAMEWORK);
    if (TmsExceptionHandle(report))
        return TRUE;
    for (const tmsThreadRefT &thread : failedThreads(report))
        TmsServerThreadFailureReport(thread.addressSpaceId, thread.taskUniqueId);
    return FALSE;
}

// One notice (AddressSpace, thread) to one subscriber; the send's status.
svrStatusT failureNoticeSend(svrHandleT subscriber, const tmsThreadRefT &thread)
{
    svrHandleT message = 0;
    svrStatusT status = messages().MsgCreate(&message);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    status = messages().MsgAddValue(message, thread.addressSpaceId);
    if (status == SVR_STATUS_SUCCESS)
        status = messages().MsgAddValue(message, thread.taskUniqueId);
    if (status != SVR_STATUS_SUCCESS) {
        messages().MsgClose(message);
        return status;
    }
    return TmsServerNotify(subscriber, message);
}

// A subscriber whose queue is full is given a few more tries; one that
// still cannot take the notice, or a send that fails otherwise, is a fault
// of the monitor itself: fatal trap 13.
void subscribersNotify(const tmsThreadRefT &thread)
{
    for (const svrHandleT subscriber : subscribers_f) {
        svrStatusT status = failureNoticeSend(subscriber, thread);
        for (uint32_t attempt = 1; attempt < noticeAttempts_f &&
                                   status == SVR_STATUS_CLIENT_INTERRUPT_MSG_QUEUE_IS_FULL;
             ++attempt) {
            OsSleepMicroseconds(noticeRetryMicroseconds_f);
            status = failureNoticeSend(subscriber, thread);
        }
        if (status != SVR_STATUS_SUCCESS) {
            notificationsDropped_f.fetch_add(1);
            UtlTrap(noticeFailedTrap_f);
        }
    }
}

// The monitor thread's side of the hand-over.
void failuresTake(svrHandleT eventHandle, void *)
{
    for (;;) {
        tmsThreadRefT thread{};
        {
            const std::lock_guard<std::mutex> lock(failuresLock_f);
            if (failures_f.empty())
                break;
            thread = failures_f.front();
            failures_f.pop_front();
        }
        subscribersNotify(thread);
    }
    tmsSvrApiPt_g->ServerSpecificEventActivate(eventHandle);
}

}  // namespace

void TmsServerThreadFailureReport(uint32_t addressSpaceId, uint32_t taskUniqueId)
{
    {
        const std::lock_guard<std::mutex> lock(failuresLock_f);
        failures_f.push_back({addressSpaceId, taskUniqueId});
    }
    OsSemaphoreRelease(failureSemaphore_f);
}

svrStatusT TmsServerExceptionStart()
{
    TmsServerOwnThreadEnter();
    if (OsSemaphoreCreateCounting(0, &failureSemaphore_f) != Success)
        return SVR_STATUS_OS_ERROR;
    svrHandleT eventHandle = 0;
    svrStatusT status = tmsSvrApiPt_g->ServerSpecificEventCreate(
        failureSemaphore_f, reportEventPriority_f, failuresTake, nullptr, &eventHandle);
    if (status == SVR_STATUS_SUCCESS)
        status = tmsSvrApiPt_g->ServerSpecificEventActivate(eventHandle);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    return OsExceptionHandlerRegister(exceptionReported) == Success ? SVR_STATUS_SUCCESS
                                                                    : SVR_STATUS_OS_ERROR;
}

BOOL TmsServerExceptionNotifyHandle(svrHandleT notificationHandle, svrHandleT request)
{
    messages().MsgClose(request);
    subscribers_f.push_back(notificationHandle);
    return TRUE;
}

void TmsServerExceptionNotifyStop(svrHandleT notificationHandle)
{
    std::erase(subscribers_f, notificationHandle);
}

uint32_t TmsServerNotificationsDroppedGet() { return notificationsDropped_f.load(); }

void TmsServerLastExceptionHandle(svrHandleT transactionHandle, svrHandleT request)
{
    messages().MsgClose(request);
    tmsExceptionRecordT last{};
    TmsExceptionLastGet(&last);
    uint8_t image[TMS_EXCEPTION_RECORD_SIZE];
    TmsExceptionRecordEncode(&last, image);
    svrHandleT reply = 0;
    if (messages().MsgCreate(&reply) == SVR_STATUS_SUCCESS &&
        messages().MsgAddStructure(reply, image, sizeof(image)) == SVR_STATUS_SUCCESS) {
        TmsServerReply(transactionHandle, reply);
        return;
    }
    if (reply != 0)
        messages().MsgClose(reply);
    tmsSvrApiPt_g->transactions.TransactionStop(transactionHandle);
}

void TmsServerExceptionListHandle(svrHandleT transactionHandle, svrHandleT request)
{
    messages().MsgClose(request);
    std::vector<tmsExceptionRecordT> entries;
    uint32_t status = TMS_LOG_STATUS_SUCCESS;
    {
        const std::lock_guard<std::recursive_mutex> guard(TmsExceptionStateGet()->lock);
        status = TmsExceptionLogRead(&entries);
    }
    svrHandleT reply = 0;
    if (messages().MsgCreate(&reply) != SVR_STATUS_SUCCESS) {
        tmsSvrApiPt_g->transactions.TransactionStop(transactionHandle);
        return;
    }
    if (messages().MsgAddValue(reply, status) == SVR_STATUS_SUCCESS &&
        status == TMS_LOG_STATUS_SUCCESS &&
        messages().MsgAddValue(reply, static_cast<valueT>(entries.size())) == SVR_STATUS_SUCCESS) {
        for (const tmsExceptionRecordT &entry : entries) {
            uint8_t image[TMS_EXCEPTION_RECORD_SIZE];
            TmsExceptionRecordEncode(&entry, image);
            if (messages().MsgAddStructure(reply, image, sizeof(image)) != SVR_STATUS_SUCCESS)
                break;
        }
    }
    TmsServerReply(transactionHandle, reply);
}
