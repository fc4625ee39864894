// The board generator: provisions the media of a new board directory as
// the factory would. flash.bin gets its 32 MB erased, the fallback frame
// around a one-block fallback area (whose image header is left erased, so
// no image is stored), and the main board's personality image in the
// hardware-database records "BoardPersonality" and "BoardPersonalityCopy2".
// The file-system area at offset 0 is left blank; the unit formats it at
// its first boot.
#pragma once

#include <cstdint>
#include <string>

#include "board_personality.h"

// The layout of the board's flash, areas from the end: reserved at the
// top, the database below it, the fallback area below that, and the file
// system from offset 0 up to the fallback area.
inline constexpr uint32_t BOARD_GENERATOR_RESERVED_SIZE = 0x40000;
inline constexpr uint32_t BOARD_GENERATOR_DATABASE_SIZE = 0x20000;
// Offsets of the flash image: the database area, the fallback area (one
// block, its size counting the frame) and the end of the file system.
struct boardGeneratorLayoutT {
    uint32_t databaseStart;
    uint32_t fallbackStart;
    uint32_t fallbackSize;
};
boardGeneratorLayoutT BoardGeneratorLayout();

// The keys of the two personality records.
inline constexpr char BOARD_GENERATOR_PERSONALITY_KEY[] = "BoardPersonality";
inline constexpr char BOARD_GENERATOR_PERSONALITY_COPY_KEY[] = "BoardPersonalityCopy2";

// The main board's personality image fields: the board type, and a serial
// number and MAC address derived from the unit id (a locally administered
// address), so that units generated side by side differ.
boardPersonalityImageT BoardGeneratorPersonality(uint32_t mainBoardType, const std::string &unitId);

// Writes the whole flash image at path (through a temporary file and a
// rename; an existing file is replaced). False with the reason in *error.
bool BoardGeneratorFlashWrite(const std::string &path, uint32_t mainBoardType,
                              const std::string &unitId, std::string *error);

// Provisions the board directory when it has no flash.bin yet: *made tells
// whether it did. False with the reason in *error.
bool BoardGeneratorProvision(const std::string &directory, uint32_t mainBoardType,
                             const std::string &unitId, bool *made, std::string *error);
