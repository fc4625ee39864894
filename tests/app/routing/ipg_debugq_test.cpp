// The IP debug queue: rejected datagrams kept while IP debugging is on, the
// oldest giving way to the 41st, shown by SHOW IP DEBUG.
#include <string>
#include <vector>

#include "ipg.h"
#include "ipg_fixture.h"
#include "ipgoutput.h"
#include "ipgrx.h"
#include "mono.h"

namespace {

constexpr uint16_t CONSOLE = 16;

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class ipgDebugQueueTest : public ipgTest {
protected:
    void SetUp() override
    {
        ipgTest::SetUp();
        vlan1_ = VlanLogInt(1, 0, ipgAddr(198, 18, 1, 1), 0xFFFFFF00);
        cmdDriverCollect();
    }
    void TearDown() override
    {
        ipDebugQueueFlush();
        ipgTest::TearDown();
    }
    // A datagram from h1 to the unit whose header checksum is wrong; its
    // identification tells it apart.
    void ReceiveBad(uint16_t identification, uint32_t source = ipgAddr(198, 18, 1, 10))
    {
        std::vector<uint8_t> ip(28, 0);
        ip[0] = 0x45;
        ipPut16(&ip[2], 28);
        ipPut16(&ip[4], identification);
        ip[8] = 64;
        ip[9] = 17;
        ipPut32(&ip[12], source);
        ipPut32(&ip[16], ipgAddr(198, 18, 1, 1));
        ipPut16(&ip[10], source == ipgAddr(198, 18, 1, 10) ? 0x1234 : ipChecksum(ip.data(), 20));
        switchPktT *packet = ipPktFromData(ip.data(), static_cast<uint32_t>(ip.size()));
        ASSERT_NE(packet, nullptr);
        ipRxEnqueue(packet, vlan1_->ipInt->index, 0, IP_L2_UNICAST);
        ipRxQueueProcess();
    }
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(CONSOLE); }
    ipLogIntT *vlan1_ = nullptr;
};

TEST_F(ipgDebugQueueTest, OffTheRejectsAreFreed)
{
    const uint32_t free = monoAppBufferFreeCountGet();
    ReceiveBad(1);
    EXPECT_EQ(ipDebugQueueCount(), 0u);
    EXPECT_EQ(monoAppBufferFreeCountGet(), free);
    EXPECT_TRUE(has(Run("show ip debug"), "There are no packets in the IP debug queue"));
}

TEST_F(ipgDebugQueueTest, TheFortyFirstRejectReplacesTheOldest)
{
    ipGlobal_g.debug |= IP_DEBUG_QUEUE;
    for (uint16_t id = 1; id <= IP_DEBUG_QUEUE_SLOTS + 1; ++id)
        ReceiveBad(id);
    EXPECT_EQ(ipDebugQueueCount(), IP_DEBUG_QUEUE_SLOTS);
    EXPECT_TRUE(has(Run("show ip debug"), "40 packets are in the IP debug queue."));
    const std::string first = Run("show ip debug=1");
    EXPECT_TRUE(has(first, "Error     = Bad IP header checksum\r\n")) << first;
    EXPECT_TRUE(has(first, "Interface = vlan1")) << first;
    // The oldest left is the second datagram: identification 2.
    EXPECT_TRUE(has(first, "45 00 00 1c 00 02 ")) << first;
    EXPECT_TRUE(has(Run("show ip debug=41"), "Parameter DEBUG, value too high"));
}

TEST_F(ipgDebugQueueTest, ABadSourceIsKeptWithItsReason)
{
    ipGlobal_g.debug |= IP_DEBUG_QUEUE;
    ReceiveBad(7, ipgAddr(127, 0, 0, 1));
    ASSERT_EQ(ipDebugQueueCount(), 1u);
    EXPECT_TRUE(has(Run("show ip debug=1"), "Error     = Bad source or destination address"));
}

}  // namespace
