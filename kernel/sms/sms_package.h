// Release packages of the software manager: their descriptions and member
// directories, the image list of the current release, and installing its
// images into the download area and running them through the loader.
// Used on the software manager's thread only.
#pragma once

#include <cstdint>

#include "board_boot.h"
#include "sms_archive.h"
#include "sms_interface.h"

// Statuses besides those of the archive layer's conversion (sms_archive.h).
inline constexpr uint32_t SMS_PACKAGE_NO_RESULT = 3;        // no record to fill
inline constexpr uint32_t SMS_PACKAGE_LOADER_REFUSED = 14;  // the loader refused the image
inline constexpr uint32_t SMS_PACKAGE_NO_IMAGE = 15;        // no image of that name
inline constexpr uint32_t SMS_PACKAGE_ALREADY_RUNNING = 16; // an application AddressSpace exists

inline constexpr uint32_t SMS_PACKAGES_MAX = 32;  // packages described at once
inline constexpr uint32_t SMS_IMAGES_MAX = PKG_ARCHIVE_LISTING_MAX;
inline constexpr uint32_t SMS_MEMBER_NAME_SIZE = PKG_ARCHIVE_MEMBER_NAME_MAX + 1;
// The progress line of an installation is this wide before its result.
inline constexpr uint32_t SMS_PROGRESS_WIDTH = 66;

// A package's description: name, release kind (SMS_RELEASE_KIND_*), file size
// and release information (the boot record's form).
struct smsPackageDescriptionT {
    char fileName[SMS_FILE_NAME_SIZE];
    uint32_t kind;
    uint32_t fileSize;
    bootRecordT release;
};

// One image of the current release.
struct smsImageEntryT {
    char memberName[SMS_MEMBER_NAME_SIZE];
    char differenceName[SMS_MEMBER_NAME_SIZE];  // the patch package's ".dif" member, or empty
    char releaseFile[SMS_FILE_NAME_SIZE];
    uint32_t baseLength;  // of the member name without its extension
    uint32_t size;        // uncompressed
};

// The image list, in directory order.
struct smsImageListT {
    uint32_t count;
    smsImageEntryT entries[SMS_IMAGES_MAX];
};

// Package files of the default device, by name ordered without case.
struct smsPackageNameT {
    char name[SMS_FILE_NAME_SIZE];
};
struct smsPackageNamesT {
    uint32_t count;
    smsPackageNameT names[SMS_PACKAGES_MAX];
};

// How the packages of the default device are found: 0 and every "*.pkg"
// file (at most SMS_PACKAGES_MAX), or 6 when the listing failed.
struct smsPackageFileOpsT {
    uint32_t (*PackagesList)(smsPackageNamesT *names);
};
extern const smsPackageFileOpsT smsPackageFileClientOps_g;
// Replace the operations (nullptr: the file client's); tests use a host directory.
void SmsPackageFileOpsSet(const smsPackageFileOpsT *ops);

// ---------------------------------------------------------------- descriptions

// Reads the package's release description (its archive comment) and size:
// 0; 3 without a record; the converted archive status; 11 for a comment
// that is no valid release description.
uint32_t SmsPackageDescriptionRead(const char *fileName, smsPackageDescriptionT *description);
// The members of the package, in archive order. On failure the console
// tells why ("is invalid" for an empty name or a pattern, else "Could not
// read") and the result is 6; 4 when the package has more members than a
// listing holds.
uint32_t SmsPackageDirectoryRead(const char *fileName, pkgArchiveListingT *listing);
// Describes every package of the default device, skipping those whose
// description fails: 10 when none is left, 6 when the files cannot be listed.
uint32_t SmsAllPackagesDescribe(smsPackageDescriptionT *descriptions, uint32_t capacity, uint32_t *count);

// The wire forms: the 304-byte package description and the 48-byte
// directory entry of a member.
void SmsPackageDescriptionEncode(const smsPackageDescriptionT *description, uint8_t *image);
void SmsPackageMemberEncode(const pkgArchiveMemberT *member, uint8_t *image);

// ---------------------------------------------------------------- images

// Builds the image list of the release (every member whose name does not
// hold "system", in any case), noting each image's difference member of the
// patch package when one is named. 11 with the corrupt-package message when
// no image is left.
uint32_t SmsImageListBuild(const char *releaseFile, const char *patchFile);
// The image list of the current release.
const smsImageListT *SmsImageListGet();
// Prints the progress line, extracts the image into the download area under
// the scratch area's lock and runs it under its lower-cased base name
// (imageBaseName, at most 20 characters kept). 14 when the loader refuses.
uint32_t SmsImageInstall(const char *imageBaseName, const smsImageEntryT *entry);
// Installs every image of the list in order; 16 when an application
// AddressSpace is present already. The first failure is the result.
uint32_t SmsImagesInstallAll();

// Development mode: the application image is a host file (the launcher's
// --app), and the current release is the boot record.
bool SmsDevelopmentModeIs();
// The one-entry image list of the development image "quillon.rel"; 6 when
// the file cannot be read.
uint32_t SmsDevelopmentImageListBuild();
// Reads the development image into the destination: 0, 7 when it is larger,
// 6 when it cannot be read. *size is the image's size.
uint32_t SmsDevelopmentImageRead(uint8_t *destination, uint32_t capacity, uint32_t *size);

// ---------------------------------------------------------------- requests

// Primitives 5, 9, 10 and 11 (two-way).
void SmsBootRecordGetHandle(svrHandleT transaction, svrHandleT request);
void SmsPackageDirectoryGetHandle(svrHandleT transaction, svrHandleT request);
void SmsPackageListGetHandle(svrHandleT transaction, svrHandleT request);
void SmsPackageInfoGetHandle(svrHandleT transaction, svrHandleT request);

// ---------------------------------------------------------------- start-up

// Writes the text on the start-up session (a fresh one once phase 2 has
// closed it).
void SmsStartupPrint(const char *text);
// Phase 1: the component's start-up callback.
void SmsOnStartup(const void *serverApi);
// Registers the handlers of every primitive on the component.
void SmsHandlersRegister();
// Creates the fallback marker "fallback.ins"; TRUE when it was created.
BOOL SmsFallbackMarkerCreate();
