// A port's egress queues under traffic on the model's own threads while
// the kit's calls regroup, reweigh, shape, stop, start and flush them and
// read their lengths and counters. Built with ThreadSanitizer, which
// reports any race between the calls and the data path; once the calls
// end, the device's thread drains what the queues hold at the port's
// speed, waking for each departure, and every frame sent reached the wire.
#include <atomic>
#include <chrono>
#include <thread>

#include "switchkit_egress_board.h"

namespace {

using namespace switchkitegresstest;

constexpr uint32_t ROUNDS = 400;
constexpr uint32_t FRAMES = 4000;

TEST_F(SwitchKitEgress, QueueCallsAndTheDataPathShareTheQueuesSafely)
{
    SpeedSet(SPEED_100);
    ASSERT_EQ(SwitchKitPathThreadsStart(), GT_OK);
    std::atomic<bool> changing{true};
    std::atomic<uint32_t> failedRound{0};
    std::thread control([&] {
        for (uint32_t round = 1; round <= ROUNDS && failedRound.load() == 0; round++) {
            const uint8_t q = uint8_t(round % SWITCHKIT_EGRESS_QUEUES);
            uint32_t rate = 500 + 100 * round;
            uint16_t length = 0;
            switchKitEgressCountersT counters{};
            bool done = gtTxPortQSetArbGroup(OUT, q, round % 3) == GT_OK &&
                        gtTxPortQSetWrrProfile(OUT, q, uint8_t(1 + round % 40)) == GT_OK &&
                        gtTxPortQSetShaperProfile(OUT, q, 3, &rate) == GT_OK &&
                        gtTxPortQShaperEnable(OUT, q, round % 4 == 0) == GT_OK &&
                        gtTxPortQueueTxEnable(OUT, q, round % 5 != 0) == GT_OK &&
                        gtTxPort4TcMaxDescNumber(OUT, q, 1 + round % 8) == GT_OK &&
                        gtTxPortQGetDescNumber(OUT, q, &length) == GT_OK &&
                        gtTxPortGetDescNumber(OUT, &length) == GT_OK &&
                        SwitchKitEgressCountersGet(0, OUT_PORT, q, &counters) == GT_OK;
            if (round % 50 == 0) {
                done = done && gtTxPortQueuesFlush(OUT) == GT_OK;
            }
            if (!done) {
                failedRound.store(round);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        changing.store(false);
    });
    std::vector<std::vector<uint8_t>> frames;
    for (uint8_t q = 0; q < SWITCHKIT_EGRESS_QUEUES; q++) {
        frames.push_back(QueueFrame(q, 0, 500));
    }
    std::thread traffic([&] {
        switchKitTxTargetT target{};
        target.port = OUT_PORT;
        target.vid = 1;
        for (uint32_t n = 0; n < FRAMES && changing.load();) {
            target.trafficClass = uint8_t(n % SWITCHKIT_EGRESS_QUEUES);
            const std::vector<uint8_t> &f = frames[target.trafficClass];
            if (SwitchKitPathCpuTransmit(0, f.data(), uint32_t(f.size()), target) == GT_OK) {
                n++;
            } else {
                std::this_thread::yield();
            }
        }
    });
    control.join();
    traffic.join();
    for (uint8_t q = 0; q < SWITCHKIT_EGRESS_QUEUES; q++) {
        ASSERT_EQ(gtTxPortQueueTxEnable(OUT, q, 1), GT_OK);
        ASSERT_EQ(gtTxPortQShaperEnable(OUT, q, 0), GT_OK);
    }
    uint16_t left = 1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (left != 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(gtTxPortGetDescNumber(OUT, &left), GT_OK);
    }
    SwitchKitPathThreadsStop();
    EXPECT_EQ(failedRound.load(), 0u) << "a call of the round was refused";
    EXPECT_EQ(left, 0) << "the device's thread drains its queues at their time";
    uint64_t transmitted = 0;
    for (uint8_t q = 0; q < SWITCHKIT_EGRESS_QUEUES; q++) {
        transmitted += Counters(q).transmitted;
    }
    EXPECT_GT(transmitted, 0u);
    EXPECT_EQ(Left().size(), transmitted) << "every frame sent reached the wire";
}

}  // namespace
