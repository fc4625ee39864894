// The board personality image: the 256 bytes of an identity memory on the
// I2C bus and of the hardware database's "BoardPersonality" and
// "BoardPersonalityCopy2" records, big-endian, with a version byte, the
// letter 'U' and a checksum that protect it.
#pragma once

#include <array>
#include <cstdint>

#include "utl_types.h"

inline constexpr uint32_t BOARD_PERSONALITY_IMAGE_SIZE = 256;
inline constexpr uint8_t BOARD_PERSONALITY_VERSION = 1;
inline constexpr uint8_t BOARD_PERSONALITY_MAGIC = 'U';
inline constexpr uint32_t BOARD_PERSONALITY_SERIAL_SIZE = 19;
inline constexpr uint32_t BOARD_PERSONALITY_FIS_SIZE = 11;
inline constexpr uint32_t BOARD_PERSONALITY_PARTS = 16;
inline constexpr uint32_t BOARD_PERSONALITY_PART_TEXT = 4;
inline constexpr uint32_t BOARD_PERSONALITY_MAC_SIZE = 6;

// One part entry: a name and a revision of four characters each.
struct boardPersonalityPartT {
    std::array<char, BOARD_PERSONALITY_PART_TEXT> name;
    std::array<char, BOARD_PERSONALITY_PART_TEXT> revision;
};

// The image's fields. Text fields are byte arrays as stored (not
// terminated when full); the spare and padding bytes are not kept and are
// written as zeros.
struct boardPersonalityImageT {
    uint8_t version;
    uint8_t magic;
    std::array<char, BOARD_PERSONALITY_SERIAL_SIZE> serialNumber;
    uint8_t manufacturerId;
    uint8_t manufacturedYear;   // years since 2000
    uint8_t manufacturedMonth;  // 1 to 12
    uint16_t boardType;
    uint16_t pcbRevision;       // bit 15 a flag, bits 0-14 the revision less one
    std::array<uint8_t, BOARD_PERSONALITY_MAC_SIZE> macAddress;
    std::array<char, 2> bomRevPcb;
    std::array<char, 2> bomRevMain;
    std::array<boardPersonalityPartT, BOARD_PERSONALITY_PARTS> part;
    uint16_t oemIdentifier;
    std::array<char, BOARD_PERSONALITY_FIS_SIZE> fisNumber;
    uint16_t checksum;          // as read; the encoder computes its own
    uint16_t hwModLevel;        // bit mask: the level is its trailing zero bits
};

// The checksum of an image: the ones' complement of the 16-bit sum of its
// first 252 bytes.
uint16_t BoardPersonalityChecksum(const uint8_t *image);

// Writes the fields into a 256-byte image with the checksum computed.
void BoardPersonalityEncode(const boardPersonalityImageT &fields, uint8_t *image);

// Reads a 256-byte image. TRUE when it is sound; FALSE when the version is
// not 1, the magic is not 'U' or the checksum does not match (the fields
// are filled all the same, so a caller can report what it found).
BOOL BoardPersonalityDecode(const uint8_t *image, boardPersonalityImageT *fields);
