// A volume that holds data is never formatted unless the user asks: an
// area without a FAT volume is formatted only while it is blank (every
// sector erased or zeroed, as the board generator and the NVS provisioning
// leave it), and the launcher checks the volumes before each boot, since
// the unit formats a volume it cannot mount.
#include <algorithm>
#include <vector>

#include "board_model_flash.h"
#include "board_model_nvs.h"
#include "quillon_files_int.h"

namespace {

constexpr uint8_t ERASED = 0xFF;
constexpr uint32_t CHUNK_SECTORS = 64;

// Erased (all 0xFF) or zeroed: a sector that holds nothing.
bool SectorBlank(const uint8_t *sector)
{
    const uint8_t first = sector[0];
    return (first == ERASED || first == 0) &&
           std::all_of(sector, sector + FAT_SECTOR_SIZE,
                       [first](uint8_t byte) { return byte == first; });
}

// Scans the open volume's area for a sector that is not blank.
bool AreaScan(bool *blank, std::string *error)
{
    const qfilesStateT &state = QfilesState();
    const fatDriveEntryT *drive = fatDriveEntryFind(state.driveNumber);
    *blank = true;
    std::vector<uint8_t> sectors(CHUNK_SECTORS * FAT_SECTOR_SIZE);
    for (uint32_t sector = 0; *blank && sector < state.sectorCount; sector += CHUNK_SECTORS) {
        const uint32_t count = std::min(CHUNK_SECTORS, state.sectorCount - sector);
        if (drive == nullptr ||
            !drive->io(state.driveNumber, sector, sectors.data(), count, true)) {
            *error = std::string("reading the ") + (drive ? drive->name : "volume") + " area";
            return false;
        }
        for (uint32_t index = 0; *blank && index < count; ++index)
            *blank = SectorBlank(sectors.data() + index * FAT_SECTOR_SIZE);
    }
    return true;
}

// An NVS whose boot sector fails its checksum has no volume the unit can
// read, so the unit formats it as it formats one without a FAT volume.
bool NvsBootSectorBad()
{
    const qfilesStateT &state = QfilesState();
    const fatDriveEntryT *drive = fatDriveEntryFind(state.driveNumber);
    uint8_t sector[FAT_SECTOR_SIZE];
    return state.volume == qfilesVolumeT::Nvs && drive != nullptr &&
           !drive->io(state.driveNumber, 0, sector, 1, true);
}

// The check of one volume; the volume is closed again.
bool VolumeCheck(const std::string &board, qfilesVolumeT volume, std::string *error)
{
    std::string ignored;
    if (!QfilesVolumeOpen(board, volume, true, &ignored))
        return true;
    bool refused = false;
    const bool checked = QfilesFormatRefused(board, &refused, error);
    QfilesVolumeClose(&ignored);
    return checked && !refused;
}

}  // namespace

bool QfilesAreaBlank(bool *blank, std::string *error)
{
    qfilesStateT &state = QfilesState();
    // Any byte of data counts, whether its sector's checksum holds or not.
    state.rawReads = true;
    const bool scanned = AreaScan(blank, error);
    state.rawReads = false;
    return scanned;
}

bool QfilesFormatRefused(const std::string &board, bool *refused, std::string *error)
{
    const qfilesStateT &state = QfilesState();
    const fatDriveEntryT *drive = fatDriveEntryFind(state.driveNumber);
    bool blank = true;
    *refused = false;
    if (drive == nullptr || ((drive->flags & FAT_DRIVE_NEEDS_FORMAT) == 0 && !NvsBootSectorBad()))
        return true;
    if (!QfilesAreaBlank(&blank, error))
        return false;
    if (blank)
        return true;
    *refused = true;
    const bool flash = state.volume == qfilesVolumeT::Flash;
    *error = board + "/" + (flash ? BOARD_FLASH_FILE_NAME : BOARD_NVS_FILE_NAME) + ": the " +
             drive->name +
             " volume holds data but no FAT volume that can be mounted (is its boot sector "
             "damaged?), so it is left as it is and not formatted. Keep a copy of the file; "
             "then repair it (fsck.fat) or format it on purpose, losing its files: "
             "quillon-files --board " + board + " format " + drive->name;
    return true;
}

bool QfilesVolumesCheck(const std::string &board, std::string *error)
{
    return VolumeCheck(board, qfilesVolumeT::Flash, error) &&
           VolumeCheck(board, qfilesVolumeT::Nvs, error);
}
