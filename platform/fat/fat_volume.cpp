// Sector transfers and opening a drive's volume.
#include <cstring>

#include "fat_int.h"

bool fatSectorsRead(fatDriveT &drive, uint32_t sector, uint8_t *buffer, uint32_t count,
                    uint32_t error)
{
    if (count == 0) {
        return true;
    }
    if (!drive.entry.io(drive.entry.driveNumber, sector, buffer, count, true)) {
        return fatFail(error);
    }
    return true;
}

bool fatSectorsWrite(fatDriveT &drive, uint32_t sector, const uint8_t *buffer, uint32_t count,
                     uint32_t error)
{
    if (count == 0) {
        return true;
    }
    fatVolumeT &volume = drive.volume;
    if (volume.cacheValid && volume.cacheSector >= sector && volume.cacheSector - sector < count) {
        std::memcpy(volume.cache.data(),
                    buffer + static_cast<size_t>(volume.cacheSector - sector) * FAT_SECTOR_SIZE,
                    FAT_SECTOR_SIZE);
    }
    // The driver's interface takes one buffer for both directions; it only
    // reads from it when writing.
    if (!drive.entry.io(drive.entry.driveNumber, sector, const_cast<uint8_t *>(buffer), count,
                        false)) {
        volume.cacheValid = false;
        return fatFail(error);
    }
    return true;
}

bool fatVolumeOpen(fatDriveT &drive)
{
    fatVolumeT &volume = drive.volume;
    if (volume.open) {
        return true;
    }
    volume = fatVolumeT{};
    if (!fatLayoutRead(drive, &volume.layout) || !fatTableLoad(drive)) {
        volume = fatVolumeT{};
        return false;
    }
    volume.nextFree = FAT_FIRST_CLUSTER;
    volume.open = true;
    return true;
}

void fatVolumeClose(fatDriveT &drive)
{
    drive.volume = fatVolumeT{};
}

bool fatVolumeCommit(fatDriveT &drive)
{
    if (!fatTableFlush(drive)) {
        return false;
    }
    if (drive.entry.ioctl(drive.entry.driveNumber, FAT_IOCTL_FLUSH, nullptr) != 0) {
        return fatFail(FAT_ERR_WRITE);
    }
    return true;
}
