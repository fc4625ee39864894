// Extracting one image of a release package into memory.
#include <algorithm>
#include <cstdint>

#include "sms_archive_int.h"

uint32_t SmsArchiveStatusConvert(uint32_t archiveStatus)
{
    switch (archiveStatus) {
    case PKG_ARCHIVE_OK:
        return SMS_PACKAGE_OK;
    case PKG_ARCHIVE_NO_MEMORY:
        return SMS_PACKAGE_NO_MEMORY;
    case PKG_ARCHIVE_PARAMETER:
        return SMS_PACKAGE_ARCHIVE_PARAMETER;
    case PKG_ARCHIVE_END_OF_LIST:
        return SMS_PACKAGE_NOT_FOUND;
    case PKG_ARCHIVE_BAD_ARCHIVE:
        return SMS_PACKAGE_CORRUPT;
    default:
        return SMS_PACKAGE_ACCESS_FAILED;
    }
}

// Reads the open member into the destination, which holds exactly its size.
static uint32_t smsArchiveMemberReadAll_f(pkgArchiveHandleT handle, std::span<uint8_t> destination)
{
    size_t done = 0;
    while (done < destination.size()) {
        uint32_t bytesRead = 0;
        const auto count = static_cast<uint32_t>(std::min<size_t>(destination.size() - done, INT32_MAX));
        const uint32_t status = PkgArchiveMemberRead(handle, destination.data() + done, count, &bytesRead);
        if (status != PKG_ARCHIVE_OK)
            return status;
        if (bytesRead == 0)
            return PKG_ARCHIVE_BAD_ARCHIVE;  // shorter than its directory entry says
        done += bytesRead;
    }
    return PKG_ARCHIVE_OK;
}

// Opens, reads and closes the member and the archive. Every step that was
// begun is ended, and the first failing step is the result.
static uint32_t smsArchiveMemberExtract_f(const char *packageFile, const char *memberName,
                                          std::span<uint8_t> destination)
{
    uint32_t status = PKG_ARCHIVE_OK;
    pkgArchiveHandleT handle = PkgArchiveOpen(packageFile, PKG_ARCHIVE_MODE_READ, &status);
    if (status != PKG_ARCHIVE_OK)
        return status;
    status = PkgArchiveMemberOpen(handle, memberName);
    if (status == PKG_ARCHIVE_OK) {
        status = smsArchiveMemberReadAll_f(handle, destination);
        const uint32_t closed = PkgArchiveMemberClose(handle);
        if (status == PKG_ARCHIVE_OK)
            status = closed;
    }
    const uint32_t closed = PkgArchiveClose(&handle);
    return status != PKG_ARCHIVE_OK ? status : closed;
}

uint32_t SmsImageExtract(const char *packageFile, const char *memberName, std::span<uint8_t> destination,
                         uint64_t *size)
{
    *size = 0;
    if (!PkgArchiveMemberNameValid(memberName))
        return SMS_PACKAGE_ARCHIVE_PARAMETER;
    pkgArchiveListingT listing;
    const uint32_t listed = PkgArchiveList(packageFile, memberName, &listing);
    if (listed != PKG_ARCHIVE_OK)
        return SmsArchiveStatusConvert(listed);
    if (listing.count != 1)
        return SMS_PACKAGE_NOT_FOUND;
    *size = listing.members[0].size;
    if (*size > destination.size())
        return SMS_PACKAGE_IMAGE_TOO_BIG;
    return SmsArchiveStatusConvert(smsArchiveMemberExtract_f(packageFile, memberName, destination.first(*size)));
}
