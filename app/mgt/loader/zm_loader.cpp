// ZMODEM's use of the loader's transfer state: the open file that received
// data are written to or sent data are read from, the data queue of the
// text-form installer, and the loader's outcome of a session and of a stop.
#include <cstdio>

#include "loader_text.h"
#include "loaderint.h"
#include "shim_file.h"
#include "sysmod.h"
#include "tty.h"
#include "utlmsg.h"
#include "zmint.h"

namespace {

constexpr uint32_t INSTALLER_WORK = LOADER_WORK_LINE | LOADER_WORK_SEGMENT | LOADER_WORK_TRAILER |
                                    LOADER_WORK_HEADER | LOADER_WORK_FINISH | LOADER_WORK_COMPLETE |
                                    LOADER_WORK_PAD;

}  // namespace

bool zmReportsWanted(const zmSessionT *session)
{
    return session->handle != session->tty;
}

int32_t zmLoaderFileCreate(const char *path)
{
    fileDescT *file = nullptr;
    const int32_t status = fileOpen(path, FILE_OPEN_WRITE | FILE_OPEN_BINARY, &file, loader_g.requesterHandle);
    if (status != FILE_OK)
        return status;
    loader_g.file = file;
    loader_g.fileWriting = 1;
    loader_g.directWrite = 1;
    std::snprintf(loader_g.path, sizeof loader_g.path, "%s", path);
    return FILE_OK;
}

uint32_t zmLoaderStore(zmSessionT *session, const uint8_t *data, uint32_t length)
{
    if (session->queued != 0) {
        if (loaderChunkQueue(data, length, 0) != 0)
            return 1;
    } else if (loader_g.file == nullptr || fileWrite(data, length, loader_g.file) != FILE_OK) {
        return 1;
    }
    loader_g.byteCount += length;
    return 0;
}

uint32_t zmLoaderFileFinish(zmSessionT *session)
{
    if (session->queued != 0)
        return loaderChunkQueue(nullptr, 0, 1) == 0 ? 0 : LOADER_MSG_NO_MEMORY;
    fileDescT *file = loader_g.file;
    loader_g.file = nullptr;
    loader_g.fileWriting = 0;
    if (file != nullptr && fileClose(file) != FILE_OK) {
        // The close has freed the descriptor: what reached the file goes by name.
        fileDelete(loader_g.path);
        return LOADER_MSG_WRITE_FAILED;
    }
    return 0;
}

void zmLoaderFileDrop(zmSessionT *session)
{
    if (loader_g.file != nullptr && loader_g.fileWriting != 0) {
        fileDiscard(loader_g.file);
        loader_g.file = nullptr;
        loader_g.fileWriting = 0;
    }
    if (session->queued != 0) {
        loaderQueueEmpty();
        loaderDestDelete();
    }
}

void zmLoaderEnd(bool success)
{
    loader_g.asynTransfer = 0;
    if (!success) {
        loaderLoadFail(0);
        // A release-type file's image not yet complete goes too, though a
        // later file of the batch was written directly.
        loaderDestDelete();
        return;
    }
    if (loader_g.file != nullptr)
        fileClose(loader_g.file);
    loader_g.file = nullptr;
    loader_g.fileWriting = 0;
    loader_g.upload = 0;
    if (loader_g.current.destination == LOADER_DEST_SILENT) {
        loaderWork_g = loaderWork_g | LOADER_WORK_SILENT_DONE;
        return;
    }
    // Data still queued for the installer, or an image it has begun, are
    // its to finish: it completes the load when it has written them.
    if (loader_g.queueCount == 0 && (loaderWork_g & INSTALLER_WORK) == 0 && loaderText_g.created == 0)
        loader_g.status = LOADER_STATUS_COMPLETE;
}

void zmLoaderInstalled()
{
    const uint32_t tty = ttyFindByAsynPort(loader_g.current.asynPort);
    zmSessionT *session = tty != 0 ? zmSessionFindByTty(tty) : nullptr;
    if (session != nullptr && zmReportsWanted(session))
        loaderReport(UTL_MSG_SEVERITY_INFO, LOADER_MSG_FILE_TRANSFERRED,
                     reinterpret_cast<uintptr_t>(session->releasePath));
}

void zmLoaderStopClean(uint32_t number, uintptr_t a1, uintptr_t a2, uintptr_t a3)
{
    // The loader's failure does the first stop's cleaning (delay timer,
    // queue, Aborted, the open file or partial destination, the report,
    // the work flags) but must not give the port back yet: for the end
    // delay the port stays with ZMODEM, so that what the peer still sends
    // never reaches the command line.
    const uint32_t port = loader_g.current.asynPort;
    loader_g.current.asynPort = LOADER_ASYN_NONE;
    loaderLoadFail(number, a1, a2, a3);
    loaderDestDelete();
    loader_g.current.asynPort = port;
    loader_g.asynTransfer = 1;
    loader_g.stored.number = number;
    loader_g.stored.severity = UTL_MSG_SEVERITY_ERROR;
    loader_g.stored.a1 = 0;
    loader_g.stored.a2 = 0;
    loader_g.stored.a3 = 0;
}

void zmLoaderStopRelease()
{
    loader_g.current.asynPort = LOADER_ASYN_NONE;
    loader_g.asynTransfer = 0;
    loader_g.lastBlockLength = 0;
    loaderWork_g = 0;
}

int32_t zmLoaderFileOpenRead(const char *name, uint32_t *size)
{
    fileDescT *file = nullptr;
    const int32_t status = fileOpen(name, FILE_OPEN_READ | FILE_OPEN_BINARY, &file, loader_g.requesterHandle);
    if (status != FILE_OK)
        return status;
    loader_g.file = file;
    loader_g.fileWriting = 0;
    *size = fileSizeGet(file);
    return FILE_OK;
}

int32_t zmLoaderFileRead(uint8_t *data, uint32_t length)
{
    if (loader_g.file == nullptr)
        return -1;
    uint32_t count = 0;
    const int32_t status = fileRead(data, length, &count, loader_g.file);
    if (status == FILE_END)
        return 0;
    return status == FILE_OK ? static_cast<int32_t>(count) : -1;
}

int32_t zmLoaderFileSeek(uint32_t position)
{
    return loader_g.file != nullptr ? fileSeek(position, loader_g.file) : FILE_FAILED;
}
