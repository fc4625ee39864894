// The input LIFs of a packet processor's ports against the kit model: the
// calls per port in order with their identifiers and records, and the stop
// at the first failing port.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "swmx_kit_unit.h"
#include "swmxint.h"
#include "switchkit_device.h"
#include "switchkit_init.h"
#include "switchkit_ipv4.h"
#include "switchkit_log.h"

namespace {

class SwmxInLif : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SwitchKitBoardCreate(255), GT_OK);
        SwmxKitDeviceMake(0);
        SwmxKitDeviceMake(1);
        SwitchKitCallLogClear();
    }
    void TearDown() override { SwitchKitCallFaultsClear(); }
};

uint32_t Word(const switchKitCallT &call, uint32_t word)
{
    uint32_t value = 0;
    std::memcpy(&value, call.record.data() + 4 * word, sizeof value);
    return value;
}

// Device 1 of unit 1: ids in the upper half of the LIF space, the port key
// of the kit's logical port word, six calls per port in order.
TEST_F(SwmxInLif, EachPortGetsItsLifConfiguredCreatedBoundAndSet)
{
    swmxDynT dyn{};
    dyn.devNum = 1;
    dyn.unitNum = 1;
    ASSERT_EQ(swmxInLifInitialise(&dyn), 0);
    const std::vector<switchKitCallT> calls = SwitchKitCallLogGet();
    ASSERT_EQ(calls.size(), 12u * 6);
    for (uint32_t port = 0; port < 12; ++port) {
        const uint32_t lif = 0x8000 | 0x100 | port;
        const switchKitCallT *c = &calls[6 * port];
        EXPECT_EQ(c[0].name, "inlifPortConfig");
        EXPECT_EQ(c[0].args, (std::vector<uint32_t>{1, 0}));
        ASSERT_EQ(c[0].record.size(), 22u * 4);
        EXPECT_EQ(Word(c[0], 3), 0x00010100u | port);
        for (uint32_t word = 0; word < 22; ++word) {
            const bool one = word == 9 || word == 13 || word == 16;
            const uint32_t expected = word == 3 ? 0x00010100u | port : word == 21 ? port : one;
            EXPECT_EQ(Word(c[0], word), expected) << port << " word " << word;
        }
        EXPECT_EQ(c[1].name, "linkLayerLifCreate");
        EXPECT_EQ(c[1].args, (std::vector<uint32_t>{lif}));
        EXPECT_EQ(c[1].record, c[0].record);
        EXPECT_EQ(c[2].name, "ipv4BindIfToVrid");
        EXPECT_EQ(c[2].args, (std::vector<uint32_t>{lif, 0}));
        EXPECT_EQ(c[3].args, (std::vector<uint32_t>{lif, 1}));
        EXPECT_EQ(c[4].args, (std::vector<uint32_t>{lif, 0}));
        EXPECT_EQ(c[5].args, (std::vector<uint32_t>{lif, port}));
        EXPECT_EQ(SwitchKitLifVrGet(static_cast<uint16_t>(lif)), 0u);
    }
}

// The first failing call ends the set-up with its status and its message.
TEST_F(SwmxInLif, TheFirstFailureStopsWithTheKitStatusAndItsMessage)
{
    const struct {
        const char *call;
        const char *message;
        size_t calls;
    } cases[] = {
        {"inlifPortConfig", "\r\ninlifPortConfig - failed 1", 1},
        {"linkLayerLifCreate", "\r\nlinkLayerLifCreate - failed 1 dev 0 port 0", 2},
        {"ipv4BindIfToVrid", "\r\nipv4BindIfToVrid - failed 1", 3},
    };
    for (const auto &c : cases) {
        SwitchKitCallLogClear();
        SwitchKitCallFaultSet(c.call, GT_FAIL);
        swmxDynT dyn{};
        testing::internal::CaptureStdout();
        EXPECT_EQ(swmxInLifInitialise(&dyn), 1) << c.call;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
        EXPECT_EQ(SwitchKitCallLogGet().size(), c.calls) << c.call;
        SwitchKitCallFaultsClear();
    }
}

}  // namespace
