// The device table and the device primitives: names and numbers, presence,
// flush and format, free and total space and the volume label,
// each through the FAT layer's drive of the device.
#include "apiinit.h"
#include "file_server_int.h"
#include "utl_string.h"

namespace {

// Position = device number; 0 is "no device". Removability and presence
// are the kit's to tell.
constexpr fileDeviceT fileDevices_f[FILE_DEVICE_COUNT + 1] = {
    {"", FALSE},     {"flash", FALSE}, {"nvs", FALSE}, {"card", FALSE},
    {"card2", FALSE}, {"ram", TRUE},    {"ram2", TRUE},
};

// The partition table goes on this device only.
constexpr char fileCardDevice_f[] = "card";
// The drive listing that finds a volume label: the root's entries.
constexpr char fileRootAll_f[] = "\\*";

// The drive of a known device registered with the kit (46 otherwise).
int32_t driveOf(const char *name, fileStatusT *status)
{
    const uint32_t device = FileDeviceKnown(name, status);
    const int32_t drive = device != 0 ? FileKitDrive(device) : -1;
    if (device != 0 && drive < 0)
        FileStatusSet(status, FILE_CODE_DEVICE_UNKNOWN);
    return drive;
}

// The drive of a known device whose medium is present: 46 when unknown,
// the kit's error (or 1) when absent.
int32_t drivePresent(const char *name, fileStatusT *status)
{
    const int32_t drive = driveOf(name, status);
    if (drive >= 0 && !fsDeviceIsPresent(name)) {
        if (fatErrorGet() != FAT_ERR_NONE)
            FileKitErrorSet(status);
        else
            FileStatusSet(status, FILE_CODE_FAILURE);
        return -1;
    }
    return drive;
}

uint32_t existsGet(const char *name, fileStatusT *status)
{
    return fsDeviceExists(name);
}

uint32_t indexGet(const char *name, fileStatusT *status)
{
    return FileDeviceKnown(name, status);
}

uint32_t isRamGet(const char *name, fileStatusT *status)
{
    const uint32_t device = FileDeviceKnown(name, status);
    return device != 0 ? FileDeviceGet(device)->ram : FALSE;
}

// A query by name of the kit's start-up module, for a known device.
template <BOOL (*Query)(const char *)>
uint32_t deviceQueryGet(const char *name, fileStatusT *status)
{
    return FileDeviceKnown(name, status) != 0 ? Query(name) : FALSE;
}

// The kit writes back everything it holds for the drive.
void deviceFlush(const char *name, fileStatusT *status)
{
    const int32_t drive = driveOf(name, status);
    if (drive >= 0 && !fatDriveFlush(drive))
        FileKitErrorSet(status);
}

// Media parameters, preparation, a partition table on the card only, then
// the volume; the first failing step ends the format.
void deviceFormat(const char *name, fileStatusT *status)
{
    const int32_t drive = drivePresent(name, status);
    if (drive < 0)
        return;
    fatGeometryT geometry{};
    const BOOL done = fatMediaParametersGet(drive, &geometry) &&
                      fatMediaPrepare(drive, geometry) &&
                      (!UtlStringCaseEqual(name, fileCardDevice_f) ||
                       fatPartitionWrite(drive, geometry)) &&
                      fatVolumeFormat(drive, geometry, nullptr);
    if (!done && fatErrorGet() != FAT_ERR_NONE)
        FileKitErrorSet(status);
    else if (!done)
        FileStatusSet(status, FILE_CODE_FAILURE);
}

// Free or total bytes of the device's volume: the kit's block counts x 512.
template <bool Total>
uint64_t spaceGet(const char *name, fileStatusT *status)
{
    uint32_t totalBlocks = 0;
    uint32_t freeBlocks = 0;
    const int32_t drive = driveOf(name, status);
    if (drive >= 0 && !fatFreeSpace(drive, &totalBlocks, &freeBlocks))
        FileKitErrorSet(status);
    return static_cast<uint64_t>(Total ? totalBlocks : freeBlocks) * FAT_SECTOR_SIZE;
}

// The name of the root's volume-label entry, cut to size.
void volumeLabelGet(const fileArgsT &args, char *out, uint32_t size, fileStatusT *status)
{
    const int32_t drive = drivePresent(args.text[0], status);
    char pattern[3 + sizeof fileRootAll_f] = {};
    if (drive < 0 || !fsDeviceDriveName(args.text[0], pattern))
        return;
    UtlStringAppend(pattern, fileRootAll_f);
    fatFindT found{};
    if (!fatFindFirst(&found, pattern)) {
        if (fatErrorGet() != FAT_ERR_NOT_FOUND)
            FileKitErrorSet(status);
        return;
    }
    BOOL labelled = FALSE;
    do
        labelled = (found.attributes & FAT_ATTR_VOLUME) != 0 &&
                   (found.attributes & FAT_ATTR_DIRECTORY) == 0;
    while (!labelled && fatFindNext(&found));
    fatFindDone(&found);
    if (!labelled)
        return;
    char label[FILE_LABEL_MAX + 1] = {};
    UtlStringCopyBounded(label, found.name, FILE_LABEL_MAX);
    FileTextCut(label, out, size, status);
}

// The label is not set through the server.
void volumeLabelSet(const char *name, const char *label, fileStatusT *status)
{
    FileStatusSet(status, FILE_CODE_NOT_IMPLEMENTED);
}

// Primitive 3: {size} -> the default device.
void defaultDeviceGet(const fileArgsT &args, char *out, uint32_t size, fileStatusT *status)
{
    FileTextCut(FILE_DEFAULT_DEVICE, out, size, status);
}

// Primitive 0xc: {number}, {size} -> the name of table entry number.
void deviceNameGet(const fileArgsT &args, char *out, uint32_t size, fileStatusT *status)
{
    const fileDeviceT *device = FileDeviceGet(args.word[0]);
    if (device == nullptr)
        FileStatusSet(status, FILE_CODE_DEVICE_UNKNOWN);
    else
        FileTextCut(device->name, out, size, status);
}

constexpr storageHandlerEntryT fileDeviceHandlers_f[] = {
    {FILE_PRIM_DEFAULT_DEVICE_GET, FileTextOpHandle<0, 1, FILE_DEVICE_MAX, defaultDeviceGet>},
    {FILE_PRIM_DEVICE_PRESENT, FileOpHandle<existsGet>},
    {FILE_PRIM_DEVICE_FLUSH, FileOpHandle<deviceFlush>},
    {FILE_PRIM_DEVICE_FORMAT, FileOpHandle<deviceFormat>},
    {FILE_PRIM_DEVICE_INDEX_GET, FileOpHandle<indexGet>},
    {FILE_PRIM_DEVICE_IS_RAM, FileOpHandle<isRamGet>},
    {FILE_PRIM_DEVICE_MEDIUM_PRESENT, FileOpHandle<deviceQueryGet<fsDeviceIsPresent>>},
    {FILE_PRIM_DEVICE_VOLUME_FLAG_GET, FileOpHandle<deviceQueryGet<fsDeviceFlag0400Get>>},
    {FILE_PRIM_DEVICE_IS_REMOVABLE, FileOpHandle<deviceQueryGet<fsDeviceIsRemovable>>},
    {FILE_PRIM_DEVICE_NAME_GET, FileTextOpHandle<0, 2, FILE_DEVICE_MAX, deviceNameGet>},
    {FILE_PRIM_DEVICE_FREE_SPACE_GET, FileOpHandle<spaceGet<false>>},
    {FILE_PRIM_VOLUME_LABEL_GET, FileTextOpHandle<1, 1, FILE_LABEL_MAX, volumeLabelGet>},
    {FILE_PRIM_VOLUME_LABEL_SET, FileOpHandle<volumeLabelSet>},
    {FILE_PRIM_DEVICE_SIZE_GET, FileOpHandle<spaceGet<true>>},
};

}  // namespace

const fileDeviceT *FileDeviceGet(uint32_t number)
{
    return number >= 1 && number <= FILE_DEVICE_COUNT ? &fileDevices_f[number] : nullptr;
}

uint32_t FileDeviceFind(const char *name)
{
    for (uint32_t number = 1; number <= FILE_DEVICE_COUNT; ++number)
        if (UtlStringCaseEqual(name, fileDevices_f[number].name))
            return number;
    return 0;
}

uint32_t FileDeviceKnown(const char *name, fileStatusT *status)
{
    const uint32_t device = FileDeviceFind(name);
    if (device == 0)
        FileStatusSet(status, FILE_CODE_DEVICE_UNKNOWN);
    return device;
}

std::span<const storageHandlerEntryT> FileDeviceHandlers()
{
    return fileDeviceHandlers_f;
}
