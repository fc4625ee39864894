// The meter of the frame path: a conditioner holds a flow to its rates
// (single-rate and two-rate), colours frames blind or by their drop
// precedence, drops red when asked, counts in its counting unit, and
// queues a counter event when a count reaches the alarm limit.
#include "switchkit_intr.h"
#include "switchkit_tcm_fixture.h"

using namespace switchkittcmtest;

namespace {

constexpr uint64_t START_NS = 1'000'000'000;
constexpr uint64_t SECOND_NS = 1'000'000'000;

struct offeredT {
    std::array<uint64_t, 3> colourBytes{};  // bandwidth classes 1, 2, 3
    uint64_t passedBytes = 0;
};

// Frames of `bytes` at `kbps` for `seconds`, all of drop precedence `dp`.
offeredT Offer(uint32_t id, uint32_t bytes, uint64_t kbps, uint64_t seconds, uint8_t dp = 0)
{
    offeredT result;
    const uint64_t gapNs = uint64_t{bytes} * 8 * 1'000'000 / kbps;
    for (uint64_t t = START_NS; t < START_NS + seconds * SECOND_NS; t += gapNs) {
        skTcVerdictT verdict{};
        EXPECT_TRUE(skTcMeterFrame(0, id, bytes, skCosT{0, dp, 0, 0}, t, &verdict));
        result.colourBytes[verdict.bandwidthClass - 1] += bytes;
        if (!verdict.drop)
            result.passedBytes += bytes;
    }
    return result;
}

// Bytes of `kbps` over `seconds`.
double BytesOf(double kbps, double seconds)
{
    return kbps * 1000 / 8 * seconds;
}

class SwitchKitTcmMeterTest : public SwitchKitTcmTest {
  protected:
    void SetUp() override
    {
        SwitchKitTcmTest::SetUp();
        ASSERT_EQ(gtcmPolicingEn(0, 1), GT_OK);
    }
};

TEST_F(SwitchKitTcmMeterTest, ASingleRateConditionerHoldsAFlowToItsCommittedRate)
{
    const uint32_t id = Make(Params(true, false), {0, 0, 1000, 1000});
    const offeredT offered = Offer(id, 1000, 5000, 3);
    EXPECT_NEAR(double(offered.passedBytes), BytesOf(1000, 3), BytesOf(1000, 3) * 0.02);
    EXPECT_NEAR(double(offered.colourBytes[2]), BytesOf(4000, 3), BytesOf(4000, 3) * 0.02) << "red, dropped";
    // The counts are the colours' in the entry's counting unit (W0 bit 24).
    const uint64_t unit = EntryWords(0, id)[0] >> 24 & 1 ? 64 : 1;
    const std::array<uint64_t, 3> counts = Colours(0, id);
    for (size_t c = 0; c < 3; c++)
        EXPECT_EQ(counts[c], offered.colourBytes[c] / unit) << c;
}

TEST_F(SwitchKitTcmMeterTest, ATwoRateConditionerColoursByItsCommittedAndPeakRates)
{
    const uint32_t id = Make(Params(false, false), {0, 0, 1000, 4000});
    const offeredT offered = Offer(id, 1000, 5000, 3);
    EXPECT_NEAR(double(offered.colourBytes[0]), BytesOf(1000, 3), BytesOf(1000, 3) * 0.03);
    EXPECT_NEAR(double(offered.colourBytes[1]), BytesOf(3000, 3), BytesOf(3000, 3) * 0.03);
    EXPECT_NEAR(double(offered.colourBytes[2]), BytesOf(1000, 3), BytesOf(1000, 3) * 0.03);
    EXPECT_EQ(offered.passedBytes, offered.colourBytes[0] + offered.colourBytes[1] + offered.colourBytes[2])
        << "red kept";
    // With red dropped only green and yellow pass.
    ASSERT_EQ(gtcmUpdateTcEntryExt(0, id, 1, 0, Params(true, false), 0, {0, 0, 0}, {0, 0, 1000, 4000}), GT_OK);
    const offeredT dropping = Offer(id, 1000, 5000, 3);
    EXPECT_EQ(dropping.passedBytes, dropping.colourBytes[0] + dropping.colourBytes[1]);
}

TEST_F(SwitchKitTcmMeterTest, AColourAwareMeterKeepsAFramesWorseColourABlindOneIgnoresIt)
{
    const uint32_t limit = SwitchKitTcBurstLimit();
    const struct {
        kitTcBucketsT buckets;
        bool aware;
        std::array<uint8_t, 3> classes;  // of drop precedence 0, 1, 2
    } cases[] = {
        {{0, 0, limit, limit}, true, {1, 2, 3}},
        {{0, 0, limit, limit}, false, {1, 1, 1}},
        {{100000, 100000, 100000, 200000}, true, {1, 2, 3}},
        {{100000, 100000, 100000, 200000}, false, {1, 1, 1}},
    };
    for (const auto &c : cases) {
        const uint32_t id = Make(Params(false, c.aware), c.buckets);
        for (uint8_t dp = 0; dp < 3; dp++) {
            skTcVerdictT verdict{};
            ASSERT_TRUE(skTcMeterFrame(0, id, 500, skCosT{0, dp, 0, 0}, START_NS, &verdict));
            EXPECT_EQ(verdict.bandwidthClass, c.classes[dp]) << c.aware << " " << c.buckets[3] << " dp " << int(dp);
        }
    }
}

TEST_F(SwitchKitTcmMeterTest, ABurstOfNoneHoldsOneFrameOfTheLargestReceiveSize)
{
    // 64 kbps in 1-byte units: each bucket holds a tagged frame of 1522 bytes.
    const uint32_t id = Make(Params(true, false), {0, 0, 64, 64});
    std::vector<uint8_t> classes;
    for (int i = 0; i < 3; i++) {
        skTcVerdictT verdict{};
        ASSERT_TRUE(skTcMeterFrame(0, id, 1522, skCosT{}, START_NS, &verdict));
        classes.push_back(verdict.bandwidthClass);
        EXPECT_EQ(verdict.drop, verdict.bandwidthClass == 3);
    }
    EXPECT_EQ(classes, (std::vector<uint8_t>{1, 2, 3})) << "one frame in the committed, one in the excess bucket";
}

TEST_F(SwitchKitTcmMeterTest, WhatPassesUnmeteredAndTheRemarksAConditionerAsks)
{
    const uint32_t limit = SwitchKitTcBurstLimit();
    const uint32_t plain = Make({0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0}, {0, 0, limit, limit});
    skTcVerdictT verdict{};
    for (int i = 0; i < 2000; i++) {
        ASSERT_TRUE(skTcMeterFrame(0, plain, 1522, skCosT{}, START_NS, &verdict));
        ASSERT_EQ(verdict.bandwidthClass, 1) << "frame " << i;
    }
    EXPECT_FALSE(verdict.remarkCos || verdict.remarkDp || verdict.remarkUserPriority);
    const uint32_t remarking = Make(Params(false, false, {1, 0, 1}), {0, 0, limit, limit});
    ASSERT_TRUE(skTcMeterFrame(0, remarking, 64, skCosT{}, START_NS, &verdict));
    EXPECT_TRUE(verdict.remarkCos);
    EXPECT_FALSE(verdict.remarkDp);
    EXPECT_TRUE(verdict.remarkUserPriority);

    EXPECT_FALSE(skTcMeterFrame(0, remarking + 1, 64, skCosT{}, START_NS, &verdict)) << "no such conditioner";
    EXPECT_FALSE(skTcMeterFrame(1, 1, 64, skCosT{}, START_NS, &verdict)) << "device 1 does not police";
    ASSERT_EQ(gtcmPolicingEn(0, 0), GT_OK);
    EXPECT_FALSE(skTcMeterFrame(0, plain, 64, skCosT{}, START_NS, &verdict));
}

TEST_F(SwitchKitTcmMeterTest, CountsAreInTheEntrysCountingUnit)
{
    // Metering, colour-blind, L0 with bit 14 set (W0 bit 24: 64-byte
    // counting units), interval 1: every frame is green.
    const uint32_t l0 = 1 << 14 | 0x3FFF;
    const kitTcEntryT raw{{0x1 | l0 << 10, 0, 1 << 2, 0, 0, 0, 0, 0}};
    ASSERT_EQ(gtcmSetTcEntry(0, 3, raw), GT_OK);
    for (int i = 0; i < 100; i++) {
        skTcVerdictT verdict{};
        ASSERT_TRUE(skTcMeterFrame(0, 3, 100, skCosT{}, START_NS + i * 1000, &verdict));
        ASSERT_EQ(verdict.bandwidthClass, 1);
    }
    EXPECT_EQ(Colours(0, 3)[0], 10000u / 64) << "whole units; the rest waits for the next frame";
    skTcVerdictT verdict{};
    ASSERT_TRUE(skTcMeterFrame(0, 3, 48, skCosT{}, START_NS + SECOND_NS, &verdict));
    EXPECT_EQ(Colours(0, 3)[0], 10048u / 64);
}

TEST_F(SwitchKitTcmMeterTest, ACountReachingTheAlarmLimitQueuesACounterEvent)
{
    const uint32_t limit = SwitchKitTcBurstLimit();
    Make(Params(false, true), {0, 0, limit, limit});
    const uint32_t id = Make(Params(false, true), {0, 0, limit, limit});
    uint32_t index = 0, value = 0;
    const uint64_t alarm = (uint64_t{0x1FF} << 32) | 0xFFFFFFFF;
    // No alarm limit set: no events.
    ASSERT_EQ(SwitchKitTcCountsPreset(0, id, alarm - 10, 0, 0), GT_OK);
    skTcVerdictT verdict{};
    ASSERT_TRUE(skTcMeterFrame(0, id, 100, skCosT{}, START_NS, &verdict));
    EXPECT_EQ(coreTrafficMeterEventGet(0, &index, &value), GT_NO_MORE);

    ASSERT_EQ(gtcmSetTcAlarmLimits(0, {0xFFFFFFFF, 0x1FF, 0x7FFFFFFF, 0x07FFFFFF}), GT_OK);
    // Frames of ten counting units (64 bytes at the highest rate's limits).
    ASSERT_EQ(EntryWords(0, id)[0] >> 24 & 1, 1u);
    constexpr uint32_t TEN_UNITS = 640;
    const struct {
        uint8_t dp;
        uint32_t colour;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}};
    for (const auto &c : cases) {
        std::array<uint64_t, 3> preset{};
        preset[c.colour] = alarm - 15;
        ASSERT_EQ(SwitchKitTcCountsPreset(0, id, preset[0], preset[1], preset[2]), GT_OK);
        ASSERT_TRUE(skTcMeterFrame(0, id, TEN_UNITS, skCosT{0, c.dp, 0, 0}, START_NS, &verdict));
        EXPECT_EQ(coreTrafficMeterEventGet(0, &index, &value), GT_NO_MORE) << "below the limit";
        ASSERT_TRUE(skTcMeterFrame(0, id, TEN_UNITS, skCosT{0, c.dp, 0, 0}, START_NS, &verdict));
        ASSERT_EQ(coreTrafficMeterEventGet(0, &index, &value), GT_OK) << "colour " << c.colour;
        EXPECT_EQ(index, (id - 1) * 3 + c.colour);
        EXPECT_EQ(value, uint32_t(alarm + 5));
        EXPECT_TRUE(SwitchKitCauseIsSet(0, 0x47));
        ASSERT_TRUE(skTcMeterFrame(0, id, TEN_UNITS, skCosT{0, c.dp, 0, 0}, START_NS, &verdict));
        EXPECT_EQ(coreTrafficMeterEventGet(0, &index, &value), GT_NO_MORE) << "once per passing";
    }
    // The meter cause reaches the host's event hook as the device's event.
    coreIntScanRoutineGet()(0, SWITCHKIT_SCHED_PP);
    kitIntNodeT *node = nullptr;
    uint8_t quota = 0, level = 0;
    while (coreIntPendingTake(SWITCHKIT_SCHED_PP, &node, &quota, &level) == GT_OK && node->cause != 0x47)
        coreIntNodeRemove(node);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->cause, 0x47u);
    switchkitdevtest::host_f.ppEvents.clear();
    EXPECT_EQ(node->handler(node), GT_OK);
    ASSERT_EQ(switchkitdevtest::host_f.ppEvents.size(), 1u);
    EXPECT_EQ(switchkitdevtest::host_f.ppEvents[0].cause, 0x47u);

    // A deleted conditioner's waiting events go with it.
    ASSERT_EQ(SwitchKitTcCountsPreset(0, id, alarm - 5, 0, 0), GT_OK);
    ASSERT_TRUE(skTcMeterFrame(0, id, TEN_UNITS, skCosT{}, START_NS, &verdict));
    ASSERT_TRUE(skTcMeterFrame(0, id - 1, 1, skCosT{}, START_NS, &verdict));
    const uint32_t other = Make(Params(false, true), {0, 0, limit, limit});
    ASSERT_EQ(SwitchKitTcCountsPreset(0, other, alarm - 5, 0, 0), GT_OK);
    ASSERT_TRUE(skTcMeterFrame(0, other, TEN_UNITS, skCosT{}, START_NS, &verdict));
    ASSERT_EQ(gtcmDeleteTcEntry(0, id), GT_OK);
    ASSERT_EQ(coreTrafficMeterEventGet(0, &index, &value), GT_OK);
    EXPECT_EQ(index, (other - 1) * 3);
    EXPECT_EQ(coreTrafficMeterEventGet(0, &index, &value), GT_NO_MORE);
    ASSERT_EQ(Make(Params(false, true), {0, 0, limit, limit}), id);

    // A count wraps at 42 bits.
    ASSERT_EQ(SwitchKitTcCountsPreset(0, id, (uint64_t{1} << 42) - 5, 0, 0), GT_OK);
    ASSERT_TRUE(skTcMeterFrame(0, id, TEN_UNITS, skCosT{}, START_NS, &verdict));
    EXPECT_EQ(Colours(0, id)[0], 5u);
    EXPECT_EQ(coreTrafficMeterEventGet(9, &index, &value), GT_BAD_PARAM);
}

}  // namespace
