// The board description and the boot information the launcher gives the
// kernel, as the board's boot loader would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The board description, kept in "board.json" of the board directory: one
// flat JSON object. Keys it does not name are left for the device models;
// missing keys take the defaults below.
struct vornakBoardT {
    uint32_t mainBoardType = 255;     // "main_board_type": the board's type number
    uint32_t memoryMb = 256;          // "memory_mb": RAM size in megabytes
    uint32_t pllRatio = 8;            // "pll_ratio": platform clock / 33.333 MHz
    uint32_t scratchSize = 0x4000000; // "scratch_size": bytes of the scratch area
    uint32_t bootLoaderMajor = 3;     // "boot_loader_major" .. "_build": the boot
    uint32_t bootLoaderMinor = 0;     //   loader's version (3 and later carry the
    uint32_t bootLoaderMaintenance = 0;  // boot information's extension fields)
    uint32_t bootLoaderBuild = 1;
    uint32_t watchdogSpeedup = 1;     // "watchdog_speedup": the hardware watchdog's periods
                                      //   pass this many times faster (tests)
};

// Reads "board.json" of the directory into board, writing one with the
// defaults first when there is none. False with the reason in *error when
// the file cannot be made or read, or is not a valid description; a bad
// file is left as it is.
bool VornakBoardLoad(const std::string &directory, vornakBoardT *board, std::string *error);

// Writes "bootinfo.bin" (400 bytes, big-endian) for a start of the kernel
// at kernelPath, with the key held down at this boot (0: none). Replaces the
// file whole; false with the reason in *error.
bool VornakBootInfoWrite(const std::string &directory, const vornakBoardT &board,
                         const std::string &kernelPath, uint8_t bootKey, std::string *error);

// Writes size bytes as the file at path through a temporary file and a
// rename, so that a reader never sees half of it. False with the reason.
bool VornakFileReplace(const std::string &path, const void *data, size_t size,
                       std::string *error);

// Makes "scratch.bin", the scratch area's region, "scratch_size" bytes long
// (sparse) when it is missing or of another size; its bytes are kept.
// False with the reason in *error.
bool VornakScratchPrepare(const std::string &directory, const vornakBoardT &board,
                          std::string *error);

// Before each start of the kernel: the board description (made when
// missing) into *board, the scratch area's file, then the boot information
// with the boot key. False with the reason.
bool VornakBoardPrepare(const std::string &directory, const std::string &kernelPath,
                        uint8_t bootKey, vornakBoardT *board, std::string *error);
