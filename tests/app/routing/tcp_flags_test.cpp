// The open flags that change a connection's life: urgent data on the
// receive side, the deferred window, the idle timeout, no TIME-WAIT and
// the short one, and raw input on a listener.
#include "tcp_peer.h"

namespace {

using tcpFlagsTest = tcpTest;

TEST_F(tcpFlagsTest, UrgentReadStopsAtTheUrgentPointer)
{
    uint32_t next = 0;
    tcpTcbT *tcb = accepted(&next);
    ASSERT_NE(tcb, nullptr);
    user_.read = false;
    tcpTestSegT urgent = tcpTestPeerSeg(1001, next, TCP_ACK | TCP_URG | TCP_PSH, "abcdefgh");
    urgent.urgent = 3;
    send(urgent);
    uint8_t buffer[16];
    uint32_t mode = 0;
    EXPECT_EQ(TCP_ReceiveData(tcb, buffer, sizeof buffer, &mode), 3);
    EXPECT_EQ(mode, 1u);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer), 3), "abc");
    EXPECT_EQ(TCP_ReceiveData(tcb, buffer, sizeof buffer, &mode), 5);
    EXPECT_EQ(mode, 0u);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer), 5), "defgh");
}

TEST_F(tcpFlagsTest, DeferredWindowHoldsTheBytesUntilProcessed)
{
    uint32_t next = 0;
    tcpTcbT *tcb = accepted(&next, 5840, TCP_FLAG_PACKET | TCP_FLAG_DEFERRED_WINDOW);
    ASSERT_NE(tcb, nullptr);
    send(tcpTestPeerSeg(1001, next, TCP_ACK | TCP_PSH, std::string(1000, 'd')));
    EXPECT_EQ(user_.received.size(), 1000u);
    EXPECT_EQ(tcb->rcvCount, 1000u);
    EXPECT_EQ(TCP_ReceiveSpaceGet(tcb), 4840u);
    TCP_DataProcessed(tcb, -5);
    EXPECT_EQ(tcb->rcvCount, 1000u);
    TCP_DataProcessed(tcb, 1000);
    EXPECT_EQ(tcb->rcvCount, 0u);
}

TEST_F(tcpFlagsTest, IdleConnectionIsDeletedAfterFortyMinutes)
{
    uint32_t next = 0;
    tcpTcbT *tcb = accepted(&next, 1024, TCP_FLAG_IDLE_TIMEOUT);
    ASSERT_NE(tcb, nullptr);
    ticks(100);
    send(tcpTestPeerSeg(1001, next, TCP_ACK, "x"));  // restarts the timer
    EXPECT_EQ(tcpTimerRemaining(tcb, TCP_EV_DELETE), TCP_IDLE_TIMEOUT);
    ticks(TCP_IDLE_TIMEOUT - 1);
    EXPECT_EQ(used(), 2u);
    ticks(1);
    EXPECT_EQ(used(), 1u);
    EXPECT_EQ(tcpMib_g.tcpCurrEstab, 0u);
}

TEST_F(tcpFlagsTest, TimeWaitLastsItsFlaggedTime)
{
    struct caseT {
        uint32_t flags;
        uint32_t timeWait;  // 0: freed at once
    };
    const caseT cases[] = {{0, TCP_2MSL}, {TCP_FLAG_SHORT_TIME_WAIT, TCP_2MSL_SHORT}, {TCP_FLAG_NO_TIME_WAIT, 0}};
    uint32_t port = 41000;
    for (const caseT &c : cases) {
        uint32_t next = 0;
        TCP_CloseListener(7);
        tcpTcbT *tcb = accepted(&next, 1024, c.flags, port);
        ASSERT_NE(tcb, nullptr);
        ASSERT_EQ(TCP_Close(tcb), 1);
        settle();
        sent();
        tcpTestSegT finAck = tcpTestPeerSeg(1001, next + 1, TCP_FIN | TCP_ACK);
        finAck.sourcePort = port++;
        send(finAck);
        const auto out = sent();
        ASSERT_FALSE(out.empty()) << c.flags;
        EXPECT_EQ(out.back().ack, 1002u) << c.flags;
        if (c.timeWait == 0) {
            EXPECT_EQ(used(), 1u) << c.flags;
            continue;
        }
        ASSERT_EQ(tcb->tcpConnState, TCP_STATE_TIME_WAIT) << c.flags;
        EXPECT_EQ(tcpTimerRemaining(tcb, TCP_EV_DELETE), c.timeWait) << c.flags;
        ticks(c.timeWait);
        EXPECT_EQ(used(), 1u) << c.flags;
    }
}

TEST_F(tcpFlagsTest, RawInputListenerHandsEverySegmentToItsUser)
{
    tcpTcbT *listener = listen(7, 1024, TCP_FLAG_RAW_INPUT);
    ASSERT_NE(listener, nullptr);
    user_.read = false;
    send(tcpTestPeerSeg(1, 2, TCP_ACK, "raw"));
    send(tcpTestPeerSeg(5, 0, TCP_SYN));
    EXPECT_EQ(user_.dataCalls, 2u);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(used(), 1u);
}

}  // namespace
