// Board 255 started as the chip layer starts it, for the conditioner
// tests, with helpers that make conditioners and read their words back.
#pragma once

#include <gtest/gtest.h>

#include "switchkit_dev_fixture.h"
#include "switchkit_qos.h"
#include "switchkit_tables.h"
#include "switchkit_tcmint.h"

namespace switchkittcmtest {

// The conditioner block as the chip layer fills it: remark CoS, remark
// DP, remark user priority, drop red, colour-aware, meter.
inline kitTcParamsT Params(bool dropRed, bool colourAware, std::array<uint32_t, 3> remark = {0, 0, 0})
{
    return {remark[0], remark[1], remark[2], dropRed ? 1u : 0u, colourAware ? 1u : 0u, 1, 0, 0, 0, 0, 0};
}

// W0-W3, C0-C3 of conditioner `id` through the kit's table-entry read.
inline std::array<uint32_t, 8> EntryWords(uint8_t device, uint32_t id)
{
    std::array<uint32_t, 8> words{};
    EXPECT_EQ(coreTableEntryRead(device, SWITCHKIT_TABLE_TRAFFIC_COND, id - 1, words.data(), 8), GT_OK);
    return words;
}

// Fields of W0-W3 in the table's layout.
struct fieldsT {
    uint32_t w0, l0, l1, i0, i1;
};
inline fieldsT Fields(const std::array<uint32_t, 8> &w)
{
    return {w[0] & 0x3FF, w[0] >> 10 | (w[1] & 0x3F) << 22, w[1] >> 6 | (w[2] & 3) << 26, w[2] >> 2 & 0xFFFF,
            w[2] >> 18 | (w[3] & 3) << 14};
}

// The colour counts of a conditioner (counting units).
inline std::array<uint64_t, 3> Colours(uint8_t device, uint32_t id)
{
    kitTcCountersT counters{};
    EXPECT_EQ(gtcmGetTrafficMeterCounters(device, id, &counters), GT_OK);
    const auto &w = counters.words;
    return {uint64_t{w[0]} | uint64_t{w[1]} << 32, uint64_t{w[2]} | uint64_t{w[3]} << 32,
            uint64_t{w[4]} | uint64_t{w[5]} << 32};
}

class SwitchKitTcmTest : public ::testing::Test {
  protected:
    void SetUp() override { Start(1); }
    void TearDown() override
    {
        SwitchKitHostSet(nullptr);
        SwitchKitDevTransmitRoutineSet(nullptr);
    }
    void Start(uint32_t countingMode)
    {
        std::array<switchKitDeviceOptionsT, 2> options{};
        for (switchKitDeviceOptionsT &o : options)
            o.tcCountingMode = countingMode;
        ASSERT_EQ(SwitchKitBoardCreate(255, options), GT_OK);
        switchkitdevtest::TestHostInstall();
        switchkitdevtest::Board255Start();
    }
    // A conditioner of device 0 with the given bursts and rates.
    uint32_t Make(const kitTcParamsT &params, const kitTcBucketsT &buckets)
    {
        uint32_t id = 0;
        EXPECT_EQ(gtcmCreateTcEntryExt(0, 1, 0, params, 0, {0, 0, 0}, buckets, &id), GT_OK);
        return id;
    }
};

}  // namespace switchkittcmtest
