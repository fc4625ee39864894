// Output leaving the print engine for the host: the redirection file through
// the file shim, and the console's synchronous write.
#include <cstdio>

#include "sysmod.h"

struct fileT {
    std::FILE *stream;
};

fileT *sysOutputRedirectFile_g = nullptr;

int32_t fileOpen(const char *name, uint32_t flags, fileT **file)
{
    if (name == nullptr || file == nullptr || (flags & (FILE_OPEN_READ | FILE_OPEN_WRITE | FILE_OPEN_APPEND)) == 0) {
        return -1;
    }
    const bool read = (flags & FILE_OPEN_READ) != 0;
    const char *mode = (flags & FILE_OPEN_APPEND) != 0 ? (read ? "a+b" : "ab")
                       : (flags & FILE_OPEN_WRITE) != 0 ? (read ? "r+b" : "wb")
                                                        : "rb";
    std::FILE *stream = std::fopen(name, mode);
    if (stream == nullptr) {
        return -1;
    }
    *file = new fileT{stream};
    return 0;
}

int32_t fileWrite(const void *buffer, uint32_t length, fileT *file)
{
    if (file == nullptr || (buffer == nullptr && length > 0)) {
        return -1;
    }
    return std::fwrite(buffer, 1, length, file->stream) == length ? 0 : -1;
}

int32_t fileClose(fileT *file)
{
    if (file == nullptr) {
        return -1;
    }
    const int result = std::fclose(file->stream);
    delete file;
    return result == 0 ? 0 : -1;
}

void asynConsoleWrite(const char *text)
{
    if (text == nullptr) {
        return;
    }
    std::fputs(text, stdout);
    std::fflush(stdout);
}
