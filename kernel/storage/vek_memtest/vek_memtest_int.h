// Shared by the memory tests' files: the scratch buffers and the texts.
#pragma once

#include <array>

#include "vek_memtest.h"

// The tests work in pieces of this size.
inline constexpr uint32_t MEMTEST_PIECE_SIZE = 512;

// The two scratch buffers every test works through: what was read, and
// what was expected.
struct memtestScratchT {
    std::array<uint8_t, MEMTEST_PIECE_SIZE> actual;
    std::array<uint8_t, MEMTEST_PIECE_SIZE> expected;
};
memtestScratchT &memtestScratch();

// Console texts.
inline constexpr char MEMTEST_COMPARE_ERROR_TEXT[] =
    "\r\n   Compare error: address %X  read %Xh  expected %Xh ";
inline constexpr char MEMTEST_NVS_TITLE_TEXT[] = "\r\n  Testing %uKB of NVS starting at %Xh:";
inline constexpr char MEMTEST_NVS_PASSED_TEXT[] = "OK";
inline constexpr char MEMTEST_RANDOM_TEXT[] = "\r\n  Testing with pseudorandom data... ";
inline constexpr char MEMTEST_COMPLEMENT_TEXT[] =
    "\r\n  Testing with complemented pseudorandom data... ";
inline constexpr char MEMTEST_FLASH_TITLE_TEXT[] =
    "\r\n  Testing %uMB starting at offset %Xh (file system area of Flash):";
inline constexpr char MEMTEST_FLASH_WRITING_TEXT[] = "w";
inline constexpr char MEMTEST_FLASH_READING_TEXT[] = "r";
inline constexpr char MEMTEST_FLASH_QUIT_TEXT[] = " Quit";
inline constexpr char MEMTEST_FLASH_PASSED_TEXT[] = " OK";
