// The kernel image's boot table: further AddressSpaces of the system image
// are child processes of the kernel, the kernel executable itself started
// for another entry (the thread monitor). Each child is ended by the
// kernel's own end (parent-death signal), so a unit never leaves a process
// behind. The unit's broker learns their process ids before they run. The setting
// QUILLON_BOOT_HOLD names an entry whose process stops itself (SIGSTOP)
// before the entry runs, holding the boot there until a SIGCONT.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <climits>
#include <fcntl.h>
#include <mutex>
#include <sys/epoll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "os.h"
#include "os_activity.h"
#include "os_broker.h"
#include "os_fd.h"

namespace {

constexpr char OS_BOOT_ENTRY_ARGUMENT[] = "--boot-entry";
constexpr char OS_BOOT_SELF_PATH[] = "/proc/self/exe";
constexpr char OS_BOOT_APPLICATION_VARIABLE[] = "QUILLON_APP_IMAGE";
constexpr char OS_BOOT_HOLD_VARIABLE[] = "QUILLON_BOOT_HOLD";
constexpr uint32_t OS_BOOT_SIGNAL_STATUS_BASE = 128;

// How long a wait for an end goes without a look when a started process
// has no pidfd to tell of its end (a host without pidfd_open).
constexpr int OS_BOOT_END_LOOK_MS = 100;

// A started AddressSpace: its process and the pidfd that is readable once
// the process has ended (invalid when the host gave none).
struct osBootStartedT {
    pid_t pid;
    osFdT end;
};

// The started AddressSpaces, and an epoll instance that is readable while
// one of their pidfds is.
struct osBootTableT {
    std::mutex lock;
    std::vector<osBootStartedT> started;
    osFdT ends;
};

osBootTableT &BootTable()
{
    static osBootTableT table;
    return table;
}

// In the child, between fork and exec: only async-signal-safe calls. The
// exec error goes back through the close-on-exec pipe.
[[noreturn]] void ChildExec(const char *path, char *const argv[], pid_t parent, int report)
{
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(1);
    execv(path, argv);
    const int error = errno;
    (void)!write(report, &error, sizeof error);
    _exit(127);
}

osErrorT Start(const char *path, char *const argv[], uint32_t *addressSpaceId)
{
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return OsErrorFromErrno(errno);
    osFdT reportRead(pipeEnds[0]);
    osFdT reportWrite(pipeEnds[1]);

    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0)
        return OsErrorFromErrno(errno);
    if (child == 0)
        ChildExec(path, argv, parent, reportWrite.Get());
    reportWrite.Reset(-1);
    OsBrokerSystemImageAdd(child);

    int execError = 0;
    ssize_t got;
    do {
        got = read(reportRead.Get(), &execError, sizeof execError);
    } while (got < 0 && errno == EINTR);
    if (got > 0) {
        OsBrokerSystemImageRemove(child);
        waitpid(child, nullptr, 0);
        return OsErrorFromErrno(execError);
    }
    {
        std::lock_guard<std::mutex> guard(BootTable().lock);
        osBootTableT &table = BootTable();
        if (!table.ends.Valid())
            table.ends = osFdT(epoll_create1(EPOLL_CLOEXEC));
        osFdT end(static_cast<int>(syscall(SYS_pidfd_open, child, 0)));
        epoll_event event = {};
        event.events = EPOLLIN;
        if (end.Valid() &&
            (!table.ends.Valid() || epoll_ctl(table.ends.Get(), EPOLL_CTL_ADD, end.Get(), &event) != 0))
            end.Reset(-1);
        table.started.push_back({child, std::move(end)});
    }
    if (addressSpaceId != nullptr)
        *addressSpaceId = static_cast<uint32_t>(child);
    return Success;
}

}  // namespace

osErrorT OsBootAddressSpaceStart(const char *entry, uint32_t *addressSpaceId)
{
    if (entry == nullptr || entry[0] == '\0')
        return IllegalParameter;
    // The executable's own path as argument 0, so the new process carries
    // its name; it runs from the link, which also reaches an executable
    // started from a memory file.
    char self[PATH_MAX] = {};
    if (readlink(OS_BOOT_SELF_PATH, self, sizeof self - 1) < 0)
        return OsErrorFromErrno(errno);
    char selfLink[sizeof OS_BOOT_SELF_PATH];
    std::memcpy(selfLink, OS_BOOT_SELF_PATH, sizeof selfLink);
    char argument[sizeof OS_BOOT_ENTRY_ARGUMENT];
    std::memcpy(argument, OS_BOOT_ENTRY_ARGUMENT, sizeof argument);
    std::vector<char> name(entry, entry + std::strlen(entry) + 1);
    char *const argv[] = {self, argument, name.data(), nullptr};
    return Start(selfLink, argv, addressSpaceId);
}

const char *OsBootEntryGet(int argc, char *const argv[])
{
    if (argc < 3 || std::strcmp(argv[1], OS_BOOT_ENTRY_ARGUMENT) != 0)
        return nullptr;
    const char *hold = std::getenv(OS_BOOT_HOLD_VARIABLE);
    if (hold != nullptr && std::strcmp(hold, argv[2]) == 0)
        raise(SIGSTOP);
    return argv[2];
}

const char *OsBootApplicationPathGet()
{
    const char *path = std::getenv(OS_BOOT_APPLICATION_VARIABLE);
    return path != nullptr && path[0] != '\0' ? path : nullptr;
}

osErrorT OsBootAddressSpaceEndedCheck(BOOL *ended, uint32_t *addressSpaceId, uint32_t *status)
{
    if (ended == nullptr || addressSpaceId == nullptr || status == nullptr)
        return IllegalParameter;
    *ended = FALSE;
    std::lock_guard<std::mutex> guard(BootTable().lock);
    auto &started = BootTable().started;
    for (auto it = started.begin(); it != started.end(); ++it) {
        int waitStatus = 0;
        const pid_t pid = waitpid(it->pid, &waitStatus, WNOHANG);
        if (pid == 0)
            continue;
        OsBrokerSystemImageRemove(it->pid);
        // Closing the pidfd takes it out of the epoll instance.
        started.erase(it);
        if (pid < 0)
            return OsErrorFromErrno(errno);
        *ended = TRUE;
        *addressSpaceId = static_cast<uint32_t>(pid);
        *status = WIFSIGNALED(waitStatus)
                      ? OS_BOOT_SIGNAL_STATUS_BASE + static_cast<uint32_t>(WTERMSIG(waitStatus))
                      : static_cast<uint32_t>(WEXITSTATUS(waitStatus));
        return Success;
    }
    return Success;
}

osErrorT OsBootAddressSpaceEndWait()
{
    int ends = -1;
    int timeoutMs = -1;
    {
        std::lock_guard<std::mutex> guard(BootTable().lock);
        const osBootTableT &table = BootTable();
        ends = table.ends.Valid() ? table.ends.Get() : -1;
        for (const osBootStartedT &started : table.started) {
            if (!started.end.Valid())
                timeoutMs = OS_BOOT_END_LOOK_MS;
        }
    }
    // The epoll instance of the ends lives as long as the process.
    return OsActivityOrDescriptorWait(ends, timeoutMs);
}
