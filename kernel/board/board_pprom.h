// The board personality: who a board is (type, revision, serial number,
// MAC addresses, manufacture), read from the board's identity memory (a
// 1-Wire PPROM on the main board and in the power-supply bays, a 256-byte
// I2C EEPROM on an expansion module) or from the hardware database, and
// kept by its users as one 252-byte record.
#pragma once

#include <array>
#include <cstdint>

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
