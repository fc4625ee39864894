// Whole entries: status, attributes, delete, make and remove directories,
// recursive delete, rename, free space and flushing a drive.
#include <cstring>

#include "fat_int.h"

namespace {

constexpr uint8_t FAT_ATTR_SETTABLE =
    FAT_ATTR_READ_ONLY | FAT_ATTR_HIDDEN | FAT_ATTR_SYSTEM | FAT_ATTR_ARCHIVE;
constexpr uint32_t FAT_DIR_TIMES = 13;  // creation time to modification date
constexpr uint32_t FAT_DIR_TIMES_LENGTH = 13;

bool IsDirectory(const fatItemT &item)
{
    return (item.attributes & FAT_ATTR_DIRECTORY) != 0;
}

bool IsDots(const fatItemT &item)
{
    return item.raw[0] == '.';
}

// TRUE when a directory entry has a cluster of its own. One that has none
// holds nothing: its cluster 0 would otherwise lead to the root, which only
// ".." may name that way.
bool HasBody(const fatDriveT &drive, const fatItemT &item)
{
    return fatIsData(drive.volume, item.firstCluster);
}

bool EntryRemove(fatDriveT &drive, const fatItemT &item)
{
    fatChainFree(drive.volume, item.firstCluster);
    return fatDirRemove(drive, item);
}

// Goes through everything below a directory: without remove, FALSE (1)
// when a file there is open; with remove, deletes it all.
bool TreeVisit(fatDriveT &drive, uint32_t dir, uint32_t depth, bool remove)
{
    if (depth > FAT_DEPTH_MAX) {
        return fatFail(FAT_ERR_UNEXPECTED);
    }
    return fatDirEach(drive, dir, [&](fatItemT &item, bool *) {
        if (IsDots(item)) {
            return true;
        }
        if (IsDirectory(item) && HasBody(drive, item)) {
            if (!TreeVisit(drive, item.firstCluster, depth + 1, remove)) {
                return false;
            }
        } else if (!remove && fatNodeInUse(drive, dir, item.index)) {
            return fatFail(FAT_ERR_ACCESS);
        }
        return !remove || EntryRemove(drive, item);
    });
}

// TRUE when dir is the directory `ancestor` or lies below it.
bool IsWithin(fatDriveT &drive, uint32_t dir, uint32_t ancestor, bool *within)
{
    *within = false;
    for (uint32_t depth = 0; dir != FAT_ROOT; ++depth) {
        if (dir == ancestor) {
            *within = true;
            return true;
        }
        uint8_t raw[FAT_ENTRY_SIZE];
        bool past = false;
        if (depth > FAT_DEPTH_MAX || !fatDirEntryRead(drive, dir, FAT_DOTDOT_INDEX, raw, &past) ||
            past) {
            return fatErrorGet() != FAT_ERR_NONE ? false : fatFail(FAT_ERR_UNEXPECTED);
        }
        dir = fatGet16(raw + FAT_DIR_CLUSTER);
    }
    return true;
}

// The new entry of a rename keeps the old entry's times.
bool TimesCopy(fatDriveT &drive, const fatItemT &from, const fatItemT &to)
{
    uint8_t raw[FAT_ENTRY_SIZE];
    std::memcpy(raw, to.raw, FAT_ENTRY_SIZE);
    std::memcpy(raw + FAT_DIR_TIMES, from.raw + FAT_DIR_TIMES, FAT_DIR_TIMES_LENGTH);
    return fatDirEntryWrite(drive, to.dirCluster, to.index, raw);
}

bool ParentLinkSet(fatDriveT &drive, uint32_t dir, uint32_t parent)
{
    uint8_t raw[FAT_ENTRY_SIZE];
    bool past = false;
    if (!fatDirEntryRead(drive, dir, FAT_DOTDOT_INDEX, raw, &past)) {
        return false;
    }
    if (past || raw[0] != '.') {
        return fatFail(FAT_ERR_UNEXPECTED);
    }
    fatPut16(raw + FAT_DIR_CLUSTER, parent);
    return fatDirEntryWrite(drive, dir, FAT_DOTDOT_INDEX, raw);
}

// A directory other than the root (6 when the path is not a directory, 1
// for the root).
bool DirectoryFind(const char *path, fatPathT *where, fatItemT *item)
{
    if (!fatPathFind(path, where, item)) {
        return false;
    }
    if (!IsDirectory(*item)) {
        return fatFail(FAT_ERR_NOT_FOUND);
    }
    return item->index != FAT_ROOT_INDEX || fatFail(FAT_ERR_ACCESS);
}

}  // namespace

bool fatStat(const char *path, fatStatT *status)
{
    fatErrorClear();
    fatPathT where{};
    fatItemT item{};
    if (status == nullptr) {
        return fatFail(FAT_ERR_INVALID);
    }
    if (!fatPathFind(path, &where, &item)) {
        return false;
    }
    *status = fatStatT{item.attributes, item.size, item.modified};
    return true;
}

bool fatAttributesSet(const char *path, uint8_t attributes)
{
    fatErrorClear();
    if ((attributes & ~FAT_ATTR_SETTABLE) != 0) {
        return fatFail(FAT_ERR_INVALID);
    }
    fatPathT where{};
    fatItemT item{};
    if (!fatPathFind(path, &where, &item)) {
        return false;
    }
    if (item.index == FAT_ROOT_INDEX) {
        return fatFail(FAT_ERR_INVALID);
    }
    uint8_t changed = (item.attributes & ~FAT_ATTR_SETTABLE) | attributes;
    item.raw[FAT_DIR_ATTRIBUTES] = changed;
    if (!fatDirEntryWrite(*where.drive, item.dirCluster, item.index, item.raw)) {
        return false;
    }
    for (fatNodeT &node : fatLayer_g.nodes) {
        if (node.references > 0 && node.drive == where.drive && node.dirCluster == item.dirCluster &&
            node.entryIndex == item.index) {
            node.attributes = changed;
        }
    }
    return fatVolumeCommit(*where.drive);
}

bool fatUnlink(const char *path)
{
    fatErrorClear();
    fatPathT where{};
    fatItemT item{};
    if (!fatPathFind(path, &where, &item)) {
        return false;
    }
    if (item.index == FAT_ROOT_INDEX ||
        (item.attributes & (FAT_ATTR_DIRECTORY | FAT_ATTR_VOLUME | FAT_ATTR_READ_ONLY)) != 0 ||
        fatNodeInUse(*where.drive, item.dirCluster, item.index)) {
        return fatFail(FAT_ERR_ACCESS);
    }
    return EntryRemove(*where.drive, item) && fatVolumeCommit(*where.drive);
}

bool fatMkdir(const char *path)
{
    fatErrorClear();
    fatPathT where{};
    fatItemT item{};
    if (fatPathFind(path, &where, &item)) {
        return fatFail(FAT_ERR_EXISTS);
    }
    if (fatErrorGet() != FAT_ERR_NOT_FOUND || where.last[0] == '\0') {
        return false;
    }
    fatErrorClear();
    fatDriveT &drive = *where.drive;
    uint32_t cluster = 0;
    if (!fatDirCreateBody(drive, where.parent, &cluster) ||
        !fatDirAdd(drive, where.parent, where.last, FAT_ATTR_DIRECTORY, cluster, 0, &item)) {
        uint32_t error = fatErrorGet();
        fatChainFree(drive.volume, cluster);
        fatVolumeCommit(drive);
        return fatFail(error);
    }
    return fatVolumeCommit(drive);
}

bool fatRmdir(const char *path)
{
    fatErrorClear();
    fatPathT where{};
    fatItemT item{};
    if (!DirectoryFind(path, &where, &item)) {
        return false;
    }
    if ((item.attributes & FAT_ATTR_READ_ONLY) != 0) {
        return fatFail(FAT_ERR_ACCESS);
    }
    bool has = false;
    if (HasBody(*where.drive, item) && !fatDirHasEntries(*where.drive, item.firstCluster, &has)) {
        return false;
    }
    if (has) {
        return fatFail(FAT_ERR_ACCESS);
    }
    return EntryRemove(*where.drive, item) && fatVolumeCommit(*where.drive);
}

bool fatDeltree(const char *path)
{
    fatErrorClear();
    fatPathT where{};
    fatItemT item{};
    if (!DirectoryFind(path, &where, &item)) {
        return false;
    }
    fatDriveT &drive = *where.drive;
    bool ok = (!HasBody(drive, item) || (TreeVisit(drive, item.firstCluster, 0, false) &&
                                          TreeVisit(drive, item.firstCluster, 0, true))) &&
              EntryRemove(drive, item);
    uint32_t error = fatErrorGet();
    return fatVolumeCommit(drive) && (ok || fatFail(error));
}

bool fatRename(const char *oldPath, const char *newPath)
{
    fatErrorClear();
    fatPathT from{};
    fatItemT item{};
    if (!fatPathFind(oldPath, &from, &item)) {
        return false;
    }
    fatPathT to{};
    char name[FAT_NAME_MAX + 1];
    if (!fatPathParent(newPath, &to)) {
        return false;
    }
    if (to.drive != from.drive || item.index == FAT_ROOT_INDEX || to.last[0] == '\0') {
        return fatFail(FAT_ERR_INVALID);
    }
    if (std::strcmp(to.last, ".") == 0 || std::strcmp(to.last, "..") == 0 ||
        !fatNameCheck(to.last, name)) {
        return fatFail(FAT_ERR_BAD_NAME);
    }
    fatDriveT &drive = *from.drive;
    fatItemT existing{};
    bool found = false;
    if (!fatDirFind(drive, to.parent, name, &existing, &found)) {
        return false;
    }
    if (found && !(existing.dirCluster == item.dirCluster && existing.index == item.index)) {
        return fatFail(FAT_ERR_EXISTS);
    }
    if (fatNodeInUse(drive, item.dirCluster, item.index)) {
        return fatFail(FAT_ERR_ACCESS);
    }
    bool within = false;
    bool body = IsDirectory(item) && HasBody(drive, item);
    if (body && !IsWithin(drive, to.parent, item.firstCluster, &within)) {
        return false;
    }
    if (within) {
        return fatFail(FAT_ERR_INVALID);
    }
    fatItemT added{};
    bool ok = fatDirAdd(drive, to.parent, name, item.attributes, item.firstCluster, item.size,
                        &added) &&
              TimesCopy(drive, item, added) &&
              (!body || to.parent == from.parent ||
               ParentLinkSet(drive, item.firstCluster, to.parent)) &&
              fatDirRemove(drive, item);
    uint32_t error = fatErrorGet();
    return fatVolumeCommit(drive) && (ok || fatFail(error));
}

bool fatFreeSpace(int32_t driveNumber, uint32_t *totalBlocks, uint32_t *freeBlocks)
{
    fatErrorClear();
    if (totalBlocks == nullptr || freeBlocks == nullptr) {
        return fatFail(FAT_ERR_INVALID);
    }
    fatDriveT *drive = fatDriveAccess(driveNumber);
    if (drive == nullptr) {
        return false;
    }
    const fatVolumeT &volume = drive->volume;
    *totalBlocks = volume.layout.clusterCount * volume.layout.sectorsPerCluster;
    *freeBlocks = volume.freeClusters * volume.layout.sectorsPerCluster;
    return true;
}

bool fatDriveFlush(int32_t driveNumber)
{
    fatErrorClear();
    fatDriveT *drive = fatDriveAccess(driveNumber);
    return drive != nullptr && fatNodesFlush(*drive);
}
