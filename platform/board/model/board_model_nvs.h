// The board's battery-backed NVS: 512 KB of byte-addressable memory on the
// bus, kept in a file of the board directory so that what the firmware
// stored survives power cycles and kernel restarts, as the battery keeps it
// on the board.
#pragma once

#include <cstdint>

#include "utl_types.h"

inline constexpr uint32_t BOARD_NVS_BASE = 0xFE000000;
inline constexpr uint32_t BOARD_NVS_SIZE = 0x80000;
// The NVS's file in the board directory.
inline constexpr char BOARD_NVS_FILE_NAME[] = "nvs.bin";

// Backs the NVS with the file at `path` and, at the first call, maps the
// NVS on the bus; a later call moves the NVS to another file (or the same
// one again, as a power cycle does). A missing or empty file is created
// with BOARD_NVS_SIZE zero bytes. FALSE, with the NVS left as it was, when
// the file cannot be opened or mapped or holds a size other than the NVS's.
// Until a file is attached the NVS reads as all ones and ignores writes.
// Reads and writes of 1, 2 or 4 bytes are big-endian.
BOOL BoardModelNvsAttach(const char *path);
