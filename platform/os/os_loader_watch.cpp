// The loader's watch of the images it started: one thread waits on their
// pidfds. An image that ends while nobody unloads it (killed by the host,
// an unhandled signal, its own exit) is reaped, its group ended and its
// record dropped, and the unit's handler is told with a report of kind
// OS_EXCEPTION_REPORT_ENDED for the image's main thread. The report is
// delivered on a thread of its own: the handler's answer does not matter
// (the process is gone) and may take long.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <sys/epoll.h>
#include <thread>
#include <unistd.h>

#include "os.h"
#include "os_exception.h"
#include "os_exception_wire.h"
#include "os_loader_int.h"

namespace {

constexpr int OS_LOADER_WATCH_EVENTS = 8;

struct osLoaderWatchT {
    pid_t owner = 0;  // the process whose thread waits on `poller`
    int poller = -1;  // epoll instance, kept open for the process's life
};

// Guarded by the loader table's lock.
osLoaderWatchT watch_f;

// The main thread's name; a zombie still has it.
void ThreadNameRead(pid_t pid, char (&name)[OS_TASK_NAME_MAX + 1])
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/comm", pid);
    name[0] = '\0';
    FILE *comm = std::fopen(path, "re");
    if (comm == nullptr) {
        return;
    }
    if (std::fgets(name, sizeof name, comm) != nullptr) {
        name[std::strcspn(name, "\n")] = '\0';
    }
    std::fclose(comm);
}

// The report of an image's end: code OS_EXCEPTION_ENDED with the signal that
// ended it or its exit status; the task is its main thread (tid = pid); the
// AddressSpace name is the name it was loaded under.
osExceptionReportT EndedReport(const osLoaderEntryT &entry, const char *taskName,
                               const siginfo_t &ended)
{
    osExceptionReportT report = {};
    report.reportKind = OS_EXCEPTION_REPORT_ENDED;
    report.addressSpaceId = static_cast<uint32_t>(entry.pid);
    std::snprintf(report.addressSpaceName, sizeof report.addressSpaceName, "%s",
                  entry.name.c_str());
    report.taskUniqueId = static_cast<uint32_t>(entry.pid);
    std::snprintf(report.taskName, sizeof report.taskName, "%s", taskName);
    report.kind = OS_EXCEPTION_KIND_TRAP;
    const uint32_t status = static_cast<uint32_t>(ended.si_status) & 0xFFFF;
    report.code = OS_EXCEPTION_ENDED | status;
    char text[64];
    std::snprintf(text, sizeof text, ended.si_code == CLD_EXITED ? "exited with status %u"
                                                                 : "ended by signal %u",
                  status);
    osExceptionRecordT record{1, static_cast<uint32_t>(std::strlen(text) + 1), text, 0};
    OsExceptionReportRecordSet(&report, &record);
    return report;
}

// The process `pid` is ready on the watch: when it is an image that ended
// and nobody unloads it, reap it and tell the handler.
void EndedHandle(pid_t pid)
{
    osLoaderTableT &table = OsLoaderTable();
    osExceptionReportT report;
    {
        std::lock_guard guard(table.lock);
        auto entry = std::find_if(table.entries.begin(), table.entries.end(),
                                  [pid](const osLoaderEntryT &e) { return e.pid == pid; });
        // Gone, being unloaded, or a stale event of an earlier process of
        // the same pid whose successor still runs.
        if (entry == table.entries.end() || entry->unloading || !OsLoaderEntryEnded(*entry, 0)) {
            return;
        }
        char taskName[OS_TASK_NAME_MAX + 1];
        ThreadNameRead(pid, taskName);
        siginfo_t ended;
        OsLoaderWatchRemove(*entry);
        OsLoaderEntryReap(*entry, &ended);
        report = EndedReport(*entry, taskName, ended);
        table.entries.erase(entry);
    }
    std::thread([report] { OsExceptionReportAnswer(report); }).detach();
}

constexpr char OS_LOADER_WATCH_THREAD_NAME[] = "Loader_Watch";

void Watch(int poller)
{
    // A new thread inherits its creator's name; the listing of the unit's
    // tasks must not show the watch under the loading thread's name.
    ::pthread_setname_np(::pthread_self(), OS_LOADER_WATCH_THREAD_NAME);
    for (;;) {
        epoll_event events[OS_LOADER_WATCH_EVENTS];
        const int ready = ::epoll_wait(poller, events, OS_LOADER_WATCH_EVENTS, -1);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        for (int i = 0; i < ready; ++i) {
            EndedHandle(static_cast<pid_t>(events[i].data.u64));
        }
    }
}

}  // namespace

osErrorT OsLoaderWatchAdd(const osLoaderEntryT &entry)
{
    if (watch_f.owner != ::getpid()) {
        // First image of this process (or a forked child of a process that
        // watched: its watching thread is not here).
        const int poller = ::epoll_create1(EPOLL_CLOEXEC);
        if (poller < 0) {
            return OsErrorFromErrno(errno);
        }
        std::thread(Watch, poller).detach();
        watch_f = {::getpid(), poller};
    }
    epoll_event event = {};
    event.events = EPOLLIN;
    event.data.u64 = static_cast<uint64_t>(entry.pid);
    if (::epoll_ctl(watch_f.poller, EPOLL_CTL_ADD, entry.pidfd.Get(), &event) != 0) {
        return OsErrorFromErrno(errno);
    }
    return Success;
}

void OsLoaderWatchRemove(const osLoaderEntryT &entry)
{
    if (watch_f.owner == ::getpid()) {
        ::epoll_ctl(watch_f.poller, EPOLL_CTL_DEL, entry.pidfd.Get(), nullptr);
    }
}
