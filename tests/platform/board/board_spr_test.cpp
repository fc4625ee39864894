// The special registers and the PLL status: the time base from the PLL
// ratio, TSR write-one-to-clear with watchdog clears, TCR, and the
// watchdog selector.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "board_model.h"
#include "board_page.h"
#include "board_test_child.h"

namespace {

// The child's side: one PLL ratio, "ratio pllStatus timeBaseHz".
TEST(BoardModelChild, Pll)
{
    const char *childCase = boardtest::ChildCase();
    if (childCase == nullptr)
        GTEST_SKIP() << "runs as a child of BoardSpr tests";
    uint32_t ratio = 0, status = 0, hz = 0;
    ASSERT_EQ(sscanf(childCase, "%u %u %u", &ratio, &status, &hz), 3);
    const boardModelConfigT config {ratio};
    ASSERT_TRUE(BoardModelInitialise(&config));
    const boardModelConfigT other {ratio == 8 ? 4u : 8u};
    EXPECT_TRUE(BoardModelInitialise(&other)) << "a later call changes nothing";
    EXPECT_EQ(BoardBusRead32(BOARD_PLL_STATUS), status);
    EXPECT_EQ(BoardPageAttach()->timeBaseHz.load(), hz);
    const uint32_t before = BoardSprRead(BOARD_SPR_TBL_READ);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const uint32_t after = BoardSprRead(BOARD_SPR_TBL_READ);
    if (hz == 0)
        EXPECT_EQ(after, 0u);
    else
        EXPECT_GT(after, before);
}

TEST(BoardSpr, PllStatusAndTimeBasePerRatio)
{
    struct {
        uint32_t ratio;
        uint32_t status;
        uint32_t timeBaseHz;
    } const cases[] = {
        {2, 4, 8333250},    {3, 6, 12499875},  {4, 8, 16666500},  {5, 10, 20833125},
        {6, 12, 24999750},  {8, 16, 33333000}, {9, 18, 37499625}, {10, 20, 41666250},
        {12, 24, 49999500}, {16, 32, 66666000}, {7, 14, 0},       {0, 0, 0},
        {17, 34, 0},
    };
    for (const auto &c : cases) {
        const std::string childCase = std::to_string(c.ratio) + " " + std::to_string(c.status) +
                                      " " + std::to_string(c.timeBaseHz);
        EXPECT_TRUE(boardtest::RunChild("BoardModelChild.Pll", childCase)) << "ratio " << c.ratio;
    }
}

TEST(BoardSpr, TimeBaseUpperAndLowerAgree)
{
    const boardModelConfigT config {8};
    ASSERT_TRUE(BoardModelInitialise(&config));
    const uint32_t upper = BoardSprRead(BOARD_SPR_TBU_READ);
    const uint32_t lower = BoardSprRead(BOARD_SPR_TBL_READ);
    const uint64_t ticks = (static_cast<uint64_t>(upper) << 32) | lower;
    EXPECT_GT(ticks, 0u);
    EXPECT_EQ(BoardSprRead(1), 0u) << "another number reads 0";
}

TEST(BoardSpr, TsrClearsBitsWrittenAndEnwCountsAClear)
{
    boardPageT *page = BoardPageAttach();
    constexpr uint32_t other = 0x08000000;
    page->tsr.store(BOARD_TSR_ENW | BOARD_TSR_WIS | other);
    const uint32_t clears = page->clears.load();

    BoardSprWrite(BOARD_SPR_TSR, BOARD_TSR_WIS);
    EXPECT_EQ(BoardSprRead(BOARD_SPR_TSR), BOARD_TSR_ENW | other);
    EXPECT_EQ(page->clears.load(), clears) << "only ENW counts as a clear";

    BoardSprWrite(BOARD_SPR_TSR, BOARD_TSR_ENW | BOARD_TSR_WIS);
    EXPECT_EQ(BoardSprRead(BOARD_SPR_TSR), other);
    EXPECT_EQ(page->clears.load(), clears + 1);
    EXPECT_NE(page->clearedAtNs.load(), 0u);

    // Writing ENW when it is already clear is still a clear.
    BoardSprWrite(BOARD_SPR_TSR, BOARD_TSR_ENW);
    EXPECT_EQ(page->clears.load(), clears + 2);
    page->tsr.store(0);
}

TEST(BoardSpr, TcrIsThePageRegister)
{
    boardPageT *page = BoardPageAttach();
    BoardSprWrite(BOARD_SPR_TCR, 0xE8160000);
    EXPECT_EQ(page->tcr.load(), 0xE8160000u);
    page->tcr.store(0x28000000);
    EXPECT_EQ(BoardSprRead(BOARD_SPR_TCR), 0x28000000u);
    BoardSprWrite(BOARD_SPR_TCR, 0);
}

TEST(BoardSpr, WatchdogSelectorOfTcr)
{
    struct {
        uint32_t tcr;
        uint32_t selector;
    } const cases[] = {
        {0x00000000, 0},  {0x40000000, 1},  {0x80000000, 2},  {0xC0000000, 3},
        {0x00020000, 4},  {0x001E0000, 60}, {0xC01E0000, 63}, {0x68000000, 1},
        {0x3FE1FFFF, 0},  {0x80140000, 42},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BoardWatchdogSelectorOf(c.tcr), c.selector) << std::hex << c.tcr;
    // Every selector survives being placed in WP and WPEXT and read back.
    for (uint32_t selector = 0; selector < 64; selector++) {
        const uint32_t tcr = (selector & 3) << 30 | (selector >> 2) << 17;
        EXPECT_EQ(tcr & ~(BOARD_TCR_WP_MASK | BOARD_TCR_WPEXT_MASK), 0u);
        EXPECT_EQ(BoardWatchdogSelectorOf(tcr | BOARD_TCR_WIE | BOARD_TCR_WRC_MASK), selector);
    }
}

}  // namespace
