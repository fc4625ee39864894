// The thread monitor's archive writer: zip archives made with minizip's zip
// API, whose file access goes through the file client, so core files are
// written by the file server like every other file of the unit.
#include <new>

#include <zip.h>

#include "file_interface.h"
#include "tms_core_file_int.h"

namespace {

// An open file of minizip's, on the file server.
struct archiveStreamT {
    fileHandleT handle;
    int error;
};

uint32_t fileModeOf(int mode)
{
    if ((mode & ZLIB_FILEFUNC_MODE_CREATE) != 0)
        return FILE_MODE_READ | FILE_MODE_WRITE | FILE_MODE_CREATE;
    if ((mode & ZLIB_FILEFUNC_MODE_EXISTING) != 0)
        return FILE_MODE_READ | FILE_MODE_WRITE;
    return FILE_MODE_READ;
}

voidpf streamOpen(voidpf, const void *fileName, int mode)
{
    const fileHandleT handle =
        FileIfaceOpen(static_cast<const char *>(fileName), fileModeOf(mode), nullptr);
    if (FileIfaceHandleIsInvalid(handle))
        return nullptr;
    auto *stream = new (std::nothrow) archiveStreamT{handle, 0};
    if (stream == nullptr)
        FileIfaceClose(handle, nullptr);
    return stream;
}

uLong streamRead(voidpf, voidpf opaque, void *buffer, uLong size)
{
    auto *stream = static_cast<archiveStreamT *>(opaque);
    const uint32_t got =
        FileIfaceRead(stream->handle, buffer, static_cast<uint32_t>(size), nullptr);
    if (got != size && FileIfaceLastStatusGet() != FILE_STATUS_SUCCESS)
        stream->error = 1;
    return got;
}

uLong streamWrite(voidpf, voidpf opaque, const void *buffer, uLong size)
{
    auto *stream = static_cast<archiveStreamT *>(opaque);
    const uint32_t put =
        FileIfaceWrite(stream->handle, buffer, static_cast<uint32_t>(size), nullptr);
    if (put != size)
        stream->error = 1;
    return put;
}

ZPOS64_T streamTell(voidpf, voidpf opaque)
{
    auto *stream = static_cast<archiveStreamT *>(opaque);
    const int64_t position = FileIfaceTell(stream->handle, nullptr);
    if (FileIfaceLastStatusGet() != FILE_STATUS_SUCCESS) {
        stream->error = 1;
        return static_cast<ZPOS64_T>(-1);
    }
    return static_cast<ZPOS64_T>(position);
}

long streamSeek(voidpf, voidpf opaque, ZPOS64_T offset, int origin)
{
    auto *stream = static_cast<archiveStreamT *>(opaque);
    uint32_t fileOrigin = FILE_SEEK_START;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        fileOrigin = FILE_SEEK_CURRENT;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        fileOrigin = FILE_SEEK_END;
    if (!FileIfaceSeek(stream->handle, static_cast<int64_t>(offset), fileOrigin, nullptr)) {
        stream->error = 1;
        return -1;
    }
    return 0;
}

int streamClose(voidpf, voidpf opaque)
{
    auto *stream = static_cast<archiveStreamT *>(opaque);
    const BOOL closed = FileIfaceClose(stream->handle, nullptr);
    delete stream;
    return closed ? 0 : -1;
}

int streamError(voidpf, voidpf opaque)
{
    return static_cast<archiveStreamT *>(opaque)->error;
}

void fileFunctionsFill(zlib_filefunc64_def *functions)
{
    functions->zopen64_file = streamOpen;
    functions->zread_file = streamRead;
    functions->zwrite_file = streamWrite;
    functions->ztell64_file = streamTell;
    functions->zseek64_file = streamSeek;
    functions->zclose_file = streamClose;
    functions->zerror_file = streamError;
    functions->opaque = nullptr;
}

uint32_t zipStatus(int result)
{
    if (result == ZIP_OK)
        return TMS_ARCHIVE_SUCCESS;
    return result == ZIP_PARAMERROR ? TMS_ARCHIVE_WRONG_MODE : TMS_ARCHIVE_FAILURE;
}

bool writable(tmsArchiveHandleT handle)
{
    return handle.kind == TMS_ARCHIVE_HANDLE_KIND && handle.archive != nullptr &&
           handle.mode == TMS_ARCHIVE_MODE_WRITE;
}

}  // namespace

uint32_t TmsArchiveOpen(const char *fileName, uint32_t mode, tmsArchiveHandleT *handle)
{
    *handle = {TMS_ARCHIVE_HANDLE_KIND, nullptr, 0};
    if (mode != TMS_ARCHIVE_MODE_WRITE)
        return TMS_ARCHIVE_WRONG_MODE;
    zlib_filefunc64_def functions{};
    fileFunctionsFill(&functions);
    zipFile archive = zipOpen2_64(fileName, APPEND_STATUS_CREATE, nullptr, &functions);
    if (archive == nullptr)
        return TMS_ARCHIVE_FAILURE;
    *handle = {TMS_ARCHIVE_HANDLE_KIND, archive, mode};
    return TMS_ARCHIVE_SUCCESS;
}

uint32_t TmsArchiveClose(tmsArchiveHandleT handle, const char *comment)
{
    if (!writable(handle))
        return TMS_ARCHIVE_WRONG_MODE;
    return zipStatus(zipClose(handle.archive, comment));
}

uint32_t TmsArchiveMemberOpen(tmsArchiveHandleT handle, const char *memberName,
                              const char *comment)
{
    if (!writable(handle))
        return TMS_ARCHIVE_WRONG_MODE;
    zip_fileinfo information{};
    return zipStatus(zipOpenNewFileInZip64(handle.archive, memberName, &information, nullptr, 0,
                                           nullptr, 0, comment, Z_DEFLATED,
                                           Z_DEFAULT_COMPRESSION, 0));
}

uint32_t TmsArchiveMemberWrite(tmsArchiveHandleT handle, const void *data, uint32_t count)
{
    if (!writable(handle))
        return TMS_ARCHIVE_WRONG_MODE;
    return zipStatus(zipWriteInFileInZip(handle.archive, data, count));
}

uint32_t TmsArchiveMemberClose(tmsArchiveHandleT handle)
{
    if (!writable(handle))
        return TMS_ARCHIVE_WRONG_MODE;
    return zipStatus(zipCloseFileInZip(handle.archive));
}
