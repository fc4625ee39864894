// The identity memories' files in the board directory, as the launcher and
// the board generator write them and the kernel's models read them:
// pprom/<name>.bin. A 1-Wire PPROM's file is its 8-byte ROM identity, then
// its 128 bytes of memory; a module's I2C EEPROM file is its 256 bytes.
#pragma once

#include <cstdint>
#include <string>

inline constexpr char BOARD_PPROM_DIRECTORY[] = "pprom";
inline constexpr char BOARD_PPROM_MAIN[] = "main";
inline constexpr char BOARD_PPROM_PSU_LEFT[] = "psu-left";
inline constexpr char BOARD_PPROM_PSU_RIGHT[] = "psu-right";
inline constexpr char BOARD_PPROM_VUB_LEFT[] = "vub-left";
inline constexpr char BOARD_PPROM_VUB_RIGHT[] = "vub-right";

// The 1-Wire PPROM's layout: the ROM identity, then the memory of
// BOARD_PPROM_PAGES pages. A personality page starts with the magic and
// holds its check word (big-endian) at BOARD_PPROM_CHECK_AT.
inline constexpr uint8_t BOARD_PPROM_FAMILY = 0x09;
inline constexpr uint32_t BOARD_PPROM_ROM_SIZE = 8;
inline constexpr uint32_t BOARD_PPROM_MEMORY_SIZE = 128;
inline constexpr uint32_t BOARD_PPROM_PAGE_SIZE = 32;
inline constexpr uint32_t BOARD_PPROM_PAGES = BOARD_PPROM_MEMORY_SIZE / BOARD_PPROM_PAGE_SIZE;
inline constexpr uint32_t BOARD_PPROM_FILE_SIZE = BOARD_PPROM_ROM_SIZE + BOARD_PPROM_MEMORY_SIZE;
inline constexpr uint32_t BOARD_PPROM_MAGIC = 0x5050524F;
inline constexpr uint32_t BOARD_PPROM_CHECK_AT = 28;

// The 1-Wire CRC-8 (reflected polynomial 0x8C) of count bytes, continuing
// from crc (0 to start).
uint8_t BoardPpromCrc8(const uint8_t *bytes, uint32_t count, uint8_t crc = 0);
// The check word a personality page carries: 0xFFFF exclusive-or every
// big-endian 16-bit word before BOARD_PPROM_CHECK_AT.
uint32_t BoardPpromPageCheck(const uint8_t *page);

// The path of a memory's file in the board directory.
std::string BoardPpromPath(const std::string &boardDirectory, const char *name);

// Writes (replacing) the file of a 1-Wire PPROM holding one personality
// page for the board type and serial number (decimal digits, at most 14;
// they form the ROM's 48-bit serial), at revision 1. False with the reason
// when the serial is not such a number or the file cannot be written.
bool BoardPpromOneWireFileWrite(const std::string &path, uint32_t boardType,
                                const std::string &serial, std::string *error);
