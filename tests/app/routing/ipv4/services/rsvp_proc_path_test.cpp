// Path processing: the sender's state, what goes on downstream and when,
// multicast routing with the interface towards the sender, and the local
// repair after the interfaces change.
#include <algorithm>

#include "rsvp_proc.h"

namespace {

class rsvpProcPathTest : public rsvpProcTest {};

TEST_F(rsvpProcPathTest, APathGoesDownstreamWithTheRoutersHopAndOnlyChangesGoAgain)
{
    PathArrives(Path().Adspec());
    std::vector<rsvpSentT> sent = SentRsvp();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].vid, VID20);
    EXPECT_EQ(sent[0].Source(), HOST10);
    EXPECT_EQ(sent[0].Destination(), HOST20);
    EXPECT_TRUE(sent[0].RouterAlert());
    EXPECT_EQ(sent[0].Ttl(), 63u);
    const rsvpTestDecodedT path = sent[0].Message();
    EXPECT_EQ(path.type, RSVP_MSG_PATH);
    EXPECT_EQ(path.HopAddress(), OWN20);
    EXPECT_EQ(path.HopLih(), IfCode(VID20));
    ASSERT_NE(path.Find(RSVP_CLASS_TIME_VALUES), nullptr);
    EXPECT_EQ(path.Find(RSVP_CLASS_TIME_VALUES)->U32(0), RSVP_REFRESH_PERIOD);
    EXPECT_EQ(path.Count(RSVP_CLASS_ADSPEC), 1u);
    EXPECT_EQ(rsvpCounters_g.sessions, 1u);
    EXPECT_EQ(rsvpCounters_g.paths, 1u);
    EXPECT_EQ(rsvpCounters_g.inPath, 1u);
    const rsvpPathStateT *state = FirstPath();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->prevHopAddress, HOST10);
    EXPECT_EQ(state->inIfCode, IfCode(VID10));
    EXPECT_NE(state->adspec, nullptr);

    // The same Path again refreshes the state and sends nothing; a new
    // TSPEC, and a new LIH of the previous hop, go on at once.
    PathArrives(Path().Adspec());
    EXPECT_TRUE(SentRsvp().empty());
    EXPECT_EQ(rsvpCounters_g.paths, 1u);
    EXPECT_EQ(rsvpCounters_g.inPath, 2u);
    PathArrives(Path(Rate(250000)));
    EXPECT_EQ(SentMessages(RSVP_MSG_PATH).size(), 1u);
    PathArrives(rsvpTestPath(HOST20, UDP, PORT, HOST10, SENDER_PORT, HOST10, 0x00020000, Rate(250000)));
    EXPECT_EQ(SentMessages(RSVP_MSG_PATH).size(), 1u);
    EXPECT_EQ(FirstPath()->prevHopLih, 0x00020000u);
    EXPECT_EQ(rsvpCounters_g.paths, 1u);
}

TEST_F(rsvpProcPathTest, TheStateKeepsTheSessionsPolicingAndTheTtlItCameWith)
{
    PathArrives(rsvpTestPath(HOST20, UDP, PORT, HOST10, SENDER_PORT, HOST10, 0x00010000).SendTtl(40),
                HOST10, VID10, 40);
    EXPECT_EQ(FirstPath()->sendTtl, 40u);
    EXPECT_EQ(FirstPath()->nonRsvpHop, 1u);  // IP TTL + 1 is not Send_TTL
    EXPECT_EQ(FirstPath()->policing, 0u);
    EXPECT_EQ(SentRsvp().at(0).Ttl(), 40u);

    // E_Police in the SESSION of another sender's Path, whose Send_TTL is
    // one more than its IP TTL.
    rsvpTestMsg policed(RSVP_MSG_PATH);
    policed.Session(HOST20, UDP, PORT, 0x01).Hop(HOST30, 0x00010000).TimeValues().SenderTemplate(HOST30, 4001);
    policed.SenderTspec().SendTtl(21);
    Receive(policed.Datagram(HOST30, HOST20, 20), VID30);
    const rsvpPathStateT *state = rsvpPathStateFind(Session(), HOST30, 4001, IfCode(VID30), HOST30);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->policing, 1u);
    EXPECT_EQ(state->nonRsvpHop, 0u);
    EXPECT_EQ(state->sendTtl, 20u);

    // Inside UDP the state takes Send_TTL, and the interface sends UDP
    // copies from then on.
    const rsvpBytesT udp = rsvpTestPath(HOST20, UDP, 5001, HOST10, SENDER_PORT, HOST10, 0x00010000)
                               .SendTtl(7)
                               .UdpDatagram(HOST10, OWN10, 1);
    SentRsvp();
    EXPECT_EQ(Interface(VID10)->udpSend & 1u, 0u);
    DeliverUdp(udp, VID10);
    EXPECT_EQ(FirstPath(5001)->sendTtl, 7u);
    EXPECT_EQ(Interface(VID10)->udpSend & 1u, 1u);
}

class rsvpProcMulticastTest : public rsvpProcTest {
protected:
    static constexpr uint32_t GROUP = ipgAddr(239, 1, 1, 1);

    void SetUp() override
    {
        rsvpProcTest::SetUp();
        for (uint32_t vid : {VID10, VID20, VID30})
            MulticastSet(vid, true);
    }
    static void GroupPath(uint32_t vid, uint32_t hop)
    {
        Receive(rsvpTestPath(GROUP, UDP, PORT, HOST10, SENDER_PORT, hop).Datagram(HOST10, GROUP), vid);
    }
    static std::vector<uint32_t> PathVids()
    {
        std::vector<uint32_t> vids;
        for (const rsvpSentT &sent : SentRsvp())
            if (sent.Message().type == RSVP_MSG_PATH)
                vids.push_back(sent.vid);
        std::sort(vids.begin(), vids.end());
        return vids;
    }
};

TEST_F(rsvpProcMulticastTest, APathGoesOutOfEveryMulticastInterfaceButTheOneItCameIn)
{
    MulticastSet(VID30, false);
    ASSERT_NE(AddInterface(40, ipgAddr(198, 18, 93, 1)), nullptr);
    MulticastSet(40, true);
    GroupPath(VID10, HOST10);
    EXPECT_EQ(PathVids(), (std::vector<uint32_t>{VID20, 40}));
    const rsvpPathStateT *state = rsvpPathStateFind(Session(PORT, GROUP), HOST10, SENDER_PORT, IfCode(VID10), 0);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->inactive, 0u);
}

TEST_F(rsvpProcMulticastTest, OnlyTheStateFromTheInterfaceTowardsTheSenderForwards)
{
    // Arriving on vlan30, away from h1's subnet: kept, but it forwards nothing.
    GroupPath(VID30, HOST30);
    EXPECT_TRUE(PathVids().empty());
    rsvpSessionT *session = Session(PORT, GROUP);
    ASSERT_NE(session, nullptr);
    rsvpPathStateT *away = rsvpPathStateFind(session, HOST10, SENDER_PORT, IfCode(VID30), 0);
    ASSERT_NE(away, nullptr);
    EXPECT_EQ(away->inactive, 1u);
    EXPECT_EQ(Count(away->outIfList), 0u);

    // From vlan10 it is the sender's forwarding state.
    GroupPath(VID10, HOST10);
    EXPECT_EQ(PathVids(), (std::vector<uint32_t>{VID20, VID30}));
    rsvpPathStateT *towards = rsvpPathStateFind(session, HOST10, SENDER_PORT, IfCode(VID10), 0);
    ASSERT_NE(towards, nullptr);
    EXPECT_EQ(towards->inactive, 0u);
    EXPECT_EQ(away->inactive, 1u);
    EXPECT_EQ(rsvpCounters_g.paths, 2u);

    // The refreshes (and the first repair) send the forwarding state's Path only.
    Seconds(46);
    std::vector<uint32_t> vids = PathVids();
    vids.erase(std::unique(vids.begin(), vids.end()), vids.end());
    EXPECT_EQ(vids, (std::vector<uint32_t>{VID20, VID30}));
}

TEST_F(rsvpProcMulticastTest, InterfacesThatChangeAreRepairedThreeSecondsLater)
{
    GroupPath(VID10, HOST10);
    ASSERT_EQ(PathVids().size(), 2u);
    Seconds(4);  // the repair of the state's first interfaces
    PathVids();
    MulticastSet(VID30, false);
    GroupPath(VID10, HOST10);
    EXPECT_TRUE(PathVids().empty());
    Tenths(29);
    EXPECT_TRUE(PathVids().empty());
    Tenths(1);
    EXPECT_EQ(PathVids(), (std::vector<uint32_t>{VID20}));
}

}  // namespace
