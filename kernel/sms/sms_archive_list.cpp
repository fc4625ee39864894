// Listing the members of a package.
#include <cstring>

#include "sms_archive_int.h"

// Adds the current member to the listing when its name passes the rule and
// is the one asked for (every valid member for PKG_ARCHIVE_ALL_MEMBERS).
static uint32_t smsArchiveMemberAdd_f(unzFile archive, const char *memberName, pkgArchiveListingT *listing)
{
    unz_file_info64 info;
    // One byte more than a valid name, so a longer stored name is seen as such.
    char name[PKG_ARCHIVE_MEMBER_NAME_MAX + 2] = {};
    const int result = unzGetCurrentFileInfo64(archive, &info, name, sizeof(name) - 1, nullptr, 0, nullptr, 0);
    if (result != UNZ_OK)
        return SmsArchiveUnzipStatus(result);
    // A stored name that is longer, or holds a NUL, is no valid name.
    if (info.size_filename >= sizeof(name) - 1 || strlen(name) != info.size_filename ||
        !PkgArchiveMemberNameValid(name))
        return PKG_ARCHIVE_OK;
    const bool all = strcmp(memberName, PKG_ARCHIVE_ALL_MEMBERS) == 0;
    if (!all && !SmsArchiveNameEqual(name, memberName))
        return PKG_ARCHIVE_OK;
    if (listing->count == PKG_ARCHIVE_LISTING_MAX)
        return PKG_ARCHIVE_NO_MEMORY;
    pkgArchiveMemberT &member = listing->members[listing->count];
    memcpy(member.name, name, sizeof(member.name));
    member.name[PKG_ARCHIVE_MEMBER_NAME_MAX] = '\0';
    member.size = info.uncompressed_size;
    member.year = info.tmu_date.tm_year;
    member.month = info.tmu_date.tm_mon + 1;
    member.day = info.tmu_date.tm_mday;
    member.hour = info.tmu_date.tm_hour;
    member.minute = info.tmu_date.tm_min;
    member.second = info.tmu_date.tm_sec;
    listing->count++;
    listing->totalSize += member.size;
    return PKG_ARCHIVE_OK;
}

// Walks every member of the open archive.
static uint32_t smsArchiveMembersWalk_f(unzFile archive, const char *memberName, pkgArchiveListingT *listing)
{
    int result = unzGoToFirstFile(archive);
    while (result == UNZ_OK) {
        const uint32_t status = smsArchiveMemberAdd_f(archive, memberName, listing);
        if (status != PKG_ARCHIVE_OK)
            return status;
        result = unzGoToNextFile(archive);
    }
    return result == UNZ_END_OF_LIST_OF_FILE ? PKG_ARCHIVE_OK : SmsArchiveUnzipStatus(result);
}

uint32_t PkgArchiveList(const char *fileName, const char *memberName, pkgArchiveListingT *listing)
{
    if (listing == nullptr || memberName == nullptr)
        return PKG_ARCHIVE_PARAMETER;
    *listing = {};
    if (strcmp(memberName, PKG_ARCHIVE_ALL_MEMBERS) != 0 && !PkgArchiveMemberNameValid(memberName))
        return PKG_ARCHIVE_PARAMETER;
    uint32_t status = PKG_ARCHIVE_OK;
    pkgArchiveHandleT handle = PkgArchiveOpen(fileName, PKG_ARCHIVE_MODE_READ, &status);
    if (status != PKG_ARCHIVE_OK)
        return status;
    status = smsArchiveMembersWalk_f(handle.archive, memberName, listing);
    const uint32_t closed = PkgArchiveClose(&handle);
    if (status == PKG_ARCHIVE_OK)
        status = closed;
    if (status != PKG_ARCHIVE_OK)
        *listing = {};
    return status;
}
