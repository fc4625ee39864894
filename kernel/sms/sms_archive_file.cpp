// How the archive layer reaches package files: minizip's file functions
// bound to the file client's streams, so a package is read through
// "FileServer" transactions and a "<fb>" name through "FallbackServer".
#include <cstdint>
#include <new>

#include "file_interface.h"
#include "sms_archive_int.h"

namespace {

// A stream and whether an operation on it failed, which minizip asks after
// a short read or write.
struct smsArchiveStreamT {
    fileStreamT *stream;
    bool failed;
};

constexpr int ZLIB_OK = 0;
constexpr int ZLIB_FAILED = -1;

smsArchiveStreamT *streamOf_f(voidpf stream) { return static_cast<smsArchiveStreamT *>(stream); }

// Packages are only read: every other mode is refused.
voidpf open_f(voidpf, const void *fileName, int mode)
{
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ || fileName == nullptr)
        return nullptr;
    fileStreamT *stream = FileStreamOpen(static_cast<const char *>(fileName), "rb");
    if (stream == nullptr)
        return nullptr;
    auto *opened = new (std::nothrow) smsArchiveStreamT{stream, false};
    if (opened == nullptr)
        FileStreamClose(stream);
    return opened;
}

uLong read_f(voidpf, voidpf stream, void *buffer, uLong size)
{
    smsArchiveStreamT *opened = streamOf_f(stream);
    const auto asked = static_cast<uint32_t>(size);
    const uint32_t got = FileStreamRead(buffer, 1, asked, opened->stream);
    if (got < asked && FileIfaceLastStatusGet() != FILE_STATUS_SUCCESS)
        opened->failed = true;
    return got;
}

uLong write_f(voidpf, voidpf stream, const void *, uLong)
{
    streamOf_f(stream)->failed = true;
    return 0;
}

ZPOS64_T tell_f(voidpf, voidpf stream)
{
    smsArchiveStreamT *opened = streamOf_f(stream);
    const int32_t position = FileStreamTell(opened->stream);
    if (position < 0) {
        opened->failed = true;
        return static_cast<ZPOS64_T>(-1);
    }
    return static_cast<ZPOS64_T>(position);
}

// Origins of the file client's seek, in minizip's order.
uint32_t originOf_f(int origin)
{
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_CUR: return FILE_SEEK_CURRENT;
    case ZLIB_FILEFUNC_SEEK_END: return FILE_SEEK_END;
    default: return FILE_SEEK_START;
    }
}

long seek_f(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    smsArchiveStreamT *opened = streamOf_f(stream);
    // The stream's positions are 32-bit: a package never comes near 2 GB.
    const auto signedOffset = static_cast<int64_t>(offset);
    if (signedOffset > INT32_MAX || signedOffset < INT32_MIN ||
        FileStreamSeek(opened->stream, static_cast<int32_t>(signedOffset), originOf_f(origin)) != 0) {
        opened->failed = true;
        return ZLIB_FAILED;
    }
    return ZLIB_OK;
}

int close_f(voidpf, voidpf stream)
{
    smsArchiveStreamT *opened = streamOf_f(stream);
    const int32_t closed = FileStreamClose(opened->stream);
    delete opened;
    return closed == 0 ? ZLIB_OK : ZLIB_FAILED;
}

int error_f(voidpf, voidpf stream) { return streamOf_f(stream)->failed ? ZLIB_FAILED : ZLIB_OK; }

void functionsFill_f(zlib_filefunc64_def *functions)
{
    *functions = {open_f, read_f, write_f, tell_f, seek_f, close_f, error_f, nullptr};
}

bool sizeGet_f(const char *fileName, uint64_t *size)
{
    uint32_t errorWord = 0;
    const uint64_t bytes = FileIfaceRoutedSizeGet(fileName, &errorWord);
    if (errorWord != 0)
        return false;
    *size = bytes;
    return true;
}

const smsArchiveFileOpsT *fileOps_f = &smsArchiveFileClientOps_g;

}  // namespace

const smsArchiveFileOpsT smsArchiveFileClientOps_g = {functionsFill_f, sizeGet_f};

void SmsArchiveFileOpsSet(const smsArchiveFileOpsT *ops)
{
    fileOps_f = ops != nullptr ? ops : &smsArchiveFileClientOps_g;
}

void SmsArchiveFileFunctionsFill(zlib_filefunc64_def *functions) { fileOps_f->FunctionsFill(functions); }

bool SmsArchiveFileSizeGet(const char *fileName, uint64_t *size) { return fileOps_f->SizeGet(fileName, size); }
