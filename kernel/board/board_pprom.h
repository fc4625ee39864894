// The board personality: who a board is (type, revision, serial number,
// MAC addresses, manufacture), read from the board's identity memory (a
// 1-Wire PPROM on the main board and in the power-supply bays, a 256-byte
// I2C EEPROM on an expansion module) or from the hardware database, and
// kept by its users as one 252-byte record.
#pragma once

#include <array>
#include <cstdint>

#include "board_onewire.h"
#include "board_personality.h"
#include "utl_types.h"

inline constexpr uint32_t BOARD_PERSONALITY_RECORD_SIZE = 252;

// Where a personality record came from.
inline constexpr uint32_t BOARD_PERSONALITY_FROM_PPROM = 2;
inline constexpr uint32_t BOARD_PERSONALITY_FROM_IMAGE = 3;

// The record in memory; BoardPersonalityRecordPack gives its 252-byte
// big-endian form (texts NUL-terminated, zero-padded).
struct boardPersonalityRecordT {
    uint32_t boardType = 0;
    uint32_t revisionFlag = 0;
    uint32_t revisionNumber = 0;  // 1-based, 0 invalid
    uint32_t modificationLevel = 0;
    std::array<char, 3> bomRevisionMain {};
    std::array<char, 3> bomRevisionPcb {};
    std::array<std::array<char, 5>, 16> partNames {};
    std::array<std::array<char, 5>, 16> partRevisions {};
    uint32_t oemCode = 0;
    std::array<char, 20> serialNumber {};
    std::array<char, 12> fisNumber {};
    std::array<uint8_t, 6> macAddress1 {};
    std::array<uint8_t, 6> macAddress2 {};
    uint32_t manufacturer = 0;
    uint32_t year = 0;   // four digits, 0 unknown
    uint32_t month = 0;  // 1 to 12, 0 unknown
    uint32_t source = 0;  // BOARD_PERSONALITY_FROM_*
    uint32_t imageVersion = 0;
};

void BoardPersonalityRecordPack(const boardPersonalityRecordT &record,
                                uint8_t packed[BOARD_PERSONALITY_RECORD_SIZE]);

// Statuses of the reads.
inline constexpr uint32_t PPROM_SUCCESS = 0;
inline constexpr uint32_t PPROM_SEARCH_ERROR = 1;
inline constexpr uint32_t PPROM_NO_DEVICE = 3;
inline constexpr uint32_t PPROM_NONE_MATCHED = 4;
inline constexpr uint32_t PPROM_BUS_FAULT = 8;

// Reads the personality of the PPROM now selected on the board's 1-Wire
// line whose board type's class (UisBoardClassGet) equals requiredClass
// (0: any) and whose revision is valid: PPROM_SUCCESS, PPROM_SEARCH_ERROR,
// PPROM_NO_DEVICE (no device or no presence), PPROM_NONE_MATCHED,
// PPROM_BUS_FAULT.
uint32_t PpromPersonalityRead(uint32_t requiredClass, boardPersonalityRecordT *personality);
// Reads a module's 256-byte personality image from its I2C EEPROM (the I2C
// device's logical index) and converts it: 0, or 1 (the record's source is
// then BOARD_PERSONALITY_FROM_IMAGE and everything else zero).
uint32_t PpromI2cPersonalityRead(uint32_t device, boardPersonalityRecordT *personality);
// The main board's personality from the hardware database's
// "BoardPersonality": 0, 1 read failed, 2 no output, 5 no such record,
// 6 wrong size or invalid image.
uint32_t BoardPersonalityStoreRead(boardPersonalityRecordT *personality);

// Writes the personality as the 256-byte image "BoardPersonality", then as
// "BoardPersonalityCopy2": 0 (also when only the copy failed, which is told
// on the console), 1 the record's write failed, 2 no input, 6 the record
// cannot be stored as an image.
uint32_t BoardPersonalityStoreWrite(const boardPersonalityRecordT *personality);

// ---------------------------------------------------------------- 1-Wire PPROM pages

// A 1-Wire PPROM holds four 32-byte pages; exactly one carries the magic.
inline constexpr uint32_t PPROM_PAGE_SIZE = 32;
inline constexpr uint32_t PPROM_PAGES = ONE_WIRE_MEMORY_SIZE / PPROM_PAGE_SIZE;
inline constexpr uint32_t PPROM_PAGE_MAGIC = 0x5050524F;  // "PPRO"

// A page's fields (big-endian in the page).
struct ppromPageT {
    uint32_t magicNumber;
    uint16_t oemCode;
    uint8_t manufactId;
    uint8_t manufactDate;   // low nibble year - 1995, high nibble month - 1; 0, 0xFF unknown
    uint16_t boardType;
    uint16_t revisionCode;  // bit 15 a flag, the rest the revision
    std::array<uint8_t, 6> macAddress1;
    std::array<uint8_t, 6> macAddress2;
    uint32_t reservedFuture;
    uint16_t personalityCheck;
    uint16_t hwModLevel;    // bit mask: the level is its trailing zero bits
};
void PpromPageDecode(const uint8_t bytes[PPROM_PAGE_SIZE], ppromPageT *page);
void PpromPageEncode(const ppromPageT &page, uint8_t bytes[PPROM_PAGE_SIZE]);
// The check word that makes 0xFFFF XOR the page's first 15 halfwords 0.
uint16_t PpromPageCheckCompute(const uint8_t bytes[PPROM_PAGE_SIZE]);

// Statuses of the page read.
inline constexpr uint32_t PPROM_PAGE_READ_FAILED = 1;
inline constexpr uint32_t PPROM_PAGE_BAD_INDEX = 2;  // write: beyond the last page
inline constexpr uint32_t PPROM_PAGE_NO_MAGIC = 3;
inline constexpr uint32_t PPROM_PAGE_BAD_CHECK = 4;
inline constexpr uint32_t PPROM_PAGE_MANY_MAGIC = 5;
inline constexpr uint32_t PPROM_PAGE_NO_PRESENCE = 6;

// Reads the device's memory into the line's page buffer and copies out the
// one page carrying the magic, with its index: PPROM_SUCCESS or a
// PPROM_PAGE_* status.
uint32_t PpromPageRead(oneWireLineT *line, const oneWireRomT &rom, uint32_t *pageIndex,
                       uint8_t page[PPROM_PAGE_SIZE]);
// Programs the page at pageIndex, then zeroes the first four bytes of
// every earlier page: PPROM_SUCCESS, PPROM_PAGE_NO_PRESENCE, or the
// memory write's status (ONE_WIRE_CRC_MISMATCH, ONE_WIRE_VERIFY_FAILED);
// PPROM_PAGE_BAD_INDEX for an index beyond the last page.
uint32_t PpromPageWrite(oneWireLineT *line, const oneWireRomT &rom, uint32_t pageIndex,
                        const uint8_t page[PPROM_PAGE_SIZE]);

// ---------------------------------------------------------------- conversions

// The record of a page read from the device with that ROM; FALSE when the
// page does not carry the magic.
BOOL PpromPageToPersonality(const ppromPageT &page, const oneWireRomT &rom,
                            boardPersonalityRecordT *personality);
// The record of an image; FALSE (record zeroed) when the image is unsound
// or its month is beyond 12.
BOOL PpromImageToPersonality(const uint8_t image[BOARD_PERSONALITY_IMAGE_SIZE],
                             boardPersonalityRecordT *personality);
// The image of a record; FALSE when a field does not fit the image.
BOOL PpromPersonalityToImage(const boardPersonalityRecordT &personality,
                             uint8_t image[BOARD_PERSONALITY_IMAGE_SIZE]);

// ---------------------------------------------------------------- I2C PPROMs

inline constexpr uint32_t PPROM_I2C_PAGE_SIZE = 8;
// Writes the offset byte and 8 bytes in one transfer; a failure is
// reported on the console. Waits 10 ms after either. TRUE when written.
BOOL PpromI2cPageWrite(uint32_t device, uint32_t offset, const uint8_t data[PPROM_I2C_PAGE_SIZE]);
// Sets the image's checksum and writes its 256 bytes as 32 pages; TRUE
// when every page was written.
BOOL PpromI2cImageWrite(uint32_t device, uint8_t image[BOARD_PERSONALITY_IMAGE_SIZE]);

// ---------------------------------------------------------------- diagnostic

// Where the diagnostic's text goes.
using ppromOutputT = void (*)(void *context, const char *text);
// Prints the main board's and both supply bays' PPROMs (presence, ROMs,
// raw pages and decoded fields) and leaves the main board's selected.
void PpromDiagnosticDump(ppromOutputT output, void *context);
// Prints a personality image field by field, the checksum with "OK" or
// "not OK".
void PpromImageDump(const uint8_t image[BOARD_PERSONALITY_IMAGE_SIZE], ppromOutputT output,
                    void *context);
