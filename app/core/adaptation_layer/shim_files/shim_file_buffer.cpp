// The buffers of the line operations. fileReadLine takes the file from the
// server a buffer at a time rather than a read and a seek back per line,
// and fileWriteLine gathers lines into one write. Neither changes what the
// caller sees: every other operation settles the buffers first (the
// gathered lines are written, the position read ahead is given back), so it
// finds the bytes and the position a line at a time would have left, and a
// file closed has every line on the volume. A write error of gathered lines
// comes back from the operation that sends them: the next line that does
// not fit, or any other operation on the file, at the latest fileClose.
#include "shim_file_int.h"

int32_t fileBehindFlush(fileOpenT *open)
{
    const int32_t kept = open->behindStatus;
    open->behindStatus = FILE_OK;
    const uint32_t length = open->behindLength;
    if (length == 0)
        return kept;
    open->behindLength = 0;
    uint32_t error = 0;
    const uint32_t written = FileIfaceWrite(open->handle, open->behind, length, &error);
    int32_t status = fileStatusConvert(error);
    if (status == FILE_OK && written != length)
        status = FILE_WRITE_ERROR;
    return kept != FILE_OK ? kept : status;
}

void fileAheadForget(fileOpenT *open)
{
    open->aheadLength = 0;
    open->aheadUsed = 0;
    open->aheadStatus = FILE_OK;
}

int32_t fileAheadDrop(fileOpenT *open)
{
    const uint32_t unused = open->aheadLength - open->aheadUsed;
    fileAheadForget(open);
    if (unused == 0)
        return FILE_OK;
    uint32_t error = 0;
    if (FileIfaceSeek(open->handle, -static_cast<int64_t>(unused), FILE_SEEK_CURRENT, &error))
        return FILE_OK;
    const int32_t status = fileStatusConvert(error);
    return status != FILE_OK ? status : FILE_READ_ERROR;
}

int32_t fileBuffersSettle(fileOpenT *open)
{
    const int32_t written = fileBehindFlush(open);
    const int32_t moved = fileAheadDrop(open);
    return written != FILE_OK ? written : moved;
}
