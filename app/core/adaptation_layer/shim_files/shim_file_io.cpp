// Reading and writing an open file: blocks of bytes and text lines.
#include <algorithm>

#include "shim_file_int.h"
#include "utl_string.h"

namespace {

constexpr char LINE_END[] = "\r\n";
constexpr uint32_t LINE_END_LENGTH = 2;
// The most a line read asks the file server for at once.
constexpr uint32_t LINE_CHUNK_SIZE = 256;

}  // namespace

int32_t fileRead(void *buffer, uint32_t length, uint32_t *count, fileDescT *descriptor)
{
    const fileOpenT *open = fileUsableGet(descriptor);
    if (open == nullptr)
        return FILE_UNUSABLE;
    uint32_t error = 0;
    const uint32_t got = FileIfaceRead(open->handle, buffer, length, &error);
    if (count != nullptr)
        *count = got;
    return got == 0 ? FILE_END : fileStatusConvert(error);
}

int32_t fileReadLine(char *buffer, uint32_t size, fileDescT *descriptor)
{
    if (buffer == nullptr || size < 1)
        return FILE_FAILED;
    const fileOpenT *open = fileUsableGet(descriptor);
    if (open == nullptr)
        return FILE_UNUSABLE;
    // Reads ahead in chunks and moves the position back to just after the
    // line end, so that nothing after the line is taken from the file and a
    // line costs two requests rather than one per byte.
    uint32_t stored = 0;
    bool any = false;
    while (stored + 1 < size) {
        char chunk[LINE_CHUNK_SIZE];
        const uint32_t wanted = std::min<uint32_t>(LINE_CHUNK_SIZE, size - 1 - stored);
        uint32_t error = 0;
        const uint32_t got = FileIfaceRead(open->handle, chunk, wanted, &error);
        const int32_t status = fileStatusConvert(error);
        if (got == 0) {
            buffer[stored] = '\0';
            return !any && status == FILE_OK ? FILE_END : status;
        }
        any = true;
        uint32_t used = 0;
        bool ended = false;
        while (used < got && stored + 1 < size) {
            const char byte = chunk[used++];
            if (byte == '\n') {
                ended = true;
                break;
            }
            if (byte != '\r')
                buffer[stored++] = byte;
        }
        if (used < got && !FileIfaceSeek(open->handle, static_cast<int64_t>(used) - got, FILE_SEEK_CURRENT, &error)) {
            buffer[stored] = '\0';
            return fileStatusConvert(error) != FILE_OK ? fileStatusConvert(error) : FILE_READ_ERROR;
        }
        if (ended || status != FILE_OK) {
            buffer[stored] = '\0';
            return status;
        }
    }
    buffer[stored] = '\0';
    return any ? FILE_OK : FILE_END;
}

int32_t fileWrite(const void *buffer, uint32_t length, fileDescT *descriptor)
{
    const fileOpenT *open = fileUsableGet(descriptor);
    if (open == nullptr)
        return FILE_UNUSABLE;
    uint32_t error = 0;
    const uint32_t written = FileIfaceWrite(open->handle, buffer, length, &error);
    const int32_t status = fileStatusConvert(error);
    return status == FILE_OK && written != length ? FILE_WRITE_ERROR : status;
}

int32_t fileWriteAt(const void *buffer, uint32_t offset, uint32_t length, fileDescT *descriptor)
{
    const fileOpenT *open = fileUsableGet(descriptor);
    if (open == nullptr)
        return FILE_UNUSABLE;
    uint32_t error = 0;
    const uint32_t written = FileIfaceWriteAt(open->handle, offset, buffer, length, &error);
    const int32_t status = fileStatusConvert(error);
    return status == FILE_OK && written != length ? FILE_WRITE_ERROR : status;
}

int32_t fileWriteLine(const char *text, fileDescT *descriptor)
{
    if (text == nullptr)
        return FILE_FAILED;
    const int32_t status = fileWrite(text, UtlStringLength(text), descriptor);
    if (status != FILE_OK)
        return status;
    return fileWrite(LINE_END, LINE_END_LENGTH, descriptor);
}
