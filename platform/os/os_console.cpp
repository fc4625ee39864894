#include "os_console.h"

#include <cerrno>
#include <unistd.h>

#include "os_error.h"

osErrorT OsConsoleWrite(const char *text, size_t length)
{
    while (length > 0) {
        const ssize_t written = write(STDERR_FILENO, text, length);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return Failure;
        }
        text += written;
        length -= static_cast<size_t>(written);
    }
    return Success;
}
