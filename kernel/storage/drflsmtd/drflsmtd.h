// The flash driver: the one flash instance of the board, its four areas
// (file system, fallback, database, reserved), the StrataFlash routine
// tables that drive the chips, the access-window operations, and the block
// interface the flash translation layer works through (with its journal in
// the reserved area, which the board's boot loader leaves unused).
//
// Offsets are byte offsets from the start of flash; addresses are bus
// addresses inside the flash access window. Only the file-system service
// thread calls this driver, so it takes no locks. Every operation but the
// initialisation fails (FALSE, −1 or 0 as stated) until the initialisation
// has succeeded.
#pragma once

#include <cstdint>

#include "utl_types.h"

// ---------------------------------------------------------------- configuration

inline constexpr uint32_t FLASH_CONFIG_WORDS = 19;
inline constexpr uint32_t FLASH_CONFIG_BYTES = FLASH_CONFIG_WORDS * 4;
inline constexpr uint32_t FLASH_CONFIG_VERSION = 1;
// flashType values.
inline constexpr uint32_t FLASH_TYPE_NONE = 0;
inline constexpr uint32_t FLASH_TYPE_STRATA8 = 1;
inline constexpr uint32_t FLASH_TYPE_STRATA16 = 2;
// areasFromStartOffset / areasFromEndOffset when the areas do not lie there.
inline constexpr uint32_t FLASH_AREAS_NOT_HERE = 0xFFFFFFFF;

// The flash configuration record (19 words, 76 bytes on the medium).
struct flashConfigT {
    uint32_t configSize;            // at least FLASH_CONFIG_BYTES
    uint32_t configVersion;         // FLASH_CONFIG_VERSION
    uint32_t flashStartAddress;     // bus address of the flash window
    uint32_t flashTotalSize;        // bytes
    uint32_t windowSelectRegister;  // byte register selecting the window; 0: not windowed
    uint32_t flashWindowSize;       // window size when windowed
    uint32_t windowIndexMask;       // offset bits that select the window
    uint32_t windowIndexShift;      // masked offset bits >> shift = window index
    uint32_t unused8[5];            // words 8-12, carried
    uint32_t flashType;             // FLASH_TYPE_*
    uint32_t areasFromStartOffset;  // where the reserved area begins, areas at the start
    uint32_t areasFromEndOffset;    // end of flash to end of the reserved area, areas at the end
    uint32_t reservedAreaSize;
    uint32_t databaseAreaSize;
    uint32_t unused18;  // word 18, carried
};

// Reads a configuration record of length bytes (big-endian words, as the
// unit information keeps it); FALSE when fewer than FLASH_CONFIG_BYTES.
BOOL flashConfigDecode(const uint8_t *bytes, uint32_t length, flashConfigT *config);

// ---------------------------------------------------------------- the instance

// The flash instance: geometry, window and the areas [start, limit).
struct flashInstanceT {
    const flashConfigT *configPt;
    uint32_t totalSize;
    uint32_t startAddress;
    uint32_t chipSize;
    uint32_t chipCount;
    uint32_t blockSize;
    uint32_t windowSize;
    uint32_t currentWindow;
    uint32_t reservedAreaSize, reservedStartOffset, reservedLimitOffset;
    uint32_t databaseAreaSize, databaseStartOffset, databaseLimitOffset;
    uint32_t fallbackSize, fallbackStartOffset, fallbackLimitOffset;  // size counts the frame
    uint32_t filesystemSize, filesystemStartOffset, filesystemLimitOffset;
};

// A chip family's routines; each returns TRUE or FALSE.
struct flashRoutineTableT {
    BOOL (*open)(flashInstanceT *instance);      // does nothing
    BOOL (*close)(flashInstanceT *instance);     // does nothing
    BOOL (*identify)(flashInstanceT *instance);  // sets chipSize, chipCount, blockSize
    // Erases the block holding address (skipped when already blank).
    BOOL (*erase_block)(flashInstanceT *instance, uint32_t address);
    // Programs count bytes of source at address (count <= 0: nothing, TRUE).
    BOOL (*write_bytes)(flashInstanceT *instance, uint32_t address, const uint8_t *source,
                        int32_t count);
};

// Initialises the driver from config (copied); verifyWrites makes the chip
// routines read back every write. 0 on success, 1 on failure (the driver
// is then not initialised).
uint32_t flashMtdInitialise(const flashConfigT *config, BOOL verifyWrites);
// The instance and the routine table; the routines are null while the
// driver is not initialised.
flashInstanceT *flashInstanceGet();
const flashRoutineTableT *flashRoutinesGet();
// Sets whether a read-back mismatch also calls the assertion hook;
// returns the previous setting.
BOOL flashVerifyFailureFatalSwap(BOOL fatal);

// ---------------------------------------------------------------- areas

// Bytes left for the file-system area beside a fallback area of
// fallbackSize (0 when nothing is left).
uint32_t flashFileSystemSpace(uint32_t fallbackSize);

// The fallback area's usable size (its size less the 16-byte frame);
// TRUE when not 0.
BOOL flashFallbackDataSizeGet(uint32_t *size);
// Data offsets count from just behind the header. Writes are read back
// and compared whatever verifyWrites says; TRUE when equal.
BOOL flashFallbackRead(uint32_t offset, uint8_t *destination, uint32_t length);
BOOL flashFallbackWrite(uint32_t offset, const uint8_t *source, uint32_t length);
// TRUE when newSize fits (leaves at least two blocks for the file system);
// *fileSystemUnchanged tells whether the file-system area keeps its size.
BOOL flashFallbackResizeCheck(uint32_t newSize, BOOL *fileSystemUnchanged);
// Moves the boundary between the fallback and file-system areas, erases
// the new fallback area (and the file-system area when its size changes)
// and writes the frame; FALSE when it does not fit (nothing changed) or an
// erase or frame write failed.
BOOL flashFallbackResize(uint32_t newSize);

BOOL flashDatabaseRead(uint32_t offset, uint8_t *destination, uint32_t length);
BOOL flashDatabaseWrite(uint32_t offset, const uint8_t *source, uint32_t length);
// TRUE with the database area's size; FALSE and 0 when not initialised.
BOOL flashDatabaseSizeGet(uint32_t *size);
BOOL flashDatabaseErase();

// Writes length bytes at a flash offset for the self-tests, printing its
// progress; the range must lie in the file-system area and in one window.
BOOL flashRegionWrite(uint32_t offset, const uint8_t *source, uint32_t length, BOOL eraseFirst);

// ---------------------------------------------------------------- access window

uint32_t flashWindowAddress(uint32_t offset);    // bus address of offset in its window
uint32_t flashWindowIndex(uint32_t offset);      // the window holding offset
void flashWindowSelect(uint32_t index);          // makes a window current
uint32_t flashWindowBytesLeft(uint32_t offset);  // bytes from offset to its window's end
uint32_t flashWindowOffset(uint32_t address);    // flash offset of an address in the current window
// Compares count flash bytes at address with expected, printing each
// mismatch; TRUE when all match.
BOOL flashWriteVerify(uint32_t address, const uint8_t *expected, uint32_t count);

// ---------------------------------------------------------------- block interface

// What the translation layer learns of the file-system area.
struct flashGeometryT {
    uint32_t blockCount;
    uint32_t blockSize;
    uint32_t windowSize;
};

// Each takes the translation layer's device handle first (unused); 0 on
// success, −1 on failure. Blocks count from the file-system area's start.
int32_t mtd_GetGeometry(void *device, flashGeometryT *geometry);
// Selects the window of a block's segment and returns its bus address
// (0 when not initialised or outside the file-system area).
uint32_t mtd_MapWindow(void *device, uint32_t block, uint32_t segment);
int32_t mtd_EraseBlock(void *device, uint32_t block);
// Programs count bytes at a bus address of the window mapped last.
int32_t mtd_ProgramData(void *device, uint32_t address, const uint8_t *source, uint32_t count);

// The translation layer's journal: the whole blocks of the reserved area,
// offsets from its start; −1 for a range outside it.
int32_t mtd_JournalSize(void *device, uint32_t *size);
int32_t mtd_JournalErase(void *device);
int32_t mtd_JournalProgram(void *device, uint32_t offset, const uint8_t *source, uint32_t count);
int32_t mtd_JournalRead(void *device, uint32_t offset, uint8_t *destination, uint32_t count);
