// The images of the current release: the image list from the release
// package's directory, and installing an image: extracted into the download
// area under the scratch area's lock and run by the loader.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <span>
#include <strings.h>

#include "board_scratch.h"
#include "os.h"
#include "sms_install_int.h"
#include "sms_package.h"
#include "sms_server.h"

namespace {

constexpr char packageCorrupt_f[] = "\r\n ERROR: Package file %s is corrupt.\r\n";
constexpr char installing_f[] = " Installing %s (%u bytes) ";
constexpr char installDone_f[] = "done\r\n";
constexpr char installFailed_f[] = "Failed\r\n";
constexpr char runFailed_f[] = "\r\n ERROR: Failed to run %s\r\n";
constexpr char extractFailed_f[] = "\r\n ERROR: Failed to extract %s from package to RAM\r\n";
// Members of the kernel image are never installed as images.
constexpr char systemMember_f[] = "system";
constexpr char differenceExtension_f[] = ".dif";

smsImageListT images_f{};

void consolePrint_f(const char *format, const char *name)
{
    char text[sizeof extractFailed_f + SMS_FILE_NAME_SIZE];
    std::snprintf(text, sizeof text, format, name);
    SmsInstallFileOps()->ConsoleWrite(text);
}

// The length of the name without its extension. A member name is already
// known to hold no path, so the last full stop ends its base name.
uint32_t baseLengthOf_f(const char *name)
{
    const char *dot = std::strrchr(name, '.');
    return static_cast<uint32_t>(dot != nullptr ? dot - name : std::strlen(name));
}

bool holdsSystem_f(const char *name) { return strcasestr(name, systemMember_f) != nullptr; }

// The patch package's difference member of the image, left empty when the
// patch package does not hold it.
uint32_t differenceFind_f(const char *patchFile, smsImageEntryT *entry)
{
    char name[SMS_MEMBER_NAME_SIZE + sizeof differenceExtension_f];
    std::snprintf(name, sizeof name, "%.*s%s", static_cast<int>(entry->baseLength), entry->memberName,
                  differenceExtension_f);
    if (!PkgArchiveMemberNameValid(name))
        return SMS_PACKAGE_OK;
    pkgArchiveListingT listing;
    const uint32_t status = PkgArchiveList(patchFile, name, &listing);
    if (status != PKG_ARCHIVE_OK)
        return SmsArchiveStatusConvert(status);
    if (listing.count > 0)
        std::memcpy(entry->differenceName, name, std::strlen(name) + 1);  // a valid name fits
    return SMS_PACKAGE_OK;
}

uint32_t entryAdd_f(const char *releaseFile, const char *patchFile, const pkgArchiveMemberT &member,
                    smsImageListT *list)
{
    smsImageEntryT &entry = list->entries[list->count];
    entry = {};
    std::snprintf(entry.memberName, sizeof entry.memberName, "%s", member.name);
    SmsInstallNameCopy(entry.releaseFile, releaseFile);
    entry.size = static_cast<uint32_t>(member.size);
    entry.baseLength = baseLengthOf_f(entry.memberName);
    if (patchFile != nullptr && patchFile[0] != '\0') {
        const uint32_t status = differenceFind_f(patchFile, &entry);
        if (status != SMS_PACKAGE_OK)
            return status;
    }
    list->count++;
    return SMS_PACKAGE_OK;
}

void progressPrint_f(const smsImageEntryT *entry)
{
    char line[SMS_PROGRESS_WIDTH];
    std::snprintf(line, sizeof line, installing_f, entry->memberName, entry->size);
    const size_t length = std::strlen(line);
    char text[SMS_PROGRESS_WIDTH + 1];
    std::memcpy(text, line, length);
    size_t at = length;
    while (at + 1 < SMS_PROGRESS_WIDTH)
        text[at++] = '.';
    text[at++] = ' ';
    text[at] = '\0';
    SmsInstallFileOps()->ConsoleWrite(text);
}

// Puts the image into the download area: *size its length.
uint32_t imageFetch_f(const smsImageEntryT *entry, std::span<uint8_t> area, uint32_t *size)
{
    if (SmsDevelopmentModeIs())
        return SmsDevelopmentImageRead(area.data(), static_cast<uint32_t>(area.size()), size);
    uint64_t extracted = 0;
    const uint32_t status = SmsImageExtract(entry->releaseFile, entry->memberName, area, &extracted);
    *size = static_cast<uint32_t>(extracted);
    return status;
}

// The loader's name of an image: at most 20 characters of its base name, lower case.
void loaderNameMake_f(const char *imageBaseName, char (&name)[OS_LOADER_NAME_MAX + 1])
{
    size_t i = 0;
    for (; i < OS_LOADER_NAME_MAX && imageBaseName[i] != '\0'; i++)
        name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(imageBaseName[i])));
    name[i] = '\0';
}

}  // namespace

uint32_t SmsImageListBuild(const char *releaseFile, const char *patchFile)
{
    images_f = {};
    pkgArchiveListingT directory;
    uint32_t status = SmsPackageDirectoryRead(releaseFile, &directory);
    if (status != SMS_PACKAGE_OK)
        return status;
    smsImageListT list{};
    for (uint32_t i = 0; i < directory.count && status == SMS_PACKAGE_OK; i++) {
        if (!holdsSystem_f(directory.members[i].name))
            status = entryAdd_f(releaseFile, patchFile, directory.members[i], &list);
    }
    if (status != SMS_PACKAGE_OK)
        return status;
    if (list.count == 0) {
        consolePrint_f(packageCorrupt_f, releaseFile);
        return SMS_PACKAGE_CORRUPT;
    }
    images_f = list;
    return SMS_PACKAGE_OK;
}

uint32_t SmsDevelopmentImageListBuild()
{
    images_f = {};
    uint8_t none = 0;
    uint32_t size = 0;
    const uint32_t status = SmsDevelopmentImageRead(&none, 0, &size);
    if (status != SMS_PACKAGE_OK && status != SMS_PACKAGE_IMAGE_TOO_BIG)
        return status;
    smsImageEntryT &entry = images_f.entries[0];
    std::snprintf(entry.memberName, sizeof entry.memberName, "%s", "quillon.rel");
    entry.baseLength = baseLengthOf_f(entry.memberName);
    entry.size = size;
    images_f.count = 1;
    return SMS_PACKAGE_OK;
}

const smsImageListT *SmsImageListGet() { return &images_f; }

uint32_t SmsImageInstall(const char *imageBaseName, const smsImageEntryT *entry)
{
    progressPrint_f(entry);
    uint32_t status = SMS_PACKAGE_ACCESS_FAILED;
    if (SystemScratchAreaLockGet()) {
        const std::span<uint8_t> area(reinterpret_cast<uint8_t *>(SmsDownloadAreaBaseGet()),
                                      SmsDownloadAreaSizeGet());
        uint32_t size = 0;
        status = imageFetch_f(entry, area, &size);
        if (status == SMS_PACKAGE_OK) {
            char name[OS_LOADER_NAME_MAX + 1];
            loaderNameMake_f(imageBaseName, name);
            if (OsLoaderLoadAndRun(name, area.data(), size) != Success)
                status = SMS_PACKAGE_LOADER_REFUSED;
        }
        SystemScratchAreaLockPut();
    }
    if (status == SMS_PACKAGE_OK) {
        SmsInstallFileOps()->ConsoleWrite(installDone_f);
        return status;
    }
    SmsInstallFileOps()->ConsoleWrite(installFailed_f);
    consolePrint_f(status == SMS_PACKAGE_LOADER_REFUSED ? runFailed_f : extractFailed_f, entry->memberName);
    return status;
}

uint32_t SmsImagesInstallAll()
{
    if (SmsAddressSpaceCount() != SmsSystemImageAddressSpaceCount())
        return SMS_PACKAGE_ALREADY_RUNNING;
    for (uint32_t i = 0; i < images_f.count; i++) {
        const smsImageEntryT &entry = images_f.entries[i];
        char baseName[SMS_MEMBER_NAME_SIZE];
        std::snprintf(baseName, sizeof baseName, "%.*s", static_cast<int>(entry.baseLength), entry.memberName);
        const uint32_t status = SmsImageInstall(baseName, &entry);
        if (status != SMS_PACKAGE_OK)
            return status;
    }
    return SMS_PACKAGE_OK;
}

uint32_t SmsImageReinstall(const char *name)
{
    if (name == nullptr)
        return SMS_PACKAGE_NO_IMAGE;
    if (SmsAddressSpacePresent(name))
        return SMS_PACKAGE_ALREADY_RUNNING;
    // The whole name must be the image's base name: "Quillon" is
    // "quillon.rel", "Quill" and "QuillonX" are no image.
    const size_t length = std::strlen(name);
    for (uint32_t i = 0; i < images_f.count; i++) {
        const smsImageEntryT &entry = images_f.entries[i];
        if (length == entry.baseLength && strncasecmp(name, entry.memberName, length) == 0) {
            char baseName[SMS_MEMBER_NAME_SIZE];
            std::snprintf(baseName, sizeof baseName, "%.*s", static_cast<int>(entry.baseLength),
                          entry.memberName);
            return SmsImageInstall(baseName, &entry);
        }
    }
    return SMS_PACKAGE_NO_IMAGE;
}

namespace {

uint32_t majorGet_f(const char *packageName, uint32_t *major)
{
    smsPackageDescriptionT description{};
    const uint32_t status = SmsPackageDescriptionRead(packageName, &description);
    if (status == SMS_PACKAGE_OK)
        *major = description.release.major;
    return status;
}

BOOL imageListBuild_f(const char *releaseName, const char *patchName)
{
    return SmsImageListBuild(releaseName, patchName) == SMS_PACKAGE_OK ? TRUE : FALSE;
}

}  // namespace

const smsInstallReleaseOpsT smsInstallPackageReleaseOps_g = {majorGet_f, imageListBuild_f};
