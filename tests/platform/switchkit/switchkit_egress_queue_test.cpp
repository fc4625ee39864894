// A port's egress queues in step mode with real frames: frames leave at
// once while the port keeps up, then wait and leave at the port's speed
// counted in wire bytes; strict priority; queue and port limits (tail
// drop) and their counters as the model shows them; stopped queues and the
// flush; and on the device's own thread, queued frames leaving at their
// time.
#include <chrono>
#include <map>
#include <numeric>
#include <string>
#include <thread>

#include "switchkit_egress_board.h"
#include "switchkit_modelint.h"

namespace {

using namespace switchkitegresstest;

TEST_F(SwitchKitEgress, AnUncongestedPortSendsEveryFrameAtOnce)
{
    Send(3, 100, 200);
    EXPECT_EQ(Left().size(), 100u) << "a gigabit port keeps up without the clock moving";
    const switchKitEgressCountersT c = Counters(3);
    EXPECT_EQ(c.enqueued, 100u);
    EXPECT_EQ(c.transmitted, 100u);
    EXPECT_EQ(c.tailDropped, 0u);
    EXPECT_EQ(QueueLength(3), 0);
}

TEST_F(SwitchKitEgress, QueuedFramesLeaveAtThePortsSpeedInWireBytes)
{
    struct caseT {
        uint32_t speed;  // with negotiation off; NEGOTIATED: on
        uint32_t mbps;
        uint32_t length;
        uint64_t ms;  // how long the clock moves on
    };
    constexpr uint32_t NEGOTIATED = 99;
    const caseT cases[] = {{SPEED_10, 10, 1000, 100},
                           {SPEED_10, 10, 60, 20},
                           {SPEED_100, 100, 1500, 10},
                           {NEGOTIATED, 1000, 1500, 2}};  // the fastest of a gigabit device
    for (const caseT &c : cases) {
        SCOPED_TRACE(testing::Message() << c.mbps << " Mbit/s, " << c.length << "-byte frames");
        if (c.speed == NEGOTIATED) {
            ASSERT_EQ(corePortSpeedAnSet(0, OUT_PORT, 1), GT_OK);
        } else {
            SpeedSet(c.speed);
        }
        constexpr uint32_t burst = 400;
        Send(0, burst, c.length);
        // What the port's 2 ms transmit FIFO takes goes at once; the rest
        // waits for the wire.
        const double wire = WireMicroseconds(c.length, c.mbps);
        const size_t atOnce = Left().size();
        EXPECT_NEAR(double(atOnce), 2000 / wire + 1, 1);
        EXPECT_EQ(QueueLength(0), burst - atOnce);
        const size_t later = Left(c.ms).size();
        EXPECT_NEAR(double(atOnce + later), (double(c.ms) * 1000 + 2000) / wire + 1, 1);
        Left(1000);
        EXPECT_EQ(Counters(0).transmitted, Counters(0).enqueued);
        ASSERT_EQ(gtTxPortQueuesFlush(OUT), GT_OK);
        Left(1000);
    }
}

TEST_F(SwitchKitEgress, StrictQueuesLeaveHighestFirst)
{
    SpeedSet(SPEED_10);
    Send(2, 10);
    Send(7, 10);
    Send(5, 10);
    std::vector<uint8_t> order = Left();
    const std::vector<uint8_t> more = Left(1000);
    order.insert(order.end(), more.begin(), more.end());
    std::vector<uint8_t> expected(3, 2);  // into the FIFO before the others came
    expected.insert(expected.end(), 10, 7);
    expected.insert(expected.end(), 10, 5);
    expected.insert(expected.end(), 7, 2);
    EXPECT_EQ(order, expected);
}

TEST_F(SwitchKitEgress, AFullQueueOrPortDropsAtItsTail)
{
    SpeedSet(SPEED_10);
    // Queue 2 holds 16 descriptors (one unit of 16).
    ASSERT_EQ(gtTxPort4TcMaxDescNumber(OUT, 2, 1), GT_OK);
    uint16_t limit = 0;
    ASSERT_EQ(gtTxPortQGetMaxDescNumber(0, OUT_PORT, 2, &limit), GT_OK);
    EXPECT_EQ(limit, 1);
    Send(2, 100);
    EXPECT_EQ(Left().size(), 3u);
    EXPECT_EQ(QueueLength(2), 16);
    EXPECT_EQ(Counters(2).tailDropped, 81u);
    EXPECT_EQ(Left(1000).size(), 16u) << "what the queue held leaves";
    // The model's counter display (boardctl switch counters) shows them.
    std::vector<switchKitControlCountersT> shown;
    std::string reason;
    ASSERT_EQ(skModelCounters(nullptr, &shown, &reason), GT_OK);
    std::map<std::string, uint64_t> port;
    for (const switchKitControlCountersT &c : shown) {
        if (c.port && c.device == 0 && c.portNumber == OUT_PORT) {
            for (const switchKitControlCountT &count : c.counts) {
                port[count.name] = count.value;
            }
        }
    }
    EXPECT_EQ(port["q2Enqueued"], 19u);
    EXPECT_EQ(port["q2TailDropped"], 81u);
    EXPECT_EQ(port["q2Transmitted"], 19u);
    EXPECT_EQ(port["q2Length"], 0u);
    EXPECT_FALSE(port.contains("q1Enqueued")) << "queues that took nothing are left out";

    // The port's limit of 16 over all its queues.
    ASSERT_EQ(gtTxPortMaxDescNumber(OUT, 1), GT_OK);
    ASSERT_EQ(gtTxPortGetMaxDescNumber(0, OUT_PORT, &limit), GT_OK);
    EXPECT_EQ(limit, 1);
    Send(5, 10);
    Send(6, 10);
    uint16_t portLength = 0;
    ASSERT_EQ(gtTxPortGetDescNumber(OUT, &portLength), GT_OK);
    EXPECT_EQ(portLength, 16);
    EXPECT_EQ(Counters(5).tailDropped + Counters(6).tailDropped, 20u - 3 - 16);
    Left(1000);

    // A queue of no descriptors takes nothing, however idle its port.
    ASSERT_EQ(gtTxPort4TcMaxDescNumber(OUT, 3, 0), GT_OK);
    Send(3, 2);
    EXPECT_TRUE(Left(1000).empty());
    EXPECT_EQ(Counters(3).tailDropped, 2u);
}

TEST_F(SwitchKitEgress, AStoppedQueueTakesNothingAndHoldsWhatItHasUntilStartedOrFlushed)
{
    SpeedSet(SPEED_10);
    Send(1, 10);
    EXPECT_EQ(Left().size(), 3u);
    ASSERT_EQ(gtTxPortQueueTxEnable(OUT, 1, 0), GT_OK);
    switchKitPathCountersT before{}, after{};
    ASSERT_EQ(SwitchKitPathCountersGet(0, &before), GT_OK);
    Send(1, 4);
    ASSERT_EQ(SwitchKitPathCountersGet(0, &after), GT_OK);
    EXPECT_EQ(after.egressDropped - before.egressDropped, 4u) << "a stopped queue takes no frame";
    Send(4, 5);
    EXPECT_EQ(Left(1000), std::vector<uint8_t>(5, 4)) << "the port's other queues go on";
    EXPECT_EQ(QueueLength(1), 7);
    ASSERT_EQ(gtTxPortQueueTxEnable(OUT, 1, 1), GT_OK);
    EXPECT_EQ(Left().size(), 3u) << "started again, it sends at the port's speed from now";
    EXPECT_EQ(Left(1000).size(), 4u);

    Send(6, 20);
    Left();
    ASSERT_EQ(gtTxPortQueuesFlush(OUT), GT_OK);
    EXPECT_EQ(QueueLength(6), 0);
    EXPECT_TRUE(Left(1000).empty());
    Send(6, 1);
    EXPECT_EQ(Left().size(), 1u) << "a flushed port sends again";
}

TEST_F(SwitchKitEgress, OnItsThreadTheDeviceSendsQueuedFramesWhenTheirTimeComes)
{
    SpeedSet(SPEED_10);
    ASSERT_EQ(SwitchKitPathThreadsStart(), GT_OK);
    constexpr uint32_t frames = 40;  // 33 ms of the wire
    Send(3, frames);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Counters(3).transmitted < frames && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    SwitchKitPathThreadsStop();
    std::vector<uint32_t> order;
    for (const switchKitTestFrameT &f : SwitchKitTestFramesTake()) {
        if (f.port == OUT_PORT) {
            order.push_back(f.data[SEQUENCE_BYTE]);
        }
    }
    std::vector<uint32_t> expected(frames);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(order, expected) << "every frame, in order, without a frame or call to wake the thread";
}

TEST_F(SwitchKitEgress, CallsRefuseAnotherPortQueueOrValue)
{
    uint32_t rate = 2000;
    uint16_t n = 0;
    EXPECT_EQ(gtTxPortQSetWrrProfile(OUT, 8, 1), GT_BAD_PARAM);
    EXPECT_EQ(gtTxPortQSetWrrProfile(OUT, 1, 0), GT_BAD_PARAM);
    EXPECT_EQ(gtTxPortQSetArbGroup(OUT, 1, 3), GT_BAD_PARAM);
    EXPECT_EQ(gtTxPortQSetArbGroup(0x3F, 1, 2), GT_BAD_PARAM);
    EXPECT_EQ(gtTxPortQSetShaperProfile(OUT, 1, 4, &rate), GT_BAD_PARAM);
    EXPECT_EQ(gtTxPortQSetShaperProfile(OUT, 1, 3, nullptr), GT_BAD_PARAM);
    EXPECT_EQ(gtTxPortQShaperEnable(OUT, 1, 2), GT_BAD_PARAM);
    EXPECT_EQ(gtTxPortQueueTxEnable(OUT, 9, 1), GT_BAD_PARAM);
    EXPECT_EQ(gtTxPortQGetDescNumber(OUT, 8, &n), GT_BAD_PARAM);
    EXPECT_EQ(gtTxPortQGetMaxDescNumber(0, 200, 0, &n), GT_BAD_PARAM);
    EXPECT_EQ(gtTxPort4TcMaxDescNumber(OUT, 8, 1), GT_BAD_PARAM);
    switchKitEgressCountersT c{};
    EXPECT_EQ(SwitchKitEgressCountersGet(0, OUT_PORT, 8, &c), GT_BAD_PARAM);
}

}  // namespace
