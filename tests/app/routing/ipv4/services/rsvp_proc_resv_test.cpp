// Resv processing and the Resv refresh upstream: reservation states from
// flow descriptors, the merged Resv towards each previous hop (FF per
// sender, WF with its SCOPE), confirmations, and no refresh to the previous
// hop 0 of a proxy sender.
#include "ipgroute.h"
#include "rsvp_proc.h"

namespace {

class rsvpProcResvTest : public rsvpProcTest {
protected:
    // The Resv messages sent towards an address since the last take.
    static std::vector<rsvpTestDecodedT> ResvTo(uint32_t address)
    {
        std::vector<rsvpTestDecodedT> found;
        for (const rsvpSentT &sent : SentRsvp())
            if (sent.Destination() == address && sent.Message().type == RSVP_MSG_RESV)
                found.push_back(sent.Message());
        return found;
    }
};

TEST_F(rsvpProcResvTest, AReservationIsMadeAndGoesUpstreamOnlyWhenItChanges)
{
    PathArrives(Path());
    SentRsvp();
    ResvArrives(Resv(RSVP_STYLE_FF).FlowspecCl(Rate(125000)).FilterSpec(HOST10, SENDER_PORT));
    EXPECT_EQ(rsvpCounters_g.inResv, 1u);
    EXPECT_EQ(rsvpCounters_g.resvStates, 1u);
    const rsvpResvStateT *resv = First<rsvpResvStateT>(Session()->resvList);
    ASSERT_NE(resv, nullptr);
    EXPECT_EQ(resv->nextHopAddress, HOST20);
    EXPECT_EQ(resv->outIfCode, IfCode(VID20));
    EXPECT_EQ(resv->style, RSVP_STYLE_FF);
    EXPECT_TRUE(utlTimerIsRunning(&Session()->resvRefreshTimer));
    ASSERT_NE(FirstTc(), nullptr);

    std::vector<rsvpTestDecodedT> up = ResvTo(HOST10);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].HopAddress(), OWN10);
    EXPECT_EQ(up[0].HopLih(), 0x00010000u);  // the LIH of h1's Path
    EXPECT_EQ(up[0].Style(), RSVP_STYLE_FF);
    EXPECT_EQ(up[0].FlowspecRate(), 125000.0f);
    ASSERT_NE(up[0].Find(RSVP_CLASS_FILTER_SPEC), nullptr);
    EXPECT_EQ(up[0].Find(RSVP_CLASS_FILTER_SPEC)->U32(0), HOST10);

    // The same Resv refreshes the state only; a larger one goes up at once.
    ResvArrives(Resv(RSVP_STYLE_FF).FlowspecCl(Rate(125000)).FilterSpec(HOST10, SENDER_PORT));
    EXPECT_TRUE(ResvTo(HOST10).empty());
    ResvArrives(Resv(RSVP_STYLE_FF).FlowspecCl(Rate(250000)).FilterSpec(HOST10, SENDER_PORT));
    up = ResvTo(HOST10);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].FlowspecRate(), 250000.0f);
    EXPECT_EQ(rsvpCounters_g.resvStates, 1u);
}

TEST_F(rsvpProcResvTest, ASenderNotRoutedOutOfTheResvsInterfaceLeavesItsFilterOut)
{
    PathArrives(Path());
    PathArrives(Path({}, PORT, ipgAddr(198, 18, 90, 3), 4001), ipgAddr(198, 18, 90, 3));
    // An SE reservation for both senders and one that never sent a Path.
    rsvpTestMsg resv = Resv(RSVP_STYLE_SE);
    resv.FlowspecCl().FilterSpec(HOST10, SENDER_PORT).FilterSpec(ipgAddr(198, 18, 90, 9), 4002);
    resv.FilterSpec(ipgAddr(198, 18, 90, 3), 4001);
    ResvArrives(resv);
    const rsvpResvStateT *state = First<rsvpResvStateT>(Session()->resvList);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(Count(state->filterList), 2u);
    EXPECT_TRUE(rsvpFilterListHas(state->filterList, HOST10, SENDER_PORT));
    EXPECT_FALSE(rsvpFilterListHas(state->filterList, ipgAddr(198, 18, 90, 9), 4002));
    // Each previous hop gets one SE descriptor with its own sender.
    uint32_t upstream = 0;
    for (const rsvpSentT &sent : SentRsvp()) {
        const rsvpTestDecodedT message = sent.Message();
        EXPECT_NE(message.type, RSVP_MSG_RESV_ERR);
        if (message.type != RSVP_MSG_RESV)
            continue;
        ++upstream;
        EXPECT_EQ(message.Style(), RSVP_STYLE_SE);
        EXPECT_EQ(message.Count(RSVP_CLASS_FLOWSPEC), 1u);
        ASSERT_EQ(message.Count(RSVP_CLASS_FILTER_SPEC), 1u);
        EXPECT_EQ(message.Find(RSVP_CLASS_FILTER_SPEC)->U32(0), sent.Destination());
    }
    EXPECT_EQ(upstream, 2u);
}

class rsvpProcMergeTest : public rsvpProcResvTest {
protected:
    static constexpr uint32_t GROUP = ipgAddr(239, 1, 1, 1);
    static constexpr uint32_t S2 = ipgAddr(198, 18, 90, 3);  // a second sender behind h1

    void SetUp() override
    {
        rsvpProcResvTest::SetUp();
        for (uint32_t vid : {VID10, VID20, VID30})
            MulticastSet(vid, true);
        for (uint32_t sender : {HOST10, S2})
            Receive(rsvpTestPath(GROUP, UDP, PORT, sender, SENDER_PORT, HOST10, 0x00010000)
                        .Datagram(sender, GROUP),
                    VID10);
        SentRsvp();
    }
    static rsvpTestMsg GroupResv(uint8_t style, uint32_t receiver, uint32_t vid)
    {
        return rsvpTestResv(GROUP, UDP, PORT, receiver, IfCode(vid), style);
    }
    static void GroupResvArrives(const rsvpTestMsg &resv, uint32_t receiver, uint32_t vid, uint32_t own)
    {
        Receive(resv.Datagram(receiver, own, 63, false), vid);
    }
};

TEST_F(rsvpProcMergeTest, FixedFilterReservationsOfASenderMergeIntoOneDescriptorUpstream)
{
    rsvpTestBucketT small{1000, 5000, 2000, 64, 1500};
    rsvpTestBucketT wide{2000, 1000, 2000, 32, 1000};
    GroupResvArrives(GroupResv(RSVP_STYLE_FF, HOST20, VID20).FlowspecCl(small).FilterSpec(HOST10, SENDER_PORT),
                     HOST20, VID20, OWN20);
    GroupResvArrives(GroupResv(RSVP_STYLE_FF, HOST30, VID30)
                         .FlowspecCl(wide)
                         .FilterSpec(HOST10, SENDER_PORT)
                         .FlowspecCl(Rate(500))
                         .FilterSpec(S2, SENDER_PORT),
                     HOST30, VID30, OWN30);
    std::vector<rsvpTestDecodedT> up = ResvTo(HOST10);
    ASSERT_FALSE(up.empty());
    const rsvpTestDecodedT &last = up.back();
    ASSERT_EQ(last.Count(RSVP_CLASS_FLOWSPEC), 2u);
    ASSERT_EQ(last.Count(RSVP_CLASS_FILTER_SPEC), 2u);
    for (uint32_t n = 0; n < 2; ++n) {
        const rsvpTestObjT *flowspec = last.Find(RSVP_CLASS_FLOWSPEC, n);
        const uint32_t sender = last.Find(RSVP_CLASS_FILTER_SPEC, n)->U32(0);
        if (sender == HOST10) {
            // The least upper bound: r, b, p the larger, m the smaller, M the larger.
            EXPECT_EQ(flowspec->F32(12), 2000.0f);
            EXPECT_EQ(flowspec->F32(16), 5000.0f);
            EXPECT_EQ(flowspec->F32(20), 2000.0f);
            EXPECT_EQ(flowspec->U32(24), 32u);
            EXPECT_EQ(flowspec->U32(28), 1500u);
        } else {
            EXPECT_EQ(sender, S2);
            EXPECT_EQ(flowspec->F32(12), 500.0f);
        }
    }
}

TEST_F(rsvpProcMergeTest, ASharedReservationGoesUpAsOneDescriptorWithTheSendersOfThePreviousHop)
{
    GroupResvArrives(GroupResv(RSVP_STYLE_SE, HOST20, VID20)
                         .FlowspecCl(Rate(3000))
                         .FilterSpec(HOST10, SENDER_PORT)
                         .FilterSpec(S2, SENDER_PORT),
                     HOST20, VID20, OWN20);
    const std::vector<rsvpTestDecodedT> up = ResvTo(HOST10);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].Style(), RSVP_STYLE_SE);
    EXPECT_EQ(up[0].Count(RSVP_CLASS_FLOWSPEC), 1u);
    EXPECT_EQ(up[0].FlowspecRate(), 3000.0f);
    ASSERT_EQ(up[0].Count(RSVP_CLASS_FILTER_SPEC), 2u);
    EXPECT_NE(up[0].Find(RSVP_CLASS_FILTER_SPEC, 0)->U32(0), up[0].Find(RSVP_CLASS_FILTER_SPEC, 1)->U32(0));
}

TEST_F(rsvpProcMergeTest, AWildcardRefreshListsTheScopedSenderOnly)
{
    GroupResvArrives(GroupResv(RSVP_STYLE_WF, HOST20, VID20).Scope({HOST10}).FlowspecCl(), HOST20, VID20, OWN20);
    GroupResvArrives(GroupResv(RSVP_STYLE_WF, HOST30, VID30).Scope({HOST10}).FlowspecCl(), HOST30, VID30, OWN30);
    SentRsvp();
    EXPECT_EQ(rsvpResvRefresh(Session(PORT, GROUP), HOST10, 0), 1u);
    std::vector<rsvpTestDecodedT> up = ResvTo(HOST10);
    ASSERT_EQ(up.size(), 1u);
    ASSERT_EQ(up[0].Count(RSVP_CLASS_SCOPE), 1u);
    EXPECT_EQ(up[0].Find(RSVP_CLASS_SCOPE)->body, (rsvpBytesT{198, 18, 90, 2}));
    EXPECT_EQ(up[0].Count(RSVP_CLASS_FLOWSPEC), 1u);
    EXPECT_EQ(up[0].Count(RSVP_CLASS_FILTER_SPEC), 0u);

    // Without SCOPE lists both senders are in the refresh's.
    GroupResvArrives(GroupResv(RSVP_STYLE_WF, ipgAddr(198, 18, 91, 3), VID20).FlowspecCl(), ipgAddr(198, 18, 91, 3),
                     VID20, OWN20);
    SentRsvp();
    rsvpResvRefresh(Session(PORT, GROUP), HOST10, 0);
    up = ResvTo(HOST10);
    ASSERT_EQ(up.size(), 1u);
    ASSERT_NE(up[0].Find(RSVP_CLASS_SCOPE), nullptr);
    EXPECT_EQ(up[0].Find(RSVP_CLASS_SCOPE)->body.size(), 8u);
}

// After an admission failure upstream, the refresh leaves the reservations
// the failed request did not exceed out (the smaller one goes on); when
// every reservation of the senders is blockaded the refresh right after the
// failure sends nothing, and a later one the greatest lower bound.
TEST_F(rsvpProcMergeTest, ABlockadeKeepsWhatFailedUpstreamOutOfTheRefresh)
{
    GroupResvArrives(GroupResv(RSVP_STYLE_WF, HOST20, VID20).FlowspecCl(Rate(1000)), HOST20, VID20, OWN20);
    GroupResvArrives(GroupResv(RSVP_STYLE_WF, HOST30, VID30).FlowspecCl(Rate(5000)), HOST30, VID30, OWN30);
    std::vector<rsvpTestDecodedT> up = ResvTo(HOST10);
    ASSERT_FALSE(up.empty());
    EXPECT_EQ(up.back().FlowspecRate(), 5000.0f);
    auto admissionFailure = [](float r) {
        rsvpTestMsg err(RSVP_MSG_RESV_ERR);
        err.Session(GROUP, UDP, PORT).Hop(HOST10, 0x00010000).ErrorSpec(HOST10, 0, RSVP_ERR_ADMISSION, 2);
        err.Style(RSVP_STYLE_WF).FlowspecCl(Rate(r));
        Receive(err.Datagram(HOST10, OWN10, 63, false), VID10);
    };
    admissionFailure(5000);
    up = ResvTo(HOST10);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].FlowspecRate(), 1000.0f);

    admissionFailure(500);
    EXPECT_TRUE(ResvTo(HOST10).empty());
    rsvpResvRefresh(Session(PORT, GROUP), HOST10, 0);
    up = ResvTo(HOST10);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].FlowspecRate(), 1000.0f);
}

TEST_F(rsvpProcResvTest, AConfirmationOfTheLargestRequestGoesUpstream)
{
    PathArrives(Path());
    SentRsvp();
    ResvArrives(Resv(RSVP_STYLE_WF).ResvConfirm(HOST20).FlowspecCl(Rate(1000)));
    std::vector<rsvpTestDecodedT> up = ResvTo(HOST10);
    ASSERT_EQ(up.size(), 1u);
    ASSERT_NE(up[0].Find(RSVP_CLASS_RESV_CONFIRM), nullptr);
    EXPECT_EQ(up[0].Find(RSVP_CLASS_RESV_CONFIRM)->U32(0), HOST20);
    EXPECT_EQ(FirstTc()->confirmAddress, 0u);  // handed on
    // The next refresh carries it no more.
    rsvpResvRefresh(Session(), HOST10, 0);
    up = ResvTo(HOST10);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].Find(RSVP_CLASS_RESV_CONFIRM), nullptr);
}

// A proxy sender's Path (RSVP_HOP 0, as the proxy agent injects it) has
// nobody upstream: no Resv goes to previous hop 0, also when a new TSPEC
// changes the reservation, and the router answers the receiver's request
// for a confirmation itself, as for a sender of its own. A default route
// out of vlan10 would carry a Resv to 0.0.0.0 off the unit: only the
// refusal to send one keeps it in.
TEST_F(rsvpProcResvTest, AProxySendersPreviousHopZeroGetsNoResvAndItsReceiverItsConfirmation)
{
    ASSERT_NE(ipRouteAdd(0, 0, HOST10, 1, IP_METRIC_NONE, Index(VID10), 0, IP_PROTO_STATIC, 0, 0xFFFFFFFF, 0,
                         IP_ROUTE_INDIRECT, 60, 0, 0),
              nullptr);
    auto proxyPath = [](float r) {
        return rsvpTestPath(HOST20, UDP, PORT, HOST10, SENDER_PORT, 0, RSVP_IF_CODE_LOCAL, Rate(r));
    };
    auto nothingUpstream = [](const char *when) {
        for (const rsvpSentT &each : SentRsvp()) {
            EXPECT_NE(each.Message().type, RSVP_MSG_RESV) << when;
            EXPECT_NE(each.Destination(), 0u) << when;
        }
        EXPECT_EQ(rsvpCounters_g.outResv, 0u) << when;
        EXPECT_EQ(rsvpCounters_g.errNoRoute, 0u) << when;
    };
    PathArrives(proxyPath(125000));
    EXPECT_EQ(FirstPath()->prevHopAddress, 0u);
    SentRsvp();
    ResvArrives(Resv(RSVP_STYLE_FF).ResvConfirm(HOST20).FlowspecCl(Rate(1000)).FilterSpec(HOST10, SENDER_PORT));
    ASSERT_NE(FirstTc(), nullptr);
    const std::vector<rsvpSentT> sent = SentRsvp();
    EXPECT_EQ(sent.size(), 1u);
    for (const rsvpSentT &each : sent) {
        EXPECT_EQ(each.Destination(), HOST20);
        EXPECT_EQ(each.Message().type, RSVP_MSG_RESV_CONF);
    }
    EXPECT_EQ(FirstTc()->confirmAddress, 0u);
    EXPECT_EQ(rsvpCounters_g.errNoRoute, 0u);

    PathArrives(proxyPath(250000));  // a new TSPEC sum for the reservation
    rsvpTokenBucketT summed{};
    ASSERT_EQ(rsvpTokenBucketGet(FirstTc()->tspec->body, FirstTc()->tspec->length, &summed), 1u);
    EXPECT_EQ(summed.r, 250000.0f);  // the reservation took the change
    nothingUpstream("after the TSPEC change");
    EXPECT_EQ(FirstPath()->resvRefreshNeeded, 0u);
    Seconds(50);  // the refresh timers too
    nothingUpstream("after the refresh timers");
}

}  // namespace
