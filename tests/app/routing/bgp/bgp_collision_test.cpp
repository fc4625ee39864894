// Both sides connecting at once: the connection the side with the higher
// BGP identifier opened stays, whichever connection the OPEN arrives on
// second, so that the peer (which keeps that one too) and the router never
// close both. The loser in Open Confirm ends with Cease and no restart.
#include <gtest/gtest.h>

#include <vector>

#include "bgp_unit.h"
#include "ipg.h"

namespace {

constexpr uint32_t R1_f = ipgAddr(198, 18, 1, 2);
constexpr uint32_t LOW_f = ipgAddr(198, 18, 0, 1);
constexpr uint32_t HIGH_f = ipgAddr(198, 18, 0, 2);

class bgpCollisionTest : public bgpTest {
protected:
    void SetUp() override
    {
        bgpTest::SetUp();
        peer_ = Peer(R1_f, 65002);
        ASSERT_NE(peer_, nullptr);
        bgpPeerEnable(peer_);
        Events();
    }
    bgpPeerT *peer_ = nullptr;
};

TEST_F(bgpCollisionTest, ConnectionOpenedByTheHigherIdentifierStays)
{
    const struct {
        bool onActive;  // the OPEN arrives on the active connection, the passive one in Open Confirm
        uint32_t local, remote;
        bool passiveStays;
    } cases[] = {
        {true, LOW_f, HIGH_f, true},    // the peer's identifier is higher: its connection stays
        {true, HIGH_f, LOW_f, false},   // the router's is higher: its own connection stays
        {false, LOW_f, HIGH_f, true},
        {false, HIGH_f, LOW_f, false},
        {true, HIGH_f, HIGH_f, true},   // equal: the connection that received the OPEN goes
        {false, HIGH_f, HIGH_f, false},
    };
    for (const auto &c : cases) {
        bgpConnT *receiver = c.onActive ? &peer_->active : &peer_->passive;
        bgpConnT *confirmed = c.onActive ? &peer_->passive : &peer_->active;
        bgpGlobal_g.routerId = c.local;
        peer_->remoteBgpId = c.remote;
        peer_->receivedHoldTime = 3;
        confirmed->state = BGP_STATE_OPEN_CONFIRM;
        receiver->state = BGP_STATE_OPEN_SENT;
        bgpFsmQueueEvent(receiver, BGP_EV_OPEN_MSG_RCV);
        HandleOneEvent();
        bgpConnT *loser = c.passiveStays ? &peer_->active : &peer_->passive;
        EXPECT_EQ(Events(), (std::vector<bgpEventT>{{loser, BGP_EV_TRANSPORT_COLLISION}}))
            << "OPEN on the " << (c.onActive ? "active" : "passive") << " connection, local " << c.local
            << " remote " << c.remote;
        EXPECT_EQ(receiver->state, loser == receiver ? BGP_STATE_OPEN_SENT : BGP_STATE_OPEN_CONFIRM);
        Sent(receiver);
    }
}

TEST_F(bgpCollisionTest, LoserInOpenConfirmSendsCeaseAndIsNotRestarted)
{
    peer_->passive.state = BGP_STATE_OPEN_SENT;
    peer_->active.state = BGP_STATE_OPEN_CONFIRM;
    peer_->state = BGP_STATE_OPEN_CONFIRM;
    peer_->errorCode = BGP_ERR_OPEN;
    peer_->errorSubcode = BGP_SUB_BAD_PEER_AS;
    bgpFsmQueueEvent(&peer_->active, BGP_EV_TRANSPORT_COLLISION);
    HandleOneEvent();
    EXPECT_EQ(peer_->active.state, BGP_STATE_IDLE);
    // The NOTIFICATION went before the release emptied the queue: seen by
    // its count and the error it carried.
    EXPECT_EQ(peer_->totalCounters[BGP_OUT_NOTIFICATION], 1u);
    EXPECT_EQ(peer_->errorCode, BGP_ERR_CEASE);
    EXPECT_EQ(peer_->errorSubcode, 0u);
    EXPECT_EQ(utlTimerIsRunning(&peer_->restartTimer), 0u);
}

// The loser's Cease is handled between the winner's bad message and the
// winner's own NOTIFICATION: that one still carries the message's error.
TEST_F(bgpCollisionTest, LosersCeaseLeavesTheWinnersPendingErrorAlone)
{
    peer_->passive.state = BGP_STATE_OPEN_CONFIRM;
    peer_->active.state = BGP_STATE_OPEN_CONFIRM;
    peer_->state = BGP_STATE_OPEN_CONFIRM;
    bgpFsmQueueEvent(&peer_->active, BGP_EV_TRANSPORT_COLLISION);
    Receive(&peer_->passive, bgpMessage(BGP_MSG_KEEPALIVE, {0, 0, 0, 0}));  // a KEEPALIVE of 23 bytes
    bgpMainService();
    bgpMainService();
    EXPECT_EQ(peer_->active.state, BGP_STATE_IDLE);
    EXPECT_EQ(peer_->passive.state, BGP_STATE_IDLE);
    EXPECT_EQ(peer_->totalCounters[BGP_OUT_NOTIFICATION], 2u);
    EXPECT_EQ(peer_->errorCode, BGP_ERR_HEADER);
    EXPECT_EQ(peer_->errorSubcode, BGP_SUB_BAD_LENGTH);
    ASSERT_EQ(peer_->notificationDataLength, 2u);
    EXPECT_EQ(peer_->notificationData[0], 0u);
    EXPECT_EQ(peer_->notificationData[1], 23u);
}

}  // namespace
