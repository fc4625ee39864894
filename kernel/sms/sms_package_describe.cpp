// Release packages described: the release description of one package, the
// member directory of one, and the descriptions of every package of the
// default device, with their wire forms.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "file_interface.h"
#include "sms_archive_int.h"
#include "sms_install_int.h"
#include "sms_package.h"
#include "time_interface.h"
#include "utl_wire.h"

namespace {

constexpr char nameInvalid_f[] = "\r\n ERROR: Package filename %s is invalid.\r\n";
constexpr char directoryUnreadable_f[] = "\r\n ERROR: Could not read %s package directory.\r\n";
constexpr char packagePattern_f[] = "*.pkg";
constexpr char wildcards_f[] = "*?|";

// The package description's fields.
constexpr uint32_t DESCRIPTION_KIND = 264;
constexpr uint32_t DESCRIPTION_SIZE = 268;
constexpr uint32_t DESCRIPTION_RELEASE = 272;
static_assert(DESCRIPTION_RELEASE + BOOT_RECORD_SIZE == SMS_PACKAGE_RECORD_SIZE);
// The directory entry's fields.
constexpr uint32_t MEMBER_NAME_FIELD = 28;
constexpr uint32_t MEMBER_SIZE = 28;
constexpr uint32_t MEMBER_TIME = 32;
static_assert(MEMBER_TIME + TIME_RECORD_SIZE == SMS_RELEASE_CONTENT_RECORD_SIZE);

uint32_t packagesList_f(smsPackageNamesT *names)
{
    *names = {};
    fileDirListT listing{};
    if (!FileIfaceDirOpen(packagePattern_f, &listing, nullptr))
        return SMS_PACKAGE_ACCESS_FAILED;
    while (const fileDirEntryT *entry = FileIfaceDirRead(&listing, nullptr)) {
        if (entry->kind != FILE_ENTRY_FILE || names->count == SMS_PACKAGES_MAX)
            continue;
        SmsInstallNameCopy(names->names[names->count++].name, entry->name);
    }
    FileIfaceDirClose(&listing, nullptr);
    return SMS_PACKAGE_OK;
}

const smsPackageFileOpsT *fileOps_f = &smsPackageFileClientOps_g;

void consolePrint_f(const char *format, const char *name)
{
    char text[sizeof directoryUnreadable_f + SMS_FILE_NAME_SIZE];
    std::snprintf(text, sizeof text, format, name);
    SmsInstallFileOps()->ConsoleWrite(text);
}

}  // namespace

const smsPackageFileOpsT smsPackageFileClientOps_g = {packagesList_f};

void SmsPackageFileOpsSet(const smsPackageFileOpsT *ops)
{
    fileOps_f = ops != nullptr ? ops : &smsPackageFileClientOps_g;
}

uint32_t SmsPackageDescriptionRead(const char *fileName, smsPackageDescriptionT *description)
{
    if (description == nullptr)
        return SMS_PACKAGE_NO_RESULT;
    uint32_t status = PKG_ARCHIVE_OK;
    pkgArchiveHandleT handle = PkgArchiveOpen(fileName, PKG_ARCHIVE_MODE_READ, &status);
    if (status != PKG_ARCHIVE_OK)
        return SmsArchiveStatusConvert(status);
    char comment[SMS_RELEASE_DESCRIPTION_MAX + 1];
    status = PkgArchiveCommentRead(handle, comment, sizeof comment);
    const uint32_t closed = PkgArchiveClose(&handle);
    if (status == PKG_ARCHIVE_OK)
        status = closed;
    if (status != PKG_ARCHIVE_OK)
        return SmsArchiveStatusConvert(status);

    smsPackageDescriptionT parsed{};
    if (SmsReleaseDescriptionParse(comment, &parsed.kind, &parsed.release) != SMS_PACKAGE_OK)
        return SMS_PACKAGE_CORRUPT;
    SmsInstallNameCopy(parsed.fileName, fileName);
    uint64_t size = 0;
    if (!SmsArchiveFileSizeGet(fileName, &size))
        return SMS_PACKAGE_ACCESS_FAILED;
    parsed.fileSize = static_cast<uint32_t>(size);
    *description = parsed;
    return SMS_PACKAGE_OK;
}

uint32_t SmsPackageDirectoryRead(const char *fileName, pkgArchiveListingT *listing)
{
    *listing = {};
    // A package is one file: an empty name or a pattern names none.
    if (fileName[0] == '\0' || std::strpbrk(fileName, wildcards_f) != nullptr) {
        consolePrint_f(nameInvalid_f, fileName);
        return SMS_PACKAGE_ACCESS_FAILED;
    }
    const uint32_t status = PkgArchiveList(fileName, PKG_ARCHIVE_ALL_MEMBERS, listing);
    if (status == PKG_ARCHIVE_OK)
        return SMS_PACKAGE_OK;
    if (status == PKG_ARCHIVE_NO_MEMORY)
        return SMS_PACKAGE_NO_MEMORY;
    consolePrint_f(directoryUnreadable_f, fileName);
    return SMS_PACKAGE_ACCESS_FAILED;
}

uint32_t SmsAllPackagesDescribe(smsPackageDescriptionT *descriptions, uint32_t capacity, uint32_t *count)
{
    *count = 0;
    smsPackageNamesT names;
    if (fileOps_f->PackagesList(&names) != SMS_PACKAGE_OK)
        return SMS_PACKAGE_ACCESS_FAILED;
    std::sort(std::begin(names.names), std::begin(names.names) + names.count,
              [](const smsPackageNameT &left, const smsPackageNameT &right) {
                  return strcasecmp(left.name, right.name) < 0;
              });
    for (uint32_t i = 0; i < names.count && *count < capacity; i++) {
        if (SmsPackageDescriptionRead(names.names[i].name, &descriptions[*count]) == SMS_PACKAGE_OK)
            ++*count;
    }
    return *count == 0 ? SMS_PACKAGE_NOT_FOUND : SMS_PACKAGE_OK;
}

void SmsPackageDescriptionEncode(const smsPackageDescriptionT *description, uint8_t *image)
{
    std::fill(image, image + SMS_PACKAGE_RECORD_SIZE, 0);
    std::memcpy(image, description->fileName, strnlen(description->fileName, SMS_FILE_NAME_SIZE - 1));
    UtlWirePutU32(image + DESCRIPTION_KIND, description->kind);
    UtlWirePutU32(image + DESCRIPTION_SIZE, description->fileSize);
    BootRecordEncode(&description->release, image + DESCRIPTION_RELEASE);
}

void SmsPackageMemberEncode(const pkgArchiveMemberT *member, uint8_t *image)
{
    std::fill(image, image + SMS_RELEASE_CONTENT_RECORD_SIZE, 0);
    std::memcpy(image, member->name, strnlen(member->name, MEMBER_NAME_FIELD - 1));
    UtlWirePutU32(image + MEMBER_SIZE, static_cast<uint32_t>(member->size));
    utlCalendarTimeT time{};
    time.year = static_cast<uint16_t>(member->year);
    time.month = member->month;
    time.day = static_cast<uint8_t>(member->day);
    time.hour = static_cast<uint8_t>(member->hour);
    time.minute = static_cast<uint8_t>(member->minute);
    time.second = static_cast<uint8_t>(member->second);
    time.dayOfWeek = UtlDateDayOfWeek(member->year, member->month, member->day);
    uint8_t timeImage[TIME_RECORD_SIZE];
    TimeRecordEncode(&time, timeImage);
    std::memcpy(image + MEMBER_TIME, timeImage, sizeof timeImage);
}
