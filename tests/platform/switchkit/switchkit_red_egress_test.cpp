// RED on a congested egress queue with real frames in step mode: frames
// in on port 1 of the class-of-service board leave by VLAN 10 through port
// 4 at 10 Mbit/s, all into one queue, their bandwidth class by their DSCP
// (the premarking map). Offered at 16 Mbit/s, RED holds the queue near
// its thresholds and keeps the wire busy, drops red frames before green
// ones, and tail drop lets the queue fill to its limit.
#include <algorithm>

#include "switchkit_egress.h"
#include "switchkit_portlimits.h"
#include "switchkit_portmode.h"
#include "switchkit_red.h"
#include "switchkit_tcm_cos_board.h"

namespace {

using namespace switchkitcostest;

constexpr uint8_t QUEUE = 2;
constexpr uint8_t DSCP_GREEN = 0;  // drop precedence 0: bandwidth class 1
constexpr uint8_t DSCP_RED = 10;   // drop precedence 2: bandwidth class 3
constexpr uint32_t FRAME_BYTES = 1000;
constexpr uint32_t SPEED_10 = 0;  // corePortSpeedSet's code
// The port's rate in these frames: 10 Mbit/s over 1024 wire bytes.
constexpr double FRAMES_PER_MS = 10000.0 / (8 * (FRAME_BYTES + 24));
constexpr uint32_t QUEUE_LIMIT = 128;
constexpr uint32_t RED_SET = 1;
// The thresholds of a RED curve as it is made: class 1 from 100 to 120
// units of 256 bytes (25 to 30 of these frames), class 3 from 20 to 60.
const kitDropProfileT CURVE{{100, 60, 20}, {120, 100, 60}, {1, 1, 1}, 9};
constexpr double CLASS1_STOP_FRAMES = 120.0 * 256 / FRAME_BYTES;
constexpr double CLASS3_STOP_FRAMES = 60.0 * 256 / FRAME_BYTES;

struct offerT {
    uint32_t greenPerMs;
    uint32_t redPerMs;
};

// What a run of offered milliseconds saw.
struct runT {
    uint16_t longest = 0;  // the queue's length as each millisecond's frames came
    uint16_t shortest = 0xFFFF;
    uint64_t greenOut = 0;
    uint64_t redOut = 0;
};

class SwitchKitRedEgress : public SwitchKitCosPath {
protected:
    void SetUp() override
    {
        SwitchKitCosPath::SetUp();
        ActionSet(Marking(KIT_ACTION_MARK_FRAME_DSCP, 0));
        ASSERT_EQ(SwitchKitTestCosByDscpDpSet(skCosMapT::PREMARKING, DSCP_GREEN, 0, {DSCP_GREEN, 0, QUEUE, 0}), GT_OK);
        ASSERT_EQ(SwitchKitTestCosByDscpDpSet(skCosMapT::PREMARKING, DSCP_RED, 0, {DSCP_RED, 2, QUEUE, 0}), GT_OK);
        ASSERT_EQ(corePortSpeedAnSet(0, TAGGED_PORT, 0), GT_OK);
        ASSERT_EQ(corePortSpeedSet(0, TAGGED_PORT, SPEED_10), GT_OK);
        ASSERT_EQ(gtTxPort4TcMaxDescNumber(TAGGED_PORT, QUEUE, QUEUE_LIMIT / 16), GT_OK);
        for (uint8_t q = 0; q < SWITCHKIT_EGRESS_QUEUES; q++) {
            ASSERT_EQ(gtTxPortConfigTrafficClassDropProfileSet(RED_SET, q, CURVE), GT_OK);
        }
        ASSERT_EQ(gtTxPortBindPortToDropProfileSet(TAGGED_PORT, RED_SET), GT_OK);
        SwitchKitTestRedSeed(1);
        SwitchKitTestFramesTake();
    }

    static void Mode(uint32_t mode) { ASSERT_EQ(gtTxPortDropMode(TAGGED_PORT, mode), GT_OK); }

    static std::vector<uint8_t> Frame(uint8_t dscp)
    {
        const ipFlowT flow{.source = Ip(198, 18, 0, 1), .destination = Ip(198, 18, 0, 2), .tos = uint8_t(dscp << 2)};
        return UdpFrame(Station(9), HOST, flow, VID, FRAME_BYTES);
    }

    // The offer for a number of milliseconds: each millisecond its frames
    // in on port 1, then the clock on by 1 ms.
    static runT Offer(const offerT &offer, uint32_t ms)
    {
        const std::vector<uint8_t> green = Frame(DSCP_GREEN);
        const std::vector<uint8_t> red = Frame(DSCP_RED);
        runT run;
        for (uint32_t t = 0; t < ms; t++) {
            for (uint32_t n = 0; n < std::max(offer.greenPerMs, offer.redPerMs); n++) {
                if (n < offer.greenPerMs) {
                    EXPECT_EQ(SwitchKitPortFrameIn(0, IN_PORT, green.data(), uint32_t(green.size())), GT_OK);
                }
                if (n < offer.redPerMs) {
                    EXPECT_EQ(SwitchKitPortFrameIn(0, IN_PORT, red.data(), uint32_t(red.size())), GT_OK);
                }
            }
            SwitchKitTestStep();
            const uint16_t length = QueueLength();
            run.longest = std::max(run.longest, length);
            run.shortest = std::min(run.shortest, length);
            SwitchKitTestClockAdvance(1);
            for (const switchKitTestFrameT &f : SwitchKitTestFramesTake()) {
                if (f.device == 0 && f.port == TAGGED_PORT) {
                    (f.data[TAGGED_IP + 1] >> 2 == DSCP_RED ? run.redOut : run.greenOut)++;
                }
            }
        }
        return run;
    }

    static uint16_t QueueLength()
    {
        uint16_t n = 0;
        EXPECT_EQ(gtTxPortQGetDescNumber(TAGGED_PORT, QUEUE, &n), GT_OK);
        return n;
    }

    static switchKitEgressCountersT Counters()
    {
        switchKitEgressCountersT c{};
        EXPECT_EQ(SwitchKitEgressCountersGet(0, TAGGED_PORT, QUEUE, &c), GT_OK);
        return c;
    }
};

TEST_F(SwitchKitRedEgress, RedHoldsTheQueueNearItsThresholdsAndTailDropFillsItToItsLimit)
{
    Mode(SWITCHKIT_DROP_MODE_RED);
    Offer({2, 0}, 300);  // the queue rises to the thresholds
    const runT held = Offer({2, 0}, 1000);
    EXPECT_LT(held.longest, CLASS1_STOP_FRAMES + 4);
    EXPECT_GT(held.shortest, CLASS1_STOP_FRAMES - 8);
    // The queue never ran dry: the wire carried the port's rate.
    EXPECT_NEAR(double(held.greenOut), FRAMES_PER_MS * 1000, 3);
    switchKitEgressCountersT c = Counters();
    EXPECT_GT(c.redDropped[0], 0u);
    EXPECT_EQ(c.tailDropped, 0u);

    Mode(SWITCHKIT_DROP_MODE_TAIL);
    const runT filled = Offer({2, 0}, 300);
    EXPECT_EQ(filled.longest, QUEUE_LIMIT);
    const uint64_t redDropped = c.redDropped[0];
    c = Counters();
    EXPECT_GT(c.tailDropped, 0u);
    EXPECT_EQ(c.redDropped[0], redDropped);
}

TEST_F(SwitchKitRedEgress, RedFramesAreDroppedBeforeGreenOnes)
{
    Mode(SWITCHKIT_DROP_MODE_RED);
    const runT run = Offer({1, 1}, 1300);
    const runT drained = Offer({0, 0}, 100);
    // Class 3 stops at 60 units, long before class 1 starts at 100.
    EXPECT_LT(run.longest, CLASS3_STOP_FRAMES + 4);
    EXPECT_EQ(run.greenOut + drained.greenOut, 1300u);
    const switchKitEgressCountersT c = Counters();
    EXPECT_EQ(c.redDropped[0], 0u);
    EXPECT_GT(c.redDropped[2], 0u);
    EXPECT_EQ(c.tailDropped, 0u);
    // Red frames take what the wire has left.
    EXPECT_NEAR(double(run.redOut + drained.redOut), (FRAMES_PER_MS - 1) * 1400, 40);
}

}  // namespace
