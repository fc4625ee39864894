// Opening, binding, closing and freeing connections and listeners: the
// address flags, buffer sizes, ephemeral ports, the connection limit and its
// log, duplicate listeners, closes in every state that allows one, detach,
// and aborts with their RST.
#include "ip.h"
#include "tcp_peer.h"

namespace {

using tcpOpenTest = tcpTest;

TEST_F(tcpOpenTest, ListenerTakesAnyLocalAndClearsTheRemoteVariable)
{
    uint32_t local = 0;
    uint32_t remote = 0x01020304;
    tcpTcbT *tcb = TCP_Open(23, &local, 0, &remote, 1024, 33, nullptr, nullptr, tcpTestState, nullptr, 0);
    ASSERT_NE(tcb, nullptr);
    EXPECT_NE(tcb->openFlags & TCP_FLAG_ANY_LOCAL, 0u);
    EXPECT_EQ(remote, 0u);
    EXPECT_EQ(tcb->tcpConnState, TCP_STATE_LISTEN);
    ASSERT_EQ(user_.states.size(), 1u);
    EXPECT_EQ(user_.states[0], std::make_pair(TCP_STATE_CLOSED, TCP_STATE_LISTEN));
    EXPECT_EQ(tcpMib_g.tcpMaxConn, 1499u);

    remote = 0;
    EXPECT_EQ(TCP_Open(24, &local, 0, &remote, 1024, 33, nullptr, nullptr, nullptr, nullptr,
                       TCP_FLAG_ANY_LOCAL | TCP_FLAG_BOUND_LOCAL),
              nullptr);
    EXPECT_EQ(TCP_Open(0, &local, 0, &remote, 1024, 33, nullptr, nullptr, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(used(), 1u);
}

TEST_F(tcpOpenTest, ClientOpenToABroadcastMulticastOrZeroAddressIsRefused)
{
    const uint32_t invalid[] = {0, 0x00010203, IP_ADDRESS_BROADCAST, 0xE0000001, 0xF0000001};
    for (uint32_t address : invalid) {
        uint32_t local = 0;
        uint32_t remote = address;
        EXPECT_EQ(TCP_Open(0, &local, 23, &remote, 1024, 33, nullptr, nullptr, nullptr, nullptr, 0), nullptr)
            << std::hex << address;
    }
    EXPECT_EQ(used(), 0u);
}

TEST_F(tcpOpenTest, BufferSizeIsCappedForStreamUsersOnly)
{
    struct caseT {
        uint32_t size;
        uint32_t flags;
        uint32_t expected;
    };
    const caseT cases[] = {{0, 0, 1024}, {5000, 0, 1024}, {700, 0, 700}, {5000, TCP_FLAG_PACKET, 5000},
                           {0, TCP_FLAG_PACKET, 1024}};
    uint32_t port = 100;
    for (const caseT &c : cases) {
        tcpTcbT *tcb = listen(port++, c.size, c.flags);
        ASSERT_NE(tcb, nullptr);
        EXPECT_EQ(tcb->rcvBufSize, c.expected) << c.size << " " << c.flags;
        EXPECT_EQ(tcb->sendBufSize, c.expected);
    }
}

TEST_F(tcpOpenTest, ListenersCloseBackToTheFullConnectionCount)
{
    tcpTcbT *first = listen(80);
    listen(81);
    EXPECT_EQ(tcpMib_g.tcpMaxConn, 1498u);
    EXPECT_EQ(TCP_Close(first), 2);
    EXPECT_EQ(TCP_CloseListener(81), 2);
    EXPECT_EQ(TCP_CloseListener(81), -1);
    EXPECT_EQ(tcpMib_g.tcpMaxConn, 1500u);
    EXPECT_EQ(used(), 0u);
}

TEST_F(tcpOpenTest, SecondListenerOfTheSameKindIsRefused)
{
    ASSERT_NE(listen(23), nullptr);
    EXPECT_EQ(listen(23), nullptr);
    // Listeners that differ by family or by a bound remote address coexist.
    const uint8_t any6[16] = {};
    EXPECT_NE(TCP_Open6(23, 0, any6, 0, 1024, nullptr, nullptr, nullptr, nullptr, 0), nullptr);
    uint32_t local = 0;
    uint32_t peerA = 0xC6120102;
    uint32_t peerB = 0xC6120103;
    EXPECT_NE(TCP_Open(179, &local, 0, &peerA, 10000, 103, nullptr, nullptr, nullptr, nullptr,
                       TCP_FLAG_PACKET | TCP_FLAG_BOUND_REMOTE),
              nullptr);
    EXPECT_NE(TCP_Open(179, &local, 0, &peerB, 10000, 103, nullptr, nullptr, nullptr, nullptr,
                       TCP_FLAG_PACKET | TCP_FLAG_BOUND_REMOTE),
              nullptr);
    EXPECT_EQ(TCP_Open(179, &local, 0, &peerB, 10000, 103, nullptr, nullptr, nullptr, nullptr,
                       TCP_FLAG_PACKET | TCP_FLAG_BOUND_REMOTE),
              nullptr);
    EXPECT_EQ(used(), 4u);
    EXPECT_EQ(tcpMib_g.tcpMaxConn, 1496u);
}

TEST_F(tcpOpenTest, EphemeralPortsWrapTo1024AndSkipPortsInUse)
{
    // The counter sits just below the top: the next ports are 65535, then
    // 1024 (taken by a listener) is skipped for 1025.
    ASSERT_NE(listen(1024), nullptr);
    tcpTcbT *probe = connect(80);
    ASSERT_NE(probe, nullptr);
    uint32_t port = probe->tcpConnLocalPort;
    while (port != 65534) {
        ASSERT_EQ(tcpEphemeralPortGet(&port), 1u);
        ASSERT_GE(port, 1024u);
    }
    tcpTcbT *high = connect(80);
    tcpTcbT *wrapped = connect(80);
    ASSERT_NE(high, nullptr);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(high->tcpConnLocalPort, 65535u);
    EXPECT_EQ(wrapped->tcpConnLocalPort, 1025u);
}

TEST_F(tcpOpenTest, ActiveOpenBindsToTheSourceAddressAndSendsItsSyn)
{
    tcpTcbT *tcb = connect(80);
    ASSERT_NE(tcb, nullptr);
    EXPECT_EQ(tcb->tcpConnLocalAddress, TCP_TEST_OWN);
    EXPECT_EQ(tcb->tcpConnState, TCP_STATE_SYN_SENT);
    EXPECT_EQ(tcpMib_g.tcpActiveOpens, 1u);
    EXPECT_TRUE(sent().empty());  // the SYN leaves from the service's next pass
    settle();
    const auto out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].flags, TCP_SYN);
    EXPECT_EQ(out[0].mss, 1004u);
    EXPECT_EQ(out[0].seq, tcb->iss);
    EXPECT_EQ(tcpTestOutputIndex_g, 0xffeu);  // the logical interface holding the source address

    // No route (no address of the router): the open fails and leaves nothing.
    ownAddressRemove();
    EXPECT_EQ(connect(81), nullptr);
    EXPECT_EQ(used(), 1u);
}

TEST_F(tcpOpenTest, TableFullFailsAndLogsAtMostEveryFiveMinutes)
{
    for (uint32_t port = 1; port <= TCP_TCB_MAX; ++port)
        ASSERT_NE(listen(port + 2000), nullptr) << port;
    cmdDriverDiscard();
    EXPECT_EQ(listen(9), nullptr);
    EXPECT_EQ(listen(9), nullptr);
    auto logs = cmdDriverCollect().logs;
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].text, "Insufficient resources for new TCP session");
    EXPECT_EQ(logs[0].source, "tcpmain");
    EXPECT_EQ(logs[0].module, TCP_MODULE_ID);
    EXPECT_EQ(logs[0].type, 84u);
    EXPECT_EQ(logs[0].severity & 0xF, 5u);

    // A SYN for a listener that cannot spawn draws a RST.
    tcpTestSegT syn;
    syn.destinationPort = 2001;
    syn.seq = 5;
    syn.flags = TCP_SYN;
    send(syn);
    const auto out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].flags, TCP_RST | TCP_ACK);
    EXPECT_EQ(out[0].ack, 6u);
    EXPECT_NE(TCP_FindListener(2001), nullptr);

    ticks(TCP_ALLOC_LOG_TICKS - 1);
    EXPECT_EQ(listen(9), nullptr);
    EXPECT_TRUE(cmdDriverCollect().logs.empty());
    ticks(1);
    EXPECT_EQ(listen(9), nullptr);
    EXPECT_EQ(cmdDriverCollect().logs.size(), 1u);
}

TEST_F(tcpOpenTest, DetachTwiceAndCloseInTimeWaitChangeNothingMore)
{
    uint32_t next = 0;
    tcpTcbT *tcb = accepted(&next);
    ASSERT_NE(tcb, nullptr);
    tcpDebugFlags_g = TCP_DEBUG_MAIN;
    tcpDebugHandle_g = UTL_PRINT_HANDLE_CONSOLE;
    TCP_Detatch(tcb);
    EXPECT_EQ(tcb->tcpConnState, TCP_STATE_FIN_WAIT_1);
    cmdDriverDiscard();
    TCP_Detatch(tcb);
    EXPECT_NE(cmdDriverCollect().text().find("TCP_Detatch called TWICE"), std::string::npos);
    EXPECT_EQ(tcb->tcpConnState, TCP_STATE_FIN_WAIT_1);
    tcpDebugFlags_g = 0;

    // The peer acknowledges our FIN and sends its own: TIME-WAIT.
    settle();
    const auto fin = sent();
    ASSERT_EQ(fin.size(), 1u);
    EXPECT_EQ(fin[0].flags & TCP_FIN, TCP_FIN);
    tcpTestSegT finAck;
    finAck.seq = 1001;
    finAck.ack = fin[0].seq + 1;
    finAck.flags = TCP_FIN | TCP_ACK;
    send(finAck);
    ASSERT_EQ(tcb->tcpConnState, TCP_STATE_TIME_WAIT);
    EXPECT_EQ(tcpTimerRemaining(tcb, TCP_EV_DELETE), TCP_2MSL);
    EXPECT_EQ(TCP_Close(tcb), -1);
    EXPECT_EQ(tcb->tcpConnState, TCP_STATE_TIME_WAIT);
    ticks(TCP_2MSL);
    EXPECT_EQ(used(), 1u);  // the listener
}

TEST_F(tcpOpenTest, CloseInSynStatesFreesOrEndsTheHalfOpenConnection)
{
    // SYN-SENT: nothing agreed with the peer, the slot is free at once.
    tcpTcbT *active = connect(80);
    ASSERT_NE(active, nullptr);
    settle();
    sent();
    EXPECT_EQ(TCP_Close(active), 2);
    EXPECT_EQ(used(), 0u);

    // SYN-RECEIVED: the peer's half-open connection ends with our FIN.
    listen(7);
    tcpTestSegT syn;
    syn.seq = 1000;
    syn.flags = TCP_SYN;
    send(syn);
    const auto synAck = sent();
    ASSERT_EQ(synAck.size(), 1u);
    tcpTcbT *spawned = user_.tcbs.back();
    ASSERT_EQ(spawned->tcpConnState, TCP_STATE_SYN_RECEIVED);
    EXPECT_EQ(TCP_Close(spawned), 1);
    EXPECT_EQ(spawned->tcpConnState, TCP_STATE_FIN_WAIT_1);
    tcpTestSegT ack;
    ack.seq = 1001;
    ack.ack = synAck[0].seq + 1;
    ack.flags = TCP_ACK;
    send(ack);
    const auto out = sent();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back().flags & TCP_FIN, TCP_FIN);
    EXPECT_EQ(out.back().seq, synAck[0].seq + 1);
}

TEST_F(tcpOpenTest, AbortOfASynchronizedConnectionResetsThePeer)
{
    uint32_t next = 0;
    tcpTcbT *tcb = accepted(&next);
    ASSERT_NE(tcb, nullptr);
    user_.states.clear();
    TCP_Abort(tcb, TCP_REASON_RESET);
    const auto out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].flags, TCP_RST);
    EXPECT_EQ(out[0].seq, next);
    EXPECT_EQ(out[0].destinationPort, 40000u);
    ASSERT_EQ(user_.reasons.size(), 1u);
    EXPECT_EQ(user_.reasons[0], TCP_REASON_RESET);
    EXPECT_EQ(user_.states.back(), std::make_pair(TCP_STATE_CLOSED, TCP_STATE_FREE));
    EXPECT_EQ(used(), 1u);

    // A connection still in SYN-SENT has no synchronized peer: no RST.
    tcpTcbT *active = connect(80);
    settle();
    sent();
    TCP_Abort(active, TCP_REASON_RESET);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(tcpMib_g.tcpAttemptFails, 1u);
}

}  // namespace
