// What the ping module gets from the IPv4 core: echo replies and word of
// routes going away.
#include <vector>

#include "ip_ping.h"
#include "ipg_fixture.h"
#include "ipgoutput.h"
#include "ipgrx.h"

namespace {

constexpr uint32_t OWN = ipgAddr(198, 18, 1, 1);
constexpr uint32_t H1 = ipgAddr(198, 18, 1, 10);

class ipgPingTest : public ipgTest {
protected:
    void SetUp() override
    {
        ipgTest::SetUp();
        vlan1_ = VlanLogInt(1, 0, OWN, 0xFFFFFF00);
        pingCallsTake();
    }
    // An ICMP message from h1 to the unit.
    void ReceiveIcmp(std::vector<uint8_t> icmp)
    {
        ipPut16(&icmp[2], 0);
        ipPut16(&icmp[2], ipChecksum(icmp.data(), static_cast<uint32_t>(icmp.size())));
        std::vector<uint8_t> ip(20, 0);
        ip[0] = 0x45;
        ipPut16(&ip[2], static_cast<uint32_t>(20 + icmp.size()));
        ip[8] = 64;
        ip[9] = 1;
        ipPut32(&ip[12], H1);
        ipPut32(&ip[16], OWN);
        ipPut16(&ip[10], ipChecksum(ip.data(), 20));
        ip.insert(ip.end(), icmp.begin(), icmp.end());
        ipRxEnqueue(ipPktFromData(ip.data(), static_cast<uint32_t>(ip.size())), vlan1_->ipInt->index, 0,
                    IP_L2_UNICAST);
        ipRxQueueProcess();
    }
    ipLogIntT *vlan1_ = nullptr;
};

TEST_F(ipgPingTest, EchoRepliesReachThePingModule)
{
    ReceiveIcmp({0, 0, 0, 0, 0x12, 0x34, 0x00, 0x07, 0, 0, 0, 0});
    const std::vector<pingCallT> calls = pingCallsTake();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, 'E');
    EXPECT_EQ(calls[0].values[0], 0x1234u);
    EXPECT_EQ(calls[0].values[2], 7u);
}

TEST_F(ipgPingTest, ARouteGoingAwayIsDroppedFromTheSessions)
{
    ipRouteT *route = Route(ipgAddr(198, 18, 3, 0), 0xFFFFFF00, ipgAddr(198, 18, 1, 9), vlan1_, IP_PROTO_STATIC);
    ASSERT_NE(route, nullptr);
    ipRouteDelete(route);
    const std::vector<pingCallT> calls = pingCallsTake();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, 'C');
}

}  // namespace
