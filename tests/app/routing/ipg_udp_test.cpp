// The UDP registry's 128 slots, its ephemeral ports and the send from
// data: its length bound, the source address it chooses and the interface
// it leaves by.
#include <set>
#include <vector>

#include "ip.h"
#include "ip_capture.h"
#include "ipg_fixture.h"
#include "ipgoutput.h"
#include "mono.h"

namespace {

uint32_t nothing_f(const uint8_t *, uint32_t, uint32_t, void *) { return 0; }

uint32_t sourceOf(const ipUdpSentT &sent)
{
    const std::vector<uint8_t> &p = sent.packet;
    return static_cast<uint32_t>(p[12]) << 24 | static_cast<uint32_t>(p[13]) << 16 |
           static_cast<uint32_t>(p[14]) << 8 | p[15];
}

class ipgUdpTest : public ipgTest {};

// What reached the link output: the logical interface and the next hop.
struct linkSentT {
    const ipLogIntT *logInt;
    uint32_t nextHop;
    uint32_t source;
};
std::vector<linkSentT> linkSent_f;

void linkSink_f(switchPktT *packet, const ipLogIntT *logInt, uint32_t nextHop)
{
    const uint8_t *p = packet->data;
    linkSent_f.push_back({logInt, nextHop,
                          static_cast<uint32_t>(p[12]) << 24 | static_cast<uint32_t>(p[13]) << 16 |
                              static_cast<uint32_t>(p[14]) << 8 | p[15]});
    monoAppBufferChainFree(packet);
}

TEST_F(ipgUdpTest, TheRegistryHolds128PortsAndAClosedOneIsFreeAgain)
{
    std::vector<ipUdpPortT *> open;
    for (uint32_t n = 0; n < IP_UDP_REGISTRATION_MAX; ++n) {
        open.push_back(ipUdpOpen(nothing_f, 0, static_cast<uint16_t>(6000 + n), "FILL"));
        ASSERT_NE(open.back(), nullptr) << n;
    }
    EXPECT_EQ(ipUdpOpen(nothing_f, 0, 7000, "FILL"), nullptr);
    EXPECT_EQ(ipUdpClose(open[5]), 1u);
    ipUdpPortT *again = ipUdpOpen(nothing_f, 0, 7000, "FILL");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->localPort, 7000u);
    open[5] = again;
    for (ipUdpPortT *slot : open)
        EXPECT_EQ(ipUdpClose(slot), 1u);
}

// A second service on a held local port: refused when the two remote ports
// overlap (the same one, or either is any), whichever registered first.
TEST_F(ipgUdpTest, AnotherServiceGetsALocalPortOnlyForAnotherRemotePort)
{
    const struct {
        uint16_t first;
        uint16_t second;
        bool apart;
    } cases[] = {{0, 0, false}, {0, 67, false}, {67, 0, false}, {67, 67, false}, {67, 68, true}};
    for (const auto &c : cases) {
        ipUdpPortT *held = ipUdpOpen(nothing_f, c.first, 67, "FIRST");
        ASSERT_NE(held, nullptr);
        ipUdpPortT *second = ipUdpOpen([](const uint8_t *, uint32_t, uint32_t, void *) { return 1u; }, c.second, 67,
                                       "SECOND");
        EXPECT_EQ(second != nullptr, c.apart) << c.first << " then " << c.second;
        if (second != nullptr)
            ipUdpClose(second);
        ipUdpClose(held);
    }
}

TEST_F(ipgUdpTest, EphemeralPortsWrapTo2050AndSkipHeldPorts)
{
    ipUdpPortT *held = ipUdpOpen(nothing_f, 0, 2051, "HELD");
    ASSERT_NE(held, nullptr);
    // Open and close until the counter hands out 65535.
    uint16_t port = 0;
    for (uint32_t n = 0; n < 70000 && port != 65535; ++n) {
        ipUdpPortT *slot = ipUdpOpen(nothing_f, 0, 0, "EPH");
        ASSERT_NE(slot, nullptr);
        port = slot->localPort;
        EXPECT_GE(port, 2050u);
        ipUdpClose(slot);
    }
    ASSERT_EQ(port, 65535u);
    ipUdpPortT *wrapped = ipUdpOpen(nothing_f, 0, 0, "EPH");
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->localPort, 2050u);
    ipUdpPortT *next = ipUdpOpen(nothing_f, 0, 0, "EPH");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->localPort, 2052u);
    for (ipUdpPortT *slot : {held, wrapped, next})
        EXPECT_EQ(ipUdpClose(slot), 1u);
}

// Random ephemeral ports: distinct, above 2050, never a held port, none
// once the slots are full; the sequential counter of the other callers
// goes on where it was.
TEST_F(ipgUdpTest, RandomEphemeralPortsAreFreeDistinctAndLeaveTheCounterAlone)
{
    ipUdpPortT *held = ipUdpOpen(nothing_f, 0, 0, "EPH");
    ASSERT_NE(held, nullptr);
    const uint16_t counted = held->localPort;
    std::vector<ipUdpPortT *> open;
    std::set<uint16_t> ports;
    while (ipUdpPortT *slot = ipUdpOpenRandom(nothing_f, 53, "RND")) {
        EXPECT_GT(slot->localPort, 2050u);
        EXPECT_NE(slot->localPort, counted);
        EXPECT_EQ(slot->remotePort, 53u);
        ports.insert(slot->localPort);
        open.push_back(slot);
        ASSERT_LE(open.size(), IP_UDP_REGISTRATION_MAX + 0u);
    }
    EXPECT_EQ(ipUdpRegistrationCountGet(), IP_UDP_REGISTRATION_MAX);
    EXPECT_EQ(ports.size(), open.size());
    // Draws in a row of one another would show a counter.
    uint32_t steps = 0;
    for (size_t i = 1; i < open.size(); ++i)
        steps += open[i]->localPort == open[i - 1]->localPort + 1 ? 1 : 0;
    EXPECT_LT(steps, 5u);
    for (ipUdpPortT *slot : open)
        EXPECT_EQ(ipUdpClose(slot), 1u);
    ipUdpPortT *next = ipUdpOpen(nothing_f, 0, 0, "EPH");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->localPort, counted + 1);
    for (ipUdpPortT *slot : {held, next})
        EXPECT_EQ(ipUdpClose(slot), 1u);
}

TEST_F(ipgUdpTest, SendFromDataIsBoundedAndTheLocalAddressSparesRip)
{
    VlanLogInt(1, 0, ipgAddr(198, 18, 1, 1), 0xFFFFFF00);
    ipUdpSentTake();
    const std::vector<uint8_t> data(IP_UDP_SEND_MAX + 1, 0x5A);
    uint32_t source = 0;
    EXPECT_EQ(ipUdpSend(data.data(), ipgAddr(198, 18, 1, 9), 0, 0, 5000, 5000, 0, IP_UDP_SEND_MAX, 1, &source), 1u);
    EXPECT_EQ(ipUdpSend(data.data(), ipgAddr(198, 18, 1, 9), 0, 0, 5000, 5000, 0, IP_UDP_SEND_MAX + 1, 1, &source),
              0u);
    std::vector<ipUdpSentT> sent = ipUdpSentTake();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].packet.size(), IP_UDP_DATA_OFFSET + IP_UDP_SEND_MAX);
    EXPECT_EQ(sourceOf(sent[0]), ipgAddr(198, 18, 1, 1));

    // With the router's local address set it is the source, except for RIP.
    ipLocalLogIntGet()->address = ipgAddr(198, 18, 200, 1);
    ipUdpSend(data.data(), ipgAddr(198, 18, 1, 9), ipIfIdVlan(1), 0, 5000, 5000, 0, 4, 0, nullptr);
    ipUdpSend(data.data(), ipgAddr(198, 18, 1, 9), ipIfIdVlan(1), 0, 520, 520, 0, 4, 0, &source);
    ipLocalLogIntGet()->address = 0;
    sent = ipUdpSentTake();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sourceOf(sent[0]), ipgAddr(198, 18, 200, 1));
    EXPECT_EQ(sourceOf(sent[1]), ipgAddr(198, 18, 1, 1));
    EXPECT_EQ(source, ipgAddr(198, 18, 1, 1));
    // A logical interface that does not exist sends nothing.
    EXPECT_EQ(ipUdpSend(data.data(), ipgAddr(198, 18, 1, 9), ipIfIdVlan(1), 3, 520, 520, 0, 4, 0, nullptr), 0u);
    EXPECT_TRUE(ipUdpSentTake().empty());
}

// A limited broadcast sent out of a named interface leaves by it, also
// while the router's local address is the source (a DHCP server's reply to
// a client without an address).
TEST_F(ipgUdpTest, ABroadcastLeavesByTheNamedInterfaceWhateverTheSource)
{
    VlanNetwork(1, ipgAddr(198, 18, 1, 1), 0xFFFFFF00);
    const ipLogIntT *vlan2 = VlanNetwork(2, ipgAddr(198, 18, 2, 1), 0xFFFFFF00);
    linkSent_f.clear();
    ipLinkSinkSet(linkSink_f);
    const std::vector<uint8_t> data(300, 0x5A);
    for (const uint32_t local : {0u, ipgAddr(198, 18, 200, 1)}) {
        SCOPED_TRACE(local);
        ipLocalLogIntGet()->address = local;
        EXPECT_EQ(ipUdpSend(data.data(), IP_ADDRESS_BROADCAST, ipIfIdVlan(2), 0, 67, 68, 0, 300, 1, nullptr), 1u);
        ASSERT_EQ(linkSent_f.size(), 1u);
        EXPECT_EQ(linkSent_f[0].logInt, vlan2);
        EXPECT_EQ(linkSent_f[0].nextHop, IP_ADDRESS_BROADCAST);
        EXPECT_EQ(linkSent_f[0].source, local != 0 ? local : ipgAddr(198, 18, 2, 1));
        linkSent_f.clear();
    }
    ipLocalLogIntGet()->address = 0;
    ipLinkSinkSet(nullptr);
    ipUdpSentTake();
}

}  // namespace
