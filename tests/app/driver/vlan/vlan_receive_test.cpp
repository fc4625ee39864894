// The receive demultiplexer: runs of frames handed to the attachments, the
// delivered packet, the frames no attachment or filter takes, spanning-tree
// blocking, the bridge group flood, the FCS trim of a multi-buffer frame
// and the ARP move into a subnet VLAN.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "layer2.h"
#include "stp.h"
#include "switch_fixture.h"
#include "vlanint.h"

namespace {

constexpr uint8_t BROADCAST[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr uint8_t OTHER[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x99};
const std::vector<uint8_t> IPV4 = {0x08, 0x00, 0x45, 0x00};
const std::vector<uint8_t> ARP = {0x08, 0x06, 0x00, 0x01, 0x08, 0x00, 6, 4, 0, 1};

std::vector<uint8_t> arpFrom(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    std::vector<uint8_t> frame = ARP;
    frame.insert(frame.end(), {0x02, 0x00, 0x00, 0x00, 0x00, 0x44, a, b, c, d});
    return frame;
}

class VlanReceive : public switchFixture {
protected:
    void SetUp() override
    {
        switchFixture::SetUp();
        vlan_ = MakeVlan(10, "ten", {1, 2, 3});
        ipSlot_ = Attach(10, VLAN_ENCAP_ETHII, 0x0800, A, 1);
        arpSlot_ = Attach(10, VLAN_ENCAP_ETHII, 0x0806, B);
    }
    static std::string Calls()
    {
        std::string calls;
        for (const auto &d : switchFixtureDeliveries_g)
            calls += d.who + std::to_string(d.packets.size()) + "p" + std::to_string(switchPortGetDisplayNum(d.port)) + " ";
        return calls;
    }
    vlanRecordT *vlan_ = nullptr;
    uint32_t ipSlot_ = 0;
    uint32_t arpSlot_ = 0;
};

TEST_F(VlanReceive, ConsecutiveFramesForOneCallbackFromOnePortGoInOneCall)
{
    struct {
        std::vector<std::pair<bool, uint32_t>> frames;  // (IPv4, else ARP; front port)
        const char *calls;
    } const cases[] = {
        {{{true, 1}, {false, 1}, {true, 1}}, "A1p1 B1p1 A1p1 "},
        {{{true, 1}, {true, 1}, {true, 1}}, "A3p1 "},
        {{{true, 1}, {true, 1}, {true, 2}}, "A2p1 A1p2 "},
    };
    for (const auto &c : cases) {
        switchPktT *first = nullptr;
        switchPktT *last = nullptr;
        for (const auto &[ip, port] : c.frames) {
            switchPktT *packet = ip ? RxFrame(10, port, MAC, IPV4) : RxFrame(10, port, BROADCAST, ARP);
            (last == nullptr ? first : last->next) = packet;
            last = packet;
        }
        vlanRxPkt(0, first);
        EXPECT_EQ(Calls(), c.calls);
        TearDownDeliveries();
    }
}

TEST_F(VlanReceive, FramesTheSwitchLayerKeepsReachTheirAttachment)
{
    for (uint32_t d : {1u, 2u})
        switchPortGet(Port(d))->enabled = 1;
    switchRxChainClassify(switchInstTable_g[0], Chain({RxFrame(10, 1, MAC, IPV4), RxFrame(10, 1, MAC, IPV4),
                                                       RxFrame(10, 2, BROADCAST, ARP)}));
    EXPECT_EQ(Calls(), "A2p1 B1p2 ");
}

TEST_F(VlanReceive, ADeliveredFrameStartsAtItsPayloadWithoutHeaderAndFcs)
{
    switchPktT *packet = RxFrame(10, 2, MAC, IPV4, 64);
    uint8_t *header = packet->data;
    const uint32_t octets = vlan_->ifEntry->ifInOctets;
    vlanRxPkt(0, packet);
    ASSERT_EQ(switchFixtureDeliveries_g.size(), 1u);
    EXPECT_EQ(packet->data, header + 18);
    EXPECT_EQ(packet->data[0], 0x45);
    EXPECT_EQ(packet->totalLength, 64u - 18 - 4);
    EXPECT_EQ(packet->length, 64u - 18 - 4);
    EXPECT_EQ(packet->flagsWord, 10u);
    EXPECT_EQ(packet->port, ipSlot_);
    EXPECT_EQ(packet->ifWord, 0x1234u);
    EXPECT_EQ(packet->protoWord, 0u);
    EXPECT_EQ(std::memcmp(packet->dstMac, MAC, 6), 0);
    EXPECT_EQ(switchFixtureDeliveries_g[0].port, Port(2));
    EXPECT_EQ(vlan_->ifEntry->ifInOctets, octets + 64);
    EXPECT_EQ(vlan_->ifEntry->ifInUcastPkts, 1u);
}

TEST_F(VlanReceive, FramesNoAttachmentOrFilterTakesAreDiscardedAndCounted)
{
    Attach(10, VLAN_ENCAP_SNAP, 0, A, 0, 1);
    vlan_->debugFlags = VLAN_DEBUG_MISC;
    struct {
        const uint8_t *da;
        std::vector<uint8_t> afterTag;
        const char *message;
    } const cases[] = {
        {MAC, {0x00, 0x02, 0x42, 0x42}, "unknown protocol"},
        {MAC, {0x00, 0x40, 0xAA, 0xAA, 0x13, 0, 0, 0, 0x81, 0x37}, "unknown protocol"},
        {OTHER, IPV4, "VLAN Dumping packet for non-local DMAC (vlanprim:"},
    };
    for (const auto &c : cases) {
        const uint32_t discards = vlan_->ifEntry->ifInDiscards;
        vlanRxPkt(0, RxFrame(10, 1, c.da, c.afterTag));
        EXPECT_EQ(vlan_->ifEntry->ifInDiscards, discards + 1) << c.message;
        EXPECT_NE(Console().find(c.message), std::string::npos) << c.message;
    }
    EXPECT_TRUE(switchFixtureDeliveries_g.empty());
    // A frame of a VLAN that does not exist, or from a port outside the VLAN, counts nothing.
    const uint32_t discards = vlan_->ifEntry->ifInDiscards;
    vlanRxPkt(0, Chain({RxFrame(11, 1, MAC, IPV4), RxFrame(10, 9, MAC, IPV4), RxFrame(10, 0, MAC, IPV4)}));
    EXPECT_EQ(vlan_->ifEntry->ifInDiscards, discards);
    EXPECT_TRUE(switchFixtureDeliveries_g.empty());
    // A broadcast passes whatever the filter holds.
    vlanRxPkt(0, RxFrame(10, 1, BROADCAST, IPV4));
    ASSERT_EQ(switchFixtureDeliveries_g.size(), 1u);
    EXPECT_EQ(vlan_->ifEntry->ifInBroadcastPkts, 1u);
}

// A secondary address (VRRP's virtual MAC on IPv4's slot) reaches that
// attachment only, and only while it is listed.
TEST_F(VlanReceive, FramesToASecondaryAddressReachItsAttachmentWhileListed)
{
    constexpr uint8_t VIRTUAL[6] = {0x00, 0x00, 0x5E, 0x00, 0x01, 0x01};
    vlanRxPkt(0, RxFrame(10, 1, VIRTUAL, IPV4));
    EXPECT_EQ(Calls(), "");
    ASSERT_EQ(vlanAttachMacAdd(VIRTUAL, 10, ipSlot_), 0u);
    vlanRxPkt(0, RxFrame(10, 1, VIRTUAL, IPV4));
    vlanRxPkt(0, RxFrame(10, 2, MAC, IPV4));
    vlanRxPkt(0, RxFrame(10, 1, VIRTUAL, ARP));
    EXPECT_EQ(Calls(), "A1p1 A1p2 ") << "ARP's slot has no such address";
    TearDownDeliveries();
    ASSERT_EQ(vlanAttachMacDelete(VIRTUAL, 10, ipSlot_), 0u);
    vlanRxPkt(0, RxFrame(10, 1, VIRTUAL, IPV4));
    EXPECT_EQ(Calls(), "");
}

TEST_F(VlanReceive, MulticastFramesPassOnlyForJoinedGroupsOrAnAcceptAllVlan)
{
    const uint8_t joined[6] = {0x01, 0x00, 0x5E, 0x00, 0x00, 0x05};
    const uint8_t sameByte[6] = {0x01, 0x00, 0x5E, 0x00, 0x01, 0x05};
    const uint8_t later[6] = {0x01, 0x00, 0x5E, 0x7F, 0x00, 0x05};
    const uint8_t beyond[6] = {0x01, 0x00, 0x5E, 0x7F, 0x01, 0x05};
    const uint8_t other[6] = {0x01, 0x00, 0x5E, 0x00, 0x00, 0x06};
    vlanMulticastAddressAdd(joined, 10);
    vlanMulticastAddressAdd(later, 10);
    vlan_->debugFlags = VLAN_DEBUG_MISC;
    struct {
        const uint8_t *da;
        bool delivered;
        const char *message;
    } const cases[] = {
        {joined, true, ""},
        {sameByte, false, "unknown DMAC"},  // the list passes it: a greater address comes first
        {beyond, false, "undesired multicast"},
        {other, false, "reserved multicast MAC"},
    };
    for (const auto &c : cases) {
        const uint32_t discards = vlan_->ifEntry->ifInDiscards;
        vlanRxPkt(0, RxFrame(10, 1, c.da, IPV4));
        EXPECT_EQ(switchFixtureDeliveries_g.size(), c.delivered ? 1u : 0u) << unsigned(c.da[3]) << unsigned(c.da[4]);
        EXPECT_EQ(vlan_->ifEntry->ifInDiscards, discards + (c.delivered ? 0 : 1));
        EXPECT_NE(Console().find(c.message), std::string::npos) << c.message;
        TearDownDeliveries();
    }
    EXPECT_EQ(vlan_->ifEntry->ifInMulticastPkts, 4u);
    vlanMcastAllEnable(10, VLAN_MCAST_USER_IGMP);
    vlanRxPkt(0, RxFrame(10, 1, other, IPV4));
    EXPECT_EQ(switchFixtureDeliveries_g.size(), 1u);
    TearDownDeliveries();
    // The filter stays open while any of its users still wants every group.
    vlanMcastAllEnable(10, VLAN_MCAST_USER_PIM);
    vlanMcastAllDisable(10, VLAN_MCAST_USER_IGMP);
    vlanRxPkt(0, RxFrame(10, 1, other, IPV4));
    EXPECT_EQ(switchFixtureDeliveries_g.size(), 1u);
    TearDownDeliveries();
    vlanMcastAllDisable(10, VLAN_MCAST_USER_PIM);
    vlanRxPkt(0, RxFrame(10, 1, other, IPV4));
    EXPECT_EQ(switchFixtureDeliveries_g.size(), 0u);
}

TEST_F(VlanReceive, ABlockedPortPassesOnlyGvrpFrames)
{
    const uint8_t gvrp[6] = {0x01, 0x80, 0xC2, 0x00, 0x00, 0x21};
    Attach(10, VLAN_ENCAP_SAP, 0x42, B, 0, 0, GARP_MODULE_ID);
    vlanMulticastAddressAdd(gvrp, 10);
    // Port 1 blocks in the running default instance.
    stpDefaultInstance_g->status = STP_STATUS_ENABLED;
    stpInstancePortGet(stpDefaultInstance_g, Port(1))->state = STP_PORT_STATE_BLOCKING;
    vlanRxPkt(0, Chain({RxFrame(10, 1, MAC, IPV4), RxFrame(10, 1, gvrp, {0x00, 0x30, 0x42, 0x42, 0x03})}));
    ASSERT_EQ(switchFixtureDeliveries_g.size(), 1u);
    EXPECT_EQ(switchFixtureDeliveries_g[0].who, "B");
}

TEST_F(VlanReceive, ABridgeGroupFrameNotJoinedIsFloodedToTheOtherMembers)
{
    const uint8_t group[6] = {0x01, 0x80, 0xC2, 0x00, 0x00, 0x2E};
    Attach(10, VLAN_ENCAP_SAP, 0x42, B, 0, 0, GARP_MODULE_ID);
    Sent();
    const uint32_t discards = vlan_->ifEntry->ifInDiscards;
    vlanRxPkt(0, RxFrame(10, 1, group, {0x00, 0x30, 0x42, 0x42, 0x03}, 64));
    EXPECT_TRUE(switchFixtureDeliveries_g.empty());
    EXPECT_EQ(vlan_->ifEntry->ifInDiscards, discards);
    std::vector<uint32_t> ports;
    for (const auto &s : Sent()) {
        ports.push_back(s.display);
        EXPECT_EQ(s.frame.size(), 60u);
    }
    EXPECT_EQ(ports, (std::vector<uint32_t>{2, 3}));
}

TEST_F(VlanReceive, TheFcsIsTrimmedAcrossTheLastBuffersOfALongFrame)
{
    switchPktT *packet = RxFrame(10, 1, MAC, IPV4, 1500);
    switchPktT *tail = static_cast<switchPktT *>(monoAppBufferGet());
    std::memset(tail, 0, sizeof(*tail));
    tail->data = reinterpret_cast<uint8_t *>(tail) + 424;
    tail->length = 2;
    packet->nextBuffer = tail;
    packet->totalLength = 1502;
    vlanRxPkt(0, packet);
    ASSERT_EQ(switchFixtureDeliveries_g.size(), 1u);
    EXPECT_EQ(packet->totalLength, 1502u - 18 - 4);
    EXPECT_EQ(packet->length, 1500u - 18 - 2);
    EXPECT_EQ(tail->length, 0u);
}

TEST_F(VlanReceive, AnArpRequestMovesIntoTheSubnetVlanOfItsSender)
{
    vlanKeyT key{"thirty", 30};
    int32_t status = 0;
    vlanRecordT *subnet = vlanCreate(&key, 1, VLAN_TYPE_SUBNET, &status);
    ASSERT_NE(subnet, nullptr);
    vlanListAdd(subnet);
    switchPortMapAddPort(&subnet->untaggedPorts, Port(4));
    auto *rule = new vlanSubnetRuleT{{0xC6121E00, 0xFFFFFF00, vlanPortMapTake(), 99}, nullptr};
    switchPortMapAddPort(rule->rule.portMap, Port(4));
    subnet->subnetRules = rule;
    Attach(30, VLAN_ENCAP_ETHII, 0x0806, B);
    Attach(1, VLAN_ENCAP_ETHII, 0x0806, A);

    switchPktT *moved = RxFrame(1, 4, BROADCAST, arpFrom(198, 18, 30, 4));
    switchPktT *stays = RxFrame(1, 5, BROADCAST, arpFrom(198, 18, 30, 5));
    vlanRxPkt(0, Chain({moved, stays}));
    ASSERT_EQ(switchFixtureDeliveries_g.size(), 2u);
    EXPECT_EQ(switchFixtureDeliveries_g[0].who, "B");
    EXPECT_EQ(moved->flagsWord, 30u);
    EXPECT_EQ(switchFixtureDeliveries_g[1].who, "A");
    EXPECT_EQ(stays->flagsWord, 1u);
    EXPECT_EQ(switchFixtureChip_g.fdb, (std::vector<std::string>{"delete 1", "add 30 4"}));
}

}  // namespace
