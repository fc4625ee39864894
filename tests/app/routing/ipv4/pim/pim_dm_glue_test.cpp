// What the receive path and the data path hand to dense mode: the records
// a message or a packet makes and keeps (a State Refresh learns its (S,G),
// a Prune between two other routers makes the records only to look up the
// source's RPF and leaves nothing behind when it does not concern this
// router), the State Refresh TTL taken from a directly connected source's
// data, and the messages the dense-mode machines answer with.
#include <gtest/gtest.h>

#include "ipgbytes.h"
#include "ipgmrout.h"
#include "ipgmroutinterop.h"
#include "pim4msg.h"
#include "pim_dm_bodies.h"
#include "pim_dm_fixture.h"

namespace {

constexpr uint32_t GROUP_f = 0xEF040404;       // 239.4.4.4
constexpr uint32_t REMOTE_NET_f = 0xC6130100;  // 198.19.1.0/24, behind the upstream neighbour
constexpr uint32_t REMOTE_f = REMOTE_NET_f | 7;

class pimDmGlueTest : public pimDmTest {
protected:
    // vlan10 toward the sources behind its neighbours .2 and .3 (.2 the
    // gateway), vlan20 a LAN with the downstream neighbour .2, vlan30 hosts.
    void SetUp() override
    {
        pimDmTest::SetUp();
        up_ = Dense(10);
        lan_ = Dense(20);
        hosts_ = Dense(30);
        for (pim4InterfaceT *pimInt : {up_, lan_, hosts_})
            pimInt->stateRefreshCapable = 1;
        rpf_ = Nbr(up_, Peer(up_, 2));
        other_ = Nbr(up_, Peer(up_, 3));
        down_ = Nbr(lan_, Peer(lan_, 2));
        ASSERT_NE(RouteVia(REMOTE_NET_f, up_, Peer(up_, 2)), nullptr);
        Sent();
        Traced();
    }
    static uint32_t Counts() { return pim4Dm_g.starGCount + pim4Dm_g.sourceCount; }
    // The (S,G) of the remote source, made as data would make it.
    static pim4dmSGT *SG(uint32_t group = GROUP_f)
    {
        pim4dmSGT *sg = pim4dmSGFindOrCreate(REMOTE_f, group);
        EXPECT_NE(sg, nullptr);
        return sg;
    }
    // A Join/Prune from the neighbour on its interface naming `upstream`.
    static void JoinPrune(const pim4NbrT *from, uint32_t upstream, uint32_t group, bool join)
    {
        Receive(from->pimInterface, from->address, PIM4_ALL_PIM_ROUTERS,
                Message(PIM4_TYPE_JOIN_PRUNE, pimDmJoinPruneBody(upstream, REMOTE_f, group, join)));
    }
    // A Graft or Graft-Ack from the neighbour to its interface's address.
    static void Graft(const pim4NbrT *from, uint32_t type, uint32_t group)
    {
        const uint32_t own = from->pimInterface->address;
        Receive(from->pimInterface, from->address, own, Message(type, pimDmGraftBody(own, REMOTE_f, group)));
    }
    // The messages of the type sent since the last take, by interface.
    static std::vector<uint32_t> OutOn(uint32_t type)
    {
        std::vector<uint32_t> interfaces;
        for (const pimSentT &sent : SentOfType(type))
            interfaces.push_back(sent.ifIndex);
        return interfaces;
    }

    pim4InterfaceT *up_ = nullptr;
    pim4InterfaceT *lan_ = nullptr;
    pim4InterfaceT *hosts_ = nullptr;
    pim4NbrT *rpf_ = nullptr;
    pim4NbrT *other_ = nullptr;
    pim4NbrT *down_ = nullptr;
};

TEST_F(pimDmGlueTest, APruneBetweenOtherRoutersLeavesNoRecordsUnlessItNamesRpfPrime)
{
    // Prune(S,G) from .3 to .2, the RPF neighbour: the (S,G) stays for the
    // upstream machine's override.
    Receive(up_, other_->address, PIM4_ALL_PIM_ROUTERS,
            Message(PIM4_TYPE_JOIN_PRUNE, pimDmJoinPruneBody(rpf_->address, REMOTE_f, GROUP_f, false)));
    pim4dmSGT *sg = pim4dmSGFind(REMOTE_f, GROUP_f);
    ASSERT_NE(sg, nullptr);
    EXPECT_EQ(pim4dmRPFPrimeGet(sg), rpf_);

    // From .2 to .3, for another source: not this router's upstream, so what
    // was made for the look-up goes again; the known (S,G) is untouched.
    const uint32_t before = Counts();
    Receive(up_, rpf_->address, PIM4_ALL_PIM_ROUTERS,
            Message(PIM4_TYPE_JOIN_PRUNE, pimDmJoinPruneBody(other_->address, REMOTE_f + 1, GROUP_f + 1, false)));
    EXPECT_EQ(Counts(), before);
    EXPECT_EQ(pim4dmSGFind(REMOTE_f + 1, GROUP_f + 1), nullptr);
    Receive(up_, rpf_->address, PIM4_ALL_PIM_ROUTERS,
            Message(PIM4_TYPE_JOIN_PRUNE, pimDmJoinPruneBody(other_->address, REMOTE_f, GROUP_f, false)));
    EXPECT_EQ(pim4dmSGFind(REMOTE_f, GROUP_f), sg);

    // Joins and Prunes for this router make nothing: an unknown (S,G) ends
    // the message.
    Receive(lan_, down_->address, PIM4_ALL_PIM_ROUTERS,
            Message(PIM4_TYPE_JOIN_PRUNE, pimDmJoinPruneBody(lan_->address, REMOTE_f + 2, GROUP_f, false)));
    Receive(lan_, down_->address, PIM4_ALL_PIM_ROUTERS,
            Message(PIM4_TYPE_JOIN_PRUNE, pimDmJoinPruneBody(lan_->address, REMOTE_f + 2, GROUP_f, true)));
    EXPECT_EQ(pim4dmSGFind(REMOTE_f + 2, GROUP_f), nullptr);
    EXPECT_EQ(Count(lan_, PIM4_CNT_BAD, 3), 0u);
}

TEST_F(pimDmGlueTest, AStateRefreshLearnsItsSGAndOnlyRpfPrimeIsHeardOnTheRpfInterface)
{
    Receive(up_, other_->address, PIM4_ALL_PIM_ROUTERS,
            Message(PIM4_TYPE_STATE_REFRESH, pimDmRefreshBody(REMOTE_f, GROUP_f, REMOTE_f, 8, 0)));
    EXPECT_NE(pim4dmSGFind(REMOTE_f, GROUP_f), nullptr) << "made before the reverse-path check";
    EXPECT_TRUE(Has(Traced(), "PIM4 drop State Refresh on RPF int to Src BUT not from RPF nbr to Src"));
    EXPECT_EQ(Count(up_, PIM4_CNT_BAD, 8), 1u);

    Receive(lan_, down_->address, PIM4_ALL_PIM_ROUTERS,
            Message(PIM4_TYPE_STATE_REFRESH, pimDmRefreshBody(REMOTE_f, GROUP_f, REMOTE_f, 8, 0)));
    EXPECT_TRUE(Has(Traced(), "PIM4 Rx State Refresh not on RPF int to Src"));
    EXPECT_TRUE(SentOfType(PIM4_TYPE_STATE_REFRESH).empty()) << "forwarded only from RPF'(S,G)";

    Receive(up_, rpf_->address, PIM4_ALL_PIM_ROUTERS,
            Message(PIM4_TYPE_STATE_REFRESH, pimDmRefreshBody(REMOTE_f, GROUP_f + 1, REMOTE_f, 0, 0)));
    EXPECT_TRUE(Has(Traced(), "PIM4 drop State Refresh TTL(SRM) == 0"));
    EXPECT_EQ(Count(up_, PIM4_CNT_BAD, 8), 2u);

    // An interface that cannot take State Refresh still learns the (S,G).
    hosts_->stateRefreshCapable = 0;
    Receive(up_, rpf_->address, PIM4_ALL_PIM_ROUTERS,
            Message(PIM4_TYPE_STATE_REFRESH, pimDmRefreshBody(REMOTE_f, GROUP_f + 2, REMOTE_f, 8, 0)));
    up_->stateRefreshCapable = 0;
    Receive(up_, rpf_->address, PIM4_ALL_PIM_ROUTERS,
            Message(PIM4_TYPE_STATE_REFRESH, pimDmRefreshBody(REMOTE_f, GROUP_f + 3, REMOTE_f, 8, 0)));
    EXPECT_NE(pim4dmSGFind(REMOTE_f, GROUP_f + 3), nullptr);
    EXPECT_EQ(Count(up_, PIM4_CNT_BAD, 8), 3u);
}

TEST_F(pimDmGlueTest, DataOfADirectlyConnectedSourceGivesTheStateRefreshItsTtl)
{
    const uint32_t host = Peer(hosts_, 9);
    Data(hosts_, host, GROUP_f);
    pim4dmSGT *sg = pim4dmSGFind(host, GROUP_f);
    ASSERT_NE(sg, nullptr);
    EXPECT_EQ(sg->source->directInterface, hosts_);
    EXPECT_EQ(sg->srmTtl, 15u) << "the data's TTL of 16 as IP forwards it";
    EXPECT_TRUE(Has(Traced(), "PIM4dm Rx new data .. "));

    // A source behind a router: the TTL stays as it was.
    Data(up_, REMOTE_f, GROUP_f);
    sg = pim4dmSGFind(REMOTE_f, GROUP_f);
    ASSERT_NE(sg, nullptr);
    EXPECT_EQ(sg->srmTtl, 0u);
}

TEST_F(pimDmGlueTest, APruneForThisRouterPrunesTheLanAndAGraftIsAcknowledgedToTheGraftingRouter)
{
    pim4dmSGT *sg = SG();
    pim4dmSGIntT *record = pim4dmSGIntFind(sg, lan_);
    JoinPrune(down_, lan_->address, GROUP_f, false);
    EXPECT_EQ(record->pruneState, PIM4_ST_PRUNE_PENDING);
    Seconds(1);
    EXPECT_EQ(record->pruneState, PIM4_ST_PRUNED) << "one neighbour on the LAN: pruned after a second";
    Sent();

    Graft(down_, PIM4_TYPE_GRAFT, GROUP_f);
    const std::vector<pimSentT> acks = SentOfType(PIM4_TYPE_GRAFT_ACK);
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_EQ(acks[0].ifIndex, lan_->ifIndex);
    EXPECT_EQ(acks[0].destination, down_->address);
    EXPECT_EQ(acks[0].source, lan_->address);
    EXPECT_EQ(record->pruneState, PIM4_ST_NO_INFO);

    Graft(down_, PIM4_TYPE_GRAFT, GROUP_f + 9);
    EXPECT_TRUE(SentOfType(PIM4_TYPE_GRAFT_ACK).empty()) << "an (S,G) dense mode does not know is not answered";
}

TEST_F(pimDmGlueTest, OnlyRpfPrimesGraftAckEndsTheGraftRetransmission)
{
    pim4dmSGT *sg = SG();
    sg->upstreamState = PIM4DM_ST_ACK_PENDING;
    sg->graftRetryTimer = 3;
    Graft(other_, PIM4_TYPE_GRAFT_ACK, GROUP_f);
    EXPECT_EQ(sg->upstreamState, PIM4DM_ST_ACK_PENDING);
    Graft(rpf_, PIM4_TYPE_GRAFT_ACK, GROUP_f);
    EXPECT_EQ(sg->upstreamState, PIM4DM_ST_FORWARDING);
    EXPECT_EQ(Count(up_, PIM4_CNT_BAD, 7), 0u);
}

TEST_F(pimDmGlueTest, APruneToRpfPrimeOnTheRpfInterfaceIsOverriddenAndAJoinCancelsTheOverride)
{
    SG();
    Sent();
    JoinPrune(other_, rpf_->address, GROUP_f, false);
    Seconds(3);
    std::vector<pimSentT> joins = SentOfType(PIM4_TYPE_JOIN_PRUNE);
    ASSERT_EQ(joins.size(), 1u) << "the LAN downstream still wants the data";
    EXPECT_EQ(joins[0].ifIndex, up_->ifIndex);
    EXPECT_EQ(ipGet32(joins[0].Body() + 2), rpf_->address);

    JoinPrune(other_, rpf_->address, GROUP_f, false);
    JoinPrune(other_, rpf_->address, GROUP_f, true);
    Seconds(3);
    EXPECT_TRUE(SentOfType(PIM4_TYPE_JOIN_PRUNE).empty()) << "another router's Join did the override";
}

TEST_F(pimDmGlueTest, AnSGAssertReachesItsRecordAndAStarGAssertIsOfTheWrongMode)
{
    pim4dmSGT *sg = SG();
    const auto assertFrom = [&](uint32_t source) {
        const pim4AssertT assert{{GROUP_f, 32}, source, 0, 0, 0};
        Receive(lan_, down_->address, PIM4_ALL_PIM_ROUTERS,
                Message(PIM4_TYPE_ASSERT, pimBodyOf([&](pim4WriterT *writer) { pim4AssertBuild(writer, &assert); })));
    };
    assertFrom(REMOTE_f);
    const pim4dmSGIntT *record = pim4dmSGIntFind(sg, lan_);
    EXPECT_EQ(record->assertState, PIM4_ST_ASSERT_LOSER);
    EXPECT_EQ(record->assertWinner, down_);
    assertFrom(0);
    EXPECT_EQ(Count(lan_, PIM4_CNT_WRONG, 5), 1u);
}

TEST_F(pimDmGlueTest, AStateRefreshFromRpfPrimeIsForwardedDownstreamWithItsTtlLoweredAtMostOncePerHalfInterval)
{
    pim4dmSGT *sg = SG();
    pim4dmSGIntT *record = pim4dmSGIntFind(sg, lan_);
    JoinPrune(down_, lan_->address, GROUP_f, false);
    Seconds(1);
    ASSERT_EQ(record->pruneState, PIM4_ST_PRUNED);
    Sent();
    Receive(up_, rpf_->address, PIM4_ALL_PIM_ROUTERS,
            Message(PIM4_TYPE_STATE_REFRESH, pimDmRefreshBody(REMOTE_f, GROUP_f, REMOTE_f, 8, 0)));
    std::vector<pimSentT> refreshes = SentOfType(PIM4_TYPE_STATE_REFRESH);
    ASSERT_EQ(refreshes.size(), 2u);
    for (const pimSentT &sent : refreshes) {
        pim4StateRefreshT out{};
        ASSERT_EQ(pim4StateRefreshParse(sent.Body(), sent.BodyLength(), &out), PIM4_MSG_OK);
        EXPECT_EQ(out.ttl, 7u);
        EXPECT_EQ(out.originator, REMOTE_f);
        EXPECT_EQ((out.flags & PIM4_SR_FLAG_P) != 0, sent.ifIndex == lan_->ifIndex) << "P on the pruned LAN";
    }

    // A second one within half the interval is not repeated downstream;
    // once the holdoff has run out the next one is.
    const auto refreshIn = [&](uint32_t group, uint32_t ttl) {
        Receive(up_, rpf_->address, PIM4_ALL_PIM_ROUTERS,
                Message(PIM4_TYPE_STATE_REFRESH, pimDmRefreshBody(REMOTE_f, group, REMOTE_f, ttl, 0)));
    };
    Traced();
    refreshIn(GROUP_f, 8);
    EXPECT_TRUE(SentOfType(PIM4_TYPE_STATE_REFRESH).empty());
    EXPECT_TRUE(Has(Traced(), "PIM4 SRM not forwarded due to State Refresh rate limit"));
    Seconds(30);
    Sent();
    refreshIn(GROUP_f, 8);
    EXPECT_EQ(SentOfType(PIM4_TYPE_STATE_REFRESH).size(), 2u);

    SG(GROUP_f + 1);
    refreshIn(GROUP_f + 1, 1);
    EXPECT_TRUE(SentOfType(PIM4_TYPE_STATE_REFRESH).empty());
    EXPECT_TRUE(Has(Traced(), "PIM4 SRM not forwarded due to TTL(SRM) expiring"));
}

TEST_F(pimDmGlueTest, MembershipOnADenseInterfaceReachesTheGroupsRecordThere)
{
    pim4dmSGT *sg = SG();
    const pim4dmSGIntT *record = pim4dmSGIntFind(sg, hosts_);
    EXPECT_EQ(record->localReceivers, 0u);
    Report(ipIntGet(hosts_->ifIndex), GROUP_f, Peer(hosts_, 9));
    EXPECT_EQ(record->localReceivers, 1u);
    EXPECT_NE(record->immediate, 0u);
}

// Data of the (S,G)'s route that the switch copies to the CPU goes to the
// other protocols only once one of them asked for it.
TEST_F(pimDmGlueTest, RouteDataGoesToTheOtherProtocolThatAskedForIt)
{
    static uint32_t handed = 0;
    static uint32_t handedLength = 0;
    handed = 0;
    ASSERT_EQ(ipMcastInteropRegister(
                  IP_MCAST_INTEROP_DVMRP, [] {}, [] {},
                  [](const uint32_t *, const uint32_t *) -> uint32_t { return 0; }, [](uint32_t) {}, [](uint32_t) {},
                  [](const uint32_t *, uint32_t) {}, [](const uint32_t *, uint32_t) {},
                  [](const uint32_t *, const uint32_t *, uint32_t) {},
                  [](const uint32_t *, const uint32_t *, uint32_t) {}, [](const uint32_t *, const uint32_t *) {},
                  nullptr, [](const uint32_t *, const uint32_t *, uint32_t) {},
                  [](const uint32_t *, const uint32_t *, uint32_t) {},
                  [](const uint32_t *, const uint32_t *, uint8_t *, uint32_t length) {
                      ++handed;
                      handedLength = length;
                  },
                  nullptr, nullptr),
              1u);
    Data(up_, REMOTE_f, GROUP_f);
    pim4dmSGT *sg = pim4dmSGFind(REMOTE_f, GROUP_f);
    ASSERT_NE(sg, nullptr);
    ASSERT_NE(pim4dmSGRouteFind(sg), nullptr);
    Data(up_, REMOTE_f, GROUP_f);
    EXPECT_EQ(handed, 0u);

    const uint32_t source = REMOTE_f;
    const uint32_t group = GROUP_f;
    ipMcastInteropSGRxDataStart(&source, &group, IP_MCAST_INTEROP_DVMRP);
    ASSERT_EQ(sg->rxDataActive, 1u);
    Data(up_, REMOTE_f, GROUP_f);
    EXPECT_EQ(handed, 1u);
    EXPECT_EQ(handedLength, 44u) << "the whole datagram";
    ipMcastInteropUnregister(IP_MCAST_INTEROP_DVMRP);
}

}  // namespace
