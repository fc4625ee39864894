// The pattern generator, buffer fills and the byte comparison the tests
// share.
#include "portkern.h"
#include "utl_wire.h"
#include "vek_memtest_int.h"

// A linear congruential generator; a value is bits 14 to 29 of the seed
// after an advance.
inline constexpr uint32_t MEMTEST_MULTIPLIER = 1664525;
inline constexpr uint32_t MEMTEST_INCREMENT = 1013904223;
inline constexpr uint32_t MEMTEST_VALUE_SHIFT = 14;
// Digits of the address and of the bytes in a compare-error line.
inline constexpr uint32_t MEMTEST_ADDRESS_DIGITS = 8;
inline constexpr uint32_t MEMTEST_BYTE_DIGITS = 2;

static uint32_t memtestSeed_s;

memtestScratchT &memtestScratch()
{
    static memtestScratchT scratch {};
    return scratch;
}

static uint16_t memtestNext_f()
{
    memtestSeed_s = memtestSeed_s * MEMTEST_MULTIPLIER + MEMTEST_INCREMENT;
    return static_cast<uint16_t>(memtestSeed_s >> MEMTEST_VALUE_SHIFT);
}

void memtestPatternStart(uint32_t type, uint32_t seed)
{
    if (type != MEMTEST_PATTERN_RANDOM && type != MEMTEST_PATTERN_COMPLEMENT)
        return;
    memtestSeed_s = seed;
    memtestNext_f();
    memtestNext_f();
}

void memtestFillPattern(uint8_t *buffer, uint32_t byteCount, uint32_t type, uint16_t constant)
{
    if (buffer == nullptr || type > MEMTEST_PATTERN_COMPLEMENT)
        return;
    for (uint32_t index = 0; index + 1 < byteCount; index += 2) {
        uint16_t value = constant;
        if (type == MEMTEST_PATTERN_RANDOM)
            value = memtestNext_f();
        else if (type == MEMTEST_PATTERN_COMPLEMENT)
            value = static_cast<uint16_t>(~memtestNext_f());
        UtlWirePutU16(buffer + index, value);
    }
}

BOOL memtestCompare(const uint8_t *actual, const uint8_t *expected, uint32_t count,
                    uint32_t displayAddress)
{
    if (actual == nullptr || expected == nullptr)
        return FALSE;
    BOOL equal = TRUE;
    for (uint32_t index = 0; index < count; index++) {
        if (actual[index] == expected[index])
            continue;
        portPrint(MEMTEST_COMPARE_ERROR_TEXT, displayAddress + index, MEMTEST_ADDRESS_DIGITS,
                  static_cast<uint32_t>(actual[index]), MEMTEST_BYTE_DIGITS,
                  static_cast<uint32_t>(expected[index]), MEMTEST_BYTE_DIGITS);
        equal = FALSE;
    }
    return equal;
}
