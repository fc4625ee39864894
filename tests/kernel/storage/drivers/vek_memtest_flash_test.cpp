// The flash memory test on the board's flash model, over a file-system
// area of 20 blocks (the reserved area takes the rest of the flash).
#include <array>

#include "board_model_flash.h"
#include "drflsmtd.h"
#include "drnvs_test_board.h"
#include "vek_memtest.h"

namespace {

constexpr uint32_t BLOCK = 0x20000;
constexpr uint32_t FILE_SYSTEM_BLOCKS = 20;
constexpr flashConfigT FLASH_CONFIG {
    76, 1, 0xF8000000, 0x02000000, 0, 0, 0, 0, {}, 2, 0xFFFFFFFF, 0,
    0x02000000 - (FILE_SYSTEM_BLOCKS + 2) * BLOCK, BLOCK, 0};

const std::string TITLE =
    "\r\n  Testing 2MB starting at offset 00000000h (file system area of Flash):";
const std::string RANDOM = "\r\n  Testing with pseudorandom data... ";
const std::string COMPLEMENT = "\r\n  Testing with complemented pseudorandom data... ";
// A letter on every second of the 20 blocks.
const std::string WRITING(10, 'w');
const std::string READING(10, 'r');

// A cell of block 3 that loses one bit after the first pass's write phase
// (the 20th key poll), as a weak cell would.
constexpr uint32_t WEAK_ADDRESS = 0xF8000000 + 3 * BLOCK + 0x1235;

int32_t WeakCellAt(uint32_t poll)
{
    if (poll != FILE_SYSTEM_BLOCKS)
        return 0;
    const uint32_t word = WEAK_ADDRESS & ~1u;
    const uint16_t value = BoardBusRead16(word);
    // The lowest bit set in the cell's byte; programming can only clear it.
    const uint16_t cell = WEAK_ADDRESS & 1 ? value & 0xFF : value >> 8;
    const uint16_t bit = static_cast<uint16_t>((cell & -cell) << (WEAK_ADDRESS & 1 ? 0 : 8));
    BoardBusWrite16(word, 0x40);
    BoardBusWrite16(word, static_cast<uint16_t>(value & ~bit));
    BoardBusWrite16(word, 0xFF);
    BoardBusWrite16(word, 0xFF);
    return 0;
}

class FlashMemoryTest : public NvsTestBoard {
protected:
    void SetUp() override
    {
        NvsTestBoard::SetUp();
        const std::string flash = (directory_ / BOARD_FLASH_FILE_NAME).string();
        const boardModelFlashConfigT model {flash.c_str(), 2, 0};
        ASSERT_TRUE(BoardModelFlashAttach(&model));
        ASSERT_EQ(flashMtdInitialise(&FLASH_CONFIG, FALSE), 0u);
        ASSERT_TRUE(flashFallbackResize(0));
        ASSERT_EQ(flashInstanceGet()->filesystemSize, FILE_SYSTEM_BLOCKS * BLOCK);
        nvsTestConsole() = {};
    }
};

TEST_F(FlashMemoryTest, BothPassesCoverTheFileSystemArea)
{
    BOOL quit = TRUE;
    EXPECT_TRUE(flashMemoryTest(&quit));
    EXPECT_FALSE(quit);
    EXPECT_EQ(nvsTestConsole().printed, TITLE + RANDOM + WRITING + READING + " OK" + COMPLEMENT +
                                            WRITING + READING + " OK");
    EXPECT_EQ(nvsTestConsole().kicks, 2 * FILE_SYSTEM_BLOCKS) << "one after each erase";
    EXPECT_EQ(nvsTestConsole().keyPolls, 4 * FILE_SYSTEM_BLOCKS);
    // The complement of the first pseudorandom value (0x0458) opens the area;
    // the fallback area behind it is untouched.
    EXPECT_EQ(BoardBusRead16(0xF8000000), 0xFBA7);
    EXPECT_EQ(BoardBusRead32(0xF8000000 + FILE_SYSTEM_BLOCKS * BLOCK), 0x46424153u);
    EXPECT_TRUE(flashVerifyFailureFatalSwap(TRUE)) << "restored after the test";
}

TEST_F(FlashMemoryTest, QuitInTheFirstPassSkipsTheRest)
{
    nvsTestConsole().keyAt = [](uint32_t poll) -> int32_t { return poll == 3 ? 'q' : 0; };
    BOOL quit = FALSE;
    EXPECT_TRUE(flashMemoryTest(&quit));
    EXPECT_TRUE(quit);
    EXPECT_EQ(nvsTestConsole().printed, TITLE + RANDOM + "ww Quit");
    EXPECT_EQ(nvsTestConsole().keyPolls, 3u);
    nvsTestConsole() = {};
    nvsTestConsole().keyAt = [](uint32_t poll) -> int32_t {
        return poll == FILE_SYSTEM_BLOCKS + 1 ? 'Q' : 0;
    };
    EXPECT_TRUE(flashMemoryTest(nullptr));
    EXPECT_EQ(nvsTestConsole().printed, TITLE + RANDOM + WRITING + "r Quit");
}

TEST_F(FlashMemoryTest, WeakCellPrintsOneCompareError)
{
    const uint8_t expected = [] {
        std::array<uint8_t, 0x1236> pattern {};
        memtestPatternStart(MEMTEST_PATTERN_RANDOM, 1);
        for (uint32_t block = 0; block < 3; block++)
            for (uint32_t piece = 0; piece < BLOCK; piece += 512)
                memtestFillPattern(pattern.data(), 512, MEMTEST_PATTERN_RANDOM, 0);
        memtestFillPattern(pattern.data(), pattern.size(), MEMTEST_PATTERN_RANDOM, 0);
        return pattern[0x1235];
    }();
    ASSERT_NE(expected, 0) << "the cell needs a bit to lose";
    const uint8_t weak = static_cast<uint8_t>(expected & (expected - 1));
    nvsTestConsole().keyAt = WeakCellAt;
    BOOL quit = TRUE;
    EXPECT_FALSE(flashMemoryTest(&quit));
    EXPECT_FALSE(quit);
    char line[80];
    snprintf(line, sizeof(line), "\r\n   Compare error: address F8061235  read %02Xh  expected %02Xh ",
             weak, expected);
    EXPECT_EQ(nvsTestConsole().printed, TITLE + RANDOM + WRITING + "rr" + line + "rrrrrrrr" +
                                            COMPLEMENT + WRITING + READING + " OK");
}

TEST_F(FlashMemoryTest, NeedsTheFlashDriver)
{
    flashConfigT other = FLASH_CONFIG;
    other.configVersion = 2;
    ASSERT_EQ(flashMtdInitialise(&other, FALSE), 1u);
    BOOL quit = TRUE;
    EXPECT_FALSE(flashMemoryTest(&quit));
    EXPECT_FALSE(quit);
    EXPECT_EQ(nvsTestConsole().printed, "");
}

}  // namespace
