// The TSEC's transmitter under load with its thread running: a driver-like
// thread keeps the ring full and reclaims, another injects late collisions
// at random meanwhile. Every frame reaches the wire once and in order but
// those that failed, and each failure shows in its descriptor.
#include <atomic>
#include <random>
#include <set>
#include <thread>

#include "ethmodel_rig.h"

namespace {

constexpr uint32_t FRAMES = 10000;
constexpr uint32_t RING = 64;

using EthModelTsecStress = EthModelRig;

uint32_t seqOf_f(const uint8_t *frame)
{
    return uint32_t{frame[14]} << 24 | uint32_t{frame[15]} << 16 | uint32_t{frame[16]} << 8 |
           frame[17];
}

TEST_F(EthModelTsecStress, EveryFrameLeavesOnceInOrderButThoseThatFailed)
{
    Create(0xFF);
    TsecUp(RING);
    ASSERT_EQ(EthModelStart(), ethModelStatusT::Ok);
    // One fault at least, however late the injector gets going.
    EthModelFaultInject(ethModelControllerT::Tsec1, ethModelFaultT::LateCollision, 10);
    std::atomic<bool> done{false};
    std::thread injector([&] {
        std::mt19937 random(55);
        while (!done) {
            EthModelFaultInject(ethModelControllerT::Tsec1, ethModelFaultT::LateCollision,
                                random() % 50);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });

    std::set<uint32_t> failed;
    std::vector<uint32_t> pendingSeq(RING, 0);
    uint32_t next = 0;     // the descriptor to fill
    uint32_t oldest = 0;   // the oldest descriptor not reclaimed
    uint32_t inUse = 0;
    const auto reclaim = [&] {
        while (inUse > 0) {
            const uint16_t status = BdStatus(RIG_TX_RING, oldest);
            if ((status & 0x8000) != 0)
                return false;
            if ((status & 0x0080) != 0)
                failed.insert(pendingSeq[oldest]);
            oldest = (oldest + 1) % RING;
            --inUse;
        }
        return true;
    };
    for (uint32_t seq = 0; seq < FRAMES; ++seq) {
        while (inUse == RING) {
            reclaim();
            // A failed frame halts the transmitter: acknowledge and go on.
            if ((Read(ETH_TSEC_IEVENT) & 0x00400000) != 0) {
                Write(ETH_TSEC_IEVENT, 0x00440000);
                Write(ETH_TSEC_TSTAT, 0x80000000);
            }
        }
        std::vector<uint8_t> frame = Frame({0x02, 0, 0, 0, 0, 0x42}, 60);
        frame[14] = static_cast<uint8_t>(seq >> 24);
        frame[15] = static_cast<uint8_t>(seq >> 16);
        frame[16] = static_cast<uint8_t>(seq >> 8);
        frame[17] = static_cast<uint8_t>(seq);
        TxFrame(next, frame);
        pendingSeq[next] = seq;
        next = (next + 1) % RING;
        ++inUse;
        Write(ETH_TSEC_TSTAT, 0x80000000);
        if ((Read(ETH_TSEC_IEVENT) & 0x00400000) != 0) {
            Write(ETH_TSEC_IEVENT, 0x00440000);
            Write(ETH_TSEC_TSTAT, 0x80000000);
        }
    }
    done = true;
    injector.join();
    EthModelFaultClear(ethModelControllerT::Tsec1);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!reclaim() && std::chrono::steady_clock::now() < end) {
        Write(ETH_TSEC_IEVENT, 0x00440000);
        Write(ETH_TSEC_TSTAT, 0x80000000);
    }
    ASSERT_EQ(inUse, 0u) << "the ring did not drain";
    EthModelStop();  // what was queued for the wire is handed on first

    const std::vector<std::vector<uint8_t>> sent = Sent();
    EXPECT_FALSE(failed.empty()) << "no fault was injected";
    EXPECT_EQ(sent.size() + failed.size(), FRAMES);
    uint32_t expected = 0;
    for (const std::vector<uint8_t> &frame : sent) {
        while (failed.count(expected) != 0)
            ++expected;
        ASSERT_EQ(seqOf_f(frame.data()), expected) << "lost, repeated or out of order";
        ++expected;
    }
}

}  // namespace
