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

// The path of a memory's file in the board directory.
std::string BoardPpromPath(const std::string &boardDirectory, const char *name);

// Writes (replacing) the file of a 1-Wire PPROM holding one personality
// page for the board type and serial number (decimal digits, at most 14;
// they form the ROM's 48-bit serial), at revision 1. False with the reason
// when the serial is not such a number or the file cannot be written.
bool BoardPpromOneWireFileWrite(const std::string &path, uint32_t boardType,
                                const std::string &serial, std::string *error);
