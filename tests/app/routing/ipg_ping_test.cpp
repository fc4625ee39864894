// What the ping module gets from the IPv4 core: echo replies, the errors
// about trace-route probes (only when they quote a whole UDP header), and
// word of routes going away.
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
    // A time exceeded quoting the unit's probe of `protocol`, cut after `kept` bytes of the quote.
    static std::vector<uint8_t> TimeExceeded(uint8_t protocol, uint16_t sourcePort, size_t kept)
    {
        std::vector<uint8_t> quote(28, 0);
        quote[0] = 0x45;
        quote[9] = protocol;
        ipPut32(&quote[12], OWN);
        ipPut32(&quote[16], ipgAddr(198, 18, 2, 10));
        ipPut16(&quote[20], sourcePort);
        ipPut16(&quote[22], 33434);
        quote.resize(kept);
        std::vector<uint8_t> icmp = {11, 0, 0, 0, 0, 0, 0, 0};
        icmp.insert(icmp.end(), quote.begin(), quote.end());
        return icmp;
    }
    ipLogIntT *vlan1_ = nullptr;
};

TEST_F(ipgPingTest, EchoRepliesAndProbeErrorsReachThePingModule)
{
    ReceiveIcmp({0, 0, 0, 0, 0x12, 0x34, 0x00, 0x07, 0, 0, 0, 0});
    ReceiveIcmp(TimeExceeded(17, 17050 + 3 * 100 + 5, 28));
    const std::vector<pingCallT> calls = pingCallsTake();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, 'E');
    EXPECT_EQ(calls[0].values[0], 0x1234u);
    EXPECT_EQ(calls[0].values[2], 7u);
    EXPECT_EQ(calls[1].kind, 'T');
    EXPECT_EQ(calls[1].values[0], 3u);
    EXPECT_EQ(calls[1].values[1], 11u);
    EXPECT_EQ(calls[1].values[3], H1);
    EXPECT_EQ(calls[1].values[5], 33434u);
}

TEST_F(ipgPingTest, AnErrorWithoutAWholeUdpQuoteIsNotReadForPorts)
{
    ReceiveIcmp(TimeExceeded(17, 17050, 22));
    ReceiveIcmp(TimeExceeded(6, 17050, 28));
    EXPECT_TRUE(pingCallsTake().empty());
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
