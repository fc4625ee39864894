// File data on one transaction: reads and writes in rounds of at most 256
// bytes, or of the piece the request names (at most FILE_PIECE_MAX), and
// the text lines of text files. Every round reports what the FAT layer
// really moved; a failed round ends the transfer with its status.
#include <algorithm>
#include <cstring>

#include "file_server_int.h"
#include "svr_sw_watchdog.h"
#include "utl_memory.h"

namespace {

// The longest text line a read hands back in its one reply; a larger line
// size is refused (4).
constexpr uint32_t fileLineMax_f = 4096;
constexpr char fileLineEnd_f[] = "\r\n";

// The rounds' bytes: the thread serves one transfer at a time.
uint8_t pieceBuffer_f[FILE_PIECE_MAX];

// The piece a transfer names in its next element, bounded to 256 ..
// FILE_PIECE_MAX; 256 when it names none.
uint32_t pieceTake(svrHandleT message)
{
    valueT piece = 0;
    if (fileSvrApiPt_g->messages.MsgRemoveValue(message, &piece) != SVR_STATUS_SUCCESS)
        return FILE_CHUNK_SIZE;
    return std::clamp<uint32_t>(piece, FILE_CHUNK_SIZE, FILE_PIECE_MAX);
}

// The descriptor of a request's handle; code 5 when none.
int32_t handleTake(svrHandleT request, BOOL numberOnly, fileStatusT *status)
{
    fileHandleT handle{};
    if (FileMsgHandleRemove(request, &handle) != SVR_STATUS_SUCCESS) {
        FileStatusSet(status, FILE_CODE_MISSING_ARGUMENT);
        return -1;
    }
    const int32_t descriptor = FileOpenByHandle(&handle, numberOnly);
    if (descriptor < 0)
        FileStatusSet(status, FILE_CODE_INVALID_HANDLE);
    return descriptor;
}

// Primitive 0x4a: handle, value count [, value piece]. Each round: status,
// value n, n bytes.
void readHandle(svrHandleT transaction, svrHandleT request)
{
    fileStatusT status{};
    const int32_t descriptor = handleTake(request, FALSE, &status);
    uint32_t remaining = FileRequestValueTake(request, &status);
    const uint32_t piece = pieceTake(request);
    FileRequestClose(request);
    uint8_t *chunk = pieceBuffer_f;
    for (;;) {
        const uint32_t asked = remaining < piece ? remaining : piece;
        uint32_t got = 0;
        if (status.code == FILE_CODE_SUCCESS) {
            const int32_t read = fatRead(descriptor, chunk, asked);
            if (read < 0)
                FileKitErrorSet(&status);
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

// The next chunk of a write into pieceBuffer_f: no more than remain (4).
// The first message names its piece after the bytes (*piece is set from
// it); a chunk longer than the piece is refused (4), as one longer than 256
// bytes always was when no piece is named.
uint32_t chunkTake(svrHandleT message, BOOL first, uint32_t *piece, uint32_t remaining,
                   fileStatusT *status)
{
    uint32_t length = 0;
    const svrStatusT taken = fileSvrApiPt_g->messages.MsgRemoveBytesBounded(
        message, pieceBuffer_f, sizeof pieceBuffer_f, &length);
    if (first)
        *piece = pieceTake(message);
    if (taken == SVR_STATUS_NO_PARAMETER || taken == SVR_STATUS_INVALID_PARAMETER_TYPE)
        FileStatusSet(status, FILE_CODE_MISSING_ARGUMENT);
    else if (taken != SVR_STATUS_SUCCESS || length > remaining || length > *piece)
        FileStatusSet(status, FILE_CODE_INVALID_ARGUMENTS);
    return status->code == FILE_CODE_SUCCESS ? length : 0;
}

// Writes the bytes; the number written. A short write sets the status from
// the kit's error, or 38.
uint32_t chunkWrite(int32_t descriptor, const uint8_t *data, uint32_t length, fileStatusT *status)
{
    const int32_t written = length != 0 ? fatWrite(descriptor, data, length) : 0;
    if (written == static_cast<int32_t>(length))
        return length;
    if (fatErrorGet() != FAT_ERR_NONE)
        FileKitErrorSet(status);
    else
        FileStatusSet(status, FILE_CODE_WRITE_SHORT);
    return written > 0 ? static_cast<uint32_t>(written) : 0;
}

// Primitive 0x51: handle, value count, bytes [, value piece]; then one bytes
// element per further message. Each round's reply: status, value bytes
// written.
void writeHandle(svrHandleT transaction, svrHandleT request)
{
    fileStatusT status{};
    const int32_t descriptor = handleTake(request, FALSE, &status);
    uint32_t remaining = FileRequestValueTake(request, &status);
    svrHandleT message = request;
    uint32_t piece = FILE_CHUNK_SIZE;
    for (BOOL first = TRUE;; first = FALSE) {
        const uint32_t length = chunkTake(message, first, &piece, remaining, &status);
        FileRequestClose(message);
        uint32_t written = 0;
        if (status.code == FILE_CODE_SUCCESS)
            written = chunkWrite(descriptor, pieceBuffer_f, length, &status);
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

// Reads one line: a line feed ends it (TRUE), carriage returns are dropped,
// and a line longer than size is read on to its end and reported with code
// 40. The end of the file or a read error ends it with FALSE. The position
// is left just after the line.
BOOL lineRead(int32_t descriptor, char *line, uint32_t size, fileStatusT *status)
{
    uint32_t length = 0;
    BOOL ended = FALSE;
    uint8_t block[FILE_CHUNK_SIZE];
    while (!ended) {
        const int32_t got = fatRead(descriptor, block, sizeof block);
        if (got < 0)
            FileKitErrorSet(status);
        if (got <= 0)
            break;
        int32_t used = 0;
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
        if (ended && used < got && fatLseek(descriptor, used - got, FAT_SEEK_CUR) < 0)
            FileKitErrorSet(status);
    }
    line[length] = '\0';
    return ended;
}

// Primitive 0x43: handle, value size -> status, value TRUE when the line
// ended with a line feed, string line.
void lineReadHandle(svrHandleT transaction, svrHandleT request)
{
    static char line[fileLineMax_f + 1];
    fileStatusT status{};
    const int32_t descriptor = handleTake(request, TRUE, &status);
    const uint32_t size = FileRequestValueTake(request, &status);
    FileRequestClose(request);
    if (status.code == FILE_CODE_SUCCESS && size > fileLineMax_f)
        FileStatusSet(&status, FILE_CODE_INVALID_ARGUMENTS);
    line[0] = '\0';
    BOOL ended = FALSE;
    if (status.code == FILE_CODE_SUCCESS)
        ended = lineRead(descriptor, line, size, &status);
    const svrHandleT reply = FileReplyCreate(&status);
    fileSvrApiPt_g->messages.MsgAddValue(reply, ended);
    fileSvrApiPt_g->messages.MsgAddString(reply, line);
    FileReplySend(transaction, reply);
}

void textPut(int32_t descriptor, const char *text, fileStatusT *status)
{
    const auto length = static_cast<uint32_t>(std::strlen(text));
    chunkWrite(descriptor, reinterpret_cast<const uint8_t *>(text), length, status);
}

// Primitive 0x44: handle, boolean line end, string text -> status.
void textWriteHandle(svrHandleT transaction, svrHandleT request)
{
    fileStatusT status{};
    const int32_t descriptor = handleTake(request, TRUE, &status);
    BOOL lineEnd = FALSE;
    if (fileSvrApiPt_g->messages.MsgRemoveBoolean(request, &lineEnd) != SVR_STATUS_SUCCESS)
        FileStatusSet(&status, FILE_CODE_MISSING_ARGUMENT);
    char *text = nullptr;
    if (fileSvrApiPt_g->messages.MsgRemoveString(request, &text) != SVR_STATUS_SUCCESS)
        FileStatusSet(&status, FILE_CODE_MISSING_ARGUMENT);
    FileRequestClose(request);
    if (status.code == FILE_CODE_SUCCESS) {
        textPut(descriptor, text, &status);
        if (lineEnd)
            textPut(descriptor, fileLineEnd_f, &status);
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
