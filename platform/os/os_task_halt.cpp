// Halting a thread of any process of the unit for good: the halt signal goes
// to that one thread, whose handler keeps it stopped. A process that never
// started its exception services has no such handler, and the signal's
// default action would end the whole process, so it is not sent there.
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

#include "os.h"
#include "os_signal.h"

namespace {

constexpr char OS_HALT_CAUGHT_FIELD[] = "SigCgt:";

// Reads the caught-signal mask of thread `tid` of process `pid` from /proc:
// AddressSpaceNotFound or IllegalTask when the process or thread is not there.
osErrorT CaughtSignalsGet(uint32_t pid, uint32_t tid, uint64_t *caught)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%u", pid);
    if (::access(path, F_OK) != 0) {
        return AddressSpaceNotFound;
    }
    std::snprintf(path, sizeof path, "/proc/%u/task/%u/status", pid, tid);
    FILE *status = std::fopen(path, "re");
    if (status == nullptr) {
        return IllegalTask;
    }
    char line[128];
    osErrorT result = IllegalTask;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, OS_HALT_CAUGHT_FIELD, sizeof OS_HALT_CAUGHT_FIELD - 1) == 0) {
            char *end = nullptr;
            *caught = std::strtoull(line + sizeof OS_HALT_CAUGHT_FIELD - 1, &end, 16);
            result = end != line + sizeof OS_HALT_CAUGHT_FIELD - 1 ? Success : IllegalTask;
            break;
        }
    }
    std::fclose(status);
    return result;
}

}  // namespace

osErrorT OsTaskHalt(uint32_t addressSpaceId, uint32_t taskUniqueId)
{
    if (addressSpaceId == 0) {
        return AddressSpaceNotFound;
    }
    if (taskUniqueId == 0) {
        return IllegalTask;
    }
    if (addressSpaceId == static_cast<uint32_t>(::getpid())) {
        OsSignalHandlersInstall();
    }
    uint64_t caught = 0;
    osErrorT error = CaughtSignalsGet(addressSpaceId, taskUniqueId, &caught);
    if (error != Success) {
        return error;
    }
    const int signal = OsSignalHaltNumber();
    if ((caught >> (signal - 1) & 1) == 0) {
        return OperationNotSupported;
    }
    if (::syscall(SYS_tgkill, addressSpaceId, taskUniqueId, signal) != 0) {
        return errno == EPERM ? PermissionDenied : IllegalTask;
    }
    return Success;
}
