// Reading the memory of another process of the unit (a parked one, for a
// core dump). The remote range is read page by page within one call, so a
// range that runs into unmapped memory still gives the bytes before it.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <sys/uio.h>
#include <unistd.h>

#include "os.h"
#include "os_fd.h"

namespace {

constexpr size_t OS_MEMORY_PIECES_MAX = 64;  // remote pieces per host call

size_t PageSize()
{
    static const size_t size = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

osErrorT ReadError(int error)
{
    switch (error) {
    case EPERM:
        return PermissionDenied;
    case ESRCH:
        return AddressSpaceNotFound;
    default:
        return OsErrorFromErrno(error);
    }
}

}  // namespace

osErrorT OsProcessMemoryRead(uint32_t addressSpaceId, uint64_t address, void *buffer, size_t size,
                             size_t *copied)
{
    if (copied == nullptr || (buffer == nullptr && size != 0)) {
        return IllegalParameter;
    }
    *copied = 0;
    if (addressSpaceId == 0) {
        return AddressSpaceNotFound;
    }
    if (address > UINTPTR_MAX || size > UINTPTR_MAX - address) {
        return IllegalParameter;
    }
    uint8_t *into = static_cast<uint8_t *>(buffer);
    size_t done = 0;
    while (done < size) {
        iovec remote[OS_MEMORY_PIECES_MAX];
        size_t pieces = 0;
        size_t asked = 0;
        while (pieces < OS_MEMORY_PIECES_MAX && done + asked < size) {
            const uintptr_t at = static_cast<uintptr_t>(address + done + asked);
            const size_t toPageEnd = PageSize() - at % PageSize();
            const size_t length = std::min(toPageEnd, size - done - asked);
            remote[pieces++] = {reinterpret_cast<void *>(at), length};
            asked += length;
        }
        iovec local = {into + done, asked};
        const ssize_t read = ::process_vm_readv(static_cast<pid_t>(addressSpaceId), &local, 1,
                                                remote, pieces, 0);
        if (read < 0) {
            if (errno == EFAULT && done != 0) {
                break;  // the range ran into unmapped memory
            }
            return errno == EFAULT ? IllegalParameter : ReadError(errno);
        }
        done += static_cast<size_t>(read);
        *copied = done;
        if (static_cast<size_t>(read) < asked) {
            break;
        }
    }
    return Success;
}
