// Random bytes from the kernel's generator.
#include "os_random.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>

bool OsRandomBytes(void *buffer, size_t size)
{
    auto *bytes = static_cast<uint8_t *>(buffer);
    size_t done = 0;
    while (done < size) {
        const ssize_t got = getrandom(bytes + done, size - done, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(got);
    }
    return true;
}
