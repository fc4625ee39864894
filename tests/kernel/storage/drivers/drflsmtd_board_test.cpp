// The StrataFlash model the driver runs on, driven by raw bus commands:
// identifier codes of both chips, programming that only clears bits, the
// status of a broken buffer sequence, and what attaching accepts.
#include "drflsmtd_test_board.h"

namespace {

using FlashModel = FlashTestBoard;

constexpr uint32_t BASE = BOARD_FLASH_BASE;

TEST_F(FlashModel, ChipsAnswerTheirCodesAndStatus)
{
    Attach();
    for (uint32_t chip : {BASE, BASE + BOARD_FLASH_CHIP_SIZE}) {
        BoardBusWrite16(chip, 0x90);
        EXPECT_EQ(BoardBusRead16(chip), 0x89);
        EXPECT_EQ(BoardBusRead16(chip + 2), 0x18);
        BoardBusWrite16(chip, 0xFF);
        EXPECT_EQ(BoardBusRead32(chip), 0xFFFFFFFFu) << "erased array";
    }
    // Chip 1 in identifier mode leaves chip 0 reading its array.
    BoardBusWrite16(BASE + BOARD_FLASH_CHIP_SIZE, 0x90);
    EXPECT_EQ(BoardBusRead16(BASE), 0xFFFF);
    BoardBusWrite16(BASE + BOARD_FLASH_CHIP_SIZE, 0xFF);

    // Programming only clears bits.
    BoardBusWrite16(BASE + 0x10, 0x40);
    BoardBusWrite16(BASE + 0x10, 0xF00F);
    EXPECT_EQ(BoardBusRead16(BASE + 0x10), 0x80) << "status after a program";
    BoardBusWrite16(BASE + 0x10, 0x40);
    BoardBusWrite16(BASE + 0x10, 0x0FFF);
    BoardBusWrite16(BASE, 0xFF);
    EXPECT_EQ(BoardBusRead16(BASE + 0x10), 0x000F);
    EXPECT_EQ(FileBytes(0x10, 2), (std::vector<uint8_t> {0x00, 0x0F}));

    // A buffer whose data leaves its 32-byte line is a sequence error,
    // programs nothing, and stays reported until cleared.
    BoardBusWrite16(BASE, 0xE8);
    EXPECT_EQ(BoardBusRead16(BASE), 0x80) << "buffer available";
    BoardBusWrite16(BASE, 1);
    BoardBusWrite16(BASE + 0x3E, 0x1234);
    BoardBusWrite16(BASE + 0x40, 0x5678);
    BoardBusWrite16(BASE, 0xD0);
    EXPECT_EQ(BoardBusRead16(BASE), 0xB0);
    BoardBusWrite16(BASE, 0x50);
    EXPECT_EQ(BoardBusRead16(BASE), 0x80);
    // So is a count beyond the 16 words of the buffer.
    BoardBusWrite16(BASE, 0xE8);
    BoardBusWrite16(BASE, 16);
    EXPECT_EQ(BoardBusRead16(BASE), 0xB0);
    BoardBusWrite16(BASE, 0x50);
    BoardBusWrite16(BASE, 0xFF);
    EXPECT_EQ(BoardBusRead32(BASE + 0x3C), 0xFFFFFFFFu);
    EXPECT_EQ(BoardBusRead16(BASE + 0x40), 0xFFFF);
}

TEST_F(FlashModel, AttachKeepsTheFileAndRefusesWhatItCannotServe)
{
    Attach();
    BoardBusWrite16(BASE + 0x20, 0x40);
    BoardBusWrite16(BASE + 0x20, 0xAB00);
    BoardBusWrite16(BASE, 0xFF);
    Attach();  // a power cycle on the same file
    EXPECT_EQ(BoardBusRead8(BASE + 0x20), 0xAB);

    const std::string path = FlashFile();
    const std::string small = (directory_ / "small.bin").string();
    FILE *file = fopen(small.c_str(), "w");
    ASSERT_NE(file, nullptr);
    fputs("not a flash", file);
    fclose(file);
    struct {
        const char *what;
        boardModelFlashConfigT config;
    } const refused[] = {
        {"wrong size", {small.c_str(), 2, 0}},
        {"bus width", {path.c_str(), 4, 0}},
        {"window not a power of two", {path.c_str(), 2, 0x300000}},
        {"window below a block", {path.c_str(), 2, 0x10000}},
        {"no file", {nullptr, 2, 0}},
    };
    for (const auto &test : refused)
        EXPECT_FALSE(BoardModelFlashAttach(&test.config)) << test.what;
    EXPECT_EQ(BoardBusRead8(BASE + 0x20), 0xAB) << "the flash as it was";
}

}  // namespace

namespace {

// Runs of writes and reads made in one call act as their single accesses
// would, and with the trace on they are its single accesses.
TEST_F(FlashModel, RunsOfAccessesActAsTheirSingleAccesses)
{
    Attach();
    for (const bool traced : {false, true}) {
        const uint32_t line = BASE + (traced ? 0x40 : 0x80);
        if (traced)
            BoardBusTraceStart(BASE, BASE + BOARD_FLASH_CHIP_SIZE - 1);
        // A buffer of three words written as one run.
        BoardBusWrite16(line, 0xE8);
        BoardBusWrite16(line, 2);
        const uint32_t words[] = {0x1234, 0x5678, 0x9ABC};
        BoardBusWriteUnits(line, 2, words, 3);
        BoardBusWrite16(line, 0xD0);
        EXPECT_EQ(BoardBusRead16(line), 0x80);
        // In status mode the first read differs from erased and ends it.
        EXPECT_EQ(BoardBusMatchUnits(line + 6, 2, 0xFFFF, 100), 0u);
        BoardBusWrite16(line, 0xFF);
        EXPECT_EQ(FileBytes(line - BASE, 6),
                  (std::vector<uint8_t> {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}));
        // Erased words up to the programmed ones, which end the match.
        EXPECT_EQ(BoardBusMatchUnits(line - 8, 2, 0xFFFF, 100), 4u);
        EXPECT_EQ(BoardBusMatchUnits(line + 6, 2, 0xFFFF, 5), 5u);
        if (traced) {
            BoardBusTraceStop();
            std::vector<boardBusAccessT> accesses(64);
            accesses.resize(BoardBusTraceGet(accesses.data(), 64));
            // 2 + 3 + 1 writes, the status, the match's one read, the
            // write, 4 + 1 reads and 5 reads.
            ASSERT_EQ(accesses.size(), 19u);
            EXPECT_EQ(accesses[3].address, line + 2);
            EXPECT_EQ(accesses[3].value, 0x5678u);
            // The match reads the first programmed word and stops there.
            EXPECT_EQ(accesses[13].address, line);
            EXPECT_EQ(accesses[13].write, FALSE);
            EXPECT_EQ(accesses[14].address, line + 6);
        }
    }
}

}  // namespace
