// File data on one transaction: reads and writes in rounds of at most 256
// bytes, and the text lines of text files. Every round reports what the
// host really moved; a failed round ends the transfer with its status.
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "file_server_int.h"
#include "svr_sw_watchdog.h"
#include "utl_memory.h"

namespace {

// The longest text line a read hands back.
constexpr uint32_t fileLineMax_f = 1024;
constexpr char fileLineEnd_f[] = "\r\n";

// The open file of a request's handle; code 5 when none.
fileOpenT *handleTake(svrHandleT request, BOOL numberOnly, fileStatusT *status)
{
    fileHandleT handle{};
    if (FileMsgHandleRemove(request, &handle) != SVR_STATUS_SUCCESS) {
        FileStatusSet(status, FILE_CODE_MISSING_ARGUMENT);
        return nullptr;
    }
    fileOpenT *open = FileOpenByHandle(&handle, numberOnly);
    if (open == nullptr)
        FileStatusSet(status, FILE_CODE_INVALID_HANDLE);
    return open;
}

// Primitive 0x4a: handle, value count. Each round: status, value n, n bytes.
void readHandle(svrHandleT transaction, svrHandleT request)
{
    fileStatusT status{};
    fileOpenT *open = handleTake(request, FALSE, &status);
    uint32_t remaining = FileRequestValueTake(request, &status);
    FileRequestClose(request);
    uint8_t chunk[FILE_CHUNK_SIZE];
    for (;;) {
        const uint32_t asked = remaining < FILE_CHUNK_SIZE ? remaining : FILE_CHUNK_SIZE;
        uint32_t got = 0;
        if (status.code == FILE_CODE_SUCCESS) {
            const int64_t read = FileHostRead(open->descriptor, chunk, asked);
            if (read < 0)
                FileHostErrorSet(&status, errno, FILE_FS_ERROR_READ);
            else
                got = static_cast<uint32_t>(read);
        }
        const svrHandleT reply = FileReplyCreate(&status);
        fileSvrApiPt_g->messages.MsgAddValue(reply, got);
        if (got != 0)
            fileSvrApiPt_g->messages.MsgAddBytes(reply, chunk, got);
        if (!StorageReplySend(fileSvrApiPt_g, transaction, reply) ||
            status.code != FILE_CODE_SUCCESS || got < asked)
            break;
        remaining -= got;
        if (remaining == 0)
            break;
        SvrWatchdogRefresh();
    }
    fileSvrApiPt_g->transactions.TransactionStop(transaction);
}

// The next chunk of a write: at most 256 bytes and no more than remain (4).
uint32_t chunkTake(svrHandleT message, uint8_t (&chunk)[FILE_CHUNK_SIZE], uint32_t remaining,
                   fileStatusT *status)
{
    uint32_t length = 0;
    const svrStatusT taken =
        fileSvrApiPt_g->messages.MsgRemoveBytesBounded(message, chunk, sizeof chunk, &length);
    if (taken == SVR_STATUS_NO_PARAMETER || taken == SVR_STATUS_INVALID_PARAMETER_TYPE)
        FileStatusSet(status, FILE_CODE_MISSING_ARGUMENT);
    else if (taken != SVR_STATUS_SUCCESS || length > remaining)
        FileStatusSet(status, FILE_CODE_INVALID_ARGUMENTS);
    return status->code == FILE_CODE_SUCCESS ? length : 0;
}

// Primitive 0x51: handle, value count, bytes; then one bytes element per
// further message. Each round's reply: status, value bytes written.
void writeHandle(svrHandleT transaction, svrHandleT request)
{
    fileStatusT status{};
    fileOpenT *open = handleTake(request, FALSE, &status);
    uint32_t remaining = FileRequestValueTake(request, &status);
    svrHandleT message = request;
    uint8_t chunk[FILE_CHUNK_SIZE];
    for (;;) {
        const uint32_t length = chunkTake(message, chunk, remaining, &status);
        FileRequestClose(message);
        uint32_t written = 0;
        if (status.code == FILE_CODE_SUCCESS &&
            !FileHostWrite(open->descriptor, chunk, length, &written))
            FileHostErrorSet(&status, errno, FILE_FS_ERROR_WRITE);
        const svrHandleT reply = FileReplyCreate(&status);
        fileSvrApiPt_g->messages.MsgAddValue(reply, written);
        if (!StorageReplySend(fileSvrApiPt_g, transaction, reply) ||
            status.code != FILE_CODE_SUCCESS || length == 0)
            break;
        remaining -= written;
        if (remaining == 0 ||
            fileSvrApiPt_g->MsgReceive(transaction, &message) != SVR_STATUS_SUCCESS)
            break;
        SvrWatchdogRefresh();
    }
    fileSvrApiPt_g->transactions.TransactionStop(transaction);
}

// Reads one line: a line feed ends it, carriage returns are dropped, and a
// line longer than size is read to its end and reported with code 40. The
// position is left just after the line.
uint32_t lineRead(const fileOpenT *open, char *line, uint32_t size, fileStatusT *status)
{
    uint32_t length = 0;
    BOOL ended = FALSE;
    uint8_t block[FILE_CHUNK_SIZE];
    while (!ended) {
        const int64_t got = FileHostRead(open->descriptor, block, sizeof block);
        if (got < 0)
            FileHostErrorSet(status, errno, FILE_FS_ERROR_READ);
        if (got <= 0)
            break;
        int64_t used = 0;
        for (; used < got && !ended; ++used) {
            const char character = static_cast<char>(block[used]);
            if (character == '\n')
                ended = TRUE;
            else if (character == '\r')
                continue;
            else if (length < size)
                line[length++] = character;
            else
                FileStatusSet(status, FILE_CODE_LINE_TRUNCATED);
        }
        if (ended && used < got && ::lseek(open->descriptor, used - got, SEEK_CUR) < 0)
            FileHostErrorSet(status, errno, FILE_FS_ERROR_READ);
    }
    line[length] = '\0';
    return length;
}

// Primitive 0x43: handle, value size -> status, value length, string line.
void lineReadHandle(svrHandleT transaction, svrHandleT request)
{
    fileStatusT status{};
    fileOpenT *open = handleTake(request, TRUE, &status);
    uint32_t size = FileRequestValueTake(request, &status);
    FileRequestClose(request);
    size = size < fileLineMax_f ? size : fileLineMax_f;
    char line[fileLineMax_f + 1] = {};
    uint32_t length = 0;
    if (status.code == FILE_CODE_SUCCESS)
        length = lineRead(open, line, size, &status);
    const svrHandleT reply = FileReplyCreate(&status);
    fileSvrApiPt_g->messages.MsgAddValue(reply, length);
    fileSvrApiPt_g->messages.MsgAddString(reply, line);
    FileReplySend(transaction, reply);
}

void textPut(const fileOpenT *open, const char *text, fileStatusT *status)
{
    uint32_t written = 0;
    const uint32_t length = static_cast<uint32_t>(std::strlen(text));
    if (!FileHostWrite(open->descriptor, reinterpret_cast<const uint8_t *>(text), length, &written))
        FileHostErrorSet(status, errno, FILE_FS_ERROR_WRITE);
}

// Primitive 0x44: handle, boolean line end, string text -> status.
void textWriteHandle(svrHandleT transaction, svrHandleT request)
{
    fileStatusT status{};
    fileOpenT *open = handleTake(request, TRUE, &status);
    BOOL lineEnd = FALSE;
    if (fileSvrApiPt_g->messages.MsgRemoveBoolean(request, &lineEnd) != SVR_STATUS_SUCCESS)
        FileStatusSet(&status, FILE_CODE_MISSING_ARGUMENT);
    char *text = nullptr;
    if (fileSvrApiPt_g->messages.MsgRemoveString(request, &text) != SVR_STATUS_SUCCESS)
        FileStatusSet(&status, FILE_CODE_MISSING_ARGUMENT);
    FileRequestClose(request);
    if (status.code == FILE_CODE_SUCCESS) {
        textPut(open, text, &status);
        if (lineEnd)
            textPut(open, fileLineEnd_f, &status);
    }
    UtlFree(text);
    FileReplyStatusSend(transaction, &status);
}

constexpr storageHandlerEntryT fileStreamHandlers_f[] = {
    {FILE_PRIM_READ, readHandle},
    {FILE_PRIM_WRITE, writeHandle},
    {FILE_PRIM_TEXT_LINE_READ, lineReadHandle},
    {FILE_PRIM_TEXT_WRITE, textWriteHandle},
};

}  // namespace

std::span<const storageHandlerEntryT> FileStreamHandlers()
{
    return fileStreamHandlers_f;
}
