// The TFTP client's callback: a load's blocks written to the destination or
// queued for the installer (with the acknowledgements paced by the queue),
// an upload's blocks read from the local file, and the client's failures.
#include "loaderint.h"
#include "tftp.h"

namespace {

constexpr char TFTP_NAME_f[] = "TFTP";

// File types whose directly written blocks must be text even when the
// type's text flag is clear: pat, rel, paz, rez, dmp, dme, dmz and hlp.
constexpr uint32_t TEXT_TYPES_f[] = {31, 33, 8, 9, 17, 16, 18, 21};

bool mustBeText_f()
{
    if (loader_g.fileTypeResult != 0)
        return false;
    if (loader_g.fileText != 0)
        return true;
    for (const uint32_t type : TEXT_TYPES_f)
        if (loader_g.fileType == type)
            return true;
    return false;
}

void ackDue_f()
{
    ++loader_g.acksDue;
    loaderWorkSet(LOADER_WORK_ACK);
}

// A block of a direct write. Failures are stored for the service, which
// aborts the client from outside its callback; the block is then never
// acknowledged.
void blockWrite_f(const tftpEventT *event)
{
    if (mustBeText_f() && event->dataLength != 0 &&
        fileDataTextCheck(event->data, event->dataLength) == FILE_DATA_NOT_TEXT) {
        loaderFailStore(LOADER_MSG_CONTENTS_INVALID, event->dataLength, event->lastBlock);
        return;
    }
    if (event->dataLength != 0) {
        const int32_t status = fileWrite(event->data, event->dataLength, loader_g.file);
        if (status != FILE_OK) {
            loaderFailStore(loaderFileStatusMessage(status), reinterpret_cast<uintptr_t>(loader_g.path));
            return;
        }
    }
    if (loader_g.countingOff == 0)
        loader_g.byteCount += event->dataLength;
    if (event->lastBlock == 0) {
        ackDue_f();
        return;
    }
    fileDescT *file = loader_g.file;
    loader_g.file = nullptr;
    loader_g.fileWriting = 0;
    const int32_t status = fileClose(file);
    if (status != FILE_OK) {
        // The close has freed the descriptor: what reached the file goes by name.
        fileDelete(loader_g.path);
        loaderFailStore(loaderFileStatusMessage(status), reinterpret_cast<uintptr_t>(loader_g.path));
        return;
    }
    loaderQueueEmpty();
    loader_g.status = LOADER_STATUS_COMPLETE;
    loaderReport(UTL_MSG_SEVERITY_INFO, LOADER_MSG_TRANSFER_OK);
    // The last ACK goes out now, which ends the client's session: a load
    // started before the next service pass would otherwise take over
    // tftpSession and leave this session holding its block for good.
    const auto session = static_cast<uint32_t>(loader_g.tftpSession);
    loader_g.tftpSession = -1;
    loader_g.acksDue = 0;
    loaderTransports_g.tftpReceiveContinue(session);
}

// A block for the installer: queued, and acknowledged at once while the
// queue holds fewer than its bound, else when the installer frees a chunk.
void blockQueue_f(const tftpEventT *event)
{
    if (loaderChunkQueue(event->data, event->dataLength, event->lastBlock) != 0) {
        loaderFailStore(LOADER_MSG_NO_MEMORY);
        return;
    }
    if (loader_g.queueCount < LOADER_QUEUE_BLOCKS_MAX)
        ackDue_f();
    else
        ++loader_g.acksHeld;
}

// An upload's next block; the end when the file is read and the last block
// sent was short (a file ending on a block boundary sends an empty one).
void blockRead_f(const tftpEventT *event)
{
    if (loader_g.file == nullptr || loader_g.fileWriting != 0) {
        loaderFailStore(LOADER_MSG_WRITE_FAILED);
        return;
    }
    uint32_t count = 0;
    const int32_t status = fileRead(event->writeData, TFTP_BLOCK_SIZE, &count, loader_g.file);
    if (status != FILE_OK && status != FILE_END) {
        loaderFailStore(LOADER_MSG_WRITE_FAILED);
        return;
    }
    if (status == FILE_END)
        count = 0;
    if (count == 0 && loader_g.lastBlockLength < TFTP_BLOCK_SIZE) {
        *event->writeDone = 1;
        fileClose(loader_g.file);
        loader_g.file = nullptr;
        loader_g.tftpSession = -1;
        loaderQueueEmpty();
        loader_g.status = LOADER_STATUS_COMPLETE;
        loaderReport(UTL_MSG_SEVERITY_INFO, LOADER_MSG_TRANSFER_OK);
        return;
    }
    *event->writeLength = count;
    loader_g.lastBlockLength = count;
    loader_g.byteCount += count;
    loaderWorkSet(LOADER_WORK_SEND);
}

}  // namespace

void loaderTftpCallback(uint32_t index, const tftpEventT *event)
{
    if (loader_g.status != LOADER_STATUS_LOADING || loader_g.tftpSession != static_cast<int32_t>(index))
        return;
    switch (event->kind) {
    case TFTP_EVENT_DATA:
        if (loader_g.upload != 0)
            return;
        if (loader_g.directWrite != 0)
            blockWrite_f(event);
        else
            blockQueue_f(event);
        return;
    case TFTP_EVENT_DATA_REQUEST:
        if (loader_g.upload != 0)
            blockRead_f(event);
        return;
    case TFTP_EVENT_FAILURE:
        loader_g.tftpSession = -1;
        if (event->failure == TFTP_FAILURE_ERROR)
            loaderLoadFail(LOADER_MSG_TFTP_ERROR, event->errorCode, reinterpret_cast<uintptr_t>(event->errorText));
        else
            loaderLoadFail(LOADER_MSG_NO_RESPONSE, reinterpret_cast<uintptr_t>(TFTP_NAME_f));
        return;
    default:
        return;
    }
}
