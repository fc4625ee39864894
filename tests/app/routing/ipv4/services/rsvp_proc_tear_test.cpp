// Teardown: a PathTear takes the sender's state and the reservations only
// it fed, and goes on downstream; a ResvTear takes the next hop's
// reservations and goes on to the previous hops of the senders it names.
#include <algorithm>

#include "rsvp_proc.h"

namespace {

class rsvpProcTearTest : public rsvpProcTest {
protected:
    static constexpr uint32_t GROUP = ipgAddr(239, 1, 1, 1);
    static constexpr uint32_t RECEIVER30 = ipgAddr(198, 18, 92, 3);

    static rsvpTestMsg PathTear(uint32_t destination, uint32_t sender, uint32_t hop)
    {
        rsvpTestMsg tear(RSVP_MSG_PATH_TEAR);
        tear.Session(destination, UDP, PORT).Hop(hop, 0x00010000).SenderTemplate(sender, SENDER_PORT).SenderTspec();
        return tear;
    }
    static rsvpTestMsg ResvTear(uint8_t style)
    {
        rsvpTestMsg tear(RSVP_MSG_RESV_TEAR);
        tear.Session(HOST20, UDP, PORT).Hop(HOST20, IfCode(VID20)).Style(style);
        return tear;
    }
    static const rsvpResvStateT *ResvOn(const rsvpSessionT *session, uint32_t vid)
    {
        utlListIterT it;
        utlListIterInit(&it, session->resvList);
        while (utlListIterValid(&it)) {
            const auto *resv = reinterpret_cast<const rsvpResvStateT *>(utlListIterNext(&it));
            if (resv->outIfCode == IfCode(vid))
                return resv;
        }
        return nullptr;
    }
    static const rsvpTcStateT *TcOn(const rsvpSessionT *session, uint32_t vid)
    {
        utlListIterT it;
        utlListIterInit(&it, session->tcList);
        while (utlListIterValid(&it)) {
            const auto *tc = reinterpret_cast<const rsvpTcStateT *>(utlListIterNext(&it));
            if (tc->outIfCode == IfCode(vid))
                return tc;
        }
        return nullptr;
    }
    static float TspecRate(const rsvpTcStateT *tc)
    {
        rsvpTokenBucketT bucket{};
        return rsvpTokenBucketGet(tc->tspec->body, tc->tspec->length, &bucket) != 0 ? bucket.r : -1;
    }
};

TEST_F(rsvpProcTearTest, APathTearTakesAWildcardReservationOnlyWithTheLastSenderOfItsInterface)
{
    for (uint32_t vid : {VID10, VID20, VID30})
        MulticastSet(vid, true);
    // h1 reaches vlan20 and vlan30, h3 vlan10 and vlan20.
    Receive(rsvpTestPath(GROUP, UDP, PORT, HOST10, SENDER_PORT, HOST10).Datagram(HOST10, GROUP), VID10);
    Receive(rsvpTestPath(GROUP, UDP, PORT, HOST30, SENDER_PORT, HOST30).Datagram(HOST30, GROUP), VID30);
    Receive(rsvpTestResv(GROUP, UDP, PORT, HOST20, IfCode(VID20), RSVP_STYLE_WF).FlowspecCl().Datagram(
                HOST20, OWN20, 63, false),
            VID20);
    Receive(rsvpTestResv(GROUP, UDP, PORT, RECEIVER30, IfCode(VID30), RSVP_STYLE_WF).FlowspecCl().Datagram(
                RECEIVER30, OWN30, 63, false),
            VID30);
    rsvpSessionT *session = Session(PORT, GROUP);
    ASSERT_NE(session, nullptr);
    ASSERT_EQ(Count(session->resvList), 2u);
    ASSERT_EQ(Count(session->tcList), 2u);
    // On vlan20 both senders' TSPECs add up, merged from two senders.
    ASSERT_NE(TcOn(session, VID20), nullptr);
    EXPECT_EQ(TspecRate(TcOn(session, VID20)), 250000.0F);
    EXPECT_NE(TcOn(session, VID20)->flags & RSVP_TC_FLAG_MERGED, 0u);
    SentRsvp();

    Receive(PathTear(GROUP, HOST10, HOST10).Datagram(HOST10, GROUP), VID10);
    EXPECT_EQ(rsvpCounters_g.inPathTear, 1u);
    EXPECT_EQ(Count(session->pathList), 1u);
    EXPECT_EQ(ResvOn(session, VID30), nullptr);  // h1 was its only sender
    EXPECT_NE(ResvOn(session, VID20), nullptr);  // h3 still reaches it
    EXPECT_EQ(Count(session->tcList), 1u);
    // What is left there is h3's alone.
    ASSERT_NE(TcOn(session, VID20), nullptr);
    EXPECT_EQ(TspecRate(TcOn(session, VID20)), 125000.0F);
    EXPECT_EQ(TcOn(session, VID20)->flags & RSVP_TC_FLAG_MERGED, 0u);
    std::vector<uint32_t> tornOut;
    for (const rsvpSentT &sent : SentRsvp())
        if (sent.Message().type == RSVP_MSG_PATH_TEAR)
            tornOut.push_back(sent.vid);
    std::sort(tornOut.begin(), tornOut.end());
    EXPECT_EQ(tornOut, (std::vector<uint32_t>{VID20, VID30}));
}

TEST_F(rsvpProcTearTest, APathTearTakesTheSendersFilterOutOfASharedReservation)
{
    const uint32_t s2 = ipgAddr(198, 18, 90, 3);
    PathArrives(Path());
    PathArrives(Path({}, PORT, s2), s2);
    ResvArrives(Resv(RSVP_STYLE_SE).FlowspecCl().FilterSpec(HOST10, SENDER_PORT).FilterSpec(s2, SENDER_PORT));
    SentRsvp();
    PathArrives(PathTear(HOST20, HOST10, HOST10));
    const rsvpResvStateT *resv = First<rsvpResvStateT>(Session()->resvList);
    ASSERT_NE(resv, nullptr);
    EXPECT_EQ(Count(resv->filterList), 1u);
    EXPECT_TRUE(rsvpFilterListHas(resv->filterList, s2, SENDER_PORT));
    ASSERT_NE(FirstTc(), nullptr);
    EXPECT_FALSE(rsvpFilterListHas(FirstTc()->filterList, HOST10, SENDER_PORT));
    EXPECT_EQ(SentMessages(RSVP_MSG_PATH_TEAR).size(), 1u);
}

TEST_F(rsvpProcTearTest, AResvTearGoesUpstreamWithTheDescriptorsOfEachPreviousHop)
{
    const uint32_t s2 = ipgAddr(198, 18, 92, 3);  // a sender behind vlan30
    PathArrives(Path());
    PathArrives(rsvpTestPath(HOST20, UDP, PORT, s2, SENDER_PORT, HOST30), s2, VID30);
    ResvArrives(Resv(RSVP_STYLE_FF).FlowspecCl().FilterSpec(HOST10, SENDER_PORT).FilterSpec(s2, SENDER_PORT));
    ASSERT_EQ(rsvpCounters_g.resvStates, 2u);
    SentRsvp();

    // The tear of h1's reservation goes to h1 only; s2's previous hop gets
    // the refresh of what is left.
    ResvArrives(ResvTear(RSVP_STYLE_FF).FilterSpec(HOST10, SENDER_PORT));
    EXPECT_EQ(rsvpCounters_g.inResvTear, 1u);
    EXPECT_EQ(rsvpCounters_g.resvStates, 1u);
    std::vector<rsvpSentT> sent = SentRsvp();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].Destination(), HOST10);
    EXPECT_EQ(sent[1].Destination(), HOST30);
    EXPECT_EQ(sent[1].Message().type, RSVP_MSG_RESV);
    const rsvpTestDecodedT tear = sent[0].Message();
    EXPECT_EQ(tear.type, RSVP_MSG_RESV_TEAR);
    EXPECT_EQ(tear.HopAddress(), OWN10);
    ASSERT_EQ(tear.Count(RSVP_CLASS_FILTER_SPEC), 1u);
    EXPECT_EQ(tear.Find(RSVP_CLASS_FILTER_SPEC)->U32(0), HOST10);

    // A ResvTear of another style is refused.
    ResvArrives(ResvTear(RSVP_STYLE_WF));
    EXPECT_EQ(rsvpCounters_g.errStyleConflict, 1u);
    EXPECT_EQ(SentMessages(RSVP_MSG_RESV_ERR).size(), 1u);
    EXPECT_EQ(rsvpCounters_g.resvStates, 1u);
}

TEST_F(rsvpProcTearTest, AWildcardTearRefreshesTheReservationOtherReceiversKeep)
{
    PathArrives(Path());
    ResvArrives(Resv(RSVP_STYLE_WF).FlowspecCl(Rate(1000)));
    ResvArrives(Resv(RSVP_STYLE_WF, IfCode(VID20), PORT, ipgAddr(198, 18, 91, 3)).FlowspecCl(Rate(2000)),
                ipgAddr(198, 18, 91, 3));
    SentRsvp();
    // The larger receiver leaves: h1 gets the tear and the smaller Resv.
    rsvpTestMsg tear(RSVP_MSG_RESV_TEAR);
    tear.Session(HOST20, UDP, PORT).Hop(ipgAddr(198, 18, 91, 3), IfCode(VID20)).Style(RSVP_STYLE_WF);
    ResvArrives(tear, ipgAddr(198, 18, 91, 3));
    std::vector<uint8_t> types;
    float rate = 0;
    for (const rsvpSentT &sent : SentRsvp()) {
        EXPECT_EQ(sent.Destination(), HOST10);
        types.push_back(sent.Message().type);
        if (sent.Message().type == RSVP_MSG_RESV)
            rate = sent.Message().FlowspecRate();
    }
    EXPECT_EQ(types, (std::vector<uint8_t>{RSVP_MSG_RESV_TEAR, RSVP_MSG_RESV}));
    EXPECT_EQ(rate, 1000.0f);
}

}  // namespace
