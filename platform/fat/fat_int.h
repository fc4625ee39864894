// The FAT layer's own records and the operations its files share.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "fat.h"

// ---------------------------------------------------------------- on-medium constants

inline constexpr uint32_t FAT_ENTRY_SIZE = 32;
inline constexpr uint32_t FAT_ENTRIES_PER_SECTOR = FAT_SECTOR_SIZE / FAT_ENTRY_SIZE;
inline constexpr uint32_t FAT_FIRST_CLUSTER = 2;
inline constexpr uint32_t FAT12_CLUSTERS_MAX = 4084;
inline constexpr uint32_t FAT16_CLUSTERS_MAX = 65524;
inline constexpr uint8_t FAT_MEDIA_FIXED = 0xF8;
inline constexpr uint8_t FAT_ENTRY_FREE = 0x00;     // this and every later entry unused
inline constexpr uint8_t FAT_ENTRY_DELETED = 0xE5;
inline constexpr uint8_t FAT_KANJI_E5 = 0x05;       // a short name's leading 0xE5, stored
// Characters no name may hold: they separate paths and patterns.
inline constexpr char FAT_NAME_FORBIDDEN[] = "\"*/:<>?\\|";
inline constexpr uint8_t FAT_ATTR_LONG_NAME = 0x0F;
inline constexpr uint8_t FAT_LONG_LAST = 0x40;
inline constexpr uint32_t FAT_LONG_CHARS = 13;      // name characters per long-name entry
inline constexpr uint32_t FAT_ROOT = 0;             // directory "cluster" of the fixed root
inline constexpr uint32_t FAT_SIGNATURE_OFFSET = 510;
inline constexpr uint32_t FAT_DEPTH_MAX = FAT_PATH_MAX / 2;  // directory levels a path can have

// Fields of a short directory entry.
inline constexpr uint32_t FAT_SHORT_LENGTH = 11;      // name and extension, space padded
inline constexpr uint32_t FAT_DIR_ATTRIBUTES = 11;
inline constexpr uint32_t FAT_DIR_CASE = 12;
inline constexpr uint32_t FAT_DIR_CREATED_TIME = 14;
inline constexpr uint32_t FAT_DIR_CREATED_DATE = 16;
inline constexpr uint32_t FAT_DIR_ACCESSED_DATE = 18;
inline constexpr uint32_t FAT_DIR_MODIFIED_TIME = 22;
inline constexpr uint32_t FAT_DIR_MODIFIED_DATE = 24;
inline constexpr uint32_t FAT_DIR_CLUSTER = 26;
inline constexpr uint32_t FAT_DIR_SIZE = 28;
inline constexpr uint32_t FAT_DIR_ENTRIES_MAX = 65536;  // of one directory
inline constexpr uint32_t FAT_DOTDOT_INDEX = 1;         // ".." in a subdirectory

// The first partition entry of a partition table.
inline constexpr uint32_t FAT_MBR_FIRST_ENTRY = 446;
inline constexpr uint32_t FAT_MBR_TYPE = 4;
inline constexpr uint32_t FAT_MBR_START = 8;
inline constexpr uint32_t FAT_MBR_SIZE = 12;

// Little-endian fields of on-medium records.
uint16_t fatGet16(const uint8_t *bytes);
uint32_t fatGet32(const uint8_t *bytes);
void fatPut16(uint8_t *bytes, uint32_t value);
void fatPut32(uint8_t *bytes, uint32_t value);

// ---------------------------------------------------------------- volumes

// Where the parts of a FAT12/16 volume lie, in sectors of the drive.
struct fatLayoutT {
    uint32_t bpbSector;        // the boot sector (the partition's start)
    uint32_t totalSectors;     // of the volume
    uint32_t sectorsPerCluster;
    uint32_t reservedSectors;
    uint32_t fatCount;
    uint32_t fatSectors;       // of one copy
    uint32_t rootEntries;
    uint32_t rootStart;
    uint32_t rootSectors;
    uint32_t dataStart;
    uint32_t clusterCount;     // data clusters 2 .. clusterCount + 1
    uint32_t fatBits;          // 12 or 16
    uint8_t media;
};

// Steps along a directory's chain, noticing a chain that comes round to a
// cluster it held before (the cluster last marked is compared with each new
// one, the mark moving at doubling distances).
struct fatDirWalkT {
    uint32_t cluster;
    uint32_t mark;
    uint32_t power;
    uint32_t run;
};

// Where the last step along a directory's chain got to: entries read one
// after another then cost no walk from the chain's start each. Any change
// to the table forgets it.
struct fatDirSpotT {
    bool valid;
    uint32_t dir;
    uint32_t steps;    // taken from the directory's first cluster
    fatDirWalkT walk;
};

// One directory entry with its long name.
struct fatItemT {
    char name[FAT_NAME_MAX + 1];
    char shortName[13];
    uint8_t raw[FAT_ENTRY_SIZE];   // the short entry
    uint32_t dirCluster;
    uint32_t firstIndex;           // first long-name entry (or the short one)
    uint32_t index;                // the short entry
    uint8_t attributes;
    uint32_t firstCluster;
    uint32_t size;
    fatDateTimeT modified;
};

// A name lately looked up in a directory, and what the look-up found.
struct fatLookupT {
    bool valid;
    uint32_t changes;  // the volume's count for its directory when it was made
    uint32_t dir;
    char name[FAT_NAME_MAX + 1];
    bool found;
    fatItemT item;
};
inline constexpr uint32_t FAT_LOOKUPS_KEPT = 8;

struct fatVolumeT {
    bool open;
    fatLayoutT layout;
    std::vector<uint8_t> table;   // the first FAT copy
    std::vector<bool> tableDirty; // per sector of the copy
    uint32_t nextFree;            // where the search for a free cluster starts
    uint32_t freeClusters;        // data clusters the table has free, kept by fatTableSet
    fatDirSpotT dirSpot;
    // Move on as what a look-up read may have changed: changes with every
    // sector written, every change to the table and every start and end of
    // staging; rootChanges only with writes to the fixed root directory and
    // with staging, as the root's entries do not depend on the table. A
    // look-up made before its count moved on is forgotten.
    uint32_t changes;
    uint32_t rootChanges;
    std::vector<fatLookupT> lookups;  // up to FAT_LOOKUPS_KEPT, made as needed
    uint32_t lookupNext;          // the one to be replaced next
    bool cacheValid;              // one directory sector kept for entry access
    uint32_t cacheSector;
    std::array<uint8_t, FAT_SECTOR_SIZE> cache;
    // While staging, sector writes are held here (and reads see them) until
    // they are applied together or dropped.
    bool staging;
    std::map<uint32_t, std::array<uint8_t, FAT_SECTOR_SIZE>> staged;
};

struct fatDriveT {
    bool registered;
    bool mounted;
    fatDriveEntryT entry;
    fatVolumeT volume;
};

// An open file: shared by every descriptor of the same directory entry.
struct fatNodeT {
    uint32_t references;
    fatDriveT *drive;
    uint32_t dirCluster;
    uint32_t entryIndex;      // of the short entry in its directory
    uint32_t firstCluster;
    uint32_t size;
    uint8_t attributes;
    bool dirty;               // entry to be written back
    uint32_t clusters;        // the chain's real length: reads and walks stay within it
    uint32_t walkIndex;       // last cluster reached by a walk, to continue from
    uint32_t walkCluster;
};

struct fatFileT {
    bool used;
    uint32_t node;
    uint32_t position;
    uint32_t flags;
};

struct fatSearchT {
    bool used;
    fatDriveT *drive;
    uint32_t dirCluster;
    uint32_t nextIndex;
    char pattern[FAT_NAME_MAX + 1];
};

struct fatLayerT {
    bool configured;
    fatConfigT config;
    std::array<fatDriveT, FAT_DRIVE_SLOTS> drives;
    std::vector<fatNodeT> nodes;
    std::vector<fatFileT> files;
    std::vector<fatSearchT> searches;
    int32_t defaultDrive;
    uint32_t error;
};

extern fatLayerT fatLayer_g;

// ---------------------------------------------------------------- errors (fat_error.cpp)

void fatErrorClear();
// Records an error and answers FALSE, so a failing step can `return fatFail(n)`.
bool fatFail(uint32_t error);

// ---------------------------------------------------------------- drives (fat_config.cpp)

fatDriveT *fatDriveByNumber(int32_t driveNumber);
// The drive configured, registered and mounted, whatever its medium holds;
// null (error set) otherwise.
fatDriveT *fatDriveMounted(int32_t driveNumber);
// The drive ready for use: configured, registered, mounted, its medium
// checked and its volume open; null (error set) otherwise.
fatDriveT *fatDriveAccess(int32_t driveNumber);
// The date and time words for a new or changed entry.
fatDateTimeT fatNow();

// ---------------------------------------------------------------- sectors and volume (fat_volume.cpp)

bool fatSectorsRead(fatDriveT &drive, uint32_t sector, uint8_t *buffer, uint32_t count,
                    uint32_t error);
// Writes sectors; the directory sector kept is refreshed when it is among them.
bool fatSectorsWrite(fatDriveT &drive, uint32_t sector, const uint8_t *buffer, uint32_t count,
                     uint32_t error);
bool fatVolumeOpen(fatDriveT &drive);
void fatVolumeClose(fatDriveT &drive);
// Writes the table back and asks the driver to write back what it holds
// (error 13 when the driver fails), so that a change reaches the medium.
bool fatVolumeCommit(fatDriveT &drive);
// Holds every later sector write of the drive back in memory until
// fatStageApply or fatStageDrop.
void fatStageBegin(fatDriveT &drive);
// Writes what was held back and asks the driver to write back. When a write
// fails, the sectors written before it get their old contents back, so the
// medium is as it was; FALSE (12, 13) then.
bool fatStageApply(fatDriveT &drive);
// Forgets what was held back.
void fatStageDrop(fatDriveT &drive);

// ---------------------------------------------------------------- boot sector (fat_bpb.cpp)

// TRUE when a sector ends in the 0x55 0xAA signature.
bool fatHasSignature(const uint8_t *sector);
// TRUE when a sector starts like a FAT boot sector (not a partition table).
bool fatIsBootSector(const uint8_t *sector);
void fatSignatureSet(uint8_t *sector);
// The first partition of a partition table; FALSE when that entry is empty.
bool fatPartitionGet(const uint8_t *sector, uint32_t *start, uint32_t *size);
// Reads the volume's boot sector (through a partition table at sector 0 when
// there is one) into a layout.
bool fatLayoutRead(fatDriveT &drive, fatLayoutT *layout);
// Chooses FAT12 or FAT16 and the cluster size for a volume of totalSectors
// starting at bpbSector; FALSE (4) when no FAT12/16 layout fits.
bool fatLayoutCompute(uint32_t bpbSector, uint32_t totalSectors, fatLayoutT *layout);
// The 11 characters of a volume label ("NO NAME" when label is null or empty).
void fatLabelEncode(const char *label, uint8_t *field);
void fatBootSectorEncode(const fatLayoutT &layout, const fatGeometryT &geometry,
                         const char *label, uint32_t serial, uint8_t *sector);

// ---------------------------------------------------------------- the table (fat_table.cpp)

// Where a cluster's entry starts in the table. The look-ups are inline: the
// check reads every entry of the table several times.
inline uint32_t fatEntryOffset(const fatVolumeT &volume, uint32_t cluster)
{
    return volume.layout.fatBits == 12 ? cluster + cluster / 2 : cluster * 2;
}

// A cluster's entry in a copy of the table read from the medium.
inline uint32_t fatTableEntry(const fatVolumeT &volume, const std::vector<uint8_t> &table,
                              uint32_t cluster)
{
    const uint32_t offset = fatEntryOffset(volume, cluster);
    if (offset + 1 >= table.size()) {
        return 0;
    }
    const uint32_t value = table[offset] | static_cast<uint32_t>(table[offset + 1]) << 8;
    if (volume.layout.fatBits == 16) {
        return value;
    }
    return (cluster & 1) != 0 ? value >> 4 : value & 0xFFF;
}

inline uint32_t fatTableGet(const fatVolumeT &volume, uint32_t cluster)
{
    return fatTableEntry(volume, volume.table, cluster);
}
void fatTableSet(fatVolumeT &volume, uint32_t cluster, uint32_t value);
// Forgets what walks and look-ups kept, as the table they followed changed.
void fatTableChanged(fatVolumeT &volume);
bool fatTableLoad(fatDriveT &drive);
// Writes every changed sector of the table to every copy.
bool fatTableFlush(fatDriveT &drive);
uint32_t fatEndMark(const fatVolumeT &volume);
bool fatIsEnd(const fatVolumeT &volume, uint32_t value);
inline bool fatIsData(const fatVolumeT &volume, uint32_t cluster)
{
    return cluster >= FAT_FIRST_CLUSTER && cluster < volume.layout.clusterCount + FAT_FIRST_CLUSTER;
}
// TRUE for the value that marks a bad cluster.
bool fatIsBad(const fatVolumeT &volume, uint32_t value);
uint32_t fatClusterSector(const fatVolumeT &volume, uint32_t cluster);
uint32_t fatClusterBytes(const fatVolumeT &volume);
// Takes a free cluster, marks it the end of a chain and links it after
// previous (0: a new chain). Error 7 when none is free.
bool fatClusterAllocate(fatDriveT &drive, uint32_t previous, uint32_t *cluster);
// Frees a chain from its first cluster.
void fatChainFree(fatVolumeT &volume, uint32_t first);
// The cluster at position index of a chain; error 101 when the chain breaks.
bool fatChainWalk(const fatVolumeT &volume, uint32_t first, uint32_t index, uint32_t *cluster);
// The clusters a chain really holds: followed from its first cluster until
// it ends, breaks or comes round to a cluster it held before.
uint32_t fatChainLength(const fatVolumeT &volume, uint32_t first);

// ---------------------------------------------------------------- directories (fat_dir.cpp)

bool fatDirEntryRead(fatDriveT &drive, uint32_t dir, uint32_t index, uint8_t *entry, bool *past);
bool fatDirEntryWrite(fatDriveT &drive, uint32_t dir, uint32_t index, const uint8_t *entry);
// The next entry at or after *index (long-name pieces gathered, deleted
// entries skipped); *end when there is none. *index moves past it.
bool fatDirNext(fatDriveT &drive, uint32_t dir, uint32_t *index, fatItemT *item, bool *end);
// Calls visit with each entry of a directory in turn until the directory
// ends, visit answers FALSE (its error recorded) or it sets *stop.
using fatDirVisitT = std::function<bool(fatItemT &item, bool *stop)>;
bool fatDirEach(fatDriveT &drive, uint32_t dir, const fatDirVisitT &visit);
// Looks a name up without regard to case (long and short names). The same
// look-up again with nothing changed since is answered from what it found.
bool fatDirFind(fatDriveT &drive, uint32_t dir, const char *name, fatItemT *item, bool *found);
// Adds an entry (and its long name when the short one cannot carry it).
bool fatDirAdd(fatDriveT &drive, uint32_t dir, const char *name, uint8_t attributes,
               uint32_t firstCluster, uint32_t size, fatItemT *item);
// Adds a plain 8.3 entry whose short name is given as 11 characters, in the
// first unused entry at or after *from (the entries before it known to be in
// use: 0 when nothing is known); *from then moves past the new entry, so
// that entries added one after another do not each search the directory
// from its start.
bool fatDirAddShort(fatDriveT &drive, uint32_t dir, const char *shortName, uint8_t attributes,
                    uint32_t firstCluster, uint32_t size, uint32_t *from);
bool fatDirRemove(fatDriveT &drive, const fatItemT &item);
// TRUE for the "." and ".." entries of a subdirectory.
bool fatDirIsDot(const uint8_t *raw);
// Counts the long-name pieces of a directory that name no entry: pieces out
// of order, with another checksum, or not followed by the short entry they
// name; with remove they are marked deleted.
bool fatDirLongOrphans(fatDriveT &drive, uint32_t dir, bool remove, uint32_t *found);
// Rewrites the short entry's cluster, size and attributes, stamping the time.
bool fatDirUpdate(fatDriveT &drive, uint32_t dir, uint32_t index, uint32_t firstCluster,
                  uint32_t size, uint8_t attributes);
// A new directory's first cluster with "." and "..".
bool fatDirCreateBody(fatDriveT &drive, uint32_t parent, uint32_t *cluster);
// TRUE when the directory holds entries other than "." and "..".
bool fatDirHasEntries(fatDriveT &drive, uint32_t dir, bool *has);
// A name for a new entry: FALSE (10) when empty, too long or holding a
// character a name may not have. Trailing dots and spaces are dropped.
bool fatNameCheck(const char *name, char *normal);
bool fatSameName(const char *a, const char *b);

// ---------------------------------------------------------------- paths (fat_path.cpp)

struct fatPathT {
    fatDriveT *drive;
    uint32_t parent;                   // directory holding the last component
    char last[FAT_NAME_MAX + 1];       // "" for the root itself
};

// Splits a path, opens its drive and walks to the directory that holds the
// last component (6 when a directory on the way is missing, 10 bad syntax).
bool fatPathParent(const char *path, fatPathT *where);
// As fatPathParent, then finds the last component; 6 when missing. The root
// is reported with attributes FAT_ATTR_DIRECTORY and index 0xFFFFFFFF.
bool fatPathFind(const char *path, fatPathT *where, fatItemT *item);
inline constexpr uint32_t FAT_ROOT_INDEX = 0xFFFFFFFF;

// ---------------------------------------------------------------- open files (fat_file.cpp)

// TRUE when a descriptor is open on the entry.
bool fatNodeInUse(const fatDriveT &drive, uint32_t dir, uint32_t index);
// TRUE when any descriptor is open on the drive.
bool fatDriveInUse(const fatDriveT &drive);
// Writes back every open file's entry on the drive.
bool fatNodesFlush(fatDriveT &drive);

// ---------------------------------------------------------------- searches (fat_find.cpp)

// Case-insensitive match with '*' and '?'; "*.*" matches every name.
bool fatNameMatch(const char *pattern, const char *name);
