// The NVS memory test: every byte of the NVS, header included, written and
// read back with each constant pattern and with pseudorandom data.
#include "board_model.h"
#include "drnvs.h"
#include "portkern.h"
#include "vek_memtest_int.h"

struct memtestNvsRowT {
    const char *text;
    uint32_t type;
    uint16_t value;  // the constant, or the seed
};

inline constexpr std::array<memtestNvsRowT, 13> MEMTEST_NVS_ROWS {{
    {"\r\n  Testing with 00h... ", MEMTEST_PATTERN_CONSTANT, 0x0000},
    {"\r\n  Testing with FFh... ", MEMTEST_PATTERN_CONSTANT, 0xFFFF},
    {"\r\n  Testing with 01h... ", MEMTEST_PATTERN_CONSTANT, 0x0101},
    {"\r\n  Testing with 02h... ", MEMTEST_PATTERN_CONSTANT, 0x0202},
    {"\r\n  Testing with 04h... ", MEMTEST_PATTERN_CONSTANT, 0x0404},
    {"\r\n  Testing with 08h... ", MEMTEST_PATTERN_CONSTANT, 0x0808},
    {"\r\n  Testing with 10h... ", MEMTEST_PATTERN_CONSTANT, 0x1010},
    {"\r\n  Testing with 20h... ", MEMTEST_PATTERN_CONSTANT, 0x2020},
    {"\r\n  Testing with 40h... ", MEMTEST_PATTERN_CONSTANT, 0x4040},
    {"\r\n  Testing with 80h... ", MEMTEST_PATTERN_CONSTANT, 0x8080},
    {"\r\n  Testing with 55AAh... ", MEMTEST_PATTERN_CONSTANT, 0x55AA},
    {"\r\n  Testing with AA55h... ", MEMTEST_PATTERN_CONSTANT, 0xAA55},
    {MEMTEST_RANDOM_TEXT, MEMTEST_PATTERN_RANDOM, 1},
}};

// Writes the pattern over pieces whole pieces from base, then starts it
// again and compares every piece with it.
static BOOL memtestNvsPass_f(const memtestNvsRowT &row, uint32_t base, uint32_t pieces)
{
    memtestScratchT &scratch = memtestScratch();
    memtestPatternStart(row.type, row.value);
    for (uint32_t piece = 0; piece < pieces; piece++) {
        const uint32_t address = base + piece * MEMTEST_PIECE_SIZE;
        memtestFillPattern(scratch.actual.data(), MEMTEST_PIECE_SIZE, row.type, row.value);
        for (uint32_t index = 0; index < MEMTEST_PIECE_SIZE; index++)
            BoardBusWrite8(address + index, scratch.actual[index]);
    }
    memtestPatternStart(row.type, row.value);
    BOOL passed = TRUE;
    for (uint32_t piece = 0; piece < pieces; piece++) {
        const uint32_t address = base + piece * MEMTEST_PIECE_SIZE;
        for (uint32_t index = 0; index < MEMTEST_PIECE_SIZE; index++)
            scratch.actual[index] = BoardBusRead8(address + index);
        memtestFillPattern(scratch.expected.data(), MEMTEST_PIECE_SIZE, row.type, row.value);
        if (!memtestCompare(scratch.actual.data(), scratch.expected.data(), MEMTEST_PIECE_SIZE,
                            address))
            passed = FALSE;
    }
    if (passed)
        portPrint(MEMTEST_NVS_PASSED_TEXT);
    return passed;
}

BOOL nvsMemoryTest()
{
    uint32_t base = 0;
    uint32_t size = 0;
    if (!nvsMemoryGet(&base, &size))
        return FALSE;
    PORT_ASSERT(size % MEMTEST_PIECE_SIZE == 0);
    portPrint(MEMTEST_NVS_TITLE_TEXT, size / 1024, base, portHexDigits(base));
    BOOL passed = TRUE;
    for (const memtestNvsRowT &row : MEMTEST_NVS_ROWS) {
        portPrint(row.text);
        passed = memtestNvsPass_f(row, base, size / MEMTEST_PIECE_SIZE) && passed;
        // A pass over the whole NVS is long enough to count for the
        // thread's software watchdog.
        portWatchdogKick();
    }
    return passed;
}
