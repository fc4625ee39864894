// The record database: checksums against the Python reference, which of two
// instances is more recent, attaching types, adding and re-adding records,
// early adds, and aging, refresh, flush and MaxAge driven by the timers.
#include <cstdio>
#include <cstring>

#include "stk_unit.h"

namespace {

std::string Hex(const uint8_t *bytes, size_t length)
{
    std::string text;
    char digits[3];
    for (size_t i = 0; i < length; ++i) {
        std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
        text += digits;
    }
    return text;
}

std::vector<uint8_t> Pattern(size_t length, uint32_t seed)
{
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<uint8_t>((i * 131 + seed * 17 + (i >> 3)) & 0xFF);
    return bytes;
}

}  // namespace

TEST_F(stkUnitTest, ChecksumsAgreeWithTheReferenceAndVerifyToZero)
{
    // Lengths around the reduction block (4102) and odd lengths for the packet sum.
    const std::vector<size_t> lengths = {22, 23, 301, 4101, 4102, 4103, 9000};
    std::vector<std::string> lines;
    std::vector<std::vector<uint8_t>> inputs;
    for (size_t i = 0; i < lengths.size(); ++i) {
        inputs.push_back(Pattern(lengths[i], static_cast<uint32_t>(i)));
        lines.push_back("f 19 " + Hex(inputs.back().data(), inputs.back().size()));
        lines.push_back("p " + Hex(inputs.back().data(), inputs.back().size()));
    }
    const std::vector<std::string> reference = Reference(lines);
    ASSERT_EQ(reference.size(), lines.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        std::vector<uint8_t> data = inputs[i];
        char fletcher[8];
        std::snprintf(fletcher, sizeof fletcher, "%04x",
                      stkUtilFletcherChecksum(data.data(), static_cast<uint32_t>(data.size()), 19));
        EXPECT_EQ(fletcher, reference[2 * i]) << "length " << lengths[i];
        EXPECT_EQ(stkUtilFletcherChecksum(data.data(), static_cast<uint32_t>(data.size()), 0), 0u);
        char sum[8];
        std::snprintf(sum, sizeof sum, "%04x", stkPktChecksum(inputs[i].data(), static_cast<uint32_t>(lengths[i])));
        EXPECT_EQ(sum, reference[2 * i + 1]) << "length " << lengths[i];
    }
    // A packet whose sum comes to 0 is sent as 0xffff.
    const uint8_t allOnes[2] = {0xFF, 0xFF};
    EXPECT_EQ(stkPktChecksum(allOnes, 2), 0xFFFFu);
}

TEST_F(stkUnitTest, TheMoreRecentInstanceFollowsSequenceChecksumMaxAgeAndAgeDifference)
{
    struct caseT {
        int32_t seqA, seqB;
        uint16_t sumA, sumB, ageA, ageB;
        int32_t expected;
    };
    const caseT cases[] = {
        {5, 6, 0, 0, 0, 0, 1},                // larger sequence
        {-2, -3, 0, 0, 0, 0, -1},             // signed comparison
        {STK_SDR_SEQUENCE_FIRST, 1, 0, 0, 0, 0, 1},
        {7, 7, 0x100, 0x0FF, 0, 0, -1},       // larger checksum
        {7, 7, 9, 9, 3599, 3600, 1},          // the MaxAge one
        {7, 7, 9, 9, 3600, 3600, 0},
        {7, 7, 9, 9, 100, 1001, -1},          // more than 900 apart: the younger
        {7, 7, 9, 9, 100, 1000, 0},           // 900 apart: the same instance
    };
    for (const caseT &c : cases) {
        stkSdrHeaderT a{c.ageA, 0, 1, 0, 0, 3, c.seqA, c.sumA, 24};
        stkSdrHeaderT b{c.ageB, 0, 1, 0, 0, 3, c.seqB, c.sumB, 24};
        EXPECT_EQ(stkDbSdrCompare(a, b), c.expected) << c.seqA << "/" << c.seqB << " ages " << c.ageA << "/" << c.ageB;
        EXPECT_EQ(stkDbSdrCompare(b, a), -c.expected);
    }
}

TEST_F(stkUnitTest, TypesAndRecordsAreRefusedOutsideTheirLimits)
{
    stkSdrTypeT descriptor{};
    descriptor.refreshTime = 5;
    descriptor.dataFreeList = 1;
    descriptor.maxDataSize = 8;
    descriptor.magic = STK_MAGIC_TYPE;
    for (uint32_t type : {0u, 21u, 20u, TEST_TYPE}) {
        descriptor.typeId = type;
        EXPECT_FALSE(stkApiSdrTypeAttach(&descriptor)) << "type " << type;
    }
    descriptor.typeId = 5;
    descriptor.magic = 0;
    EXPECT_FALSE(stkApiSdrTypeAttach(&descriptor));
    EXPECT_FALSE(stkApiSdrTypeAttach(nullptr));

    const std::vector<uint8_t> data(TEST_TYPE_MAX + 1, 0x5A);
    EXPECT_EQ(stkApiSdrAdd(TEST_TYPE, 1, 1, nullptr, data.data(), 4, true), nullptr) << "disabled";
    Enable();
    EXPECT_EQ(stkApiSdrAdd(TEST_TYPE, 1, 1, nullptr, data.data(), TEST_TYPE_MAX + 1, true), nullptr);
    EXPECT_EQ(stkApiSdrAdd(TEST_TYPE, 1, 1, nullptr, data.data(), 0, true), nullptr);
    EXPECT_EQ(stkApiSdrAdd(5, 1, 1, nullptr, data.data(), 4, true), nullptr) << "unattached";
    stkSdrT *record = stkApiSdrAdd(TEST_TYPE, 1, 1, nullptr, data.data(), TEST_TYPE_MAX, true);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->header.sequence, STK_SDR_SEQUENCE_FIRST);
    EXPECT_EQ(record->header.length, TEST_TYPE_MAX + 24);
    EXPECT_EQ(record->header.host, OWN_HOST);
    uint8_t image[STK_SDR_HEADER_SIZE + TEST_TYPE_MAX];
    ASSERT_EQ(stkSdrImage(record, image, sizeof image), sizeof image);
    EXPECT_TRUE(stkSdrChecksumValid(image, sizeof image));
    EXPECT_EQ(stkApiSdrFind(TEST_TYPE, 1, 1, OWN_HOST), record);

    // A type without early add: a re-add within 2 s gives the same record and counts.
    EXPECT_EQ(stkApiSdrAdd(TEST_TYPE, 1, 1, nullptr, data.data(), 4, true), record);
    EXPECT_EQ(stkUtilCounterValueGet(STK_CNT_DB_EARLY_ADDS), 1u);
    Ticks(UTL_TIMER_TICK_1S, 2);
    stkSdrT *again = stkApiSdrAdd(TEST_TYPE, 1, 1, nullptr, data.data(), 4, true);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->header.sequence, STK_SDR_SEQUENCE_FIRST + 1);
    EXPECT_EQ(stkApiSdrFind(TEST_TYPE, 1, 1, OWN_HOST), again);
    EXPECT_EQ(stkUtilCounterValueGet(STK_CNT_DB_SDR_COUNT), 1u);

    // The largest sequence: the next add flushes the record and gives none.
    again->header.sequence = STK_SDR_SEQUENCE_MAX;
    Ticks(UTL_TIMER_TICK_1S, 2);
    EXPECT_EQ(stkApiSdrAdd(TEST_TYPE, 1, 1, nullptr, data.data(), 4, true), nullptr);
    EXPECT_EQ(again->header.age, STK_SDR_MAX_AGE);
}

TEST_F(stkUnitTest, TwoEarlyAddsOfADeviceRecordQueueTheNextTwoSequences)
{
    Enable();
    const uint8_t data[4] = {1, 2, 3, 4};
    stkSdrT *first = stkApiSdrAdd(DEVICE_TYPE, 0, 0, nullptr, data, 4, true);
    ASSERT_NE(first, nullptr);
    stkSdrT *second = stkApiSdrAdd(DEVICE_TYPE, 0, 0, nullptr, data, 3, true);
    stkSdrT *third = stkApiSdrAdd(DEVICE_TYPE, 0, 0, nullptr, data, 2, true);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(second->header.sequence, STK_SDR_SEQUENCE_FIRST + 1);
    EXPECT_EQ(third->header.sequence, STK_SDR_SEQUENCE_FIRST + 2);
    for (const stkSdrT *queued : {second, third}) {
        uint8_t image[64];
        const uint32_t length = stkSdrImage(queued, image, sizeof image);
        EXPECT_TRUE(stkSdrChecksumValid(image, length));
    }
    EXPECT_EQ(stkApiSdrFind(DEVICE_TYPE, 0, 0, OWN_HOST), first);
    // Each replaces the installed one once that is 2 seconds old.
    Ticks(UTL_TIMER_TICK_1S, 2);
    EXPECT_EQ(stkApiSdrFind(DEVICE_TYPE, 0, 0, OWN_HOST), second);
    Ticks(UTL_TIMER_TICK_1S, 2);
    EXPECT_EQ(stkApiSdrFind(DEVICE_TYPE, 0, 0, OWN_HOST), third);
    EXPECT_TRUE(stkDb_g.earlyAddList.empty());
}

TEST_F(stkUnitTest, RecordsAgeRefreshFlushAndLeaveAtMaxAge)
{
    Enable();
    const uint8_t data[4] = {9, 9, 9, 9};
    ASSERT_NE(stkApiSdrAdd(TEST_TYPE, 2, 0, nullptr, data, 4, true), nullptr);
    ASSERT_NE(stkApiSdrAdd(DEVICE_TYPE, 0, 0, nullptr, data, 4, true), nullptr);
    // A non-refreshing type is flushed by its originator after its refresh time (5 s)...
    Ticks(UTL_TIMER_TICK_1S, 4);
    EXPECT_LT(stkApiSdrFind(TEST_TYPE, 2, 0, OWN_HOST)->header.age, STK_SDR_MAX_AGE);
    Ticks(UTL_TIMER_TICK_1S, 1);
    stkSdrT *flushed = stkApiSdrFind(TEST_TYPE, 2, 0, OWN_HOST);
    ASSERT_NE(flushed, nullptr);
    EXPECT_EQ(flushed->header.age, STK_SDR_MAX_AGE);
    // ...and deleted in the next run in which no neighbour holds it.
    Ticks(UTL_TIMER_TICK_1S, 1);
    EXPECT_EQ(stkApiSdrFind(TEST_TYPE, 2, 0, OWN_HOST), nullptr);
    EXPECT_EQ(deleted_, 1u);

    // A refreshing type is re-originated at 1800 s with the next sequence.
    Ticks(UTL_TIMER_TICK_1S, 1800 - 6 - 1);
    EXPECT_EQ(refreshed_, 0u);
    Ticks(UTL_TIMER_TICK_1S, 1);
    EXPECT_EQ(refreshed_, 1u);
    const stkSdrT *device = stkApiSdrFind(DEVICE_TYPE, 0, 0, OWN_HOST);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->header.sequence, STK_SDR_SEQUENCE_FIRST + 1);
    EXPECT_EQ(device->header.age, 0u);

    // A remote record nobody refreshes reaches MaxAge at 3600 s, is flooded
    // once and deleted in the next run.
    stkSdrHeaderT header{0, 0, DEVICE_TYPE, 0, 0, 9, STK_SDR_SEQUENCE_FIRST, 0, 28};
    stkSdrT *remote = stkApiSdrAdd(DEVICE_TYPE, 0, 0, &header, data, 4, false);
    ASSERT_NE(remote, nullptr);
    Ticks(UTL_TIMER_TICK_1S, 3599);
    EXPECT_EQ(stkApiSdrFind(DEVICE_TYPE, 0, 0, 9)->header.age, 3599u);
    Ticks(UTL_TIMER_TICK_1S, 1);
    EXPECT_EQ(stkApiSdrFind(DEVICE_TYPE, 0, 0, 9)->header.age, STK_SDR_MAX_AGE);
    EXPECT_EQ(stkUtilCounterValueGet(STK_CNT_DB_FULL_AGES), 1u);
    Ticks(UTL_TIMER_TICK_1S, 1);
    EXPECT_EQ(stkApiSdrFind(DEVICE_TYPE, 0, 0, 9), nullptr);
}

TEST_F(stkUnitTest, DisablingDeletesEveryRecordThroughItsOwner)
{
    Enable();
    const uint8_t data[4] = {1, 1, 1, 1};
    for (uint32_t id = 0; id < 100; ++id)
        ASSERT_NE(stkApiSdrAdd(TEST_TYPE, id, 0, nullptr, data, 4, true), nullptr);
    EXPECT_EQ(stkUtilCounterValueGet(STK_CNT_DB_SDR_COUNT), 100u);
    ASSERT_TRUE(stkMainDisable(0));
    EXPECT_EQ(deleted_, 100u);
    EXPECT_EQ(stkUtilCounterValueGet(STK_CNT_DB_SDR_COUNT), 0u);
    EXPECT_TRUE(stkDbSnapshot().empty());
}
