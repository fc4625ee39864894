// The flash as the boot loader reads it: flash.bin opened read-only, the
// fallback area found from its frame, and the file-system area mounted
// through the FAT layer on a drive whose writes always fail.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "board_generator.h"
#include "board_page_file.h"
#include "fat.h"
#include "vornak_boot.h"

namespace {

constexpr int32_t DRIVE_FLASH = 2;  // "C:"
constexpr char DRIVE_PREFIX[] = "C:\\";
constexpr uint32_t CHUNK = 64 * 1024;
constexpr fatConfigT FAT_CONFIG{FAT_DRIVE_SLOTS, 4, 2, 8, 8, 8, 1, 2, nullptr};

struct bootFlashT {
    int fd = -1;
    boardGeneratorLayoutT layout{};
    bool mounted = false;
};

bootFlashT &Flash()
{
    static bootFlashT flash;
    return flash;
}

bool Exact(uint8_t *buffer, size_t size, off_t offset)
{
    return BoardFileExact(Flash().fd, buffer, size, offset, true);
}

bool FlashRead(void *, uint32_t offset, uint8_t *buffer, uint32_t length)
{
    return Exact(buffer, length, offset);
}

uint32_t SectorCount()
{
    return Flash().layout.fallbackStart / FAT_SECTOR_SIZE;
}

bool DriveIo(int32_t, uint32_t sector, uint8_t *buffer, uint32_t count, bool reading)
{
    if (!reading || buffer == nullptr || uint64_t{sector} + count > SectorCount())
        return false;
    return Exact(buffer, size_t{count} * FAT_SECTOR_SIZE, off_t{sector} * FAT_SECTOR_SIZE);
}

int32_t DriveIoctl(int32_t driveNumber, int32_t code, void *argument)
{
    switch (code) {
    case FAT_IOCTL_WARM_START:
        if (fatDriveEntryT *entry = fatDriveEntryFind(driveNumber))
            entry->flags |= FAT_DRIVE_VALID;
        return 0;
    case FAT_IOCTL_GEOMETRY: {
        if (argument == nullptr)
            return -1;
        auto *geometry = static_cast<fatGeometryT *>(argument);
        *geometry = fatGeometryT{};
        geometry->heads = 1;
        geometry->sectorsPerTrack = BOARD_FLASH_BLOCK_SIZE / FAT_SECTOR_SIZE;
        geometry->cylinders = SectorCount() / geometry->sectorsPerTrack;
        return 0;
    }
    case FAT_IOCTL_FORMAT:
    case FAT_IOCTL_FLUSH:
        return -1;
    default:
        return 0;
    }
}

std::string VolumePath(const char *name)
{
    return std::string(DRIVE_PREFIX) + name;
}

}  // namespace

bool VornakFlashOpen(const std::string &directory, std::string *error)
{
    VornakFlashClose();
    bootFlashT &flash = Flash();
    const std::string path = directory + "/" + BOARD_FLASH_FILE_NAME;
    flash.fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (flash.fd < 0) {
        *error = path + ": " + std::strerror(errno);
        return false;
    }
    if (!BoardGeneratorFallbackFind(FlashRead, nullptr, &flash.layout)) {
        *error = path + ": no sound fallback frame, so the flash's areas are unknown";
        VornakFlashClose();
        return false;
    }
    fatDriveEntryT entry{{}, DRIVE_FLASH, 0, 0, DriveIo, DriveIoctl};
    std::strcpy(entry.name, "flash");
    flash.mounted = fatConfigure(FAT_CONFIG) && fatDriveRegister(0, entry) && fatDrivesMount() &&
                    (fatDriveEntryFind(DRIVE_FLASH)->flags & FAT_DRIVE_NEEDS_FORMAT) == 0;
    return true;
}

void VornakFlashClose()
{
    bootFlashT &flash = Flash();
    if (flash.fd >= 0) {
        fatConfigure(FAT_CONFIG);
        close(flash.fd);
    }
    flash = bootFlashT{};
}

bool VornakFlashExists(const char *name)
{
    fatStatT status{};
    return Flash().mounted && fatStat(VolumePath(name).c_str(), &status) &&
           (status.attributes & FAT_ATTR_DIRECTORY) == 0;
}

bool VornakFlashRead(const char *name, std::vector<uint8_t> *bytes)
{
    bytes->clear();
    if (!VornakFlashExists(name))
        return false;
    const int32_t fd = fatOpen(VolumePath(name).c_str(), FAT_O_RDONLY, 0);
    if (fd < 0)
        return false;
    std::vector<uint8_t> chunk(CHUNK);
    int32_t count = 0;
    while ((count = fatRead(fd, chunk.data(), CHUNK)) > 0)
        bytes->insert(bytes->end(), chunk.begin(), chunk.begin() + count);
    fatClose(fd);
    return count == 0;
}

bool VornakFlashFallbackImage(std::string *name, std::vector<uint8_t> *bytes, std::string *error)
{
    return Flash().fd >= 0 && BoardGeneratorFallbackImageRead(FlashRead, nullptr, Flash().layout,
                                                              name, bytes, error);
}
