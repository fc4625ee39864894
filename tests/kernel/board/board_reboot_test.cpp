// The reboot's preparation: the cache-flush sweep through the bus, the
// bounded release of a busy I2C bus with the watchdog tickled before each,
// then the watchdog set to reset at once.
#include <gtest/gtest.h>

#include <vector>

#include "board_page.h"
#include "board_services.h"
#include "board_test_model.h"

namespace {

constexpr uint32_t SWEEP_FIRST = 0x7C0000;
constexpr uint32_t SWEEP_LINES = 0x2000;
constexpr uint32_t LINE_BYTES = 32;

// The watchdog as the reboot leaves it: interrupt off, reset on expiry,
// the shortest period.
void ExpectWatchdogResetsAtOnce()
{
    const uint32_t tcr = BoardSprRead(BOARD_SPR_TCR);
    EXPECT_EQ(tcr & BOARD_TCR_WIE, 0u);
    EXPECT_EQ(tcr & BOARD_TCR_WRC_MASK, 0x20000000u);
    EXPECT_EQ(BoardWatchdogSelectorOf(tcr), BOARD_WATCHDOG_SELECTOR_SHORTEST);
}

using BoardRebootModel = BoardModelTest;

// A transfer left the bus held: one release's STOP frees it. The sweep
// reads each line through the bus, then flushes the same lines.
TEST_F(BoardRebootModel, OneReleaseFreesAHeldBusAndTheSweepGoesThroughTheBus)
{
    const uint32_t clearsBefore = BoardPageAttach()->clears.load();
    BoardModelI2cBusBusySet(TRUE);
    // The trace holds the first quarter of the sweep's reads and flushes.
    constexpr uint32_t traced = SWEEP_LINES / 4;
    BoardBusTraceStart(SWEEP_FIRST, SWEEP_FIRST + traced * LINE_BYTES - 1);
    EXPECT_EQ(BoardRebootPrepare(), 1u);
    const std::vector<boardBusAccessT> trace = BoardTraceTaken();
    EXPECT_EQ(BoardPageAttach()->clears.load(), clearsBefore + 1);
    EXPECT_EQ(BoardBusRead8(BOARD_I2C_STATUS) & BOARD_I2C_STATUS_BUS_BUSY, 0u);
    ExpectWatchdogResetsAtOnce();
    ASSERT_EQ(trace.size(), 2 * traced);
    for (uint32_t line = 0; line < traced; ++line) {
        const boardBusAccessT &read = trace[line];
        const boardBusAccessT &flush = trace[traced + line];
        EXPECT_EQ(read.address, SWEEP_FIRST + line * LINE_BYTES) << line;
        EXPECT_EQ(read.width, 1u);
        EXPECT_FALSE(read.write);
        EXPECT_EQ(flush.address, SWEEP_FIRST + line * LINE_BYTES) << line;
        EXPECT_EQ(flush.width, 0u);
    }

    // A free bus: no release, no tickle, the reset all the same.
    EXPECT_EQ(BoardRebootPrepare(), 0u);
    EXPECT_EQ(BoardPageAttach()->clears.load(), clearsBefore + 1);
    ExpectWatchdogResetsAtOnce();
}

// An I2C controller whose bus never frees, and the sweep window, as stubs
// on an otherwise empty bus.
struct stuckBoardT {
    uint8_t control = 0xDC;  // module on, interrupts, transmit, ack off: masks show
    std::vector<uint8_t> controlWrites;
    uint32_t dataReads = 0;
    std::vector<uint32_t> sweepReads;
};
stuckBoardT stuck_g;

uint32_t StuckI2cRead(void *, uint32_t offset, uint32_t)
{
    if (offset == BOARD_I2C_STATUS - BOARD_I2C_BASE)
        return BOARD_I2C_STATUS_BUS_BUSY;
    if (offset == BOARD_I2C_DATA - BOARD_I2C_BASE)
        ++stuck_g.dataReads;
    return offset == BOARD_I2C_CONTROL - BOARD_I2C_BASE ? stuck_g.control : 0;
}

void StuckI2cWrite(void *, uint32_t offset, uint32_t, uint32_t value)
{
    if (offset != BOARD_I2C_CONTROL - BOARD_I2C_BASE)
        return;
    stuck_g.control = static_cast<uint8_t>(value);
    stuck_g.controlWrites.push_back(stuck_g.control);
}

uint32_t SweepRead(void *, uint32_t offset, uint32_t)
{
    stuck_g.sweepReads.push_back(SWEEP_FIRST + offset);
    return 0;
}

void SweepWrite(void *, uint32_t, uint32_t, uint32_t) {}

// A bus stuck busy gets BOARD_REBOOT_RELEASES_MAX releases, each the whole
// sequence, then the watchdog is left to reset the board.
TEST(BoardRebootStuck, TenReleasesThenTheReset)
{
    BoardExpectInFreshProcess([&] {
        const boardModelDeviceT i2c{"i2c-stuck", BOARD_I2C_BASE, BOARD_I2C_BASE + 0x17,
                                    StuckI2cRead, StuckI2cWrite, nullptr};
        const boardModelDeviceT sweep{"sweep", SWEEP_FIRST,
                                      SWEEP_FIRST + SWEEP_LINES * LINE_BYTES - 1, SweepRead,
                                      SweepWrite, nullptr};
        ASSERT_TRUE(BoardBusDeviceAdd(&i2c));
        ASSERT_TRUE(BoardBusDeviceAdd(&sweep));
        EXPECT_EQ(BoardRebootPrepare(), BOARD_REBOOT_RELEASES_MAX);
        EXPECT_EQ(BoardPageAttach()->clears.load(), BOARD_REBOOT_RELEASES_MAX);
        ExpectWatchdogResetsAtOnce();

        ASSERT_EQ(stuck_g.sweepReads.size(), SWEEP_LINES);
        for (uint32_t line = 0; line < SWEEP_LINES; ++line)
            ASSERT_EQ(stuck_g.sweepReads[line], SWEEP_FIRST + line * LINE_BYTES) << line;

        // Off, on, START as master, STOP, off: from the control value 0xDC
        // the first time, from what the release left (0x04) after that.
        const std::vector<uint8_t> first = {0x1C, 0x9C, 0x24, 0xA4, 0x84, 0x04};
        const std::vector<uint8_t> later = {0x04, 0x84, 0x24, 0xA4, 0x84, 0x04};
        ASSERT_EQ(stuck_g.controlWrites.size(), 6 * BOARD_REBOOT_RELEASES_MAX);
        EXPECT_EQ(std::vector<uint8_t>(stuck_g.controlWrites.begin(),
                                       stuck_g.controlWrites.begin() + 6),
                  first);
        EXPECT_EQ(std::vector<uint8_t>(stuck_g.controlWrites.end() - 6,
                                       stuck_g.controlWrites.end()),
                  later);
        EXPECT_EQ(stuck_g.dataReads, 2 * BOARD_REBOOT_RELEASES_MAX);
    });
}

}  // namespace
