// The board generator: provisions the media of a new board directory as
// the factory would. flash.bin gets its 32 MB erased, the fallback frame
// around the fallback area (holding the fallback image when one is given,
// else an erased image header, so no image is stored), and the main board's
// personality image in the hardware-database records "BoardPersonality" and
// "BoardPersonalityCopy2". The file-system area at offset 0 is left blank;
// the release package goes into it afterwards (board_package.h), or the
// unit formats it at its first boot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board_model_flash.h"
#include "board_personality.h"

// The layout of the board's flash, areas from the end: reserved at the
// top, the database below it, the fallback area below that, and the file
// system from offset 0 up to the fallback area.
inline constexpr uint32_t BOARD_GENERATOR_RESERVED_SIZE = 0x40000;
inline constexpr uint32_t BOARD_GENERATOR_DATABASE_SIZE = 0x20000;
// The file-system area keeps at least two blocks, as the flash layer asks of
// a fallback resize.
inline constexpr uint32_t BOARD_GENERATOR_FILE_SYSTEM_MIN = 2 * BOARD_FLASH_BLOCK_SIZE;
// Offsets of the flash image: the database area, the fallback area (its
// size counting the frame) and the end of the file system.
struct boardGeneratorLayoutT {
    uint32_t databaseStart;
    uint32_t fallbackStart;
    uint32_t fallbackSize;
};
// The layout with a fallback area of that many bytes (a multiple of the
// block size, frame included); the default is one block.
boardGeneratorLayoutT BoardGeneratorLayout(uint32_t fallbackSize = BOARD_FLASH_BLOCK_SIZE);

// The fallback frame around the data, and the image header the fallback
// server lays at the start of the data ("FBCH", then the size, the CRC and
// the image's name of at most 32 characters).
inline constexpr uint32_t BOARD_GENERATOR_FRAME_PART = 8;
inline constexpr uint32_t BOARD_GENERATOR_FALLBACK_HEADER_SIZE = 64;
inline constexpr uint32_t BOARD_GENERATOR_FALLBACK_NAME_MAX = 32;

// What a new flash holds beyond the personality.
struct boardGeneratorFlashT {
    uint32_t mainBoardType = 255;
    std::string unitId;
    // Bytes of the fallback area with its frame: a multiple of the block
    // size, or 0 for the least that holds the fallback image (one block
    // when there is none).
    uint32_t fallbackSize = 0;
    // The fallback image: its name (1 to 32 characters, stored in the image
    // header) and bytes; none when the name is empty.
    std::string fallbackName;
    std::vector<uint8_t> fallbackImage;
    // The image's date and time (year, month, day, hour, minute, second);
    // a year of 0 stores none.
    uint32_t fallbackDate[6] = {};
};

// The fallback area the request needs; 0 with the reason in *error when the
// image does not fit the given size or leaves the file system no room.
uint32_t BoardGeneratorFallbackSize(const boardGeneratorFlashT &request, std::string *error);

// Finds the fallback area in a flash image read through read (offset,
// buffer, length; false on failure): its frame ends where the database area
// starts. False when the frame is missing or unsound.
using boardGeneratorReadT = bool (*)(void *context, uint32_t offset, uint8_t *buffer,
                                     uint32_t length);
bool BoardGeneratorFallbackFind(boardGeneratorReadT read, void *context,
                                boardGeneratorLayoutT *layout);

// The image stored in the fallback area, read through read: its name and
// bytes, its CRC checked. False with the reason when the area holds none or
// it is damaged.
bool BoardGeneratorFallbackImageRead(boardGeneratorReadT read, void *context,
                                     const boardGeneratorLayoutT &layout, std::string *name,
                                     std::vector<uint8_t> *image, std::string *error);

// The keys of the two personality records.
inline constexpr char BOARD_GENERATOR_PERSONALITY_KEY[] = "BoardPersonality";
inline constexpr char BOARD_GENERATOR_PERSONALITY_COPY_KEY[] = "BoardPersonalityCopy2";

// The unit's serial number, derived from its unit id: decimal digits (at
// most 10), so that the main 1-Wire PPROM's ROM carries the same number as
// the personality records.
std::string BoardGeneratorSerial(const std::string &unitId);

// The main board's personality image fields: the board type, and a serial
// number and MAC address derived from the unit id (a locally administered
// address), so that units generated side by side differ.
boardPersonalityImageT BoardGeneratorPersonality(uint32_t mainBoardType, const std::string &unitId);

// Writes the whole flash image at path (through a temporary file and a
// rename; an existing file is replaced). False with the reason in *error.
bool BoardGeneratorFlashWrite(const std::string &path, const boardGeneratorFlashT &request,
                              std::string *error);

// Provisions the board directory when it has no flash.bin yet: *made tells
// whether it did. A board without its main 1-Wire PPROM file
// (pprom/main.bin) gets one. False with the reason in *error.
bool BoardGeneratorProvision(const std::string &directory, const boardGeneratorFlashT &request,
                             bool *made, std::string *error);
