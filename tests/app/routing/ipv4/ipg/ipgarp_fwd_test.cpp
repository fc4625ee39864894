// The forwarding helpers beside ARP, the router's own addresses, and a
// stack's representative.
#include "ipgarp_fixture.h"
#include "ipgfwd.h"
#include "ipgutl.h"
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

}  // namespace
