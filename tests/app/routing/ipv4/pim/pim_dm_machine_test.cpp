// The dense-mode machines on one (S,G) over two dense VLANs: vlan10
// upstream toward the source (its RPF neighbour .2) and the LAN vlan20 with
// a downstream router .7. Messages are handed to the receive operations as
// the parser does after its checks, data as the receive path hands it
// over, and the timers run on the fixture's virtual clock.
#include <vector>

#include "ipgmrout.h"
#include "pim4bsr.h"
#include "pim4dm.h"
#include "pim_dm_fixture.h"

namespace {

constexpr uint32_t SOURCES_f = ipgAddr(198, 18, 50, 0);
constexpr uint32_t SOURCE_f = SOURCES_f | 5;
constexpr uint32_t GROUP_f = ipgAddr(239, 4, 4, 4);
constexpr uint32_t CANCEL_PREFERENCE_f = 0x7FFFFFFF;

class pimDmMachineTest : public pimDmTest {
protected:
    void SetUp() override
    {
        pimDmTest::SetUp();
        pim4Global_g.debugFlags = 0;
        up_ = Dense(10);
        down_ = Dense(20);
        upNbr_ = Nbr(up_, Peer(up_, 2));
        downNbr_ = Nbr(down_, Peer(down_, 7));
        RouteVia(SOURCES_f, up_, upNbr_->address);
        Tenths(2);
        Sent();
    }

    static pim4dmSGT *SG(uint32_t source = SOURCE_f, uint32_t group = GROUP_f)
    {
        pim4dmSGT *sg = pim4dmSGFindOrCreate(source, group);
        EXPECT_NE(sg, nullptr);
        return sg;
    }
    pim4dmSGIntT *Down(pim4dmSGT *sg) const { return pim4dmSGIntFind(sg, down_); }
    // A packet of the (S,G) on its upstream interface, the route built.
    void DataIn(pim4dmSGT *sg) const
    {
        uint8_t packet[28]{};
        pim4dmRxData(sg, up_, 1, 1, packet, sizeof packet);
    }
    // A Prune(S,G) for this router from the LAN's router.
    void PruneIn(pim4dmSGT *sg, uint32_t holdtime = 210) const { pim4dmRxSGPrune(sg, down_, holdtime); }
    // The PIM messages sent since the last take, Hellos left out (and
    // Asserts, which the LAN's assert machine sends two seconds after an
    // (S,G) is made), each with its interface and destination.
    struct outT {
        uint32_t type;
        uint32_t ifIndex;
        uint32_t destination;
        bool operator==(const outT &) const = default;
    };
    static std::vector<outT> Out(bool asserts = true)
    {
        std::vector<outT> out;
        for (const pimSentT &sent : Sent()) {
            if (sent.type != PIM4_TYPE_HELLO && (asserts || sent.type != PIM4_TYPE_ASSERT))
                out.push_back({sent.type, sent.ifIndex, sent.destination});
        }
        return out;
    }
    outT Upstream(uint32_t type) const
    {
        return {type, up_->ifIndex, type == PIM4_TYPE_GRAFT ? upNbr_->address : PIM4_ALL_PIM_ROUTERS};
    }
    outT OnLan(uint32_t type, uint32_t destination = PIM4_ALL_PIM_ROUTERS) const
    {
        return {type, down_->ifIndex, destination};
    }
    // The route's live downstream entry on the LAN.
    bool LanInRoute(const pim4dmSGT *sg) const
    {
        const ipMRouteT *route = pim4dmSGRouteFind(sg);
        for (const ipMRouteDsT *ds = route != nullptr ? route->dsFirst : nullptr; ds != nullptr; ds = ds->next) {
            if (ds->ipIntIndex == down_->ifIndex && ds->deletePending == 0)
                return true;
        }
        return false;
    }
    // The LAN pruned: its only router's Prune and the second of waiting.
    void LanPruned(pim4dmSGT *sg)
    {
        PruneIn(sg);
        Seconds(1);
        ASSERT_EQ(Down(sg)->pruneState, PIM4_ST_PRUNED);
    }

    pim4InterfaceT *up_ = nullptr;
    pim4InterfaceT *down_ = nullptr;
    pim4NbrT *upNbr_ = nullptr;
    pim4NbrT *downNbr_ = nullptr;
};

// Until the 100 ms run programs a new route into the switch, the CPU
// forwards its datagrams by the route's downstream entries: the stream's
// first datagram and those right after a graft reach the LAN too.
TEST_F(pimDmMachineTest, TheCpuForwardsTheFirstDatagramsToTheLanAsTheSwitchWill)
{
    DataOut();  // the IGMP queries
    Data(up_, SOURCE_f, GROUP_f);
    pim4dmSGT *sg = pim4dmSGListFind(pim4dmStarGListFind(GROUP_f, 0xFFFFFFFF, 2), pim4dmSourceListFind(SOURCE_f));
    ASSERT_NE(sg, nullptr);
    ASSERT_TRUE(LanInRoute(sg));
    EXPECT_EQ(DataOut(), std::vector<uint32_t>{down_->ifIndex});
    Data(up_, SOURCE_f, GROUP_f);
    EXPECT_EQ(DataOut(), std::vector<uint32_t>{down_->ifIndex});
}

TEST_F(pimDmMachineTest, APruneWaitsOneSecondWithOneRouterOnTheLanAndFourWithMore)
{
    struct caseT {
        uint32_t group;
        uint32_t routers;
        uint32_t wait;
    };
    for (const caseT &c : {caseT{GROUP_f, 1, 1}, caseT{GROUP_f + 1, 2, 4}}) {
        SCOPED_TRACE(c.routers);
        if (c.routers == 2)
            Nbr(down_, Peer(down_, 8));
        pim4dmSGT *sg = SG(SOURCE_f, c.group);
        PruneIn(sg);
        EXPECT_EQ(Down(sg)->pruneState, PIM4_ST_PRUNE_PENDING);
        Seconds(c.wait - 1);
        EXPECT_EQ(Down(sg)->pruneState, PIM4_ST_PRUNE_PENDING);
        EXPECT_EQ(Down(sg)->immediate, 1u);
        Out();
        Seconds(1);
        EXPECT_EQ(Down(sg)->pruneState, PIM4_ST_PRUNED);
        EXPECT_EQ(Down(sg)->immediate, 0u);
        // The Prune Echo on the LAN, then the Prune upstream: nothing is left downstream.
        EXPECT_EQ(Out(), (std::vector<outT>{OnLan(PIM4_TYPE_JOIN_PRUNE), Upstream(PIM4_TYPE_JOIN_PRUNE)}));
        EXPECT_EQ(sg->upstreamState, PIM4_ST_PRUNED);
    }
}

TEST_F(pimDmMachineTest, AJoinFromAnotherRouterCancelsAPendingPrune)
{
    Nbr(down_, Peer(down_, 8));
    pim4dmSGT *sg = SG();
    PruneIn(sg);
    Seconds(2);
    pim4dmRxSGJoin(sg, down_);
    EXPECT_EQ(Down(sg)->pruneState, PIM4_ST_NO_INFO);
    Seconds(5);
    EXPECT_EQ(Down(sg)->pruneState, PIM4_ST_NO_INFO);
    EXPECT_EQ(Down(sg)->immediate, 1u);
    EXPECT_EQ(sg->upstreamState, PIM4DM_ST_FORWARDING);
    EXPECT_EQ(Out(false), std::vector<outT>{});
}

TEST_F(pimDmMachineTest, APruneHoldsForItsHoldtimeOneOf0xFFFFNeverExpiresAndOneOf0LastsNoTime)
{
    struct caseT {
        uint32_t group;
        uint32_t holdtime;
        uint32_t state;  // after 200 seconds
    };
    for (const caseT &c : {caseT{GROUP_f, 30, PIM4_ST_NO_INFO}, caseT{GROUP_f + 1, 0xFFFF, PIM4_ST_PRUNED},
                           caseT{GROUP_f + 2, 0, PIM4_ST_NO_INFO}}) {
        SCOPED_TRACE(c.holdtime);
        pim4dmSGT *sg = SG(SOURCE_f, c.group);
        PruneIn(sg, c.holdtime);
        Seconds(1);
        EXPECT_EQ(Down(sg)->pruneState, c.holdtime != 0 ? PIM4_ST_PRUNED : PIM4_ST_NO_INFO);
        Seconds(200);
        EXPECT_EQ(Down(sg)->pruneState, c.state);
    }
}

TEST_F(pimDmMachineTest, AGraftIsAcknowledgedInEveryStateAndForwardsAtOnce)
{
    pim4dmSGT *sg = SG();
    DataIn(sg);
    EXPECT_TRUE(LanInRoute(sg));
    LanPruned(sg);
    EXPECT_FALSE(LanInRoute(sg));
    Out(false);
    const pim4dmGraftInfoT graft{downNbr_, down_->address};
    pim4dmRxSGGraft(sg, down_, &graft);
    EXPECT_EQ(Down(sg)->pruneState, PIM4_ST_NO_INFO);
    EXPECT_EQ(Down(sg)->immediate, 1u);
    EXPECT_TRUE(LanInRoute(sg));
    // The Graft-Ack to the grafting router, and this router's Graft upstream.
    const std::vector<outT> first = Out(false);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front(), OnLan(PIM4_TYPE_GRAFT_ACK, downNbr_->address));
    pim4dmRxSGGraft(sg, down_, &graft);
    EXPECT_EQ(Out(false), std::vector<outT>{OnLan(PIM4_TYPE_GRAFT_ACK, downNbr_->address)});
}

TEST_F(pimDmMachineTest, OnePruneUpstreamPerPruneLimitAndGraftsEveryThreeSecondsUntilAcknowledged)
{
    pim4Global_g.pruneHoldTime = 30;
    pim4dmSGT *sg = SG();
    DataIn(sg);
    LanPruned(sg);
    EXPECT_EQ(sg->upstreamState, PIM4_ST_PRUNED);
    Out(false);
    // More data within the prune limit sends nothing; once it ran out, one Prune.
    DataIn(sg);
    Seconds(10);
    DataIn(sg);
    EXPECT_EQ(Out(false), std::vector<outT>{});
    Seconds(30);
    DataIn(sg);
    EXPECT_EQ(Out(false), std::vector<outT>{Upstream(PIM4_TYPE_JOIN_PRUNE)});
    // A member on the LAN again: Graft, repeated every three seconds until the Graft-Ack.
    const pim4dmGraftInfoT graft{downNbr_, down_->address};
    pim4dmRxSGGraft(sg, down_, &graft);
    EXPECT_EQ(sg->upstreamState, PIM4DM_ST_ACK_PENDING);
    EXPECT_EQ(Out(false), (std::vector<outT>{OnLan(PIM4_TYPE_GRAFT_ACK, downNbr_->address), Upstream(PIM4_TYPE_GRAFT)}));
    Seconds(2);
    EXPECT_EQ(Out(false), std::vector<outT>{});
    Seconds(1);
    EXPECT_EQ(Out(false), std::vector<outT>{Upstream(PIM4_TYPE_GRAFT)});
    Seconds(3);
    EXPECT_EQ(Out(false), std::vector<outT>{Upstream(PIM4_TYPE_GRAFT)});
    pim4dmRxSGGraftAck(sg);
    EXPECT_EQ(sg->upstreamState, PIM4DM_ST_FORWARDING);
    Seconds(9);
    EXPECT_EQ(Out(false), std::vector<outT>{});
}

TEST_F(pimDmMachineTest, ARouterNewOnALanGraftsBackAndARestartedOneUndoesItsPrunes)
{
    pim4InterfaceT *quiet = Dense(30);
    pim4dmSGT *sg = SG();
    DataIn(sg);
    EXPECT_EQ(pim4dmSGIntFind(sg, quiet)->immediate, 0u);
    LanPruned(sg);
    EXPECT_EQ(sg->upstreamState, PIM4_ST_PRUNED);
    Out(false);
    // A router heard on the quiet LAN wants the flood: Graft upstream.
    Nbr(quiet, Peer(quiet, 7));
    EXPECT_EQ(pim4dmSGIntFind(sg, quiet)->immediate, 1u);
    EXPECT_EQ(sg->upstreamState, PIM4DM_ST_ACK_PENDING);
    EXPECT_EQ(Out(false), std::vector<outT>{Upstream(PIM4_TYPE_GRAFT)});
    // The LAN's router restarts: its prune is forgotten and the LAN flooded again.
    pimHelloT restarted;
    restarted.holdtime = PIM4_HELLO_HOLDTIME_FOREVER;
    restarted.generationId = 0x4321;
    Hello(down_, downNbr_->address, restarted);
    EXPECT_EQ(Down(sg)->pruneState, PIM4_ST_NO_INFO);
    EXPECT_EQ(Down(sg)->immediate, 1u);
    EXPECT_TRUE(LanInRoute(sg));
}

TEST_F(pimDmMachineTest, TheLoserPrunesToTheWinnerAndAnAssertCancelFromItEndsTheLoss)
{
    pim4dmSGT *sg = SG();
    DataIn(sg);
    pim4dmRxSGAssert(sg, downNbr_, 0, 0, 1);
    pim4dmSGIntT *lan = Down(sg);
    EXPECT_EQ(lan->assertState, PIM4_ST_ASSERT_LOSER);
    EXPECT_EQ(lan->assertWinner, downNbr_);
    EXPECT_EQ(lan->lostAssert, 1u);
    EXPECT_EQ(lan->immediate, 0u);
    EXPECT_FALSE(LanInRoute(sg));
    std::vector<pimSentT> prunes = SentOfType(PIM4_TYPE_JOIN_PRUNE);
    ASSERT_EQ(prunes.size(), 2u);  // to the winner, then upstream: nothing is left downstream
    pim4JPHeaderT header{};
    const pim4JPWalkT walk{nullptr, nullptr, nullptr};
    ASSERT_EQ(pim4JoinPruneParse(prunes[0].Body(), prunes[0].BodyLength(), &header, &walk), PIM4_MSG_OK);
    EXPECT_EQ(prunes[0].ifIndex, down_->ifIndex);
    EXPECT_EQ(header.upstream, downNbr_->address);
    EXPECT_EQ(header.holdtime, 180u);
    pim4dmRxSGAssert(sg, downNbr_, 1, CANCEL_PREFERENCE_f, PIM4_METRIC_INFINITE);
    EXPECT_EQ(lan->assertState, PIM4_ST_NO_INFO);
    EXPECT_EQ(lan->lostAssert, 0u);
    EXPECT_EQ(lan->immediate, 1u);
    EXPECT_TRUE(LanInRoute(sg));
}

TEST_F(pimDmMachineTest, TheWinnerAssertsAgainAfter177SecondsUnlessRefreshed)
{
    pim4dmSGT *sg = SG();
    DataIn(sg);
    pim4dmRxSGAssert(sg, downNbr_, 0, 0xFFFF, 0xFFFF);
    EXPECT_EQ(Down(sg)->assertState, PIM4_ST_ASSERT_WINNER);
    EXPECT_EQ(Out(), std::vector<outT>{OnLan(PIM4_TYPE_ASSERT)});
    Seconds(100);
    DataIn(sg);
    EXPECT_EQ(Out(), std::vector<outT>{});
    // An inferior Assert is answered at once, and the 177 seconds start again.
    pim4dmRxSGAssert(sg, downNbr_, 0, 0xFFFF, 0xFFFF);
    EXPECT_EQ(Out(), std::vector<outT>{OnLan(PIM4_TYPE_ASSERT)});
    Seconds(100);
    DataIn(sg);
    Seconds(76);
    EXPECT_EQ(Out(), std::vector<outT>{});
    Seconds(1);
    EXPECT_EQ(Out(), std::vector<outT>{OnLan(PIM4_TYPE_ASSERT)});
    EXPECT_EQ(Down(sg)->assertState, PIM4_ST_ASSERT_WINNER);
}

TEST_F(pimDmMachineTest, APreferredStateRefreshHoldsTheLossThreeIntervalsAndOneOfInterval0AsLongAsAnAssert)
{
    struct caseT {
        uint32_t group;
        uint32_t interval;
        int32_t hold;
    };
    for (const caseT &c : {caseT{GROUP_f, 60, 180}, caseT{GROUP_f + 1, 20, 60}, caseT{GROUP_f + 2, 0, 180}}) {
        SCOPED_TRACE(c.interval);
        pim4dmSGT *sg = SG(SOURCE_f, c.group);
        DataIn(sg);
        pim4dmRxSGStateRefresh(sg, downNbr_, 0, 0, 1, 0, c.interval);
        pim4dmSGIntT *lan = Down(sg);
        EXPECT_EQ(lan->assertState, PIM4_ST_ASSERT_LOSER);
        EXPECT_EQ(lan->assertTimer, c.hold);
        Seconds(static_cast<uint32_t>(c.hold) + 1);
        EXPECT_NE(lan->assertState, PIM4_ST_ASSERT_LOSER);
    }
}

TEST_F(pimDmMachineTest, FiveAssertExpiriesPerPassAndTheRestAfterAHundredMilliseconds)
{
    std::vector<pim4dmSGIntT *> lans;
    for (uint32_t n = 0; n < 6; ++n) {
        pim4dmSGT *sg = SG(SOURCE_f, GROUP_f + n);
        pim4dmRxSGAssert(sg, downNbr_, 0, 0xFFFF, 0xFFFF);
        lans.push_back(Down(sg));
        lans.back()->assertTimer = 1;
    }
    pim4dmOneSecondStep();
    uint32_t expired = 0;
    uint32_t paced = 0;
    for (const pim4dmSGIntT *lan : lans) {
        expired += lan->assertState == PIM4_ST_NO_INFO ? 1 : 0;
        paced += lan->assertPaced;
    }
    EXPECT_EQ(expired, PIM4DM_ASSERT_EXPIRIES_PER_PASS);
    EXPECT_EQ(paced, 1u);
    Tenths(1);
    for (const pim4dmSGIntT *lan : lans)
        EXPECT_EQ(lan->assertState, PIM4_ST_NO_INFO);
}

// The router directly connected to the source: it never prunes upstream,
// and it originates State Refresh while the source sends.
class pimDmOriginatorTest : public pimDmMachineTest {
protected:
    void SetUp() override
    {
        pimDmMachineTest::SetUp();
        down_->stateRefreshCapable = 1;
        pim4Global_g.stateRefreshInterval = 10;
        pim4Global_g.sourceAliveTime = 40;
        sg_ = SG(Peer(up_, 9), GROUP_f);
    }
    void SourceData() const
    {
        uint8_t packet[28]{};
        pim4dmRxData(sg_, up_, 1, 3, packet, sizeof packet);
    }
    std::vector<pim4StateRefreshT> Refreshes()
    {
        std::vector<pim4StateRefreshT> refreshes;
        for (const pimSentT &sent : SentOfType(PIM4_TYPE_STATE_REFRESH)) {
            EXPECT_EQ(sent.ifIndex, down_->ifIndex);
            pim4StateRefreshT refresh{};
            EXPECT_EQ(pim4StateRefreshParse(sent.Body(), sent.BodyLength(), &refresh), PIM4_MSG_OK);
            refreshes.push_back(refresh);
        }
        return refreshes;
    }
    pim4dmSGT *sg_ = nullptr;
};

TEST_F(pimDmOriginatorTest, StateRefreshEveryIntervalWithNOnEveryThirdUntilTheSourceFallsSilent)
{
    SourceData();
    EXPECT_EQ(sg_->originatorState, PIM4DM_ST_ORIGINATOR);
    std::vector<pim4StateRefreshT> sent;
    for (uint32_t n = 0; n < 3; ++n) {
        Seconds(10);
        SourceData();
        for (const pim4StateRefreshT &refresh : Refreshes())
            sent.push_back(refresh);
    }
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].flags & PIM4_SR_FLAG_N, 0u);
    EXPECT_EQ(sent[1].flags & PIM4_SR_FLAG_N, 0u);
    EXPECT_NE(sent[2].flags & PIM4_SR_FLAG_N, 0u);
    EXPECT_EQ(sent[0].source, sg_->source->source);
    EXPECT_EQ(sent[0].interval, 10u);
    // Silent for the source alive time: the refreshes stop.
    Seconds(50);
    Sent();
    EXPECT_EQ(sg_->originatorState, PIM4DM_ST_NOT_ORIGINATOR);
    Seconds(30);
    EXPECT_TRUE(Refreshes().empty());
}

// Data the switch forwards is seen only in the route's count on the
// ten-second tick: a count that moved keeps the originator for a whole
// source alive time, the shortest one (10 s, one tick) too.
TEST_F(pimDmOriginatorTest, DataCountedOnTheRouteKeepsTheOriginatorForAWholeSourceAliveTime)
{
    pim4Global_g.sourceAliveTime = 10;
    SourceData();
    Refreshes();
    for (uint32_t n = 0; n < 4; ++n) {
        pim4dmSGRouteFind(sg_)->bytes += 44;
        Seconds(10);
        EXPECT_EQ(sg_->originatorState, PIM4DM_ST_ORIGINATOR) << n;
        EXPECT_GT(sg_->keepalive, 0) << n;
    }
    EXPECT_GE(Refreshes().size(), 3u);
    Seconds(20);
    EXPECT_EQ(sg_->originatorState, PIM4DM_ST_NOT_ORIGINATOR);
}

TEST_F(pimDmOriginatorTest, ADirectlyConnectedSourceIsNeverPrunedOrGraftedUpstream)
{
    SourceData();
    LanPruned(sg_);
    EXPECT_EQ(sg_->olistNull, 1u);
    SourceData();
    const pim4dmGraftInfoT graft{downNbr_, down_->address};
    pim4dmRxSGGraft(sg_, down_, &graft);
    EXPECT_EQ(sg_->upstreamState, PIM4DM_ST_FORWARDING);
    for (const outT &out : Out())
        EXPECT_NE(out.ifIndex, up_->ifIndex) << out.type;
}

}  // namespace
