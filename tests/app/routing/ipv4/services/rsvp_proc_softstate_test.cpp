// Soft state on the virtual clock: refreshes every 0.5 R .. 1.5 R, state
// that lives 5.25 R after its last refresh and goes without a teardown,
// and DISABLE RSVP, after which every session goes within one path refresh
// period and a tick.
#include "rsvp_proc.h"

namespace {

constexpr uint32_t LIFETIME_TENTHS_f = 1575;  // 5.25 x 30 s
constexpr uint32_t REFRESH_MAX_TENTHS_f = 450;  // 1.5 x 30 s

class rsvpProcSoftStateTest : public rsvpProcTest {};

TEST_F(rsvpProcSoftStateTest, APathStateLivesFiveAndAQuarterRefreshPeriodsAndGoesWithoutATear)
{
    PathArrives(Path());
    DebugOn(RSVP_DEBUG_EVENT);
    Tenths(LIFETIME_TENTHS_f - 1);
    EXPECT_EQ(rsvpCounters_g.paths, 1u);
    Debug();
    SentRsvp();
    Tenths(1);
    EXPECT_EQ(rsvpCounters_g.paths, 0u);
    EXPECT_EQ(rsvpCounters_g.sessions, 0u);
    EXPECT_EQ(Debug().rfind("Timer Path Expire, Session: 198.18.91.2:5000 UDP, Sender: 198.18.90.2:4000\r\n", 0), 0u);
    EXPECT_TRUE(SentRsvp().empty());
    const std::string logs = LogTexts();
    EXPECT_NE(logs.find("Path deleted from sender 198.18.90.2 on session 198.18.91.2:5000 UDP"), std::string::npos);
    EXPECT_NE(logs.find("Session 198.18.91.2:5000 UDP has been deleted"), std::string::npos);
}

TEST_F(rsvpProcSoftStateTest, TheLifetimeFollowsTheLargestRefreshPeriodAnnounced)
{
    PathArrives(rsvpTestPath(HOST20, UDP, PORT, HOST10, SENDER_PORT, HOST10, 0x00010000).TimeValues(60000));
    Tenths(100);
    PathArrives(Path());  // R 30 s now, and a new lifetime from here
    Tenths(2 * LIFETIME_TENTHS_f - 1);
    EXPECT_EQ(rsvpCounters_g.paths, 1u);
    Tenths(1);
    EXPECT_EQ(rsvpCounters_g.paths, 0u);
}

TEST_F(rsvpProcSoftStateTest, AReservationNotRefreshedGoesWhileItsPathStays)
{
    PathArrives(Path());
    ResvArrives(Resv(RSVP_STYLE_FF).FlowspecCl().FilterSpec(HOST10, SENDER_PORT));
    ASSERT_NE(FirstTc(), nullptr);
    for (int refresh = 0; refresh < 5; ++refresh) {
        Tenths(300);
        PathArrives(Path());
    }
    Tenths(LIFETIME_TENTHS_f - 1501);
    EXPECT_EQ(rsvpCounters_g.resvStates, 1u);
    Tenths(1);
    EXPECT_EQ(rsvpCounters_g.resvStates, 0u);
    EXPECT_EQ(FirstTc(), nullptr);
    EXPECT_EQ(rsvpCounters_g.paths, 1u);
}

TEST_F(rsvpProcSoftStateTest, PathAndResvRefreshesGoEveryHalfToOneAndAHalfPeriods)
{
    PathArrives(Path());
    ResvArrives(Resv(RSVP_STYLE_FF).FlowspecCl().FilterSpec(HOST10, SENDER_PORT));
    SentRsvp();
    std::vector<uint32_t> paths;
    std::vector<uint32_t> resvs;
    for (uint32_t tenth = 0; tenth < LIFETIME_TENTHS_f - 1; ++tenth) {
        Tenths(1);
        for (const rsvpSentT &sent : SentRsvp()) {
            const uint8_t type = sent.Message().type;
            // The local repair of the new state's interfaces goes at 3 s.
            if (type == RSVP_MSG_PATH && tenth != 29)
                paths.push_back(tenth);
            if (type == RSVP_MSG_RESV)
                resvs.push_back(tenth);
        }
    }
    for (const std::vector<uint32_t> *times : {&paths, &resvs}) {
        ASSERT_GE(times->size(), 3u);
        EXPECT_GE(times->front(), 149u);
        EXPECT_LE(times->front(), REFRESH_MAX_TENTHS_f - 1);
        for (size_t i = 1; i < times->size(); ++i) {
            EXPECT_GE((*times)[i] - (*times)[i - 1], 150u);
            EXPECT_LE((*times)[i] - (*times)[i - 1], REFRESH_MAX_TENTHS_f);
        }
    }
}

TEST_F(rsvpProcSoftStateTest, AfterDisableEverySessionGoesWithinOnePathRefreshPeriodAndATick)
{
    PathArrives(Path());
    PathArrives(Path({}, 5001));
    ResvArrives(Resv(RSVP_STYLE_FF).FlowspecCl().FilterSpec(HOST10, SENDER_PORT));
    Tenths(50);
    SentRsvp();
    ASSERT_EQ(rsvpCounters_g.sessions, 2u);
    ASSERT_EQ(rsvpDisable(), 0u);
    Tenths(REFRESH_MAX_TENTHS_f + 1);
    EXPECT_EQ(rsvpCounters_g.sessions, 0u);
    EXPECT_EQ(rsvpCounters_g.paths, 0u);
    EXPECT_EQ(rsvpCounters_g.resvStates, 0u);
    EXPECT_EQ(rsvpCounters_g.reservations, 0u);
    EXPECT_TRUE(SentRsvp().empty());  // no refresh, no teardown
    // Enabled again, state builds up from new Paths.
    ASSERT_EQ(rsvpEnable(), 0u);
    PathArrives(Path());
    EXPECT_EQ(rsvpCounters_g.sessions, 1u);
}

}  // namespace
