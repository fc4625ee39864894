// The receive window as the user takes data: when a take sends a window
// update at once (a closed window reopened, the right edge moved by an MSS
// or half the buffer) and when it waits for the next segment, even with
// the buffer emptied; the offered right edge never moves back; updates while our own
// data waits on a closed window leave the probe timer's back-off alone; and
// the service takes every segment queued in one pass.
#include "tcp_peer.h"

#include "mono_app_main.h"
#include "sys.h"

namespace {

using tcpWindowTest = tcpTest;

constexpr uint32_t DEFERRED = TCP_FLAG_PACKET | TCP_FLAG_DEFERRED_WINDOW;

// The peer's bytes from seq 1001 in segments of at most 1024.
std::vector<tcpTestSegT> fillSegments(uint32_t ack, uint32_t bytes)
{
    std::vector<tcpTestSegT> segments;
    for (uint32_t at = 0; at < bytes; at += 1024) {
        tcpTestSegT seg = tcpTestPeerSeg(1001 + at, ack, TCP_ACK, std::string(std::min(1024u, bytes - at), 'x'));
        segments.push_back(seg);
    }
    return segments;
}

TEST_F(tcpWindowTest, ATakeSendsOneUpdateOnlyWhenTheWindowGrowsEnough)
{
    // A buffer of 8192: the MSS offered is 1460, the step of the right
    // edge; a buffer of 1024 has a step of 512 (half). Each take's update:
    // the window it carries, or -1 for none.
    struct caseT {
        const char *name;
        uint32_t flags;
        uint32_t buffer;
        uint32_t fill;
        std::vector<uint32_t> takes;
        std::vector<int32_t> updates;
    };
    const caseT cases[] = {
        {"a take short of an MSS waits, the one that completes it sends", DEFERRED, 8192, 4096, {1000, 500},
         {-1, 5596}},
        {"one take of several MSS sends one update", DEFERRED, 8192, 4096, {3000}, {7096}},
        {"a closed window stays closed for less than an MSS, then reopens", DEFERRED, 8192, 8192, {1000, 600},
         {-1, 1600}},
        {"the buffer emptied sends the whole window", DEFERRED, 8192, 4096, {4096}, {8192}},
        {"emptying the buffer short of a step sends no repeat of the window", DEFERRED, 8192, 1000, {1000}, {-1}},
        {"a stream user's pieces: the window reopens at half the buffer", 0, 1024, 1024, {300, 300}, {-1, 600}},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        tcpInit();
        sent();
        user_ = {};
        user_.read = c.flags != 0;
        uint32_t next = 0;
        tcpTcbT *tcb = accepted(&next, c.buffer, c.flags);
        ASSERT_NE(tcb, nullptr);
        uint32_t edge = 0;
        const auto edgeKept = [&](const std::vector<tcpTestSegT> &out) {
            for (const tcpTestSegT &seg : out) {
                EXPECT_TRUE(tcpSeqGe(seg.ack + seg.window, edge)) << "the right edge moved back";
                if (tcpSeqGt(seg.ack + seg.window, edge))
                    edge = seg.ack + seg.window;
            }
        };
        for (const tcpTestSegT &seg : fillSegments(next, c.fill))
            send(seg);
        edgeKept(sent());
        ASSERT_EQ(tcb->rcvCount, c.fill);
        for (size_t k = 0; k < c.takes.size(); ++k) {
            if (c.flags != 0) {
                TCP_DataProcessed(tcb, static_cast<int32_t>(c.takes[k]));
            } else {
                std::vector<uint8_t> buffer(c.takes[k]);
                uint32_t urgent = 0;
                ASSERT_EQ(TCP_ReceiveData(tcb, buffer.data(), c.takes[k], &urgent), static_cast<int32_t>(c.takes[k]));
            }
            settle();
            const auto out = sent();
            edgeKept(out);
            if (c.updates[k] < 0) {
                EXPECT_TRUE(out.empty()) << "take " << k;
                continue;
            }
            ASSERT_EQ(out.size(), 1u) << "take " << k;
            EXPECT_EQ(out[0].ack, tcb->rcvNxt);
            EXPECT_EQ(out[0].window, static_cast<uint32_t>(c.updates[k])) << "take " << k;
        }
    }
}

TEST_F(tcpWindowTest, AWindowBeyondWhatAHeaderCarriesIsOfferedAsTheLargest)
{
    // A packet user's buffer of 100,000: the header holds 65,535 and the
    // edge remembered is the one offered, so the peer is never told more.
    // Free space far beyond the cap still moves the edge only by a step
    // (1460): the first 1024 bytes keep it, the next 1024 move it.
    uint32_t next = 0;
    tcpTcbT *tcb = accepted(&next, 100000, DEFERRED);
    ASSERT_NE(tcb, nullptr);
    const auto segments = fillSegments(next, 2048);
    const uint32_t windows[] = {TCP_WINDOW_MAX - 1024, TCP_WINDOW_MAX};
    for (size_t k = 0; k < segments.size(); ++k) {
        send(segments[k]);
        const auto out = sent();
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].window, windows[k]) << "segment " << k;
        EXPECT_EQ(tcb->rcvAdvEdge, out[0].ack + windows[k]);
    }
}

TEST_F(tcpWindowTest, UpdatesWhileProbingAClosedWindowLeaveTheProbeBackOffAlone)
{
    // Our data waits on the peer's closed window while the peer fills our
    // buffer of 1024 and we take it: the segment's ACK and each take's
    // update leave at once on the probe's segment, more data from us waits,
    // and the persist timer still probes at 25, 75, 175 as if nothing had
    // been sent in between.
    user_.read = false;
    uint32_t next = 0;
    tcpTcbT *tcb = accepted(&next, 1024);
    ASSERT_NE(tcb, nullptr);
    tcpTestSegT closed = tcpTestPeerSeg(1001, next, TCP_ACK);
    closed.window = 0;
    send(closed);
    ASSERT_EQ(TCP_SendData(tcb, reinterpret_cast<const uint8_t *>("abc"), 3, 0), 3);
    settle();
    ASSERT_EQ(tcb->outputState, TCP_OUT_PERSIST);
    ASSERT_TRUE(sent().empty());
    tcpTestSegT fill = fillSegments(next, 1024)[0];
    fill.window = 0;
    send(fill);
    auto out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].ack, 1001u + 1024);
    EXPECT_EQ(out[0].window, 0u);
    const struct {
        uint32_t take;
        int32_t update;
    } takes[] = {{300, -1}, {300, 600}};
    for (const auto &t : takes) {
        std::vector<uint8_t> buffer(t.take);
        uint32_t urgent = 0;
        ASSERT_EQ(TCP_ReceiveData(tcb, buffer.data(), t.take, &urgent), static_cast<int32_t>(t.take));
        settle();
        out = sent();
        if (t.update < 0) {
            EXPECT_TRUE(out.empty()) << t.take;
            continue;
        }
        ASSERT_EQ(out.size(), 1u) << t.update;
        EXPECT_EQ(out[0].seq, next) << "an update the closed window accepts";
        EXPECT_EQ(out[0].window, static_cast<uint32_t>(t.update));
    }
    ASSERT_EQ(TCP_SendData(tcb, reinterpret_cast<const uint8_t *>("def"), 3, 0), 3);
    settle();
    EXPECT_TRUE(sent().empty()) << "new data alone waits for the probe timer";
    std::vector<uint32_t> probes;
    for (uint32_t t = 1; t <= 175; ++t) {
        ticks(1);
        for (const tcpTestSegT &seg : sent()) {
            EXPECT_EQ(seg.data.size(), 1u);
            probes.push_back(t);
        }
    }
    EXPECT_EQ(probes, (std::vector<uint32_t>{25, 75, 175}));
}

TEST_F(tcpWindowTest, OnePassTakesEverySegmentQueuedBeforeIt)
{
    // A pass stops early only past the main loop's budget for one module;
    // a pass that took less than that (timed around it) must have taken all
    // six. On a machine too loaded for any of five tries, nothing is shown.
    for (int attempt = 0; attempt < 5; ++attempt) {
        tcpInit();
        sent();
        user_ = {};
        uint32_t next = 0;
        tcpTcbT *tcb = accepted(&next, 8192, DEFERRED);
        ASSERT_NE(tcb, nullptr);
        for (const tcpTestSegT &seg : fillSegments(next, 6 * 1024))
            tcpInputEnqueue(tcpTestPacket(tcpTestDatagram(seg)));
        const uint32_t start = sysMicrosecondsGet();
        pass();
        if (sysMicrosecondsGet() - start >= MONO_APP_ROW_BUDGET_US) {
            settle();
            continue;
        }
        EXPECT_EQ(tcb->rcvNxt, 1001u + 6 * 1024) << "all six segments in one pass";
        EXPECT_EQ(tcpInputQueued(), 0u);
        return;
    }
    GTEST_SKIP() << "every pass ran past the row budget: the machine is too loaded to show it";
}

}  // namespace
