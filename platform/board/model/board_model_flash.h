// The board's main flash: two Intel StrataFlash chips (manufacturer 0x89,
// device 0x18: 128 blocks of 128 KB each) side by side on the bus, 32 MB
// in all, backed by a file of the board directory so that the array
// survives power cycles and host tools can read the file-system area.
//
// The chips follow their command set: 0xFF read array, 0x90 read
// identifier (manufacturer at offset 0, device at offset 2 of a chip),
// 0x70 read status, 0x40 program one unit, 0xE8 write to buffer (32 bytes;
// the count minus one follows, then the data, then 0xD0), 0x20 + 0xD0
// block erase, 0x50 clear status. Status: bit 7 ready, 0x20 erase error,
// 0x10 program error (0x30 both: a broken command sequence). Programming
// only clears bits. Operations complete at once unless a delay is
// injected. Each chip keeps its own mode and status.
#pragma once

#include <cstdint>

#include "utl_types.h"

inline constexpr uint32_t BOARD_FLASH_BASE = 0xF8000000;
inline constexpr uint32_t BOARD_FLASH_SIZE = 0x02000000;
inline constexpr uint32_t BOARD_FLASH_CHIP_SIZE = 0x01000000;
inline constexpr uint32_t BOARD_FLASH_BLOCK_SIZE = 0x20000;
inline constexpr uint8_t BOARD_FLASH_MANUFACTURER = 0x89;
inline constexpr uint8_t BOARD_FLASH_DEVICE = 0x18;
// The byte register that selects the window of a windowed configuration.
inline constexpr uint32_t BOARD_FLASH_WINDOW_SELECT = 0xF7FF0000;
// The flash's file in the board directory.
inline constexpr char BOARD_FLASH_FILE_NAME[] = "flash.bin";

struct boardModelFlashConfigT {
    const char *path;         // backing file
    uint32_t busWidth;        // 2: x16 chips on a 16-bit bus; 1: the 8-bit variant
    uint32_t windowSize;      // 0: the whole flash at BOARD_FLASH_BASE; else the
                              // flash is seen through a window of this size (a
                              // power of two of at least one block), selected
                              // by the byte register at BOARD_FLASH_WINDOW_SELECT
};

// Backs the flash with config's file and, at the first call, maps it on
// the bus; a later call changes file, bus width or window (as a board
// swap would), resetting both chips to read-array mode and clearing the
// injected faults. A missing or empty file is created and written full of
// 0xFF (erased flash reads all ones, which a hole in a file cannot hold);
// an existing file's holes get their disk blocks, so that no write to the
// flash can meet a full disk later. FALSE, with the flash left as it was
// and errno saying why (EINVAL for a file of another size or a bad bus
// width or window; ENOSPC when the disk cannot hold the flash, a new file
// then left empty), when the file cannot be opened, made whole or mapped.
BOOL BoardModelFlashAttach(const boardModelFlashConfigT *config);

// Writes the flash file's changed pages to the disk (the mapping keeps
// every write in the file at once, also when the process is killed; this
// covers a host that stops as well). FALSE when no file is attached or the
// sync failed.
BOOL BoardModelFlashSync();

// Fault injection: the next `times` erases (or programs) touching block
// (0 to 255 over both chips) fail with the error bit set and change
// nothing; BOARD_FLASH_FAULT_ALWAYS keeps failing until cleared.
inline constexpr uint32_t BOARD_FLASH_FAULT_ALWAYS = 0xFFFFFFFF;
void BoardModelFlashEraseFailSet(uint32_t block, uint32_t times);
void BoardModelFlashProgramFailSet(uint32_t block, uint32_t times);
// The next `reads` status reads (of either chip) answer busy.
void BoardModelFlashBusySet(uint32_t reads);
// Clears every injected fault and delay.
void BoardModelFlashFaultsClear();
