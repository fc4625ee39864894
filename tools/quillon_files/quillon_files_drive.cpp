// The volumes as FAT drives: sector input/output straight on the image
// files, the media parameters of each area, and mounting.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "board_generator.h"
#include "board_journal.h"
#include "board_model_flash.h"
#include "board_model_nvs.h"
#include "board_page_file.h"
#include "drnvs_header.h"
#include "quillon_files_int.h"
#include "utl_wire.h"

namespace {

constexpr int32_t DRIVE_NVS = 1;    // "B:"
constexpr int32_t DRIVE_FLASH = 2;  // "C:"
constexpr uint32_t FRAME_HEADER_MAGIC = 0x46424153;   // "FBAS"
constexpr uint32_t FRAME_TRAILER_MAGIC = 0x45414246;  // "EABF"
constexpr uint32_t FRAME_PART = 8;
constexpr uint32_t FLASH_BLOCKS_MIN = 2;
constexpr uint32_t FAT_YEAR_BASE = 1980;

constexpr fatConfigT FAT_CONFIG{FAT_DRIVE_SLOTS, 4, 2, 8, 8, 8, 1, 2, nullptr};

// The big-endian 16-bit sum of a sector's data, as the NVS stores it.
uint16_t NvsChecksum(const uint8_t *data)
{
    uint16_t sum = 0;
    for (uint32_t index = 0; index < NVS_SECTOR_DATA_SIZE; index += 2)
        sum = static_cast<uint16_t>(sum + UtlWireGetU16(data + index));
    return sum;
}

bool NvsSectorIo(uint32_t sector, uint8_t *data, bool reading)
{
    const int fd = QfilesState().fd;
    const off_t at = QfilesNvsSectorOffset(sector);
    uint8_t record[NVS_SECTOR_RECORD_SIZE];
    if (reading) {
        // A sector whose checksum fails is a read error, as on the unit.
        if (!BoardFileExact(fd, record, sizeof record, at, true) ||
            (!QfilesState().rawReads &&
             UtlWireGetU16(record + NVS_SECTOR_DATA_SIZE) != NvsChecksum(record)))
            return false;
        std::memcpy(data, record, NVS_SECTOR_DATA_SIZE);
        return true;
    }
    std::memcpy(record, data, NVS_SECTOR_DATA_SIZE);
    UtlWirePutU16(record + NVS_SECTOR_DATA_SIZE, NvsChecksum(data));
    return BoardFileExact(fd, record, sizeof record, at, false);
}

bool DriveIo(int32_t, uint32_t sector, uint8_t *buffer, uint32_t count, bool reading)
{
    const qfilesStateT &state = QfilesState();
    if (!state.open || buffer == nullptr ||
        static_cast<uint64_t>(sector) + count > state.sectorCount)
        return false;
    if (state.volume == qfilesVolumeT::Flash)
        return BoardFileExact(state.fd, buffer, static_cast<size_t>(count) * FAT_SECTOR_SIZE,
                     static_cast<off_t>(sector) * FAT_SECTOR_SIZE, reading);
    for (uint32_t index = 0; index < count; ++index)
        if (!NvsSectorIo(sector + index, buffer + index * FAT_SECTOR_SIZE, reading))
            return false;
    return true;
}

// The media parameters the unit's drivers give for the same area, so a
// volume formatted here is laid out as the unit would lay it out.
void GeometryFill(fatGeometryT *geometry)
{
    const qfilesStateT &state = QfilesState();
    *geometry = fatGeometryT{};
    if (state.volume == qfilesVolumeT::Flash) {
        geometry->heads = 1;
        geometry->sectorsPerTrack = BOARD_FLASH_BLOCK_SIZE / FAT_SECTOR_SIZE;
        geometry->cylinders = state.sectorCount / geometry->sectorsPerTrack;
    } else {
        const nvsGeometryT nvs = nvsGeometryOf(BOARD_NVS_SIZE);
        geometry->heads = nvs.heads;
        geometry->cylinders = nvs.cylinders;
        geometry->sectorsPerTrack = NVS_SECTORS_PER_TRACK;
    }
}

int32_t DriveIoctl(int32_t driveNumber, int32_t code, void *argument)
{
    qfilesStateT &state = QfilesState();
    if (!state.open)
        return -1;
    switch (code) {
    case FAT_IOCTL_WARM_START:
        if (fatDriveEntryT *entry = fatDriveEntryFind(driveNumber))
            entry->flags |= FAT_DRIVE_VALID;
        return 0;
    case FAT_IOCTL_GEOMETRY:
        if (argument == nullptr)
            return -1;
        GeometryFill(static_cast<fatGeometryT *>(argument));
        return 0;
    case FAT_IOCTL_FLUSH:
        return fsync(state.fd) == 0 ? 0 : -1;
    default:
        return 0;
    }
}

bool DateTime(fatDateTimeT *now)
{
    const time_t seconds = time(nullptr);
    tm local{};
    if (localtime_r(&seconds, &local) == nullptr ||
        local.tm_year + 1900 < static_cast<int>(FAT_YEAR_BASE))
        return false;
    now->date = static_cast<uint16_t>((local.tm_year + 1900 - FAT_YEAR_BASE) << 9 |
                                      (local.tm_mon + 1) << 5 | local.tm_mday);
    now->time =
        static_cast<uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
    return true;
}

// The file-system area of a flash image: from offset 0 up to the fallback
// area, which the frame in front of the database area delimits.
bool FlashAreaFind(int fd, uint32_t *sectorCount, std::string *error)
{
    const boardGeneratorLayoutT layout = BoardGeneratorLayout();
    uint8_t trailer[FRAME_PART];
    uint8_t header[FRAME_PART];
    if (!BoardFileExact(fd, trailer, sizeof trailer, layout.databaseStart - FRAME_PART, true)) {
        *error = "flash.bin cannot be read";
        return false;
    }
    const uint32_t size = UtlWireGetU32(trailer);
    const bool sized = UtlWireGetU32(trailer + 4) == FRAME_TRAILER_MAGIC && size != 0 &&
                       size % BOARD_FLASH_BLOCK_SIZE == 0 &&
                       size <= layout.databaseStart - FLASH_BLOCKS_MIN * BOARD_FLASH_BLOCK_SIZE;
    if (!sized || !BoardFileExact(fd, header, sizeof header, layout.databaseStart - size, true) ||
        UtlWireGetU32(header) != FRAME_HEADER_MAGIC || UtlWireGetU32(header + 4) != size) {
        *error = "flash.bin has no sound fallback frame, so its file-system area is unknown";
        return false;
    }
    *sectorCount = (layout.databaseStart - size) / FAT_SECTOR_SIZE;
    return true;
}

// The sectors of an NVS image. A blank header (all zeros or all ones) is an
// NVS never formatted, which the unit formats at its next start, so nothing
// put in here would survive; any other header the unit rebuilds from the
// board's geometry, keeping the volume, and so does this tool's reading.
bool NvsAreaFind(int fd, uint32_t *sectorCount, std::string *error)
{
    nvsHeaderT header{};
    if (!BoardFileExact(fd, header.data(), header.size(), 0, true)) {
        *error = "nvs.bin: its header cannot be read";
        return false;
    }
    const auto all = [&header](uint8_t value) {
        return std::all_of(header.begin(), header.end(), [value](uint8_t b) { return b == value; });
    };
    if (all(0) || all(0xFF)) {
        *error = "nvs.bin holds no NVS volume (the unit formats it at its next boot)";
        return false;
    }
    if (header != nvsHeaderOf(BOARD_NVS_SIZE))
        std::fprintf(stderr, "nvs.bin: its header is damaged; the unit rebuilds it at its next "
                             "boot, keeping the volume\n");
    *sectorCount = nvsGeometryOf(BOARD_NVS_SIZE).sectorCount;
    return true;
}

// Completes a flash rewrite a power cut left unfinished, so the volume is
// read as the unit would mount it and a change goes on top of it.
bool JournalReplay(int fd, std::string *error)
{
    uint32_t block = BOARD_JOURNAL_NONE;
    if (!BoardJournalReplay(fd, &block, error))
        return false;
    if (block != BOARD_JOURNAL_NONE)
        std::fprintf(stderr, "%s\n", BoardJournalNote(block).c_str());
    return true;
}

// Opens the image file of the volume, checking its size; an interrupted
// flash rewrite is completed.
int ImageOpen(const std::string &board, qfilesVolumeT volume, std::string *error)
{
    const bool flash = volume == qfilesVolumeT::Flash;
    const std::string path = board + "/" + (flash ? BOARD_FLASH_FILE_NAME : BOARD_NVS_FILE_NAME);
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0) {
        *error = path + ": " + std::strerror(errno);
        if (fd >= 0)
            close(fd);
        return -1;
    }
    if (static_cast<uint64_t>(status.st_size) != (flash ? BOARD_FLASH_SIZE : BOARD_NVS_SIZE)) {
        *error = path + ": not an image of the board's " + (flash ? "flash" : "NVS") +
                 " (size " + std::to_string(status.st_size) + ")";
        close(fd);
        return -1;
    }
    if (flash && !JournalReplay(fd, error)) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

qfilesStateT &QfilesState()
{
    static qfilesStateT state{false, qfilesVolumeT::Flash, -1, 0, 0, false};
    return state;
}

bool QfilesVolumeOpen(const std::string &board, qfilesVolumeT volume, bool forFormat,
                      std::string *error)
{
    qfilesStateT &state = QfilesState();
    if (state.open) {
        *error = "a volume is open already";
        return false;
    }
    const int fd = ImageOpen(board, volume, error);
    if (fd < 0)
        return false;
    uint32_t sectorCount = 0;
    if (!(volume == qfilesVolumeT::Flash ? FlashAreaFind(fd, &sectorCount, error)
                                         : NvsAreaFind(fd, &sectorCount, error))) {
        close(fd);
        return false;
    }
    const int32_t driveNumber = volume == qfilesVolumeT::Flash ? DRIVE_FLASH : DRIVE_NVS;
    state = {true, volume, fd, driveNumber, sectorCount, false};
    fatConfigT config = FAT_CONFIG;
    config.dateTime = DateTime;
    fatDriveEntryT entry{{}, driveNumber, 0, 0, DriveIo, DriveIoctl};
    std::strcpy(entry.name, volume == qfilesVolumeT::Flash ? "flash" : "nvs");
    if (!fatConfigure(config) || !fatDriveRegister(0, entry) || !fatDrivesMount()) {
        *error = QfilesFatError("mounting the volume");
        QfilesVolumeClose(nullptr);
        return false;
    }
    const fatDriveEntryT *mounted = fatDriveEntryFind(driveNumber);
    if (!forFormat && (mounted->flags & FAT_DRIVE_NEEDS_FORMAT) != 0) {
        // An area that holds data is not the unit's to format either.
        bool refused = false;
        if (QfilesFormatRefused(board, &refused, error) && !refused)
            *error = std::string("no FAT volume on ") + entry.name +
                     " (the unit formats it at its next boot)";
        QfilesVolumeClose(nullptr);
        return false;
    }
    return true;
}

bool QfilesVolumeClose(std::string *error)
{
    qfilesStateT &state = QfilesState();
    if (!state.open)
        return true;
    bool flushed = !fatDriveIsMounted(state.driveNumber) || fatDriveFlush(state.driveNumber);
    if (!flushed && error != nullptr)
        *error = QfilesFatError("writing the volume back");
    fatConfigure(FAT_CONFIG);
    flushed = close(state.fd) == 0 && flushed;
    state = {false, qfilesVolumeT::Flash, -1, 0, 0, false};
    return flushed;
}
