// The fixture the RSVP component tests stand on: what the builder builds
// the decoder reads back, and a datagram handed to IP output is captured
// with the interface it left by.
#include "rsvp_fixture.h"

#include "ipgoutput.h"
#include "ipgpktinfo.h"

namespace {

class rsvpFixtureTest : public rsvpTest {};

TEST_F(rsvpFixtureTest, BuiltMessagesDecodeWithTheirObjectsInOrder)
{
    rsvpTestMsg resv = rsvpTestResv(HOST20, 17, 5000, HOST20, 0x10000, RSVP_STYLE_FF);
    resv.FlowspecCl({1000, 2000, 3000, 64, 1500}).FilterSpec(HOST10, 4000).Raw(200, 1, {1, 2, 3, 4});
    const rsvpBytesT bytes = resv.Bytes();
    const rsvpTestDecodedT decoded = rsvpTestDecode(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_TRUE(decoded.ok);
    EXPECT_TRUE(decoded.checksumOk);
    EXPECT_EQ(decoded.version, 1u);
    EXPECT_EQ(decoded.type, RSVP_MSG_RESV);
    EXPECT_EQ(decoded.length, bytes.size());
    EXPECT_EQ(decoded.Classes(), (std::vector<uint8_t>{1, 3, 5, 8, 9, 10, 200}));
    EXPECT_EQ(decoded.SessionAddress(), HOST20);
    EXPECT_EQ(decoded.SessionPort(), 5000u);
    EXPECT_EQ(decoded.HopLih(), 0x10000u);
    EXPECT_EQ(decoded.Style(), RSVP_STYLE_FF);
    EXPECT_EQ(decoded.FlowspecRate(), 1000.0f);
    EXPECT_EQ(decoded.Find(RSVP_CLASS_FLOWSPEC)->body.size(), 32u);
    EXPECT_EQ(decoded.Find(RSVP_CLASS_FLOWSPEC)->U8(4), RSVP_SERVICE_CONTROLLED_LOAD);

    rsvpTestMsg bad(RSVP_MSG_PATH);
    bad.Session(HOST20, 17, 5000).Checksum(0x1234);
    const rsvpBytesT badBytes = bad.Bytes();
    EXPECT_FALSE(rsvpTestDecode(badBytes.data(), static_cast<uint32_t>(badBytes.size())).checksumOk);
}

TEST_F(rsvpFixtureTest, ADatagramLeavingIsCapturedWithItsInterfaceAndPriority)
{
    const rsvpBytesT datagram = rsvpTestPath(HOST20, 17, 5000, HOST10, 4000, OWN20).Datagram(HOST10, HOST20);
    switchPktT *packet = ipPktFromData(datagram.data(), static_cast<uint32_t>(datagram.size()));
    ASSERT_NE(packet, nullptr);
    ipPktInfo(packet)->priority = RSVP_PRIORITY_MESSAGE;
    ipPacketOutput(packet, HOST20);
    std::vector<rsvpSentT> sent = SentRsvp();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].vid, VID20);
    EXPECT_EQ(sent[0].ipIntIndex, Index(VID20));
    EXPECT_EQ(sent[0].nextHop, HOST20);
    EXPECT_EQ(sent[0].priority, RSVP_PRIORITY_MESSAGE);
    EXPECT_TRUE(sent[0].RouterAlert());
    EXPECT_EQ(sent[0].Source(), HOST10);
    EXPECT_EQ(sent[0].Message().type, RSVP_MSG_PATH);
    EXPECT_EQ(sent[0].Message().Count(RSVP_CLASS_SENDER_TSPEC), 1u);
}

}  // namespace
