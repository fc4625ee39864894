// RED's decisions on two devices' data paths while the kit's calls rewrite
// the profiles, switch the ports between RED and tail drop, rebind them
// and reseed the random source. Built with ThreadSanitizer, which reports
// any race between the calls and the decisions.
#include <atomic>
#include <thread>

#include "switchkit_red_fixture.h"

namespace {

constexpr uint32_t FRAMES = 200000;

TEST_F(SwitchKitRedTest, DecisionsAndTheCallsShareTheSettingsSafely)
{
    SetWrite(0, DefaultShapedProfile(50, 0));
    SetWrite(1, DefaultShapedProfile(50, 9));
    PortRed(0, 1, 0);
    PortRed(1, 1, 0);
    std::atomic<bool> go{false};
    std::atomic<uint32_t> dropped{0};
    auto dataPath = [&](uint8_t device) {
        while (!go.load())
            std::this_thread::yield();
        uint32_t mine = 0;
        for (uint32_t i = 0; i < FRAMES; i++) {
            mine += skRedAdmit(device, 1, uint8_t(i % SWITCHKIT_EGRESS_QUEUES), uint8_t(1 + i % 3),
                               (i % 200) * RED_UNIT_BYTES)
                        ? 0
                        : 1;
        }
        dropped.fetch_add(mine);
    };
    std::thread first(dataPath, 0);
    std::thread second(dataPath, 1);
    go.store(true);
    for (uint32_t round = 0; round < 2000; round++) {
        const uint32_t set = round % 2;
        const kitDropProfileT profile = DefaultShapedProfile(uint8_t(round % 100), uint8_t(round % 12));
        ASSERT_EQ(gtTxPortConfigTrafficClassDropProfileSet(set, uint8_t(round % 8), profile), GT_OK);
        ASSERT_EQ(gtTxPortBindPortToDropProfileSet(RedPortWord(uint8_t(round % 2), 1), set), GT_OK);
        ASSERT_EQ(gtTxPortDropMode(RedPortWord(uint8_t(round % 2), 1),
                                   round % 5 == 0 ? SWITCHKIT_DROP_MODE_TAIL : SWITCHKIT_DROP_MODE_RED),
                  GT_OK);
        SwitchKitTestRedSeed(round);
        SwitchKitTestClockAdvance(1);
    }
    first.join();
    second.join();
    // Lengths up to 200 units against stops of 60 to 120: RED dropped some.
    EXPECT_GT(dropped.load(), 0u);
}

}  // namespace
