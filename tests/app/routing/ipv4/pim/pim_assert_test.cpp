// The assert machines on a LAN with two forwarders: the election by metric
// then address, duplicate data triggering this router's Assert, a preferred
// Assert making it the loser for 180 seconds, the RPF workaround's own
// Assert two seconds after CouldAssert, and the pacing of assert-timer
// expiries at five per pass.
#include "ipgmrout.h"
#include "mono.h"
#include "pim4msg.h"
#include "pim_sm_fixture.h"

namespace {

constexpr uint32_t GROUP_f = pimAddr(239, 2, 2, 2);
constexpr uint32_t SOURCE_f = pimAddr(198, 18, 10, 5);
constexpr uint32_t RP_f = pimAddr(198, 18, 10, 1);
constexpr uint32_t PEER_f = pimAddr(198, 18, 20, 2);
constexpr uint32_t TO_ALL_f = PIM4_ALL_PIM_ROUTERS;

TEST(pimAssertMetric, TheBetterMetricHasTheLowerRptBitPreferenceAndMetricThenTheHigherAddress)
{
    struct caseT {
        const char *name;
        pim4AssertMetricT a;
        pim4AssertMetricT b;
        uint32_t aBetter;
        uint32_t bBetter;
    };
    const caseT cases[] = {
        {"rpt bit first", {0, 200, 50, 1}, {1, 0, 0, 9}, 1, 0},
        {"then preference", {0, 100, 50, 1}, {0, 110, 1, 9}, 1, 0},
        {"then metric", {0, 110, 5, 1}, {0, 110, 6, 9}, 1, 0},
        {"then the higher address", {0, 110, 5, 9}, {0, 110, 5, 1}, 1, 0},
        {"equal metrics are neither", {0, 110, 5, 9}, {0, 110, 5, 9}, 0, 0},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pim4AssertMetricBetter(&c.a, &c.b), c.aBetter);
        EXPECT_EQ(pim4AssertMetricBetter(&c.b, &c.a), c.bBetter);
    }
}

class pimAssertTest : public pimSmTest {
protected:
    void SetUp() override
    {
        pimSmTest::SetUp();
        upstream_ = Interface(10);
        lan_ = Interface(20);
        peer_ = Nbr(lan_, PEER_f, 5);
        lan_->iAmDr = 1;
        rp_ = StaticRP(RP_f);
        ASSERT_NE(rp_, nullptr);
        sg_ = SG(SOURCE_f, GROUP_f);
        ASSERT_NE(sg_, nullptr);
        starG_ = sg_->starGPt;
        source_ = sg_->sourcePt;
        source_->routePreference = 110;
        source_->routeMetric = 10;
        lanInt_ = SGInt(sg_, lan_);
    }
    // The (S,G) forwards onto the LAN: on the source tree, joined there.
    void Forwarding()
    {
        sg_->keepaliveTimer = 100;
        lanInt_->dsState = PIM4_ST_JOINED;
        lanInt_->expiryTimer = PIM4_NEVER;
        pim4SGIntDownstreamChanged(lanInt_);
        pim4SPTbitSet(sg_, 1);
        pim4SGAssertFlagsUpdate(lanInt_);
    }
    // An (S,G) Assert from the peer with the metric given.
    void ReceiveAssert(uint32_t rpt, uint32_t preference, uint32_t metric)
    {
        Receive(lan_, PEER_f, TO_ALL_f,
                Message(PIM4_TYPE_ASSERT, AssertBody({{GROUP_f, 32}, SOURCE_f, rpt, preference, metric})), 5);
    }
    // Seconds of the sparse-mode one-second tick alone.
    static void TickSeconds(uint32_t count)
    {
        for (uint32_t s = 0; s < count; ++s)
            pim4SmSecondTick();
    }
    pim4InterfaceT *upstream_ = nullptr;
    pim4InterfaceT *lan_ = nullptr;
    pim4NbrT *peer_ = nullptr;
    pim4RPEntryT *rp_ = nullptr;
    pim4StarGT *starG_ = nullptr;
    pim4SourceT *source_ = nullptr;
    pim4SGT *sg_ = nullptr;
    pim4SGIntT *lanInt_ = nullptr;
};

TEST_F(pimAssertTest, DuplicateDataMakesThisRouterAssertAndAPreferredAssertMakesItTheLoser)
{
    Forwarding();
    EXPECT_EQ(lanInt_->couldAssert, 1u);
    // Data arriving on the outgoing LAN is a duplicate: this router asserts.
    pim4RxData(sg_, lan_, 0, 5);
    EXPECT_EQ(lanInt_->assertState, PIM4_ST_ASSERT_WINNER);
    EXPECT_EQ(Out(lan_, 5), 1u);
    EXPECT_EQ(lanInt_->assertTimer, PIM4_ASSERT_RESEND_TIME);
    const std::vector<pimSentT> sent = SentOfType(PIM4_TYPE_ASSERT);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ifIndex, lan_->ifIndex);
    EXPECT_EQ(sent[0].destination, TO_ALL_f);
    pim4AssertT assert{};
    ASSERT_EQ(pim4AssertParse(sent[0].Body(), sent[0].BodyLength(), &assert), PIM4_MSG_OK);
    EXPECT_EQ(assert.source, SOURCE_f);
    EXPECT_EQ(assert.group.group, GROUP_f);
    EXPECT_EQ(assert.rpt, 0u);
    EXPECT_EQ(assert.preference, 110u);
    EXPECT_EQ(assert.metric, 10u);

    // An inferior Assert is answered by this router's own.
    ReceiveAssert(0, 120, 1);
    EXPECT_EQ(lanInt_->assertState, PIM4_ST_ASSERT_WINNER);
    EXPECT_EQ(Out(lan_, 5), 2u);

    // A preferred one (lower preference) wins: this router drops the LAN.
    ReceiveAssert(0, 100, 50);
    EXPECT_EQ(lanInt_->assertState, PIM4_ST_ASSERT_LOSER);
    EXPECT_EQ(lanInt_->assertWinner, peer_);
    EXPECT_EQ(lanInt_->assertTimer, PIM4_ASSERT_TIME);
    EXPECT_EQ(lanInt_->lostAssert, 1u);
    EXPECT_EQ(Out(lan_, 5), 2u);

    // Unrefreshed for 180 seconds, the loser forgets the winner; two
    // seconds later it asserts again on its own (data flows, a neighbour).
    TickSeconds(PIM4_ASSERT_TIME - 1);
    EXPECT_EQ(lanInt_->assertState, PIM4_ST_ASSERT_LOSER);
    TickSeconds(1);
    EXPECT_EQ(lanInt_->assertState, PIM4_ST_NO_INFO);
    EXPECT_EQ(lanInt_->assertWinner, nullptr);
    EXPECT_EQ(lanInt_->lostAssert, 0u);
    TickSeconds(PIM4_ASSERT_WORKAROUND_TIME);
    EXPECT_EQ(lanInt_->assertState, PIM4_ST_ASSERT_WINNER);
    EXPECT_EQ(Out(lan_, 5), 3u);
}

TEST_F(pimAssertTest, AnEqualPreferenceAndMetricIsDecidedByTheHigherAddress)
{
    Forwarding();
    pim4RxData(sg_, lan_, 0, 5);
    ASSERT_EQ(lanInt_->assertState, PIM4_ST_ASSERT_WINNER);
    // The peer, 198.18.20.2, is above this router's 198.18.20.1.
    ReceiveAssert(0, 110, 10);
    EXPECT_EQ(lanInt_->assertState, PIM4_ST_ASSERT_LOSER);

    // Its cancel ends the loss at once.
    ReceiveAssert(1, PIM4_ASSERT_CANCEL_PREFERENCE, PIM4_ASSERT_CANCEL_METRIC);
    EXPECT_EQ(lanInt_->assertState, PIM4_ST_NO_INFO);
    EXPECT_EQ(lanInt_->assertWinner, nullptr);
}

TEST_F(pimAssertTest, WhenCouldAssertBecomesTrueThisRouterAssertsAfterTwoSecondsOnlyWithNeighboursAndData)
{
    struct caseT {
        const char *name;
        bool neighbours;
        bool data;
        uint32_t state;
    };
    const caseT cases[] = {
        {"neighbours and data", true, true, PIM4_ST_ASSERT_WINNER},
        {"no neighbour", false, true, PIM4_ST_NO_INFO},
        {"no data", true, false, PIM4_ST_NO_INFO},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        lanInt_->couldAssert = 0;
        lanInt_->assertState = PIM4_ST_NO_INFO;
        lanInt_->assertTimer = 0;
        lan_->nbrCount = c.neighbours ? 1 : 0;
        Forwarding();
        sg_->keepaliveTimer = c.data ? 100 : 0;
        EXPECT_EQ(lanInt_->assertTimer, PIM4_ASSERT_WORKAROUND_TIME);
        TickSeconds(1);
        EXPECT_EQ(lanInt_->assertState, PIM4_ST_NO_INFO);
        TickSeconds(1);
        EXPECT_EQ(lanInt_->assertState, c.state);
    }
}

TEST_F(pimAssertTest, CouldAssertFalseMakesTheWinnerCancel)
{
    Forwarding();
    pim4RxData(sg_, lan_, 0, 5);
    ASSERT_EQ(lanInt_->assertState, PIM4_ST_ASSERT_WINNER);
    lanInt_->dsState = PIM4_ST_NO_INFO;
    pim4SGAssertFlagsUpdate(lanInt_);
    EXPECT_EQ(lanInt_->couldAssert, 0u);
    EXPECT_EQ(lanInt_->assertState, PIM4_ST_NO_INFO);
    EXPECT_EQ(Out(lan_, 5), 2u);  // the assert, then its cancel
}

TEST_F(pimAssertTest, SixAssertTimersExpiringInOneSecondGiveFiveInThatPassAndTheSixth100msLater)
{
    // Six sources of the group, each a winner on the LAN whose resend is due.
    std::vector<pim4SGIntT *> records{lanInt_};
    for (uint32_t n = 1; n < 6; ++n)
        records.push_back(SGInt(SG(SOURCE_f + n, GROUP_f), lan_));
    for (pim4SGIntT *record : records) {
        record->assertState = PIM4_ST_ASSERT_WINNER;
        record->assertTimer = 1;
    }
    TickSeconds(1);
    uint32_t resent = 0;
    for (const pim4SGIntT *record : records)
        resent += record->assertTimer == PIM4_ASSERT_RESEND_TIME ? 1 : 0;
    EXPECT_EQ(resent, 5u);
    EXPECT_EQ(Out(lan_, 5), 5u);

    // The sixth waits for the 100 ms pacing timer.
    EXPECT_EQ(utlTimerRemainingGet(&pim4Sm_g.assertPaceTimer), 1u);
    Tenths(1);
    for (const pim4SGIntT *record : records) {
        // (the clock's one-second tick may have come with this tenth too)
        EXPECT_GE(record->assertTimer, PIM4_ASSERT_RESEND_TIME - 1);
        EXPECT_EQ(record->assertPaced, 0u);
    }
    EXPECT_EQ(Out(lan_, 5), 6u);
}

TEST_F(pimAssertTest, TheStarGMachineAssertsWithTheRPsMetricAndLosesToAPreferredStarGAssert)
{
    constexpr uint32_t group = pimAddr(239, 3, 3, 3);
    Nbr(upstream_, pimAddr(198, 18, 10, 9), 2);
    upstream_->iAmDr = 1;
    pim4RPEntryT *rp = StaticRP(pimAddr(198, 18, 10, 9), group, 0xFFFFFFFF);
    ASSERT_NE(rp, nullptr);
    rp->routePreference = 110;
    rp->routeMetric = 20;
    pim4StarGT *starG = pim4StarGFindOrAdd(group);
    ASSERT_NE(starG, nullptr);
    ASSERT_EQ(starG->rpEntry, rp);
    pim4StarGIntT *lan = pim4StarGIntFind(starG, lan_);
    lan->dsState = PIM4_ST_JOINED;
    pim4StarGAssertFlagsUpdate(lan);
    EXPECT_EQ(lan->couldAssert, 1u);
    EXPECT_EQ(pim4StarGIntFind(starG, upstream_)->couldAssert, 0u) << "not on the RPF interface toward the RP";

    pim4StateStarGAssert(lan, PIM4_EV_DATA_ON_OLIST, nullptr, 0, 0);
    EXPECT_EQ(lan->assertState, PIM4_ST_ASSERT_WINNER);
    const std::vector<pimSentT> sent = SentOfType(PIM4_TYPE_ASSERT);
    ASSERT_EQ(sent.size(), 1u);
    pim4AssertT assert{};
    ASSERT_EQ(pim4AssertParse(sent[0].Body(), sent[0].BodyLength(), &assert), PIM4_MSG_OK);
    EXPECT_EQ(assert.source, 0u);
    EXPECT_EQ(assert.rpt, 1u);
    EXPECT_EQ(assert.preference, 110u);
    EXPECT_EQ(assert.metric, 20u);

    pim4SGT *sg = SG(SOURCE_f, group);
    pim4SGIntT *sgLan = SGInt(sg, lan_);
    sg->sptBit = 1;
    pim4SGAssertFlagsUpdate(sgLan);
    EXPECT_EQ(sgLan->couldAssert, 1u);

    // A (*,G) Assert with a lower metric toward the RP wins.
    Receive(lan_, PEER_f, TO_ALL_f, Message(PIM4_TYPE_ASSERT, AssertBody({{group, 32}, 0, 1, 110, 5})), 5);
    EXPECT_EQ(lan->assertState, PIM4_ST_ASSERT_LOSER);
    EXPECT_EQ(lan->assertWinner, peer_);
    EXPECT_EQ(lan->lostAssert, 1u);
    // The group's (S,G), joined on the LAN only through the (*,G), cannot
    // assert there any more.
    EXPECT_EQ(sgLan->couldAssert, 0u);
}

// A LAN joined only through the (*,G), as by a downstream router's
// Join(*,G): losing the (*,G) assert there takes the LAN out of the (*,G)'s
// immediate olist, out of the inherited olists of the group's (S,G) and out
// of its route, whether the (S,G) forwards on the RP tree or, SPT bit set,
// on the source tree; losing the (S,G) assert on the RP tree takes it out
// of the (S,G)'s olists and route alone.
TEST_F(pimAssertTest, LosingTheStarGOrSGAssertTakesTheLanOutOfTheRouteOfTheGroupsSource)
{
    constexpr uint32_t rpAddress = pimAddr(198, 18, 10, 9);
    constexpr uint32_t source = pimAddr(198, 18, 30, 5);
    RouteVia(pimAddr(198, 18, 30, 0), Nbr(upstream_, rpAddress, 2));
    struct caseT {
        const char *name;
        uint32_t group;
        uint32_t sptBit;
        bool sgAssert;
    };
    const caseT cases[] = {
        {"(*,G) assert on the RP tree", pimAddr(239, 3, 3, 1), 0, false},
        {"(*,G) assert on the source tree", pimAddr(239, 3, 3, 2), 1, false},
        {"(S,G) assert on the RP tree", pimAddr(239, 3, 3, 3), 0, true},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        pim4RPEntryT *rp = StaticRP(rpAddress, c.group, 0xFFFFFFFF);
        ASSERT_NE(rp, nullptr);
        rp->routePreference = 110;
        rp->routeMetric = 20;
        pim4StarGT *starG = pim4StarGFindOrAdd(c.group);
        ASSERT_NE(starG, nullptr);
        pim4StarGIntT *starGLan = pim4StarGIntFind(starG, lan_);
        starGLan->dsState = PIM4_ST_JOINED;
        starGLan->expiryTimer = PIM4_NEVER;
        pim4StarGIntDownstreamChanged(starGLan);
        pim4SGT *sg = SG(source, c.group);
        pim4SGIntT *sgLan = SGInt(sg, lan_);
        ASSERT_EQ(sgLan->inInheritedRptOlist, 1u);
        pim4RxData(sg, upstream_, 0, 2);
        pim4SPTbitSet(sg, c.sptBit);
        const ipMRouteT *route = ipMRouteFindOwned(source, c.group);
        ASSERT_NE(route, nullptr);
        ASSERT_NE(route->dsFirst, nullptr);
        EXPECT_EQ(route->dsFirst->ipIntIndex, lan_->ifIndex);
        EXPECT_EQ(route->dsFirst->next, nullptr);

        // The peer's (*,G) Assert: the same metric toward the RP, and the
        // higher address; or its (S,G) Assert, rpt bit clear, the best metric.
        const pim4AssertT assert = c.sgAssert ? pim4AssertT{{c.group, 32}, source, 0, 0, 0}
                                              : pim4AssertT{{c.group, 32}, 0, 1, 110, 20};
        Receive(lan_, PEER_f, TO_ALL_f, Message(PIM4_TYPE_ASSERT, AssertBody(assert)), 5);
        EXPECT_EQ(c.sgAssert ? sgLan->assertState : starGLan->assertState, PIM4_ST_ASSERT_LOSER);
        EXPECT_EQ(starGLan->inImmediateOlist, c.sgAssert ? 1u : 0u);
        EXPECT_EQ(sgLan->inInheritedRptOlist, 0u);
        EXPECT_EQ(sgLan->inInheritedOlist, 0u);
        ipMRouteDeferredWork(0);
        route = ipMRouteFindOwned(source, c.group);
        ASSERT_NE(route, nullptr);
        EXPECT_EQ(route->dsFirst, nullptr);
    }
}

TEST_F(pimAssertTest, AnAssertThatGetsNoBufferLeavesTheMachineAsItWasAndTheNextDuplicateAssertsAgain)
{
    Forwarding();
    std::vector<void *> taken;
    while (monoAppBufferFreeCountGet() > 0)
        taken.push_back(monoAppBufferGet());
    pim4RxData(sg_, lan_, 0, 5);
    for (void *buffer : taken)
        monoAppBufferFree(buffer);
    EXPECT_EQ(lanInt_->assertState, PIM4_ST_NO_INFO);
    EXPECT_TRUE(SentOfType(PIM4_TYPE_ASSERT).empty());

    pim4RxData(sg_, lan_, 0, 5);
    EXPECT_EQ(lanInt_->assertState, PIM4_ST_ASSERT_WINNER);
    EXPECT_EQ(SentOfType(PIM4_TYPE_ASSERT).size(), 1u);
}

}  // namespace

TEST_F(pimAssertTest, AnAssertForASourceWithoutARouteIsCountedAndChangesNothing)
{
    constexpr uint32_t UNROUTED_f = 0xC6121E05;  // 198.18.30.5: no route toward it
    Forwarding();
    const uint32_t sourceCount = pim4Sm_g.sourceCount;
    Receive(lan_, PEER_f, TO_ALL_f, Message(PIM4_TYPE_ASSERT, AssertBody({{GROUP_f, 32}, UNROUTED_f, 0, 100, 1})), 5);
    EXPECT_EQ(lan_->counters[PIM4_CNT_IN][PIM4_TYPE_ASSERT], 1u);
    EXPECT_EQ(pim4Sm_g.sourceCount, sourceCount);
    EXPECT_EQ(lanInt_->assertState, PIM4_ST_NO_INFO);
}
