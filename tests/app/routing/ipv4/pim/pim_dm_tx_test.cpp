// The dense-mode sends of one (S,G) on three dense VLAN interfaces (the
// upstream one toward the source, two downstream LANs): the Join, Prune and
// Graft toward RPF'(S,G), the Prune Echo and the Graft-Ack downstream, the
// asserts, and State Refresh origination and forwarding with their
// per-interface bits. The records are laid out by hand as the dense-mode
// record code leaves them, so the byte images stand alone.
#include "pim4dm.h"
#include "pim4msg.h"
#include "pim_fixture.h"

namespace {

constexpr uint32_t GROUP_f = 0xEF030303;   // 239.3.3.3
constexpr uint32_t SOURCE_f = 0xC6120A05;  // 198.18.10.5
constexpr uint32_t PREFERENCE_f = 110;
constexpr uint32_t METRIC_f = 10;

// One entry of a Join/Prune, Graft or Graft-Ack as received.
struct jpEntryT {
    uint32_t group;
    uint32_t groupMaskLength;
    uint32_t source;
    uint32_t flags;
    uint32_t joined;
};

struct jpParsedT {
    pim4JPHeaderT header;
    std::vector<jpEntryT> entries;
};

uint32_t groupSeen_f(void *, const pim4EncGroupT *, uint32_t, uint32_t)
{
    return 0;
}

uint32_t sourceSeen_f(void *context, const pim4EncGroupT *group, const pim4EncSourceT *source, uint32_t joined)
{
    static_cast<jpParsedT *>(context)->entries.push_back(
        {group->group, group->maskLength, source->source, source->flags, joined});
    return 0;
}

jpParsedT parsed_f(const pimSentT &sent)
{
    jpParsedT parsed{};
    const pim4JPWalkT walk{&parsed, groupSeen_f, sourceSeen_f};
    const pim4MsgStatusT status = sent.type == PIM4_TYPE_JOIN_PRUNE
                                      ? pim4JoinPruneParse(sent.Body(), sent.BodyLength(), &parsed.header, &walk)
                                      : pim4GraftParse(sent.Body(), sent.BodyLength(), &parsed.header, &walk);
    EXPECT_EQ(status, PIM4_MSG_OK);
    return parsed;
}

class pimDmTxTest : public pimTest {
protected:
    void SetUp() override
    {
        pimTest::SetUp();
        up_ = Dense(10);
        lanA_ = Dense(20);
        lanB_ = Dense(30);
        rpfNbr_ = Neighbour(up_, Peer(up_, 2));
        lanNbr_ = Neighbour(lanA_, Peer(lanA_, 7));
        ASSERT_NE(rpfNbr_, nullptr);
        ASSERT_NE(lanNbr_, nullptr);
        Sent();
        group_.group = GROUP_f;
        group_.mask = 0xFFFFFFFF;
        source_.source = SOURCE_f;
        source_.rpfNeighbour = rpfNbr_;
        source_.routePreference = PREFERENCE_f;
        source_.routeMetric = METRIC_f;
        sg_.group = &group_;
        sg_.source = &source_;
        sg_.rpfPrime = rpfNbr_;
        sg_.srmTtl = 12;
        sg_.interfaces = utlListCreate(UTL_LIST_FIFO, nullptr, nullptr);
        for (uint32_t n = 0; n < 3; ++n) {
            records_[n].pimInterface = n == 0 ? up_ : n == 1 ? lanA_ : lanB_;
            records_[n].sg = &sg_;
            records_[n].pruneState = PIM4_ST_NO_INFO;
            records_[n].assertState = PIM4_ST_NO_INFO;
            utlListAddTail(sg_.interfaces, reinterpret_cast<uintptr_t>(&records_[n]));
        }
        records_[0].isRpfInterface = 1;
        sg_.upstream = &records_[0];
    }
    void TearDown() override
    {
        while (utlListRemoveFirst(sg_.interfaces) != 0) {
        }
        utlListDestroy(sg_.interfaces);
        pimTest::TearDown();
    }
    pim4InterfaceT *Dense(uint32_t vid)
    {
        pim4InterfaceT *pimInt = PimVlan(vid, PIM4_MODE_DENSE);
        pimInt->stateRefreshCapable = 1;
        return pimInt;
    }
    // The State Refreshes sent, parsed, with the interface each left by.
    struct refreshSentT {
        uint32_t ifIndex;
        pim4StateRefreshT refresh;
    };
    static std::vector<refreshSentT> Refreshes()
    {
        std::vector<refreshSentT> refreshes;
        for (const pimSentT &sent : SentOfType(PIM4_TYPE_STATE_REFRESH)) {
            EXPECT_EQ(sent.destination, PIM4_ALL_PIM_ROUTERS);
            refreshSentT one{sent.ifIndex, {}};
            EXPECT_EQ(pim4StateRefreshParse(sent.Body(), sent.BodyLength(), &one.refresh), PIM4_MSG_OK);
            refreshes.push_back(one);
        }
        return refreshes;
    }

    pim4InterfaceT *up_ = nullptr;
    pim4InterfaceT *lanA_ = nullptr;
    pim4InterfaceT *lanB_ = nullptr;
    pim4NbrT *rpfNbr_ = nullptr;
    pim4NbrT *lanNbr_ = nullptr;
    pim4dmStarGT group_{};
    pim4dmSourceT source_{};
    pim4dmSGT sg_{};
    pim4dmSGIntT records_[3]{};
};

TEST_F(pimDmTxTest, UpstreamMessagesGoToRpfPrimeWithDenseEntriesAndTheirHoldtimes)
{
    struct caseT {
        const char *name;
        void (*send)(pim4dmSGT *sg);
        uint32_t type;
        uint32_t destination;  // 0: RPF'(S,G) itself
        uint32_t holdtime;
        uint32_t joined;
    };
    const uint32_t joinHold = pim4JPHoldtime(pim4Global_g.joinPruneInterval);
    const caseT cases[] = {
        {"join", pim4SendSGJoin, PIM4_TYPE_JOIN_PRUNE, PIM4_ALL_PIM_ROUTERS, joinHold, 1},
        {"prune", pim4SendSGPrune, PIM4_TYPE_JOIN_PRUNE, PIM4_ALL_PIM_ROUTERS, pim4Global_g.pruneHoldTime, 0},
        {"graft", pim4SendGraft, PIM4_TYPE_GRAFT, 0, 0, 1},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        c.send(&sg_);
        const std::vector<pimSentT> sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].type, c.type);
        EXPECT_EQ(sent[0].ifIndex, up_->ifIndex);
        EXPECT_EQ(sent[0].source, up_->address);
        EXPECT_EQ(sent[0].destination, c.destination != 0 ? c.destination : rpfNbr_->address);
        EXPECT_EQ(sent[0].ttl, 1u);
        const jpParsedT parsed = parsed_f(sent[0]);
        EXPECT_EQ(parsed.header.upstream, rpfNbr_->address);
        EXPECT_EQ(parsed.header.holdtime, c.holdtime == 0 ? 1u : c.holdtime);  // a 0 is read as 1
        EXPECT_EQ(sent[0].Body()[8] << 8 | sent[0].Body()[9], c.holdtime);
        ASSERT_EQ(parsed.entries.size(), 1u);
        EXPECT_EQ(parsed.entries[0].group, GROUP_f);
        EXPECT_EQ(parsed.entries[0].groupMaskLength, 32u);
        EXPECT_EQ(parsed.entries[0].source, SOURCE_f);
        EXPECT_EQ(parsed.entries[0].flags, 0u) << "no S, W or R on a dense entry";
        EXPECT_EQ(parsed.entries[0].joined, c.joined);
        if (c.type == PIM4_TYPE_GRAFT) {
            EXPECT_EQ(sent[0].BodyLength(), 30u);
        }
    }
    EXPECT_EQ(Count(up_, PIM4_CNT_OUT, 3), 2u);
    EXPECT_EQ(Count(up_, PIM4_CNT_OUT, 6), 1u);

    sg_.rpfPrime = nullptr;
    for (const caseT &c : cases)
        c.send(&sg_);
    EXPECT_TRUE(Sent().empty()) << "nothing goes upstream without RPF'(S,G)";
}

TEST_F(pimDmTxTest, DownstreamPruneEchoNamesTheInterfaceAndGraftAckAnswersTheGraftingRouter)
{
    pim4SendSGPruneEcho(&records_[1]);
    std::vector<pimSentT> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ifIndex, lanA_->ifIndex);
    EXPECT_EQ(sent[0].destination, PIM4_ALL_PIM_ROUTERS);
    jpParsedT parsed = parsed_f(sent[0]);
    EXPECT_EQ(parsed.header.upstream, lanA_->address);
    EXPECT_EQ(parsed.header.holdtime, pim4Global_g.pruneHoldTime);
    ASSERT_EQ(parsed.entries.size(), 1u);
    EXPECT_EQ(parsed.entries[0].joined, 0u);

    const pim4dmGraftInfoT graft{lanNbr_, lanA_->address};
    pim4SendGraftAck(&records_[1], &graft);
    sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, PIM4_TYPE_GRAFT_ACK);
    EXPECT_EQ(sent[0].ifIndex, lanA_->ifIndex);
    EXPECT_EQ(sent[0].destination, lanNbr_->address);
    EXPECT_EQ(sent[0].source, lanA_->address);
    parsed = parsed_f(sent[0]);
    EXPECT_EQ(parsed.header.upstream, lanNbr_->address) << "the router acknowledged";
    ASSERT_EQ(parsed.entries.size(), 1u);
    EXPECT_EQ(parsed.entries[0].source, SOURCE_f);
    EXPECT_EQ(parsed.entries[0].joined, 1u);
    EXPECT_EQ(Count(lanA_, PIM4_CNT_OUT, 7), 1u);
}

TEST_F(pimDmTxTest, AssertCarriesTheSourceRouteAndItsCancelTheInfiniteMetric)
{
    EXPECT_EQ(pim4SendSGAssert(&records_[1]), 0u);
    EXPECT_EQ(pim4SendSGAssertCancel(&records_[1]), 0u);
    const std::vector<pimSentT> sent = SentOfType(PIM4_TYPE_ASSERT);
    ASSERT_EQ(sent.size(), 2u);
    const pim4AssertT expected[] = {
        {{GROUP_f, 32}, SOURCE_f, 0, PREFERENCE_f, METRIC_f},
        {{GROUP_f, 32}, SOURCE_f, 1, PIM4_ASSERT_CANCEL_PREFERENCE, PIM4_ASSERT_CANCEL_METRIC},
    };
    for (uint32_t n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(sent[n].ifIndex, lanA_->ifIndex);
        pim4AssertT assert{};
        ASSERT_EQ(pim4AssertParse(sent[n].Body(), sent[n].BodyLength(), &assert), PIM4_MSG_OK);
        EXPECT_EQ(assert.source, expected[n].source);
        EXPECT_EQ(assert.group.group, expected[n].group.group);
        EXPECT_EQ(assert.rpt, expected[n].rpt);
        EXPECT_EQ(assert.preference, expected[n].preference);
        EXPECT_EQ(assert.metric, expected[n].metric);
    }
}

TEST_F(pimDmTxTest, OriginatedStateRefreshGoesDownstreamWithEachInterfacesBits)
{
    pim4Global_g.stateRefreshInterval = 7;
    records_[1].pruneState = PIM4_ST_PRUNED;
    records_[1].pruneTimer = 50;
    records_[2].assertState = PIM4_ST_ASSERT_WINNER;
    for (uint32_t round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        pim4SendStateRefresh(&sg_);
        const std::vector<refreshSentT> refreshes = Refreshes();
        ASSERT_EQ(refreshes.size(), 2u) << "never on the RPF interface";
        const uint32_t n = round % 3 == 0 ? PIM4_SR_FLAG_N : 0;
        EXPECT_EQ(refreshes[0].ifIndex, lanA_->ifIndex);
        EXPECT_EQ(refreshes[0].refresh.flags, PIM4_SR_FLAG_P | PIM4_SR_FLAG_O | n);
        EXPECT_EQ(refreshes[1].ifIndex, lanB_->ifIndex);
        EXPECT_EQ(refreshes[1].refresh.flags, n) << "a winner's interface carries no O";
        for (const refreshSentT &one : refreshes) {
            EXPECT_EQ(one.refresh.group.group, GROUP_f);
            EXPECT_EQ(one.refresh.source, SOURCE_f);
            EXPECT_NE(one.refresh.originator, 0u);
            EXPECT_EQ(one.refresh.rpt, 0u);
            EXPECT_EQ(one.refresh.preference, PREFERENCE_f);
            EXPECT_EQ(one.refresh.metric, METRIC_f);
            EXPECT_EQ(one.refresh.maskLength, 32u);
            EXPECT_EQ(one.refresh.ttl, 12u);
            EXPECT_EQ(one.refresh.interval, 7u);
        }
    }
    EXPECT_EQ(records_[1].pruneTimer, 14) << "a pruned interface holds its prune for two intervals";
    EXPECT_EQ(Count(lanA_, PIM4_CNT_OUT, 8), 3u);

    // No State Refresh where the assert was lost or the interface cannot take it.
    records_[1].lostAssert = 1;
    lanB_->stateRefreshCapable = 0;
    pim4SendStateRefresh(&sg_);
    EXPECT_TRUE(Refreshes().empty());
}

TEST_F(pimDmTxTest, ForwardedStateRefreshKeepsTheReceivedFieldsButTheRouteMetricAndSkipsTheArrival)
{
    pim4StateRefreshT received{};
    received.group = {GROUP_f, 32};
    received.source = SOURCE_f;
    received.originator = 0xC6120A01;
    received.rpt = 1;
    received.preference = 5;
    received.metric = 3;
    received.maskLength = 32;
    received.ttl = 6;
    received.flags = PIM4_SR_FLAG_P;
    received.interval = 40;
    records_[2].assertState = PIM4_ST_ASSERT_WINNER;
    pim4FwdStateRefresh(&sg_, &received, lanA_);
    const std::vector<refreshSentT> refreshes = Refreshes();
    ASSERT_EQ(refreshes.size(), 1u);
    EXPECT_EQ(refreshes[0].ifIndex, lanB_->ifIndex);
    const pim4StateRefreshT &out = refreshes[0].refresh;
    EXPECT_EQ(out.originator, received.originator);
    EXPECT_EQ(out.rpt, 1u);
    EXPECT_EQ(out.preference, PREFERENCE_f);
    EXPECT_EQ(out.metric, METRIC_f);
    EXPECT_EQ(out.ttl, 6u);
    EXPECT_EQ(out.flags, PIM4_SR_FLAG_P) << "the received bits stay";
    EXPECT_EQ(out.interval, 40u);
}

}  // namespace
