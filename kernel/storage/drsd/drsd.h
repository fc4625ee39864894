// The SD card driver: the card in the board's slot, run in SPI mode, as the
// FAT layer's removable drive "card". Cards are addressed by byte (sector x
// 512) and sized from a version-1 CSD; a card with another CSD version is
// not recognised. The driver reaches the SPI bus and the slot's four
// board-logic lines (present, changed latch, changed reset, write protect)
// only through the porting layer's callbacks. It keeps counters the file
// server reports and offers a slot test that writes a text report.
//
// Only the file-system service thread calls the driver; it takes no locks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "utl_types.h"

// The SD configuration record the file server builds from the board's
// card-slot component record.
struct sdConfig {
    uint32_t configSize;         // bytes of the record, at least SD_CONFIG_SIZE
    uint32_t configVersion;      // SD_CONFIG_VERSION
    uint32_t presentIndex;       // register logical index of "card present"
    uint32_t changedIndex;       // ... of the changed latch
    uint32_t changedResetIndex;  // ... of the latch's reset
    uint32_t writeProtectIndex;  // ... of the write-protect switch
    uint32_t spiController;      // SPI controller index
    uint32_t chipSelect;         // the card's chip select on that controller
    uint32_t one;                // SD_CONFIG_ONE
};

inline constexpr uint32_t SD_CONFIG_SIZE = 36;
inline constexpr uint32_t SD_CONFIG_VERSION = 1;
inline constexpr uint32_t SD_CONFIG_ONE = 1;

// The "card" drive entry's signature word.
inline constexpr uint32_t SD_SIGNATURE = 0x5A3C0003;

// Device-control codes the driver answers (others answer 0) and the drive
// flags it sets.
inline constexpr int32_t SD_CONTROL_MEDIA_CHECK = 0;
inline constexpr int32_t SD_CONTROL_WARM_START = 1;
inline constexpr int32_t SD_CONTROL_FORMAT = 4;
inline constexpr int32_t SD_CONTROL_GEOMETRY = 5;
inline constexpr int32_t SD_CONTROL_MEDIA_PRESENT = 7;
inline constexpr uint32_t SD_DRIVE_VALID = 0x01;
inline constexpr uint32_t SD_DRIVE_REMOVABLE = 0x40;
inline constexpr uint32_t SD_DRIVE_MEDIA_READY = 0x80;
// Media-check answers.
inline constexpr int32_t SD_MEDIA_READY = 0;
inline constexpr int32_t SD_MEDIA_ABSENT = 1;
inline constexpr int32_t SD_MEDIA_CHANGED = 3;
// The geometry record a geometry request fills (18 32-bit words): heads,
// cylinders, sectors per track, usable sectors, the rest cleared.
inline constexpr uint32_t SD_GEOMETRY_RECORD_SIZE = 72;

// The driver's counters and its last and failed command records, as
// sdStatisticsGet fills them. A command record is {command index, R1
// response, data start token, data response}, 0xFFFF where not yet seen.
struct sdStatistics {
    uint32_t size;     // SD_STATISTICS_SIZE
    uint32_t version;  // SD_STATISTICS_VERSION
    uint32_t one;      // 1
    uint32_t identifications;
    uint32_t formatRequests;
    uint32_t readRequests;
    uint32_t writeRequests;
    uint32_t sectorsRead;
    uint32_t sectorsWritten;
    uint32_t bytesReadHigh;
    uint32_t bytesReadLow;
    uint32_t bytesWrittenHigh;
    uint32_t bytesWrittenLow;
    uint32_t writeProtectedRefusals;
    uint32_t failedRequests;  // failed read/write requests and identifications
    uint32_t spiFailures;
    uint32_t commandCrcErrors;
    uint32_t commandResponseErrors;  // and response timeouts
    uint32_t dataWriteCrcErrors;
    uint32_t dataWriteResponseErrors;  // and busy timeouts
    uint32_t dataReadCrcErrors;
    uint32_t dataReadTokenErrors;  // and start-token timeouts
    uint32_t idleTimeouts;
    uint32_t identificationRetries;
    uint32_t identificationFailures;
    uint32_t alwaysZero;
    uint32_t readRetries;
    uint32_t readFailures;
    uint32_t writeRetries;
    uint32_t writeFailures;
    uint32_t callerWord120;  // left as the caller gave it
    uint16_t lastCommand[4];
    uint16_t failedCommand[4];
    uint32_t callerWord140;  // left as the caller gave it
};
inline constexpr uint32_t SD_STATISTICS_SIZE = 144;
inline constexpr uint32_t SD_STATISTICS_VERSION = 1;
static_assert(sizeof(sdStatistics) == SD_STATISTICS_SIZE);
static_assert(offsetof(sdStatistics, readRetries) == 104);
static_assert(offsetof(sdStatistics, lastCommand) == 124);
static_assert(offsetof(sdStatistics, failedCommand) == 132);

// Reads a configuration record of length bytes (big-endian words, as the
// unit information keeps it); FALSE when fewer than SD_CONFIG_SIZE.
BOOL sdConfigDecode(const uint8_t *bytes, uint32_t length, sdConfig *config);

// Starts the driver: copies the record, clears the state and the counters,
// reads and resets the changed latch. With checkOption set, checksum errors
// are printed. 0 on success; 1, with the driver not initialised, when the
// record is null, shorter than SD_CONFIG_SIZE, of another version or its
// last word is not 1.
int32_t sdInitialise(const sdConfig *config, BOOL checkOption);

// How the driver reaches its drive entry in the FAT layer's drive table:
// the entry's flags word and its signature; FALSE when the drive has no
// entry. The start-up installs it before mounting the drives; until then
// every request fails.
using sdDriveEntryFindT = BOOL (*)(int32_t driveNumber, uint32_t **flags, uint32_t *signature);
void sdDriveEntryFindSet(sdDriveEntryFindT find);

// The FAT layer's sector input/output: reads (reading true) or writes count
// sectors from the first, three attempts each, going on past a sector that
// failed. True when every sector was transferred; false when the driver is
// not initialised, the drive has no entry or the wrong signature, count is
// 0, the card is write-protected (a write) or any sector failed.
bool sdIo(int32_t driveNumber, uint32_t sector, uint8_t *buffer, uint32_t count, bool reading);

// The FAT layer's device control:
//   SD_CONTROL_MEDIA_CHECK    SD_MEDIA_ABSENT (no card, or identification
//                             failed), SD_MEDIA_CHANGED (card changed; the
//                             media must be identified anew) or
//                             SD_MEDIA_READY;
//   SD_CONTROL_WARM_START     marks the drive valid and removable, media
//                             not identified;
//   SD_CONTROL_FORMAT         counted; the card needs no preparation;
//   SD_CONTROL_GEOMETRY       checks the media as SD_CONTROL_MEDIA_CHECK
//                             does (a changed card is identified at once),
//                             then fills the geometry record argument points
//                             to; it stays cleared without an identified
//                             card;
//   SD_CONTROL_MEDIA_PRESENT  0 when a card is in the slot, else 1.
// -1 when the driver is not initialised, the drive has no entry, its
// signature is not SD_SIGNATURE, or a geometry request has no record.
int32_t sdDeviceControl(int32_t driveNumber, int32_t code, void *argument);

// Copies the counters into statistics; TRUE when the driver is initialised
// and the record's first three words are SD_STATISTICS_SIZE,
// SD_STATISTICS_VERSION and 1. The two caller words are left alone.
BOOL sdStatisticsGet(sdStatistics *statistics);
// Zeroes the counters and marks both command records unseen; TRUE when the
// driver is initialised.
BOOL sdStatisticsReset();

// Tests the slot: its lines, the changed latch's reset, and the card's
// answers to CMD0, CMD1, CMD59, CMD9, CMD10, CMD13 and CMD58, written as a
// text report into report (limit characters at most, always terminated;
// report holds limit + 1 bytes). *length is the report's length, or 0 when
// no card is in the slot. TRUE.
BOOL sdSlotTest(char *report, uint32_t limit, uint32_t *length);
