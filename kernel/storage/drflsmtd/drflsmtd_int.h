// Shared by the flash driver's files: the driver state, the chip steps
// both bus widths use, the windowed runs over flash offsets, and the
// driver's console texts.
#pragma once

#include "drflsmtd.h"

// ---------------------------------------------------------------- state

struct flashDriverT {
    flashConfigT config;                // the instance's copy
    flashInstanceT instance;
    const flashRoutineTableT *routines;  // null while not initialised
    BOOL verifyWrites;
    BOOL verifyFailureFatal;
};

flashDriverT &flashDriver();

// ---------------------------------------------------------------- frame and messages

inline constexpr uint32_t FLASH_FALLBACK_HEADER_MAGIC = 0x46424153;   // "FBAS"
inline constexpr uint32_t FLASH_FALLBACK_TRAILER_MAGIC = 0x45414246;  // "EABF"
inline constexpr uint32_t FLASH_FALLBACK_FRAME_PART = 8;              // header or trailer
inline constexpr uint32_t FLASH_FALLBACK_FRAME = 2 * FLASH_FALLBACK_FRAME_PART;

inline constexpr char FLASH_TEXT_REGION_TOO_BIG[] =
    " Write region exceeds flash size (%Xh bytes).\r\n";
inline constexpr char FLASH_TEXT_REGION_CROSSES_WINDOW[] =
    " Write region crosses flash access window boundary (%Xh bytes).\r\n";
inline constexpr char FLASH_TEXT_REGION_OUTSIDE_FILE_SYSTEM[] =
    " Write region outside file system area (%Xh to %Xh).\r\n";
inline constexpr char FLASH_TEXT_REGION_ERASING[] = " Erasing block at offset %Xh... ";
inline constexpr char FLASH_TEXT_REGION_WRITING[] = " Writing %u bytes at offset %Xh... ";
inline constexpr char FLASH_TEXT_RESULT[] = "%s\r\n";
inline constexpr char FLASH_TEXT_OK[] = "OK";
inline constexpr char FLASH_TEXT_ERASE_FAILED[] = "failed";
inline constexpr char FLASH_TEXT_WRITE_FAILED[] = " Write failed";
inline constexpr char FLASH_TEXT_VERIFY_ERROR[] =
    "\r\n [Flash] Write verify error: offset %Xh  read %Xh  expected %Xh\r\n";
inline constexpr char FLASH_TEXT_MTD_NOT_INITIALISED[] =
    "mtd_ProgramData: flash driver not initialised.\r\n";
inline constexpr char FLASH_TEXT_MTD_ZERO_LENGTH[] =
    "mtd_ProgramData: zero-length data block from ERTFS.\r\n";
inline constexpr char FLASH_TEXT_MTD_START_OUTSIDE_FLASH[] =
    "mtd_ProgramData: destination region start is outside flash memory.\r\n";
inline constexpr char FLASH_TEXT_MTD_START_OUTSIDE_AREA[] =
    "mtd_ProgramData: destination region start is outside file system area.\r\n";
inline constexpr char FLASH_TEXT_MTD_END_OUTSIDE_AREA[] =
    "mtd_ProgramData: destination region end is outside file system area.\r\n";
inline constexpr char FLASH_TEXT_MTD_WRITE_FAILED[] =
    "mtd_ProgramData: flashRtnPt->write_bytes() failed.\r\n";

// ---------------------------------------------------------------- chip steps

// The routine tables of the two bus widths.
extern const flashRoutineTableT flashStrata8Routines;
extern const flashRoutineTableT flashStrata16Routines;

// One bus width: a unit is a byte or a 16-bit word; commands are written
// as units.
struct flashBusT {
    uint32_t unitBytes;
    uint32_t (*read)(uint32_t address);
    void (*write)(uint32_t address, uint32_t value);
    // count writes to consecutive units from address, as count calls of
    // write would make them
    void (*writeUnits)(uint32_t address, const uint32_t *values, uint32_t count);
    // reads consecutive units from address while they read as value, at most
    // count, as calls of read would (the first that differs read too), and
    // answers how many matched
    uint32_t (*matchUnits)(uint32_t address, uint32_t value, uint32_t count);
    // programs whole units from source at address on (all in one block)
    // through the write buffer, a chunk up to each 32-byte line's end at a
    // time, as the sequences of flashChipBufferProgram would while each
    // finds the chip ready; answers the bytes so programmed, from the first
    // on (0: none, the sequences are the caller's to make)
    uint32_t (*programBuffers)(uint32_t address, const uint8_t *source, uint32_t length);
};

inline constexpr uint32_t FLASH_BUFFER_BYTES = 32;  // the chips' write buffer

// The two bus widths.
extern const flashBusT flashBus8;
extern const flashBusT flashBus16;

// Open and close: nothing to do for these chips; TRUE.
BOOL flashChipNothing(flashInstanceT *instance);
// The start of the block holding address.
uint32_t flashBlockAddress(const flashInstanceT *instance, uint32_t address);
// Reads the identifier codes and sets the chip geometry; FALSE for a chip
// not in the table. Both widths: the bus follows the configured type.
BOOL flashChipIdentify(flashInstanceT *instance);
// Erases the block holding address unless it is blank, retrying once.
BOOL flashChipErase(flashInstanceT *instance, uint32_t address);
// Programs units (count of them, all in one 32-byte line of one block)
// from source at address through the write buffer.
BOOL flashChipBufferProgram(const flashBusT &bus, uint32_t blockAddress, uint32_t address,
                            const uint8_t *source, uint32_t units);
// A write in progress: the next address and source byte, the bytes left,
// and the block the commands go to.
struct flashRunT {
    uint32_t at;
    const uint8_t *from;
    uint32_t remaining;
    uint32_t block;
};
// Programs the whole units left in run through the write buffer, a chunk
// at a time up to each 32-byte line's end, moving to the next block with
// the run; leaves less than one unit. FALSE when any chunk failed.
BOOL flashChipBufferRun(const flashBusT &bus, const flashInstanceT *instance, flashRunT *run);
// Programs one 16-bit word.
BOOL flashChipWordProgram(const flashBusT &bus, uint32_t address, uint16_t word);
// Returns the chip at blockAddress to read-array mode.
void flashChipReadArray(const flashBusT &bus, uint32_t blockAddress);
// When address has left the block at *blockAddress, returns that block to
// read-array mode and moves *blockAddress to address's block.
void flashChipBlockFollow(const flashBusT &bus, const flashInstanceT *instance, uint32_t address,
                          uint32_t *blockAddress);

// ---------------------------------------------------------------- windowed runs

// Runs over [offset, offset + length) a window at a time.
BOOL flashOffsetRead(uint32_t offset, uint8_t *destination, uint32_t length);
BOOL flashOffsetWrite(uint32_t offset, const uint8_t *source, uint32_t length);
// TRUE when the flash bytes equal source (nothing printed).
BOOL flashOffsetCompare(uint32_t offset, const uint8_t *source, uint32_t length);
// Writes, then reads back and compares.
BOOL flashOffsetWriteChecked(uint32_t offset, const uint8_t *source, uint32_t length);
// Erases the blocks of [start, limit), kicking the watchdog after each.
BOOL flashOffsetEraseBlocks(uint32_t start, uint32_t limit);
