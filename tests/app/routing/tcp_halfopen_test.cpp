// Half-open connections under a SYN flood: a listener keeps at most its
// backlog in SYN_RECEIVED and TCP at most its total; SYNs past them are
// answered with SYN cookies and nothing kept; a half-open connection holds
// no pool buffer (its SYN-ACK is rebuilt for each retransmission, its
// rings are taken when the peer answers); a peer whose SYN met a full
// backlog connects with its cookie's ACK, a forged or late ACK does not;
// SHOW TCP shows the counts.
#include "cmd_driver.h"
#include "mono.h"
#include "tcp_peer.h"

namespace {

using tcpHalfOpenTest = tcpTest;

bool has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

uint32_t inState(uint32_t state)
{
    uint32_t n = 0;
    for (const tcpTcbT *tcb : tcpTcbTable_g)
        if (tcb != nullptr && tcb->tcpConnState == state)
            ++n;
    return n;
}

tcpTcbT *ofPeerPort(uint32_t port)
{
    for (tcpTcbT *tcb : tcpTcbTable_g)
        if (tcb != nullptr && tcb->tcpConnState != TCP_STATE_LISTEN && tcb->tcpConnRemPort == port)
            return tcb;
    return nullptr;
}

// A SYN to a port from the peer's address plus `source` and a port of its own.
tcpTestSegT synFrom(uint32_t source, uint32_t sourcePort, uint32_t port, uint32_t seq = 5000)
{
    tcpTestSegT syn = tcpTestPeerSeg(seq, 0, TCP_SYN);
    syn.source = TCP_TEST_PEER + source;
    syn.sourcePort = sourcePort;
    syn.destinationPort = port;
    return syn;
}

class tcpHalfOpenFloodTest : public tcpTest {
protected:
    // A listener on port 23 whose backlog a flood from peer + 1 has filled.
    void flooded()
    {
        ASSERT_NE(listen(23), nullptr);
        for (uint32_t i = 0; i < TCP_HALF_OPEN_PER_LISTENER; ++i)
            send(synFrom(1, 2000 + i, 23));
        sent();
    }
};

TEST_F(tcpHalfOpenTest, AFloodOfSynsKeepsTheBacklogAndNoBuffers)
{
    ASSERT_NE(listen(23), nullptr);
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    constexpr uint32_t FLOOD = 1000;
    uint32_t answered = 0;
    for (uint32_t i = 0; i < FLOOD; ++i) {
        send(synFrom(i % 200, 1024 + i, 23));
        for (const tcpTestSegT &out : sent()) {
            EXPECT_EQ(out.ack, 5001u);
            EXPECT_NE(out.mss, 0u);
            answered += out.flags == (TCP_SYN | TCP_ACK) ? 1 : 0;
        }
    }
    // Every SYN was answered; the first backlog's worth wait, the rest got cookies.
    EXPECT_EQ(answered, FLOOD);
    EXPECT_EQ(inState(TCP_STATE_SYN_RECEIVED), TCP_HALF_OPEN_PER_LISTENER);
    EXPECT_EQ(tcpHalfOpenCounters_g.current, TCP_HALF_OPEN_PER_LISTENER);
    EXPECT_EQ(tcpHalfOpenCounters_g.most, TCP_HALF_OPEN_PER_LISTENER);
    EXPECT_EQ(tcpHalfOpenCounters_g.cookiesSent, FLOOD - TCP_HALF_OPEN_PER_LISTENER);
    EXPECT_EQ(tcpMib_g.tcpPassiveOpens, 1 + TCP_HALF_OPEN_PER_LISTENER);
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore);

    // The waiting ones' SYN-ACKs are built again from their state, still
    // without a buffer held in between; the cookies are not sent again.
    ticks(TCP_RTO_INITIAL + 1);
    const auto again = sent();
    EXPECT_EQ(again.size(), TCP_HALF_OPEN_PER_LISTENER);
    for (const tcpTestSegT &out : again)
        EXPECT_EQ(out.flags, TCP_SYN | TCP_ACK);
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore);

    const std::string text = cmdDriverRun("SHOW TCP").text();
    EXPECT_TRUE(has(text, "  Half-open Now:             64   Half-open Peak:             64")) << text;
    EXPECT_TRUE(has(text, "  SYN Cookies Sent:         936   Cookies Accepted:            0")) << text;
    EXPECT_TRUE(has(text, "  Backlog Drops:              0")) << text;
}

TEST_F(tcpHalfOpenFloodTest, APeerWhoseSynMetAFullBacklogConnectsWithItsCookie)
{
    flooded();
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    tcpTestSegT syn = synFrom(0, 40000, 23, 1000);
    syn.options = {2, 4, 0x02, 0x58};  // MSS 600
    send(syn);
    const auto answer = sent();
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0].flags, TCP_SYN | TCP_ACK);
    EXPECT_EQ(answer[0].ack, 1001u);
    EXPECT_EQ(ofPeerPort(40000), nullptr);
    EXPECT_EQ(tcpHalfOpenCounters_g.cookiesSent, 1u);

    // The cookie holds into the next period.
    ticks(TCP_COOKIE_PERIOD);
    sent();
    tcpTestSegT ack = tcpTestPeerSeg(1001, answer[0].seq + 1, TCP_ACK, "hello");
    ack.destinationPort = 23;
    send(ack);
    tcpTcbT *tcb = ofPeerPort(40000);
    ASSERT_NE(tcb, nullptr);
    EXPECT_EQ(tcb->tcpConnState, TCP_STATE_ESTABLISHED);
    EXPECT_EQ(user_.received, "hello");
    EXPECT_EQ(tcb->sndMss, 536u);  // the cookie's table value below 600
    EXPECT_EQ(tcpHalfOpenCounters_g.cookiesAccepted, 1u);
    // It took its two rings once established, and answers with our next sequence.
    EXPECT_NE(tcb->rcvRing, nullptr);
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore - 2);
    EXPECT_EQ(TCP_SendData(tcb, reinterpret_cast<const uint8_t *>("hi"), 2, 0), 2);
    settle();
    const auto out = sent();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back().seq, answer[0].seq + 1);
    EXPECT_EQ(out.back().ack, 1006u);
}

// An ACK that returns no cookie of ours, or one of the period before last,
// makes nothing and gets a RST.
TEST_F(tcpHalfOpenFloodTest, AForgedOrLateCookieMakesNoConnection)
{
    flooded();
    send(synFrom(0, 40000, 23, 1000));
    const auto answer = sent();
    ASSERT_EQ(answer.size(), 1u);
    const uint32_t cookie = answer[0].seq;
    const uint32_t before = used();
    struct caseT {
        uint32_t seq;
        uint32_t ack;
        uint32_t port;
    };
    const caseT forged[] = {{1001, cookie + 2, 40000}, {1002, cookie + 1, 40000}, {1001, cookie + 1, 40001},
                            {1001, (cookie ^ 0x100) + 1, 40000}};
    for (const caseT &c : forged) {
        tcpTestSegT ack = tcpTestPeerSeg(c.seq, c.ack, TCP_ACK);
        ack.sourcePort = c.port;
        ack.destinationPort = 23;
        send(ack);
        const auto reply = sent();
        ASSERT_EQ(reply.size(), 1u) << c.ack;
        EXPECT_EQ(reply[0].flags, TCP_RST);
        EXPECT_EQ(used(), before);
    }
    // Two periods on, it no longer holds.
    ticks(TCP_COOKIE_PERIOD * 2);
    sent();
    tcpTestSegT late = tcpTestPeerSeg(1001, cookie + 1, TCP_ACK);
    late.destinationPort = 23;
    send(late);
    EXPECT_EQ(sent().size(), 1u);
    EXPECT_EQ(ofPeerPort(40000), nullptr);
    EXPECT_EQ(tcpHalfOpenCounters_g.cookiesAccepted, 0u);
}

TEST_F(tcpHalfOpenTest, TheTotalBoundsHalfOpenConnectionsOfAllListeners)
{
    constexpr uint32_t LISTENERS = TCP_HALF_OPEN_MAX / TCP_HALF_OPEN_PER_LISTENER + 2;
    for (uint32_t l = 0; l < LISTENERS; ++l)
        ASSERT_NE(listen(100 + l), nullptr);
    for (uint32_t l = 0; l < LISTENERS; ++l)
        for (uint32_t i = 0; i < TCP_HALF_OPEN_PER_LISTENER; ++i)
            send(synFrom(l, 1024 + i, 100 + l));
    sent();
    EXPECT_EQ(inState(TCP_STATE_SYN_RECEIVED), TCP_HALF_OPEN_MAX);
    EXPECT_EQ(tcpHalfOpenCounters_g.cookiesSent, LISTENERS * TCP_HALF_OPEN_PER_LISTENER - TCP_HALF_OPEN_MAX);
}

// A listener bound to its local address never sees an ACK without SYN:
// past its backlog a SYN is dropped and counted, not given a cookie.
TEST_F(tcpHalfOpenTest, ABoundListenerDropsSynsPastItsBacklog)
{
    uint32_t local = TCP_TEST_OWN;
    uint32_t remote = 0;
    ASSERT_NE(TCP_Open(23, &local, 0, &remote, 1024, 33, tcpTestData, tcpTestReady, tcpTestState, nullptr,
                       TCP_FLAG_BOUND_LOCAL),
              nullptr);
    for (uint32_t i = 0; i < TCP_HALF_OPEN_PER_LISTENER + 3; ++i)
        send(synFrom(0, 2000 + i, 23));
    EXPECT_EQ(sent().size(), TCP_HALF_OPEN_PER_LISTENER);
    EXPECT_EQ(tcpHalfOpenCounters_g.synsDropped, 3u);
    EXPECT_EQ(tcpHalfOpenCounters_g.cookiesSent, 0u);
}

// Every way out of SYN_RECEIVED leaves the backlog: a RST, a user's close,
// the retransmissions running out, an ACK that connects.
TEST_F(tcpHalfOpenTest, EveryWayOutOfSynReceivedLeavesTheBacklog)
{
    ASSERT_NE(listen(23), nullptr);
    for (uint32_t i = 0; i < 4; ++i)
        send(synFrom(0, 1024 + i, 23));
    const auto answers = sent();
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(tcpHalfOpenCounters_g.current, 4u);

    tcpTestSegT reset = tcpTestPeerSeg(5001, 0, TCP_RST);
    reset.sourcePort = 1024;
    reset.destinationPort = 23;
    send(reset);
    EXPECT_EQ(tcpHalfOpenCounters_g.current, 3u);

    EXPECT_EQ(TCP_Close(ofPeerPort(1025)), 1);
    EXPECT_EQ(tcpHalfOpenCounters_g.current, 2u);

    tcpTestSegT ack = tcpTestPeerSeg(5001, answers[2].seq + 1, TCP_ACK);
    ack.sourcePort = answers[2].destinationPort;
    ack.destinationPort = 23;
    send(ack);
    EXPECT_EQ(ofPeerPort(ack.sourcePort)->tcpConnState, TCP_STATE_ESTABLISHED);
    EXPECT_EQ(tcpHalfOpenCounters_g.current, 1u);

    ticks(TCP_RTO_MAX * (TCP_RETRANSMIT_LIMIT + 1));
    EXPECT_EQ(tcpHalfOpenCounters_g.current, 0u);
    EXPECT_EQ(inState(TCP_STATE_SYN_RECEIVED), 0u);
}

}  // namespace
