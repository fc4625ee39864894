// The drives: the FAT layer's configuration, the drive table, mounting, the
// report of a flash write the mount completed, the check of each volume
// and the formatting of drives that hold no file system.
#include <array>
#include <cstring>
#include <string>

#include "apiinit.h"
#include "board_model.h"
#include "board_model_flash.h"
#include "drsd.h"
#include "fat.h"
#include "fat_ftl.h"
#include "os.h"

namespace {

// The drives registered, in slot order.
constexpr uint32_t FS_DRIVE_ENTRIES = 3;
constexpr uint32_t FS_CARD_INITIAL_FLAGS = 0x02;

// The FAT layer's resource counts.
constexpr fatConfigT FS_KIT_COUNTS = {FAT_DRIVE_SLOTS, 20, 16, 128, 168, 168, 1, 2, nullptr};

// Console texts.
constexpr char FS_TEXT_WARNING[] = "Warning";
constexpr char FS_TEXT_FORMATTING[] = "\r\n   Formatting ";
constexpr char FS_TEXT_DONE[] = "done";
constexpr char FS_TEXT_FAILED[] = "Failed";
constexpr char FS_TEXT_REPLAYED[] = "\r\n   flash: completed the write of block ";
constexpr char FS_TEXT_REPLAYED_WHY[] = " that a power cut had interrupted";
constexpr char FS_TEXT_CHECK_FOUND[] = ": the volume check found ";
constexpr char FS_TEXT_CHECK_FAULT[] = " fault";
constexpr char FS_TEXT_CHECK_FAULTS[] = " faults";
constexpr char FS_TEXT_CHECK_TOOK[] = ", took ";
constexpr char FS_TEXT_CHECK_ENTRY[] = " FAT entry";
constexpr char FS_TEXT_CHECK_ENTRIES[] = " FAT entries";
constexpr char FS_TEXT_CHECK_FROM_SECOND[] = " from the second copy";
constexpr char FS_TEXT_CHECK_KEPT[] = ", kept lost data as FILEnnn.CHK";
constexpr char FS_TEXT_CHECK_MENDED[] = ", mended";
constexpr char FS_TEXT_CHECK_NOT_MENDED[] = ", not mended: ";
// Why a repair could not be written, by the FAT layer's error.
constexpr char FS_TEXT_WHY_NO_ROOM[] = "the root has no room to keep the lost data";
constexpr char FS_TEXT_WHY_IN_USE[] = "files are open";
constexpr char FS_TEXT_WHY_READ[] = "the medium could not be read";
constexpr char FS_TEXT_WHY_WRITE[] = "the medium refused a write";
constexpr char FS_TEXT_WHY_OTHER[] = "error ";
constexpr char FS_TEXT_CONTINUING[] =
    "\r\n   Continuing to initialise ..................................... ";
// A formatting line's name and dots fill this many columns.
constexpr size_t FS_FORMAT_COLUMNS = 49;

// ---------------------------------------------------------------- flash translation

int32_t FlashGeometryGet(fatFtlGeometryT *geometry)
{
    flashGeometryT flash{};
    uint32_t journalSize = 0;
    if (mtd_GetGeometry(nullptr, &flash) != 0 || mtd_JournalSize(nullptr, &journalSize) != 0)
        return -1;
    *geometry = {flash.blockCount, flash.blockSize, flash.windowSize, journalSize};
    return 0;
}

uint32_t FlashWindowMap(uint32_t block, uint32_t segment)
{
    return mtd_MapWindow(nullptr, block, segment);
}

int32_t FlashBlockErase(uint32_t block)
{
    return mtd_EraseBlock(nullptr, block);
}

int32_t FlashDataProgram(uint32_t address, const uint8_t *source, uint32_t count)
{
    return mtd_ProgramData(nullptr, address, source, count);
}

void FlashWindowRead(uint32_t address, uint8_t *destination, uint32_t count)
{
    BoardBusReadBytes(address, destination, count);
}

int32_t FlashJournalErase()
{
    return mtd_JournalErase(nullptr);
}

int32_t FlashJournalProgram(uint32_t offset, const uint8_t *source, uint32_t count)
{
    return mtd_JournalProgram(nullptr, offset, source, count);
}

int32_t FlashJournalRead(uint32_t offset, uint8_t *destination, uint32_t count)
{
    return mtd_JournalRead(nullptr, offset, destination, count);
}

// A power-off (the launcher's SIGTERM) waits for the block rewrite in
// progress; the flash file's pages then go to the disk and the kernel ends.
void FlashRewriteHold(bool held)
{
    if (OsPowerOffHold(held ? TRUE : FALSE)) {
        BoardModelFlashSync();
        OsPowerOffEnd();
    }
}

// ---------------------------------------------------------------- the FAT layer's services

bool KitDateTime(fatDateTimeT *now)
{
    portDateTimeT dateTime{};
    const BOOL known = portDateTimeGet(&dateTime);
    *now = {dateTime.date, dateTime.time};
    return known != FALSE;
}

uint32_t *DriveFlagsFind(int32_t driveNumber)
{
    fatDriveEntryT *entry = fatDriveEntryFind(driveNumber);
    return entry != nullptr ? &entry->flags : nullptr;
}

fatDriveEntryT DriveEntry(const char *name, int32_t number, uint32_t flags, uint32_t signature,
                          fatIoFunctionT io, fatIoctlFunctionT ioctl)
{
    fatDriveEntryT entry{};
    std::strncpy(entry.name, name, FAT_DEVICE_NAME_MAX);
    entry.driveNumber = number;
    entry.flags = flags;
    entry.signature = signature;
    entry.io = io;
    entry.ioctl = ioctl;
    return entry;
}

// The SD card driver's view of its entry: the flags and the signature.
BOOL CardEntryFind(int32_t driveNumber, uint32_t **flags, uint32_t *signature)
{
    fatDriveEntryT *entry = fatDriveEntryFind(driveNumber);
    if (entry == nullptr)
        return FALSE;
    *flags = &entry->flags;
    *signature = entry->signature;
    return TRUE;
}

// Slots 0 to 2: "nvs" (1, "B:"), "flash" (2, "C:") and "card" (3, "D:").
// Without a configured SD card driver the card's warm start fails, so it
// is registered but not mounted.
const std::array<fatDriveEntryT, FS_DRIVE_ENTRIES> &DriveEntries()
{
    static const std::array<fatDriveEntryT, FS_DRIVE_ENTRIES> entries = {
        DriveEntry("nvs", 1, 0, NVS_SIGNATURE, nvsIo, nvsDeviceControl),
        DriveEntry("flash", 2, 0, 0, fatFtlIo, fatFtlIoctl),
        DriveEntry("card", 3, FS_CARD_INITIAL_FLAGS, SD_SIGNATURE, sdIo, sdDeviceControl),
    };
    return entries;
}

bool FlashTranslationInstall()
{
    const fatFtlOperationsT operations = {FlashGeometryGet,    FlashWindowMap,
                                          FlashBlockErase,     FlashDataProgram,
                                          FlashWindowRead,     FlashJournalErase,
                                          FlashJournalProgram, FlashJournalRead,
                                          FlashRewriteHold};
    return fatFtlInstall(operations);
}

BOOL KitConfigure()
{
    fatConfigT counts = FS_KIT_COUNTS;
    counts.dateTime = KitDateTime;
    if (!fatConfigure(counts))
        return FALSE;
    for (uint32_t slot = 0; slot < FAT_DRIVE_SLOTS; ++slot) {
        if (portMutexAlloc() == 0)
            return FALSE;
    }
    return TRUE;
}

BOOL DrivesRegister()
{
    if (!FlashTranslationInstall())
        return FALSE;
    nvsDriveFlagsFindSet(DriveFlagsFind);
    sdDriveEntryFindSet(CardEntryFind);
    const auto &entries = DriveEntries();
    for (uint32_t slot = 0; slot < entries.size(); ++slot) {
        if (!fatDriveRegister(slot, entries[slot]))
            return FALSE;
    }
    return TRUE;
}

// The FAT layer's own device list, through its prompts.
void DeviceListPrint()
{
    for (const fatDriveEntryT &entry : DriveEntries()) {
        const std::string line = std::string(entry.name) + " " +
                                 static_cast<char>('A' + entry.driveNumber) + ":\r\n";
        portKitPuts(line.c_str());
    }
}

// Formats one drive with its console line; TRUE when it was formatted.
BOOL DriveFormat(const fatDriveEntryT &entry)
{
    const size_t length = std::strlen(entry.name);
    const std::string line =
        std::string(FS_TEXT_FORMATTING) + entry.name + ": " +
        std::string(length < FS_FORMAT_COLUMNS ? FS_FORMAT_COLUMNS - length : 0, '.') + " ";
    portConsolePuts(line.c_str());
    // "done" means the new volume is on the medium, past the flash
    // translation layer's cache.
    const BOOL formatted = fatDriveFormat(entry.driveNumber) && fatFtlFlush() ? TRUE : FALSE;
    portConsolePuts(formatted ? FS_TEXT_DONE : FS_TEXT_FAILED);
    return formatted;
}

void Warn(BOOL *warned)
{
    if (!*warned)
        portConsolePuts(FS_TEXT_WARNING);
    *warned = TRUE;
}

std::string RepairFailureWhy(uint32_t error)
{
    switch (error) {
    case FAT_ERR_NO_SPACE:
        return FS_TEXT_WHY_NO_ROOM;
    case FAT_ERR_ACCESS:
        return FS_TEXT_WHY_IN_USE;
    case FAT_ERR_READ:
    case FAT_ERR_DIR_READ:
    case FAT_ERR_FAT_READ:
        return FS_TEXT_WHY_READ;
    case FAT_ERR_WRITE:
    case FAT_ERR_DIR_WRITE:
    case FAT_ERR_FAT_WRITE:
        return FS_TEXT_WHY_WRITE;
    default:
        return FS_TEXT_WHY_OTHER + std::to_string(error);
    }
}

// Checks a mounted volume and mends what a cut write or a damaged FAT copy
// left (lost chains, entries of the first copy that the second and the
// directory tree show wrong, a size that disagrees with its chain); one
// console line says what was found and what was done, or why nothing
// could be. A sound volume prints nothing.
void VolumeCheck(const fatDriveEntryT &entry, BOOL *warned)
{
    fatCheckReportT found{};
    if (!fatDriveIsMounted(entry.driveNumber) || !fatCheck(entry.driveNumber, false, &found) ||
        found.errors == 0)
        return;
    fatCheckReportT mended{};
    bool repaired = fatCheck(entry.driveNumber, true, &mended);
    uint32_t error = fatErrorGet();
    if (repaired && !(fatDriveFlush(entry.driveNumber) && fatFtlFlush())) {
        repaired = false;
        error = FAT_ERR_WRITE;
    }
    Warn(warned);
    std::string line = std::string("\r\n   ") + entry.name + FS_TEXT_CHECK_FOUND +
                       std::to_string(found.errors) +
                       (found.errors == 1 ? FS_TEXT_CHECK_FAULT : FS_TEXT_CHECK_FAULTS);
    if (!repaired) {
        line += FS_TEXT_CHECK_NOT_MENDED + RepairFailureWhy(error);
        portConsolePuts(line.c_str());
        return;
    }
    if (mended.secondTaken != 0)
        line += FS_TEXT_CHECK_TOOK + std::to_string(mended.secondTaken) +
                (mended.secondTaken == 1 ? FS_TEXT_CHECK_ENTRY : FS_TEXT_CHECK_ENTRIES) +
                FS_TEXT_CHECK_FROM_SECOND;
    if (mended.filesCreated != 0)
        line += FS_TEXT_CHECK_KEPT;
    line += FS_TEXT_CHECK_MENDED;
    portConsolePuts(line.c_str());
}

}  // namespace

BOOL fsDrivesStart()
{
    if (!KitConfigure() || !DrivesRegister())
        return FALSE;
    DeviceListPrint();
    if (!fatDrivesMount())
        return FALSE;

    BOOL warned = FALSE;
    uint32_t replayed = 0;
    if (fatFtlReplayed(&replayed)) {
        Warn(&warned);
        const std::string line = FS_TEXT_REPLAYED + std::to_string(replayed) + FS_TEXT_REPLAYED_WHY;
        portConsolePuts(line.c_str());
    }
    BOOL allFormatted = TRUE;
    for (uint32_t slot = 0; slot < FS_DRIVE_ENTRIES; ++slot) {
        const fatDriveEntryT *entry = fatDriveSlotGet(slot);
        constexpr uint32_t toFormat = FAT_DRIVE_VALID | FAT_DRIVE_NEEDS_FORMAT;
        if (entry == nullptr)
            continue;
        if ((entry->flags & toFormat) != toFormat) {
            VolumeCheck(*entry, &warned);
            continue;
        }
        Warn(&warned);
        if (!DriveFormat(*entry))
            allFormatted = FALSE;
    }
    if (warned)
        portConsolePuts(FS_TEXT_CONTINUING);
    return allFormatted;
}
