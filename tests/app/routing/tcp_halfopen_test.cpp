// Half-open connections under a SYN flood: a listener keeps at most its
// backlog in SYN_RECEIVED and TCP at most its total, the oldest pushed out
// by each new SYN and counted; a half-open connection holds no pool buffer
// (its SYN-ACK is rebuilt for each retransmission, its rings are taken when
// the peer answers); a peer that answers during the flood is connected;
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

// A SYN to a port from the peer's address plus `source` and a port of its own.
tcpTestSegT synFrom(uint32_t source, uint32_t sourcePort, uint32_t port)
{
    tcpTestSegT syn = tcpTestPeerSeg(5000, 0, TCP_SYN);
    syn.source = TCP_TEST_PEER + source;
    syn.sourcePort = sourcePort;
    syn.destinationPort = port;
    return syn;
}

TEST_F(tcpHalfOpenTest, AFloodOfSynsKeepsTheBacklogAndNoBuffers)
{
    ASSERT_NE(listen(23), nullptr);
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    constexpr uint32_t FLOOD = 1000;
    uint32_t answered = 0;
    for (uint32_t i = 0; i < FLOOD; ++i) {
        send(synFrom(i % 200, 1024 + i, 23));
        for (const tcpTestSegT &out : sent())
            answered += out.flags == (TCP_SYN | TCP_ACK) ? 1 : 0;
    }
    // Every SYN was answered; only the newest backlog's worth wait.
    EXPECT_EQ(answered, FLOOD);
    EXPECT_EQ(inState(TCP_STATE_SYN_RECEIVED), TCP_HALF_OPEN_PER_LISTENER);
    EXPECT_EQ(tcpHalfOpenCounters_g.current, TCP_HALF_OPEN_PER_LISTENER);
    EXPECT_EQ(tcpHalfOpenCounters_g.most, TCP_HALF_OPEN_PER_LISTENER);
    EXPECT_EQ(tcpHalfOpenCounters_g.listenerDrops, FLOOD - TCP_HALF_OPEN_PER_LISTENER);
    EXPECT_EQ(tcpHalfOpenCounters_g.totalDrops, 0u);
    EXPECT_EQ(tcpMib_g.tcpAttemptFails, FLOOD - TCP_HALF_OPEN_PER_LISTENER);
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore);
    // The newest ones remain; the first ones' ports are gone.
    for (const tcpTcbT *tcb : tcpTcbTable_g)
        if (tcb != nullptr && tcb->tcpConnState == TCP_STATE_SYN_RECEIVED)
            EXPECT_GE(tcb->tcpConnRemPort, 1024 + FLOOD - TCP_HALF_OPEN_PER_LISTENER);

    // Their SYN-ACKs are sent again from the TCB's state, still without a
    // buffer held in between, and the same ones each time.
    ticks(TCP_RTO_INITIAL + 1);
    const auto again = sent();
    EXPECT_EQ(again.size(), TCP_HALF_OPEN_PER_LISTENER);
    for (const tcpTestSegT &out : again) {
        EXPECT_EQ(out.flags, TCP_SYN | TCP_ACK);
        EXPECT_EQ(out.ack, 5001u);
        EXPECT_NE(out.mss, 0u);
    }
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore);

    // SHOW TCP tells the counts.
    const std::string text = cmdDriverRun("SHOW TCP").text();
    EXPECT_TRUE(has(text, "  Half-open Now:             64   Half-open Peak:          64")) << text;
    EXPECT_TRUE(has(text, "  Dropped, Listener Full:   936   Dropped, Total Full:      0")) << text;
}

TEST_F(tcpHalfOpenTest, APeerThatAnswersDuringTheFloodIsConnected)
{
    ASSERT_NE(listen(23), nullptr);
    for (uint32_t i = 0; i < 100; ++i)
        send(synFrom(1, 2000 + i, 23));
    sent();
    tcpTestSegT syn = synFrom(0, 40000, 23);
    syn.seq = 1000;
    send(syn);
    const auto answer = sent();
    ASSERT_EQ(answer.size(), 1u);
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    for (uint32_t i = 100; i < 100 + TCP_HALF_OPEN_PER_LISTENER / 2; ++i)
        send(synFrom(1, 2000 + i, 23));
    sent();
    tcpTestSegT ack = tcpTestPeerSeg(1001, answer[0].seq + 1, TCP_ACK, "hello");
    ack.destinationPort = 23;
    send(ack);
    tcpTcbT *tcb = nullptr;
    for (tcpTcbT *each : tcpTcbTable_g)
        if (each != nullptr && each->tcpConnRemPort == 40000)
            tcb = each;
    ASSERT_NE(tcb, nullptr);
    EXPECT_EQ(tcb->tcpConnState, TCP_STATE_ESTABLISHED);
    EXPECT_EQ(user_.received, "hello");
    // The connection took its two rings once established; it left the backlog.
    EXPECT_NE(tcb->rcvRing, nullptr);
    EXPECT_NE(tcb->sendRing, nullptr);
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore - 2);
    EXPECT_EQ(tcpHalfOpenCounters_g.current, TCP_HALF_OPEN_PER_LISTENER - 1);

    // Established connections are never pushed out by later SYNs.
    for (uint32_t i = 0; i < 2 * TCP_HALF_OPEN_PER_LISTENER; ++i)
        send(synFrom(2, 3000 + i, 23));
    EXPECT_EQ(tcb->tcpConnState, TCP_STATE_ESTABLISHED);
    EXPECT_EQ(TCP_SendData(tcb, reinterpret_cast<const uint8_t *>("hi"), 2, 0), 2);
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
    EXPECT_EQ(tcpHalfOpenCounters_g.totalDrops, LISTENERS * TCP_HALF_OPEN_PER_LISTENER - TCP_HALF_OPEN_MAX);
    EXPECT_EQ(tcpHalfOpenCounters_g.listenerDrops, 0u);
    // The first listener's were the oldest: all of them went.
    uint32_t first = 0;
    for (const tcpTcbT *tcb : tcpTcbTable_g)
        if (tcb != nullptr && tcb->tcpConnState == TCP_STATE_SYN_RECEIVED && tcb->tcpConnLocalPort == 100)
            ++first;
    EXPECT_EQ(first, 0u);
}

// Every way out of SYN_RECEIVED leaves the backlog: a RST, a user's close,
// the listener closing, and the retransmissions running out; nothing is
// left counted when the last one goes.
TEST_F(tcpHalfOpenTest, EveryWayOutOfSynReceivedLeavesTheBacklog)
{
    tcpTcbT *listener = listen(23);
    ASSERT_NE(listener, nullptr);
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

    for (tcpTcbT *tcb : tcpTcbTable_g)
        if (tcb != nullptr && tcb->tcpConnRemPort == 1025)
            EXPECT_EQ(TCP_Close(tcb), 1);
    EXPECT_EQ(tcpHalfOpenCounters_g.current, 2u);

    // The retransmissions run out for the rest.
    ticks(TCP_RTO_MAX * (TCP_RETRANSMIT_LIMIT + 1));
    EXPECT_EQ(tcpHalfOpenCounters_g.current, 0u);
    EXPECT_EQ(inState(TCP_STATE_SYN_RECEIVED), 0u);
    EXPECT_EQ(tcpHalfOpenCounters_g.listenerDrops + tcpHalfOpenCounters_g.totalDrops, 0u);
    sent();

    // A full backlog again, then its listener goes: the new listener on the
    // port starts with an empty backlog of its own.
    for (uint32_t i = 0; i < TCP_HALF_OPEN_PER_LISTENER; ++i)
        send(synFrom(0, 4000 + i, 23));
    EXPECT_EQ(TCP_Close(listener), 2);
    ASSERT_NE(listen(23), nullptr);
    send(synFrom(0, 5000, 23));
    EXPECT_EQ(tcpHalfOpenCounters_g.listenerDrops, 0u);
    EXPECT_EQ(tcpHalfOpenCounters_g.current, TCP_HALF_OPEN_PER_LISTENER + 1);
}

}  // namespace
