// ICMP towards a hostile network: a flood of datagrams that each draw an
// error draws a few per destination and a bounded number in all; echo and
// timestamp requests to broadcast addresses and address mask requests go
// unanswered unless switched on.
#include <cstring>
#include <vector>

#include "ip.h"
#include "ipg.h"
#include "ipg_fixture.h"
#include "ipgarp.h"
#include "ipgoutput.h"
#include "ipgpkt.h"
#include "ipgrx.h"
#include "mono.h"
#include "mono_app_int.h"

namespace {

constexpr uint32_t OWN1 = ipgAddr(198, 18, 1, 1);
constexpr uint32_t OWN2 = ipgAddr(198, 18, 2, 1);
constexpr uint32_t H1 = ipgAddr(198, 18, 1, 10);
constexpr uint32_t H3 = ipgAddr(198, 18, 2, 10);
constexpr uint32_t MASK24 = 0xFFFFFF00;
constexpr uint32_t TICKS_PER_SECOND = 100;

std::vector<std::vector<uint8_t>> own_f;  // the router's own datagrams

void OwnSink(switchPktT *packet)
{
    own_f.emplace_back(packet->data, packet->data + packet->length);
    monoAppBufferChainFree(packet);
}
void LinkSink(switchPktT *packet, const ipLogIntT *, uint32_t) { monoAppBufferChainFree(packet); }

// A datagram from `source` to `destination`: a 20-byte header, then the payload.
std::vector<uint8_t> Datagram(uint32_t source, uint32_t destination, uint32_t protocol,
                              const std::vector<uint8_t> &payload, uint32_t ttl = 64, uint32_t flagsOffset = 0)
{
    std::vector<uint8_t> b(20 + payload.size());
    ipHeaderBuild(b.data(), static_cast<uint32_t>(b.size()), protocol, source, destination, 0, ttl);
    ipPut16(&b[6], flagsOffset);
    b[10] = b[11] = 0;
    ipPut16(&b[10], ipChecksum(b.data(), 20));
    std::memcpy(&b[20], payload.data(), payload.size());
    return b;
}

// An ICMP request of the type, `length` bytes in all, checksum set.
std::vector<uint8_t> Icmp(uint32_t type, uint32_t length)
{
    std::vector<uint8_t> m(length);
    m[0] = static_cast<uint8_t>(type);
    ipPut16(&m[2], ipChecksum(m.data(), length));
    return m;
}

std::vector<uint8_t> UdpTo(uint32_t port, uint32_t data = 8)
{
    std::vector<uint8_t> u(8 + data);
    ipPut16(&u[0], 40000);
    ipPut16(&u[2], port);
    ipPut16(&u[4], 8 + data);
    return u;
}

class ipgIcmpTest : public ipgTest {
protected:
    void SetUp() override
    {
        ipgTest::SetUp();
        ipArpInit();
        own_f.clear();
        ipIcmpErrorSendTake();
        vlan1_ = VlanNetwork(1, OWN1, MASK24);
        vlan2_ = VlanNetwork(2, OWN2, MASK24);
        ipOutputSinkSet(OwnSink);
        ipLinkSinkSet(LinkSink);
        ticks_ = monoAppTickState_g.uptimeTicks;
    }
    void TearDown() override
    {
        monoAppTickState_g.uptimeTicks = ticks_;
        ipOutputSinkSet(nullptr);
        ipLinkSinkSet(nullptr);
        ipArpReset();
        ipgTest::TearDown();
    }
    void Receive(const std::vector<uint8_t> &bytes, uint32_t l2Class = IP_L2_UNICAST)
    {
        switchPktT *packet = ipPktNew(100);
        ASSERT_NE(packet, nullptr);
        std::memcpy(packet->data, bytes.data(), bytes.size());
        packet->length = static_cast<uint16_t>(bytes.size());
        packet->totalLength = static_cast<uint32_t>(bytes.size());
        ipRxEnqueue(packet, vlan1_->ipInt->index, 3, l2Class);
        ipRxQueueProcess();
    }
    // The router's own datagrams since the last look, taken.
    static std::vector<std::vector<uint8_t>> Sent()
    {
        std::vector<std::vector<uint8_t>> sent;
        sent.swap(own_f);
        return sent;
    }
    static void Advance(uint32_t ticks) { monoAppTickState_g.uptimeTicks += ticks; }
    ipLogIntT *vlan1_ = nullptr;
    ipLogIntT *vlan2_ = nullptr;
    uint32_t ticks_ = 0;
};

// Each kind of error, drawn 1,000 times by one host at once, is sent a
// burst's worth of times; the rest are counted as held back by that host's
// bucket. A second later one more goes; after a long quiet the burst again.
TEST_F(ipgIcmpTest, AFloodOfDatagramsThatDrawErrorsDrawsABurstThenOneASecond)
{
    vlan2_->ipInt->mtu = 576;
    struct caseT {
        const char *name;
        std::vector<uint8_t> datagram;
        uint8_t type;
        uint8_t code;
    };
    const caseT cases[] = {
        {"port unreachable", Datagram(H1, OWN1, 17, UdpTo(33434)), 3, 3},
        {"TTL exceeded", Datagram(ipgAddr(198, 18, 1, 11), H3, 17, UdpTo(33434), 1), 11, 0},
        {"fragmentation needed", Datagram(ipgAddr(198, 18, 1, 12), H3, 17, UdpTo(33434, 1000), 64, 0x4000), 3, 4},
    };
    uint32_t limited = 0;
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 1000; ++i)
            Receive(c.datagram);
        std::vector<std::vector<uint8_t>> sent = Sent();
        ASSERT_EQ(sent.size(), IP_ICMP_HOST_BURST);
        for (const std::vector<uint8_t> &error : sent) {
            EXPECT_EQ(ipGet32(&error[16]), ipGet32(&c.datagram[12]));
            EXPECT_EQ(error[20], c.type);
            EXPECT_EQ(error[21], c.code);
        }
        limited += 1000 - IP_ICMP_HOST_BURST;
        EXPECT_EQ(ipIcmpCounters_g.outRateLimitHost, limited);
        Advance(TICKS_PER_SECOND);
        Receive(c.datagram);
        Receive(c.datagram);
        EXPECT_EQ(Sent().size(), 1u);
        ++limited;
        Advance(3600 * TICKS_PER_SECOND);
        for (int i = 0; i < 10; ++i)
            Receive(c.datagram);
        EXPECT_EQ(Sent().size(), IP_ICMP_HOST_BURST) << "the bucket fills to the burst, no more";
        limited += 10 - IP_ICMP_HOST_BURST;
        EXPECT_EQ(ipIcmpCounters_g.outRateLimitHost, limited);
    }
    EXPECT_EQ(ipIcmpCounters_g.outRateLimitAll, 0u);
}

// Many sources (forged ones, say) each within their own burst are held by
// the bucket of all destinations, which refills at its rate.
TEST_F(ipgIcmpTest, ManySourcesAtOnceAreBoundedByTheBucketOfAllDestinations)
{
    const uint32_t sources = IP_ICMP_ALL_BURST + 20;
    for (uint32_t n = 0; n < sources; ++n)
        Receive(Datagram(ipgAddr(198, 18, 1, 100 + n), OWN1, 17, UdpTo(33434)));
    EXPECT_EQ(Sent().size(), IP_ICMP_ALL_BURST);
    EXPECT_EQ(ipIcmpCounters_g.outRateLimitAll, 20u);
    EXPECT_EQ(ipIcmpCounters_g.outRateLimitHost, 0u);
    EXPECT_EQ(ipIcmpCounters_g.outDestUnreachs, IP_ICMP_ALL_BURST);
    // 10 ms later a hundredth of a second's worth may go.
    Advance(1);
    for (uint32_t n = 0; n < sources; ++n)
        Receive(Datagram(ipgAddr(198, 18, 1, 100 + n), OWN1, 17, UdpTo(33434)));
    EXPECT_EQ(Sent().size(), IP_ICMP_ALL_PER_SECOND / TICKS_PER_SECOND);
}

TEST_F(ipgIcmpTest, BroadcastEchoAndTimestampRequestsAreAnsweredOnlyWhenSwitchedOn)
{
    struct caseT {
        const char *name;
        uint32_t destination;
        uint32_t l2Class;
    };
    const caseT broadcasts[] = {
        {"the subnet's broadcast", ipgAddr(198, 18, 1, 255), IP_L2_BROADCAST},
        {"the limited broadcast", 0xFFFFFFFF, IP_L2_BROADCAST},
        {"another subnet's broadcast", ipgAddr(198, 18, 2, 255), IP_L2_UNICAST},
        {"all hosts", ipgAddr(224, 0, 0, 1), IP_L2_MULTICAST},
    };
    const struct {
        uint8_t request;
        uint8_t reply;
    } kinds[] = {{8, 0}, {13, 14}};
    for (const auto &kind : kinds) {
        for (const caseT &c : broadcasts) {
            SCOPED_TRACE(c.name);
            ipGlobal_g.broadcastEcho = 0;
            Receive(Datagram(H1, c.destination, 1, Icmp(kind.request, 20)), c.l2Class);
            EXPECT_TRUE(Sent().empty());
            ipGlobal_g.broadcastEcho = 1;
            Receive(Datagram(H1, c.destination, 1, Icmp(kind.request, 20)), c.l2Class);
            const std::vector<std::vector<uint8_t>> sent = Sent();
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0][20], kind.reply);
            EXPECT_EQ(ipGet32(&sent[0][16]), H1);
        }
        // A request to the router's own address is answered either way.
        ipGlobal_g.broadcastEcho = 0;
        Receive(Datagram(H1, OWN1, 1, Icmp(kind.request, 20)));
        EXPECT_EQ(Sent().size(), 1u);
    }
    EXPECT_EQ(ipIcmpCounters_g.inEchos, 9u);
    EXPECT_EQ(ipIcmpCounters_g.outEchoReps, 5u);
}

TEST_F(ipgIcmpTest, AddressMaskRequestsAreAnsweredOnlyWhenSwitchedOn)
{
    Receive(Datagram(H1, OWN1, 1, Icmp(17, 12)));
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(ipIcmpCounters_g.inAddrMasks, 1u);
    EXPECT_EQ(ipIcmpCounters_g.outAddrMaskReps, 0u);
    ipGlobal_g.maskReply = 1;
    Receive(Datagram(H1, OWN1, 1, Icmp(17, 12)));
    const std::vector<std::vector<uint8_t>> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][20], 18);
    EXPECT_EQ(ipGet32(&sent[0][28]), MASK24);
    EXPECT_EQ(ipIcmpCounters_g.outAddrMaskReps, 1u);
}

}  // namespace
