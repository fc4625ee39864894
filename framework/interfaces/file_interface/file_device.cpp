// The device primitives: counters, presence and kind of a device, flush and
// format, the device table's names, and the volume's sizes and label.
#include "file_interface_int.h"

namespace {

uint32_t deviceWordGet(uint16_t primitive, const char *device, uint32_t *errorWord)
{
    const fileRequestT request = {primitive, 1, device};
    return FileIfaceWordGet(&request, errorWord);
}

BOOL deviceCommand(uint16_t primitive, const char *device, uint32_t *errorWord)
{
    const fileRequestT request = {primitive, 1, device};
    return FileIfaceCommand(&request, errorWord);
}

uint64_t deviceWord64Get(uint16_t primitive, const char *device, uint32_t *errorWord)
{
    const fileRequestT request = {primitive, 1, device};
    return FileIfaceWord64Get(&request, errorWord);
}

}  // namespace

BOOL FileIfaceDeviceCountersReset(const char *device, uint32_t selector, uint32_t *errorWord)
{
    const auto selectorImage = FileWordImage(selector);
    const fileRequestT request = {FILE_PRIM_DEVICE_COUNTERS_RESET, 1, device, nullptr,
                                  selectorImage.data(), FILE_WORD_SIZE};
    return FileIfaceCommand(&request, errorWord);
}

char *FileIfaceDeviceCountersGet(const char *device, uint32_t selector, char *buffer,
                                 uint32_t size, uint32_t *errorWord)
{
    const auto selectorImage = FileWordImage(selector);
    const auto sizeImage = FileWordImage(size);
    const fileRequestT request = {FILE_PRIM_DEVICE_COUNTERS_GET, 1,
                                  device,                        nullptr,
                                  selectorImage.data(),          FILE_WORD_SIZE,
                                  sizeImage.data(),              FILE_WORD_SIZE};
    return FileIfaceTextGet(&request, buffer, size, errorWord);
}

char *FileIfaceDefaultDeviceGet(char *buffer, uint32_t size, uint32_t *errorWord)
{
    const auto sizeImage = FileWordImage(size);
    const fileRequestT request = {FILE_PRIM_DEFAULT_DEVICE_GET, 0,  nullptr, nullptr,
                                  sizeImage.data(),             FILE_WORD_SIZE};
    return FileIfaceTextGet(&request, buffer, size, errorWord);
}

BOOL FileIfaceDevicePresent(const char *device, uint32_t *errorWord)
{
    return deviceWordGet(FILE_PRIM_DEVICE_PRESENT, device, errorWord) != 0;
}

BOOL FileIfaceDeviceFlush(const char *device, uint32_t *errorWord)
{
    return deviceCommand(FILE_PRIM_DEVICE_FLUSH, device, errorWord);
}

BOOL FileIfaceDeviceFormat(const char *device, uint32_t *errorWord)
{
    return deviceCommand(FILE_PRIM_DEVICE_FORMAT, device, errorWord);
}

uint32_t FileIfaceDeviceIndexGet(const char *device, uint32_t *errorWord)
{
    return deviceWordGet(FILE_PRIM_DEVICE_INDEX_GET, device, errorWord);
}

BOOL FileIfaceDeviceIsRam(const char *device, uint32_t *errorWord)
{
    return deviceWordGet(FILE_PRIM_DEVICE_IS_RAM, device, errorWord) != 0;
}

BOOL FileIfaceDeviceMediumPresent(const char *device, uint32_t *errorWord)
{
    return deviceWordGet(FILE_PRIM_DEVICE_MEDIUM_PRESENT, device, errorWord) != 0;
}

uint32_t FileIfaceDeviceVolumeFlagGet(const char *device, uint32_t *errorWord)
{
    return deviceWordGet(FILE_PRIM_DEVICE_VOLUME_FLAG_GET, device, errorWord);
}

BOOL FileIfaceDeviceIsRemovable(const char *device, uint32_t *errorWord)
{
    return deviceWordGet(FILE_PRIM_DEVICE_IS_REMOVABLE, device, errorWord) != 0;
}

char *FileIfaceDeviceNameGet(uint32_t number, char *buffer, uint32_t size, uint32_t *errorWord)
{
    const auto numberImage = FileWordImage(number);
    const auto sizeImage = FileWordImage(size);
    const fileRequestT request = {FILE_PRIM_DEVICE_NAME_GET, 0,
                                  nullptr,                   nullptr,
                                  numberImage.data(),        FILE_WORD_SIZE,
                                  sizeImage.data(),          FILE_WORD_SIZE};
    return FileIfaceTextGet(&request, buffer, size, errorWord);
}

uint64_t FileIfaceDeviceFreeSpaceGet(const char *device, uint32_t *errorWord)
{
    return deviceWord64Get(FILE_PRIM_DEVICE_FREE_SPACE_GET, device, errorWord);
}

uint64_t FileIfaceDeviceSizeGet(const char *device, uint32_t *errorWord)
{
    return deviceWord64Get(FILE_PRIM_DEVICE_SIZE_GET, device, errorWord);
}

char *FileIfaceVolumeLabelGet(const char *device, char *buffer, uint32_t size,
                              uint32_t *errorWord)
{
    const uint32_t limit = size < FILE_LABEL_MAX ? size : FILE_LABEL_MAX;
    const auto sizeImage = FileWordImage(limit);
    const fileRequestT request = {FILE_PRIM_VOLUME_LABEL_GET, 1, device, nullptr,
                                  sizeImage.data(), FILE_WORD_SIZE};
    return FileIfaceTextGet(&request, buffer, limit, errorWord);
}

BOOL FileIfaceVolumeLabelSet(const char *device, const char *label, uint32_t *errorWord)
{
    const fileRequestT request = {FILE_PRIM_VOLUME_LABEL_SET, 2, device, label};
    return FileIfaceCommand(&request, errorWord);
}
