// Reading and writing an open file: blocks of bytes and text lines.
#include "shim_file_int.h"
#include "utl_string.h"

namespace {

constexpr char LINE_END[] = "\r\n";
constexpr uint32_t LINE_END_LENGTH = 2;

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
    // One byte per read, so that nothing after the line end is taken from
    // the file.
    uint32_t stored = 0;
    bool any = false;
    int32_t status = FILE_OK;
    while (stored + 1 < size) {
        char byte = 0;
        uint32_t error = 0;
        const uint32_t got = FileIfaceRead(open->handle, &byte, 1, &error);
        status = fileStatusConvert(error);
        if (got == 0)
            break;
        any = true;
        if (byte == '\n')
            break;
        if (byte != '\r')
            buffer[stored++] = byte;
    }
    buffer[stored] = '\0';
    if (!any && status == FILE_OK)
        return FILE_END;
    return status;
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
