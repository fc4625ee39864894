// The NTP receive path with crafted datagrams: the first request, replies
// that set the clock or count a data error, the answer to another host's
// client request, datagrams too short to hold a packet, and the packet
// modes that take no peer record.
#include <string>
#include <vector>

#include "ntp_fixture.h"

namespace {

constexpr int64_t SECOND = int64_t{1} << 32;

std::string Show()
{
    return cmdDriverRun("SHOW NTP").text(16);
}

TEST_F(ntpTest, FirstRequestGoesAtOnceAsVersionThreeClientFromPort123)
{
    const ntpTestSentT request = Start();
    EXPECT_EQ(request.destination, NTP_TEST_PEER);
    EXPECT_EQ(request.source, NTP_TEST_UNIT);
    EXPECT_EQ(request.sourcePort, NTP_PORT);
    EXPECT_EQ(request.destinationPort, NTP_PORT);
    EXPECT_EQ(request.packet.version, 3);
    EXPECT_EQ(request.packet.mode, 3);
    EXPECT_EQ(request.packet.leap, 3) << "unsynchronised until the first update";
    EXPECT_EQ(request.packet.stratum, 0);
    EXPECT_EQ(request.packet.poll, 6);
    EXPECT_EQ(request.packet.org, 0u);
    EXPECT_EQ(request.packet.rec, 0u);
    EXPECT_EQ(request.packet.xmt, Now());
}

TEST_F(ntpTest, ReplyWhoseOriginateIsNotOurTransmitCountsADataErrorAndSetsNothing)
{
    const ntpTestSentT request = Start();
    ntpTestPacketT answer = Answer(request, 90 * SECOND);
    answer.org += SECOND;
    Deliver(ntpTestEncode(answer), NTP_TEST_PEER);
    EXPECT_TRUE(settings_.empty());
    EXPECT_EQ(ntp_g.dataErrors, 1u);
    EXPECT_EQ(ntp_g.headErrors, 0u);
    EXPECT_EQ(ntp_g.lastUpdated.kind, UTL_DATE_TIME_KIND_NONE);
    EXPECT_NE(Show().find("Packets w/ data error : 0000000001\r\n"), std::string::npos) << Show();
}

TEST_F(ntpTest, FirstReplyOfAnAssociationWithZeroOriginateIsNoErrorAndTheNextSetsTheClock)
{
    ntpTestSentT request = Start();
    ntpTestPacketT first = Answer(request, 90 * SECOND);
    first.org = 0;
    first.rec = 0;
    Deliver(ntpTestEncode(first), NTP_TEST_PEER);
    EXPECT_EQ(ntp_g.dataErrors, 0u);
    EXPECT_EQ(ntp_g.headErrors, 0u);
    EXPECT_TRUE(settings_.empty());

    ASSERT_GT(TicksToNextPoll(&request), 0u);
    // 64.02 s later (12:01:04.52), 90.25 s ahead: the clock keeps the
    // phase of its second, so 12:02:34.52.
    Deliver(ntpTestEncode(Answer(request, 90 * SECOND + SECOND / 4)), NTP_TEST_PEER);
    ASSERT_EQ(settings_.size(), 1u);
    EXPECT_EQ(settings_[0].hour, 12);
    EXPECT_EQ(settings_[0].minute, 2);
    EXPECT_EQ(settings_[0].second, 34);
    EXPECT_EQ(settings_[0].hundredths, 52);
    EXPECT_EQ(settings_[0].day, 1);
    EXPECT_EQ(ntp_g.dataErrors, 0u);
    const std::string shown = Show();
    EXPECT_NE(shown.find("Last Updated   : 12:02:34 on 01-Jun-2026\r\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Last Delta     : +90.25\r\n"), std::string::npos) << shown;
}

TEST_F(ntpTest, ClientRequestGetsAnImmediateAnswerOfStratumPlusOneAndLeavesNoPeer)
{
    const ntpTestSentT request = Start();
    ntpTestPacketT answer = Answer(request, -3 * SECOND);
    answer.stratum = 8;
    Deliver(ntpTestEncode(answer), NTP_TEST_PEER);
    ASSERT_EQ(settings_.size(), 1u);

    ntpTestPacketT query;
    query.mode = 3;
    query.stratum = 0;
    query.leap = 3;
    query.xmt = 0x1234567890ABCDEFull;
    Deliver(ntpTestEncode(query), NTP_TEST_CLIENT, 40123);
    std::vector<ntpTestSentT> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].destination, NTP_TEST_CLIENT);
    EXPECT_EQ(sent[0].source, NTP_TEST_UNIT);
    EXPECT_EQ(sent[0].sourcePort, NTP_PORT);
    EXPECT_EQ(sent[0].destinationPort, 40123);
    EXPECT_EQ(sent[0].packet.mode, 4);
    EXPECT_EQ(sent[0].packet.version, 3);
    EXPECT_EQ(sent[0].packet.leap, 0);
    EXPECT_EQ(sent[0].packet.stratum, 9);
    EXPECT_EQ(sent[0].packet.refId, NTP_TEST_PEER);
    EXPECT_EQ(sent[0].packet.org, query.xmt);
    EXPECT_EQ(sent[0].packet.rec, Now());
    EXPECT_EQ(sent[0].packet.xmt, Now());
    EXPECT_EQ(DynamicPeers(), 0u);
    EXPECT_EQ(Show().find("Dynamic Peer(s)"), std::string::npos);
}

TEST_F(ntpTest, DatagramsShorterThanAPacketAreCountedAndDropped)
{
    ntpTestSentT request = Start();
    ntpTestPacketT query;
    query.mode = 3;
    const std::vector<uint8_t> whole = ntpTestEncode(query);
    const std::vector<uint8_t> answer = ntpTestEncode(Answer(request, 5 * SECOND));
    const uint32_t sizes[] = {0, 1, 24, 47};
    for (const uint32_t size : sizes) {
        Deliver(std::vector<uint8_t>(whole.begin(), whole.begin() + size), NTP_TEST_CLIENT, 40000);
        Deliver(std::vector<uint8_t>(answer.begin(), answer.begin() + size), NTP_TEST_PEER);
    }
    EXPECT_EQ(ntp_g.received, 2 * std::size(sizes));
    EXPECT_EQ(DynamicPeers(), 0u);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(settings_.empty());
    EXPECT_EQ(ntp_g.dataErrors + ntp_g.headErrors, 0u);
    // The whole reply still counts.
    Deliver(answer, NTP_TEST_PEER);
    EXPECT_EQ(settings_.size(), 1u);
}

TEST_F(ntpTest, DroppedModesFromTenThousandSourcesTakeNoPeerAndThePeerStillSetsTheClock)
{
    const ntpTestSentT request = Start();
    constexpr uint32_t COUNT = 10000;
    for (uint32_t i = 0; i < COUNT; ++i) {
        ntpTestPacketT packet;
        packet.mode = i % 3 == 0 ? 6 : i % 3 == 1 ? 7 : 0;  // mode 0 from port 123 to port 123
        packet.xmt = Now();
        Deliver(ntpTestEncode(packet), ipgAddr(198, 19, i >> 8 & 0xFF, i & 0xFF));
    }
    EXPECT_EQ(ntp_g.received, COUNT);
    EXPECT_EQ(DynamicPeers(), 0u);
    EXPECT_TRUE(Sent().empty());
    Deliver(ntpTestEncode(Answer(request, 2 * SECOND)), NTP_TEST_PEER);
    EXPECT_EQ(settings_.size(), 1u);
}

// A packet from a host without a peer: what stays and what is sent, by
// mode and source port, as the receive table has it.
TEST_F(ntpTest, PacketsFromUnknownSourcesByMode)
{
    struct caseT {
        uint8_t mode;
        uint16_t sourcePort;
        uint32_t peers;    // dynamic peers left
        uint32_t answers;  // datagrams sent
    };
    const caseT cases[] = {
        {1, NTP_PORT, 1, 0},  // symmetric active: a passive peer that polls
        {2, NTP_PORT, 0, 0}, {3, 40000, 0, 1}, {3, NTP_PORT, 0, 1}, {4, NTP_PORT, 0, 0},
        {5, NTP_PORT, 0, 0}, {0, 40000, 0, 0}, {0, NTP_PORT, 0, 0}, {6, 40000, 0, 0}, {7, NTP_PORT, 0, 0},
    };
    ASSERT_EQ(ntpEnable(), NTP_OK);
    Sent();
    uint32_t host = 10;
    for (const caseT &each : cases) {
        ntpTestPacketT packet;
        packet.mode = each.mode;
        packet.xmt = Now();
        Deliver(ntpTestEncode(packet), ipgAddr(198, 18, 1, host++), each.sourcePort);
        EXPECT_EQ(DynamicPeers(), each.peers) << "mode " << int(each.mode) << " port " << each.sourcePort;
        EXPECT_EQ(Sent().size(), each.answers) << "mode " << int(each.mode) << " port " << each.sourcePort;
        for (ntpPeerT *peer = ntpPeerFirst(); peer != nullptr;) {
            ntpPeerT *next = ntpPeerNext(peer);
            ntpPeerRemove(peer);
            peer = next;
        }
    }
}

}  // namespace
