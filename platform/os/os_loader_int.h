// The dynamic loader's table, its checks, its process start and its watch
// of the started processes. Internal to the operating-system layer.
#pragma once

#include <csignal>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

#include "os_error.h"
#include "os_fd.h"

// One image the loader started: its name, its process and the pidfd through
// which it is watched and reaped. `unloading` is set once OsLoaderUnload
// has been asked to stop it: from then on its end is the unload's, never
// reported.
struct osLoaderEntryT {
    std::string name;
    pid_t pid = 0;
    osFdT pidfd;
    bool unloading = false;
};

struct osLoaderTableT {
    std::mutex lock;  // guards the entries; the watch takes it too
    std::vector<osLoaderEntryT> entries;
};

// The process's loader table.
osLoaderTableT &OsLoaderTable();
// TRUE when the entry's process has ended within `waitMs` (it stays a zombie
// until reaped).
bool OsLoaderEntryEnded(const osLoaderEntryT &entry, int waitMs);
// Ends what is left of the entry's process group and reaps its ended
// process; *ended tells how it ended.
void OsLoaderEntryReap(const osLoaderEntryT &entry, siginfo_t *ended);

// Starts watching the entry's process (the table locked): when it ends
// while not unloading, its group is ended, it is reaped, its record dropped
// and a report of kind OS_EXCEPTION_REPORT_ENDED delivered to the unit's
// handler on a thread of its own. The watch runs on a thread the first call
// starts. The host's reason when the process cannot be watched.
osErrorT OsLoaderWatchAdd(const osLoaderEntryT &entry);
// Stops watching the entry's process (the table locked); called before its
// pidfd is closed.
void OsLoaderWatchRemove(const osLoaderEntryT &entry);

// TRUE for a loader name: 1 to OS_LOADER_NAME_MAX characters from [a-z0-9_].
bool OsLoaderNameCheck(const char *name);
// TRUE when the bytes start with an ELF header of an executable (or a
// position-independent one) for this host: class, byte order and machine.
bool OsLoaderImageCheck(std::span<const uint8_t> image);

// Start the checked image under the checked name in a forked child that
// leads a process group of its own, is ended by the end of the calling
// thread, keeps only descriptors 0 to 2 and the unit's environment, and gets
// the name as its argument 0. Success once the child runs the image;
// otherwise the exec error, the child reaped. OsLoaderStart runs it from an
// anonymous memory file, and from a private directory when the host refuses
// to execute memory files; OsLoaderStartFromDirectory takes the second route
// only: the image is written there under the name, run, and the file and
// directory are removed again once the child runs.
osErrorT OsLoaderStart(const char *name, std::span<const uint8_t> image, pid_t *child);
osErrorT OsLoaderStartFromDirectory(const char *name, std::span<const uint8_t> image,
                                    pid_t *child);
