// The file allocation table: entries, cluster chains and writing it back.
#include <array>
#include <vector>

#include "fat_int.h"

namespace {

constexpr uint32_t FAT12_END = 0xFF8;
constexpr uint32_t FAT16_END = 0xFFF8;
constexpr uint32_t FAT12_END_MARK = 0xFFF;
constexpr uint32_t FAT16_END_MARK = 0xFFFF;
constexpr uint32_t FAT12_BAD = 0xFF7;
constexpr uint32_t FAT16_BAD = 0xFFF7;

uint32_t TableStart(const fatLayoutT &layout)
{
    return layout.bpbSector + layout.reservedSectors;
}

// The data clusters the table has free, counted entry by entry.
uint32_t FreeCount(const fatVolumeT &volume)
{
    uint32_t free = 0;
    for (uint32_t c = FAT_FIRST_CLUSTER; fatIsData(volume, c); ++c) {
        free += fatTableGet(volume, c) == 0 ? 1 : 0;
    }
    return free;
}

}  // namespace

void fatTableChanged(fatVolumeT &volume)
{
    volume.dirSpot.valid = false;
    ++volume.changes;
}

void fatTableSet(fatVolumeT &volume, uint32_t cluster, uint32_t value)
{
    uint32_t offset = fatEntryOffset(volume, cluster);
    if (offset + 1 >= volume.table.size()) {
        return;
    }
    fatTableChanged(volume);
    const bool data = fatIsData(volume, cluster);
    const bool wasFree = data && fatTableGet(volume, cluster) == 0;
    uint8_t *bytes = volume.table.data() + offset;
    if (volume.layout.fatBits == 16) {
        fatPut16(bytes, value);
    } else if ((cluster & 1) != 0) {
        fatPut16(bytes, (fatGet16(bytes) & 0x000F) | (value & 0xFFF) << 4);
    } else {
        fatPut16(bytes, (fatGet16(bytes) & 0xF000) | (value & 0xFFF));
    }
    volume.tableDirty[offset / FAT_SECTOR_SIZE] = true;
    volume.tableDirty[(offset + 1) / FAT_SECTOR_SIZE] = true;
    if (data) {
        const bool isFree = fatTableGet(volume, cluster) == 0;
        if (isFree && !wasFree) {
            ++volume.freeClusters;
        } else if (wasFree && !isFree) {
            --volume.freeClusters;
        }
    }
}

bool fatTableLoad(fatDriveT &drive)
{
    fatVolumeT &volume = drive.volume;
    const fatLayoutT &layout = volume.layout;
    // A damaged boot sector may give a table far larger than the medium:
    // its last sector is read first, so that such a table fails before room
    // for all of it is made.
    std::array<uint8_t, FAT_SECTOR_SIZE> last{};
    if (!fatSectorsRead(drive, TableStart(layout) + layout.fatSectors - 1, last.data(), 1,
                        FAT_ERR_FAT_READ)) {
        return false;
    }
    fatTableChanged(volume);
    volume.table.assign(static_cast<size_t>(layout.fatSectors) * FAT_SECTOR_SIZE, 0);
    volume.tableDirty.assign(layout.fatSectors, false);
    if (!fatSectorsRead(drive, TableStart(layout), volume.table.data(), layout.fatSectors,
                        FAT_ERR_FAT_READ)) {
        return false;
    }
    volume.freeClusters = FreeCount(volume);
    return true;
}

bool fatTableFlush(fatDriveT &drive)
{
    fatVolumeT &volume = drive.volume;
    const fatLayoutT &layout = volume.layout;
    uint32_t sector = 0;
    while (sector < layout.fatSectors) {
        if (!volume.tableDirty[sector]) {
            ++sector;
            continue;
        }
        uint32_t run = 1;
        while (sector + run < layout.fatSectors && volume.tableDirty[sector + run]) {
            ++run;
        }
        const uint8_t *bytes = volume.table.data() + static_cast<size_t>(sector) * FAT_SECTOR_SIZE;
        for (uint32_t copy = 0; copy < layout.fatCount; ++copy) {
            uint32_t at = TableStart(layout) + copy * layout.fatSectors + sector;
            if (!fatSectorsWrite(drive, at, bytes, run, FAT_ERR_FAT_WRITE)) {
                return false;
            }
        }
        for (uint32_t i = 0; i < run; ++i) {
            volume.tableDirty[sector + i] = false;
        }
        sector += run;
    }
    return true;
}

uint32_t fatEndMark(const fatVolumeT &volume)
{
    return volume.layout.fatBits == 12 ? FAT12_END_MARK : FAT16_END_MARK;
}

bool fatIsEnd(const fatVolumeT &volume, uint32_t value)
{
    return value >= (volume.layout.fatBits == 12 ? FAT12_END : FAT16_END);
}

bool fatIsBad(const fatVolumeT &volume, uint32_t value)
{
    return value == (volume.layout.fatBits == 12 ? FAT12_BAD : FAT16_BAD);
}

uint32_t fatClusterSector(const fatVolumeT &volume, uint32_t cluster)
{
    return volume.layout.dataStart + (cluster - FAT_FIRST_CLUSTER) * volume.layout.sectorsPerCluster;
}

uint32_t fatClusterBytes(const fatVolumeT &volume)
{
    return volume.layout.sectorsPerCluster * FAT_SECTOR_SIZE;
}

bool fatClusterAllocate(fatDriveT &drive, uint32_t previous, uint32_t *cluster)
{
    fatVolumeT &volume = drive.volume;
    if (volume.freeClusters == 0) {
        return fatFail(FAT_ERR_NO_SPACE);
    }
    uint32_t count = volume.layout.clusterCount;
    uint32_t start = fatIsData(volume, volume.nextFree) ? volume.nextFree : FAT_FIRST_CLUSTER;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t candidate = FAT_FIRST_CLUSTER + (start - FAT_FIRST_CLUSTER + i) % count;
        if (fatTableGet(volume, candidate) != 0) {
            continue;
        }
        fatTableSet(volume, candidate, fatEndMark(volume));
        if (previous != 0) {
            fatTableSet(volume, previous, candidate);
        }
        volume.nextFree = candidate + 1;
        *cluster = candidate;
        return true;
    }
    return fatFail(FAT_ERR_NO_SPACE);
}

void fatChainFree(fatVolumeT &volume, uint32_t first)
{
    uint32_t cluster = first;
    // A damaged chain may loop; it cannot be longer than the volume.
    for (uint32_t steps = 0; fatIsData(volume, cluster) && steps < volume.layout.clusterCount;
         ++steps) {
        uint32_t next = fatTableGet(volume, cluster);
        fatTableSet(volume, cluster, 0);
        cluster = next;
    }
    if (fatIsData(volume, first) && first < volume.nextFree) {
        volume.nextFree = first;
    }
}

bool fatChainWalk(const fatVolumeT &volume, uint32_t first, uint32_t index, uint32_t *cluster)
{
    uint32_t at = first;
    // No chain holds more clusters than the volume.
    if (!fatIsData(volume, at) || index >= volume.layout.clusterCount) {
        return fatFail(FAT_ERR_BAD_CLUSTER);
    }
    for (uint32_t i = 0; i < index; ++i) {
        at = fatTableGet(volume, at);
        if (!fatIsData(volume, at)) {
            return fatFail(FAT_ERR_BAD_CLUSTER);
        }
    }
    *cluster = at;
    return true;
}

uint32_t fatChainLength(const fatVolumeT &volume, uint32_t first)
{
    std::vector<bool> seen(volume.layout.clusterCount + FAT_FIRST_CLUSTER, false);
    uint32_t length = 0;
    for (uint32_t cluster = first; fatIsData(volume, cluster) && !seen[cluster];
         cluster = fatTableGet(volume, cluster)) {
        seen[cluster] = true;
        ++length;
    }
    return length;
}
