// Configuration, drive slots, mounting and access to a drive's volume.
#include "fat_int.h"

fatLayerT fatLayer_g{};

namespace {

constexpr uint32_t FAT_COUNT_MAX = 1024;
constexpr int32_t FAT_DRIVE_NUMBER_MAX = 25;  // 'Z'
constexpr int32_t FAT_MEDIA_CHANGED = 3;
constexpr uint16_t FAT_DATE_EARLIEST = 1 << 5 | 1;

bool CountValid(uint32_t count)
{
    return count >= 1 && count <= FAT_COUNT_MAX;
}

bool ConfigValid(const fatConfigT &config)
{
    return config.driveCount >= 1 && config.driveCount <= FAT_DRIVE_SLOTS &&
           CountValid(config.fileCount) && CountValid(config.findCount) &&
           CountValid(config.blockBufferCount) && CountValid(config.objectCount) &&
           CountValid(config.nodeCount) && CountValid(config.userCount) &&
           CountValid(config.fatBuffersPerDrive);
}

// A fixed drive whose volume cannot be recognised is one to format.
void MarkUnformatted(fatDriveT &drive)
{
    fatDriveEntryT &entry = drive.entry;
    if ((entry.flags & FAT_DRIVE_REMOVABLE) != 0 || (entry.flags & FAT_DRIVE_VALID) == 0 ||
        (entry.flags & FAT_DRIVE_NEEDS_FORMAT) != 0) {
        return;
    }
    if (!fatVolumeOpen(drive)) {
        uint32_t error = fatErrorGet();
        if (error == FAT_ERR_NO_BPB || error == FAT_ERR_NOT_RECOGNISED ||
            error == FAT_ERR_NO_PARTITION) {
            entry.flags |= FAT_DRIVE_NEEDS_FORMAT;
        }
    }
    fatErrorClear();
}

}  // namespace

bool fatConfigure(const fatConfigT &config)
{
    for (fatDriveT &drive : fatLayer_g.drives) {
        fatVolumeClose(drive);
    }
    fatLayer_g = fatLayerT{};
    fatLayer_g.defaultDrive = -1;
    if (!ConfigValid(config)) {
        return fatFail(FAT_ERR_INVALID);
    }
    fatLayer_g.config = config;
    fatLayer_g.nodes.assign(config.fileCount, fatNodeT{});
    fatLayer_g.files.assign(config.fileCount, fatFileT{});
    fatLayer_g.searches.assign(config.findCount, fatSearchT{});
    fatLayer_g.configured = true;
    return true;
}

bool fatDriveRegister(uint32_t slot, const fatDriveEntryT &entry)
{
    fatErrorClear();
    if (!fatLayer_g.configured) {
        return fatFail(FAT_ERR_NOT_CONFIGURED);
    }
    if (slot >= fatLayer_g.config.driveCount) {
        return fatFail(FAT_ERR_INVALID);
    }
    if (entry.driveNumber < 0 || entry.driveNumber > FAT_DRIVE_NUMBER_MAX) {
        return fatFail(FAT_ERR_BAD_DRIVE);
    }
    fatDriveT &drive = fatLayer_g.drives[slot];
    fatVolumeClose(drive);
    drive = fatDriveT{};
    drive.registered = true;
    drive.entry = entry;
    drive.entry.name[FAT_DEVICE_NAME_MAX] = '\0';
    return true;
}

fatDriveEntryT *fatDriveSlotGet(uint32_t slot)
{
    if (slot >= FAT_DRIVE_SLOTS || !fatLayer_g.drives[slot].registered) {
        return nullptr;
    }
    return &fatLayer_g.drives[slot].entry;
}

fatDriveT *fatDriveByNumber(int32_t driveNumber)
{
    for (fatDriveT &drive : fatLayer_g.drives) {
        if (drive.registered && drive.entry.driveNumber == driveNumber) {
            return &drive;
        }
    }
    return nullptr;
}

fatDriveEntryT *fatDriveEntryFind(int32_t driveNumber)
{
    fatDriveT *drive = fatDriveByNumber(driveNumber);
    return drive == nullptr ? nullptr : &drive->entry;
}

bool fatDrivesMount()
{
    fatErrorClear();
    if (!fatLayer_g.configured) {
        return fatFail(FAT_ERR_NOT_CONFIGURED);
    }
    fatLayer_g.defaultDrive = -1;
    for (fatDriveT &drive : fatLayer_g.drives) {
        if (!drive.registered || drive.entry.io == nullptr || drive.entry.ioctl == nullptr) {
            continue;
        }
        fatVolumeClose(drive);
        drive.mounted =
            drive.entry.ioctl(drive.entry.driveNumber, FAT_IOCTL_WARM_START, nullptr) == 0;
        if (!drive.mounted) {
            continue;
        }
        MarkUnformatted(drive);
        if (fatLayer_g.defaultDrive < 0 || drive.entry.driveNumber < fatLayer_g.defaultDrive) {
            fatLayer_g.defaultDrive = drive.entry.driveNumber;
        }
    }
    return fatLayer_g.defaultDrive >= 0 || fatFail(FAT_ERR_NOT_MOUNTED);
}

bool fatDriveIsMounted(int32_t driveNumber)
{
    const fatDriveT *drive = fatDriveByNumber(driveNumber);
    return drive != nullptr && drive->mounted;
}

int32_t fatDefaultDriveGet()
{
    return fatLayer_g.defaultDrive;
}

fatDriveT *fatDriveMounted(int32_t driveNumber)
{
    if (!fatLayer_g.configured) {
        fatFail(FAT_ERR_NOT_CONFIGURED);
        return nullptr;
    }
    fatDriveT *drive = fatDriveByNumber(driveNumber);
    if (drive == nullptr) {
        fatFail(FAT_ERR_BAD_DRIVE);
        return nullptr;
    }
    if (!drive->mounted) {
        fatFail(FAT_ERR_NOT_MOUNTED);
        return nullptr;
    }
    return drive;
}

fatDriveT *fatDriveAccess(int32_t driveNumber)
{
    fatDriveT *drive = fatDriveMounted(driveNumber);
    if (drive == nullptr) {
        return nullptr;
    }
    if ((drive->entry.flags & FAT_DRIVE_REMOVABLE) != 0) {
        int32_t media = drive->entry.ioctl(driveNumber, FAT_IOCTL_MEDIA_CHECK, nullptr);
        if (media == FAT_MEDIA_CHANGED) {
            bool inUse = fatDriveInUse(*drive);
            fatVolumeClose(*drive);
            if (inUse) {
                fatFail(FAT_ERR_MEDIA_CHANGED);
                return nullptr;
            }
            // The driver makes the new medium ready at the next check; the
            // volume is opened on it only once it is.
            media = drive->entry.ioctl(driveNumber, FAT_IOCTL_MEDIA_CHECK, nullptr);
        }
        if (media != 0) {
            fatVolumeClose(*drive);
            fatFail(FAT_ERR_EMPTY);
            return nullptr;
        }
    }
    return fatVolumeOpen(*drive) ? drive : nullptr;
}

fatDateTimeT fatNow()
{
    fatDateTimeT now{};
    if (fatLayer_g.config.dateTime == nullptr || !fatLayer_g.config.dateTime(&now) ||
        now.date == 0) {
        // Without a clock entries are dated 1 January 1980, the first valid FAT date.
        now = fatDateTimeT{FAT_DATE_EARLIEST, 0};
    }
    return now;
}
