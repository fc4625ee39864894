// The pending flush of learned addresses: requests queue ports, the idle
// entry flushes them with one hardware call per instance and map kind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "swiprim.h"
#include "swiprimflush.h"
#include "switch_unit.h"

namespace {

struct flushCallT {
    uint32_t instance;
    uint32_t pair[2];
    uint32_t staticToo;
};
std::vector<flushCallT> flushes_f;
std::vector<std::string> routes_f;

int32_t slot90_f(switchInstanceT *instance, const uint32_t *pair, uint32_t staticToo)
{
    flushes_f.push_back({instance->index, {pair[0], pair[1]}, staticToo});
    return 0;
}

template <uint32_t N>
int32_t routeSlot_f(switchInstanceT *instance, absPortNumT port)
{
    routes_f.push_back(std::to_string(N) + " " + std::to_string(instance->index) + " " + std::to_string(port));
    return 0;
}

class SwitchFlush : public switchUnitTest {
protected:
    void SetUp() override
    {
        switchUnitTest::SetUp();
        swmxDriverFuncs_g.macDeleteAllByPortMapSwitch = slot90_f;
        Boot(255);
        for (uint32_t index = 0; index < 2; ++index) {
            ASSERT_NE(switchInstTable_g[index], nullptr);
            InstanceSlotSet(switchInstTable_g[index], 115, reinterpret_cast<void *>(routeSlot_f<115>));
            InstanceSlotSet(switchInstTable_g[index], 124, reinterpret_cast<void *>(routeSlot_f<124>));
        }
        // Spanning tree's start-up passes every port through Blocking,
        // which queues its flush: that one is done before the checks.
        switchIdleEntry();
        flushes_f.clear();
        routes_f.clear();
        fake_g.neighbours.clear();
    }
    // The instance's pair of words with the ports' device bits.
    static std::vector<uint32_t> Pair(const std::vector<absPortNumT> &ports)
    {
        switchPortMapT map{};
        uint32_t index = 0;
        for (absPortNumT port : ports) {
            switchPortMapAddPort(&map, port);
            switchPortGetDevNum(port, &index);
        }
        return {map.word[2 * index], map.word[2 * index + 1]};
    }
};

TEST_F(SwitchFlush, StaticAndSpanningTreeRequestsForOnePortFlushItOnceAsStatic)
{
    switchDeleteFDBPerPort(3, 1);
    switchStpDeleteFDBPerPort(3);
    EXPECT_TRUE(flushes_f.empty()) << "nothing happens before the idle entry";
    EXPECT_NE(switchWork_g & SWITCH_WORK_ADDRESS_FLUSH, 0U);
    switchIdleEntry();
    ASSERT_EQ(flushes_f.size(), 1U);
    EXPECT_EQ(flushes_f[0].instance, 0U);
    EXPECT_EQ(flushes_f[0].staticToo, 1U);
    EXPECT_EQ((std::vector<uint32_t>{flushes_f[0].pair[0], flushes_f[0].pair[1]}), Pair({3}));
    EXPECT_EQ(fake_g.neighbours, (std::vector<std::string>{"arp 3 1"}));
    EXPECT_EQ(routes_f, (std::vector<std::string>{"115 0 3", "115 1 3", "124 0 3", "124 1 3"}));
    EXPECT_EQ(switchWork_g & SWITCH_WORK_ADDRESS_FLUSH, 0U);
    // The maps were emptied: the next idle pass flushes nothing.
    switchWork_g = SWITCH_WORK_ADDRESS_FLUSH;
    switchIdleEntry();
    EXPECT_EQ(flushes_f.size(), 1U);
}

TEST_F(SwitchFlush, ManyRequestsCostOneCallPerInstanceAndKind)
{
    for (uint32_t round = 0; round < 5; ++round) {
        switchStpDeleteFDBPerPort(1);
        switchDeleteFDBPerPort(2, 0);
        switchDeleteFDBPerPort(14, 1);
        switchStpDeleteFDBPerPort(15);
    }
    switchIdleEntry();
    ASSERT_EQ(flushes_f.size(), 3U);
    EXPECT_EQ(flushes_f[0].instance, 0U);
    EXPECT_EQ(flushes_f[0].staticToo, 0U);
    EXPECT_EQ((std::vector<uint32_t>{flushes_f[0].pair[0], flushes_f[0].pair[1]}), Pair({1, 2}));
    EXPECT_EQ(flushes_f[1].instance, 1U);
    EXPECT_EQ(flushes_f[1].staticToo, 0U);
    EXPECT_EQ((std::vector<uint32_t>{flushes_f[1].pair[0], flushes_f[1].pair[1]}), Pair({15}));
    EXPECT_EQ(flushes_f[2].instance, 1U);
    EXPECT_EQ(flushes_f[2].staticToo, 1U);
    EXPECT_EQ((std::vector<uint32_t>{flushes_f[2].pair[0], flushes_f[2].pair[1]}), Pair({14}));
    EXPECT_EQ(fake_g.neighbours, (std::vector<std::string>{"arp 1 0", "arp 2 0", "arp 14 1", "arp 15 0"}));
}

TEST_F(SwitchFlush, AnyInstanceDeviceReadyLooksAtEveryActiveInstance)
{
    EXPECT_EQ(switchAnyInstanceDeviceReady(), 0U);
    switchInstTable_g[1]->deviceReady = 1;
    EXPECT_EQ(switchAnyInstanceDeviceReady(), 1U);
    switchInstTable_g[1]->failed = 1;
    EXPECT_EQ(switchAnyInstanceDeviceReady(), 0U) << "a failed instance is not active";
}

}  // namespace
