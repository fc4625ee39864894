// TCP over IPv6 with a double of the IPv6 stack that hands what TCP sends
// back to the test: opens and binds, link-local peers, anycast
// destinations, the detached user's FIN, ACKs to segments outside the
// window, and challenge ACKs.
#include "tcp_peer.h"

#include <cstring>

#include "ipgoutput.h"
#include "ipgpktinfo.h"
#include "ipv6tcp.h"

namespace {

constexpr uint8_t OWN_f[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
constexpr uint8_t PEER_f[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10};
constexpr uint8_t LINK_OWN_f[16] = {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
constexpr uint8_t LINK_PEER_f[16] = {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10};
constexpr uint32_t IF_f = 3;

struct sent6T {
    std::vector<uint8_t> bytes;
    uint32_t ifIndex;
};
std::vector<sent6T> sent6_f;
ipv6AddressEntryT entries_f[] = {
    {{}, IF_f, 0},
    {{}, IF_f, 0},
    {{0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x99}, IF_f, IPV6_ADDRESS_TYPE_ANYCAST},
};

uint32_t route_f(const uint8_t *, uint32_t *ifIndex, uint32_t *addrIndex)
{
    *ifIndex = IF_f;
    *addrIndex = 0;
    return 1;
}
uint32_t source_f(const uint8_t *destination, uint32_t, uint8_t *source)
{
    std::memcpy(source, destination[0] == 0xfe ? LINK_OWN_f : OWN_f, 16);
    return 1;
}
const ipv6AddressEntryT *entryGet_f(uint32_t, uint32_t addrIndex)
{
    return addrIndex < 3 ? &entries_f[addrIndex] : nullptr;
}
const ipv6AddressEntryT *find_f(ipv6AddressMatchT match, const void *a, uint32_t b)
{
    for (const auto &entry : entries_f)
        if (match(&entry, a, b))
            return &entry;
    return nullptr;
}
void output_f(switchPktT *packet, const ipv6AddressEntryT *source, const uint8_t *)
{
    sent6_f.push_back({std::vector<uint8_t>(packet->data, packet->data + packet->length), source->ifIndex});
    monoAppBufferChainFree(packet);
}
constexpr ipv6TcpOpsT OPS_f = {route_f, source_f, entryGet_f, find_f, output_f};

struct seg6T {
    const uint8_t *source = PEER_f;
    const uint8_t *destination = OWN_f;
    uint32_t sourcePort = 50000;
    uint32_t destinationPort = 23;
    uint32_t seq = 0;
    uint32_t ack = 0;
    uint8_t flags = 0;
    std::string data;
};

switchPktT *packet6(const seg6T &seg, uint32_t addrIndex = 0)
{
    switchPktT *packet = ipPktNew(64);
    uint8_t *ip = packet->data;
    uint8_t *tcp = ip + 40;
    std::memset(tcp, 0, 20);
    ipPut16(tcp, seg.sourcePort);
    ipPut16(tcp + 2, seg.destinationPort);
    ipPut32(tcp + 4, seg.seq);
    ipPut32(tcp + 8, seg.ack);
    tcp[12] = 5 << 4;
    tcp[13] = seg.flags;
    ipPut16(tcp + 14, 8192);
    std::memcpy(tcp + 20, seg.data.data(), seg.data.size());
    const uint32_t payload = 20 + static_cast<uint32_t>(seg.data.size());
    ipv6HeaderBuild(ip, payload, seg.destination, seg.source, 6, 0, 0);
    packet->length = static_cast<uint16_t>(40 + payload);
    ipPut16(tcp + 16, ipv6Checksum(packet, 0, 6));
    ipPktInfo(packet)->rxIpIndex = IF_f;
    ipPktInfo(packet)->rxLogInt = addrIndex;
    return packet;
}

class tcpIpv6Test : public tcpTest {
protected:
    void SetUp() override
    {
        tcpTest::SetUp();
        std::memcpy(entries_f[0].address, OWN_f, 16);
        std::memcpy(entries_f[1].address, LINK_OWN_f, 16);
        sent6_f.clear();
        ipv6TcpOpsSet(&OPS_f);
    }
    void deliver(const seg6T &seg, uint32_t addrIndex = 0)
    {
        TCP_Process_Packet6(packet6(seg, addrIndex));
        settle();
    }
    // Flags, seq and ack of what TCP sent, in order; the list emptied.
    std::vector<std::array<uint32_t, 3>> out()
    {
        std::vector<std::array<uint32_t, 3>> list;
        for (const auto &s : sent6_f)
            list.push_back({s.bytes[53], ipGet32(s.bytes.data() + 44), ipGet32(s.bytes.data() + 48)});
        sent6_f.clear();
        return list;
    }
    // A listener on 23 and a connection accepted from the peer; ours is the next sequence.
    tcpTcbT *accept6(uint32_t *next, const uint8_t *source = PEER_f, const uint8_t *destination = OWN_f,
                     uint32_t addrIndex = 0)
    {
        const uint8_t any[16] = {};
        if (TCP_FindListener(23) == nullptr &&
            TCP_Open6(23, 0, any, 0, 1024, tcpTestData, tcpTestReady, tcpTestState, nullptr, 0) == nullptr)
            return nullptr;
        seg6T syn;
        syn.source = source;
        syn.destination = destination;
        syn.seq = 500;
        syn.flags = TCP_SYN;
        deliver(syn, addrIndex);
        auto answers = out();
        if (answers.size() != 1 || answers[0][0] != (TCP_SYN | TCP_ACK))
            return nullptr;
        *next = answers[0][1] + 1;
        seg6T ack = syn;
        ack.seq = 501;
        ack.ack = *next;
        ack.flags = TCP_ACK;
        deliver(ack, addrIndex);
        out();
        return user_.tcbs.back();
    }
};

TEST_F(tcpIpv6Test, OpensRefuseMd5AndBindThroughTheRoute)
{
    const uint32_t before = used();
    EXPECT_EQ(TCP_Open6(0, 22, PEER_f, 0, 1024, nullptr, nullptr, nullptr, nullptr, TCP_FLAG_MD5), nullptr);
    EXPECT_EQ(used(), before);
    tcpTcbT *tcb = TCP_Open6(0, 22, PEER_f, 0, 1024, nullptr, nullptr, tcpTestState, nullptr, 0);
    ASSERT_NE(tcb, nullptr);
    EXPECT_EQ(std::memcmp(tcb->tcpConnLocalAddress_t, OWN_f, 16), 0);
    EXPECT_EQ(tcb->tcpConnLocalAddress, 0u);
    settle();
    const auto syn = out();
    ASSERT_EQ(syn.size(), 1u);
    EXPECT_EQ(syn[0][0], TCP_SYN);

    // Without the IPv6 stack's route the open fails.
    ipv6TcpOpsSet(nullptr);
    EXPECT_EQ(TCP_Open6(0, 22, PEER_f, 0, 1024, nullptr, nullptr, nullptr, nullptr, 0), nullptr);
}

TEST_F(tcpIpv6Test, LinkLocalPeerIsAnsweredOnItsInterface)
{
    uint32_t next = 0;
    tcpTcbT *tcb = accept6(&next, LINK_PEER_f, LINK_OWN_f, 1);
    ASSERT_NE(tcb, nullptr);
    EXPECT_EQ(tcb->tcpConnState, TCP_STATE_ESTABLISHED);
    EXPECT_EQ(tcb->ifIndex6, IF_f);
    ASSERT_EQ(TCP_SendData(tcb, reinterpret_cast<const uint8_t *>("ok"), 2, 0), 2);
    settle();
    ASSERT_EQ(sent6_f.size(), 1u);
    EXPECT_EQ(sent6_f[0].ifIndex, IF_f);
    EXPECT_EQ(std::memcmp(sent6_f[0].bytes.data() + 24, LINK_PEER_f, 16), 0);
}

TEST_F(tcpIpv6Test, AnycastDestinationIsDroppedAndCounted)
{
    const uint8_t any[16] = {};
    ASSERT_NE(TCP_Open6(23, 0, any, 0, 1024, nullptr, nullptr, nullptr, nullptr, 0), nullptr);
    seg6T syn;
    syn.destination = entries_f[2].address;
    syn.flags = TCP_SYN;
    deliver(syn, 2);
    EXPECT_TRUE(out().empty());
    EXPECT_EQ(tcpMib_g.tcpInErrs, 1u);
    EXPECT_EQ(used(), 1u);
}

TEST_F(tcpIpv6Test, DetachedUserOnlyEntersCloseWaitOnAFin)
{
    uint32_t next = 0;
    tcpTcbT *tcb = accept6(&next);
    ASSERT_NE(tcb, nullptr);
    tcb->connFlags |= TCP_CONN_DETACHED;
    seg6T fin;
    fin.seq = 501;
    fin.ack = next;
    fin.flags = TCP_FIN | TCP_ACK;
    deliver(fin);
    EXPECT_EQ(tcb->tcpConnState, TCP_STATE_CLOSE_WAIT);
    const auto answers = out();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0][0], TCP_ACK);
    EXPECT_EQ(answers[0][2], 502u);
}

TEST_F(tcpIpv6Test, SegmentOutsideTheWindowDrawsAnAck)
{
    uint32_t next = 0;
    tcpTcbT *tcb = accept6(&next);
    ASSERT_NE(tcb, nullptr);
    seg6T old;
    old.seq = 100;
    old.ack = next;
    old.flags = TCP_ACK;
    old.data = "stale";
    deliver(old);
    const auto answers = out();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0][0], TCP_ACK);
    EXPECT_EQ(answers[0][1], next);
    EXPECT_EQ(answers[0][2], 501u);
    EXPECT_TRUE(user_.received.empty());

    // Data in the window reaches the user; a malformed offset is dropped.
    seg6T data = old;
    data.seq = 501;
    data.data = "fresh";
    deliver(data);
    EXPECT_EQ(user_.received, "fresh");
    switchPktT *bad = packet6(data);
    bad->data[40 + 12] = 3 << 4;
    const uint32_t errors = tcpMib_g.tcpInErrs;
    TCP_Process_Packet6(bad);
    EXPECT_EQ(tcpMib_g.tcpInErrs, errors + 1);
}

TEST_F(tcpIpv6Test, BlindRstAndSynDrawAChallengeAckAndTheConnectionStays)
{
    uint32_t next = 0;
    tcpTcbT *tcb = accept6(&next);
    ASSERT_NE(tcb, nullptr);
    for (const uint8_t flags : {TCP_RST, TCP_SYN}) {
        seg6T blind;
        blind.seq = 601;
        blind.flags = flags;
        deliver(blind);
        const auto answers = out();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0][0], TCP_ACK);
        EXPECT_EQ(answers[0][1], next);
        EXPECT_EQ(answers[0][2], 501u);
        EXPECT_EQ(tcb->tcpConnState, TCP_STATE_ESTABLISHED);
    }
    seg6T exact;
    exact.seq = 501;
    exact.flags = TCP_RST;
    deliver(exact);
    EXPECT_NE(tcb->magic, TCP_MAGIC);
}

}  // namespace
