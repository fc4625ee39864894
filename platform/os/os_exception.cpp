// Exceptions raised by tasks: kept in the process's history and reported to
// the unit's handler while the task waits. The handler's answer resumes the
// task or keeps it parked for good; with no handler reachable a recoverable
// exception is resumed at once and a fatal one parks its task for good.
#include "os_exception.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <unordered_set>

#include "os_control.h"
#include "os_exception_wire.h"
#include "os_signal.h"
#include "os_taskobj.h"

namespace {

constexpr size_t OS_EXCEPTION_HISTORY_MAX = 64;
constexpr uint32_t OS_EXCEPTION_CLASS_MASK = 0xF8000;

struct osExceptionHistoryT {
    std::mutex lock;
    std::deque<osExceptionT> raised;
    // Texts of exceptions reported on behalf of another task, kept for the
    // history's records to point at (source names: few and short).
    std::unordered_set<std::string> texts;
};

osExceptionHistoryT &History()
{
    static osExceptionHistoryT history;
    return history;
}

bool IsRecoverable(uint32_t code)
{
    return (code & OS_EXCEPTION_CLASS_MASK) == OS_EXCEPTION_RECOVERABLE;
}

[[noreturn]] void ParkForGood()
{
    for (;;) {
        ::pause();
    }
}

// `keepText`: the record's text is not the caller's to keep, so the history
// holds a copy.
void HistoryAdd(uint32_t tid, uint32_t code, const osExceptionRecordT *record, bool keepText)
{
    osExceptionT exception = {};
    exception.taskUniqueId = tid;
    exception.code = code;
    osExceptionHistoryT &history = History();
    std::lock_guard guard(history.lock);
    if (record != nullptr) {
        exception.record = *record;
        if (keepText && record->text != nullptr) {
            exception.record.text = history.texts.emplace(record->text).first->c_str();
        }
    }
    if (history.raised.size() == OS_EXCEPTION_HISTORY_MAX) {
        history.raised.pop_front();
    }
    history.raised.push_back(exception);
}

// The name the host keeps for thread `tid` of process `pid`; empty when
// there is none.
void HostTaskNameRead(uint32_t pid, uint32_t tid, char (&name)[OS_TASK_NAME_MAX + 1])
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%u/task/%u/comm", pid, tid);
    FILE *comm = std::fopen(path, "re");
    name[0] = '\0';
    if (comm != nullptr) {
        if (std::fgets(name, sizeof name, comm) != nullptr) {
            name[::strcspn(name, "\n")] = '\0';
        }
        std::fclose(comm);
    }
}

void TaskNameOf(uint32_t tid, char (&name)[OS_TASK_NAME_MAX + 1])
{
    if (tid == static_cast<uint32_t>(::gettid()) &&
        OsTaskNameGet(OsThreadCurrent(), name, sizeof name) == Success) {
        return;
    }
    HostTaskNameRead(static_cast<uint32_t>(::getpid()), tid, name);
}

osExceptionReportT ReportOf(uint32_t tid, uint32_t code, const osExceptionRecordT *record)
{
    osExceptionReportT report = {};
    report.reportKind = OS_EXCEPTION_REPORT_FAULT;
    report.addressSpaceId = static_cast<uint32_t>(::getpid());
    OsAddressSpaceNameCopy(report.addressSpaceName);
    report.taskUniqueId = tid;
    TaskNameOf(tid, report.taskName);
    report.kind = OS_EXCEPTION_KIND_TRAP;
    report.code = code;
    OsExceptionReportRecordSet(&report, record);
    return report;
}

// The report of a task of another process made without that process's
// help: the host's name of the thread, and no AddressSpace name (only the
// process itself knows it; the handler has its own records of the unit).
osExceptionReportT ReportFor(uint32_t pid, uint32_t tid, uint32_t code,
                             const osExceptionRecordT *record)
{
    osExceptionReportT report = {};
    report.reportKind = OS_EXCEPTION_REPORT_FAULT;
    report.addressSpaceId = pid;
    report.taskUniqueId = tid;
    HostTaskNameRead(pid, tid, report.taskName);
    report.kind = OS_EXCEPTION_KIND_TRAP;
    report.code = code;
    OsExceptionReportRecordSet(&report, record);
    return report;
}

// Reports on a thread of its own; `resume` runs for the report's task when
// the handler answers TRUE.
void ReportAnswerDetached(const osExceptionReportT &report,
                          void (*resume)(uint32_t pid, uint32_t tid))
{
    std::thread([copy = report, resume]() mutable {
        // The copy's record points at its own text.
        copy.record.text = copy.text;
        if (OsExceptionReportAnswer(copy) == TRUE) {
            resume(copy.addressSpaceId, copy.taskUniqueId);
        }
    }).detach();
}

// A process that does not answer its control socket (stopped, or hung as a
// whole) cannot park its own task. It is stopped here as a whole, which
// parks the task with the rest of it, and the exception is reported on its
// behalf on a thread of its own; a resume lets the whole process go on.
osErrorT UnansweringProcessParkAndReport(uint32_t pid, uint32_t tid, uint32_t code,
                                         const osExceptionRecordT *record)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%u/task/%u", pid, tid);
    if (::access(path, F_OK) != 0) {
        return IllegalTask;
    }
    if (::kill(static_cast<pid_t>(pid), SIGSTOP) != 0) {
        return AddressSpaceNotFound;
    }
    ReportAnswerDetached(ReportFor(pid, tid, code, record), [](uint32_t stopped, uint32_t) {
        ::kill(static_cast<pid_t>(stopped), SIGCONT);
    });
    return Success;
}

}  // namespace

BOOL OsExceptionReportAnswer(const osExceptionReportT &report)
{
    BOOL resume = FALSE;
    if (OsExceptionReportDeliver(report, &resume) == Success) {
        return resume;
    }
    osExceptionHandlerT handler = OsExceptionHandlerLocal();
    if (handler != nullptr) {
        return handler(&report);
    }
    return IsRecoverable(report.code) ? TRUE : FALSE;
}

osErrorT OsExceptionRaise(uint32_t code, const osExceptionRecordT *record)
{
    uint32_t tid = static_cast<uint32_t>(::gettid());
    HistoryAdd(tid, code, record, false);
    if (OsExceptionReportAnswer(ReportOf(tid, code, record)) == TRUE) {
        return Success;
    }
    ParkForGood();
}

osErrorT OsExceptionParkAndReport(uint32_t tid, uint32_t code, const osExceptionRecordT *record)
{
    if (tid == static_cast<uint32_t>(::gettid())) {
        return OsExceptionRaise(code, record);
    }
    osErrorT error = OsSignalTaskPark(tid);
    if (error != Success) {
        return error;
    }
    osExceptionReportT report = ReportOf(tid, code, record);
    HistoryAdd(tid, code, &report.record, true);
    ReportAnswerDetached(report, [](uint32_t, uint32_t parked) { OsSignalTaskResume(parked); });
    return Success;
}

osErrorT OsExceptionRaiseOnTask(uint32_t addressSpaceId, uint32_t taskUniqueId, uint32_t code,
                                const osExceptionRecordT *record)
{
    if (addressSpaceId == static_cast<uint32_t>(::getpid())) {
        return OsExceptionParkAndReport(taskUniqueId, code, record);
    }
    const osErrorT error = OsControlParkRequest(addressSpaceId, taskUniqueId, code, record);
    if (error != TimedOut) {
        return error;
    }
    return UnansweringProcessParkAndReport(addressSpaceId, taskUniqueId, code, record);
}

osErrorT OsFaultHandlingStart()
{
    OsSignalHandlersInstall();
    osErrorT error = OsSignalStackPrepare();
    if (error != Success) {
        return error;
    }
    return OsControlStart();
}

uint32_t OsExceptionHistoryGet(osExceptionT *out, uint32_t capacity)
{
    if (out == nullptr) {
        return 0;
    }
    osExceptionHistoryT &history = History();
    std::lock_guard guard(history.lock);
    uint32_t count = 0;
    for (const osExceptionT &exception : history.raised) {
        if (count == capacity) {
            break;
        }
        out[count++] = exception;
    }
    return count;
}

void OsExceptionHistoryClear()
{
    osExceptionHistoryT &history = History();
    std::lock_guard guard(history.lock);
    history.raised.clear();
}
