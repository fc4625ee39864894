// Transmit: the header built in front of the payload, the ports a frame
// leaves tagged and untagged, the counts, and the refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "switch_fixture.h"

namespace {

constexpr uint8_t HOST[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x07};
constexpr uint32_t PAYLOAD_OFFSET = 424;

class VlanTransmit : public switchFixture {
protected:
    void SetUp() override
    {
        switchFixture::SetUp();
        vlan_ = MakeVlan(5, "five", {1, 2}, {3});
        ipSlot_ = Attach(5, VLAN_ENCAP_ETHII, 0x0800, A);
        Sent();
    }
    // A payload of `length` bytes (0x11, 0x22, ...) in `buffers` buffers,
    // for VLAN `vid` and a slot.
    static switchPktT *Payload(uint32_t vid, uint32_t slot, uint32_t length, uint32_t buffers = 1)
    {
        switchPktT *first = nullptr;
        switchPktT *last = nullptr;
        for (uint32_t b = 0; b < buffers; ++b) {
            auto *packet = static_cast<switchPktT *>(monoAppBufferGet());
            std::memset(packet, 0, sizeof(*packet) + sizeof(switchPktInfoT));
            packet->data = reinterpret_cast<uint8_t *>(packet) + PAYLOAD_OFFSET;
            packet->length = static_cast<uint16_t>(length / buffers);
            for (uint32_t i = 0; i < packet->length; ++i)
                packet->data[i] = static_cast<uint8_t>(0x11 * (i % 15 + 1));
            (last == nullptr ? first : last->nextBuffer) = packet;
            last = packet;
        }
        first->totalLength = length;
        std::memcpy(first->dstMac, HOST, 6);
        first->ifWord = vid;
        first->txSlot = static_cast<uint8_t>(slot);
        first->releaseOnTx = 1;
        return first;
    }
    static std::vector<uint8_t> Header(uint32_t vid, std::vector<uint8_t> typeAndMore)
    {
        std::vector<uint8_t> header(HOST, HOST + 6);
        header.insert(header.end(), MAC, MAC + 6);
        header.insert(header.end(), {0x81, 0x00, static_cast<uint8_t>(vid >> 8), static_cast<uint8_t>(vid)});
        header.insert(header.end(), typeAndMore.begin(), typeAndMore.end());
        return header;
    }
    vlanRecordT *vlan_ = nullptr;
    uint32_t ipSlot_ = 0;
};

TEST_F(VlanTransmit, AFrameToTheVlanLeavesTaggedOnTaggedMembersAndUntaggedOnTheOthers)
{
    const uint32_t octets = vlan_->ifEntry->ifOutOctets;
    vlanTxPkt(Payload(5, ipSlot_, 46), SWITCH_PORT_NONE_1);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 3u);
    const std::vector<uint8_t> header = Header(5, {0x08, 0x00});
    for (const auto &s : sent) {
        ASSERT_EQ(s.frame.size(), 64u) << s.display;
        EXPECT_TRUE(std::equal(header.begin(), header.end(), s.frame.begin())) << s.display;
        EXPECT_EQ(s.frame[18], 0x11);
        EXPECT_EQ(s.untagged, s.display != 3) << s.display;
    }
    EXPECT_EQ(vlan_->ifEntry->ifOutOctets, octets + 46);
    EXPECT_EQ(vlan_->ifEntry->ifOutUcastPkts, 1u);
}

TEST_F(VlanTransmit, ASnapAttachmentOfOneTypeWritesTheLengthAndItsLlcSnapHeader)
{
    const uint32_t slot = Attach(5, VLAN_ENCAP_SNAP, 0x00E02B << 16 | 0x0001, B);
    vlanTxPkt(Payload(5, slot, 46), Port(1));
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<uint8_t> header = Header(5, {0x00, 54, 0xAA, 0xAA, 0x03, 0x00, 0xE0, 0x2B, 0x00, 0x01});
    ASSERT_EQ(sent[0].frame.size(), 46u + header.size());
    EXPECT_TRUE(std::equal(header.begin(), header.end(), sent[0].frame.begin()));
}

TEST_F(VlanTransmit, RefusedFramesAreCountedUnlessTheirVlanIsMissing)
{
    const uint32_t discards = vlan_->ifEntry->ifOutDiscards;
    const uint32_t free = monoAppBufferFreeCountGet();
    vlanTxPkt(Payload(5, 12, 46), SWITCH_PORT_NONE_1);
    EXPECT_EQ(vlan_->ifEntry->ifOutDiscards, discards + 1);
    vlanTxPkt(Payload(4095, ipSlot_, 46), SWITCH_PORT_NONE_1);
    vlanTxPkt(Payload(6, ipSlot_, 46), SWITCH_PORT_NONE_1);
    EXPECT_EQ(vlan_->ifEntry->ifOutDiscards, discards + 1);
    vlanTxPkt(Payload(5, ipSlot_, 9 * 10, 9), SWITCH_PORT_NONE_1);
    EXPECT_EQ(vlan_->ifEntry->ifOutDiscards, discards + 2);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(monoAppBufferFreeCountGet(), free);
    // Without releaseOnTx the caller keeps what was refused.
    switchPktT *kept = Payload(5, 12, 46);
    kept->releaseOnTx = 0;
    vlanTxPkt(kept, SWITCH_PORT_NONE_1);
    EXPECT_EQ(monoAppBufferFreeCountGet(), free - 1);
    monoAppBufferChainFree(kept);
    // Eight buffers are sent.
    vlanTxPkt(Payload(5, ipSlot_, 8 * 10, 8), Port(1));
    EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(VlanTransmit, APortTakesTheFrameTaggedOnlyWhenItIsATaggedMember)
{
    struct {
        uint32_t display;
        bool untagged;
    } const cases[] = {{3, false}, {1, true}, {4, true}};
    for (const auto &c : cases) {
        vlanTxPkt(Payload(5, ipSlot_, 46), Port(c.display));
        const auto sent = Sent();
        ASSERT_EQ(sent.size(), 1u) << c.display;
        EXPECT_EQ(sent[0].display, c.display);
        EXPECT_EQ(sent[0].untagged, c.untagged) << c.display;
    }
}

TEST_F(VlanTransmit, AMulticastToAPortSetIsUntaggedOnlyOnTheUntaggedPortsGiven)
{
    const switchPortMapT ports = Ports({1, 2, 3});
    const switchPortMapT untagged = Ports({1});
    vlanTxPktToPortMap(Payload(5, 0, 46), 5, ipSlot_, &untagged, &ports);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 3u);
    for (const auto &s : sent)
        EXPECT_EQ(s.untagged, s.display == 1) << s.display;
}

}  // namespace
