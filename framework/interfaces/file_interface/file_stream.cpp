// Streams in the manner of a buffered-file library (open with a mode string,
// read, write, seek, tell, close) over the routed file operations. A text
// stream (a mode without "b") moves no data through read and write.
#include "file_interface_int.h"
#include "utl_memory.h"
#include "utl_string.h"

namespace {

struct streamModeT {
    const char *text;
    uint32_t openMode;
};

constexpr uint32_t readOnly_f = FILE_MODE_READ;
constexpr uint32_t writeNew_f = FILE_MODE_WRITE | FILE_MODE_CREATE;
constexpr uint32_t append_f = FILE_MODE_APPEND | FILE_MODE_CREATE;
constexpr uint32_t readWrite_f = FILE_MODE_READ | FILE_MODE_WRITE;

constexpr streamModeT streamModes_f[] = {
    {"r", readOnly_f},
    {"rb", readOnly_f},
    {"w", writeNew_f},
    {"wb", writeNew_f},
    {"a", append_f},
    {"ab", append_f},
    {"r+", readWrite_f},
    {"r+b", readWrite_f},
    {"rb+", readWrite_f},
    {"w+", writeNew_f | FILE_MODE_READ},
    {"w+b", writeNew_f | FILE_MODE_READ},
    {"wb+", writeNew_f | FILE_MODE_READ},
    {"a+", append_f | FILE_MODE_READ},
    {"a+b", append_f | FILE_MODE_READ},
    {"ab+", append_f | FILE_MODE_READ},
};

// The open mode of a mode string; FALSE when it is not one of the table's.
BOOL streamModeFind(const char *text, uint32_t *openMode)
{
    for (const streamModeT &mode : streamModes_f) {
        if (UtlStringEqual(text, mode.text)) {
            *openMode = mode.openMode;
            return TRUE;
        }
    }
    return FALSE;
}

// The bytes of count items of size bytes; 0 when that is nothing or more
// than one transfer can move.
uint32_t streamLength(uint32_t size, uint32_t count)
{
    const uint64_t total = static_cast<uint64_t>(size) * count;
    return total > UINT32_MAX ? 0 : static_cast<uint32_t>(total);
}

}  // namespace

fileStreamT *FileStreamOpen(const char *name, const char *mode)
{
    auto *stream = static_cast<fileStreamT *>(UtlMallocNoTrap(sizeof(fileStreamT)));
    if (stream == nullptr)
        return nullptr;
    char copied[FILE_NAME_MAX + 1];
    uint32_t openMode = 0;
    uint32_t errorWord = 0;
    if (name == nullptr || mode == nullptr) {
        FileIfaceRefuseNull(nullptr);
    } else if (UtlStringCopyBounded(copied, name, FILE_NAME_MAX) != 0) {
        FileIfaceRefuse(FILE_STATUS_NAME_TOO_LONG, nullptr);
    } else if (!streamModeFind(mode, &openMode)) {
        FileIfaceRefuse(FILE_STATUS_INVALID_ARGUMENTS, nullptr);
    } else {
        stream->textFlag = UtlStringFindChar(mode, 'b') == nullptr ? 1 : 0;
        stream->handle = FileIfaceRoutedOpen(copied, openMode, &errorWord);
        if (errorWord == 0)
            return stream;
    }
    UtlFree(stream);
    return nullptr;
}

uint32_t FileStreamRead(void *buffer, uint32_t size, uint32_t count, fileStreamT *stream)
{
    const uint32_t length = streamLength(size, count);
    if (length == 0 || stream == nullptr || stream->textFlag != 0)
        return 0;
    return FileIfaceRoutedRead(stream->handle, buffer, length, nullptr) / size;
}

uint32_t FileStreamWrite(const void *buffer, uint32_t size, uint32_t count, fileStreamT *stream)
{
    const uint32_t length = streamLength(size, count);
    if (length == 0 || stream == nullptr || stream->textFlag != 0)
        return 0;
    return FileIfaceRoutedWrite(stream->handle, buffer, length, nullptr) / size;
}

int32_t FileStreamSeek(fileStreamT *stream, int32_t offset, uint32_t origin)
{
    if (stream == nullptr || origin > FILE_SEEK_END)
        return 1;
    return FileIfaceRoutedSeek(stream->handle, offset, origin, nullptr) ? 0 : 1;
}

int32_t FileStreamTell(fileStreamT *stream)
{
    if (stream == nullptr)
        return -1;
    const int64_t position = FileIfaceRoutedTell(stream->handle, nullptr);
    if (fileIfaceLastStatus_g.code != FILE_STATUS_SUCCESS)
        return -1;
    return static_cast<int32_t>(static_cast<uint32_t>(position));
}

int32_t FileStreamClose(fileStreamT *stream)
{
    if (stream == nullptr)
        return -1;
    const BOOL closed = FileIfaceRoutedClose(stream->handle, nullptr);
    UtlFree(stream);
    return closed ? 0 : -1;
}

fileStreamT *FileStreamFromDescriptor(int32_t, const char *)
{
    return nullptr;
}
