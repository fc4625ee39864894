// Compaction of a small search memory: PCLs of several ports fill it,
// deleting some leaves it fragmented, and a PCL that must grow beyond the
// largest free run is placed after the search memory is defragmented,
// with every remaining rule still judging its port's frames.
#include "swmx_pclm_block_unit.h"

namespace {

constexpr uint32_t BLOCKS = 8;
constexpr uint32_t BLOCK_SIZE = 16;
constexpr uint16_t DPORT = 5000;

class SwmxPclCompact : public swmxPclBlockTest {
protected:
    void SetUp() override
    {
        swmxPclBlockTest::SetUp();
        switchKitDeviceOptionsT small{};
        small.pclMemory = {BLOCKS, BLOCK_SIZE, KIT_PCL_DEFAULT_MAX_PCLS};
        const switchKitDeviceOptionsT options[] = {small, small};
        Restart(options);
    }
    bool Delivered(uint8_t port, uint16_t destinationPort)
    {
        return !In(port, UdpFrame(BROADCAST, Station(port + 1U),
                                  {Ip(198, 18, 0, 1), Ip(198, 18, 0, 2), 1000, destinationPort}))
                    .empty();
    }
    static kitPclSearchMemStatusT Memory()
    {
        kitPclSearchMemStatusT status{};
        EXPECT_EQ(gtPclGetSearchMemoryStatus(0, &status), GT_OK);
        return status;
    }
};

TEST_F(SwmxPclCompact, APclGrowingPastTheLargestFreeRunIsPlacedAfterDefragmentation)
{
    // One PCL of one block per port 0 to 7: the memory is full.
    for (uint32_t k = 0; k < BLOCKS; ++k)
        ASSERT_EQ(Add(0, SWMX_PCL_BIND_PORT_FIRST + k, k, {UdpDport(uint16_t(DPORT + k))}), 0) << k;
    EXPECT_EQ(Memory().words[0], 0u);
    // Ports 6, 4 and 2 give their blocks back (later user indexes first).
    for (uint32_t k : {6U, 4U, 2U})
        ASSERT_EQ(Delete(0, k), 0) << k;
    EXPECT_EQ(Memory().words[0], 3 * BLOCK_SIZE);
    EXPECT_EQ(Memory().words[2], BLOCK_SIZE) << "fragmented";
    // Port 0's PCL must grow to two blocks.
    std::vector<ruleT> more;
    for (uint16_t n = 0; n < BLOCK_SIZE; ++n)
        more.push_back(UdpDport(uint16_t(DPORT + 100 + n)));
    SwitchKitCallLogClear();
    ASSERT_EQ(Add(0, SWMX_PCL_BIND_PORT_FIRST, 5, more), 0);
    const std::vector<std::string> calls = PclCalls();
    const auto at = [&](const char *name) { return std::find(calls.begin(), calls.end(), name) - calls.begin(); };
    ASSERT_LT(size_t(at("gtPclDefragDeviceSearchMemory")), calls.size());
    EXPECT_LT(at("gtPclRemovePcl"), at("gtPclDefragDeviceSearchMemory"));
    EXPECT_LT(at("gtPclDefragDeviceSearchMemory"), at("gtPclCreatePcl"));
    EXPECT_EQ(Pcl(0, PclAt(0, SWMX_PCL_BIND_PORT_FIRST)).allocatedSize, 2 * BLOCK_SIZE);
    EXPECT_EQ(Memory().words[0], 2 * BLOCK_SIZE);
    EXPECT_EQ(Memory().words[2], 2 * BLOCK_SIZE) << "one run";
    // Every remaining rule still judges its port's frames; the deleted ones
    // and other ports' rules do not.
    for (uint32_t k : {0U, 1U, 3U, 5U, 7U}) {
        EXPECT_FALSE(Delivered(uint8_t(k), uint16_t(DPORT + k))) << k;
        EXPECT_TRUE(Delivered(uint8_t(k), uint16_t(DPORT + 8))) << k;
    }
    for (uint16_t n : {0, 7, 15})
        EXPECT_FALSE(Delivered(0, uint16_t(DPORT + 100 + n))) << n;
    for (uint32_t k : {2U, 4U, 6U})
        EXPECT_TRUE(Delivered(uint8_t(k), uint16_t(DPORT + k))) << k;
    EXPECT_TRUE(Delivered(1, DPORT + 100));
}

}  // namespace
