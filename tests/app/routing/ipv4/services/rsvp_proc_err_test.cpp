// Errors and confirmations coming back: a ResvErr goes on to the
// receivers it concerns, a ResvConf is taken or passed on, both counted.
#include "rsvp_proc.h"

#include "ipgoutput.h"
#include "ipgrx.h"

namespace {

class rsvpProcErrTest : public rsvpProcTest {
protected:
    void SetUp() override
    {
        rsvpProcTest::SetUp();
        PathArrives(Path());
        ResvArrives(Resv(RSVP_STYLE_FF).FlowspecCl(Rate(1000)).FilterSpec(HOST10, SENDER_PORT));
        SentRsvp();
    }
    // A ResvErr from h1's side about h1's reservation, failing with r.
    static rsvpBytesT ResvErr(uint8_t code, uint8_t flags, float r)
    {
        rsvpTestMsg err(RSVP_MSG_RESV_ERR);
        err.Session(HOST20, UDP, PORT).Hop(HOST10, 0x00010000).ErrorSpec(HOST10, flags, code, 2);
        err.Style(RSVP_STYLE_FF).FlowspecCl(Rate(r)).FilterSpec(HOST10, SENDER_PORT);
        return err.Datagram(HOST10, OWN10, 63, false);
    }
    static std::vector<rsvpSentT> ResvErrsSent()
    {
        std::vector<rsvpSentT> found;
        for (const rsvpSentT &sent : SentRsvp())
            if (sent.Message().type == RSVP_MSG_RESV_ERR)
                found.push_back(sent);
        return found;
    }
};

TEST_F(rsvpProcErrTest, AResvErrGoesOnToTheReceiversItConcerns)
{
    struct caseT {
        const char *error;
        uint8_t code;
        uint8_t flags;
        float r;
        bool forwarded;
    };
    const caseT cases[] = {
        {"an error of another kind", RSVP_ERR_NO_SENDER, 0, 1000, true},
        {"an admission failure", RSVP_ERR_ADMISSION, 0, 1000, true},
        {"an admission failure in place of what it exceeded", RSVP_ERR_ADMISSION, RSVP_ERR_FLAG_IN_PLACE, 5000,
         false},
        {"an admission failure in place but no larger", RSVP_ERR_ADMISSION, RSVP_ERR_FLAG_IN_PLACE, 1000, true},
    };
    for (const caseT &each : cases) {
        SCOPED_TRACE(each.error);
        const uint32_t before = rsvpCounters_g.inResvErr;
        Receive(ResvErr(each.code, each.flags, each.r), VID10);
        EXPECT_EQ(rsvpCounters_g.inResvErr, before + 1);
        const std::vector<rsvpSentT> sent = ResvErrsSent();
        ASSERT_EQ(sent.size(), each.forwarded ? 1u : 0u);
        if (each.forwarded) {
            EXPECT_EQ(sent[0].Destination(), HOST20);
            EXPECT_EQ(sent[0].vid, VID20);
            EXPECT_EQ(sent[0].Message().ErrorCode(), each.code);
        }
    }
    // An admission failure left a blockade of the sender's reservation.
    EXPECT_EQ(Count(Session()->blockadeList), 1u);
    // Over the reservation's own interface it goes nowhere.
    Receive(ResvErr(RSVP_ERR_NO_SENDER, 0, 1000), VID20);
    EXPECT_TRUE(ResvErrsSent().empty());
}

// The proxy agent's receiver is the router itself (its Resv comes from and
// to the interface's own address): a ResvErr for it is the router's, and
// sent there it would come back through the receive queue for ever.
TEST_F(rsvpProcErrTest, AResvErrForAReceiverOnTheRouterGoesNowhere)
{
    Receive(Resv(RSVP_STYLE_FF, IfCode(VID20), PORT, OWN20)
                .FlowspecCl(Rate(1000))
                .FilterSpec(HOST10, SENDER_PORT)
                .Datagram(OWN20, OWN20, 63, false),
            VID20);
    ASSERT_EQ(rsvpCounters_g.resvStates, 2u);
    SentRsvp();
    // Handed to the module without running the receive queue afterwards.
    const rsvpBytesT datagram = ResvErr(RSVP_ERR_NO_SENDER, 0, 1000);
    rsvpPacketReceive(ipPktFromData(datagram.data(), static_cast<uint32_t>(datagram.size())), Index(VID10), 0, 0);
    EXPECT_EQ(rsvpCounters_g.inResvErr, 1u);
    ASSERT_EQ(rsvpCounters_g.outResvErr, 1u);  // to h2 only
    ipRxQueueProcess();
    EXPECT_EQ(rsvpCounters_g.inResvErr, 1u);
    const std::vector<rsvpSentT> sent = ResvErrsSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Destination(), HOST20);
}

TEST_F(rsvpProcErrTest, AResvConfIsTakenOrPassedOnAndCountedEitherWay)
{
    auto conf = [](uint32_t destination) {
        rsvpTestMsg message(RSVP_MSG_RESV_CONF);
        message.Session(HOST20, UDP, PORT).ErrorSpec(HOST30, 0, 0, 0).ResvConfirm(destination);
        message.Style(RSVP_STYLE_FF).FlowspecCl().FilterSpec(HOST10, SENDER_PORT);
        return message.Datagram(HOST30, destination, 63, false);
    };
    Receive(conf(OWN20), VID10);
    EXPECT_EQ(rsvpCounters_g.inResvConf, 1u);
    EXPECT_TRUE(SentRsvp().empty());

    Receive(conf(HOST20), VID10);
    EXPECT_EQ(rsvpCounters_g.inResvConf, 2u);
    std::vector<rsvpSentT> sent = SentRsvp();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].vid, VID20);
    EXPECT_EQ(sent[0].Destination(), HOST20);
    EXPECT_EQ(sent[0].Message().type, RSVP_MSG_RESV_CONF);
    EXPECT_EQ(rsvpCounters_g.fwdResv + rsvpCounters_g.fwdResvErr, 0u);

    // For a session the router does not know it is counted as such.
    rsvpTestMsg unknown(RSVP_MSG_RESV_CONF);
    unknown.Session(HOST30, UDP, PORT).ErrorSpec(HOST30, 0, 0, 0).ResvConfirm(OWN20);
    unknown.Style(RSVP_STYLE_FF).FlowspecCl().FilterSpec(HOST10, SENDER_PORT);
    Receive(unknown.Datagram(HOST30, OWN20, 63, false), VID30);
    EXPECT_EQ(rsvpCounters_g.errNoSessionState, 1u);
    EXPECT_EQ(rsvpCounters_g.inResvConf, 2u);
}

}  // namespace
