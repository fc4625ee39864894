// Replies, time-outs and routes: the live lines, the round-trip statistics,
// late and duplicate replies, the end of a run, and the route each session
// caches as the route table changes under a continuous ping.
#include "ipgbytes.h"
#include "ping_engine_fixture.h"
#include "tty.h"

namespace {

constexpr uint32_t TTY = PING_TEST_TTY;

class pingReplyTest : public pingEngineTest {};

TEST_F(pingReplyTest, RepliesPrintTheirLineAndFoldIntoTheRoundTripStatistics)
{
    pingSessionT *session = Session(TTY, PING_TEST_HOST, 3);
    session->timeout = 5;
    ASSERT_EQ(pingStart(TTY), 1u);
    Ticks(20);
    ASSERT_EQ(Sent().size(), 3u);
    Output();
    // Round trips of 3.5, 1 and 8 ms, as the ICMP receive path reports them.
    pingEchoReplyProcess(TTY, 3500, 1);
    pingEchoReplyProcess(TTY, 1000, 2);
    EXPECT_EQ(Output(), "\r\nEcho reply 1 from 198.18.1.10 time delay 3 ms\r\n"
                        "\r\nEcho reply 2 from 198.18.1.10 time delay 1 ms\r\n");
    EXPECT_EQ(session->result->active, 1u);
    EXPECT_EQ(LastMessage(session), "Active");
    pingEchoReplyProcess(TTY, 8000, 3);
    const pingResultT *result = session->result;
    EXPECT_EQ(result->received, 3u);
    EXPECT_EQ(result->rttMinimum, 1u);
    EXPECT_EQ(result->rttMaximum, 8u);
    EXPECT_EQ(result->rttTotal, 12u);
    EXPECT_EQ(result->active, 0u);
    EXPECT_EQ(LastMessage(session), "Finished successfully");
    // Nothing is pending once the run is over: no time-out follows.
    Ticks(60);
    EXPECT_EQ(result->timedOut, 0u);
}

TEST_F(pingReplyTest, ARequestTimesOutAndItsLateReplyIsNeitherCountedNorPrinted)
{
    pingSessionT *session = Session(TTY, PING_TEST_HOST, 2);
    session->timeout = 1;
    session->delay = 2;
    ASSERT_EQ(pingStart(TTY), 1u);
    const std::vector<std::vector<uint8_t>> first = Sent();
    ASSERT_EQ(first.size(), 1u);
    Output();
    Ticks(10);
    EXPECT_EQ(Output(), "\r\nRequest 1 timed-out: No reply from 198.18.1.10\r\n");
    EXPECT_EQ(session->result->timedOut, 1u);
    Answer(first[0]);
    EXPECT_EQ(Output(), "");
    EXPECT_EQ(session->result->received, 0u);
    Ticks(10);
    const std::vector<std::vector<uint8_t>> second = Sent();
    ASSERT_EQ(second.size(), 1u);
    Answer(second[0]);
    Answer(second[0]);  // a duplicate
    EXPECT_NE(Output().find("\r\nEcho reply 2 from 198.18.1.10 time delay "), std::string::npos);
    EXPECT_EQ(session->result->received, 1u);
    EXPECT_EQ(session->result->active, 0u);
    EXPECT_EQ(LastMessage(session), "Finished successfully");
}

TEST_F(pingReplyTest, RepliesForAnUnknownOwnerOrAnIdleSessionAreDropped)
{
    pingSessionT *session = Session(TTY, PING_TEST_HOST, 1);
    pingEchoReplyProcess(TTY, 0, 1);
    pingEchoReplyProcess(0x7777, 0, 1);
    EXPECT_EQ(session->result->received, 0u);
    ASSERT_EQ(pingStart(TTY), 1u);
    pingFinish(TTY, PING_MSG_ABORTED);
    pingEchoReplyProcess(TTY, 0, 1);
    EXPECT_EQ(session->result->received, 0u);
    EXPECT_EQ(LastMessage(session), "Operation aborted") << "a stray reply does not end it again";
}

TEST_F(pingReplyTest, ARouteChangedUnderAContinuousPingIsLookedUpAgainAndItsLossAborts)
{
    constexpr uint32_t FAR = ipgAddr(198, 18, 3, 10);
    ipRouteT *first = Route(ipgAddr(198, 18, 3, 0), 0xFFFFFF00, ipgAddr(198, 18, 1, 9), vlan1_, IP_PROTO_STATIC);
    ASSERT_NE(first, nullptr);
    pingSessionT *session = Session(TTY, FAR, PING_NUMBER_CONTINUOUS);
    session->timeout = 30;
    ASSERT_EQ(pingStart(TTY), 1u);
    EXPECT_EQ(session->result->route, first);
    EXPECT_EQ(session->sourceGiven, 0u);
    // A more specific route appears and the first goes: the next request
    // finds the one that is left.
    ipRouteT *second = Route(ipgAddr(198, 18, 3, 0), 0xFFFFFF80, ipgAddr(198, 18, 1, 8), vlan1_, IP_PROTO_STATIC);
    ASSERT_NE(second, nullptr);
    ipRouteDelete(first);
    EXPECT_EQ(session->result->route, nullptr);
    Ticks(10);
    EXPECT_EQ(session->result->route, second);
    EXPECT_EQ(Sent().size(), 2u);
    Output();
    ipRouteDelete(second);
    Ticks(10);
    EXPECT_EQ(Output(), "\r\nNo route to specified destination\r\n");
    EXPECT_EQ(session->result->active, 0u);
    EXPECT_EQ(session->result->sent, 2u);
    EXPECT_EQ(LastMessage(session), "Operation aborted");
    EXPECT_TRUE(Sent().empty());
}

}  // namespace

namespace {

TEST_F(pingReplyTest, ThePromptIsHeldBackWhileThePingPrintsAndComesBackAtTheEnd)
{
    ttySessionParamsT params{};
    params.state = TTY_STATE_COMMAND;
    params.kind = TTY_KIND_NETWORK;
    const uint32_t tty = ttyAttach(&params);
    ASSERT_NE(tty, 0u);
    uint8_t before = 0;
    ASSERT_NE(ttyPromptGet(tty, &before, nullptr), 0u);
    ASSERT_NE(before, TTY_PROMPT_NONE);
    pingSessionT *session = Session(tty, PING_TEST_HOST, 1);
    ASSERT_EQ(pingStart(tty), 1u);
    uint8_t mode = 0;
    ttyPromptGet(tty, &mode, nullptr);
    EXPECT_EQ(mode, TTY_PROMPT_NONE);
    Output(tty);
    Ticks(10);
    ttyPromptGet(tty, &mode, nullptr);
    EXPECT_EQ(mode, before);
    EXPECT_EQ(session->result->timedOut, 1u);
    const std::string line = "\r\nRequest 1 timed-out: No reply from 198.18.1.10\r\n";
    const std::string out = Output(tty);
    EXPECT_EQ(out.find(line), 0u) << out;
    EXPECT_GT(out.size(), line.size()) << "the prompt follows the last line";
    pingSessionsRelease(tty);
    ttySessionDestroy(tty);
}

}  // namespace
