// RESV proxy entries: path state routed out of an entry's interface makes
// the unit a receiver there, reserving the entry's flowspec cut down to the
// sender's TSPEC, for as long as that path state lasts.
#include "rsvp_proxy_test.h"

namespace {

constexpr uint16_t PORT = 5000;
constexpr uint16_t SENDER_PORT = 40000;

class rsvpProxyResvTest : public rsvpProxyTest {
protected:
    // A Path from h1 for the session to h2 (or `destination`) arriving on vlan10.
    static void PathFromHost10(const rsvpTestBucketT &tspec, uint32_t destination = HOST20, uint16_t port = PORT,
                               uint16_t senderPort = SENDER_PORT)
    {
        Receive(rsvpTestPath(destination, PROTOCOL_UDP, port, HOST10, senderPort, HOST10, 0, tspec)
                    .Datagram(HOST10, destination),
                VID10);
    }

    // The Resvs the unit sent to h1 since the last take.
    static std::vector<rsvpTestDecodedT> ResvsToHost10()
    {
        std::vector<rsvpTestDecodedT> kept;
        for (const rsvpSentT &sent : SentOfType(RSVP_MSG_RESV))
            if (sent.Destination() == HOST10)
                kept.push_back(sent.Message());
        return kept;
    }

    static rsvpTcStateT *Reservation()
    {
        rsvpSessionT *session = rsvpSessionFind(HOST20, PROTOCOL_UDP, PORT);
        return session != nullptr ? reinterpret_cast<rsvpTcStateT *>(utlListGetFirst(session->tcList)) : nullptr;
    }
};

// Each of r, b, p, m and M is the sender's when the sender's is non-zero
// and smaller, else the entry's: r 1,000,000 against 500,000 reserves
// 500,000, and the Resv the unit forwards to h1 carries the same flowspec.
TEST_F(rsvpProxyResvTest, TheFlowspecIsCutDownToTheSendersTspec)
{
    Create(ResvEntry("r1", HOST20, PORT, VID20, RSVP_STYLE_FF, {1000000, 4000, 2000000, 64, 1500}));
    PathFromHost10(rsvpTestBucketT{500000, 8000, 600000, 0, 9000});
    // The Path made the proxy session; its Resv comes a tick later, from
    // the local session's notify timer, not from inside the processing of
    // the Path that matched it.
    EXPECT_EQ(1u, rsvpProxyCounters_g.currentResv);
    EXPECT_EQ(0u, rsvpCounters_g.inResv);
    EXPECT_EQ(0u, Interface(VID20)->reservedBps);
    EXPECT_TRUE(ResvsToHost10().empty());
    Tenths(1);
    EXPECT_EQ(1u, rsvpCounters_g.inResv);
    EXPECT_EQ(1u, rsvpProxyCounters_g.currentResv);
    EXPECT_EQ(1u, rsvpProxyEntryFind("r1")->matches);
    EXPECT_EQ(4000000u, Interface(VID20)->reservedBps);
    ASSERT_NE(nullptr, Reservation());
    EXPECT_EQ(IfCode(VID20), Reservation()->outIfCode);

    const std::vector<rsvpTestDecodedT> resvs = ResvsToHost10();
    ASSERT_EQ(1u, resvs.size());
    EXPECT_EQ(RSVP_STYLE_FF, resvs[0].Style());
    EXPECT_EQ(OWN10, resvs[0].HopAddress());
    EXPECT_EQ(HOST10, SenderOf(resvs[0], RSVP_CLASS_FILTER_SPEC));
    EXPECT_EQ(SENDER_PORT, SenderPortOf(resvs[0], RSVP_CLASS_FILTER_SPEC));
    const rsvpTestObjT *flowspec = resvs[0].Find(RSVP_CLASS_FLOWSPEC);
    ASSERT_NE(nullptr, flowspec);
    EXPECT_EQ(RSVP_SERVICE_CONTROLLED_LOAD, flowspec->U8(4));
    EXPECT_EQ(500000.0F, flowspec->F32(12));   // r: the sender's, smaller
    EXPECT_EQ(4000.0F, flowspec->F32(16));     // b: the entry's, smaller
    EXPECT_EQ(600000.0F, flowspec->F32(20));   // p: the sender's
    EXPECT_EQ(64u, flowspec->U32(24));         // m: the sender's is 0
    EXPECT_EQ(1500u, flowspec->U32(28));       // M: the entry's
}

// The sender's TSPEC lowered: the reservation follows by the next Resv
// refresh; the sender gone by PathTear: the proxy session ends with it, and
// no tear of its own is refused for want of a session.
TEST_F(rsvpProxyResvTest, TheReservationFollowsThePathStateAndEndsWithIt)
{
    Create(ResvEntry("r1", HOST20, PORT, VID20, RSVP_STYLE_FF, {1000000, 4000, 2000000, 64, 1500}));
    PathFromHost10(rsvpTestBucketT{500000, 8000, 600000, 64, 1500});
    Tenths(1);
    ASSERT_EQ(4000000u, Interface(VID20)->reservedBps);

    PathFromHost10(rsvpTestBucketT{300000, 8000, 600000, 64, 1500});
    Seconds(46);
    EXPECT_EQ(1u, rsvpProxyCounters_g.currentResv);
    EXPECT_EQ(2400000u, Interface(VID20)->reservedBps);

    Receive(rsvpTestMsg(RSVP_MSG_PATH_TEAR)
                .Session(HOST20, PROTOCOL_UDP, PORT)
                .Hop(HOST10, 0)
                .SenderTemplate(HOST10, SENDER_PORT)
                .SenderTspec(rsvpTestBucketT{300000, 8000, 600000, 64, 1500})
                .Datagram(HOST10, HOST20),
            VID10);
    Tenths(1);
    EXPECT_EQ(0u, rsvpProxyCounters_g.currentResv);
    EXPECT_EQ(1u, rsvpProxyCounters_g.totalResv);
    EXPECT_EQ(0u, Interface(VID20)->reservedBps);
    EXPECT_EQ(0u, rsvpCounters_g.errNoSessionState);
}

// Only a path state routed out of the entry's interface, for a session the
// entry names, while entry and agent are enabled, gets a proxy session.
TEST_F(rsvpProxyResvTest, OnlyTheEntrysInterfaceAndSessionMatch)
{
    Create(ResvEntry("r1", HOST20, PORT, VID20, RSVP_STYLE_WF, {1000000, 4000, 2000000, 64, 1500}));
    PathFromHost10({}, HOST30);          // routed out of vlan30
    PathFromHost10({}, HOST20, PORT + 1);  // another port
    Tenths(1);
    EXPECT_EQ(0u, rsvpProxyCounters_g.totalResv);

    rsvpProxyEntryDisable(rsvpProxyEntryFind("r1"));
    PathFromHost10({});
    Tenths(1);
    EXPECT_EQ(0u, rsvpProxyCounters_g.totalResv);

    rsvpProxyEntryEnable(rsvpProxyEntryFind("r1"));
    rsvpProxyDisable();
    PathFromHost10({});
    Tenths(1);
    EXPECT_EQ(0u, rsvpProxyCounters_g.totalResv);

    rsvpProxyEnable();
    PathFromHost10({});
    Tenths(1);
    EXPECT_EQ(1u, rsvpProxyCounters_g.currentResv);
    // Refreshes of the same path state find the session it has.
    PathFromHost10({});
    Tenths(1);
    EXPECT_EQ(1u, rsvpProxyCounters_g.totalResv);
    ASSERT_NE(nullptr, Reservation());
    EXPECT_EQ(RSVP_STYLE_WF, Reservation()->style);
}

// RESET ends the proxy session with a ResvTear that takes the reservation
// away; DISABLE RSVP ends PATH and RESV proxy sessions as their state goes.
TEST_F(rsvpProxyResvTest, ResetAndDisableRsvpEndTheSessions)
{
    Create(ResvEntry("r1", HOST20, PORT, VID20, RSVP_STYLE_FF, {1000000, 4000, 2000000, 64, 1500}));
    PathFromHost10(rsvpTestBucketT{500000, 8000, 600000, 64, 1500});
    Tenths(1);
    ASSERT_EQ(4000000u, Interface(VID20)->reservedBps);
    rsvpProxyReset("r1");
    EXPECT_EQ(0u, rsvpProxyCounters_g.currentResv);
    EXPECT_EQ(0u, Interface(VID20)->reservedBps);
    EXPECT_EQ(nullptr, Reservation());

    // The next Path makes it again; a PATH proxy session as well.
    PathFromHost10(rsvpTestBucketT{500000, 8000, 600000, 64, 1500});
    Tenths(1);
    EXPECT_EQ(1u, rsvpProxyCounters_g.currentResv);
    Create(PathEntry("p1", HOST30, ALL_ONES, PORT, PORT, 10));
    EnableOn(VID30);
    Forward(Udp(HOST10, 1, HOST30, PORT));
    EXPECT_EQ(1u, rsvpProxyCounters_g.currentPath);

    rsvpDisable();
    Seconds(46);
    EXPECT_EQ(0u, rsvpProxyCounters_g.currentResv);
    EXPECT_EQ(0u, rsvpProxyCounters_g.currentPath);
    EXPECT_EQ(0u, Interface(VID20)->reservedBps);
    EXPECT_EQ(0u, RecordsInUse());
}

// A proxy reservation that admission refuses: the ResvErr goes to the
// unit's own interface address, ends there without going round again or
// leaving the unit, and the proxy session tries again at each refresh.
TEST_F(rsvpProxyResvTest, ARefusedReservationsResvErrEndsAtTheUnit)
{
    SpeedSet(VID20, 1000000);
    Create(ResvEntry("r1", HOST20, PORT, VID20, RSVP_STYLE_FF, {1000000, 4000, 2000000, 64, 1500}));
    PathFromHost10(rsvpTestBucketT{500000, 8000, 600000, 64, 1500});
    Tenths(1);
    EXPECT_EQ(1u, rsvpCounters_g.outResvErr);
    EXPECT_EQ(1u, rsvpCounters_g.inResvErr);
    Seconds(60);
    EXPECT_EQ(1u, rsvpProxyCounters_g.currentResv);
    EXPECT_EQ(0u, Interface(VID20)->reservedBps);
    EXPECT_EQ(0u, rsvpCounters_g.resvStates);
    EXPECT_EQ(rsvpCounters_g.outResvErr, rsvpCounters_g.inResvErr);
    EXPECT_GE(rsvpCounters_g.outResvErr, 2u);
    EXPECT_LE(rsvpCounters_g.outResvErr, 5u);
    EXPECT_TRUE(SentOfType(RSVP_MSG_RESV_ERR).empty());
}

}  // namespace
