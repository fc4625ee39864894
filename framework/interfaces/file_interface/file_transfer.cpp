// Reading and writing file data: one transaction per call, one round per
// chunk of at most FILE_CHUNK_SIZE bytes, or of at most the piece the server
// offered when it opened the file (named in the request, so a server that
// made no offer never sees one). Every chunk taken from a reply is
// bounded by what was asked for, so a server that sends more than that
// cannot write past the caller's buffer: the excess is dropped and the
// transfer ends with a read error. A transport failure inside the rounds
// ends the transfer with what was moved so far (no trap).
#include <algorithm>

#include "file_interface_int.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "file_transfer";

namespace {

// The arguments every transfer checks first; FALSE when there is nothing to send.
BOOL transferAllowed(const void *buffer, uint32_t count, uint32_t *errorWord)
{
    if (!FileIfaceStart(errorWord))
        return FALSE;
    if (buffer == nullptr)
        return FileIfaceRefuse(FILE_STATUS_NULL_POINTER, errorWord);
    if (count == 0) {
        FileIfaceFinish(errorWord);
        return FALSE;
    }
    return TRUE;
}

// The first message of a transfer: the handle and the total count.
svrHandleT transferRequest(fileHandleT handle, uint32_t count)
{
    const svrHandleT message = FileIfaceMsgCreate();
    UTL_ASSERT_SVR(FileMsgHandleAdd(message, &handle));
    UTL_ASSERT_SVR(fileIfaceApiPt_g->messages.MsgAddValue(message, count));
    return message;
}

// The chunk size of the file's transfers: the offered piece, else 256.
uint32_t chunkSizeOf(fileHandleT handle)
{
    const uint32_t piece = FileIfacePieceGet(handle);
    return piece > FILE_CHUNK_SIZE ? piece : FILE_CHUNK_SIZE;
}

// Names the piece in a request when it is not the 256 every server assumes.
void pieceName(svrHandleT message, uint32_t chunkSize)
{
    if (chunkSize != FILE_CHUNK_SIZE)
        UTL_ASSERT_SVR(fileIfaceApiPt_g->messages.MsgAddValue(message, chunkSize));
}

// The reply's status into the last status; a reply without one is a failure.
void replyStatusTake(svrHandleT reply)
{
    if (FileMsgStatusRemove(reply, &fileIfaceLastStatus_g) != SVR_STATUS_SUCCESS)
        fileIfaceLastStatus_g = {FILE_STATUS_FAILURE, 0};
}

// Takes one read reply into at most room bytes at destination; returns the
// bytes taken. More bytes than room is a read error.
uint32_t readChunkTake(svrHandleT reply, uint8_t *destination, uint32_t room)
{
    const svrMsgBlockV1T &messages = fileIfaceApiPt_g->messages;
    replyStatusTake(reply);
    valueT announced = 0;
    if (messages.MsgRemoveValue(reply, &announced) != SVR_STATUS_SUCCESS || announced == 0)
        return 0;
    uint32_t length = 0;
    const svrStatusT status = messages.MsgRemoveBytesBounded(reply, destination, room, &length);
    if (status == SVR_STATUS_PARAMETER_SIZE_TOO_SMALL) {
        if (fileIfaceLastStatus_g.code == FILE_STATUS_SUCCESS)
            fileIfaceLastStatus_g = {FILE_STATUS_READ_ERROR, 0};
        return room;
    }
    return status == SVR_STATUS_SUCCESS ? length : 0;
}

}  // namespace

uint32_t FileIfaceRead(fileHandleT handle, void *buffer, uint32_t count, uint32_t *errorWord)
{
    if (!transferAllowed(buffer, count, errorWord))
        return 0;
    auto *destination = static_cast<uint8_t *>(buffer);
    const uint32_t chunkSize = chunkSizeOf(handle);
    svrHandleT transaction = 0;
    svrHandleT message = transferRequest(handle, count);
    pieceName(message, chunkSize);
    if (fileIfaceApiPt_g->TransactionStartTwoWayBlocking(FILE_PRIM_READ, fileIfaceHandle_g,
                                                         &transaction) != SVR_STATUS_SUCCESS) {
        fileIfaceApiPt_g->messages.MsgClose(message);
        return 0;
    }
    uint32_t remaining = count;
    if (fileIfaceApiPt_g->MsgSend(transaction, message) == SVR_STATUS_SUCCESS) {
        while (remaining > 0 &&
               fileIfaceApiPt_g->MsgReceive(transaction, &message) == SVR_STATUS_SUCCESS) {
            const uint32_t expected = std::min(remaining, chunkSize);
            const uint32_t taken =
                readChunkTake(message, destination + (count - remaining), expected);
            fileIfaceApiPt_g->messages.MsgClose(message);
            remaining -= taken;
            if (taken < expected || fileIfaceLastStatus_g.code != FILE_STATUS_SUCCESS)
                break;
        }
    }
    fileIfaceApiPt_g->TransactionStop(transaction);
    FileIfaceFinish(errorWord);
    return count - remaining;
}

uint32_t FileIfaceWrite(fileHandleT handle, const void *buffer, uint32_t count,
                        uint32_t *errorWord)
{
    if (!transferAllowed(buffer, count, errorWord))
        return 0;
    const auto *source = static_cast<const uint8_t *>(buffer);
    const svrMsgBlockV1T &messages = fileIfaceApiPt_g->messages;
    const uint32_t chunkSize = chunkSizeOf(handle);
    svrHandleT transaction = 0;
    svrHandleT message = transferRequest(handle, count);
    if (fileIfaceApiPt_g->TransactionStartTwoWayBlocking(FILE_PRIM_WRITE, fileIfaceHandle_g,
                                                         &transaction) != SVR_STATUS_SUCCESS) {
        messages.MsgClose(message);
        return 0;
    }
    uint32_t remaining = count;
    while (remaining > 0) {
        const uint32_t chunk = std::min(remaining, chunkSize);
        UTL_ASSERT_SVR(messages.MsgAddBytes(message, source + (count - remaining), chunk));
        // The piece follows the first chunk, the one message that carries it.
        if (remaining == count)
            pieceName(message, chunkSize);
        if (fileIfaceApiPt_g->MsgSend(transaction, message) != SVR_STATUS_SUCCESS ||
            fileIfaceApiPt_g->MsgReceive(transaction, &message) != SVR_STATUS_SUCCESS)
            break;
        replyStatusTake(message);
        valueT taken = 0;
        messages.MsgRemoveValue(message, &taken);
        // The server cannot have taken more than it was sent.
        if (taken > chunk && fileIfaceLastStatus_g.code == FILE_STATUS_SUCCESS)
            fileIfaceLastStatus_g = {FILE_STATUS_WRITE_ERROR, 0};
        remaining -= std::min(taken, chunk);
        if (taken != chunk || fileIfaceLastStatus_g.code != FILE_STATUS_SUCCESS || remaining == 0) {
            messages.MsgClose(message);
            break;
        }
        messages.MsgClear(message);
    }
    fileIfaceApiPt_g->TransactionStop(transaction);
    FileIfaceFinish(errorWord);
    return count - remaining;
}

uint32_t FileIfaceReadAt(fileHandleT handle, int64_t offset, void *buffer, uint32_t count,
                         uint32_t *errorWord)
{
    if (!FileIfaceSeek(handle, offset, FILE_SEEK_START, errorWord))
        return 0;
    return FileIfaceRead(handle, buffer, count, errorWord);
}

uint32_t FileIfaceWriteAt(fileHandleT handle, int64_t offset, const void *buffer, uint32_t count,
                          uint32_t *errorWord)
{
    if (!FileIfaceSeek(handle, offset, FILE_SEEK_START, errorWord))
        return 0;
    return FileIfaceWrite(handle, buffer, count, errorWord);
}
