// Deleting soft state through the messages that make and end it: every
// record goes back to its free list, and the bandwidth an admitted
// reservation held on its interface is given back with it.
#include "rsvp_fixture.h"

namespace {

constexpr uint8_t UDP_f = 17;
constexpr uint16_t PORT_f = 5000;
constexpr uint16_t SENDER_PORT_f = 4000;
constexpr float RATE_f = 125000;  // bytes per second: 1 Mbit/s

class rsvpModelDeleteTest : public rsvpTest {
protected:
    // h1's Path through the unit to h2; the LIH the unit put in the copy it
    // forwarded out of vlan20.
    static uint32_t PathFromHost10()
    {
        Receive(rsvpTestPath(HOST20, UDP_f, PORT_f, HOST10, SENDER_PORT_f, HOST10).Datagram(HOST10, HOST20), VID10);
        const std::vector<rsvpTestDecodedT> paths = SentMessages(RSVP_MSG_PATH);
        EXPECT_EQ(paths.size(), 1u);
        return paths.empty() ? 0 : paths[0].HopLih();
    }
    // h2's FF Resv for h1 back to the unit's vlan20 address.
    static void ResvFromHost20(uint32_t lih)
    {
        rsvpTestMsg resv = rsvpTestResv(HOST20, UDP_f, PORT_f, HOST20, lih, RSVP_STYLE_FF);
        resv.FlowspecCl({RATE_f, 2000, 2 * RATE_f, 64, 1500}).FilterSpec(HOST10, SENDER_PORT_f);
        Receive(resv.Datagram(HOST20, OWN20, 63, false), VID20);
    }
    // An admission failure reported from upstream: the blockade state.
    static void AdmissionErrorFromHost10()
    {
        rsvpTestMsg err(RSVP_MSG_RESV_ERR);
        err.Session(HOST20, UDP_f, PORT_f).Hop(HOST10, 0).ErrorSpec(HOST10, 0, RSVP_ERR_ADMISSION, 2);
        err.Style(RSVP_STYLE_FF).FlowspecCl({4 * RATE_f, 2000, 8 * RATE_f, 64, 1500}).FilterSpec(HOST10, SENDER_PORT_f);
        Receive(err.Datagram(HOST10, OWN10, 63, false), VID10);
    }
};

TEST_F(rsvpModelDeleteTest, APathTearGivesBackTheSessionItsStatesAndTheirBandwidth)
{
    Interface(VID20)->enabled = 1;
    const uint32_t lih = PathFromHost10();
    ResvFromHost20(lih);
    AdmissionErrorFromHost10();
    rsvpSessionT *session = rsvpSessionFind(HOST20, UDP_f, PORT_f);
    ASSERT_NE(session, nullptr);
    ASSERT_EQ(utlListCountGet(session->resvList), 1u);
    ASSERT_EQ(utlListCountGet(session->tcList), 1u);
    EXPECT_EQ(utlListCountGet(session->blockadeList), 1u);
    EXPECT_EQ(Interface(VID20)->reservedBps, 8 * static_cast<uint32_t>(RATE_f));
    EXPECT_EQ(rsvpCounters_g.reservations, 1u);

    rsvpTestMsg tear(RSVP_MSG_PATH_TEAR);
    tear.Session(HOST20, UDP_f, PORT_f).Hop(HOST10, 0).SenderTemplate(HOST10, SENDER_PORT_f).SenderTspec();
    Receive(tear.Datagram(HOST10, HOST20), VID10);
    EXPECT_EQ(rsvpSessionFind(HOST20, UDP_f, PORT_f), nullptr);
    EXPECT_EQ(Interface(VID20)->reservedBps, 0u);
    EXPECT_EQ(Interface(VID20)->reservations, 0u);
    EXPECT_EQ(rsvpCounters_g.reservations + rsvpCounters_g.sessions + rsvpCounters_g.paths +
                  rsvpCounters_g.resvStates,
              0u);
    EXPECT_EQ(RecordsInUse(), 0u);
}

// The path state lives 5.25 R = 157.5 s without a refresh; the refreshed
// reservation outlives it, and goes with the session.
TEST_F(rsvpModelDeleteTest, ASessionWhosePathTimesOutTakesItsLiveReservationWithIt)
{
    Interface(VID20)->enabled = 1;
    const uint32_t lih = PathFromHost10();
    ResvFromHost20(lih);
    Seconds(100);
    ResvFromHost20(lih);
    ASSERT_EQ(Interface(VID20)->reservedBps, 8 * static_cast<uint32_t>(RATE_f));
    Seconds(57);
    ASSERT_NE(rsvpSessionFind(HOST20, UDP_f, PORT_f), nullptr);
    Seconds(2);
    EXPECT_EQ(rsvpSessionFind(HOST20, UDP_f, PORT_f), nullptr);
    EXPECT_EQ(Interface(VID20)->reservedBps, 0u);
    EXPECT_EQ(rsvpCounters_g.reservations, 0u);
    EXPECT_EQ(RecordsInUse(), 0u);
}

TEST_F(rsvpModelDeleteTest, ADeletedReservationStateTakesItsTrafficControlReservationWithIt)
{
    Interface(VID20)->enabled = 1;
    ResvFromHost20(PathFromHost10());
    rsvpSessionT *session = rsvpSessionFind(HOST20, UDP_f, PORT_f);
    ASSERT_NE(session, nullptr);
    ASSERT_EQ(utlListCountGet(session->resvList), 1u);
    ASSERT_EQ(Interface(VID20)->reservedBps, 8 * static_cast<uint32_t>(RATE_f));

    rsvpResvStateDelete(reinterpret_cast<rsvpResvStateT *>(utlListGetFirst(session->resvList)));
    EXPECT_EQ(utlListCountGet(session->tcList), 0u);
    EXPECT_EQ(Interface(VID20)->reservedBps, 0u);
    EXPECT_EQ(rsvpCounters_g.reservations, 0u);
    EXPECT_EQ(rsvpCounters_g.resvStates, 0u);
    EXPECT_EQ(rsvpSessionFind(HOST20, UDP_f, PORT_f), session);
}

TEST_F(rsvpModelDeleteTest, DisableRsvpThenAFreshStartLeavesNothingBehind)
{
    Interface(VID20)->enabled = 1;
    ResvFromHost20(PathFromHost10());
    ASSERT_EQ(Interface(VID20)->reservedBps, 8 * static_cast<uint32_t>(RATE_f));
    rsvpDisable();
    rsvpInit();
    Sent();
    EXPECT_EQ(RecordsInUse(), 0u);
    EXPECT_EQ(rsvpCounters_g.reservations, 0u);
    // The timers of what went are gone with it.
    Seconds(200);
    EXPECT_TRUE(SentRsvp().empty());
}

}  // namespace
