// SHOW SYSTEM PACKAGE: the release packages the software manager knows,
// each with the process partitions it holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sms_interface.h"
#include "utlcmd.h"
#include "utldate.h"

// The longest PACKAGE value.
inline constexpr uint32_t PKG_NAME_MAX = 39;
// The longest partition name of a package.
inline constexpr uint32_t PKG_PARTITION_NAME_MAX = 27;

// Package kinds.
inline constexpr uint32_t PKG_KIND_BASE = 0;
inline constexpr uint32_t PKG_KIND_UPDATE = 1;
inline constexpr uint32_t PKG_KIND_FALLBACK = 2;
// The release type printed without a letter.
inline constexpr uint32_t PKG_RELEASE_TYPE_RELEASE = 2;

// Software manager answers the display tells apart.
inline constexpr smsStatusT PKG_STATUS_ACCESS_FAILED = 6;
inline constexpr smsStatusT PKG_STATUS_NOT_FOUND = 10;
inline constexpr smsStatusT PKG_STATUS_READ_FAILED = 11;

// A package as the display uses it.
struct pkgInfoT {
    char name[SMS_FILE_NAME_SIZE];
    uint32_t kind;
    uint32_t major;
    uint16_t minor;
    uint16_t patch;
    uint32_t build;
    uint32_t releaseType;
    uint32_t size;
    utlDateTimeT created;
};

// A process partition of a package.
struct pkgPartitionT {
    char name[PKG_PARTITION_NAME_MAX + 1];
    uint32_t size;
    utlDateTimeT created;
};

// Where the packages come from; each answer is a software manager status.
struct pkgSourceT {
    smsStatusT (*listGet)(std::vector<pkgInfoT> *packages);
    smsStatusT (*infoGet)(const char *name, pkgInfoT *package);
    smsStatusT (*partitionsGet)(const char *name, std::vector<pkgPartitionT> *partitions);
};
// The software manager, the unit's own source.
extern const pkgSourceT pkgSourceUnit_g;
// The package of the running install, from the software manager: true;
// false with every field 0 when it cannot tell (its client not up, no
// install or no such package).
bool pkgRunningGet(pkgInfoT *package);
// Replaces the source (nullptr puts the unit's own back), and the one in use.
void pkgSourceSet(const pkgSourceT *source);
const pkgSourceT *pkgSourceGet();

// A package's version as text: "major.minor.patch-build" for a release,
// with the release type's letter before the build otherwise.
void pkgVersionFormat(const pkgInfoT *package, char *text, size_t size);

// The package display of every package (empty name) or of the one named.
void pkgShow(uint32_t handle, const char *name);
// One package's rows and its partitions; the partition list's status.
smsStatusT pkgEntryShow(uint32_t handle, const pkgInfoT *package);

// SHOW SYSTEM PACKAGE [PACKAGE=name].
extern const utlCmdRecordT pkgShowRecord_g;
