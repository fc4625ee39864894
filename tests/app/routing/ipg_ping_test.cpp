// What the ping module gets from the IPv4 core: echo replies through the
// ICMP receive path matched to the session's requests, and word of a route
// going away, after which no session keeps it.
#include <vector>

#include "ipg_fixture.h"
#include "ipgoutput.h"
#include "ipgpkt.h"
#include "ipgrx.h"
#include "mono.h"
#include "ping.h"

namespace {

constexpr uint32_t OWN = ipgAddr(198, 18, 1, 1);
constexpr uint32_t H1 = ipgAddr(198, 18, 1, 10);
constexpr uint32_t OWNER = 0x1234;

std::vector<std::vector<uint8_t>> sent_f;

void sink_f(switchPktT *packet)
{
    sent_f.emplace_back(packet->data, packet->data + packet->length);
    monoAppBufferChainFree(packet);
}

class ipgPingTest : public ipgTest {
protected:
    void SetUp() override
    {
        ipgTest::SetUp();
        pingInit();
        vlan1_ = VlanNetwork(1, OWN, 0xFFFFFF00);
        sent_f.clear();
        ipOutputSinkSet(sink_f);
    }
    void TearDown() override
    {
        pingSessionsRelease(OWNER);
        ipOutputSinkSet(nullptr);
        ipgTest::TearDown();
    }
    // A one-request ping of the owner to the destination, started.
    pingSessionT *Ping(uint32_t destination)
    {
        uint32_t create = 1;
        pingSessionT *session = pingSessionGet(OWNER, &create);
        pingSettingsCopy(session, &pingDefaults_g);
        session->type = PING_ADDR_IP;
        session->destination.ipv4 = destination;
        session->destinationSet = 1;
        session->number = 1;
        session->screenOutput = 0;
        EXPECT_EQ(pingStart(OWNER), 1u);
        return session;
    }
    // The request sent back as the host's echo reply.
    void Answer(std::vector<uint8_t> datagram)
    {
        const uint32_t header = ipHdrLength(datagram.data());
        ipPut32(&datagram[12], ipHdrSource(datagram.data()) == OWN ? H1 : ipHdrSource(datagram.data()));
        ipPut32(&datagram[16], OWN);
        datagram[10] = datagram[11] = 0;
        ipPut16(&datagram[10], ipChecksum(datagram.data(), header));
        uint8_t *icmp = &datagram[header];
        icmp[0] = 0;
        ipPut16(icmp + 2, 0);
        ipPut16(icmp + 2, ipChecksum(icmp, static_cast<uint32_t>(datagram.size() - header)));
        ipRxEnqueue(ipPktFromData(datagram.data(), static_cast<uint32_t>(datagram.size())), vlan1_->ipInt->index, 0,
                    IP_L2_UNICAST);
        ipRxQueueProcess();
    }
    ipLogIntT *vlan1_ = nullptr;
};

TEST_F(ipgPingTest, AnEchoReplyIsMatchedToTheRequestItAnswers)
{
    const pingSessionT *session = Ping(H1);
    ASSERT_EQ(sent_f.size(), 1u);
    std::vector<uint8_t> reply = sent_f[0];
    // Another identifier or sequence is not this request's reply.
    reply[20 + 6] ^= 1;
    Answer(reply);
    EXPECT_EQ(session->result->received, 0u);
    Answer(sent_f[0]);
    EXPECT_EQ(session->result->received, 1u);
    EXPECT_EQ(session->result->active, 0u);
    EXPECT_STREQ(session->result->lastMessage, "\r\nFinished successfully");
}

TEST_F(ipgPingTest, ARouteGoingAwayIsDroppedFromTheSessions)
{
    ipRouteT *route = Route(ipgAddr(198, 18, 3, 0), 0xFFFFFF00, ipgAddr(198, 18, 1, 9), vlan1_, IP_PROTO_STATIC);
    ASSERT_NE(route, nullptr);
    const pingSessionT *session = Ping(ipgAddr(198, 18, 3, 10));
    EXPECT_EQ(session->result->route, route);
    ipRouteDelete(route);
    EXPECT_EQ(session->result->route, nullptr);
}

}  // namespace
