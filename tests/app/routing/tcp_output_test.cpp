// The output side on the virtual tick: retransmission back-off and its
// limits, persist probes, keepalive, the delta timer list, segment sizes of
// stream and packet users, urgent data, and delivery to our own addresses
// through the input queue.
#include "tcp_peer.h"

#include "ipgpktinfo.h"

namespace {

using tcpOutputTest = tcpTest;

tcpTestSegT peer(uint32_t seq, uint32_t ack, uint8_t flags, uint32_t window = 8192)
{
    tcpTestSegT seg;
    seg.seq = seq;
    seg.ack = ack;
    seg.flags = flags;
    seg.window = window;
    return seg;
}

TEST_F(tcpOutputTest, UnansweredSynBacksOffThenAbortsAtTheNinthTimeout)
{
    struct caseT {
        uint32_t flags;
        std::vector<uint32_t> times;  // ticks of the SYNs
        uint32_t abortTick;
    };
    const caseT cases[] = {
        {0, {0, 25, 75, 175, 375, 775, 1275, 1775, 2275}, 2775},
        {TCP_FLAG_SYN_GIVE_UP, {0, 25, 75}, 175},
    };
    for (const caseT &c : cases) {
        user_ = {};
        tcpTcbT *tcb = connect(80, 1024, c.flags);
        ASSERT_NE(tcb, nullptr);
        settle();
        std::vector<uint32_t> times;
        uint32_t aborted = 0;
        for (uint32_t t = 0; t <= 3000 && aborted == 0; ++t) {
            for (const auto &seg : sent())
                if ((seg.flags & TCP_SYN) != 0)
                    times.push_back(t);
            if (!user_.reasons.empty()) {
                aborted = t;
                break;
            }
            ticks(1);
        }
        EXPECT_EQ(times, c.times) << c.flags;
        EXPECT_EQ(aborted, c.abortTick) << c.flags;
        ASSERT_EQ(user_.reasons.size(), 1u);
        EXPECT_EQ(user_.reasons[0], TCP_REASON_TIMEOUT);
        EXPECT_EQ(used(), 0u);
    }
}

TEST_F(tcpOutputTest, ZeroWindowIsProbedAfterRtoWithDoublingTo60Seconds)
{
    uint32_t next = 0;
    tcpTcbT *tcb = accepted(&next);
    ASSERT_NE(tcb, nullptr);
    send(peer(1001, next, TCP_ACK, 0));
    ASSERT_EQ(tcb->sndWnd, 0u);
    ASSERT_EQ(TCP_SendData(tcb, reinterpret_cast<const uint8_t *>("abc"), 3, 0), 3);
    settle();
    EXPECT_TRUE(sent().empty());  // no immediate probe in ESTABLISHED
    EXPECT_EQ(tcb->outputState, TCP_OUT_PERSIST);
    std::vector<uint32_t> probes;
    for (uint32_t t = 1; t <= 25 + 50 + 100 + 200 + 400 + 800 + 1600 + 3000 + 3000; ++t) {
        ticks(1);
        for (const auto &seg : sent()) {
            EXPECT_EQ(seg.data.size(), 1u);
            EXPECT_EQ(seg.seq, next);
            probes.push_back(t);
        }
    }
    const std::vector<uint32_t> expected = {25, 75, 175, 375, 775, 1575, 3175, 6175, 9175};
    EXPECT_EQ(probes, expected);
    // A window update ends persisting and sends the data.
    send(peer(1001, next, TCP_ACK, 1024));
    const auto out = sent();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(std::string(out.back().data.begin(), out.back().data.end()), "abc");
    EXPECT_EQ(tcb->outputState, TCP_OUT_TRANSMIT);
}

TEST_F(tcpOutputTest, KeepaliveProbesAfterSilenceAndAbortsAfterTwo)
{
    uint32_t next = 0;
    tcpTcbT *tcb = accepted(&next, 1024, TCP_FLAG_KEEPALIVE);
    ASSERT_NE(tcb, nullptr);
    std::vector<uint32_t> probes;
    for (uint32_t t = 1; t <= 800 && used() == 2; ++t) {
        ticks(1);
        for (const auto &seg : sent())
            if (seg.flags == TCP_ACK && seg.seq == next - 1 && seg.data.empty())
                probes.push_back(t);
    }
    EXPECT_EQ(probes, (std::vector<uint32_t>{250, 500}));
    ASSERT_EQ(user_.reasons.size(), 1u);
    EXPECT_EQ(user_.reasons[0], TCP_REASON_RESET);
    EXPECT_EQ(used(), 1u);
}

TEST_F(tcpOutputTest, TimersOfOneEventReplaceEachOtherAndEqualOnesKeepTheirOrder)
{
    tcpTcbT *a = listen(1);
    tcpTcbT *b = listen(2);
    tcpTimerStart(a, TCP_EV_DELETE, 10);
    tcpTimerStart(a, TCP_EV_DELETE, 30);
    tcpTimerStart(b, TCP_EV_DELETE, 30);
    tcpTimerStart(a, TCP_EV_KEEPALIVE, 30);
    EXPECT_EQ(tcpTimerRemaining(a, TCP_EV_DELETE), 30u);
    std::vector<std::pair<const tcpTcbT *, uint32_t>> order;
    tcpTimerWalk(
        [](void *context, uint32_t event, const tcpTcbT *tcb, uint32_t, uint32_t left) {
            auto *list = static_cast<std::vector<std::pair<const tcpTcbT *, uint32_t>> *>(context);
            EXPECT_EQ(left, 30u);
            list->emplace_back(tcb, event);
        },
        &order);
    const std::vector<std::pair<const tcpTcbT *, uint32_t>> expected = {
        {a, TCP_EV_DELETE}, {b, TCP_EV_DELETE}, {a, TCP_EV_KEEPALIVE}};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(tcpTimerCancel(b, TCP_EV_DELETE), 0);
    EXPECT_EQ(tcpTimerRemaining(a, TCP_EV_KEEPALIVE), 30u);
}

TEST_F(tcpOutputTest, StreamSendLeavesInMssSizedSegments)
{
    uint32_t next = 0;
    tcpTestSegT syn;
    listen(7);
    syn.seq = 1000;
    syn.flags = TCP_SYN;
    syn.options = {2, 4, 0x03, 0xec};  // 1004
    syn.window = 4096;
    send(syn);
    const auto synAck = sent();
    ASSERT_EQ(synAck.size(), 1u);
    EXPECT_EQ(synAck[0].mss, 1024u);  // ours, not the peer's
    next = synAck[0].seq + 1;
    send(peer(1001, next, TCP_ACK, 4096));
    tcpTcbT *tcb = user_.tcbs.back();
    ASSERT_EQ(tcb->tcpConnState, TCP_STATE_ESTABLISHED);
    tcb->cwnd = 4096;
    std::vector<uint8_t> data(1024);
    for (uint32_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i);
    ASSERT_EQ(TCP_SendData(tcb, data.data(), 1024, 0), 1024);
    EXPECT_EQ(TCP_SendData(tcb, data.data(), 1, 0), 0);  // the ring is full
    settle();
    const auto out = sent();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].data.size(), 1004u);
    EXPECT_EQ(out[1].data.size(), 20u);
    EXPECT_EQ(out[1].seq, next + 1004);
    EXPECT_EQ(out[1].data.back(), 1023 & 0xFF);
    send(peer(1001, next + 1024, TCP_ACK, 4096));
    EXPECT_EQ(tcb->sendCount, 0u);
    EXPECT_EQ(tcb->outputState, TCP_OUT_IDLE);
    EXPECT_GE(user_.readyCalls, 2u);
}

TEST_F(tcpOutputTest, PacketUserPacketLeavesInMssPiecesAndIsFreedWhenAcknowledged)
{
    uint32_t next = 0;
    tcpTcbT *tcb = accepted(&next, 5840, TCP_FLAG_PACKET);
    ASSERT_NE(tcb, nullptr);
    ASSERT_EQ(tcb->sndMss, 1460u);
    send(peer(1001, next, TCP_ACK, 8192));
    tcb->cwnd = 8192;
    // 3000 bytes in a chain of two buffers.
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    switchPktT *packet = ipPktNew(64);
    packet->nextBuffer = ipPktNew(64);
    packet->length = 1500;
    packet->nextBuffer->length = 1500;
    for (uint32_t i = 0; i < 3000; ++i)
        (i < 1500 ? packet->data[i] : packet->nextBuffer->data[i - 1500]) = static_cast<uint8_t>(i % 251);
    ASSERT_EQ(TCP_SendPacket(tcb, packet), 3000);
    settle();
    const auto out = sent();
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].data.size(), 1460u);
    EXPECT_EQ(out[1].data.size(), 1460u);
    EXPECT_EQ(out[2].data.size(), 80u);
    EXPECT_EQ(out[1].data[0], 1460 % 251);
    EXPECT_EQ(out[1].data[40], 1500 % 251);
    EXPECT_EQ(out[2].data.back(), 2999 % 251);
    send(peer(1001, next + 1460, TCP_ACK, 8192));
    EXPECT_EQ(tcb->sendQueue.count, 1u);
    send(peer(1001, next + 3000, TCP_ACK, 8192));
    EXPECT_EQ(tcb->sendQueue.count, 0u);
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore);
}

TEST_F(tcpOutputTest, UrgentDataLeavesWithUrgAndTheListEmpties)
{
    uint32_t next = 0;
    tcpTcbT *tcb = accepted(&next);
    ASSERT_NE(tcb, nullptr);
    ASSERT_EQ(TCP_SendData(tcb, reinterpret_cast<const uint8_t *>("!!"), 2, 1), 2);
    settle();
    const auto out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].flags & TCP_URG, TCP_URG);
    EXPECT_EQ(out[0].urgent, 1u);
    EXPECT_EQ(tcb->urgentSend, nullptr);
    EXPECT_EQ(tcb->sendCode & TCP_URG, 0);
}

TEST_F(tcpOutputTest, SegmentToOurOwnAddressComesBackThroughTheInputQueue)
{
    listen(7);
    uint32_t local = 0;
    uint32_t remote = TCP_TEST_OWN;
    tcpTcbT *client = TCP_Open(0, &local, 7, &remote, 1024, 33, nullptr, nullptr, nullptr, nullptr, 0);
    ASSERT_NE(client, nullptr);
    pass();  // the SYN is built and queued for our own input
    EXPECT_TRUE(sent().empty());
    EXPECT_NE(tcpWork_g & TCP_WORK_INPUT4, 0u);
    EXPECT_EQ(used(), 2u);
    pass();  // it arrives: the listener spawns
    EXPECT_EQ(used(), 3u);
    settle();
    EXPECT_EQ(client->tcpConnState, TCP_STATE_ESTABLISHED);
    tcpTcbT *server = user_.tcbs.back();
    EXPECT_EQ(server->tcpConnState, TCP_STATE_ESTABLISHED);
    ASSERT_EQ(TCP_SendData(client, reinterpret_cast<const uint8_t *>("ping"), 4, 0), 4);
    settle();
    EXPECT_EQ(user_.received, "ping");
    EXPECT_TRUE(sent().empty());
}

}  // namespace
