// A peer that falls back waits a minute before its restart; a peer that is
// back up meanwhile, through the connection the peer opened to its
// listener, is not restarted: the restart would start the active
// connection beside the session and retry it every connect-retry time.
#include <gtest/gtest.h>

#include "bgp_unit.h"
#include "ipg.h"

namespace {

constexpr uint32_t R1_f = ipgAddr(198, 18, 1, 2);
constexpr uint32_t UNIT_f = ipgAddr(198, 18, 1, 1);

class bgpRestartTest : public bgpTest {};

TEST_F(bgpRestartTest, SessionBackUpThroughThePassiveConnectionStopsTheRestart)
{
    bgpPeerT *peer = Peer(R1_f, 65002);
    ASSERT_NE(peer, nullptr);
    VlanNetwork(1, UNIT_f, 0xFFFFFF00);
    bgpPeerEnable(peer);
    Events();
    // The session ends on the active connection with the passive one Active:
    // the restart timer runs.
    peer->active.state = BGP_STATE_ESTABLISHED;
    peer->passive.state = BGP_STATE_ACTIVE;
    peer->state = BGP_STATE_ESTABLISHED;
    bgpFsmQueueEvent(&peer->active, BGP_EV_HOLD_TMR_EXP);
    bgpMainService();
    ASSERT_EQ(peer->active.state, BGP_STATE_IDLE);
    ASSERT_NE(utlTimerIsRunning(&peer->restartTimer), 0u);
    Events();
    // The peer's own connection reaches Established before the minute ends.
    peer->passive.state = BGP_STATE_OPEN_CONFIRM;
    peer->state = BGP_STATE_OPEN_CONFIRM;
    bgpFsmQueueEvent(&peer->passive, BGP_EV_KEEP_ALIVE_MSG_RCV);
    bgpMainService();
    ASSERT_EQ(peer->state, BGP_STATE_ESTABLISHED);
    EXPECT_EQ(utlTimerIsRunning(&peer->restartTimer), 0u);
    // The STOP for the Idle active connection leaves it Idle and starts nothing.
    bgpMainService();
    EXPECT_EQ(peer->active.state, BGP_STATE_IDLE);
    EXPECT_EQ(utlTimerIsRunning(&peer->active.connectRetryTimer), 0u);
    EXPECT_TRUE(Events().empty());
}

}  // namespace
