// Soft reconfiguration, fast fall-over and the connection's release: a
// changed policy flags only the Established peers that use it, the 5-second
// timer runs once per burst and its expiry sends the flagged ROUTE-REFRESH;
// the operator's inbound reset sends one unflagged; an outbound request
// clears a pending inbound one; an address going down resets only the peers
// with fast fall-over whose connection uses it; the release leaves nothing
// of the connection queued anywhere.
#include <gtest/gtest.h>

#include <cstring>

#include "bgp_unit.h"
#include "cmd_driver.h"
#include "ipgip.h"
#include "mono.h"
#include "tcp.h"
#include "utlpkt.h"

namespace {

constexpr uint32_t R1_f = ipgAddr(198, 18, 1, 2);
constexpr uint32_t R2_f = ipgAddr(198, 18, 2, 2);
constexpr uint32_t UNIT1_f = ipgAddr(198, 18, 1, 1);
constexpr uint32_t UNIT2_f = ipgAddr(198, 18, 2, 1);
constexpr uint32_t NONE_f = 0xFFFFFFFF;

class bgpSoftTest : public bgpTest {
protected:
    void SetUp() override
    {
        bgpTest::SetUp();
        std::strcpy(policy_.inRouteMap, "RMIN");
        std::strcpy(policy_.outRouteMap, "RMOUT");
        std::strcpy(policy_.inFilterName, "10");
        policy_.inPathFilter = 7;
        one_ = Established(Peer(R1_f, 65002));
        two_ = Established(Peer(R2_f, 65003));
        ASSERT_NE(one_, nullptr);
        ASSERT_NE(two_, nullptr);
        two_->config.policy->inRouteMap[0] = '\0';  // RMOUT only
    }

    void TearDown() override
    {
        for (bgpPeerT *peer : {one_, two_}) {
            if (peer != nullptr)
                peer->connInUse->tcb = nullptr;  // the test's own control blocks
        }
        bgpTest::TearDown();
    }

    // The peer up on its passive connection, route refresh announced.
    bgpPeerT *Established(bgpPeerT *peer)
    {
        if (peer == nullptr)
            return nullptr;
        bgpPeerEnable(peer);
        Events();
        peer->state = BGP_STATE_ESTABLISHED;
        peer->passive.state = BGP_STATE_ESTABLISHED;
        peer->connInUse = &peer->passive;
        peer->capabilities |= BGP_CAP_ROUTE_REFRESH;
        peer->afisAnnounced = 1;
        peer->safisAnnounced = 1;
        return peer;
    }

    // The ROUTE-REFRESH messages queued on the peer's connection, taken off.
    uint32_t Refreshes(bgpPeerT *peer)
    {
        uint32_t count = 0;
        for (const bgpBytesT &message : Sent(peer->connInUse)) {
            EXPECT_EQ(message, bgpMessage(BGP_MSG_ROUTE_REFRESH, {0, 1, 0, 1}));
            ++count;
        }
        return count;
    }

    bgpPeerT *one_ = nullptr;
    bgpPeerT *two_ = nullptr;
};

TEST_F(bgpSoftTest, AutomaticModeSendsOneRefreshAfterABurst)
{
    bgpGlobal_g.autoSoftReconfig = 1;
    bgpPeerFilterChanged("RMIN", NONE_f, NONE_f, NONE_f);
    EXPECT_NE(one_->softInFlags & 0x1, 0u);
    EXPECT_EQ(two_->softInFlags, 0u) << "the map is not its";
    EXPECT_EQ(one_->updateFlags & BGP_UPDATE_SOFT_OUT, 0u) << "used inbound only";
    ASSERT_NE(utlTimerIsRunning(&bgpSoftUpdateTimer_g), 0u);
    EXPECT_EQ(bgpSoftUpdateTimer_g.timeout, 5u);
    EXPECT_EQ(Refreshes(one_), 0u) << "nothing before the timer ends";
    // A second change within the 5 seconds only adds flags.
    bgpPeerFilterChanged("RMIN", NONE_f, NONE_f, NONE_f);
    EXPECT_NE(utlTimerIsRunning(&bgpSoftUpdateTimer_g), 0u);

    utlTimerStop(&bgpSoftUpdateTimer_g);
    bgpSoftUpdateTimer_g.callback(bgpSoftUpdateTimer_g.argument);
    EXPECT_NE(bgpWork_g & BGP_WORK_SOFT_INBOUND, 0u);
    EXPECT_TRUE(Scheduled(BGP_PROC_FLAG_UNSYNCED_PEERS));
    bgpMainService();
    EXPECT_EQ(Refreshes(one_), 1u);
    EXPECT_EQ(Refreshes(two_), 0u);
    EXPECT_EQ(one_->softInFlags, 0u);
    EXPECT_EQ(bgpWork_g & BGP_WORK_SOFT_INBOUND, 0u);
}

// Which policy fields each kind of change reaches, for Established peers
// only; nothing used starts no timer.
TEST_F(bgpSoftTest, ChangesFlagThePeersThatUseThem)
{
    struct caseT {
        const char *what;
        const char *routeMap;
        uint32_t asPathList;
        uint32_t filter;
        uint16_t inbound;    // soft inbound flag of peer one
        uint32_t outbound;   // outbound flag of peer one
    };
    const caseT cases[] = {
        {"route map used inbound", "RMIN", NONE_f, NONE_f, 1, 0},
        {"route map used outbound", "RMOUT", NONE_f, NONE_f, 0, BGP_UPDATE_SOFT_OUT},
        {"filter 10 is the in filter named \"10\"", nullptr, NONE_f, 10, 1, 0},
        {"filter 1 is not \"10\"", nullptr, NONE_f, 1, 0, 0},
        {"AS path list 7 used inbound", nullptr, 7, NONE_f, 1, 0},
        {"a map nobody uses", "OTHER", NONE_f, NONE_f, 0, 0},
    };
    bgpGlobal_g.autoSoftReconfig = 1;
    two_->state = BGP_STATE_OPEN_CONFIRM;
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        one_->softInFlags = 0;
        one_->updateFlags = 0;
        utlTimerStop(&bgpSoftUpdateTimer_g);
        bgpPeerFilterChanged(c.routeMap, c.asPathList, NONE_f, c.filter);
        EXPECT_EQ(one_->softInFlags, c.inbound);
        EXPECT_EQ(one_->updateFlags & BGP_UPDATE_SOFT_OUT, c.outbound);
        EXPECT_EQ(two_->softInFlags, 0u) << "OpenConfirm is not flagged";
        EXPECT_EQ(two_->updateFlags & BGP_UPDATE_SOFT_OUT, 0u);
        EXPECT_EQ(utlTimerIsRunning(&bgpSoftUpdateTimer_g), c.inbound != 0 || c.outbound != 0 ? 1u : 0u);
    }
}

// The IP module passes its policy changes on while BGP runs: while any
// peer is enabled.
TEST_F(bgpSoftTest, PolicyChangesReachBgpWhileAPeerIsEnabled)
{
    EXPECT_EQ(bgpEnabledGet(), 1u);
    bgpPolicyRefresh("RMIN", NONE_f, NONE_f, NONE_f);
    EXPECT_NE(one_->softInFlags, 0u);
    bgpPeerDisable(one_);
    EXPECT_EQ(bgpEnabledGet(), 1u);
    bgpPeerDisable(two_);
    EXPECT_EQ(bgpEnabledGet(), 0u);
    Events();
}

TEST_F(bgpSoftTest, ManualModeWaitsForTheOperatorsReset)
{
    bgpPeerFilterChanged("RMIN", NONE_f, NONE_f, NONE_f);
    EXPECT_NE(one_->softInFlags, 0u);
    EXPECT_EQ(utlTimerIsRunning(&bgpSoftUpdateTimer_g), 0u) << "automatic mode off";
    // Without force only flagged peers are asked; with force every peer is.
    bgpPeerProcessSoftInboundUpdateFlag(R2_f, 0);
    EXPECT_EQ(Refreshes(two_), 0u);
    bgpPeerProcessSoftInboundUpdateFlag(R2_f, 1);
    EXPECT_EQ(Refreshes(two_), 1u);
    bgpPeerProcessSoftInboundUpdateFlag(BGP_ALL_PEERS, 0);
    EXPECT_EQ(Refreshes(one_), 1u);
    EXPECT_EQ(Refreshes(two_), 0u);
    // A peer that no longer announces route refresh gets none; its flag goes.
    one_->softInFlags = 1;
    one_->capabilities = 0;
    bgpPeerProcessSoftInboundUpdateFlag(R1_f, 1);
    EXPECT_EQ(Refreshes(one_), 0u);
    EXPECT_EQ(one_->softInFlags, 0u);
    // An address that is no peer changes nothing.
    bgpPeerProcessSoftInboundUpdateFlag(ipgAddr(198, 18, 9, 9), 1);
}

TEST_F(bgpSoftTest, OutboundRequestClearsAPendingInboundOne)
{
    one_->softInFlags = 1;
    bgpPeerProcessSoftOutboundUpdateFlag(R1_f);
    EXPECT_EQ(one_->softInFlags, 0u);
    EXPECT_NE(one_->updateFlags & BGP_UPDATE_SOFT_OUT, 0u);
    EXPECT_EQ(two_->updateFlags & BGP_UPDATE_SOFT_OUT, 0u);
    EXPECT_TRUE(Scheduled(BGP_PROC_FLAG_UNSYNCED_PEERS));
    bgpPeerProcessSoftInboundUpdateFlag(BGP_ALL_PEERS, 0);
    EXPECT_EQ(Refreshes(one_), 0u);

    bgpProcessRunnable_g = 0;
    bgpPeerProcessSoftOutboundUpdateFlag(ipgAddr(198, 18, 9, 9));
    EXPECT_NE(bgpProcessRunnable_g & (1u << BGP_PROC_FLAG_UNSYNCED_PEERS), 0u) << "scheduled all the same";
}

TEST_F(bgpSoftTest, FastFallOverResetsOnlyItsPeers)
{
    tcpTcbT tcbOne{};
    tcpTcbT tcbTwo{};
    tcbOne.tcpConnLocalAddress = UNIT1_f;
    tcbTwo.tcpConnLocalAddress = UNIT2_f;
    one_->connInUse->tcb = &tcbOne;
    two_->connInUse->tcb = &tcbTwo;
    one_->config.fastFallOver = 1;
    two_->config.fastFallOver = 1;
    bgpPeerInterfaceDown(UNIT1_f);
    EXPECT_EQ(Events(), (std::vector<bgpEventT>{{&one_->active, BGP_EV_STOP},
                                                {&one_->passive, BGP_EV_STOP},
                                                {&one_->active, BGP_EV_START},
                                                {&one_->passive, BGP_EV_START}}));
    one_->config.fastFallOver = 0;
    bgpPeerInterfaceDown(UNIT1_f);
    EXPECT_TRUE(Events().empty()) << "without fast fall-over the session stays";
}

// The IP module's hooks: the route table calls BGP's slot, an interface
// going down reaches fast fall-over, and deleting a local address ends the
// sessions that use it with a Cease and disables their peers.
TEST_F(bgpSoftTest, IpHooksReachThePeers)
{
    cmdDriverDiscard();
    bgpTraceOn(16);
    ipLogIntT *logInt = VlanNetwork(1, UNIT1_f, 0xFFFFFF00);
    tcpTcbT tcb{};
    tcb.tcpConnLocalAddress = UNIT1_f;
    one_->connInUse->tcb = &tcb;
    one_->config.fastFallOver = 1;
    ipIntStateChange(logInt->ipInt, IP_INT_EVENT_DOWN, 0);
    const std::string text = cmdDriverCollect().text(16);
    bgpTraceOff();
    EXPECT_NE(text.find(" bgpIpgRouteAdd: ipRoute=198.18.1.0 parm="), std::string::npos) << text;
    EXPECT_NE(text.find(" bgpIpgInterfaceStatusChanged: 2\r\n"), std::string::npos) << text;
    std::vector<bgpEventT> events = Events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0], (bgpEventT{&one_->active, BGP_EV_STOP}));
    EXPECT_EQ(events[3], (bgpEventT{&one_->passive, BGP_EV_START}));
    one_->connInUse->tcb = nullptr;

    one_->localAddress = UNIT1_f;
    two_->localAddress = UNIT2_f;
    ASSERT_EQ(ipLogIntDelete(logInt), 1u);
    EXPECT_EQ(one_->config.enabled, 0u);
    EXPECT_EQ(two_->config.enabled, 1u);
    EXPECT_EQ(Sent(&one_->active), std::vector<bgpBytesT>{bgpMessage(BGP_MSG_NOTIFICATION, {6, 0})});
    EXPECT_EQ(Sent(&one_->passive), std::vector<bgpBytesT>{bgpMessage(BGP_MSG_NOTIFICATION, {6, 0})});
    EXPECT_EQ(Events(), (std::vector<bgpEventT>{{&one_->active, BGP_EV_STOP}, {&one_->passive, BGP_EV_STOP}}));
}

// The release empties the connection's own queues and takes every message
// of that connection off the received and UPDATE queues, leaving the other
// connections' messages.
TEST_F(bgpSoftTest, ReleaseLeavesNothingOfTheConnectionQueued)
{
    bgpConnT *conn = &one_->passive;
    bgpPeerSendKeepAliveMsg(conn);
    one_->errorCode = BGP_ERR_CEASE;
    bgpPeerSendNotificationMsg(conn);
    auto message = [](bgpConnT *owner, utlQueueT *queue) {
        auto *record = static_cast<bgpRxMsgT *>(utlFreeListGetZeroed(&bgpRxMsgFree_g));
        record->conn = owner;
        utlQueueAppend(queue, &record->link);
    };
    message(conn, &bgpRxMsgQueue_g);
    message(&two_->passive, &bgpRxMsgQueue_g);
    message(conn, &bgpUpdateQueue_g);
    message(&two_->passive, &bgpUpdateQueue_g);
    message(conn, &bgpUpdateQueue_g);
    utlTimerTimeoutSet(&conn->holdTimer, 30);
    utlTimerStart(&conn->holdTimer);
    conn->tcb = nullptr;

    const uint32_t buffersFree = monoAppBufferFreeCountGet();
    bgpPeerReleaseResources(conn);
    EXPECT_EQ(conn->highQueue.next, &conn->highQueue);
    EXPECT_EQ(conn->normalQueue.next, &conn->normalQueue);
    EXPECT_EQ(conn->bufferQueue.next, &conn->bufferQueue);
    EXPECT_EQ(conn->queuedCount, 0u);
    EXPECT_EQ(utlTimerIsRunning(&conn->holdTimer), 0u);
    EXPECT_EQ(utlTimerIsRunning(&conn->keepAliveTimer), 0u);
    EXPECT_EQ(monoAppBufferFreeCountGet(), buffersFree + 2) << "both queued messages given back";
    for (utlQueueT *queue : {&bgpRxMsgQueue_g, &bgpUpdateQueue_g}) {
        ASSERT_NE(queue->next, queue);
        EXPECT_EQ(reinterpret_cast<bgpRxMsgT *>(queue->next)->conn, &two_->passive);
        EXPECT_EQ(queue->next->next, queue) << "one message left, the other peer's";
    }
    EXPECT_EQ(utlFreeListInUseGet(&bgpRxMsgFree_g), 2u);
    // A second release of the same connection is harmless.
    bgpPeerReleaseResources(conn);
    EXPECT_EQ(utlFreeListInUseGet(&bgpRxMsgFree_g), 2u);
}

}  // namespace
