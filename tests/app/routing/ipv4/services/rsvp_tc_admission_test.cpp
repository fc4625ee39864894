// Admission through the messages: h1 (198.18.90.2 on vlan10) sends a Path
// for session 198.18.91.2/UDP/5000, receivers on vlan20 answer with Resv
// messages, and the unit admits them against vlan20's bandwidth limit,
// answers with ResvErr, forwards Resv and ResvConf, or accounts nothing.
#include <gtest/gtest.h>

#include "ipgpktinfo.h"
#include "rsvp_fixture.h"
#include "rsvp_forward.h"

namespace {

constexpr uint16_t PORT_f = 5000;
constexpr uint16_t SENDER_PORT_f = 4000;
constexpr uint32_t RECEIVER2_f = ipgAddr(198, 18, 91, 3);

class rsvpTcAdmissionTest : public rsvpTest {
protected:
    void SetUp() override
    {
        rsvpTest::SetUp();
        Enable(true);
        Receive(rsvpTestPath(HOST20, 17, PORT_f, HOST10, SENDER_PORT_f, HOST10)
                    .Datagram(HOST10, HOST20, 63, true),
                VID10);
        ASSERT_EQ(rsvpCounters_g.paths, 1u);
        Sent();
    }

    static void Enable(bool on)
    {
        Interface(VID20)->enabled = on ? 1 : 0;
        rsvpInterfaceEnabledRecount();
    }

    // A Resv from a receiver on vlan20 to the unit's vlan20 address, naming
    // the LIH the unit sent in its Path; FF and SE carry h1 as filter.
    static void Resv(uint32_t receiver, uint8_t style, float r, bool confirm = false)
    {
        rsvpTestMsg resv = rsvpTestResv(HOST20, 17, PORT_f, receiver, IfCode(VID20), style);
        rsvpTestBucketT bucket;
        bucket.r = r;
        bucket.p = r * 2;
        resv.FlowspecCl(bucket);
        if (style != RSVP_STYLE_WF)
            resv.FilterSpec(HOST10, SENDER_PORT_f);
        if (confirm)
            resv.ResvConfirm(receiver);
        Receive(resv.Datagram(receiver, OWN20, 63, false), VID20);
    }

    static std::vector<rsvpTestDecodedT> Of(const std::vector<rsvpSentT> &sent, uint8_t type, uint32_t destination)
    {
        std::vector<rsvpTestDecodedT> found;
        for (const rsvpSentT &s : sent) {
            if (s.IsRsvp() && s.Destination() == destination && s.Message().type == type)
                found.push_back(s.Message());
        }
        return found;
    }

    // The admission failures the receiver was told of: flags << 16 | code << 8 | value.
    static std::vector<uint32_t> Refusals(const std::vector<rsvpSentT> &sent, uint32_t receiver)
    {
        std::vector<uint32_t> refusals;
        for (const rsvpTestDecodedT &err : Of(sent, RSVP_MSG_RESV_ERR, receiver))
            refusals.push_back(err.ErrorFlags() << 16 | err.ErrorCode() << 8 | err.ErrorValue());
        return refusals;
    }

    static constexpr uint32_t REFUSED_NEW_f = RSVP_ERR_ADMISSION << 8 | RSVP_ERR_VALUE_BANDWIDTH;
    static constexpr uint32_t REFUSED_IN_PLACE_f = RSVP_ERR_FLAG_IN_PLACE << 16 | REFUSED_NEW_f;
};

// 75 % of 100 Mbit/s is 75,000,000 bits per second: r = 9,375,000 bytes
// per second fits exactly, one byte more does not.
TEST_F(rsvpTcAdmissionTest, SeventyFivePercentOfAHundredMegabitsAdmitsExactlyItsRate)
{
    Resv(HOST20, RSVP_STYLE_FF, 9375001);
    EXPECT_EQ(Refusals(Sent(), HOST20), std::vector<uint32_t>{REFUSED_NEW_f});
    EXPECT_EQ(Interface(VID20)->reservedBps, 0u);
    EXPECT_EQ(rsvpCounters_g.resvStates, 0u);
    EXPECT_NE(LogTexts().find("Reservation on vlan20 denied, no resource"), std::string::npos);

    Resv(HOST20, RSVP_STYLE_FF, 9375000);
    const std::vector<rsvpSentT> sent = Sent();
    EXPECT_TRUE(Refusals(sent, HOST20).empty());
    EXPECT_EQ(Interface(VID20)->reservedBps, 75000000u);
    EXPECT_EQ(Interface(VID20)->availableBps, 0u);
    EXPECT_EQ(Interface(VID20)->reservations, 1u);
    EXPECT_EQ(rsvpCounters_g.reservations, 1u);
    const std::vector<rsvpTestDecodedT> upstream = Of(sent, RSVP_MSG_RESV, HOST10);
    ASSERT_EQ(upstream.size(), 1u);
    EXPECT_EQ(upstream[0].FlowspecRate(), 9375000.0f);
}

TEST_F(rsvpTcAdmissionTest, RaisingBeyondTheAvailableBandwidthKeepsTheOldReservation)
{
    Resv(HOST20, RSVP_STYLE_FF, 125000);
    ASSERT_EQ(Interface(VID20)->reservedBps, 1000000u);
    Sent();
    Resv(HOST20, RSVP_STYLE_FF, 10000000);  // 80 Mbit/s
    const std::vector<rsvpSentT> sent = Sent();
    EXPECT_EQ(Refusals(sent, HOST20), std::vector<uint32_t>{REFUSED_IN_PLACE_f});
    EXPECT_EQ(Interface(VID20)->reservedBps, 1000000u);
    EXPECT_TRUE(Of(sent, RSVP_MSG_RESV, HOST10).empty());
    // The next refresh upstream still asks for what is in place.
    Seconds(46);
    const std::vector<rsvpTestDecodedT> refresh = Of(Sent(), RSVP_MSG_RESV, HOST10);
    ASSERT_FALSE(refresh.empty());
    EXPECT_EQ(refresh.back().FlowspecRate(), 125000.0f);
}

// A refused raise leaves no trace in the receiver's reservation state:
// another receiver's later raise that fits is admitted, and the refusal
// keeps going to the receiver that asks too much.
TEST_F(rsvpTcAdmissionTest, ARefusedRaiseDoesNotWeighOnAnotherReceiversMerge)
{
    Resv(HOST20, RSVP_STYLE_WF, 125000);
    Resv(RECEIVER2_f, RSVP_STYLE_WF, 125000);
    ASSERT_EQ(Interface(VID20)->reservedBps, 1000000u);
    Sent();
    Resv(RECEIVER2_f, RSVP_STYLE_WF, 10000000);  // 80 Mbit/s
    EXPECT_EQ(Refusals(Sent(), RECEIVER2_f), std::vector<uint32_t>{REFUSED_IN_PLACE_f});

    Resv(HOST20, RSVP_STYLE_WF, 250000);
    std::vector<rsvpSentT> sent = Sent();
    EXPECT_TRUE(Refusals(sent, HOST20).empty());
    EXPECT_EQ(Interface(VID20)->reservedBps, 2000000u);
    const std::vector<rsvpTestDecodedT> upstream = Of(sent, RSVP_MSG_RESV, HOST10);
    ASSERT_EQ(upstream.size(), 1u);
    EXPECT_EQ(upstream[0].FlowspecRate(), 250000.0f);

    Resv(RECEIVER2_f, RSVP_STYLE_WF, 10000000);
    sent = Sent();
    EXPECT_EQ(Refusals(sent, RECEIVER2_f), std::vector<uint32_t>{REFUSED_IN_PLACE_f});
    EXPECT_TRUE(Refusals(sent, HOST20).empty());
    EXPECT_EQ(Interface(VID20)->reservedBps, 2000000u);
}

// Two WF receivers on vlan20: one reservation of the larger request. The
// larger receiver's confirmation travels upstream with the Resv; the
// smaller one is covered already and is confirmed at once.
TEST_F(rsvpTcAdmissionTest, TwoWfReceiversShareTheLargerReservationAndAreConfirmedEachTheirWay)
{
    Resv(RECEIVER2_f, RSVP_STYLE_WF, 250000, true);
    std::vector<rsvpSentT> sent = Sent();
    std::vector<rsvpTestDecodedT> upstream = Of(sent, RSVP_MSG_RESV, HOST10);
    ASSERT_EQ(upstream.size(), 1u);
    const rsvpTestObjT *confirm = upstream[0].Find(RSVP_CLASS_RESV_CONFIRM);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->U32(0), RECEIVER2_f);

    Resv(HOST20, RSVP_STYLE_WF, 125000, true);
    sent = Sent();
    const std::vector<rsvpTestDecodedT> confirmed = Of(sent, RSVP_MSG_RESV_CONF, HOST20);
    ASSERT_EQ(confirmed.size(), 1u);
    EXPECT_EQ(confirmed[0].Find(RSVP_CLASS_RESV_CONFIRM)->U32(0), HOST20);
    EXPECT_EQ(confirmed[0].FlowspecRate(), 250000.0f);
    for (const rsvpTestDecodedT &resv : Of(sent, RSVP_MSG_RESV, HOST10))
        EXPECT_EQ(resv.Find(RSVP_CLASS_RESV_CONFIRM), nullptr);
    EXPECT_TRUE(Of(sent, RSVP_MSG_RESV_CONF, RECEIVER2_f).empty());
    EXPECT_EQ(utlListCountGet(rsvpSessionFind(HOST20, 17, PORT_f)->tcList), 1u);
    EXPECT_EQ(Interface(VID20)->reservedBps, 2000000u);
}

TEST_F(rsvpTcAdmissionTest, AGuaranteedServiceRequestIsNeverAdmittedAgainstBandwidth)
{
    rsvpTestBucketT bucket;
    bucket.r = 125000;
    Receive(rsvpTestResv(HOST20, 17, PORT_f, HOST20, IfCode(VID20), RSVP_STYLE_FF)
                .FlowspecGuaranteed(bucket, 125000, 0)
                .FilterSpec(HOST10, SENDER_PORT_f)
                .Datagram(HOST20, OWN20, 63, false),
            VID20);
    EXPECT_TRUE(Refusals(Sent(), HOST20).empty());
    EXPECT_EQ(Interface(VID20)->reservedBps, 0u);
    EXPECT_EQ(rsvpCounters_g.reservations, 0u);
}

// Where RSVP is not enabled a reservation is made without accounting,
// even one above the interface's speed.
TEST_F(rsvpTcAdmissionTest, NothingIsAccountedOnAnInterfaceWhereRsvpIsNotEnabled)
{
    Enable(false);
    Resv(HOST20, RSVP_STYLE_FF, 20000000);  // 160 Mbit/s
    const std::vector<rsvpSentT> sent = Sent();
    EXPECT_TRUE(Refusals(sent, HOST20).empty());
    EXPECT_EQ(Interface(VID20)->reservedBps, 0u);
    EXPECT_EQ(Interface(VID20)->reservations, 0u);
    const std::vector<rsvpTestDecodedT> upstream = Of(sent, RSVP_MSG_RESV, HOST10);
    ASSERT_EQ(upstream.size(), 1u);
    EXPECT_EQ(upstream[0].FlowspecRate(), 20000000.0f);
}

// r = 537,000,000 bytes per second is 4,296,000,000 bits per second, past
// 32 bits: wrapped, it would be 1,032,704 and fit easily. It is refused
// where bandwidth is accounted, held without accounting where it is not,
// and refused as a change once the interface accounts.
TEST_F(rsvpTcAdmissionTest, ARateWhoseBitsDoNotFit32BitsIsRefusedNeverWrapped)
{
    constexpr float HUGE_f = 537000000;
    Resv(HOST20, RSVP_STYLE_FF, HUGE_f);
    EXPECT_EQ(Refusals(Sent(), HOST20), std::vector<uint32_t>{REFUSED_NEW_f});
    EXPECT_EQ(Interface(VID20)->reservedBps, 0u);

    Enable(false);
    Resv(HOST20, RSVP_STYLE_FF, HUGE_f);
    EXPECT_TRUE(Refusals(Sent(), HOST20).empty());
    const rsvpSessionT *session = rsvpSessionFind(HOST20, 17, PORT_f);
    ASSERT_EQ(utlListCountGet(session->tcList), 1u);
    const auto *tc = reinterpret_cast<const rsvpTcStateT *>(utlListGetFirst(session->tcList));
    EXPECT_EQ(rsvpFlowspecRateBps(tc->flowspec, nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(Interface(VID20)->reservedBps, 0u);

    Enable(true);
    Resv(HOST20, RSVP_STYLE_FF, HUGE_f + 1024);
    EXPECT_EQ(Refusals(Sent(), HOST20), std::vector<uint32_t>{REFUSED_IN_PLACE_f});
    EXPECT_EQ(Interface(VID20)->reservedBps, 0u);
}

// A reservation made while RSVP was off on its interface was never
// admitted: ENABLE RSVP INTERFACE admits it then, and one that does not fit
// (here a rate whose bits do not fit 32 bits) stays unadmitted, its data
// not prioritised.
TEST_F(rsvpTcAdmissionTest, EnablingAnInterfaceAdmitsTheReservationsMadeThereWhileItWasOff)
{
    struct caseT {
        float r;
        uint32_t reservedBps;
        uint32_t priority;
    };
    const caseT cases[] = {
        {125000, 1000000, RSVP_PRIORITY_RESERVED},
        {537000000, 0, IP_PRIORITY_DEFAULT},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.r);
        Run("disable rsvp interface=vlan20");
        Resv(HOST20, RSVP_STYLE_FF, c.r);
        ASSERT_EQ(rsvpCounters_g.resvStates, 1u);
        ASSERT_EQ(Interface(VID20)->reservedBps, 0u);
        const cmdDriverResultT enabled = cmdDriverRun("enable rsvp interface=vlan20");
        EXPECT_NE(enabled.text(16).find("Operation successful"), std::string::npos);
        EXPECT_EQ(Interface(VID20)->reservedBps, c.reservedBps);
        EXPECT_EQ(Interface(VID20)->reservations, c.reservedBps != 0 ? 1u : 0u);
        EXPECT_EQ(rsvpCounters_g.reservations, c.reservedBps != 0 ? 1u : 0u);
        std::string logs;
        for (const logRecordedT &record : enabled.logs)
            logs += record.text + "\n";
        EXPECT_NE(logs.find(c.reservedBps != 0 ? "Reservation on vlan20, added" : "denied, no resource"),
                  std::string::npos)
            << logs;
        const std::vector<rsvpSentT> left = rsvpForward(rsvpUdpData(HOST10, SENDER_PORT_f, HOST20, PORT_f, 200), VID10);
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(left[0].priority, c.priority);
        // The receiver leaves: the next case starts without a reservation.
        rsvpTestMsg tear(RSVP_MSG_RESV_TEAR);
        tear.Session(HOST20, 17, PORT_f).Hop(HOST20, IfCode(VID20)).Style(RSVP_STYLE_FF).FilterSpec(HOST10,
                                                                                                   SENDER_PORT_f);
        Receive(tear.Datagram(HOST20, OWN20, 63, false), VID20);
        ASSERT_EQ(rsvpCounters_g.resvStates, 0u);
        ASSERT_EQ(Interface(VID20)->reservedBps, 0u);
        Sent();
    }
}

// An IP interface deleted and made again at the same index starts with
// nothing reserved: what was reserved on the old one ended with it, and
// gives nothing back from the new record later.
TEST_F(rsvpTcAdmissionTest, AnInterfaceMadeAgainStartsWithoutTheOldOnesReservations)
{
    Resv(HOST20, RSVP_STYLE_FF, 125000);
    ASSERT_EQ(Interface(VID20)->reservedBps, 1000000u);
    const ipIntT *ipInt = IpInt(VID20);
    rsvpInterfaceDelete(ipInt->index);
    const rsvpSessionT *session = rsvpSessionFind(HOST20, 17, PORT_f);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(utlListCountGet(session->tcList), 0u);
    EXPECT_EQ(utlListCountGet(session->resvList), 0u);
    EXPECT_EQ(rsvpCounters_g.resvStates, 0u);
    EXPECT_EQ(rsvpCounters_g.reservations, 0u);

    rsvpInterfaceAdd(ipInt->index, ipInt->ifId, ipInt->mibIfIndex);
    Enable(true);
    Resv(HOST20, RSVP_STYLE_FF, 250000);
    EXPECT_EQ(Interface(VID20)->reservedBps, 2000000u);
    EXPECT_EQ(Interface(VID20)->reservations, 1u);
    EXPECT_EQ(rsvpCounters_g.reservations, 1u);

    // Unrefreshed, the path and the reservation go: the record is back to 0.
    Seconds(160);
    EXPECT_EQ(rsvpSessionFind(HOST20, 17, PORT_f), nullptr);
    EXPECT_EQ(Interface(VID20)->reservedBps, 0u);
    EXPECT_EQ(Interface(VID20)->reservations, 0u);
    EXPECT_EQ(rsvpCounters_g.reservations, 0u);
    EXPECT_EQ(RecordsInUse(), 0u);
}

}  // namespace
