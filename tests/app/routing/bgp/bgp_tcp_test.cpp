// BGP over the router's TCP in the test process, the peer's segments built
// by the test: the active open to port 179 carries the OPEN once TCP is up,
// the peer's OPEN and KEEPALIVE in one segment bring the session up, the
// peer's own connection becomes the passive one, a connection accepted for
// a peer that is not enabled is reset before any byte is read, MD5, the
// peer's close and the hold timer held back by a full receive window.
#include <gtest/gtest.h>

#include <cstring>

#include "bgp_unit.h"
#include "bgpdb.h"
#include "bgprib.h"
#include "ipg.h"
#include "ipgip.h"
#include "ipgroute.h"
#include "tcp_peer.h"

namespace {

class bgpTcpTest : public tcpTest {
protected:
    void SetUp() override
    {
        tcpTest::SetUp();
        ipGlobal_g.autonomousSystem = 65001;
        bgpMainInit();
        bgpWork_g = 0;
        bgpGlobal_g.routerId = 0xC6120001;
        bgpPeerConfigT config;
        bgpPeerConfigDefaults(&config);
        bgpPeerPolicyT policy;
        bgpPeerPolicyDefaults(&policy)->holdTime = 3;
        policy.keepAlive = 1;
        config.policy = &policy;
        config.address = TCP_TEST_PEER;
        config.remoteAs = 65002;
        ASSERT_EQ(bgpPeerCreate(&config), 0u);
        peer_ = bgpPeerFind(TCP_TEST_PEER);
        // The route to the peer that gives the session its local address.
        const ipLogIntT *own = ipLogIntMatch(TCP_TEST_OWN);
        ASSERT_NE(own, nullptr);
        ASSERT_NE(ipRouteAdd(TCP_TEST_PEER, 0xFFFFFFFF, TCP_TEST_PEER, 1, IP_METRIC_NONE, own->ipInt->index,
                             own->number, 1, 0, 0xFFFFFFFF, 0, IP_ROUTE_DIRECT, IP_PREFERENCE_DEFAULT, 0, 0),
                  nullptr);
    }

    void TearDown() override
    {
        for (bgpPeerT *peer : bgpPeerTable_g) {
            if (peer != nullptr) {
                bgpPeerReleaseResources(&peer->active);
                bgpPeerReleaseResources(&peer->passive);
                bgpPeerDestroy(peer);
            }
        }
        bgpFsmInit();
        bgpMsgInit();
        bgpWork_g = 0;
        settle();
        ipRouteFlushAll();
        tcpTest::TearDown();
    }

    // BGP's passes and TCP's until neither has work (bounded).
    void run()
    {
        for (int i = 0; i < 100 && bgpWork_g != 0; ++i) {
            bgpMainService();
            settle();
        }
    }

    // Enables the peer and answers its SYN to port 179: the OPEN goes out.
    // The SYN and the sequence number after the OPEN; false when a step failed.
    bool OpenSent(tcpTestSegT *syn, uint32_t *ourNext)
    {
        bgpPeerEnable(peer_);
        run();
        bool found = false;
        for (const tcpTestSegT &seg : sent()) {
            if (seg.flags == TCP_SYN && seg.destinationPort == 179 && seg.destination == TCP_TEST_PEER) {
                *syn = seg;
                found = true;
            }
        }
        EXPECT_TRUE(found) << "a SYN to port 179";
        EXPECT_NE(peer_->listenTcb, nullptr) << "the listener for the peer";
        if (!found)
            return false;
        tcpTestSegT synAck;
        synAck.sourcePort = 179;
        synAck.destinationPort = syn->sourcePort;
        synAck.seq = 5000;
        synAck.ack = syn->seq + 1;
        synAck.flags = TCP_SYN | TCP_ACK;
        synAck.options = {2, 4, 0x05, 0xb4};
        send(synAck);
        run();
        EXPECT_EQ(peer_->active.state, BGP_STATE_OPEN_SENT);
        bgpBytesT open;
        for (const tcpTestSegT &seg : sent()) {
            if (!seg.data.empty()) {
                open = seg.data;
                *ourNext = seg.seq + static_cast<uint32_t>(seg.data.size());
            }
        }
        EXPECT_EQ(open.size(), 41u);
        return open.size() == 41 && open[18] == BGP_MSG_OPEN;
    }

    // The peer's OPEN and KEEPALIVE in one segment, answering the unit's
    // SYN and OPEN, sent and worked: the segment, for the peer's next ones.
    tcpTestSegT PeerOpens(const tcpTestSegT &syn, uint32_t ourNext)
    {
        bgpBytesT data = bgpMessage(BGP_MSG_OPEN, bgpOpenBody(65002, 3, 0xC6120002, {2, 2, 2, 0}));
        const bgpBytesT keepAlive = bgpMessage(BGP_MSG_KEEPALIVE, {});
        data.insert(data.end(), keepAlive.begin(), keepAlive.end());
        tcpTestSegT segment;
        segment.sourcePort = 179;
        segment.destinationPort = syn.sourcePort;
        segment.seq = 5001;
        segment.ack = ourNext;
        segment.flags = TCP_ACK | TCP_PSH;
        segment.data = data;
        send(segment);
        run();
        return segment;
    }

    // The FSM events queued, taken off the queue.
    std::vector<bgpEventT> Events()
    {
        std::vector<bgpEventT> events;
        while (bgpFsmEventT *record = bgpFsmEventDequeue()) {
            events.emplace_back(record->conn, record->event);
            bgpFsmEventFree(record);
        }
        return events;
    }

    bgpPeerT *peer_ = nullptr;
};

TEST_F(bgpTcpTest, ActiveOpenBringsTheSessionUp)
{
    tcpTestSegT syn;
    uint32_t ourNext = 0;
    ASSERT_TRUE(OpenSent(&syn, &ourNext));

    PeerOpens(syn, ourNext);
    EXPECT_EQ(peer_->state, BGP_STATE_ESTABLISHED);
    EXPECT_EQ(peer_->connInUse, &peer_->active);
    EXPECT_EQ(peer_->negotiatedHoldTime, 3u);
    EXPECT_EQ(peer_->negotiatedKeepAlive, 1u);
    EXPECT_EQ(peer_->localAddress, TCP_TEST_OWN);
    bool keepAliveSent = false;
    for (const tcpTestSegT &seg : sent())
        keepAliveSent = keepAliveSent || (seg.data.size() == 19 && seg.data[18] == BGP_MSG_KEEPALIVE);
    EXPECT_TRUE(keepAliveSent);
}

TEST_F(bgpTcpTest, ConnectionForAPeerNotEnabledIsResetUnread)
{
    bgpPeerEnable(peer_);
    run();
    sent();
    bgpPeerDisable(peer_);  // its STOP events not handled yet: the listener still stands
    tcpTestSegT syn;
    syn.sourcePort = 40001;
    syn.destinationPort = 179;
    syn.seq = 1000;
    syn.flags = TCP_SYN;
    syn.options = {2, 4, 0x05, 0xb4};
    send(syn);
    const auto synAck = sent();
    ASSERT_EQ(synAck.size(), 1u);
    ASSERT_EQ(synAck[0].flags, TCP_SYN | TCP_ACK);
    tcpTestSegT ack;
    ack.sourcePort = 40001;
    ack.destinationPort = 179;
    ack.seq = 1001;
    ack.ack = synAck[0].seq + 1;
    ack.flags = TCP_ACK | TCP_PSH;
    ack.data = bgpMessage(BGP_MSG_KEEPALIVE, {});
    send(ack);
    bool reset = false;
    for (const tcpTestSegT &seg : sent())
        reset = reset || (seg.flags & TCP_RST) != 0;
    EXPECT_TRUE(reset);
    EXPECT_EQ(peer_->passive.tcb, nullptr);
    EXPECT_EQ(peer_->passive.rxChain, nullptr);
    EXPECT_EQ(bgpRxMsgQueue_g.next, &bgpRxMsgQueue_g) << "nothing read";
    for (utlQueueT *e = bgpFsmEventQueue_g.next; e != &bgpFsmEventQueue_g; e = e->next)
        EXPECT_NE(reinterpret_cast<bgpFsmEventT *>(e)->event, BGP_EV_TRANSPORT_OPEN);
}

// With MD5 every segment BGP's connections send is signed; without a
// password no connection is opened at all.
TEST_F(bgpTcpTest, Md5SignsTheOpenAndNeedsAPassword)
{
    peer_->config.authentication = 1;
    bgpPeerEnable(peer_);
    run();
    EXPECT_EQ(peer_->active.tcb, nullptr);
    EXPECT_EQ(peer_->listenTcb, nullptr);
    for (const tcpTestSegT &seg : sent())
        EXPECT_NE(seg.destinationPort, 179u);

    bgpPeerDisable(peer_);
    run();
    std::strcpy(peer_->config.password, "bgpsecret");
    bgpPeerEnable(peer_);
    run();
    bool signedSyn = false;
    for (const tcpTestSegT &seg : sent())
        signedSyn = signedSyn || (seg.flags == TCP_SYN && seg.destinationPort == 179 && seg.md5);
    EXPECT_TRUE(signedSyn);
}

// A peer with a local interface opens from that interface's address
// (local2 here, beside the fixture's own local1 that the route would give).
TEST_F(bgpTcpTest, TheLocalInterfaceIsTheSessionsSource)
{
    constexpr uint32_t LOCAL2 = 0xC6120105;  // 198.18.1.5
    ipIntConfigT config = ipIntConfigDefault(IP_IF_ID_LOCAL, 2);
    config.address = LOCAL2;
    config.mask = 0xFFFFFFFF;
    ipLogIntT *local2 = nullptr;
    ipLogIntAdd(&config, IP_INT_ORIGIN_CONFIG, &local2);
    ASSERT_NE(local2, nullptr);
    peer_->config.policy->localInterface = 2;
    bgpPeerEnable(peer_);
    run();
    uint32_t source = 0;
    for (const tcpTestSegT &seg : sent()) {
        if (seg.flags == TCP_SYN && seg.destinationPort == 179)
            source = seg.source;
    }
    EXPECT_EQ(source, LOCAL2);
    ASSERT_NE(peer_->listenTcb, nullptr);
    EXPECT_EQ(TCP_GetLocalAddress(peer_->listenTcb), LOCAL2);
    bgpPeerDisable(peer_);
    run();
    ipLogIntFree(local2);
}

// The peer's own connection to the listener becomes the passive
// connection, which sends its OPEN at once; a second one is closed.
TEST_F(bgpTcpTest, AcceptedConnectionBecomesThePassiveConnection)
{
    bgpPeerEnable(peer_);
    run();
    sent();
    tcpTcbT *first = nullptr;
    for (uint32_t port : {40002u, 40003u}) {
        tcpTestSegT syn;
        syn.sourcePort = port;
        syn.destinationPort = 179;
        syn.seq = 1000;
        syn.flags = TCP_SYN;
        syn.options = {2, 4, 0x05, 0xb4};
        send(syn);
        const auto synAck = sent();
        ASSERT_EQ(synAck.size(), 1u);
        tcpTestSegT ack;
        ack.sourcePort = port;
        ack.destinationPort = 179;
        ack.seq = 1001;
        ack.ack = synAck[0].seq + 1;
        ack.flags = TCP_ACK;
        send(ack);
        run();
        if (first == nullptr) {
            first = peer_->passive.tcb;
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(peer_->passive.state, BGP_STATE_OPEN_SENT);
            bgpBytesT open;
            for (const tcpTestSegT &seg : sent()) {
                if (seg.destinationPort == port && !seg.data.empty())
                    open = seg.data;
            }
            EXPECT_EQ(open.size(), 41u);
        } else {
            EXPECT_EQ(peer_->passive.tcb, first) << "the second connection is not taken";
            bool closed = false;
            for (const tcpTestSegT &seg : sent())
                closed = closed || (seg.destinationPort == port && (seg.flags & (TCP_FIN | TCP_RST)) != 0);
            EXPECT_TRUE(closed);
        }
    }
}

// The peer closing its side during the OPEN exchange: BGP closes too, and
// once TCP reports the connection closed the active connection waits in
// Active for its next attempt.
TEST_F(bgpTcpTest, PeerCloseEndsTheConnectionWithTransportClosed)
{
    tcpTestSegT syn;
    uint32_t ourNext = 0;
    ASSERT_TRUE(OpenSent(&syn, &ourNext));
    tcpTestSegT fin;
    fin.sourcePort = 179;
    fin.destinationPort = syn.sourcePort;
    fin.seq = 5001;
    fin.ack = ourNext;
    fin.flags = TCP_FIN | TCP_ACK;
    send(fin);
    uint32_t ourFin = 0;
    bool finSent = false;
    for (const tcpTestSegT &seg : sent()) {
        if ((seg.flags & TCP_FIN) != 0) {
            ourFin = seg.seq;
            finSent = true;
        }
    }
    ASSERT_TRUE(finSent) << "BGP closes its side";
    tcpTestSegT ack;
    ack.sourcePort = 179;
    ack.destinationPort = syn.sourcePort;
    ack.seq = 5002;
    ack.ack = ourFin + 1;
    ack.flags = TCP_ACK;
    send(ack);
    run();
    EXPECT_EQ(peer_->active.tcb, nullptr);
    EXPECT_EQ(peer_->active.state, BGP_STATE_ACTIVE);
    EXPECT_NE(utlTimerIsRunning(&peer_->active.connectRetryTimer), 0u);
    EXPECT_EQ(utlTimerIsRunning(&peer_->active.holdTimer), 0u);
}

// While unread data fills the receive window the hold time does not run
// out: the timer starts again from its own timeout, the 360 s of the OPEN
// exchange here (no hold time is negotiated yet).
TEST_F(bgpTcpTest, HoldTimerWaitsWhileTheReceiveWindowIsFull)
{
    tcpTestSegT syn;
    uint32_t ourNext = 0;
    ASSERT_TRUE(OpenSent(&syn, &ourNext));
    Events();
    tcpTcbT *tcb = peer_->active.tcb;
    ASSERT_NE(tcb, nullptr);
    const uint32_t count = tcb->rcvCount;
    tcb->rcvCount = tcb->rcvBufSize - 10;
    bgpPeerHoldTimeOut(reinterpret_cast<uintptr_t>(&peer_->active));
    tcb->rcvCount = count;
    EXPECT_TRUE(Events().empty());
    EXPECT_NE(utlTimerIsRunning(&peer_->active.holdTimer), 0u);
    EXPECT_EQ(utlTimerRemainingGet(&peer_->active.holdTimer), BGP_HOLD_OPEN_TICKS);
    bgpPeerHoldTimeOut(reinterpret_cast<uintptr_t>(&peer_->active));
    EXPECT_EQ(Events(), (std::vector<bgpEventT>{{&peer_->active, BGP_EV_HOLD_TMR_EXP}}));
}

// UPDATEs are consumed from the receive window whatever they end in: one
// with a NEXT_HOP off the shared subnet, which the FSM only logs, leaves the
// session up and the window open, and the next UPDATE's route is taken.
TEST_F(bgpTcpTest, UpdatesGiveTheirBytesBackToTheWindow)
{
    tcpTestSegT syn;
    uint32_t ourNext = 0;
    ASSERT_TRUE(OpenSent(&syn, &ourNext));
    bgpProcessMetricSet(0);
    const auto update = [](uint8_t nextHopThird) {
        return bgpMessage(BGP_MSG_UPDATE, {0, 0, 0, 25, 0x40, 1, 1, 0, 0x40, 2, 4, 2, 1, 0xFD, 0xEA, 0x40, 3, 4, 198, 18,
                                           nextHopThird, 10, 0x80, 4, 4, 0, 0, 0, 0, 24, 198, 18, 60});
    };
    tcpTestSegT segment = PeerOpens(syn, ourNext);
    ASSERT_EQ(peer_->state, BGP_STATE_ESTABLISHED);
    segment.seq += static_cast<uint32_t>(segment.data.size());
    segment.data = update(200);
    const bgpBytesT good = update(1);
    segment.data.insert(segment.data.end(), good.begin(), good.end());
    send(segment);
    run();
    EXPECT_EQ(peer_->state, BGP_STATE_ESTABLISHED);
    ASSERT_NE(peer_->active.tcb, nullptr);
    EXPECT_EQ(peer_->active.tcb->rcvCount, 0u) << "every byte consumed";
    const bgpRibNodeT *node = bgpRibNodeFind(0xC6123C00, 24);
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->routes, nullptr);
    EXPECT_EQ(node->routes->attributes->nextHop, TCP_TEST_PEER);
}

// A burst of UPDATEs larger than the receive window: TCP takes no more than
// the window while BGP has not worked the UPDATEs off, and advertises it
// closed, so the sender is held back rather than queued for; once BGP's
// processes have put the routes in the RIB the window opens again and the
// rest of the burst is taken, every route in and every byte consumed.
TEST_F(bgpTcpTest, ABurstPastTheReceiveWindowWaitsForTheRib)
{
    tcpTestSegT syn;
    uint32_t ourNext = 0;
    ASSERT_TRUE(OpenSent(&syn, &ourNext));
    bgpProcessMetricSet(0);
    tcpTestSegT segment = PeerOpens(syn, ourNext);
    ASSERT_EQ(peer_->state, BGP_STATE_ESTABLISHED);
    tcpTcbT *tcb = peer_->active.tcb;
    ASSERT_NE(tcb, nullptr);
    const uint32_t window = tcb->rcvBufSize;

    // UPDATEs of one /32 each, 198.19.0.0 up: 53 bytes each, twice the window.
    const uint32_t ROUTES = 2 * window / 53 + 100;
    bgpBytesT burst;
    for (uint32_t k = 0; k < ROUTES; ++k) {
        const bgpBytesT update =
            bgpMessage(BGP_MSG_UPDATE, {0, 0, 0, 25, 0x40, 1, 1, 0, 0x40, 2, 4, 2, 1, 0xFD, 0xEA, 0x40, 3, 4, 198, 18, 1,
                                        10, 0x80, 4, 4, 0, 0, 0, 0, 32, 198, 19, static_cast<uint8_t>(k >> 8),
                                        static_cast<uint8_t>(k)});
        burst.insert(burst.end(), update.begin(), update.end());
    }
    ASSERT_GT(burst.size(), 2u * window);
    const uint32_t first = segment.seq + static_cast<uint32_t>(segment.data.size());
    sent();
    // The peer's bytes from `from` in segments of 1,000; the highest
    // acknowledgement and the window of the last ACK.
    uint32_t acked = first;
    uint32_t advertised = window;
    const auto offer = [&](uint32_t from) {
        for (uint32_t at = from - first; at < burst.size(); at += 1000) {
            segment.seq = first + at;
            segment.data.assign(burst.begin() + at, burst.begin() + std::min<size_t>(at + 1000, burst.size()));
            send(segment);
        }
    };
    const auto acks = [&] {
        for (const tcpTestSegT &seg : sent()) {
            if ((seg.flags & TCP_ACK) != 0 && static_cast<int32_t>(seg.ack - acked) >= 0) {
                acked = seg.ack;
                advertised = seg.window;
            }
        }
    };
    offer(first);
    acks();
    EXPECT_LE(tcb->rcvCount, window);
    EXPECT_LE(acked - first, window) << "no more than the window taken before BGP worked";
    EXPECT_LT(acked - first, burst.size());
    EXPECT_EQ(advertised, 0u) << "the window is advertised closed";

    // BGP works the queued UPDATEs off; the window opens and the rest comes in.
    for (int round = 0; round < 400 && acked - first < burst.size(); ++round) {
        run();
        acks();
        offer(acked);
        acks();
    }
    for (int round = 0; round < 400 && tcb->rcvCount != 0; ++round)
        run();
    EXPECT_EQ(acked - first, burst.size());
    EXPECT_EQ(peer_->state, BGP_STATE_ESTABLISHED);
    EXPECT_EQ(tcb->rcvCount, 0u) << "every byte consumed";
    for (uint32_t k : {0u, ROUTES / 2, ROUTES - 1})
        EXPECT_NE(bgpRibNodeFind(0xC6130000 | k, 32), nullptr) << k;
}

}  // namespace
