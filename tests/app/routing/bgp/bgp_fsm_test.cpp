// The BGP state machine without TCP: every (state, event) pair of a table
// driven through the BGP service, with the state it ends in, the messages
// it queues, the timers it leaves running and the events it raises; then
// negotiated timers, collisions, the restart and the queued events a pass
// takes in order within its budget.
#include <gtest/gtest.h>

#include <string>

#include "cmd_driver.h"

#include "bgp_unit.h"
#include "ipg.h"

namespace {

constexpr uint32_t R1_f = ipgAddr(198, 18, 1, 2);
constexpr uint32_t UNIT_f = ipgAddr(198, 18, 1, 1);

class bgpFsmTest : public bgpTest {
protected:
    void SetUp() override
    {
        bgpTest::SetUp();
        peer_ = Peer(R1_f, 65002);
        ASSERT_NE(peer_, nullptr);
        bgpPeerEnable(peer_);
        Events();
        bgpGlobal_g.routerId = ipgAddr(198, 18, 0, 1);
        bgpProcessRunnable_g = 0;
    }

    // Puts the connection in the state (the other Idle), queues the event
    // and hands it to the state machine.
    void Drive(bgpConnT *conn, uint32_t state, uint32_t event)
    {
        conn->state = state;
        peer_->state = state;
        bgpFsmQueueEvent(conn, event);
        HandleOneEvent();
    }

    // The messages the connection queued, as "O", "K", "R" or "N<code>/<subcode>".
    std::string Messages(bgpConnT *conn, bool notifications = true)
    {
        std::string text;
        for (const bgpBytesT &message : Sent(conn)) {
            if (!notifications && message[18] == BGP_MSG_NOTIFICATION)
                continue;
            if (!text.empty())
                text += ' ';
            switch (message[18]) {
            case BGP_MSG_OPEN: text += 'O'; break;
            case BGP_MSG_KEEPALIVE: text += 'K'; break;
            case BGP_MSG_ROUTE_REFRESH: text += 'R'; break;
            default: text += "N" + std::to_string(message[19]) + "/" + std::to_string(message[20]); break;
            }
        }
        return text;
    }

    bgpPeerT *peer_ = nullptr;
};

constexpr uint32_t I_f = BGP_STATE_IDLE;
constexpr uint32_t C_f = BGP_STATE_CONNECT;
constexpr uint32_t A_f = BGP_STATE_ACTIVE;
constexpr uint32_t S_f = BGP_STATE_OPEN_SENT;
constexpr uint32_t F_f = BGP_STATE_OPEN_CONFIRM;
constexpr uint32_t E_f = BGP_STATE_ESTABLISHED;
constexpr uint32_t EVENT_COUNT_f = 18;
// A row for every event of the state that no other row of it names.
constexpr uint32_t ANY_f = 0xFFFF;

// Which connections a row is for.
enum kindT : uint8_t { BOTH_f, ACTIVE_f, PASSIVE_f };

// One row of the state machine: in `state`, `event` on a connection of
// `kind` ends in `next`, having queued `sent` (messages as "O", "K" or
// "N<code>/<subcode>"), released the connection or not, left running the
// timers named in `timers` (H hold, K keepalive, R connect retry, S the
// peer's restart) and queued STOP for the other connection or not. The
// error stored before the event is 2/2 unless `stored` is given, and the
// restart timer runs before it when `restartBefore`.
struct fsmRowT {
    uint32_t state;
    uint32_t event;
    kindT kind;
    uint32_t next;
    const char *sent;
    bool released;
    const char *timers;
    bool stopsOther = false;
    uint8_t storedCode = BGP_ERR_OPEN;
    uint8_t storedSubcode = BGP_SUB_BAD_PEER_AS;
    bool restartBefore = false;
};

// Every (state, event) pair, with the connections' differences: the named
// rows, and each state's ANY_f row for the rest. A fall to Idle with the
// other connection Idle starts the restart, unless by STOP or TRANSPORT
// COLLISION.
const fsmRowT FSM_ROWS_f[] = {
    {I_f, BGP_EV_START, ACTIVE_f, C_f, "", false, "R"},
    {I_f, BGP_EV_START, PASSIVE_f, C_f, "", false, ""},
    {I_f, BGP_EV_STOP, BOTH_f, I_f, "", false, "", false, BGP_ERR_OPEN, BGP_SUB_BAD_PEER_AS, true},
    {I_f, ANY_f, BOTH_f, I_f, "", false, ""},

    {C_f, BGP_EV_START, BOTH_f, C_f, "", false, ""},
    {C_f, BGP_EV_STOP, BOTH_f, I_f, "", true, ""},
    {C_f, BGP_EV_TRANSPORT_COLLISION, BOTH_f, I_f, "", true, ""},
    {C_f, BGP_EV_TRANSPORT_OPEN_FAIL, ACTIVE_f, A_f, "", false, "R"},
    {C_f, BGP_EV_TRANSPORT_OPEN_FAIL, PASSIVE_f, A_f, "", false, ""},
    {C_f, BGP_EV_TRANSPORT_OPEN, BOTH_f, S_f, "O", false, "H"},
    {C_f, BGP_EV_CONNECT_RETRY_TMR_EXP, ACTIVE_f, C_f, "", false, "R"},
    {C_f, BGP_EV_CONNECT_RETRY_TMR_EXP, PASSIVE_f, C_f, "", false, ""},
    {C_f, ANY_f, BOTH_f, I_f, "", true, "S"},

    {A_f, BGP_EV_START, BOTH_f, A_f, "", false, ""},
    {A_f, BGP_EV_STOP, BOTH_f, I_f, "", true, ""},
    {A_f, BGP_EV_TRANSPORT_COLLISION, BOTH_f, I_f, "", true, ""},
    {A_f, BGP_EV_TRANSPORT_OPEN, BOTH_f, S_f, "O", false, "H"},
    {A_f, BGP_EV_CONNECT_RETRY_TMR_EXP, ACTIVE_f, C_f, "", false, "R"},
    {A_f, BGP_EV_CONNECT_RETRY_TMR_EXP, PASSIVE_f, A_f, "", false, ""},
    {A_f, ANY_f, BOTH_f, I_f, "", true, "S"},

    {S_f, BGP_EV_START, BOTH_f, S_f, "", false, "H"},
    {S_f, BGP_EV_STOP, BOTH_f, I_f, "N6/0", true, ""},
    {S_f, BGP_EV_TRANSPORT_COLLISION, BOTH_f, I_f, "N6/0", true, ""},
    {S_f, BGP_EV_MSG_HEADER_ERR, BOTH_f, I_f, "N1/2", true, "S", false, BGP_ERR_HEADER, BGP_SUB_BAD_LENGTH},
    {S_f, BGP_EV_OPEN_MSG_ERR, BOTH_f, I_f, "N2/2", true, "S"},
    {S_f, BGP_EV_OPEN_MSG_RCV, BOTH_f, F_f, "K", false, "HK"},
    {S_f, BGP_EV_TRANSPORT_CLOSED, ACTIVE_f, A_f, "", false, "R"},
    {S_f, BGP_EV_TRANSPORT_CLOSED, PASSIVE_f, A_f, "", false, ""},
    {S_f, BGP_EV_HOLD_TMR_EXP, BOTH_f, I_f, "N4/0", true, "S"},
    {S_f, ANY_f, BOTH_f, I_f, "", true, "S"},

    {F_f, BGP_EV_START, BOTH_f, F_f, "", false, "HK"},
    {F_f, BGP_EV_STOP, BOTH_f, I_f, "N6/0", true, ""},
    {F_f, BGP_EV_MSG_HEADER_ERR, BOTH_f, I_f, "N1/1", true, "S", false, BGP_ERR_HEADER, BGP_SUB_NOT_SYNCHRONISED},
    {F_f, BGP_EV_OPEN_MSG_ERR, BOTH_f, I_f, "N2/6", true, "S", false, BGP_ERR_OPEN, BGP_SUB_BAD_HOLD_TIME},
    {F_f, BGP_EV_KEEP_ALIVE_MSG_RCV, BOTH_f, E_f, "", false, "HK", true},
    {F_f, BGP_EV_HOLD_TMR_EXP, BOTH_f, I_f, "N4/0", true, "S"},
    {F_f, BGP_EV_KEEP_ALIVE_TMR_EXP, BOTH_f, F_f, "K", false, "HK"},
    {F_f, BGP_EV_TRANSPORT_COLLISION, BOTH_f, I_f, "N6/0", true, ""},  // the collision's loser says so
    {F_f, ANY_f, BOTH_f, I_f, "", true, "S"},

    {E_f, BGP_EV_START, BOTH_f, E_f, "", false, "HK"},
    {E_f, BGP_EV_KEEP_ALIVE_MSG_RCV, BOTH_f, E_f, "", false, "HK"},
    {E_f, BGP_EV_UPDATE_MSG_RCV, BOTH_f, E_f, "", false, "HK"},
    {E_f, BGP_EV_UPDATE_MSG_SENT, BOTH_f, E_f, "", false, "HK"},
    {E_f, BGP_EV_KEEP_ALIVE_TMR_EXP, BOTH_f, E_f, "K", false, "HK"},
    // Invalid NEXT_HOP is only logged; any other UPDATE error ends the session.
    {E_f, BGP_EV_UPDATE_MSG_ERR, ACTIVE_f, E_f, "", false, "HK", false, BGP_ERR_UPDATE, 8},
    {E_f, BGP_EV_UPDATE_MSG_ERR, PASSIVE_f, I_f, "N3/1", true, "S", false, BGP_ERR_UPDATE, 1},
    {E_f, BGP_EV_STOP, BOTH_f, I_f, "N6/0", true, ""},
    {E_f, BGP_EV_MSG_HEADER_ERR, BOTH_f, I_f, "N1/3", true, "S", false, BGP_ERR_HEADER, BGP_SUB_BAD_TYPE},
    {E_f, BGP_EV_HOLD_TMR_EXP, BOTH_f, I_f, "N4/0", true, "S"},
    {E_f, BGP_EV_TRANSPORT_COLLISION, BOTH_f, I_f, "", true, ""},
    {E_f, ANY_f, BOTH_f, I_f, "", true, "S"},
};

bool rowFits_f(const fsmRowT &row, uint32_t state, uint32_t event, bool passive)
{
    return row.state == state && row.event == event &&
           (row.kind == BOTH_f || (row.kind == PASSIVE_f) == passive);
}

// The row for the pair: the one naming the event, else the state's ANY_f row.
const fsmRowT &rowOf_f(uint32_t state, uint32_t event, bool passive)
{
    for (const fsmRowT &row : FSM_ROWS_f) {
        if (rowFits_f(row, state, event, passive))
            return row;
    }
    for (const fsmRowT &row : FSM_ROWS_f) {
        if (rowFits_f(row, state, ANY_f, passive))
            return row;
    }
    return FSM_ROWS_f[0];
}

TEST_F(bgpFsmTest, StateEventTable)
{
    VlanNetwork(1, UNIT_f, 0xFFFFFF00);
    for (uint32_t state = I_f; state <= E_f; ++state) {
        for (uint32_t event = 0; event < EVENT_COUNT_f; ++event) {
            for (const bool passive : {false, true}) {
                const fsmRowT &row = rowOf_f(state, event, passive);
                SCOPED_TRACE(std::string(bgpFsmStateName(state)) + " " + bgpFsmEventName(event) +
                             (passive ? " passive" : " active"));
                bgpConnT *conn = passive ? &peer_->passive : &peer_->active;
                bgpConnT *other = passive ? &peer_->active : &peer_->passive;
                peer_->errorCode = row.storedCode;
                peer_->errorSubcode = row.storedSubcode;
                peer_->negotiatedHoldTime = 3;
                peer_->negotiatedKeepAlive = 1;
                peer_->receivedHoldTime = 3;
                peer_->remoteBgpId = ipgAddr(198, 18, 0, 2);
                // The state as the exchange so far left it: the timers of
                // the OPEN exchange running, received bytes not yet cut.
                if (state >= S_f) {
                    bgpPeerRestartTimer(conn, BGP_TIMER_HOLD);
                    if (state >= F_f)
                        bgpPeerRestartTimer(conn, BGP_TIMER_KEEPALIVE);
                }
                if (state == E_f)
                    peer_->connInUse = conn;
                if (row.restartBefore) {
                    utlTimerTimeoutSet(&peer_->restartTimer, BGP_RESTART_TICKS);
                    utlTimerStart(&peer_->restartTimer);
                }
                conn->rxChain = static_cast<switchPktT *>(monoAppBufferGet());
                conn->rxChain->nextBuffer = nullptr;
                const uint32_t notifications = peer_->totalCounters[BGP_OUT_NOTIFICATION];
                Drive(conn, state, event);
                EXPECT_EQ(conn->state, row.next);
                // A NOTIFICATION goes before the release empties the queues:
                // it is seen by its count and the error it carried.
                std::string sent = Messages(conn, false);
                if (peer_->totalCounters[BGP_OUT_NOTIFICATION] != notifications)
                    sent = "N" + std::to_string(peer_->errorCode) + "/" + std::to_string(peer_->errorSubcode);
                EXPECT_EQ(sent, row.sent);
                EXPECT_EQ(conn->rxChain == nullptr, row.released) << "released";
                const std::string timers = row.timers;
                EXPECT_EQ(utlTimerIsRunning(&conn->holdTimer) != 0, timers.find('H') != std::string::npos)
                    << "hold timer";
                EXPECT_EQ(utlTimerIsRunning(&conn->keepAliveTimer) != 0, timers.find('K') != std::string::npos)
                    << "keepalive timer";
                EXPECT_EQ(utlTimerIsRunning(&peer_->active.connectRetryTimer) != 0,
                          timers.find('R') != std::string::npos)
                    << "connect retry timer";
                EXPECT_EQ(utlTimerIsRunning(&peer_->restartTimer) != 0, timers.find('S') != std::string::npos)
                    << "restart timer";
                if (timers.find('S') != std::string::npos) {
                    EXPECT_EQ(peer_->restartTimer.timeout, BGP_RESTART_TICKS);
                }
                std::vector<bgpEventT> raised;
                if (row.stopsOther)
                    raised.emplace_back(other, BGP_EV_STOP);
                EXPECT_EQ(Events(), raised);
                // Leave both connections Idle and quiet for the next pair.
                utlTimerStop(&peer_->restartTimer);
                bgpPeerReleaseResources(&peer_->active);
                bgpPeerReleaseResources(&peer_->passive);
                peer_->active.state = peer_->passive.state = BGP_STATE_IDLE;
                peer_->state = BGP_STATE_IDLE;
                peer_->connInUse = nullptr;
                bgpProcessRunnable_g = 0;
            }
        }
    }
}

TEST_F(bgpFsmTest, ReachingEstablishedStopsTheOtherConnection)
{
    VlanNetwork(1, UNIT_f, 0xFFFFFF00);
    bgpFsmQueueEvent(&peer_->active, BGP_EV_KEEP_ALIVE_TMR_EXP);
    peer_->sessionCounters[BGP_IN_OPEN] = 5;
    peer_->sessionCounters[BGP_IN_ROUTE_REFRESH] = 2;
    Drive(&peer_->passive, F_f, BGP_EV_KEEP_ALIVE_MSG_RCV);
    // The first event handled was the active connection's; run the passive's.
    HandleOneEvent();
    EXPECT_EQ(peer_->passive.state, E_f);
    EXPECT_EQ(peer_->state, E_f);
    EXPECT_EQ(peer_->connInUse, &peer_->passive);
    EXPECT_EQ(peer_->localAddress, UNIT_f);
    EXPECT_EQ(peer_->establishedTransitions, 1u);
    EXPECT_EQ(peer_->sessionCounters[BGP_IN_OPEN], 0u);
    EXPECT_EQ(peer_->sessionCounters[BGP_IN_ROUTE_REFRESH], 2u);
    // Table synchronisation is asked for; the main loop may already have
    // run it over the empty table, which ends it at once.
    EXPECT_TRUE((peer_->updateFlags & BGP_UPDATE_SOFT_OUT) != 0 ||
                bgpProcessStartsGet(BGP_PROC_FLAG_UNSYNCED_PEERS) != 0);
    EXPECT_TRUE(Scheduled(BGP_PROC_FLAG_UNSYNCED_PEERS));
    EXPECT_EQ(Events(), (std::vector<bgpEventT>{{&peer_->active, BGP_EV_STOP}}))
        << "the other connection's pending events are dropped and STOP queued";

    peer_->passive.state = E_f;
    Drive(&peer_->passive, E_f, BGP_EV_HOLD_TMR_EXP);
    EXPECT_EQ(peer_->state, I_f);
    EXPECT_EQ(peer_->connInUse, nullptr);
    EXPECT_NE(peer_->updateFlags & BGP_UPDATE_PENDING, 0u);
    EXPECT_TRUE(Scheduled(BGP_PROC_DELETE_ALL_FROM_PEER));
}

TEST_F(bgpFsmTest, NoRouteToThePeerRefusesTheSessionWithCease)
{
    Drive(&peer_->active, F_f, BGP_EV_KEEP_ALIVE_MSG_RCV);
    EXPECT_EQ(peer_->active.state, I_f);
    EXPECT_EQ(peer_->totalCounters[BGP_OUT_NOTIFICATION], 1u);
    EXPECT_EQ(peer_->errorCode, BGP_ERR_CEASE);
}

TEST_F(bgpFsmTest, NegotiatedTimesAreTheSmallerOffers)
{
    const struct {
        uint32_t holdTime, keepAlive, offered, hold, keep;
        bool timers;
    } cases[] = {
        {90, 30, 3, 3, 1, true},
        {60, 30, 180, 60, 20, true},
        {90, 30, 0, 0, 0, false},
    };
    for (const auto &c : cases) {
        peer_->config.policy->holdTime = c.holdTime;
        peer_->config.policy->keepAlive = c.keepAlive;
        peer_->receivedHoldTime = c.offered;
        peer_->negotiatedKeepAlive = 0;
        Drive(&peer_->active, S_f, BGP_EV_OPEN_MSG_RCV);
        EXPECT_EQ(peer_->active.state, F_f);
        EXPECT_EQ(peer_->negotiatedHoldTime, c.hold);
        EXPECT_EQ(peer_->negotiatedKeepAlive, c.keep);
        EXPECT_EQ(utlTimerIsRunning(&peer_->active.holdTimer) != 0, c.timers);
        EXPECT_EQ(utlTimerIsRunning(&peer_->active.keepAliveTimer) != 0, c.timers);
        if (c.timers) {
            EXPECT_EQ(peer_->active.holdTimer.timeout, c.hold * 10);
        }
        bgpPeerReleaseResources(&peer_->active);
    }
    // Without a hold time nothing keeps the session alive by timer.
    Drive(&peer_->active, E_f, BGP_EV_KEEP_ALIVE_TMR_EXP);
    EXPECT_EQ(Messages(&peer_->active), "");
    Drive(&peer_->active, E_f, BGP_EV_KEEP_ALIVE_MSG_RCV);
    EXPECT_EQ(utlTimerIsRunning(&peer_->active.holdTimer), 0u);
}

// An OPEN on one connection while the other is in Open Confirm: the higher
// BGP identifier keeps its connection; with equal ones the receiver goes.
TEST_F(bgpFsmTest, CollisionKeepsTheHigherIdentifiersConnection)
{
    const struct {
        uint32_t local, remote;
        bool thisLoses;
    } cases[] = {
        {ipgAddr(198, 18, 0, 9), ipgAddr(198, 18, 0, 2), true},
        {ipgAddr(198, 18, 0, 1), ipgAddr(198, 18, 0, 2), false},
        {ipgAddr(198, 18, 0, 2), ipgAddr(198, 18, 0, 2), true},
    };
    for (const auto &c : cases) {
        bgpGlobal_g.routerId = c.local;
        peer_->remoteBgpId = c.remote;
        peer_->receivedHoldTime = 3;
        peer_->active.state = F_f;
        peer_->passive.state = S_f;
        bgpFsmQueueEvent(&peer_->passive, BGP_EV_OPEN_MSG_RCV);
        HandleOneEvent();
        bgpConnT *loser = c.thisLoses ? &peer_->passive : &peer_->active;
        EXPECT_EQ(peer_->passive.state, c.thisLoses ? S_f : F_f);
        EXPECT_EQ(Events(), (std::vector<bgpEventT>{{loser, BGP_EV_TRANSPORT_COLLISION}}));
        Sent(&peer_->passive);
    }
    // The loser sends Cease and goes Idle without a restart.
    peer_->active.state = F_f;
    Drive(&peer_->passive, S_f, BGP_EV_TRANSPORT_COLLISION);
    EXPECT_EQ(peer_->passive.state, I_f);
    EXPECT_EQ(peer_->totalCounters[BGP_OUT_NOTIFICATION], 1u);
    EXPECT_EQ(peer_->errorCode, BGP_ERR_CEASE);
    EXPECT_EQ(utlTimerIsRunning(&peer_->restartTimer), 0u);
    // An OPEN while the other connection is Established is no collision.
    peer_->active.state = E_f;
    peer_->passive.state = S_f;
    bgpFsmQueueEvent(&peer_->passive, BGP_EV_OPEN_MSG_RCV);
    HandleOneEvent();
    EXPECT_EQ(peer_->passive.state, F_f);
    EXPECT_TRUE(Events().empty());
}

TEST_F(bgpFsmTest, RestartWaitsForBothConnectionsAndStopEndsIt)
{
    peer_->passive.state = S_f;
    Drive(&peer_->active, C_f, BGP_EV_HOLD_TMR_EXP);
    EXPECT_EQ(utlTimerIsRunning(&peer_->restartTimer), 0u) << "the passive connection is still past Active";
    peer_->passive.state = A_f;
    Drive(&peer_->active, C_f, BGP_EV_HOLD_TMR_EXP);
    ASSERT_NE(utlTimerIsRunning(&peer_->restartTimer), 0u);
    EXPECT_EQ(peer_->restartTimer.timeout, BGP_RESTART_TICKS);
    Drive(&peer_->active, I_f, BGP_EV_STOP);
    EXPECT_EQ(utlTimerIsRunning(&peer_->restartTimer), 0u) << "STOP in Idle stops the restart";
}

// The events a reset queues, and those they raise, are all handled in
// order within one pass.
TEST_F(bgpFsmTest, ServiceHandlesQueuedEventsInOrderWithinAPass)
{
    if (!OnePassWithinBudget([this] { bgpPeerReset(peer_); }))
        GTEST_SKIP() << "every pass ran past the row budget: the machine is too loaded to show it";
    EXPECT_EQ(bgpWork_g & BGP_WORK_FSM_EVENT, 0u);
    EXPECT_EQ(peer_->active.state, C_f) << "STOP, STOP, START, START";
    EXPECT_EQ(peer_->passive.state, C_f);
}

// The traces indent each traced operation's lines by its nesting; the
// state change is logged in two lines and, with the option STATE, shown on
// the peer's debug output.
TEST_F(bgpFsmTest, TracesNestAndStateChangesAreLogged)
{
    cmdDriverDiscard();
    bgpTraceOn(16);
    peer_->config.traceOutput = 16;
    peer_->config.debugOutput = 16;
    peer_->config.debugOptions = 0x1;
    peer_->active.state = C_f;
    peer_->state = C_f;
    bgpFsmQueueEvent(&peer_->active, BGP_EV_TRANSPORT_OPEN_FAIL);
    HandleOneEvent();
    const cmdDriverResultT result = cmdDriverCollect();
    bgpTraceOff();
    const std::vector<std::string> lines = ipgLinesOf(result.text(16));
    ASSERT_EQ(lines.size(), 7u) << result.text(16);
    EXPECT_EQ(lines[0].rfind("bgpFsmQueueEvent: connPt=", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(" event=TRANSPORT OPEN FAIL"), std::string::npos);
    EXPECT_EQ(lines[1].rfind("bgpFsmHandleEvent: eventPt=", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind(" bgpFsmConnectState: connPt=", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3].rfind("  bgpPeerRestartTimer: connPt=", 0), 0u) << lines[3];
    EXPECT_NE(lines[3].find(", timer=CONNECT RETRY TIMER"), std::string::npos) << lines[3];
    EXPECT_EQ(lines[4],
              "  bgpFsmChangeState: peer: 198.18.1.2 conn: ACTIVE event: TRANSPORT OPEN FAIL newState: Active");
    EXPECT_EQ(lines[5], "Peer=198.18.1.2 Connection=ACTIVE Current State=Connect");
    EXPECT_EQ(lines[6], "New State=Active, event=TRANSPORT OPEN FAIL");
    EXPECT_EQ(bgpGlobal_g.traceDepth, 0u);
    std::vector<std::string> logs;
    for (const logRecordedT &log : result.logs) {
        if (log.module == BGP_MODULE_ID)
            logs.push_back(log.text);
    }
    EXPECT_EQ(logs, (std::vector<std::string>{"BGP Peer 198.18.1.2 state change: state Connect,",
                                              "event TRANSPORT OPEN FAIL -> state Active"}));
}

// With the option STATE a fall back to Idle tells of the restart.
TEST_F(bgpFsmTest, RestartIsShownWithStateDebug)
{
    cmdDriverDiscard();
    peer_->config.debugOutput = 16;
    peer_->config.debugOptions = 0x1;
    peer_->remoteBgpId = R1_f;
    Drive(&peer_->active, C_f, BGP_EV_HOLD_TMR_EXP);
    const std::string text = cmdDriverCollect().text(16);
    EXPECT_NE(text.find("Restarting Peer 198.18.1.2 in 60 seconds\r\n"), std::string::npos) << text;
}

}  // namespace
