// The forwarding helpers beside ARP, the router's own addresses, and a
// stack's representative.
#include "ipgarp_fixture.h"
#include "ipgarppkt.h"
#include "ipgfwd.h"
#include "ipgoutput.h"
#include "ipgrx.h"
#include "ipgutl.h"
#include "rsvp.h"
#include "sysmod.h"

namespace {

class ArpFwd : public arpFixture {};

TEST_F(ArpFwd, AMulticastFrameIsFloodedToTheOtherPortsTaggedWhereAsked)
{
    const uint8_t group[6] = {0x01, 0x00, 0x5E, 0x00, 0x00, 0x09};
    switchPktT *packet = RxFrame(1, 3, group, {0x08, 0x00, 0x45, 0x00, 0x00, 0x14});
    packet->data += 18;  // at the IP header, as VLAN receive hands it on
    packet->length = static_cast<uint16_t>(packet->length - 18);
    const switchPortMapT ports = Ports({1, 2, 3});
    const switchPortMapT tagged = Ports({1});
    Sent();
    ipMcastFloodInVlan(packet, 1, Port(3), &tagged, &ports, nullptr, nullptr, 2);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    for (const auto &s : sent) {
        EXPECT_NE(s.display, 3u);
        EXPECT_EQ(s.untagged, s.display == 2) << s.display;
        EXPECT_EQ(std::memcmp(s.frame.data(), group, 6), 0);
    }
    EXPECT_EQ(packet->data[0], 0x45) << "the received packet is left as it was";
    monoAppBufferChainFree(packet);
}

TEST_F(ArpFwd, AnErrorAboutAPacketBuiltFromAnotherIsAboutTheBasePacket)
{
    switchPktT *base = Frame({0x45}, 64);
    switchPktT *built = Frame({0x45}, 64);
    ipPktInfo(base)->frameLength = 1500;
    ipPktInfo(built)->frameLength = 1520;
    ipPktInfo(built)->flags = IP_PKT_HAS_BASE;
    ipPktInfo(built)->base = base;
    ipIcmpErrorSendTake();
    ipIcmpErrorSendBase(built, 1400, 4, 3);
    ipIcmpErrorSendBase(built, 0, 1, 3);
    ipPktInfo(built)->flags = 0;
    ipIcmpErrorSendBase(built, 1400, 4, 3);
    const auto errors = ipIcmpErrorSendTake();
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].packet, base);
    EXPECT_EQ(errors[0].value, 1380u);
    EXPECT_EQ(errors[1].packet, base);
    EXPECT_EQ(errors[1].value, 0u);
    EXPECT_EQ(errors[2].packet, built);
    EXPECT_EQ(errors[2].value, 1400u);
    ipPktInfo(built)->flags = IP_PKT_HAS_BASE;
    ipPktFreeWithBase(built);
}

TEST_F(ArpFwd, OwnAndForeignAddresses)
{
    EXPECT_EQ(ipAddressIsOwn(OWN), 1u);
    EXPECT_EQ(ipAddressIsOwn(H1), 0u);
    EXPECT_EQ(ipFirstAddressGet(), OWN);
    for (uint32_t address : {OWN, SUBNET, ArpIp(198, 18, 1, 255)})
        EXPECT_EQ(ipAddressIsForeign(&address), 0u) << std::hex << address;
    EXPECT_EQ(ipAddressIsForeign(&H1), 1u);
}

// With stacking the unit on the stacking VLAN's tagged port is not the one
// that answers: it drops the sender's entry, not one of its own address.
TEST_F(ArpFwd, ARequestFromTheStackLinkIsLeftToTheRepresentative)
{
    MakeVlan(30, "stack", {}, {5});
    stkApiEnabledSet(true);
    stkApiStackVlanSet(30);
    ASSERT_NE(Learn(H1, MAC_H1, 6), nullptr);
    Request(5, MAC_H1, H1, OWN);
    EXPECT_TRUE(ArpSent().empty());
    EXPECT_EQ(ipArpCounters_g.arpTxDiscPkts, 1u);
    EXPECT_EQ(ipArpFind(H1, nullptr), nullptr);
    EXPECT_NE(Debug().find("ARP reply discarded, not stack representative"), std::string::npos);
    stkApiStackVlanSet(0);
    stkApiEnabledSet(false);
}

// The frame of a datagram takes the traffic class (the chip's egress
// queue) of its transmit priority when the router forwards it or RSVP sent
// it; the router's other datagrams keep ARP's top class.
TEST_F(ArpFwd, ADatagramLeavesInTheClassOfItsTransmitPriorityWhenForwardedOrSentByRsvp)
{
    ASSERT_NE(Learn(H1, MAC_H1, 2), nullptr);
    struct CaseT {
        const char *name;
        uint32_t rxIpIndex;
        uint32_t flags;
        uint32_t priority;
        uint32_t txClass;
    };
    const uint32_t arrival = IfIndex();
    const CaseT cases[] = {
        {"forwarded, the default priority", arrival, 0, 2, 2},
        {"forwarded, a reserved flow's packet", arrival, 0, 4, 4},
        {"forwarded, a priority out of range", arrival, 0, 9, 2},
        {"passed on by RSVP", arrival, RSVP_PKT_ORIGINATED, 5, 5},
        {"RSVP's own message", IP_INT_LOCAL_INDEX, IP_PKT_OWN | RSVP_PKT_ORIGINATED, 5, 5},
        {"the router's own datagram", IP_INT_LOCAL_INDEX, IP_PKT_OWN, 2, IP_ARP_TX_PRIORITY},
        {"the router's own, built afresh", 0, 0, 5, IP_ARP_TX_PRIORITY},
    };
    Sent();
    for (const CaseT &c : cases) {
        switchPktT *packet = ipPktNew(100);
        ASSERT_NE(packet, nullptr);
        std::vector<uint8_t> ip(28);
        ipHeaderBuild(ip.data(), 28, 17, H2, H1, 0, 64);
        std::memcpy(packet->data, ip.data(), ip.size());
        packet->length = 28;
        packet->totalLength = 28;
        ipPktInfo(packet)->rxIpIndex = c.rxIpIndex;
        ipPktInfo(packet)->flags = c.flags;
        ipPktInfo(packet)->priority = c.priority;
        arpPendingTransmit(Int(), packet, 1, MAC_H1.data(), Port(2));
        const auto sent = Sent();
        ASSERT_EQ(sent.size(), 1u) << c.name;
        EXPECT_EQ(sent[0].txClass, c.txClass) << c.name;
    }
}

}  // namespace
