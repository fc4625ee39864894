// Sector transfers and opening a drive's volume.
#include <cstring>

#include "fat_int.h"

namespace {

bool DriveTransfer(fatDriveT &drive, uint32_t sector, uint8_t *buffer, uint32_t count, bool reading)
{
    return drive.entry.io(drive.entry.driveNumber, sector, buffer, count, reading);
}

// Reads through what is staged: each staged sector from memory, the runs
// between them from the drive.
bool StagedRead(fatDriveT &drive, uint32_t sector, uint8_t *buffer, uint32_t count)
{
    const auto &staged = drive.volume.staged;
    uint32_t done = 0;
    while (done < count) {
        auto held = staged.find(sector + done);
        if (held != staged.end()) {
            std::memcpy(buffer + static_cast<size_t>(done) * FAT_SECTOR_SIZE, held->second.data(),
                        FAT_SECTOR_SIZE);
            ++done;
            continue;
        }
        uint32_t run = 1;
        while (done + run < count && staged.count(sector + done + run) == 0) {
            ++run;
        }
        if (!DriveTransfer(drive, sector + done, buffer + static_cast<size_t>(done) * FAT_SECTOR_SIZE,
                           run, true)) {
            return false;
        }
        done += run;
    }
    return true;
}

}  // namespace

bool fatSectorsRead(fatDriveT &drive, uint32_t sector, uint8_t *buffer, uint32_t count,
                    uint32_t error)
{
    if (count == 0) {
        return true;
    }
    bool ok = drive.volume.staging ? StagedRead(drive, sector, buffer, count)
                                   : DriveTransfer(drive, sector, buffer, count, true);
    return ok || fatFail(error);
}

bool fatSectorsWrite(fatDriveT &drive, uint32_t sector, const uint8_t *buffer, uint32_t count,
                     uint32_t error)
{
    if (count == 0) {
        return true;
    }
    fatVolumeT &volume = drive.volume;
    ++volume.changes;
    // Sectors as the root's are numbered: from its start, round the end of
    // the sector numbers.
    const uint32_t fromRoot = sector - volume.layout.rootStart;
    if (fromRoot < volume.layout.rootSectors ||
        static_cast<uint64_t>(fromRoot) + count > UINT64_C(0x100000000)) {
        ++volume.rootChanges;
    }
    if (volume.cacheValid && volume.cacheSector >= sector && volume.cacheSector - sector < count) {
        std::memcpy(volume.cache.data(),
                    buffer + static_cast<size_t>(volume.cacheSector - sector) * FAT_SECTOR_SIZE,
                    FAT_SECTOR_SIZE);
    }
    if (volume.staging) {
        for (uint32_t i = 0; i < count; ++i) {
            std::memcpy(volume.staged[sector + i].data(),
                        buffer + static_cast<size_t>(i) * FAT_SECTOR_SIZE, FAT_SECTOR_SIZE);
        }
        return true;
    }
    // The driver's interface takes one buffer for both directions; it only
    // reads from it when writing.
    if (!DriveTransfer(drive, sector, const_cast<uint8_t *>(buffer), count, false)) {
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

void fatStageBegin(fatDriveT &drive)
{
    drive.volume.staged.clear();
    drive.volume.staging = true;
    ++drive.volume.changes;
    ++drive.volume.rootChanges;
}

void fatStageDrop(fatDriveT &drive)
{
    fatVolumeT &volume = drive.volume;
    volume.staged.clear();
    volume.staging = false;
    volume.cacheValid = false;
    ++volume.changes;
    ++volume.rootChanges;
}

bool fatStageApply(fatDriveT &drive)
{
    fatVolumeT &volume = drive.volume;
    volume.staging = false;
    ++volume.changes;
    ++volume.rootChanges;
    auto staged = std::move(volume.staged);
    volume.staged.clear();
    // What each sector held, to put back when a later write fails.
    std::map<uint32_t, std::array<uint8_t, FAT_SECTOR_SIZE>> before;
    for (auto &[sector, bytes] : staged) {
        if (!DriveTransfer(drive, sector, before[sector].data(), 1, true)) {
            volume.cacheValid = false;
            return fatFail(FAT_ERR_READ);
        }
    }
    for (auto held = staged.begin(); held != staged.end(); ++held) {
        if (DriveTransfer(drive, held->first, held->second.data(), 1, false)) {
            continue;
        }
        for (auto undo = staged.begin(); undo != std::next(held); ++undo) {
            DriveTransfer(drive, undo->first, before[undo->first].data(), 1, false);
        }
        drive.entry.ioctl(drive.entry.driveNumber, FAT_IOCTL_FLUSH, nullptr);
        volume.cacheValid = false;
        return fatFail(FAT_ERR_WRITE);
    }
    if (drive.entry.ioctl(drive.entry.driveNumber, FAT_IOCTL_FLUSH, nullptr) != 0) {
        return fatFail(FAT_ERR_WRITE);
    }
    return true;
}
