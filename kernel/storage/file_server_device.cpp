// The device table and the device primitives: names and numbers, presence,
// flush and format, free and total space, counters and the volume label.
#include <cerrno>
#include <unistd.h>

#include "file_server_int.h"
#include "utl_string.h"

namespace {

// Position = device number; 0 is "no device".
constexpr fileDeviceT fileDevices_f[FILE_DEVICE_COUNT + 1] = {
    {"", FALSE, FALSE},     {"flash", FALSE, FALSE}, {"nvs", FALSE, FALSE},
    {"card", FALSE, TRUE},  {"card2", FALSE, TRUE},  {"ram", TRUE, FALSE},
    {"ram2", TRUE, FALSE},
};

// The card counters: served by no device of this unit (its card slot is a
// host directory), so every valid request answers "not implemented".
constexpr uint32_t fileCounterSets_f = 3;

// The known and present device of a request: 46, or 47/48 when absent.
uint32_t devicePresent(const char *name, fileStatusT *status)
{
    const uint32_t device = FileDeviceKnown(name, status);
    int directory = -1;
    if (device == 0 || !FileHostDeviceOpen(device, &directory, status))
        return 0;
    FileHostClose(directory);
    return device;
}

uint32_t presentGet(const char *name, fileStatusT *status)
{
    const uint32_t device = FileDeviceFind(name);
    return device != 0 && FileHostDevicePresent(device) ? TRUE : FALSE;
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

uint32_t mediumPresentGet(const char *name, fileStatusT *status)
{
    const uint32_t device = FileDeviceKnown(name, status);
    return device != 0 && FileHostDevicePresent(device) ? TRUE : FALSE;
}

// A host directory carries none of the volume flags.
uint32_t volumeFlagGet(const char *name, fileStatusT *status)
{
    FileDeviceKnown(name, status);
    return 0;
}

uint32_t isRemovableGet(const char *name, fileStatusT *status)
{
    const uint32_t device = FileDeviceKnown(name, status);
    return device != 0 ? FileDeviceGet(device)->removable : FALSE;
}

// Writes out the device's open files, then its directory. A failure is
// code 1 with the file system's error as detail.
void deviceFlush(const char *name, fileStatusT *status)
{
    const uint32_t device = devicePresent(name, status);
    if (device == 0)
        return;
    fileStatusT flushed{};
    int directory = -1;
    if (FileOpenDeviceFlush(device, &flushed) &&
        FileHostDeviceOpen(device, &directory, &flushed)) {
        if (::fsync(directory) != 0)
            FileHostErrorSet(&flushed, errno, FILE_FS_ERROR_WRITE);
        FileHostClose(directory);
    }
    if (flushed.code != FILE_CODE_SUCCESS)
        *status = {FILE_CODE_FAILURE, flushed.detail};
}

// An empty volume: everything in the device's directory goes. Refused while
// a file of the device is open.
void deviceFormat(const char *name, fileStatusT *status)
{
    const uint32_t device = devicePresent(name, status);
    if (device == 0)
        return;
    if (FileOpenInUse(FileDeviceGet(device)->name, TRUE)) {
        FileFsErrorSet(status, FILE_FS_ERROR_IN_USE);
        return;
    }
    int directory = -1;
    if (!FileHostDeviceOpen(device, &directory, status))
        return;
    FileHostTreeEmpty(directory, status);
    FileHostClose(directory);
}

// Free or total bytes of the device's volume.
template <bool Total>
uint64_t spaceGet(const char *name, fileStatusT *status)
{
    uint64_t freeBytes = 0;
    uint64_t totalBytes = 0;
    const uint32_t device = FileDeviceKnown(name, status);
    if (device != 0)
        FileHostSpace(device, &freeBytes, &totalBytes, status);
    return Total ? totalBytes : freeBytes;
}

// A host directory has no volume label: the label is empty.
void volumeLabelGet(const fileArgsT &args, char *out, uint32_t size, fileStatusT *status)
{
    devicePresent(args.text[0], status);
}

// The label cannot be kept by a host directory.
void volumeLabelSet(const char *name, const char *label, fileStatusT *status)
{
    FileStatusSet(status, FILE_CODE_NOT_IMPLEMENTED);
}

// Primitives 1 and 2: device, counter set (and the text size).
void countersReset(const char *name, uint32_t selector, fileStatusT *status)
{
    if (selector >= fileCounterSets_f)
        FileStatusSet(status, FILE_CODE_INVALID_ARGUMENTS);
    else if (selector == 0)
        FileDeviceKnown(name, status);
    FileStatusSet(status, FILE_CODE_NOT_IMPLEMENTED);
}

void countersGet(const fileArgsT &args, char *out, uint32_t size, fileStatusT *status)
{
    countersReset(args.text[0], args.word[0], status);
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
    {FILE_PRIM_DEVICE_COUNTERS_RESET, FileOpHandle<countersReset>},
    {FILE_PRIM_DEVICE_COUNTERS_GET, FileTextOpHandle<1, 2, FILE_NAME_MAX, countersGet>},
    {FILE_PRIM_DEFAULT_DEVICE_GET, FileTextOpHandle<0, 1, FILE_DEVICE_MAX, defaultDeviceGet>},
    {FILE_PRIM_DEVICE_PRESENT, FileOpHandle<presentGet>},
    {FILE_PRIM_DEVICE_FLUSH, FileOpHandle<deviceFlush>},
    {FILE_PRIM_DEVICE_FORMAT, FileOpHandle<deviceFormat>},
    {FILE_PRIM_DEVICE_INDEX_GET, FileOpHandle<indexGet>},
    {FILE_PRIM_DEVICE_IS_RAM, FileOpHandle<isRamGet>},
    {FILE_PRIM_DEVICE_MEDIUM_PRESENT, FileOpHandle<mediumPresentGet>},
    {FILE_PRIM_DEVICE_VOLUME_FLAG_GET, FileOpHandle<volumeFlagGet>},
    {FILE_PRIM_DEVICE_IS_REMOVABLE, FileOpHandle<isRemovableGet>},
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
