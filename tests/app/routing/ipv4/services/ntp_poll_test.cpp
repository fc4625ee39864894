// The poll interval of the configured peer: 64 s while the valid count
// grows, doubling up to 1024 s once eight polls were answered, and back
// towards 64 s when the answers stop.
#include <vector>

#include "ntp_fixture.h"

namespace {

constexpr int64_t MS = (int64_t{1} << 32) / 1000;

TEST_F(ntpTest, PollGrowsTo1024SecondsWithAnswersAndFallsBackTo64WithoutThem)
{
    ntpTestSentT request = Start();
    std::vector<uint32_t> answered;
    for (int i = 0; i < 15; ++i) {
        // Small corrections: the clock is set each time and the association kept.
        Deliver(ntpTestEncode(Answer(request, 10 * MS)), NTP_TEST_PEER);
        answered.push_back(TicksToNextPoll(&request) / NTP_TICKS_PER_SECOND);
    }
    EXPECT_EQ(answered, (std::vector<uint32_t>{64, 64, 64, 64, 64, 64, 64, 64, 64, 128, 256, 512, 1024, 1024, 1024}));
    EXPECT_EQ(settings_.size(), 15u);
    EXPECT_EQ(ntp_g.dataErrors + ntp_g.headErrors, 0u);

    std::vector<uint32_t> silent;
    for (int i = 0; i < 7; ++i)
        silent.push_back(TicksToNextPoll(&request) / NTP_TICKS_PER_SECOND);
    // One poll more at 1024 s: the poll before it was still answered.
    EXPECT_EQ(silent, (std::vector<uint32_t>{1024, 1024, 512, 256, 128, 64, 64}));
    EXPECT_EQ(request.destination, NTP_TEST_PEER) << "the configured peer stays";
}

TEST_F(ntpTest, AStepRestartsTheAssociation)
{
    ntpTestSentT request = Start();
    for (int i = 0; i < 10; ++i) {
        Deliver(ntpTestEncode(Answer(request, 10 * MS)), NTP_TEST_PEER);
        TicksToNextPoll(&request);
    }
    ASSERT_EQ(ntpPeerFirst()->hostPoll, 8);
    Deliver(ntpTestEncode(Answer(request, 500 * MS)), NTP_TEST_PEER);
    EXPECT_EQ(ntpPeerFirst()->hostPoll, 6);
    EXPECT_EQ(ntpPeerFirst()->valid, 0u);
    EXPECT_EQ(TicksToNextPoll(&request) / NTP_TICKS_PER_SECOND, 64u);
    EXPECT_EQ(request.packet.org, 0u) << "a cleared association starts again";
}

TEST_F(ntpTest, NoPollWhileDisabled)
{
    Start();
    ASSERT_EQ(ntpDisable(), NTP_OK);
    ntpTestSentT request{};
    for (uint32_t i = 0; i < (NTP_TICKS_PER_SECOND << NTP_POLL_MIN) * 2; ++i)
        ntpTick();
    EXPECT_TRUE(Sent().empty());
    ASSERT_EQ(ntpEnable(), NTP_OK);
    EXPECT_EQ(Sent().size(), 1u) << "ENABLE sends at once";
    EXPECT_EQ(TicksToNextPoll(&request), (NTP_TICKS_PER_SECOND << NTP_POLL_MIN) + 1);
}

}  // namespace
