// Formatting: media parameters, preparing the medium, the partition table of
// removable media and an empty FAT12/FAT16 volume.
#include <algorithm>
#include <cstring>
#include <vector>

#include "fat_int.h"

namespace {

constexpr uint32_t FAT_MBR_STATUS = 0;
constexpr uint32_t FAT_MBR_CHS_FIRST = 1;
constexpr uint32_t FAT_MBR_CHS_LAST = 5;
constexpr uint8_t FAT_PARTITION_FAT12 = 0x01;
constexpr uint8_t FAT_PARTITION_FAT16_SMALL = 0x04;
constexpr uint8_t FAT_PARTITION_FAT16 = 0x06;
constexpr uint32_t FAT_SMALL_PARTITION = 0x10000;
constexpr uint32_t FAT_CHS_CYLINDERS_MAX = 1023;
constexpr uint32_t FAT_ZERO_RUN = 32;

// A device-control request on a mounted drive; error 51 when it fails.
bool DriveControl(int32_t driveNumber, int32_t code, fatGeometryT *geometry)
{
    fatDriveT *drive = fatDriveMounted(driveNumber);
    if (drive == nullptr) {
        return false;
    }
    if (drive->entry.ioctl(driveNumber, code, geometry) != 0) {
        return fatFail(FAT_ERR_DEVICE_FAILED);
    }
    return true;
}

// A mounted drive with no file open, its volume closed for rewriting.
fatDriveT *DriveIdle(int32_t driveNumber)
{
    fatDriveT *drive = fatDriveMounted(driveNumber);
    if (drive == nullptr) {
        return nullptr;
    }
    if (fatDriveInUse(*drive)) {
        fatFail(FAT_ERR_ACCESS);
        return nullptr;
    }
    fatVolumeClose(*drive);
    return drive;
}

uint32_t MediaSectors(const fatGeometryT &geometry)
{
    return geometry.usableSectors != 0
               ? geometry.usableSectors
               : geometry.heads * geometry.cylinders * geometry.sectorsPerTrack;
}

void ChsEncode(const fatGeometryT &geometry, uint32_t sector, uint8_t *chs)
{
    uint32_t perCylinder = geometry.heads * geometry.sectorsPerTrack;
    uint32_t cylinder = sector / perCylinder;
    uint32_t head = sector / geometry.sectorsPerTrack % geometry.heads;
    uint32_t inTrack = sector % geometry.sectorsPerTrack + 1;
    if (cylinder > FAT_CHS_CYLINDERS_MAX) {
        cylinder = FAT_CHS_CYLINDERS_MAX;
        head = geometry.heads - 1;
        inTrack = geometry.sectorsPerTrack;
    }
    chs[0] = static_cast<uint8_t>(head);
    chs[1] = static_cast<uint8_t>((inTrack & 0x3F) | (cylinder >> 8) << 6);
    chs[2] = static_cast<uint8_t>(cylinder);
}

// The partition of the medium, or the whole medium when sector 0 holds none.
bool VolumeRegion(fatDriveT &drive, const fatGeometryT &geometry, uint32_t *start, uint32_t *size)
{
    std::array<uint8_t, FAT_SECTOR_SIZE> sector{};
    if (!fatSectorsRead(drive, 0, sector.data(), 1, FAT_ERR_READ)) {
        return false;
    }
    uint32_t media = MediaSectors(geometry);
    *start = 0;
    *size = media;
    if (!fatHasSignature(sector.data()) || fatIsBootSector(sector.data())) {
        return true;
    }
    if (!fatPartitionGet(sector.data(), start, size)) {
        *start = 0;
        *size = media;
        return true;
    }
    if (*start >= media || *size > media - *start) {
        return fatFail(FAT_ERR_NO_PARTITION);
    }
    return true;
}

bool ZerosWrite(fatDriveT &drive, uint32_t sector, uint32_t count, uint32_t error)
{
    std::vector<uint8_t> zeros(static_cast<size_t>(FAT_ZERO_RUN) * FAT_SECTOR_SIZE, 0);
    while (count > 0) {
        uint32_t run = std::min(count, FAT_ZERO_RUN);
        if (!fatSectorsWrite(drive, sector, zeros.data(), run, error)) {
            return false;
        }
        sector += run;
        count -= run;
    }
    return true;
}

// The boot sector, every FAT copy (holding only the media entries) and an
// empty root directory.
bool VolumeWrite(fatDriveT &drive, const fatLayoutT &layout, const fatGeometryT &geometry,
                 const char *label)
{
    fatDateTimeT now = fatNow();
    uint32_t serial = static_cast<uint32_t>(now.date) << 16 | now.time;
    std::array<uint8_t, FAT_SECTOR_SIZE> sector{};
    fatBootSectorEncode(layout, geometry, label, serial, sector.data());
    if (!fatSectorsWrite(drive, layout.bpbSector, sector.data(), 1, FAT_ERR_WRITE)) {
        return false;
    }
    sector.fill(0);
    fatVolumeT media{};
    media.layout = layout;
    media.table.assign(FAT_SECTOR_SIZE, 0);
    media.tableDirty.assign(1, false);
    fatTableSet(media, 0, (fatEndMark(media) & ~0xFFu) | layout.media);
    fatTableSet(media, 1, fatEndMark(media));
    for (uint32_t copy = 0; copy < layout.fatCount; ++copy) {
        uint32_t first = layout.bpbSector + layout.reservedSectors + copy * layout.fatSectors;
        if (!fatSectorsWrite(drive, first, media.table.data(), 1, FAT_ERR_FAT_WRITE) ||
            !ZerosWrite(drive, first + 1, layout.fatSectors - 1, FAT_ERR_FAT_WRITE)) {
            return false;
        }
    }
    return ZerosWrite(drive, layout.rootStart, layout.rootSectors, FAT_ERR_DIR_WRITE);
}

}  // namespace

bool fatMediaParametersGet(int32_t driveNumber, fatGeometryT *geometry)
{
    fatErrorClear();
    if (geometry == nullptr) {
        return fatFail(FAT_ERR_INVALID);
    }
    *geometry = fatGeometryT{};
    if (!DriveControl(driveNumber, FAT_IOCTL_GEOMETRY, geometry)) {
        return false;
    }
    if (geometry->heads == 0 || geometry->sectorsPerTrack == 0 || MediaSectors(*geometry) == 0) {
        return fatFail(FAT_ERR_NOT_RECOGNISED);
    }
    return true;
}

bool fatMediaPrepare(int32_t driveNumber, const fatGeometryT &geometry)
{
    fatErrorClear();
    fatGeometryT parameters = geometry;
    return DriveControl(driveNumber, FAT_IOCTL_FORMAT, &parameters);
}

bool fatPartitionWrite(int32_t driveNumber, const fatGeometryT &geometry)
{
    fatErrorClear();
    fatDriveT *drive = DriveIdle(driveNumber);
    if (drive == nullptr) {
        return false;
    }
    uint32_t start = geometry.sectorsPerTrack;
    uint32_t media = MediaSectors(geometry);
    fatLayoutT layout{};
    if (geometry.heads == 0 || start == 0 || media <= start ||
        !fatLayoutCompute(start, media - start, &layout)) {
        return fatFail(FAT_ERR_INVALID);
    }
    std::array<uint8_t, FAT_SECTOR_SIZE> sector{};
    uint8_t *entry = sector.data() + FAT_MBR_FIRST_ENTRY;
    entry[FAT_MBR_STATUS] = 0;
    ChsEncode(geometry, start, entry + FAT_MBR_CHS_FIRST);
    entry[FAT_MBR_TYPE] = layout.fatBits == 12           ? FAT_PARTITION_FAT12
                          : layout.totalSectors < FAT_SMALL_PARTITION ? FAT_PARTITION_FAT16_SMALL
                                                                      : FAT_PARTITION_FAT16;
    ChsEncode(geometry, media - 1, entry + FAT_MBR_CHS_LAST);
    fatPut32(entry + FAT_MBR_START, start);
    fatPut32(entry + FAT_MBR_SIZE, media - start);
    fatSignatureSet(sector.data());
    return fatSectorsWrite(*drive, 0, sector.data(), 1, FAT_ERR_WRITE);
}

bool fatVolumeFormat(int32_t driveNumber, const fatGeometryT &geometry, const char *label)
{
    fatErrorClear();
    fatDriveT *drive = DriveIdle(driveNumber);
    if (drive == nullptr) {
        return false;
    }
    uint32_t start = 0;
    uint32_t size = 0;
    fatLayoutT layout{};
    if (!VolumeRegion(*drive, geometry, &start, &size) || !fatLayoutCompute(start, size, &layout) ||
        !VolumeWrite(*drive, layout, geometry, label) || !fatVolumeOpen(*drive)) {
        fatVolumeClose(*drive);
        return false;
    }
    if (label != nullptr && label[0] != '\0') {
        uint8_t name[11];
        fatLabelEncode(label, name);
        char text[12] = {};
        std::memcpy(text, name, sizeof name);
        uint32_t from = 0;
        if (!fatDirAddShort(*drive, FAT_ROOT, text, FAT_ATTR_VOLUME, 0, 0, &from)) {
            return false;
        }
    }
    drive->entry.flags &= ~FAT_DRIVE_NEEDS_FORMAT;
    return fatVolumeCommit(*drive);
}

bool fatDriveFormat(int32_t driveNumber)
{
    fatGeometryT geometry{};
    if (!fatMediaParametersGet(driveNumber, &geometry) || !fatMediaPrepare(driveNumber, geometry)) {
        return false;
    }
    fatDriveEntryT *entry = fatDriveEntryFind(driveNumber);
    if ((entry->flags & FAT_DRIVE_REMOVABLE) != 0 && !fatPartitionWrite(driveNumber, geometry)) {
        return false;
    }
    return fatVolumeFormat(driveNumber, geometry, nullptr);
}
