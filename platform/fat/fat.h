// The FAT layer: FAT12 and FAT16 volumes with long file names on drives whose
// sector input/output and device control the storage drivers provide.
//
// One thread only enters the layer, so it takes no locks. Every call clears
// the last error number on entry; a call that fails answers FALSE, -1 or a
// short count and leaves its reason in fatErrorGet(). Paths are "X:\dir\name"
// ('/' or '\' separate components; without "X:" the default drive is meant),
// at most FAT_PATH_MAX characters; names are looked up without regard to
// letter case and stored with the case they were given.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------- error numbers

inline constexpr uint32_t FAT_ERR_NONE = 0;
inline constexpr uint32_t FAT_ERR_ACCESS = 1;          // in use, read-only, not empty
inline constexpr uint32_t FAT_ERR_BAD_DESCRIPTOR = 2;
inline constexpr uint32_t FAT_ERR_EXISTS = 3;
inline constexpr uint32_t FAT_ERR_INVALID = 4;         // bad argument
inline constexpr uint32_t FAT_ERR_NO_DESCRIPTORS = 5;
inline constexpr uint32_t FAT_ERR_NOT_FOUND = 6;
inline constexpr uint32_t FAT_ERR_NO_SPACE = 7;
inline constexpr uint32_t FAT_ERR_BAD_NAME = 10;
inline constexpr uint32_t FAT_ERR_BAD_DRIVE = 11;
inline constexpr uint32_t FAT_ERR_READ = 12;
inline constexpr uint32_t FAT_ERR_WRITE = 13;
inline constexpr uint32_t FAT_ERR_MEDIA_CHANGED = 50;
inline constexpr uint32_t FAT_ERR_DEVICE_FAILED = 51;
inline constexpr uint32_t FAT_ERR_NOT_MOUNTED = 52;
inline constexpr uint32_t FAT_ERR_EMPTY = 53;
inline constexpr uint32_t FAT_ERR_NOT_RECOGNISED = 54;
inline constexpr uint32_t FAT_ERR_NO_BPB = 60;
inline constexpr uint32_t FAT_ERR_NO_PARTITION = 62;
inline constexpr uint32_t FAT_ERR_BPB_READ = 64;
inline constexpr uint32_t FAT_ERR_DIR_READ = 70;
inline constexpr uint32_t FAT_ERR_FAT_READ = 71;
inline constexpr uint32_t FAT_ERR_DIR_WRITE = 72;
inline constexpr uint32_t FAT_ERR_FAT_WRITE = 73;
inline constexpr uint32_t FAT_ERR_BAD_CLUSTER = 101;
inline constexpr uint32_t FAT_ERR_UNEXPECTED = 103;
inline constexpr uint32_t FAT_ERR_NO_FINDS = 110;
inline constexpr uint32_t FAT_ERR_NOT_CONFIGURED = 120;

// The error number of the last call that failed since the last call began.
uint32_t fatErrorGet();

// ---------------------------------------------------------------- limits

inline constexpr uint32_t FAT_SECTOR_SIZE = 512;
inline constexpr uint32_t FAT_DRIVE_SLOTS = 7;
inline constexpr uint32_t FAT_PATH_MAX = 260;
inline constexpr uint32_t FAT_NAME_MAX = 255;       // one path component
inline constexpr uint32_t FAT_DEVICE_NAME_MAX = 7;

// ---------------------------------------------------------------- configuration

// FAT date and time words: date = (year - 1980) << 9 | month << 5 | day,
// time = hour << 11 | minute << 5 | second / 2.
struct fatDateTimeT {
    uint16_t date;
    uint16_t time;
};

// Fills the date and time words for new and changed entries; FALSE when no
// time is known (the words are then 0).
using fatDateTimeFunctionT = bool (*)(fatDateTimeT *now);

// Resource counts. Open files and open searches are limited by fileCount and
// findCount; the others are accepted (each at least 1) and the layer sizes its
// sector and table buffers by the mounted volumes.
struct fatConfigT {
    uint32_t driveCount;          // drive slots, 1 to FAT_DRIVE_SLOTS
    uint32_t fileCount;           // open file descriptors
    uint32_t findCount;           // searches open at once
    uint32_t blockBufferCount;
    uint32_t objectCount;
    uint32_t nodeCount;
    uint32_t userCount;
    uint32_t fatBuffersPerDrive;
    fatDateTimeFunctionT dateTime;  // may be null
};

// Sets up the layer's tables and forgets every drive. FALSE (error 4) when a
// count is out of range.
bool fatConfigure(const fatConfigT &config);

// ---------------------------------------------------------------- drives

// Device-control codes and drive flags.
inline constexpr int32_t FAT_IOCTL_MEDIA_CHECK = 0;    // 0 ready, 3 changed, other: empty
inline constexpr int32_t FAT_IOCTL_WARM_START = 1;
inline constexpr int32_t FAT_IOCTL_FORMAT = 4;         // prepare the medium
inline constexpr int32_t FAT_IOCTL_GEOMETRY = 5;       // argument: fatGeometryT *
inline constexpr int32_t FAT_IOCTL_MEDIA_PRESENT = 7;  // 0 when present
// Write back what the driver holds (a flash translation layer's block
// cache): sent on a file's flush or close, a drive flush, after a format and
// a repair. Drivers that hold nothing answer 0.
inline constexpr int32_t FAT_IOCTL_FLUSH = 8;

inline constexpr uint32_t FAT_DRIVE_VALID = 0x01;
inline constexpr uint32_t FAT_DRIVE_REMOVABLE = 0x40;
inline constexpr uint32_t FAT_DRIVE_MEDIA_READY = 0x80;
inline constexpr uint32_t FAT_DRIVE_NEEDS_FORMAT = 0x100;
inline constexpr uint32_t FAT_DRIVE_FLAG_0400 = 0x400;

// Reads (reading TRUE) or writes count sectors from the first; TRUE when all
// of them were transferred.
using fatIoFunctionT = bool (*)(int32_t driveNumber, uint32_t sector, uint8_t *buffer,
                                uint32_t count, bool reading);
// A device-control request; 0 on success.
using fatIoctlFunctionT = int32_t (*)(int32_t driveNumber, int32_t code, void *argument);

// One drive as the driver describes it. Drive number n is drive letter 'A' + n.
struct fatDriveEntryT {
    char name[FAT_DEVICE_NAME_MAX + 1];  // device name, e.g. "flash"
    int32_t driveNumber;
    uint32_t flags;                     // FAT_DRIVE_*; the driver's warm start sets them
    uint32_t signature;                 // the driver's own word
    fatIoFunctionT io;
    fatIoctlFunctionT ioctl;
};

// The media parameters a geometry request fills (72 bytes). A driver clears
// the record and sets at least the first three words. The first size is
// heads x cylinders x sectorsPerTrack; usableSectors, when not 0, is the
// second size and takes precedence.
struct fatGeometryT {
    uint32_t heads;
    uint32_t cylinders;
    uint32_t sectorsPerTrack;
    uint32_t usableSectors;
    uint32_t reserved[14];
};
static_assert(sizeof(fatGeometryT) == 72);

// Puts an entry into a drive slot (0 to driveCount - 1), replacing what was
// there; the drive is not mounted. FALSE (4, 11) on a bad slot or number.
bool fatDriveRegister(uint32_t slot, const fatDriveEntryT &entry);
// The entry in a slot, or null when the slot is empty.
fatDriveEntryT *fatDriveSlotGet(uint32_t slot);
// The registered entry of a drive number, or null.
fatDriveEntryT *fatDriveEntryFind(int32_t driveNumber);

// Warm-starts every registered drive and mounts those that answer 0; a fixed
// drive whose volume is not recognised is marked FAT_DRIVE_NEEDS_FORMAT. The
// lowest mounted drive becomes the default. FALSE when none mounted.
bool fatDrivesMount();
bool fatDriveIsMounted(int32_t driveNumber);
// The default drive number, -1 when no drive is mounted.
int32_t fatDefaultDriveGet();

// ---------------------------------------------------------------- format

// Asks the driver for the media parameters (error 51 when it refuses).
bool fatMediaParametersGet(int32_t driveNumber, fatGeometryT *geometry);
// Asks the driver to prepare the medium for formatting.
bool fatMediaPrepare(int32_t driveNumber, const fatGeometryT &geometry);
// Writes a partition table at sector 0 with one FAT partition covering the
// medium from its second track.
bool fatPartitionWrite(int32_t driveNumber, const fatGeometryT &geometry);
// Writes an empty FAT12 or FAT16 volume (chosen by size) into the partition,
// or over the whole medium when sector 0 holds no partition table. label may
// be null (no label). Open files on the drive make it fail with error 1.
bool fatVolumeFormat(int32_t driveNumber, const fatGeometryT &geometry, const char *label);
// The whole format of a mounted drive: parameters, preparation, a partition
// table on removable media, the volume; clears FAT_DRIVE_NEEDS_FORMAT.
bool fatDriveFormat(int32_t driveNumber);

// ---------------------------------------------------------------- files

inline constexpr uint32_t FAT_O_RDONLY = 0x00;
inline constexpr uint32_t FAT_O_WRONLY = 0x01;
inline constexpr uint32_t FAT_O_RDWR = 0x02;
inline constexpr uint32_t FAT_O_BUFFERED = 0x04;  // accepted, no effect
inline constexpr uint32_t FAT_O_APPEND = 0x08;
inline constexpr uint32_t FAT_O_BINARY = 0x10;    // accepted, no effect
inline constexpr uint32_t FAT_O_CREAT = 0x100;
inline constexpr uint32_t FAT_O_TRUNC = 0x200;

// Permission mode of a file being created: without FAT_S_IWRITE it is made
// read-only.
inline constexpr uint32_t FAT_S_IREAD = 0x80;
inline constexpr uint32_t FAT_S_IWRITE = 0x100;

inline constexpr int32_t FAT_SEEK_SET = 0;
inline constexpr int32_t FAT_SEEK_CUR = 1;
inline constexpr int32_t FAT_SEEK_END = 2;

// Opens a file; the descriptor (0 or more) or -1.
int32_t fatOpen(const char *path, uint32_t flags, uint32_t mode);
// Reads up to count bytes at the position; the number read (0 at the end) or -1.
int32_t fatRead(int32_t fd, uint8_t *buffer, uint32_t count);
// Writes count bytes at the position (at the end with FAT_O_APPEND); a position
// beyond the end first fills the gap with zeros. The number written, which is
// short (error 7) when the volume fills up; -1 when nothing was written.
int32_t fatWrite(int32_t fd, const uint8_t *buffer, uint32_t count);
// Moves the position; the new position or -1 (4 when it would be negative or
// beyond 0x7FFFFFFF). A position beyond the end is allowed.
int32_t fatLseek(int32_t fd, int32_t offset, int32_t origin);
// Writes back the file's table and directory entry.
bool fatFlush(int32_t fd);
// Cuts (or extends with zeros) the file at the position.
bool fatTruncate(int32_t fd);
bool fatFileSizeGet(int32_t fd, uint32_t *size);
bool fatClose(int32_t fd);

// ---------------------------------------------------------------- entries

inline constexpr uint8_t FAT_ATTR_READ_ONLY = 0x01;
inline constexpr uint8_t FAT_ATTR_HIDDEN = 0x02;
inline constexpr uint8_t FAT_ATTR_SYSTEM = 0x04;
inline constexpr uint8_t FAT_ATTR_VOLUME = 0x08;
inline constexpr uint8_t FAT_ATTR_DIRECTORY = 0x10;
inline constexpr uint8_t FAT_ATTR_ARCHIVE = 0x20;

struct fatStatT {
    uint8_t attributes;
    uint32_t size;
    fatDateTimeT modified;
};

// The attributes, size and date of a file or directory (the root: directory).
bool fatStat(const char *path, fatStatT *status);
// Sets the read-only, hidden, system and archive bits of an entry (4 when
// other bits are given).
bool fatAttributesSet(const char *path, uint8_t attributes);
// Deletes a file (1 when it is open, read-only or a directory).
bool fatUnlink(const char *path);
// Makes a directory (3 when the name exists).
bool fatMkdir(const char *path);
// Removes an empty directory (1 when it holds entries, is read-only or is the
// root; 6 when it is not a directory).
bool fatRmdir(const char *path);
// Removes a directory with everything in it (1 when something in it is open).
bool fatDeltree(const char *path);
// Renames or moves a file or directory within its drive (3 when the new name
// exists as another entry, 4 across drives or into itself, 1 when open).
bool fatRename(const char *oldPath, const char *newPath);
// Total and free space of a drive in 512-byte blocks.
bool fatFreeSpace(int32_t driveNumber, uint32_t *totalBlocks, uint32_t *freeBlocks);
// Writes back everything the layer holds for a drive.
bool fatDriveFlush(int32_t driveNumber);

// ---------------------------------------------------------------- searches

// One entry found; the search's own state is kept in the layer.
struct fatFindT {
    char name[FAT_NAME_MAX + 1];  // long name, or the short name when none
    char shortName[13];           // "NAME.EXT"
    uint8_t attributes;
    uint32_t size;
    fatDateTimeT modified;
    int32_t handle;               // the layer's; -1 when no search is open
};

// Opens a search over the entries of a directory whose names match the
// pattern of the last path component ('*' any run, '?' one character, "*.*"
// everything) and fills the first; volume labels, "." and ".." are found too.
// FALSE (6) when nothing matches; the search is then closed.
bool fatFindFirst(fatFindT *find, const char *pattern);
// The next match; FALSE (6) at the end.
bool fatFindNext(fatFindT *find);
// Closes the search.
void fatFindDone(fatFindT *find);

// ---------------------------------------------------------------- check

struct fatCheckReportT {
    uint32_t files;
    uint32_t directories;
    uint32_t totalClusters;
    uint32_t usedClusters;
    uint32_t freeClusters;
    uint32_t lostChains;       // allocated chains no entry reaches
    uint32_t lostClusters;
    uint32_t crossLinks;       // clusters reached from two entries
    uint32_t badChains;        // chains that end in a free or invalid cluster
    uint32_t badSizes;         // file sizes that disagree with their chains
    uint32_t badTables;        // FAT copies that differ from the first
    uint32_t badEntries;       // entries of no kind (erased, garbage) and long-name
                               // pieces that name no entry
    uint32_t secondTaken;      // first-copy entries put right from the second copy
    uint32_t filesCreated;     // "FILEnnn.CHK" files made by a repair
    uint32_t errors;           // the sum of the faults found
};

// Checks a volume; with repair, lost chains become "FILEnnn.CHK" in the root
// (all in one such file when they do not each find a name and a root entry),
// first-copy entries that the second copy and the tree show wrong are taken
// from the second copy, cross-linked, looping and broken chains are cut,
// sizes are corrected and every FAT copy is rewritten; a file whose first cluster is invalid or
// another's is emptied, a directory's entry is removed. Entries of no kind
// (a label that is also a directory, as erased bytes read, or a name no
// entry may have) and long-name pieces that name no entry are removed; what
// such an entry's chain held is kept as a lost chain. A repair is written
// only when all of it succeeded: one that fails leaves the volume as it was
// and reports what a check finds on it. TRUE when the check ran
// (report->errors tells what it found).
bool fatCheck(int32_t driveNumber, bool repair, fatCheckReportT *report);

// Creates, writes, verifies and deletes files in a scratch directory of the
// drive; TRUE when every step gave what it should.
bool fatSelfTest(int32_t driveNumber);

// ---------------------------------------------------------------- identity

enum class fatIdentityT : uint32_t { BuildDate, BuildTime, LegalNotice, Name, Version };

inline constexpr size_t FAT_IDENTITY_DATE_SIZE = 21;
inline constexpr size_t FAT_IDENTITY_TEXT_SIZE = 81;
inline constexpr size_t FAT_IDENTITY_VERSION_SIZE = 41;

// Copies one of the layer's identity texts into a buffer, cut to fit and
// terminated; FALSE (4) for an unknown text or a buffer of size 0.
bool fatIdentityGet(fatIdentityT which, char *buffer, size_t size);
