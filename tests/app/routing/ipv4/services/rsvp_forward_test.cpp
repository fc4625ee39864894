// The forwarding path of the component tests (rsvp_forward.h), and what it
// shows of the IPv4 core's part in RSVP end to end: every datagram it
// forwards out of an interface with RSVP is classified just before it
// leaves, on a flow's first packet and on its cached path alike, and a
// reserved flow's packets leave with priority 4 while within r.
#include "rsvp_forward.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ipgbytes.h"
#include "ipgoutput.h"
#include "ipgpktinfo.h"
#include "ipgrx.h"
#include "rsvp_tc_state.h"

std::vector<rsvpSentT> rsvpForward(const rsvpBytesT &datagram, uint32_t vid, uint32_t port)
{
    rsvpTest::sent_.clear();
    const uint32_t index = ipIntGetIndexByIfId(ipIfIdVlan(vid));
    switchPktT *packet = ipPktNew(100);
    if (packet == nullptr || index == 0 || datagram.size() > ipPktRoomAfter(packet)) {
        ADD_FAILURE() << "no packet of " << datagram.size() << " bytes on vlan" << vid;
        if (packet != nullptr)
            monoAppBufferChainFree(packet);
        return {};
    }
    std::memcpy(packet->data, datagram.data(), datagram.size());
    packet->length = static_cast<uint16_t>(datagram.size());
    packet->totalLength = static_cast<uint32_t>(datagram.size());
    const uint32_t destination = datagram.size() >= 20 ? ipGet32(datagram.data() + 16) : 0;
    const uint8_t unit[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x01};
    const uint8_t group[6] = {0x01, 0x00, 0x5E, static_cast<uint8_t>((destination >> 16) & 0x7F),
                              static_cast<uint8_t>(destination >> 8), static_cast<uint8_t>(destination)};
    ipRxLinkInput(packet, index, port, ipIsMulticast(destination) ? group : unit);
    ipRxQueueProcess();
    std::vector<rsvpSentT> left;
    left.swap(rsvpTest::sent_);
    return left;
}

rsvpBytesT rsvpUdpData(uint32_t source, uint16_t sourcePort, uint32_t destination, uint16_t port, uint32_t size)
{
    rsvpBytesT bytes(size < 28 ? 28 : size);
    const uint32_t total = static_cast<uint32_t>(bytes.size());
    ipHeaderBuild(bytes.data(), total, 17, source, destination, 0, 64);
    ipPut16(bytes.data() + 20, sourcePort);
    ipPut16(bytes.data() + 22, port);
    ipPut16(bytes.data() + 24, total - 20);
    return bytes;
}

namespace {

class rsvpForwardTest : public rsvpTcTest {
protected:
    static rsvpBytesT Data(uint32_t size, uint16_t port = PORT)
    {
        return rsvpUdpData(SENDER1, SENDER_PORT, HOST20, port, size);
    }
    // An admitted FF reservation of 1,000 bytes a second on vlan20 for
    // SENDER1's flow to HOST20.
    static void Reserved1000()
    {
        Enable(VID20);
        rsvpSessionT *session = Session(HOST20, 17, PORT);
        Sender(session, SENDER1, {VID20});
        ASSERT_EQ(rsvpTcUpdate(nullptr, Receiver(session, HOST20, RSVP_STYLE_FF, VID20, 1000, {SENDER1})),
                  RSVP_TC_CHANGED);
    }
};

// A datagram from h10 to h20 leaves vlan20 for its host, one TTL less,
// with the forwarding path's default priority.
TEST_F(rsvpForwardTest, ADatagramFromOneVlanLeavesTheOtherForItsHost)
{
    const std::vector<rsvpSentT> left = rsvpForward(Data(200), VID10);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].vid, VID20);
    EXPECT_EQ(left[0].nextHop, HOST20);
    EXPECT_EQ(left[0].Ttl(), 63u);
    EXPECT_EQ(left[0].priority, IP_PRIORITY_DEFAULT);
    EXPECT_EQ(left[0].ip.size(), 200u);
}

// r = 1,000 bytes a second, 300-byte datagrams: each second the first four
// leave with priority 4 (the fourth crosses r), the rest with the default,
// whether the flow's first packet or its cached path carries them.
TEST_F(rsvpForwardTest, AReservedFlowIsPrioritisedWithinItsRateOnEveryPathThroughTheUnit)
{
    Reserved1000();
    for (uint32_t second = 0; second < 2; ++second) {
        for (uint32_t i = 0; i < 7; ++i) {
            const std::vector<rsvpSentT> left = rsvpForward(Data(300), VID10);
            ASSERT_EQ(left.size(), 1u) << "second " << second << " datagram " << i;
            EXPECT_EQ(left[0].vid, VID20);
            EXPECT_EQ(left[0].priority, i < 4 ? RSVP_PRIORITY_RESERVED : IP_PRIORITY_DEFAULT)
                << "second " << second << " datagram " << i;
        }
        EXPECT_EQ(rsvpFlowBytes_g[0], 1200u);
        EXPECT_EQ(rsvpFlowBytes_g[1], 900u);
        Seconds(1);
    }
    // Another port of the session's host is no part of it: counted as
    // other traffic, its priority left alone.
    std::memset(rsvpFlowBytes_g, 0, sizeof rsvpFlowBytes_g);
    const std::vector<rsvpSentT> other = rsvpForward(Data(300, PORT + 1), VID10);
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0].priority, IP_PRIORITY_DEFAULT);
    EXPECT_EQ(rsvpFlowBytes_g[2], 300u);
}

// Out of an interface where RSVP is not enabled the flow is neither
// counted nor prioritised.
TEST_F(rsvpForwardTest, NothingIsClassifiedOutOfAnInterfaceWithoutRsvp)
{
    Reserved1000();
    Enable(VID20, false);
    const std::vector<rsvpSentT> left = rsvpForward(Data(300), VID10);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].priority, IP_PRIORITY_DEFAULT);
    EXPECT_EQ(rsvpFlowBytes_g[0] + rsvpFlowBytes_g[1] + rsvpFlowBytes_g[2], 0u);
}

}  // namespace
