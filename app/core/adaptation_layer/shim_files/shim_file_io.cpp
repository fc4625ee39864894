// Reading and writing an open file: blocks of bytes and text lines.
#include <algorithm>
#include <cstring>

#include "shim_file_int.h"
#include "utl_string.h"

namespace {

constexpr char LINE_END[] = "\r\n";
constexpr uint32_t LINE_END_LENGTH = 2;

// Takes the next buffer of the file as read-ahead. An empty buffer is the
// end of the file or a failure: the read's status. Bytes that came with a
// failure are used first, and the failure is due when they are used up.
int32_t aheadFill(fileOpenT *open)
{
    fileAheadForget(open);
    uint32_t error = 0;
    const uint32_t got = FileIfaceRead(open->handle, open->ahead, FILE_LINE_BUFFER_SIZE, &error);
    const int32_t status = fileStatusConvert(error);
    open->aheadLength = got;
    open->aheadStatus = got != 0 ? status : FILE_OK;
    return got != 0 ? FILE_OK : status;
}

}  // namespace

int32_t fileRead(void *buffer, uint32_t length, uint32_t *count, fileDescT *descriptor)
{
    fileOpenT *open = fileUsableGet(descriptor);
    if (open == nullptr)
        return FILE_UNUSABLE;
    if (const int32_t settled = fileBuffersSettle(open); settled != FILE_OK) {
        if (count != nullptr)
            *count = 0;
        return settled;
    }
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
    fileOpenT *open = fileUsableGet(descriptor);
    if (open == nullptr)
        return FILE_UNUSABLE;
    if (const int32_t written = fileBehindFlush(open); written != FILE_OK)
        return written;
    // The line is taken byte by byte from the read-ahead exactly as it was
    // from each read of the server: LF ends it, CR is dropped, and it stops
    // where the buffer is full, the rest staying for the next call.
    uint32_t stored = 0;
    bool any = false;
    while (stored + 1 < size) {
        if (open->aheadUsed == open->aheadLength) {
            const int32_t due = open->aheadStatus;
            if (due != FILE_OK) {
                fileAheadForget(open);
                buffer[stored] = '\0';
                return due;
            }
            const int32_t status = aheadFill(open);
            if (open->aheadLength == 0) {
                buffer[stored] = '\0';
                return !any && status == FILE_OK ? FILE_END : status;
            }
        }
        any = true;
        const char *bytes = open->ahead;
        while (open->aheadUsed < open->aheadLength && stored + 1 < size) {
            const char byte = bytes[open->aheadUsed++];
            if (byte == '\n') {
                buffer[stored] = '\0';
                return FILE_OK;
            }
            if (byte != '\r')
                buffer[stored++] = byte;
        }
    }
    buffer[stored] = '\0';
    return any ? FILE_OK : FILE_END;
}

int32_t fileWrite(const void *buffer, uint32_t length, fileDescT *descriptor)
{
    fileOpenT *open = fileUsableGet(descriptor);
    if (open == nullptr)
        return FILE_UNUSABLE;
    if (const int32_t settled = fileBuffersSettle(open); settled != FILE_OK)
        return settled;
    uint32_t error = 0;
    const uint32_t written = FileIfaceWrite(open->handle, buffer, length, &error);
    const int32_t status = fileStatusConvert(error);
    return status == FILE_OK && written != length ? FILE_WRITE_ERROR : status;
}

int32_t fileWriteAt(const void *buffer, uint32_t offset, uint32_t length, fileDescT *descriptor)
{
    fileOpenT *open = fileUsableGet(descriptor);
    if (open == nullptr)
        return FILE_UNUSABLE;
    if (const int32_t written = fileBehindFlush(open); written != FILE_OK)
        return written;
    fileAheadForget(open);
    uint32_t error = 0;
    const uint32_t written = FileIfaceWriteAt(open->handle, offset, buffer, length, &error);
    const int32_t status = fileStatusConvert(error);
    return status == FILE_OK && written != length ? FILE_WRITE_ERROR : status;
}

int32_t fileWriteLine(const char *text, fileDescT *descriptor)
{
    if (text == nullptr)
        return FILE_FAILED;
    fileOpenT *open = fileUsableGet(descriptor);
    if (open == nullptr)
        return FILE_UNUSABLE;
    if (const int32_t moved = fileAheadDrop(open); moved != FILE_OK)
        return moved;
    const uint32_t length = UtlStringLength(text);
    if (open->behindLength + length + LINE_END_LENGTH > FILE_LINE_BUFFER_SIZE) {
        if (const int32_t written = fileBehindFlush(open); written != FILE_OK)
            return written;
    }
    if (length + LINE_END_LENGTH > FILE_LINE_BUFFER_SIZE) {
        // Longer than the buffer: the text and the line end as two writes.
        const int32_t status = fileWrite(text, length, descriptor);
        return status != FILE_OK ? status : fileWrite(LINE_END, LINE_END_LENGTH, descriptor);
    }
    std::memcpy(open->behind + open->behindLength, text, length);
    std::memcpy(open->behind + open->behindLength + length, LINE_END, LINE_END_LENGTH);
    open->behindLength += length + LINE_END_LENGTH;
    return FILE_OK;
}
