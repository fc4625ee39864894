// The sample window and the state machine of a poll: sequences of replies
// and failures with the state shown after each sample, the counters, the
// intervals the timer runs at, the log lines and debug lines of a change,
// and samples that end after the poll was disabled.
#include <cstring>
#include <vector>

#include "ip.h"
#include "ipgbytes.h"
#include "log.h"
#include "ping.h"
#include "ping_poll_fixture.h"
#include "utltimer.h"

namespace {

// The state after a sample as one letter: u Up, c Critical Up, d Down, e Critical Down.
char stateLetter(const pingPollT *record)
{
    const std::string text = pingPollStateText(record);
    if (text == "Up")
        return 'u';
    if (text == "Critical Up")
        return 'c';
    if (text == "Down")
        return 'd';
    return text == "Critical Down" ? 'e' : '-';
}

struct caseT {
    const char *settings;
    std::string samples;  // R reply, F failure
    std::string states;   // after each sample
    uint32_t upEntered;
    uint32_t downEntered;
    uint32_t failedUp;
    uint32_t failedDown;
};

class pingPollWindowTest : public pingPollTest {};

TEST_F(pingPollWindowTest, StatesFollowTheWindowSampleBySample)
{
    const std::string r29(29, 'R');
    const std::string e29(29, 'e');
    const caseT cases[] = {
        // The third failure among the last five goes down though the failures are not consecutive;
        // back up after UPCOUNT replies, still critical while failures stay in the window.
        {"failcount=3 samplesize=5 upcount=2", "FRFRFRR", "ccccdec", 1, 1, 3, 0},
        // Failures that leave the window before the third arrives never take the poll down.
        {"failcount=3 samplesize=5 upcount=2", "FRRFRRFRRF", "cccccccccc", 0, 0, 4, 0},
        // Up again only after UPCOUNT (30) consecutive replies: a failure starts the count again.
        {"failcount=1 samplesize=1", "F" + r29 + "F" + r29 + "R", "d" + e29 + "d" + e29 + "u", 1, 1, 1, 1},
        // Back up with three failures still in the window: the next failure goes down again.
        {"failcount=3 samplesize=5 upcount=2", "FFFRRF", "ccdecd", 1, 2, 4, 0},
        {"", "RRR", "uuu", 0, 0, 0, 0},
        // The largest window: 100 positions in the 104 bits.
        {"failcount=100 samplesize=100", std::string(100, 'F'), std::string(99, 'c') + "d", 0, 1, 100, 0},
    };
    uint32_t poll = 0;
    for (const caseT &c : cases) {
        ++poll;
        pingPollT *record = Poll(poll, c.settings);
        ASSERT_NE(record, nullptr) << c.settings;
        std::string states;
        for (char sample : c.samples) {
            Samples(poll, std::string(1, sample));
            states += stateLetter(record);
        }
        EXPECT_EQ(states, c.states) << c.settings << " " << c.samples;
        EXPECT_EQ(record->upStateEntered, c.upEntered) << c.samples;
        EXPECT_EQ(record->downStateEntered, c.downEntered) << c.samples;
        EXPECT_EQ(record->pingsFailedUpstate, c.failedUp) << c.samples;
        EXPECT_EQ(record->pingsFailedDownstate, c.failedDown) << c.samples;
    }
}

TEST_F(pingPollWindowTest, TheTimerRunsAtTheCriticalIntervalWhileTheWindowHoldsAFailure)
{
    pingPollT *record = Poll(1, "criticalinterval=2 normalinterval=7 failcount=2 samplesize=3");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(utlTimerRemainingGet(&record->intervalTimer), 2u) << "the first sample after the critical interval";
    pingPollTimerExpired(1);
    EXPECT_EQ(record->pingsSent, 1u);
    EXPECT_EQ(utlTimerRemainingGet(&record->intervalTimer), 7u) << "up and clean: the normal interval";
    Samples(1, "F");
    EXPECT_EQ(utlTimerRemainingGet(&record->intervalTimer), 2u) << "the first failure restarts at once";
    pingPollTimerExpired(1);
    EXPECT_EQ(utlTimerRemainingGet(&record->intervalTimer), 2u);
    Samples(1, "RRR");
    pingPollTimerExpired(1);
    EXPECT_EQ(utlTimerRemainingGet(&record->intervalTimer), 7u) << "the failure left the window";
    Samples(1, "FF");
    ASSERT_EQ(record->state, PING_POLL_DOWN);
    pingPollTimerExpired(1);
    EXPECT_EQ(utlTimerRemainingGet(&record->intervalTimer), 2u) << "down: the critical interval";
    EXPECT_EQ(record->pingsSent, 4u);

    Run("disable ping poll=1");
    EXPECT_EQ(utlTimerIsRunning(&record->intervalTimer), 0u);
    Run("enable ping poll=1");
    EXPECT_EQ(record->state, PING_POLL_UP);
    EXPECT_EQ(record->failCountCurrent, 0u);
    EXPECT_EQ(record->pingsSent, 0u);
    EXPECT_EQ(utlTimerRemainingGet(&record->intervalTimer), 2u);
}

TEST_F(pingPollWindowTest, ASampleEndingAfterDisableOrDeleteChangesNothing)
{
    pingPollT *record = Poll(1, "failcount=2 samplesize=3");
    ASSERT_NE(record, nullptr);
    Samples(1, "RF");
    const pingPollT before = *record;
    const uint32_t inFlight = pingPollOwnerNext(record);
    Run("disable ping poll=1");
    pingPollSampleResult(inFlight, false);
    pingPollSampleResult(inFlight, true);
    EXPECT_EQ(record->failCountCurrent, before.failCountCurrent);
    EXPECT_EQ(record->upCountCurrent, before.upCountCurrent);
    EXPECT_EQ(record->windowIndex, before.windowIndex);
    EXPECT_EQ(0, std::memcmp(record->window, before.window, sizeof record->window));
    EXPECT_EQ(record->pingsFailedUpstate, before.pingsFailedUpstate);
    EXPECT_EQ(record->state, PING_POLL_DISABLED);

    const uint32_t orphan = pingPollOwnerNext(record);
    Run("delete ping poll=1");
    pingPollSampleResult(orphan, false);
    EXPECT_EQ(pingPollGet(1), nullptr);
}

// A sample is a probe of the echo engine: its request goes out when the
// interval ends, the host's reply counts as a reply, and silence until the
// sample's time is up as a failure. A request that cannot go out at all
// (no route to the destination) is a failure too: the poll goes down.
TEST_F(pingPollWindowTest, ASampleCountsTheEchoReplyOrItsAbsence)
{
    pingPollT *record = Poll(1, "criticalinterval=30 normalinterval=60 failcount=1 samplesize=1 timeout=1");
    ASSERT_NE(record, nullptr);
    ipOutputCaptureTake();
    pingPollTimerExpired(1);
    EXPECT_TRUE(EchoRequests().empty()) << "no route yet";
    Ticks(10);
    EXPECT_EQ(record->state, PING_POLL_DOWN);
    EXPECT_EQ(record->pingsFailedUpstate, 1u);

    Route(ipgAddr(198, 18, 1, 0), 0xFFFFFF00, 0, vlan1_, IP_PROTO_INTERFACE, 1, IP_ROUTE_DIRECT);
    pingPollTimerExpired(1);
    std::vector<std::vector<uint8_t>> sent = EchoRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(ipGet32(&sent[0][16]), ipgAddr(198, 18, 1, 2));
    EchoReply(sent[0]);
    Ticks(10);
    EXPECT_EQ(record->upCountCurrent, 1u);
    EXPECT_EQ(record->failCountCurrent, 0u);

    pingPollTimerExpired(1);
    ASSERT_EQ(EchoRequests().size(), 1u);
    Ticks(10);
    EXPECT_EQ(record->upCountCurrent, 0u);
    EXPECT_EQ(record->failCountCurrent, 1u);
    EXPECT_EQ(pingProbeTimerQueue_g.first, nullptr) << "every sample ended";
    EXPECT_EQ(pingSessions_g.next, &pingSessions_g) << "and freed its session";
}

TEST_F(pingPollWindowTest, AChangeOfStateIsLoggedAndShownInTheDebugLines)
{
    Poll(3, "failcount=2 samplesize=3 upcount=1");
    Run("enable ping poll=3 debug");
    pingPollTimerExpired(3);
    Samples(3, "FF");
    Samples(3, "R");
    const cmdDriverResultT out = cmdDriverCollect();
    EXPECT_EQ(out.text(PING_POLL_TEST_TTY),
              "Ping Poll(3): Sending Ping to 198.18.1.2\r\n"
              "Ping Poll(3): Received no reply from 198.18.1.2\r\n"
              "Ping Poll(3): State=UP upCount=0(1) failCount=1(2/3)\r\n"
              "Ping Poll(3): Received no reply from 198.18.1.2\r\n"
              "Ping Poll(3): State=UP upCount=0(1) failCount=2(2/3)\r\n"
              "Ping Poll(3): Old State=UP New State=DOWN\r\n"
              "Ping Poll(3): Received a ping reply from 198.18.1.2\r\n"
              "Ping Poll(3): State=DOWN upCount=1(1) failCount=2(2/3)\r\n"
              "Ping Poll(3): Old State=DOWN New State=UP\r\n");
    std::vector<logRecordedT> logs;
    for (const logRecordedT &log : out.logs)
        if (log.module == PING_MODULE_ID && log.type == 65)
            logs.push_back(log);
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0].text, "198.18.1.2 is not reachable (poll=3)");
    EXPECT_EQ(logs[1].text, "198.18.1.2 is reachable (poll=3)");
    for (const logRecordedT &log : logs) {
        EXPECT_EQ(log.type, 65u);
        EXPECT_EQ(log.subtype, 1u);
        EXPECT_EQ(log.severity & LOG_SEVERITY_MASK, 3u);
        EXPECT_EQ(log.reference, "3");
    }
    Run("disable ping poll=3 debug");
    Samples(3, "F");
    EXPECT_EQ(cmdDriverCollect().text(PING_POLL_TEST_TTY), "");
}

}  // namespace
