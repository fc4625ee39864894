// The boot information block's layout and the kernel's copy of it.
#pragma once

#include <array>

#include "board_boot.h"

// Field offsets in the block (big-endian words unless noted).
inline constexpr uint32_t BOOT_INFO_VALID = 0x000;
inline constexpr uint32_t BOOT_INFO_LOADER_MAJOR = 0x004;
inline constexpr uint32_t BOOT_INFO_LOADER_MINOR = 0x008;
inline constexpr uint32_t BOOT_INFO_LOADER_MAINTENANCE = 0x00C;
inline constexpr uint32_t BOOT_INFO_LOADER_BUILD = 0x010;
inline constexpr uint32_t BOOT_INFO_LOADER_HOURS = 0x014;
inline constexpr uint32_t BOOT_INFO_LOADER_MINUTES = 0x018;
inline constexpr uint32_t BOOT_INFO_LOADER_SECONDS = 0x01C;
inline constexpr uint32_t BOOT_INFO_LOADER_DAY = 0x020;
inline constexpr uint32_t BOOT_INFO_LOADER_MONTH = 0x024;
inline constexpr uint32_t BOOT_INFO_LOADER_YEAR = 0x028;
inline constexpr uint32_t BOOT_INFO_SELECTION = 0x02C;
inline constexpr uint32_t BOOT_INFO_RELEASE_MAJOR = 0x030;
inline constexpr uint32_t BOOT_INFO_RELEASE_MINOR = 0x034;
inline constexpr uint32_t BOOT_INFO_RELEASE_MAINTENANCE = 0x038;
inline constexpr uint32_t BOOT_INFO_RELEASE_BUILD = 0x03C;
inline constexpr uint32_t BOOT_INFO_RELEASE_KIND = 0x040;
inline constexpr uint32_t BOOT_INFO_RELEASE_HOURS = 0x044;
inline constexpr uint32_t BOOT_INFO_RELEASE_MINUTES = 0x048;
inline constexpr uint32_t BOOT_INFO_RELEASE_SECONDS = 0x04C;
inline constexpr uint32_t BOOT_INFO_RELEASE_DAY = 0x050;
inline constexpr uint32_t BOOT_INFO_RELEASE_MONTH = 0x054;
inline constexpr uint32_t BOOT_INFO_RELEASE_YEAR = 0x058;
inline constexpr uint32_t BOOT_INFO_FALLBACK_NAME = 0x05C;  // char[260]
inline constexpr uint32_t BOOT_INFO_UDS_VALUE_A = 0x164;
inline constexpr uint32_t BOOT_INFO_UDS_VALUE_B = 0x168;
inline constexpr uint32_t BOOT_INFO_BOOT_KEY = 0x16C;  // one byte
inline constexpr uint32_t BOOT_INFO_MAGIC = 0x170;
inline constexpr uint32_t BOOT_INFO_LENGTH = 0x174;
inline constexpr uint32_t BOOT_INFO_ENTRY_POINT_1 = 0x178;
inline constexpr uint32_t BOOT_INFO_ENTRY_CHECK_1 = 0x17C;
inline constexpr uint32_t BOOT_INFO_ENTRY_POINT_2 = 0x180;
inline constexpr uint32_t BOOT_INFO_ENTRY_CHECK_2 = 0x184;

inline constexpr uint32_t BOOT_INFO_VALID_MARKER = 1;
// The extension fields (0x170 on) exist from this boot-loader major version.
inline constexpr uint32_t BOOT_INFO_EXTENSION_MAJOR = 3;
inline constexpr uint32_t BOOT_INFO_EXTENSION_MAGIC = 0x424C6901;
// Unit-discovery value B is valid only below this.
inline constexpr uint32_t BOOT_INFO_UDS_VALUE_B_LIMIT = 281;
// The date of the release record of an invalid block.
inline constexpr uint32_t BOOT_INFO_DEFAULT_YEAR = 1980;

// The block's file in the board directory.
inline constexpr char BOOT_INFO_FILE_NAME[] = "bootinfo.bin";

using bootInfoBlockT = std::array<uint8_t, BOOT_INFO_SIZE>;

// Reads the block from the board directory into block; FALSE (block all
// zero, that is invalid) when the file is missing, unreadable or short.
BOOL bootInfoFileRead(bootInfoBlockT *block);
