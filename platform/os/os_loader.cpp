// The dynamic loader's table: one record per image it started, with the
// pidfd through which the image is watched and reaped, and the operations
// that start and stop images by name.
#include <algorithm>
#include <csignal>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "os.h"
#include "os_fd.h"
#include "os_loader_int.h"

namespace {

struct osLoaderEntryT {
    std::string name;
    pid_t pid = 0;
    osFdT pidfd;
};

struct osLoaderTableT {
    std::mutex lock;
    std::vector<osLoaderEntryT> entries;
};

osLoaderTableT &LoaderTable()
{
    static osLoaderTableT table;
    return table;
}

// The record of `name` in the locked table, or entries.end().
std::vector<osLoaderEntryT>::iterator EntryFind(osLoaderTableT &table, const char *name)
{
    return std::find_if(table.entries.begin(), table.entries.end(),
                        [name](const osLoaderEntryT &entry) { return entry.name == name; });
}

// Reaps the image's first process when it ends within `waitMs`; TRUE when
// it has been reaped.
bool EntryReap(const osLoaderEntryT &entry, int waitMs)
{
    pollfd ended = {entry.pidfd.Get(), POLLIN, 0};
    int ready;
    do {
        ready = poll(&ended, 1, waitMs);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return false;
    siginfo_t info = {};
    return waitid(P_PIDFD, static_cast<id_t>(entry.pidfd.Get()), &info, WEXITED) == 0;
}

}  // namespace

osErrorT OsLoaderLoadAndRun(const char *name, const void *address, size_t size)
{
    const std::span<const uint8_t> image(static_cast<const uint8_t *>(address),
                                         address != nullptr ? size : 0);
    if (!OsLoaderNameCheck(name) || !OsLoaderImageCheck(image))
        return OS_LOADER_IMAGE_REFUSED;
    osLoaderTableT &table = LoaderTable();
    std::lock_guard<std::mutex> guard(table.lock);
    if (EntryFind(table, name) != table.entries.end())
        return ResourceAlreadyExists;

    pid_t pid = 0;
    const osErrorT started = OsLoaderStart(name, image, &pid);
    if (started != Success)
        return started;
    osFdT pidfd(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
    if (!pidfd.Valid()) {
        const int error = errno;
        kill(-pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return OsErrorFromErrno(error);
    }
    table.entries.push_back({name, pid, std::move(pidfd)});
    return Success;
}

osErrorT OsLoaderUnload(const char *name, BOOL force)
{
    if (name == nullptr)
        return AddressSpaceNotFound;
    osLoaderTableT &table = LoaderTable();
    std::lock_guard<std::mutex> guard(table.lock);
    const auto entry = EntryFind(table, name);
    if (entry == table.entries.end())
        return AddressSpaceNotFound;
    kill(-entry->pid, force ? SIGKILL : SIGTERM);
    if (!EntryReap(*entry, force ? OS_LOADER_KILL_WAIT_MS : 0))
        return force ? TimedOut : WouldBlock;
    // The group outlives its leader while any other member runs.
    kill(-entry->pid, SIGKILL);
    table.entries.erase(entry);
    return Success;
}

osErrorT OsLoaderAddressSpaceGet(const char *name, uint32_t *addressSpaceId)
{
    if (name == nullptr || addressSpaceId == nullptr)
        return IllegalParameter;
    osLoaderTableT &table = LoaderTable();
    std::lock_guard<std::mutex> guard(table.lock);
    const auto entry = EntryFind(table, name);
    if (entry == table.entries.end())
        return AddressSpaceNotFound;
    *addressSpaceId = static_cast<uint32_t>(entry->pid);
    return Success;
}
