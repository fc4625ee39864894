// ARP on the CPU's own Ethernet port: eth0 over the TSEC driver and model,
// the IP interface 198.18.255.1/24 on it facing a host at 198.18.255.2.
#include <cstring>

#include "eth_unit.h"
#include "ipgarp_eth_attach.h"
#include "ipgarp.h"
#include "ipgarppkt.h"
#include "ipgfwd.h"
#include "ipgip.h"

namespace {

constexpr uint32_t OWN = 198u << 24 | 18u << 16 | 255u << 8 | 1;
constexpr uint32_t HM = 198u << 24 | 18u << 16 | 255u << 8 | 2;

class ArpEth : public ethUnitTest {
protected:
    void SetUp() override
    {
        ethUnitTest::SetUp();
        Boot();
        LinkUp();
        ASSERT_NO_FATAL_FAILURE(IpgArpEthInterfaceAdd(OWN, &ipInt_));
        Sent();
    }
    void TearDown() override
    {
        ipArpReset();
        ipgipInit();
        ethUnitTest::TearDown();
    }
    ipIntT *ipInt_ = nullptr;
};

TEST_F(ArpEth, ARequestIsAnsweredThroughEthAndTheHostLearnedWithoutAPort)
{
    arpPacketT arp{1, 0x0800, 6, 4, 1, {}, HM, {}, OWN};
    std::memcpy(arp.sha, PEER_MAC, 6);
    frameT frame = Frame(IP_ARP_BROADCAST_MAC, IP_ARP_ETHERTYPE, 60);
    arpEncode(arp, frame.data() + 14);
    ASSERT_EQ(EthModelWireReceive(controller_, frame.data(), static_cast<uint32_t>(frame.size())),
              ethModelStatusT::Ok);
    std::vector<frameT> sent;
    ASSERT_TRUE(ServeUntil([&] {
        for (frameT &f : Sent())
            sent.push_back(f);
        return !sent.empty();
    }));
    const frameT &reply = sent[0];
    ASSERT_GE(reply.size(), 42u);
    EXPECT_EQ(std::memcmp(reply.data(), PEER_MAC, 6), 0);
    EXPECT_EQ(std::memcmp(reply.data() + 6, ethGetMacAddress(0), 6), 0) << "the frame's source is eth0's address";
    EXPECT_EQ(reply[12], 0x08);
    EXPECT_EQ(reply[13], 0x06);
    const arpPacketT answer = arpDecode(reply.data() + 14);
    EXPECT_EQ(answer.operation, 2);
    EXPECT_EQ(std::memcmp(answer.sha, ethGetMacAddress(0), 6), 0);
    EXPECT_EQ(answer.spa, OWN);
    EXPECT_EQ(answer.tpa, HM);

    const ipArpEntryT *entry = ipArpFind(HM, nullptr);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->hwType, IP_ARP_HW_ETHERNET);
    EXPECT_EQ(entry->port, IP_ARP_NO_PORT);
    EXPECT_EQ(ipArpGetSwitchPort(HM), 0);
    EXPECT_EQ(ipArpGetSwitchPort(HM + 1), -1);
}

}  // namespace
