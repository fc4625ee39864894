// The dynamic loader's table: one record per image it started, with the
// pidfd through which the image is watched and reaped, and the operations
// that start and stop images by name.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "os.h"
#include "os_loader_int.h"

namespace {

// The record of `name` in the locked table, or entries.end().
std::vector<osLoaderEntryT>::iterator EntryFind(osLoaderTableT &table, const char *name)
{
    return std::find_if(table.entries.begin(), table.entries.end(),
                        [name](const osLoaderEntryT &entry) { return entry.name == name; });
}

}  // namespace

osLoaderTableT &OsLoaderTable()
{
    static osLoaderTableT table;
    return table;
}

bool OsLoaderEntryEnded(const osLoaderEntryT &entry, int waitMs)
{
    pollfd ended = {entry.pidfd.Get(), POLLIN, 0};
    int ready;
    do {
        ready = poll(&ended, 1, waitMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

void OsLoaderEntryReap(const osLoaderEntryT &entry, siginfo_t *ended)
{
    // The group outlives its leader while any other member runs; the
    // leader's pid stays taken until it is reaped, so this kill reaches
    // the image's group and nothing else.
    kill(-entry.pid, SIGKILL);
    *ended = {};
    while (waitid(P_PIDFD, static_cast<id_t>(entry.pidfd.Get()), ended, WEXITED) != 0 &&
           errno == EINTR) {
    }
}

osErrorT OsLoaderLoadAndRun(const char *name, const void *address, size_t size)
{
    const std::span<const uint8_t> image(static_cast<const uint8_t *>(address),
                                         address != nullptr ? size : 0);
    if (!OsLoaderNameCheck(name) || !OsLoaderImageCheck(image))
        return OS_LOADER_IMAGE_REFUSED;
    osLoaderTableT &table = OsLoaderTable();
    std::lock_guard<std::mutex> guard(table.lock);
    if (EntryFind(table, name) != table.entries.end())
        return ResourceAlreadyExists;

    pid_t pid = 0;
    const osErrorT started = OsLoaderStart(name, image, &pid);
    if (started != Success)
        return started;
    osLoaderEntryT entry;
    entry.name = name;
    entry.pid = pid;
    entry.pidfd.Reset(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
    osErrorT watched = entry.pidfd.Valid() ? OsLoaderWatchAdd(entry) : OsErrorFromErrno(errno);
    if (watched != Success) {
        kill(-pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return watched;
    }
    table.entries.push_back(std::move(entry));
    return Success;
}

osErrorT OsLoaderUnload(const char *name, BOOL force)
{
    if (name == nullptr)
        return AddressSpaceNotFound;
    osLoaderTableT &table = OsLoaderTable();
    std::lock_guard<std::mutex> guard(table.lock);
    const auto entry = EntryFind(table, name);
    if (entry == table.entries.end())
        return AddressSpaceNotFound;
    if (!entry->unloading) {
        entry->unloading = true;
        OsLoaderWatchRemove(*entry);
    }
    kill(-entry->pid, force ? SIGKILL : SIGTERM);
    if (!OsLoaderEntryEnded(*entry, force ? OS_LOADER_KILL_WAIT_MS : 0))
        return force ? TimedOut : WouldBlock;
    siginfo_t ended;
    OsLoaderEntryReap(*entry, &ended);
    table.entries.erase(entry);
    return Success;
}

osErrorT OsLoaderAddressSpaceGet(const char *name, uint32_t *addressSpaceId)
{
    if (name == nullptr || addressSpaceId == nullptr)
        return IllegalParameter;
    osLoaderTableT &table = OsLoaderTable();
    std::lock_guard<std::mutex> guard(table.lock);
    const auto entry = EntryFind(table, name);
    if (entry == table.entries.end())
        return AddressSpaceNotFound;
    *addressSpaceId = static_cast<uint32_t>(entry->pid);
    return Success;
}
