// The file-system start-up: checks the start-up configuration the file
// server builds, initialises the flash and NVS drivers, registers the
// drives "nvs" ("B:"), "flash" ("C:", through the flash translation layer)
// and "card" ("D:") with the FAT layer, mounts them and formats those that
// need it; and the small queries by device name the file server uses.
//
// Only the file-system service thread calls this module, once at start-up
// and then for the queries; it takes no locks.
#pragma once

#include <cstdint>

#include "drflsmtd.h"
#include "drnvs.h"
#include "drsd.h"
#include "portkern.h"
#include "utl_types.h"

// ---------------------------------------------------------------- start-up configuration

inline constexpr uint32_t FS_STARTUP_VERSION = 1;
inline constexpr uint32_t FS_STARTUP_SUB_BLOCKS_MIN = 3;
// Least sizes the driver and options blocks must claim.
inline constexpr uint32_t FS_DRIVER_BLOCK_BYTES = 20;
inline constexpr uint32_t FS_OPTIONS_BLOCK_BYTES = 12;

// The header of the start-up configuration block: its size in bytes, the
// version, the number of sub-blocks and the byte offset of each sub-block
// from the header's start. The port block is an fsPortTableT.
struct fsStartupConfig {
    uint32_t size;
    uint32_t version;        // FS_STARTUP_VERSION
    uint32_t subBlockCount;  // at least FS_STARTUP_SUB_BLOCKS_MIN
    uint32_t portOffset;
    uint32_t driverOffset;
    uint32_t optionsOffset;
};

// The drivers' configuration records; a null record leaves its driver
// unconfigured.
struct fsDriverBlockT {
    uint32_t size;  // at least FS_DRIVER_BLOCK_BYTES
    const flashConfigT *flash;
    const nvsConfig *nvs;
    const sdConfig *sdCard;
    uint32_t unused;
};

struct fsOptionsBlockT {
    uint32_t size;               // at least FS_OPTIONS_BLOCK_BYTES
    uint32_t driverCheckOption;  // flash: verify writes; NVS: check sector sums
    uint32_t assertionsEnabled;  // wrappers report missing callbacks
};

// Checks the block, installs its port table and options, and initialises
// each driver the driver block names. A flash whose file-system area is
// empty (no fallback frame and no FAT volume: a blank board) is given the
// one-block fallback area of a new board first, so its file system can be
// made. TRUE when every check passed and every named driver initialised;
// a failed check initialises nothing, a failed driver leaves the others
// initialised.
BOOL fsStartupConfigure(const fsStartupConfig *config);

// Configures the FAT layer, registers the three drives, mounts them (the
// lowest mounted becomes the default) and formats each valid drive that
// needs it, printing "Warning" before the first, a line per drive ending
// in "done" or "Failed", and a closing line; nothing is printed when no
// drive needs formatting. FALSE when the FAT layer or the drive table
// cannot be set up, no drive mounted, or a format failed.
BOOL fsDrivesStart();

// The start-up configuration the file server builds around its port
// table: one block holding the header, the three sub-blocks and the
// records the driver block points to.
struct fsStartupBlockT {
    fsStartupConfig header;
    fsPortTableT port;
    fsDriverBlockT drivers;
    fsOptionsBlockT options;
    flashConfigT flash;
    nvsConfig nvs;
};

// Fills a block: header, port table (copied), the driver block naming the
// records given (the flash configuration's FLASH_CONFIG_BYTES and the NVS
// configuration's NVS_CONFIG_SIZE big-endian bytes, decoded into the block;
// null when the record was not announced), both options 0. FALSE when a
// given record is too short.
BOOL fsStartupBlockBuild(const fsPortTableT *port, const uint8_t *flashRecord,
                         uint32_t flashLength, const uint8_t *nvsRecord, uint32_t nvsLength,
                         fsStartupBlockT *block);

// The file server's whole start-up of file-system access: builds the block
// from the records, then fsStartupConfigure and, when that succeeded,
// fsDrivesStart. TRUE when both succeeded.
BOOL fsFileSystemStart(const fsPortTableT *port, const uint8_t *flashRecord,
                       uint32_t flashLength, const uint8_t *nvsRecord, uint32_t nvsLength);

// ---------------------------------------------------------------- queries by device name

// Names are compared without regard to letter case; a null name is never
// found.

// The drive number of the first registered device of that name; -1 when
// none.
int32_t fsDeviceDriveNumber(const char *name);
BOOL fsDeviceExists(const char *name);
// Writes the drive name ("C:") into driveName (3 bytes); an empty string
// and FALSE when the device is not registered.
BOOL fsDeviceDriveName(const char *name, char driveName[3]);
// TRUE when the device is valid and removable.
BOOL fsDeviceIsRemovable(const char *name);
// FALSE when not valid; a removable device is present when its media
// presence request answers 0; any other valid device is present.
BOOL fsDeviceIsPresent(const char *name);
// Flag 0x400 of a valid device.
BOOL fsDeviceFlag0400Get(const char *name);
