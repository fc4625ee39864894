// Exceptions of the unit's processes. The OS layer reports each one to the
// handler below on its own thread while the raising task waits. The
// handler hands the report to the thread "Thread_Monitor" through a queue
// and a semaphore, then decides: a recoverable framework trap resumes the
// task; any other exception is announced on the console and reboots the
// unit through the kernel. There each report becomes a 348-byte record of
// the exception log (kept in memory, oldest dropped first) and, when the
// thread stays stopped (the reboot did not happen), a thread-failure
// notice to every subscriber.
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <vector>

#include "char_session.h"
#include "kernel_syscall.h"
#include "time_interface.h"
#include "tms_server_int.h"
#include "utl_trap.h"

namespace {

// The console texts of the decision: %s is the AddressSpace's name.
constexpr char partitionRecoverable_f[] =
    "\r\n ERROR: Process partition %s generated a recoverable exception\r\n";
constexpr char partitionContinuing_f[] = " Info:  Continuing process partition %s\r\n";
constexpr char partitionFatal_f[] = "\r\n ERROR: Process partition %s generated an EXCEPTION\r\n";
constexpr char systemRecoverable_f[] = "\r\n ERROR: System recoverable exception - Continuing\r\n";
constexpr char systemFatal_f[] = "\r\n ERROR: System exception - rebooting the switch\r\n";

// Recoverable framework traps, the only exceptions a partition survives.
constexpr uint32_t recoverableFirst_f = 0x28000;
constexpr uint32_t recoverableLast_f = 0x2FFFF;

constexpr uint32_t exceptionsKept_f = 100;
constexpr uint32_t reportEventPriority_f = 200;
// A thread-failure notice refused for a full queue is sent this many times
// in all, this far apart.
constexpr uint32_t noticeAttempts_f = 5;
constexpr uint32_t noticeRetryMicroseconds_f = 20000;
constexpr utlTrapCodeT noticeFailedTrap_f = 13;

struct reportT {
    tmsExceptionRecordT record;
    uint32_t addressSpaceId;
    uint32_t taskUniqueId;
};

// Filled by the handler, emptied by the monitor's thread.
std::mutex reportsLock_f;
std::deque<reportT> reports_f;
osObjectT reportSemaphore_f = 0;

// The monitor thread's own state.
std::deque<tmsExceptionRecordT> log_f;  // oldest first
tmsExceptionRecordT lastException_f{};
uint32_t nextSequenceKey_f = 1;
std::vector<svrHandleT> subscribers_f;
uint32_t monitorAddressSpaceId_f = 0;
uint32_t monitorTaskUniqueId_f = 0;
std::atomic<uint32_t> notificationsDropped_f{0};
// The AddressSpaces of the system image, as their registrations said.
std::mutex systemImageLock_f;
std::set<uint32_t> systemImage_f;

const svrMsgBlockV2T &messages() { return tmsSvrApiPt_g->messages; }

BOOL recoverable(uint32_t code)
{
    return code >= recoverableFirst_f && code <= recoverableLast_f ? TRUE : FALSE;
}

BOOL inSystemImage(uint32_t addressSpaceId)
{
    const std::lock_guard<std::mutex> lock(systemImageLock_f);
    return systemImage_f.contains(addressSpaceId) ? TRUE : FALSE;
}

// The decision on one exception: TRUE when the partition continues. Any
// exception but a recoverable trap reboots the unit, whichever AddressSpace
// raised it; FALSE comes back only when the reboot request returned. The
// reports go to the process's own console: this thread has no framework
// context to reach the UART service with.
BOOL exceptionDecide(uint32_t addressSpaceId, const char *addressSpaceName, uint32_t code)
{
    const BOOL continues = recoverable(code);
    charSessionT session{};
    const BOOL printing = CharSessionOpenConsole(&session) == CHAR_SESSION_STATUS_SUCCESS;
    if (printing) {
        if (inSystemImage(addressSpaceId)) {
            CharSessionPrintfDirect(&session, continues ? systemRecoverable_f : systemFatal_f);
        } else if (continues) {
            CharSessionPrintfDirect(&session, partitionRecoverable_f, addressSpaceName);
            CharSessionPrintfDirect(&session, partitionContinuing_f, addressSpaceName);
        } else {
            CharSessionPrintfDirect(&session, partitionFatal_f, addressSpaceName);
        }
    }
    if (!continues) {
        if (printing)
            CharSessionFlush(&session);
        osErrorT status = Success;
        OsSystemCall(SYSTEM_CALL_REBOOT, &status, nullptr, 0, nullptr);
    }
    if (printing)
        CharSessionClose(&session);
    return continues;
}

uint32_t recordKind(const osExceptionReportT *report)
{
    if (report->kind == OS_EXCEPTION_KIND_TRAP)
        return recoverable(report->code) ? TMS_EXCEPTION_KIND_RECOVERABLE_TRAP
                                         : TMS_EXCEPTION_KIND_TRAP;
    return report->kind;
}

// Runs on the OS layer's reporting thread.
BOOL exceptionReported(const osExceptionReportT *report)
{
    reportT entry{};
    TmsServerTextCopy(entry.record.threadName, report->taskName);
    TmsServerTextCopy(entry.record.partitionName, report->addressSpaceName);
    entry.record.kind = recordKind(report);
    entry.record.code = report->code;
    entry.addressSpaceId = report->addressSpaceId;
    entry.taskUniqueId = report->taskUniqueId;
    {
        const std::lock_guard<std::mutex> lock(reportsLock_f);
        reports_f.push_back(entry);
    }
    OsSemaphoreRelease(reportSemaphore_f);
    return exceptionDecide(report->addressSpaceId, report->addressSpaceName, report->code);
}

// One notice (AddressSpace, thread) to one subscriber; the send's status.
svrStatusT failureNoticeSend(svrHandleT subscriber, uint32_t addressSpaceId,
                             uint32_t taskUniqueId)
{
    svrHandleT message = 0;
    svrStatusT status = messages().MsgCreate(&message);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    status = messages().MsgAddValue(message, addressSpaceId);
    if (status == SVR_STATUS_SUCCESS)
        status = messages().MsgAddValue(message, taskUniqueId);
    if (status != SVR_STATUS_SUCCESS) {
        messages().MsgClose(message);
        return status;
    }
    return TmsServerNotify(subscriber, message);
}

// A subscriber whose queue is full is given a few more tries; one that
// still cannot take the notice, or a send that fails otherwise, is a fault
// of the monitor itself: fatal trap 13.
void subscribersNotify(uint32_t addressSpaceId, uint32_t taskUniqueId)
{
    for (const svrHandleT subscriber : subscribers_f) {
        svrStatusT status = failureNoticeSend(subscriber, addressSpaceId, taskUniqueId);
        for (uint32_t attempt = 1; attempt < noticeAttempts_f &&
                                   status == SVR_STATUS_CLIENT_INTERRUPT_MSG_QUEUE_IS_FULL;
             ++attempt) {
            OsSleepMicroseconds(noticeRetryMicroseconds_f);
            status = failureNoticeSend(subscriber, addressSpaceId, taskUniqueId);
        }
        if (status != SVR_STATUS_SUCCESS) {
            notificationsDropped_f.fetch_add(1);
            UtlTrap(noticeFailedTrap_f);
        }
    }
}

// The local time as the time service gives it; all zero when it cannot be
// read (no time service in the AddressSpace yet).
void recordStamp(tmsExceptionRecordT *record)
{
    utlCalendarTimeT now{};
    if (TimeIfaceLocalTimeGet(&now) != TIME_SUCCESS)
        now = {};
    record->localTime = now;
}

void recordLog(tmsExceptionRecordT *record)
{
    recordStamp(record);
    record->sequenceKey = nextSequenceKey_f++;
    log_f.push_back(*record);
    if (log_f.size() > exceptionsKept_f)
        log_f.pop_front();
    lastException_f = *record;
}

// The monitor thread's side of the hand-over.
void reportsTake(svrHandleT eventHandle, void *argument)
{
    for (;;) {
        reportT entry{};
        {
            const std::lock_guard<std::mutex> lock(reportsLock_f);
            if (reports_f.empty())
                break;
            entry = reports_f.front();
            reports_f.pop_front();
        }
        recordLog(&entry.record);
        // Only a thread that stays stopped has failed: a recoverable trap
        // (a refused notice among them) is logged but not announced, and
        // the monitor does not announce its own.
        if (!recoverable(entry.record.code) &&
            (entry.addressSpaceId != monitorAddressSpaceId_f ||
             entry.taskUniqueId != monitorTaskUniqueId_f))
            subscribersNotify(entry.addressSpaceId, entry.taskUniqueId);
    }
    tmsSvrApiPt_g->ServerSpecificEventActivate(eventHandle);
}

}  // namespace

void TmsServerSystemImageNote(uint32_t addressSpaceId)
{
    const std::lock_guard<std::mutex> lock(systemImageLock_f);
    systemImage_f.insert(addressSpaceId);
}

svrStatusT TmsServerExceptionStart()
{
    monitorAddressSpaceId_f = OsAddressSpaceUniqueIdGet();
    OsThreadIdGet(OsThreadCurrent(), &monitorTaskUniqueId_f);
    // The monitor's own thread first, so that its exceptions are decided
    // as the system image's.
    TmsServerOwnThreadEnter();
    if (OsSemaphoreCreateCounting(0, &reportSemaphore_f) != Success)
        return SVR_STATUS_OS_ERROR;
    svrHandleT eventHandle = 0;
    svrStatusT status = tmsSvrApiPt_g->ServerSpecificEventCreate(
        reportSemaphore_f, reportEventPriority_f, reportsTake, nullptr, &eventHandle);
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
    uint8_t image[TMS_EXCEPTION_RECORD_SIZE];
    TmsExceptionRecordEncode(&lastException_f, image);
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
    svrHandleT reply = 0;
    if (messages().MsgCreate(&reply) != SVR_STATUS_SUCCESS) {
        tmsSvrApiPt_g->transactions.TransactionStop(transactionHandle);
        return;
    }
    if (messages().MsgAddValue(reply, TMS_STATUS_SUCCESS) == SVR_STATUS_SUCCESS &&
        messages().MsgAddValue(reply, static_cast<valueT>(log_f.size())) == SVR_STATUS_SUCCESS) {
        for (const tmsExceptionRecordT &record : log_f) {
            uint8_t image[TMS_EXCEPTION_RECORD_SIZE];
            TmsExceptionRecordEncode(&record, image);
            if (messages().MsgAddStructure(reply, image, sizeof(image)) != SVR_STATUS_SUCCESS)
                break;
        }
    }
    TmsServerReply(transactionHandle, reply);
}
