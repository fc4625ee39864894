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
// one again, as a power cycle does), writing the old one through to the
// disk first. A missing or empty file is created with BOARD_NVS_SIZE zero
// bytes; a file cut short keeps its bytes and is filled up with ones, what
// memory that kept nothing reads as; every byte of the file is then on the
// disk, so that no write to the NVS can meet a full disk later. FALSE, with
// the NVS left as it was and errno saying why (EFBIG for a file that holds
// more than the NVS; ENOSPC when the disk cannot hold it, the file then cut
// back to what it held), when the file cannot be opened, filled up or
// mapped. Until a file is attached the NVS reads as all ones and ignores
// writes. Reads and writes of 1, 2 or 4 bytes are big-endian; what they
// write reaches the disk once the writes pause for a moment.
BOOL BoardModelNvsAttach(const char *path);
// The bytes the file the last attach took held when it was cut short
// (shorter than the NVS but not empty); 0 when it was not.
uint32_t BoardModelNvsCutShortGet();
