// The stacking transport on the VLAN layer of the in-process switch: the
// SNAP attachment of a static VLAN, the frames a Hello leaves in, and a
// neighbour's frame delivered through the VLAN layer's receive demux.
#include <gtest/gtest.h>

#include <cstring>

#include "stkint.h"
#include "switch_fixture.h"
#include "sysmod.h"

namespace {

constexpr uint32_t VID = 4000;
constexpr uint32_t CONSOLE = 16;

class StkTransport : public switchFixture {
protected:
    void SetUp() override
    {
        switchFixture::SetUp();
        MakeVlan(VID, "stack", {23, 24});
        sysHostIdSet(3);
        stkMainInitialise();
        stkTraceFlags_g = 0;
    }
    void TearDown() override
    {
        if (stkApiIsEnabled())
            stkMainDisable(0);
        stkMainDeleteInterface(0, vlanInterfaceId(VID));
        sysHostIdSet(0);
        TearDownDeliveries();
        switchFixture::TearDown();
    }
};

// A Hello from host 7 listing nobody, with its checksum.
std::vector<uint8_t> Hello()
{
    std::vector<uint8_t> packet(40, 0);
    packet[0] = 4;
    packet[1] = STK_PKT_HELLO;
    packet[3] = 40;
    packet[7] = 7;
    packet[11] = 1;
    packet[25] = STK_HELLO_INTERVAL;
    packet[27] = 1;
    packet[31] = STK_DEAD_INTERVAL;
    const uint16_t checksum = stkPktChecksum(packet.data(), 40);
    packet[12] = static_cast<uint8_t>(checksum >> 8);
    packet[13] = static_cast<uint8_t>(checksum);
    return packet;
}

}  // namespace

TEST_F(StkTransport, HellosLeaveInSnapFramesAndANeighboursFrameReachesTheStack)
{
    EXPECT_FALSE(stkMainAddInterface(CONSOLE, vlanInterfaceId(VID + 1))) << "no such VLAN";
    ASSERT_TRUE(stkMainAddInterface(CONSOLE, vlanInterfaceId(VID)));
    Sent();
    ASSERT_TRUE(stkMainEnable(0));
    EXPECT_EQ(stkMain_g.interface->attached, 1u);
    const std::vector<sentT> sent = Sent();
    ASSERT_EQ(sent.size(), 2u) << "one Hello on each member port";
    for (const sentT &frame : sent) {
        const std::vector<uint8_t> &f = frame.frame;
        ASSERT_GE(f.size(), 18u + 8u + 40u);
        const uint8_t broadcast[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        EXPECT_EQ(std::memcmp(f.data(), broadcast, 6), 0);
        EXPECT_EQ(std::memcmp(f.data() + 6, stkMain_g.interface->mac, 6), 0);
        const uint8_t snap[8] = {0xAA, 0xAA, 0x03, 0x02, 0x51, 0x4E, 0x81, 0x58};
        // The tag is still on the frame; the switch layer takes it off on untagged ports.
        EXPECT_EQ((f[12] << 8 | f[13]), 0x8100);
        EXPECT_EQ((f[14] << 8 | f[15]) & 0xFFF, VID);
        const size_t at = 18;
        EXPECT_EQ((f[at - 2] << 8 | f[at - 1]), 8 + 40) << "802.3 length";
        EXPECT_EQ(std::memcmp(f.data() + at, snap, 8), 0);
        EXPECT_EQ(f[at + 8], 4u) << "version";
        EXPECT_EQ(f[at + 9], STK_PKT_HELLO);
        EXPECT_EQ(stkPktChecksum(f.data() + at + 8, 40), 0xFFFFu) << "the checksum field makes the sum all ones";
    }

    std::vector<uint8_t> afterTag = {0x00, 8 + 40, 0xAA, 0xAA, 0x03, 0x02, 0x51, 0x4E, 0x81, 0x58};
    const std::vector<uint8_t> hello = Hello();
    afterTag.insert(afterTag.end(), hello.begin(), hello.end());
    const uint8_t broadcast[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    vlanRxPkt(0, RxFrame(VID, 23, broadcast, afterTag, 18 + 10 + 40 + 4));
    const stkNeighbourT *neighbour = stkPktNeighbourFind(stkMain_g.interface, 7);
    ASSERT_NE(neighbour, nullptr);
    const uint8_t source[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x44};
    EXPECT_EQ(std::memcmp(neighbour->mac, source, 6), 0);
    EXPECT_EQ(stkUtilCounterValueGet(STK_CNT_RX_DISCARD), 0u);

    // Disabling detaches: the VLAN takes another SNAP user of the same id again.
    ASSERT_TRUE(stkMainDisable(0));
    EXPECT_EQ(stkMain_g.interface->attached, 0u);
    EXPECT_EQ(Attach(VID, VLAN_ENCAP_SNAP, STK_TRAN_OUI << 16 | STK_TRAN_PROTOCOL_ID, A), 0u);
}
