// Destructive pattern tests of the memories behind the file systems: the
// whole NVS, and the file-system area of the flash. Both overwrite what
// they test, so the file system on that memory has to be formatted again
// afterwards; nothing else may use the memory while a test runs. Output
// goes to the console through the porting layer.
#pragma once

#include <cstdint>

#include "utl_types.h"

// Pattern types. Buffers are filled with big-endian 16-bit words.
inline constexpr uint32_t MEMTEST_PATTERN_CONSTANT = 0;    // one value repeated
inline constexpr uint32_t MEMTEST_PATTERN_RANDOM = 1;      // pseudorandom values
inline constexpr uint32_t MEMTEST_PATTERN_COMPLEMENT = 2;  // their complements

// Starts a pattern: for the pseudorandom types the generator takes seed and
// advances twice, so the first value comes from the third advance; a
// constant pattern needs no start. The stream runs on across fills until
// the next start, so a write and a verify that each start with the same
// seed see the same values.
void memtestPatternStart(uint32_t type, uint32_t seed);
// Fills byteCount bytes of buffer (whole words; an odd last byte is left
// alone) with the pattern; a type not listed above fills nothing.
void memtestFillPattern(uint8_t *buffer, uint32_t byteCount, uint32_t type, uint16_t constant);
// Compares count bytes and prints one compare-error line for each byte that
// differs, with its display address (displayAddress for the first byte).
// TRUE when all are equal.
BOOL memtestCompare(const uint8_t *actual, const uint8_t *expected, uint32_t count,
                    uint32_t displayAddress);

// Tests the whole configured NVS, header included, with each constant
// pattern and then pseudorandom data. TRUE when no pass found a
// difference; FALSE also when the NVS driver is not initialised.
BOOL nvsMemoryTest();

// Tests the file-system area of the flash with pseudorandom data and then
// with its complement, erasing and programming every block; the operator
// ends it with "q" (polled after each block), which skips what is left.
// TRUE when no difference was found (FALSE when the flash driver is not
// initialised); *quit, when given, tells whether the operator quit.
BOOL flashMemoryTest(BOOL *quit);
