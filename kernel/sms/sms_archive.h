// The archive layer of release packages: open a package (a zip archive),
// list its members, read its global comment (the release description) and
// extract a member into memory. The zip work is done by minizip over zlib.
//
// Member names are accepted only when they are at most 24 characters from
// [A-Za-z0-9_.-] with no ".."; a name is always matched literally with case
// ignored, never as a pattern, and members whose stored name breaks the rule
// are neither listed nor extracted.
#pragma once

#include <cstdint>
#include <span>

#include "board_boot.h"

// Archive status values.
inline constexpr uint32_t PKG_ARCHIVE_OK = 0;
inline constexpr uint32_t PKG_ARCHIVE_FAILED = 1;        // any other failure, also an archive that does not open
inline constexpr uint32_t PKG_ARCHIVE_NO_MEMORY = 3;     // the listing is full
inline constexpr uint32_t PKG_ARCHIVE_PARAMETER = 4;     // wrong mode, invalid handle or name, minizip parameter error
inline constexpr uint32_t PKG_ARCHIVE_END_OF_LIST = 12;  // no more members
inline constexpr uint32_t PKG_ARCHIVE_BAD_ARCHIVE = 19;  // bad archive or checksum error

inline constexpr uint32_t PKG_ARCHIVE_HANDLE_KIND = 0x46696C01;
inline constexpr uint32_t PKG_ARCHIVE_MODE_READ = 1;

inline constexpr uint32_t PKG_ARCHIVE_MEMBER_NAME_MAX = 24;
inline constexpr uint32_t PKG_ARCHIVE_LISTING_MAX = 32;
// Lists every member whose name passes the rule.
inline constexpr char PKG_ARCHIVE_ALL_MEMBERS[] = "*.*";

// An open archive, passed by value. The invalid handle has no archive and mode 0.
struct pkgArchiveHandleT {
    uint32_t kind;
    void *archive;  // minizip's unzip handle
    uint32_t mode;
};

inline constexpr pkgArchiveHandleT PKG_ARCHIVE_HANDLE_INVALID = {PKG_ARCHIVE_HANDLE_KIND, nullptr, 0};

// One member of a listing; the date and time are those stored in the archive.
struct pkgArchiveMemberT {
    char name[PKG_ARCHIVE_MEMBER_NAME_MAX + 1];
    uint64_t size;  // uncompressed
    uint32_t year, month, day, hour, minute, second;  // month 1..12
};

// The members a listing found, in archive order, their number and total size.
struct pkgArchiveListingT {
    uint32_t count;
    uint64_t totalSize;
    pkgArchiveMemberT members[PKG_ARCHIVE_LISTING_MAX];
};

// TRUE when the name may be a member name: 1 to 24 characters from
// [A-Za-z0-9_.-], not containing "..". Separators, ':' and wildcards fail.
bool PkgArchiveMemberNameValid(const char *name);

// Opens the package for reading (mode 1; any other mode is 4). An empty or
// missing file, or one minizip refuses, is 1 with the invalid handle.
pkgArchiveHandleT PkgArchiveOpen(const char *fileName, uint32_t mode, uint32_t *status);
// Closes the archive and makes the handle invalid.
uint32_t PkgArchiveClose(pkgArchiveHandleT *handle);
// Reads the global comment into the buffer, NUL-terminated and cut to fit.
// On failure the buffer holds an empty string.
uint32_t PkgArchiveCommentRead(pkgArchiveHandleT handle, char *buffer, uint32_t size);
// Locates the member of that name (case ignored) and opens it for reading.
// An invalid name is 4, no such member 12.
uint32_t PkgArchiveMemberOpen(pkgArchiveHandleT handle, const char *memberName);
// Reads up to count bytes of the open member; *bytesRead is 0 at its end.
uint32_t PkgArchiveMemberRead(pkgArchiveHandleT handle, uint8_t *buffer, uint32_t count, uint32_t *bytesRead);
// Closes the open member; a checksum error of a fully read member is 19.
uint32_t PkgArchiveMemberClose(pkgArchiveHandleT handle);
// Lists the members named memberName (case ignored), or every valid member
// for PKG_ARCHIVE_ALL_MEMBERS. More members than the listing holds is 3.
uint32_t PkgArchiveList(const char *fileName, const char *memberName, pkgArchiveListingT *listing);

// Statuses of the software manager's package operations.
inline constexpr uint32_t SMS_PACKAGE_OK = 0;
inline constexpr uint32_t SMS_PACKAGE_NO_MEMORY = 4;
inline constexpr uint32_t SMS_PACKAGE_ARCHIVE_PARAMETER = 5;
inline constexpr uint32_t SMS_PACKAGE_ACCESS_FAILED = 6;
inline constexpr uint32_t SMS_PACKAGE_IMAGE_TOO_BIG = 7;
inline constexpr uint32_t SMS_PACKAGE_NOT_FOUND = 10;
inline constexpr uint32_t SMS_PACKAGE_CORRUPT = 11;

// The package status of an archive status: 0→0, 3→4, 4→5, 12→10, 19→11, other→6.
uint32_t SmsArchiveStatusConvert(uint32_t archiveStatus);

// Extracts the one member of that name into the destination. More bytes
// than the destination holds is 7 and nothing is read; a name matching no
// member or more than one fails. The first failing archive operation gives
// the (converted) result, so a checksum error is 11. *size is the member's size.
uint32_t SmsImageExtract(const char *packageFile, const char *memberName, std::span<uint8_t> destination,
                         uint64_t *size);

// ---------------------------------------------------------- release description

inline constexpr uint32_t SMS_RELEASE_DESCRIPTION_MAX = 127;  // characters of the comment read
inline constexpr uint32_t SMS_RELEASE_KIND_BASE = 0;
inline constexpr uint32_t SMS_RELEASE_KIND_UPDATE = 1;
inline constexpr uint32_t SMS_RELEASE_KIND_FALLBACK = 2;

// Parses a release description: "<Base|Update|Fallback> M.m.p-[A|B]build",
// a line feed, then "DD/MM/YYYY hh:mm:ss". Only its first 127 characters
// are read. The letter A, B or none is the release kind BOOT_RELEASE_KIND_ALPHA,
// _BETA or _RELEASE. 0, or SMS_PACKAGE_CORRUPT for a malformed description, a number
// out of range or a date the unit does not accept (years 1980..2037).
uint32_t SmsReleaseDescriptionParse(const char *comment, uint32_t *kind, bootRecordT *release);
