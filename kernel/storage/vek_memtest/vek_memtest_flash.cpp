// The flash memory test: every block of the file-system area erased and
// programmed with a pattern, then read back, once with pseudorandom data
// and once with its complement.
#include "board_model.h"
#include "drflsmtd.h"
#include "portkern.h"
#include "vek_memtest_int.h"

inline constexpr uint32_t MEMTEST_FLASH_SEED = 1;
inline constexpr uint32_t MEMTEST_BYTES_PER_MB = 0x100000;
inline constexpr uint32_t MEMTEST_OFFSET_DIGITS = 8;
// Progress letters go out on tenths of the blocks.
inline constexpr uint32_t MEMTEST_PROGRESS_STEPS = 10;

// One pass over the file-system area's blocks.
struct memtestFlashPassT {
    flashInstanceT *instance;
    const flashRoutineTableT *routines;
    uint32_t type;
    uint32_t blocks;
    uint32_t progressStep;  // a letter every this many blocks
    BOOL quit;
};

// The bus address of a flash offset, its window selected when another one
// is current.
static uint32_t memtestFlashAddress_f(const flashInstanceT *instance, uint32_t offset)
{
    const uint32_t window = flashWindowIndex(offset);
    if (window != instance->currentWindow)
        flashWindowSelect(window);
    return flashWindowAddress(offset);
}

static uint32_t memtestFlashBlockOffset_f(const memtestFlashPassT &pass, uint32_t block)
{
    return pass.instance->filesystemStartOffset + block * pass.instance->blockSize;
}

static void memtestProgress_f(const memtestFlashPassT &pass, uint32_t block, const char *letter)
{
    if (block % pass.progressStep == 0)
        portPrint(letter);
}

// After each block the operator may end the test.
static BOOL memtestQuitPressed_f()
{
    const int32_t key = portKeyPoll();
    return key == 'q' || key == 'Q' ? TRUE : FALSE;
}

// Erases and programs every block; the verify phase shows what failed.
static void memtestFlashWrite_f(memtestFlashPassT &pass)
{
    uint8_t *piece = memtestScratch().expected.data();
    memtestPatternStart(pass.type, MEMTEST_FLASH_SEED);
    for (uint32_t block = 0; block < pass.blocks && !pass.quit; block++) {
        memtestProgress_f(pass, block, MEMTEST_FLASH_WRITING_TEXT);
        const uint32_t offset = memtestFlashBlockOffset_f(pass, block);
        pass.routines->erase_block(pass.instance, memtestFlashAddress_f(pass.instance, offset));
        portWatchdogKick();
        for (uint32_t done = 0; done < pass.instance->blockSize; done += MEMTEST_PIECE_SIZE) {
            memtestFillPattern(piece, MEMTEST_PIECE_SIZE, pass.type, 0);
            pass.routines->write_bytes(pass.instance,
                                       memtestFlashAddress_f(pass.instance, offset + done), piece,
                                       MEMTEST_PIECE_SIZE);
        }
        pass.quit = memtestQuitPressed_f();
    }
}

// Reads every block back against the pattern; TRUE when all matched.
static BOOL memtestFlashVerify_f(memtestFlashPassT &pass)
{
    memtestScratchT &scratch = memtestScratch();
    memtestPatternStart(pass.type, MEMTEST_FLASH_SEED);
    BOOL passed = TRUE;
    for (uint32_t block = 0; block < pass.blocks && !pass.quit; block++) {
        memtestProgress_f(pass, block, MEMTEST_FLASH_READING_TEXT);
        const uint32_t offset = memtestFlashBlockOffset_f(pass, block);
        for (uint32_t done = 0; done < pass.instance->blockSize; done += MEMTEST_PIECE_SIZE) {
            const uint32_t address = memtestFlashAddress_f(pass.instance, offset + done);
            for (uint32_t index = 0; index < MEMTEST_PIECE_SIZE; index++)
                scratch.actual[index] = BoardBusRead8(address + index);
            memtestFillPattern(scratch.expected.data(), MEMTEST_PIECE_SIZE, pass.type, 0);
            if (!memtestCompare(scratch.actual.data(), scratch.expected.data(),
                                MEMTEST_PIECE_SIZE, address))
                passed = FALSE;
        }
        pass.quit = memtestQuitPressed_f();
    }
    return passed;
}

// A quit ends the pass without failing it, but differences already
// printed still count.
static BOOL memtestFlashPass_f(memtestFlashPassT &pass)
{
    memtestFlashWrite_f(pass);
    const BOOL passed = memtestFlashVerify_f(pass);
    if (pass.quit)
        portPrint(MEMTEST_FLASH_QUIT_TEXT);
    else if (passed)
        portPrint(MEMTEST_FLASH_PASSED_TEXT);
    return passed;
}

BOOL flashMemoryTest(BOOL *quit)
{
    if (quit != nullptr)
        *quit = FALSE;
    const flashRoutineTableT *routines = flashRoutinesGet();
    flashInstanceT *instance = flashInstanceGet();
    if (routines == nullptr || instance->blockSize == 0)
        return FALSE;
    const BOOL verifyFailureFatal = flashVerifyFailureFatalSwap(FALSE);
    portPrint(MEMTEST_FLASH_TITLE_TEXT, instance->filesystemSize / MEMTEST_BYTES_PER_MB,
              instance->filesystemStartOffset, MEMTEST_OFFSET_DIGITS);
    const uint32_t blocks = instance->filesystemSize / instance->blockSize;
    memtestFlashPassT pass {instance,
                            routines,
                            MEMTEST_PATTERN_RANDOM,
                            blocks,
                            blocks < MEMTEST_PROGRESS_STEPS ? 1 : blocks / MEMTEST_PROGRESS_STEPS,
                            FALSE};
    portPrint(MEMTEST_RANDOM_TEXT);
    BOOL passed = memtestFlashPass_f(pass);
    if (!pass.quit) {
        portPrint(MEMTEST_COMPLEMENT_TEXT);
        pass.type = MEMTEST_PATTERN_COMPLEMENT;
        passed = memtestFlashPass_f(pass) && passed;
    }
    flashVerifyFailureFatalSwap(verifyFailureFatal);
    if (quit != nullptr)
        *quit = pass.quit;
    return passed;
}
