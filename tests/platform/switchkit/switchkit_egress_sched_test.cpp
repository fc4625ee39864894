// How a port's queues share its wire, in step mode with real frames:
// weighted queues by their weights inside a group, the two weighted groups
// equally, strict queues before both; a queue's shaper caps its rate and
// leaves the others the wire.
#include "switchkit_egress_board.h"

namespace {

using namespace switchkitegresstest;

TEST_F(SwitchKitEgress, WeightedQueuesShareThePortByTheirWeights)
{
    struct caseT {
        const char *what;
        uint32_t groupOf1, groupOf3;
        uint8_t weightOf1, weightOf3;
        double ratio;  // queue 1's frames to queue 3's
    };
    const caseT cases[] = {
        {"weights 30 and 10 in one group", SWITCHKIT_ARB_WRR0, SWITCHKIT_ARB_WRR0, 30, 10, 3.0},
        {"equal weights", SWITCHKIT_ARB_WRR1, SWITCHKIT_ARB_WRR1, 6, 6, 1.0},
        {"two groups share equally whatever their weights", SWITCHKIT_ARB_WRR0, SWITCHKIT_ARB_WRR1, 30, 10, 1.0},
    };
    SpeedSet(SPEED_10);
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(gtTxPortQSetArbGroup(OUT, 1, c.groupOf1), GT_OK);
        ASSERT_EQ(gtTxPortQSetArbGroup(OUT, 3, c.groupOf3), GT_OK);
        ASSERT_EQ(gtTxPortQSetWrrProfile(OUT, 1, c.weightOf1), GT_OK);
        ASSERT_EQ(gtTxPortQSetWrrProfile(OUT, 3, c.weightOf3), GT_OK);
        Send(1, 400);
        Send(3, 400);
        Left();
        // About 200 frames' time, both queues backlogged throughout.
        const std::vector<uint8_t> out = Left(160);
        const double ratio = double(CountOf(out, 1)) / double(CountOf(out, 3));
        EXPECT_NEAR(ratio, c.ratio, c.ratio * 0.05) << CountOf(out, 1) << " : " << CountOf(out, 3);
        EXPECT_NEAR(double(out.size()), 160000 / WireMicroseconds(1000, 10), 2) << "together the port's rate";
        ASSERT_EQ(gtTxPortQueuesFlush(OUT), GT_OK);
        Left(1000);
    }
}

TEST_F(SwitchKitEgress, StrictQueuesGoBeforeWeightedOnes)
{
    SpeedSet(SPEED_10);
    ASSERT_EQ(gtTxPortQSetArbGroup(OUT, 6, SWITCHKIT_ARB_WRR0), GT_OK);
    ASSERT_EQ(gtTxPortQSetArbGroup(OUT, 7, SWITCHKIT_ARB_WRR1), GT_OK);
    Send(6, 10);
    Send(7, 10);
    Send(0, 10);  // strict, the lowest queue
    Left();
    const std::vector<uint8_t> out = Left(1000);
    ASSERT_EQ(out.size(), 27u);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 10), std::vector<uint8_t>(10, 0));
}

TEST_F(SwitchKitEgress, AShaperCapsItsQueueAndLeavesTheWireToTheOthers)
{
    // 1000-byte frames offered at 8 Mbit/s to a gigabit port, queue 5
    // shaped to 2000 kbit/s.
    uint32_t rate = 2000;
    ASSERT_EQ(gtTxPortQSetShaperProfile(OUT, 5, 3, &rate), GT_OK);
    EXPECT_EQ(rate, 2000u);
    ASSERT_EQ(gtTxPortQShaperEnable(OUT, 5, 1), GT_OK);
    size_t shaped = 0, other = 0;
    for (uint32_t ms = 0; ms < 1000; ms++) {
        Send(5, 1);
        if (ms % 10 == 0) {
            Send(2, 1);
        }
        const std::vector<uint8_t> out = Left(1);
        shaped += CountOf(out, 5);
        other += CountOf(out, 2);
    }
    // Frame bytes with CRC at the shaper's rate.
    EXPECT_NEAR(double(shaped), 2000000.0 / (1004 * 8), 2000000.0 / (1004 * 8) * 0.02);
    EXPECT_EQ(other, 100u) << "an unshaped queue's frames pass at once";
    EXPECT_EQ(QueueLength(5), 1000 - shaped);

    ASSERT_EQ(gtTxPortQShaperEnable(OUT, 5, 0), GT_OK);
    EXPECT_EQ(Left(10).size(), 1000 - shaped) << "the shaper off, the queue drains at the port's speed";

    rate = 20000000;
    ASSERT_EQ(gtTxPortQSetShaperProfile(OUT, 5, 3, &rate), GT_OK);
    EXPECT_EQ(rate, 1000000u) << "up to a gigabit at speed argument 3";
    rate = 20000000;
    ASSERT_EQ(gtTxPortQSetShaperProfile(OUT, 5, 6, &rate), GT_OK);
    EXPECT_EQ(rate, 10000000u);
    rate = 0;
    EXPECT_EQ(gtTxPortQSetShaperProfile(OUT, 5, 3, &rate), GT_BAD_PARAM);
}

TEST_F(SwitchKitEgress, ANewShaperRateHoldsNoFrameToTheOldRatesSpacing)
{
    uint32_t rate = 8;  // a 1000-byte frame's time: about a second
    ASSERT_EQ(gtTxPortQSetShaperProfile(OUT, 5, 3, &rate), GT_OK);
    ASSERT_EQ(gtTxPortQShaperEnable(OUT, 5, 1), GT_OK);
    Send(5, 2);
    EXPECT_EQ(Left().size(), 1u);
    EXPECT_EQ(Left(500).size(), 0u);
    rate = 2000;
    ASSERT_EQ(gtTxPortQSetShaperProfile(OUT, 5, 3, &rate), GT_OK);
    EXPECT_EQ(Left().size(), 1u) << "the new rate lets it go now";
}

}  // namespace
