// Open files: open, read, write, seek, truncate, flush and close.
#include <algorithm>
#include <array>
#include <cstring>

#include "fat_int.h"

namespace {

constexpr uint32_t FAT_O_ACCESS = 0x03;
constexpr uint32_t FAT_O_KNOWN = FAT_O_ACCESS | FAT_O_BUFFERED | FAT_O_APPEND | FAT_O_BINARY |
                                 FAT_O_CREAT | FAT_O_TRUNC;
constexpr uint32_t FAT_POSITION_MAX = 0x7FFFFFFF;
constexpr uint32_t FAT_ZERO_CHUNK = 4096;

bool Writable(const fatFileT &file)
{
    return (file.flags & FAT_O_ACCESS) != FAT_O_RDONLY;
}

// The descriptor's file and node with the drive ready; error 2 for a bad one.
bool FileGet(int32_t fd, fatFileT **file, fatNodeT **node)
{
    if (!fatLayer_g.configured) {
        return fatFail(FAT_ERR_NOT_CONFIGURED);
    }
    if (fd < 0 || static_cast<size_t>(fd) >= fatLayer_g.files.size() ||
        !fatLayer_g.files[static_cast<size_t>(fd)].used) {
        return fatFail(FAT_ERR_BAD_DESCRIPTOR);
    }
    *file = &fatLayer_g.files[static_cast<size_t>(fd)];
    *node = &fatLayer_g.nodes[(*file)->node];
    return fatDriveAccess((*node)->drive->entry.driveNumber) != nullptr;
}

// The cluster at position index of the file, continuing the last walk when it
// can; with extend, clusters are added at the end as needed. The walk stays
// within the clusters the chain really holds, so a chain that loops or
// breaks ends the file there (error 101), however large its size says it is.
bool NodeCluster(fatNodeT &node, uint32_t index, bool extend, uint32_t *cluster)
{
    fatDriveT &drive = *node.drive;
    fatVolumeT &volume = drive.volume;
    if (node.firstCluster == 0) {
        if (!extend) {
            return fatFail(FAT_ERR_BAD_CLUSTER);
        }
        if (!fatClusterAllocate(drive, 0, &node.firstCluster)) {
            return false;
        }
        node.clusters = 1;
        node.dirty = true;
    }
    if (index >= node.clusters && !extend) {
        return fatFail(FAT_ERR_BAD_CLUSTER);
    }
    uint32_t at = node.firstCluster;
    uint32_t atIndex = 0;
    if (node.walkCluster != 0 && node.walkIndex <= index) {
        at = node.walkCluster;
        atIndex = node.walkIndex;
    }
    while (atIndex < index) {
        uint32_t next = fatTableGet(volume, at);
        if (atIndex + 1 < node.clusters) {
            // Within the chain's own clusters: they were followed when it opened.
        } else if (fatIsEnd(volume, next)) {
            if (!fatClusterAllocate(drive, at, &next)) {
                return false;
            }
            ++node.clusters;
        } else {
            return fatFail(FAT_ERR_BAD_CLUSTER);
        }
        at = next;
        ++atIndex;
    }
    node.walkIndex = atIndex;
    node.walkCluster = at;
    *cluster = at;
    return true;
}

// Reads or writes (data null: zeros) bytes of a file at an offset, sector by
// sector, whole sectors straight between the caller's buffer and the medium.
bool Transfer(fatNodeT &node, uint32_t offset, uint8_t *data, uint32_t count, bool reading,
              uint32_t *done)
{
    fatDriveT &drive = *node.drive;
    const fatVolumeT &volume = drive.volume;
    uint32_t clusterBytes = fatClusterBytes(volume);
    std::array<uint8_t, FAT_SECTOR_SIZE> sector{};
    *done = 0;
    while (*done < count) {
        uint32_t at = offset + *done;
        uint32_t cluster = 0;
        if (!NodeCluster(node, at / clusterBytes, !reading, &cluster)) {
            return false;
        }
        uint32_t inCluster = at % clusterBytes;
        uint32_t first = fatClusterSector(volume, cluster) + inCluster / FAT_SECTOR_SIZE;
        uint32_t inSector = inCluster % FAT_SECTOR_SIZE;
        uint32_t left = count - *done;
        uint8_t *bytes = data == nullptr ? nullptr : data + *done;
        if (inSector == 0 && left >= FAT_SECTOR_SIZE && bytes != nullptr) {
            uint32_t sectors = std::min(left / FAT_SECTOR_SIZE,
                                        (clusterBytes - inCluster) / FAT_SECTOR_SIZE);
            bool ok = reading ? fatSectorsRead(drive, first, bytes, sectors, FAT_ERR_READ)
                              : fatSectorsWrite(drive, first, bytes, sectors, FAT_ERR_WRITE);
            if (!ok) {
                return false;
            }
            *done += sectors * FAT_SECTOR_SIZE;
            continue;
        }
        uint32_t piece = std::min(left, FAT_SECTOR_SIZE - inSector);
        bool partial = inSector != 0 || piece < FAT_SECTOR_SIZE;
        bool hasData = at - inSector < node.size;
        if ((reading || (partial && hasData)) &&
            !fatSectorsRead(drive, first, sector.data(), 1, FAT_ERR_READ)) {
            return false;
        }
        if (reading) {
            std::memcpy(bytes, sector.data() + inSector, piece);
        } else {
            if (!hasData && partial) {
                sector.fill(0);
            }
            if (bytes == nullptr) {
                std::memset(sector.data() + inSector, 0, piece);
            } else {
                std::memcpy(sector.data() + inSector, bytes, piece);
            }
            if (!fatSectorsWrite(drive, first, sector.data(), 1, FAT_ERR_WRITE)) {
                return false;
            }
        }
        *done += piece;
    }
    return true;
}

// Writes at an offset and grows the size over what was written.
bool WriteAt(fatNodeT &node, uint32_t offset, const uint8_t *data, uint32_t count, uint32_t *done)
{
    // Transfer only reads from data when writing.
    bool ok = Transfer(node, offset, const_cast<uint8_t *>(data), count, false, done);
    if (*done > 0) {
        node.size = std::max(node.size, offset + *done);
        node.attributes |= FAT_ATTR_ARCHIVE;
        node.dirty = true;
    }
    return ok;
}

// Fills the file with zeros from its end up to an offset.
bool ZeroFill(fatNodeT &node, uint32_t offset)
{
    while (node.size < offset) {
        uint32_t done = 0;
        if (!WriteAt(node, node.size, nullptr, std::min(offset - node.size, FAT_ZERO_CHUNK), &done)) {
            return false;
        }
    }
    return true;
}

bool NodeFlush(fatNodeT &node)
{
    fatDriveT &drive = *node.drive;
    if (node.dirty) {
        if (!fatDirUpdate(drive, node.dirCluster, node.entryIndex, node.firstCluster, node.size,
                          node.attributes)) {
            return false;
        }
        node.dirty = false;
    }
    return fatVolumeCommit(drive);
}

// Cuts a file's chain after the clusters that hold its first `size` bytes.
void ChainCut(fatNodeT &node, uint32_t size)
{
    fatVolumeT &volume = node.drive->volume;
    uint32_t clusterBytes = fatClusterBytes(volume);
    uint32_t keep = (size + clusterBytes - 1) / clusterBytes;
    node.walkCluster = 0;
    if (node.firstCluster == 0 || keep > node.clusters) {
        return;
    }
    if (keep == 0) {
        fatChainFree(volume, node.firstCluster);
        node.firstCluster = 0;
        node.clusters = 0;
        return;
    }
    uint32_t last = 0;
    if (!fatChainWalk(volume, node.firstCluster, keep - 1, &last)) {
        return;
    }
    // Only the chain's own clusters after the last one kept are freed: a
    // chain that looped comes back to clusters that stay.
    uint32_t next = fatTableGet(volume, last);
    fatTableSet(volume, last, fatEndMark(volume));
    for (uint32_t i = keep; i < node.clusters && fatIsData(volume, next); ++i) {
        uint32_t after = fatTableGet(volume, next);
        fatTableSet(volume, next, 0);
        next = after;
    }
    node.clusters = keep;
}

int32_t SlotFree()
{
    for (size_t i = 0; i < fatLayer_g.files.size(); ++i) {
        if (!fatLayer_g.files[i].used) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// The node of an entry: the one already open on it, or a new one.
uint32_t NodeTake(fatDriveT &drive, const fatItemT &item)
{
    size_t freeNode = fatLayer_g.nodes.size();
    for (size_t i = 0; i < fatLayer_g.nodes.size(); ++i) {
        fatNodeT &node = fatLayer_g.nodes[i];
        if (node.references > 0 && node.drive == &drive && node.dirCluster == item.dirCluster &&
            node.entryIndex == item.index) {
            ++node.references;
            return static_cast<uint32_t>(i);
        }
        if (node.references == 0 && freeNode == fatLayer_g.nodes.size()) {
            freeNode = i;
        }
    }
    // There are as many nodes as descriptors, so a free descriptor means a free node.
    fatNodeT &node = fatLayer_g.nodes[freeNode];
    node = fatNodeT{};
    node.references = 1;
    node.drive = &drive;
    node.dirCluster = item.dirCluster;
    node.entryIndex = item.index;
    node.firstCluster = item.firstCluster;
    node.clusters = fatChainLength(drive.volume, item.firstCluster);
    node.size = item.size;
    node.attributes = item.attributes;
    return static_cast<uint32_t>(freeNode);
}

bool OpenCheck(const fatItemT &item, uint32_t flags)
{
    bool writable = (flags & FAT_O_ACCESS) != FAT_O_RDONLY;
    if ((item.attributes & (FAT_ATTR_DIRECTORY | FAT_ATTR_VOLUME)) != 0 ||
        (writable && (item.attributes & FAT_ATTR_READ_ONLY) != 0)) {
        return fatFail(FAT_ERR_ACCESS);
    }
    return true;
}

}  // namespace

int32_t fatOpen(const char *path, uint32_t flags, uint32_t mode)
{
    fatErrorClear();
    if (!fatLayer_g.configured) {
        fatFail(FAT_ERR_NOT_CONFIGURED);
        return -1;
    }
    uint32_t access = flags & FAT_O_ACCESS;
    if ((flags & ~FAT_O_KNOWN) != 0 || access == FAT_O_ACCESS ||
        ((flags & FAT_O_TRUNC) != 0 && access == FAT_O_RDONLY)) {
        fatFail(FAT_ERR_INVALID);
        return -1;
    }
    int32_t fd = SlotFree();
    if (fd < 0) {
        fatFail(FAT_ERR_NO_DESCRIPTORS);
        return -1;
    }
    fatPathT where{};
    fatItemT item{};
    if (!fatPathFind(path, &where, &item)) {
        if (fatErrorGet() != FAT_ERR_NOT_FOUND || (flags & FAT_O_CREAT) == 0 ||
            where.last[0] == '\0') {
            return -1;
        }
        fatErrorClear();
        bool readOnly = mode != 0 && (mode & FAT_S_IWRITE) == 0;
        uint8_t attributes = FAT_ATTR_ARCHIVE | (readOnly ? FAT_ATTR_READ_ONLY : 0);
        if (!fatDirAdd(*where.drive, where.parent, where.last, attributes, 0, 0, &item) ||
            !fatTableFlush(*where.drive)) {
            return -1;
        }
    } else if (item.index == FAT_ROOT_INDEX || !OpenCheck(item, flags)) {
        fatFail(FAT_ERR_ACCESS);
        return -1;
    }
    fatFileT &file = fatLayer_g.files[static_cast<size_t>(fd)];
    file = fatFileT{true, NodeTake(*where.drive, item), 0, flags};
    fatNodeT &node = fatLayer_g.nodes[file.node];
    if ((flags & FAT_O_TRUNC) != 0 && node.size > 0) {
        ChainCut(node, 0);
        node.size = 0;
        node.dirty = true;
        if (!NodeFlush(node)) {
            uint32_t error = fatErrorGet();
            fatClose(fd);
            fatFail(error);
            return -1;
        }
    }
    return fd;
}

int32_t fatRead(int32_t fd, uint8_t *buffer, uint32_t count)
{
    fatErrorClear();
    fatFileT *file = nullptr;
    fatNodeT *node = nullptr;
    if (!FileGet(fd, &file, &node)) {
        return -1;
    }
    if ((file->flags & FAT_O_ACCESS) == FAT_O_WRONLY) {
        fatFail(FAT_ERR_ACCESS);
        return -1;
    }
    if (buffer == nullptr && count > 0) {
        fatFail(FAT_ERR_INVALID);
        return -1;
    }
    if (file->position >= node->size || count == 0) {
        return 0;
    }
    uint32_t wanted = std::min(count, node->size - file->position);
    uint32_t done = 0;
    bool ok = Transfer(*node, file->position, buffer, wanted, true, &done);
    file->position += done;
    return ok || done > 0 ? static_cast<int32_t>(done) : -1;
}

int32_t fatWrite(int32_t fd, const uint8_t *buffer, uint32_t count)
{
    fatErrorClear();
    fatFileT *file = nullptr;
    fatNodeT *node = nullptr;
    if (!FileGet(fd, &file, &node)) {
        return -1;
    }
    if (!Writable(*file)) {
        fatFail(FAT_ERR_ACCESS);
        return -1;
    }
    if (buffer == nullptr && count > 0) {
        fatFail(FAT_ERR_INVALID);
        return -1;
    }
    if ((file->flags & FAT_O_APPEND) != 0) {
        file->position = node->size;
    }
    if (count == 0) {
        return 0;
    }
    if (count > FAT_POSITION_MAX - file->position) {
        fatFail(FAT_ERR_INVALID);
        return -1;
    }
    if (!ZeroFill(*node, file->position)) {
        return -1;
    }
    uint32_t done = 0;
    bool ok = WriteAt(*node, file->position, buffer, count, &done);
    file->position += done;
    return ok || done > 0 ? static_cast<int32_t>(done) : -1;
}

int32_t fatLseek(int32_t fd, int32_t offset, int32_t origin)
{
    fatErrorClear();
    fatFileT *file = nullptr;
    fatNodeT *node = nullptr;
    if (!FileGet(fd, &file, &node)) {
        return -1;
    }
    int64_t base = 0;
    if (origin == FAT_SEEK_CUR) {
        base = file->position;
    } else if (origin == FAT_SEEK_END) {
        base = node->size;
    } else if (origin != FAT_SEEK_SET) {
        fatFail(FAT_ERR_INVALID);
        return -1;
    }
    int64_t target = base + offset;
    if (target < 0 || target > FAT_POSITION_MAX) {
        fatFail(FAT_ERR_INVALID);
        return -1;
    }
    file->position = static_cast<uint32_t>(target);
    return static_cast<int32_t>(target);
}

bool fatFlush(int32_t fd)
{
    fatErrorClear();
    fatFileT *file = nullptr;
    fatNodeT *node = nullptr;
    return FileGet(fd, &file, &node) && NodeFlush(*node);
}

bool fatTruncate(int32_t fd)
{
    fatErrorClear();
    fatFileT *file = nullptr;
    fatNodeT *node = nullptr;
    if (!FileGet(fd, &file, &node)) {
        return false;
    }
    if (!Writable(*file)) {
        return fatFail(FAT_ERR_ACCESS);
    }
    if (file->position < node->size) {
        ChainCut(*node, file->position);
        node->size = file->position;
        node->dirty = true;
    } else if (!ZeroFill(*node, file->position)) {
        return false;
    }
    return NodeFlush(*node);
}

bool fatFileSizeGet(int32_t fd, uint32_t *size)
{
    fatErrorClear();
    fatFileT *file = nullptr;
    fatNodeT *node = nullptr;
    if (!FileGet(fd, &file, &node)) {
        return false;
    }
    if (size == nullptr) {
        return fatFail(FAT_ERR_INVALID);
    }
    *size = node->size;
    return true;
}

bool fatClose(int32_t fd)
{
    fatErrorClear();
    fatFileT *file = nullptr;
    fatNodeT *node = nullptr;
    if (!fatLayer_g.configured || fd < 0 || static_cast<size_t>(fd) >= fatLayer_g.files.size() ||
        !fatLayer_g.files[static_cast<size_t>(fd)].used) {
        return fatFail(fatLayer_g.configured ? FAT_ERR_BAD_DESCRIPTOR : FAT_ERR_NOT_CONFIGURED);
    }
    bool ok = FileGet(fd, &file, &node) && NodeFlush(*node);
    uint32_t error = fatErrorGet();
    node = &fatLayer_g.nodes[fatLayer_g.files[static_cast<size_t>(fd)].node];
    --node->references;
    fatLayer_g.files[static_cast<size_t>(fd)] = fatFileT{};
    return ok || fatFail(error);
}

bool fatNodeInUse(const fatDriveT &drive, uint32_t dir, uint32_t index)
{
    for (const fatNodeT &node : fatLayer_g.nodes) {
        if (node.references > 0 && node.drive == &drive && node.dirCluster == dir &&
            node.entryIndex == index) {
            return true;
        }
    }
    return false;
}

bool fatDriveInUse(const fatDriveT &drive)
{
    for (const fatNodeT &node : fatLayer_g.nodes) {
        if (node.references > 0 && node.drive == &drive) {
            return true;
        }
    }
    return false;
}

bool fatNodesFlush(fatDriveT &drive)
{
    for (fatNodeT &node : fatLayer_g.nodes) {
        if (node.references > 0 && node.drive == &drive && !NodeFlush(node)) {
            return false;
        }
    }
    return fatVolumeCommit(drive);
}
