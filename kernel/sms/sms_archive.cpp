// Opening and closing a package, reading its comment and reading one member.
#include <algorithm>
#include <cstdint>

#include "sms_archive_int.h"

uint32_t SmsArchiveUnzipStatus(int result)
{
    switch (result) {
    case UNZ_OK:
        return PKG_ARCHIVE_OK;
    case UNZ_PARAMERROR:
        return PKG_ARCHIVE_PARAMETER;
    case UNZ_END_OF_LIST_OF_FILE:
        return PKG_ARCHIVE_END_OF_LIST;
    case UNZ_BADZIPFILE:
    case UNZ_CRCERROR:
        return PKG_ARCHIVE_BAD_ARCHIVE;
    default:
        return PKG_ARCHIVE_FAILED;
    }
}

bool SmsArchiveHandleUsable(pkgArchiveHandleT handle, uint32_t mode)
{
    return handle.kind == PKG_ARCHIVE_HANDLE_KIND && handle.archive != nullptr && handle.mode == mode;
}

pkgArchiveHandleT PkgArchiveOpen(const char *fileName, uint32_t mode, uint32_t *status)
{
    if (mode != PKG_ARCHIVE_MODE_READ || fileName == nullptr) {
        *status = PKG_ARCHIVE_PARAMETER;
        return PKG_ARCHIVE_HANDLE_INVALID;
    }
    uint64_t size = 0;
    if (!SmsArchiveFileSizeGet(fileName, &size) || size == 0) {
        *status = PKG_ARCHIVE_FAILED;
        return PKG_ARCHIVE_HANDLE_INVALID;
    }
    zlib_filefunc64_def functions;
    SmsArchiveFileFunctionsFill(&functions);
    unzFile archive = unzOpen2_64(fileName, &functions);
    if (archive == nullptr) {
        *status = PKG_ARCHIVE_FAILED;
        return PKG_ARCHIVE_HANDLE_INVALID;
    }
    *status = PKG_ARCHIVE_OK;
    return {PKG_ARCHIVE_HANDLE_KIND, archive, mode};
}

uint32_t PkgArchiveClose(pkgArchiveHandleT *handle)
{
    if (!SmsArchiveHandleUsable(*handle, PKG_ARCHIVE_MODE_READ))
        return PKG_ARCHIVE_PARAMETER;
    const uint32_t status = SmsArchiveUnzipStatus(unzClose(handle->archive));
    *handle = PKG_ARCHIVE_HANDLE_INVALID;
    return status;
}

uint32_t PkgArchiveCommentRead(pkgArchiveHandleT handle, char *buffer, uint32_t size)
{
    if (buffer == nullptr || size == 0)
        return PKG_ARCHIVE_PARAMETER;
    buffer[0] = '\0';
    if (!SmsArchiveHandleUsable(handle, PKG_ARCHIVE_MODE_READ))
        return PKG_ARCHIVE_PARAMETER;
    // One byte is kept for the terminator: minizip leaves a comment that
    // fills the buffer unterminated.
    const int length = unzGetGlobalComment(handle.archive, buffer, size - 1);
    if (length < 0) {
        buffer[0] = '\0';
        return SmsArchiveUnzipStatus(length);
    }
    buffer[length] = '\0';
    return PKG_ARCHIVE_OK;
}

uint32_t PkgArchiveMemberOpen(pkgArchiveHandleT handle, const char *memberName)
{
    if (!SmsArchiveHandleUsable(handle, PKG_ARCHIVE_MODE_READ) || !PkgArchiveMemberNameValid(memberName))
        return PKG_ARCHIVE_PARAMETER;
    // Locating compares whole names; a valid name holds no wildcard.
    constexpr int CASE_IGNORED = 2;
    const int located = unzLocateFile(handle.archive, memberName, CASE_IGNORED);
    if (located != UNZ_OK)
        return SmsArchiveUnzipStatus(located);
    return SmsArchiveUnzipStatus(unzOpenCurrentFile(handle.archive));
}

uint32_t PkgArchiveMemberRead(pkgArchiveHandleT handle, uint8_t *buffer, uint32_t count, uint32_t *bytesRead)
{
    *bytesRead = 0;
    if (!SmsArchiveHandleUsable(handle, PKG_ARCHIVE_MODE_READ) || buffer == nullptr)
        return PKG_ARCHIVE_PARAMETER;
    const int result = unzReadCurrentFile(handle.archive, buffer, std::min<uint32_t>(count, INT32_MAX));
    if (result < 0)
        return SmsArchiveUnzipStatus(result);
    *bytesRead = static_cast<uint32_t>(result);
    return PKG_ARCHIVE_OK;
}

uint32_t PkgArchiveMemberClose(pkgArchiveHandleT handle)
{
    if (!SmsArchiveHandleUsable(handle, PKG_ARCHIVE_MODE_READ))
        return PKG_ARCHIVE_PARAMETER;
    return SmsArchiveUnzipStatus(unzCloseCurrentFile(handle.archive));
}
