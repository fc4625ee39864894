// Queries by device name over the FAT layer's drive table.
#include "apiinit.h"
#include "fat.h"

namespace {

// The first registered entry of that name, or null.
const fatDriveEntryT *EntryFind(const char *name)
{
    if (name == nullptr)
        return nullptr;
    for (uint32_t slot = 0; slot < FAT_DRIVE_SLOTS; ++slot) {
        const fatDriveEntryT *entry = fatDriveSlotGet(slot);
        if (entry != nullptr && portStrCaseCompare(entry->name, name) == 0)
            return entry;
    }
    return nullptr;
}

// The entry of a valid device, or null.
const fatDriveEntryT *ValidEntryFind(const char *name)
{
    const fatDriveEntryT *entry = EntryFind(name);
    return entry != nullptr && (entry->flags & FAT_DRIVE_VALID) != 0 ? entry : nullptr;
}

}  // namespace

int32_t fsDeviceDriveNumber(const char *name)
{
    const fatDriveEntryT *entry = EntryFind(name);
    return entry != nullptr ? entry->driveNumber : -1;
}

BOOL fsDeviceExists(const char *name)
{
    return EntryFind(name) != nullptr ? TRUE : FALSE;
}

BOOL fsDeviceDriveName(const char *name, char driveName[3])
{
    const int32_t number = fsDeviceDriveNumber(name);
    if (number < 0) {
        driveName[0] = '\0';
        return FALSE;
    }
    driveName[0] = static_cast<char>('A' + number);
    driveName[1] = ':';
    driveName[2] = '\0';
    return TRUE;
}

BOOL fsDeviceIsRemovable(const char *name)
{
    const fatDriveEntryT *entry = ValidEntryFind(name);
    return entry != nullptr && (entry->flags & FAT_DRIVE_REMOVABLE) != 0 ? TRUE : FALSE;
}

BOOL fsDeviceIsPresent(const char *name)
{
    const fatDriveEntryT *entry = ValidEntryFind(name);
    if (entry == nullptr)
        return FALSE;
    if ((entry->flags & FAT_DRIVE_REMOVABLE) == 0)
        return TRUE;
    return entry->ioctl != nullptr &&
                   entry->ioctl(entry->driveNumber, FAT_IOCTL_MEDIA_PRESENT, nullptr) == 0
               ? TRUE
               : FALSE;
}

BOOL fsDeviceFlag0400Get(const char *name)
{
    const fatDriveEntryT *entry = ValidEntryFind(name);
    return entry != nullptr && (entry->flags & FAT_DRIVE_FLAG_0400) != 0 ? TRUE : FALSE;
}
