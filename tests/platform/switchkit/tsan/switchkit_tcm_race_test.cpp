// The conditioners under metering from two threads while the kit's calls
// rewrite, read, reset and preset them and drain their counter events.
// Built with ThreadSanitizer, which reports any race between the calls
// and the meter; every metered frame is counted once in some read.
#include <atomic>
#include <thread>

#include "switchkit_tcm_fixture.h"

using namespace switchkittcmtest;

namespace {

constexpr uint32_t FRAMES = 20000;
constexpr uint32_t FRAME_BYTES = 100;

TEST_F(SwitchKitTcmTest, MeteringAndTheCallsShareTheTableSafely)
{
    ASSERT_EQ(gtcmPolicingEn(0, 1), GT_OK);
    ASSERT_EQ(gtcmSetTcAlarmLimits(0, {1000, 0, 0, 0}), GT_OK);
    // Limits without bit 14 of L0, so the counts are in bytes.
    const kitTcEntryT raw{{0x1 | 0x3FFF << 10, 0, 1 << 2, 0, 0, 0, 0, 0}};
    ASSERT_EQ(gtcmSetTcEntry(0, 1, raw), GT_OK);
    std::atomic<bool> go{false};
    auto meter = [&](uint32_t offset) {
        while (!go.load())
            std::this_thread::yield();
        for (uint32_t i = 0; i < FRAMES; i++) {
            skTcVerdictT verdict{};
            EXPECT_TRUE(skTcMeterFrame(0, 1, FRAME_BYTES, skCosT{}, uint64_t{offset + i} * 1000, &verdict));
        }
    };
    std::thread first(meter, 0);
    std::thread second(meter, 7);
    go.store(true);
    uint64_t counted = 0;
    for (uint32_t round = 0; round < 2000; round++) {
        kitTcCountersT counters{};
        ASSERT_EQ(gtcmGetAndResetTrafficMeterCounters(0, 1, 1, &counters), GT_OK);
        for (size_t c = 0; c < 3; c++)
            counted += uint64_t{counters.words[2 * c]} | uint64_t{counters.words[2 * c + 1]} << 32;
        uint32_t index = 0, value = 0;
        while (coreTrafficMeterEventGet(0, &index, &value) == GT_OK)
            EXPECT_EQ(index / 3, 0u);
        std::array<uint32_t, 8> words{};
        ASSERT_EQ(coreTableEntryRead(0, SWITCHKIT_TABLE_TRAFFIC_COND, 0, words.data(), 8), GT_OK);
        EXPECT_EQ(words[0], raw.words[0]);
    }
    first.join();
    second.join();
    kitTcCountersT counters{};
    ASSERT_EQ(gtcmGetAndResetTrafficMeterCounters(0, 1, 1, &counters), GT_OK);
    for (size_t c = 0; c < 3; c++)
        counted += uint64_t{counters.words[2 * c]} | uint64_t{counters.words[2 * c + 1]} << 32;
    EXPECT_EQ(counted, uint64_t{2} * FRAMES * FRAME_BYTES);
}

}  // namespace
