// DVMRP's prunes and grafts: lifetimes, masks, every dependent pruning,
// bad prunes, graft retransmission and its acknowledgement, the prune
// repeated while data keeps coming, IGMP members, and the multicast route
// the table frees.
#include <algorithm>

#include "dvmrp_fwd_fixture.h"
#include "mono.h"

namespace {

// The output interfaces (and ports) of the stream's datagrams the router
// sends, by the link output and by the VLAN port output.
std::vector<uint32_t> dataOut_f;

void dataLinkSink_f(switchPktT *packet, const ipLogIntT *logInt, uint32_t)
{
    if (packet->data[9] == 17 && logInt != nullptr)
        dataOut_f.push_back(logInt->ipInt->index);
    monoAppBufferChainFree(packet);
}

void dataPortSink_f(switchPktT *packet, const ipLogIntT *logInt, uint32_t)
{
    dataLinkSink_f(packet, logInt, 0);
}

TEST_F(dvmrpFwdTest, FirstDataWithNobodyDownstreamMakesTheRouteAndPrunesUpstream)
{
    ForwarderOnVlan20();
    Data(up_, DVT_SOURCE);
    const dvmrpFwdEntryT *entry = Entry();
    ASSERT_NE(entry, nullptr);
    const ipMRouteT *route = ipMRouteFindOwned(DVT_SOURCE, DVT_GROUP);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->owner, IP_MROUTE_OWNER_DVMRP);
    EXPECT_EQ(route->ipIntIndex, up_->ifIndex);
    EXPECT_EQ(route->port, DVT_UP_PORT);
    EXPECT_EQ(MrouteDs(), 0);
    std::vector<uint32_t> lifetimes;
    EXPECT_EQ(Codes(&lifetimes), std::vector<uint8_t>{DVMRP_CODE_PRUNE});
    ASSERT_EQ(lifetimes.size(), 1u);
    EXPECT_GE(lifetimes[0], DVMRP_PRUNE_LIFETIME_MIN);
    EXPECT_LT(lifetimes[0], DVMRP_ENTRY_LIFETIME);
    EXPECT_EQ(entry->prunedUpstream, 1u);
    EXPECT_EQ(entry->lifetime, DVMRP_PRUNED_ENTRY_LIFETIME);
    EXPECT_EQ(up_->counters.sent[DVMRP_KIND_PRUNE], 1u);
}

// A downstream prune's lifetime: below 120 refused, else taken; the prune
// then sent upstream never outlives the shortest one received and is never
// shorter than 120 s.
TEST_F(dvmrpFwdTest, PruneLifetimeIsCheckedAndBoundsTheOneSentUpstream)
{
    struct caseT {
        uint32_t lifetime;
        bool accepted;
    };
    for (const caseT &c : {caseT{119, false}, caseT{120, true}, caseT{300, true}, caseT{7199, true}}) {
        SCOPED_TRACE(c.lifetime);
        Dependents({d1_});
        Data(up_, DVT_SOURCE);
        ASSERT_EQ(MrouteDs(), 1);
        EXPECT_TRUE(Codes().empty());
        const uint32_t bad = down_->counters.receivedBad[DVMRP_KIND_PRUNE];
        Prune(d1_, DVT_SOURCE, c.lifetime);
        std::vector<uint32_t> lifetimes;
        const std::vector<uint8_t> codes = Codes(&lifetimes);
        if (!c.accepted) {
            EXPECT_EQ(down_->counters.receivedBad[DVMRP_KIND_PRUNE], bad + 1);
            EXPECT_TRUE(codes.empty());
            EXPECT_EQ(MrouteDs(), 1);
        } else {
            EXPECT_EQ(MrouteDs(), 0);
            ASSERT_EQ(lifetimes.size(), 1u);
            EXPECT_LE(lifetimes[0], c.lifetime);
            EXPECT_GE(lifetimes[0], DVMRP_PRUNE_LIFETIME_MIN);
        }
        Forget();
    }
}

// Two dependents on one LAN: the stream is pruned upstream only once both
// have pruned; the first prune alone keeps it flowing.
TEST_F(dvmrpFwdTest, EveryDependentMustPruneBeforeTheStreamIsPrunedUpstream)
{
    Dependents({d1_, d2_});
    Data(up_, DVT_SOURCE);
    Prune(d1_, DVT_SOURCE, 600);
    EXPECT_TRUE(Codes().empty());
    EXPECT_EQ(MrouteDs(), 1);
    Prune(d2_, DVT_SOURCE, 400);
    std::vector<uint32_t> lifetimes;
    EXPECT_EQ(Codes(&lifetimes), std::vector<uint8_t>{DVMRP_CODE_PRUNE});
    EXPECT_EQ(MrouteDs(), 0);
    ASSERT_EQ(lifetimes.size(), 1u);
    EXPECT_LE(lifetimes[0], 400u);
}

// A prune whose mask is all ones names one source; without a mask it
// covers every entry of the source's route and group.
TEST_F(dvmrpFwdTest, PruneMaskChoosesOneSourceOrTheWholeRoute)
{
    Dependents({d1_});
    Data(up_, DVT_SOURCE);
    Data(up_, DVT_SOURCE2);
    ASSERT_EQ(MrouteDs(DVT_SOURCE), 1);
    ASSERT_EQ(MrouteDs(DVT_SOURCE2), 1);
    Prune(d1_, DVT_SOURCE, 600, {DVT_ALL_ONES});
    EXPECT_EQ(MrouteDs(DVT_SOURCE), 0);
    EXPECT_EQ(MrouteDs(DVT_SOURCE2), 1);
    Prune(d1_, DVT_SOURCE, 600);
    EXPECT_EQ(MrouteDs(DVT_SOURCE2), 0);
    EXPECT_EQ(Entry(DVT_SOURCE2)->prunedUpstream, 1u);
}

// Prunes refused: from a router that is not a dependent, from one without
// prune capability, a short body, a source without a route; each counted.
TEST_F(dvmrpFwdTest, BadPrunesAreCountedAndChangeNothing)
{
    Dependents({d1_});
    Data(up_, DVT_SOURCE);
    // A router whose header announces no prune capability.
    Probe(down_, ipgAddr(198, 18, 20, 9), 0x99, {dvmrpInterfaceAddress(down_)}, 4, {0x00, 0, 5});
    dvmrpNeighbourT *old = dvmrpNeighbourFind(down_, ipgAddr(198, 18, 20, 9));
    ASSERT_NE(old, nullptr);
    dvmrpDependentAdd(route_, down_, old);
    Prune(d2_, DVT_SOURCE, 600);                 // not a dependent
    Prune(old, DVT_SOURCE, 600);                 // no prune capability
    Prune(d1_, ipgAddr(198, 18, 98, 1), 600);  // no route
    From(d1_, DVMRP_CODE_PRUNE, Body(DVT_SOURCE, DVT_GROUP));  // no lifetime
    EXPECT_EQ(down_->counters.received[DVMRP_KIND_PRUNE], 4u);
    EXPECT_EQ(down_->counters.receivedBad[DVMRP_KIND_PRUNE], 4u);
    EXPECT_EQ(MrouteDs(), 1);
    EXPECT_TRUE(Codes().empty());
}

// Grafting back: a graft from downstream undoes the prune, is acknowledged
// and sends a graft upstream, repeated after 5, 10, 20 s until the
// upstream neighbour (and only it) acknowledges it.
TEST_F(dvmrpFwdTest, GraftIsRepeatedAtDoublingIntervalsUntilTheUpstreamAcknowledges)
{
    Dependents({d1_});
    Data(up_, DVT_SOURCE);
    Prune(d1_, DVT_SOURCE, 600);
    ASSERT_EQ(Codes(), std::vector<uint8_t>{DVMRP_CODE_PRUNE});
    Graft(d1_, DVT_SOURCE);
    EXPECT_EQ(Codes(), (std::vector<uint8_t>{DVMRP_CODE_GRAFT_ACK, DVMRP_CODE_GRAFT}));
    EXPECT_EQ(MrouteDs(), 1);
    for (uint32_t interval : {5u, 10u, 20u}) {
        SCOPED_TRACE(interval);
        Pass(interval - 1);
        EXPECT_TRUE(Codes().empty());
        Pass(1);
        EXPECT_EQ(Codes(), std::vector<uint8_t>{DVMRP_CODE_GRAFT});
    }
    GraftAck(d2_, DVT_SOURCE);  // not the upstream neighbour
    Pass(40);
    EXPECT_EQ(Codes(), std::vector<uint8_t>{DVMRP_CODE_GRAFT});
    GraftAck(upstream_, DVT_SOURCE);
    EXPECT_EQ(Entry()->prunedUpstream, 0u);
    EXPECT_EQ(Entry()->graftInterval, DVMRP_GRAFT_INTERVAL_START);
    Pass(200);
    EXPECT_TRUE(Codes().empty());
}

TEST_F(dvmrpFwdTest, GraftIntervalStopsDoublingAt7200)
{
    ForwarderOnVlan20();
    Data(up_, DVT_SOURCE);
    dvmrpFwdEntryT *entry = Entry();
    ASSERT_EQ(entry->prunedUpstream, 1u);
    for (const auto &[before, after] : {std::pair{5120u, 7200u}, std::pair{7200u, 7200u}}) {
        utlTimerStop(&entry->graftTimer);
        entry->graftInterval = before;
        dvmrpSendGraft(entry);
        EXPECT_EQ(utlTimerRemainingGet(&entry->graftTimer), before);
        EXPECT_EQ(entry->graftInterval, after);
    }
}

// A graft is acknowledged at once even when no entry matches it.
TEST_F(dvmrpFwdTest, GraftWithoutEntryIsStillAcknowledged)
{
    Graft(d1_, DVT_SOURCE, 0xEF010202);
    std::vector<dvmrpSentT> sent;
    EXPECT_EQ(Codes(nullptr, &sent), std::vector<uint8_t>{DVMRP_CODE_GRAFT_ACK});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].destination, d1_->address);
    EXPECT_EQ(std::vector<uint8_t>(sent[0].Body(), sent[0].Body() + sent[0].BodyLength()),
              Body(DVT_SOURCE, 0xEF010202));
    EXPECT_EQ(down_->counters.receivedBad[DVMRP_KIND_GRAFT], 1u);
}

// Pruned upstream with nobody downstream: the prune timer's end flushes the
// multicast route; data still coming then repeats the prune at twice the
// interval, and data while the timer runs sends nothing.
TEST_F(dvmrpFwdTest, DataAfterThePruneTimerRepeatsThePruneAtDoubleInterval)
{
    ForwarderOnVlan20();
    Data(up_, DVT_SOURCE);
    ASSERT_EQ(Codes(), std::vector<uint8_t>{DVMRP_CODE_PRUNE});
    dvmrpFwdEntryT *entry = Entry();
    EXPECT_EQ(entry->pruneInterval, DVMRP_PRUNE_INTERVAL_START);
    for (uint32_t interval : {3u, 6u, 12u}) {
        SCOPED_TRACE(interval);
        Pass(interval - 1);
        Data(up_, DVT_SOURCE);  // the route still takes it: no prune
        EXPECT_TRUE(Codes().empty());
        Pass(1);
        Tenths(3);  // the table's deferred run frees the flushed route
        EXPECT_EQ(MrouteDs(), -1);
        Data(up_, DVT_SOURCE);
        EXPECT_EQ(Codes(), std::vector<uint8_t>{DVMRP_CODE_PRUNE});
        EXPECT_EQ(entry->pruneInterval, interval * 2);
        EXPECT_EQ(MrouteDs(), 0);
    }
}

// IGMP members on vlan30: they bring the stream when this router is the
// designated forwarder there; where another router is, joins and leaves
// change nothing.
TEST_F(dvmrpFwdTest, IgmpMembersCountOnlyWhereThisRouterIsDesignatedForwarder)
{
    ForwarderOnVlan20();
    for (const bool forwarder : {true, false}) {
        SCOPED_TRACE(forwarder);
        if (!forwarder) {
            dvmrpDfUpdate(route_, 1, host_, TwoWay(host_, ipgAddr(198, 18, 30, 2), 4));
        }
        Data(up_, DVT_SOURCE);
        ASSERT_EQ(Codes(), std::vector<uint8_t>{DVMRP_CODE_PRUNE});
        Run("enable ip igmp");
        const ipIntT *hosts = ipIntGet(host_->ifIndex);
        Report(hosts, DVT_GROUP, Host(hosts, 9), 5);
        EXPECT_EQ(MrouteDs(), forwarder ? 1 : 0);
        EXPECT_EQ(Codes(), forwarder ? std::vector<uint8_t>{DVMRP_CODE_GRAFT} : std::vector<uint8_t>{});
        if (forwarder)
            GraftAck(upstream_, DVT_SOURCE);
        Leave(hosts, DVT_GROUP, Host(hosts, 9), 5);
        Pass(2);  // the last member queries go unanswered
        EXPECT_EQ(dvmrpDsFind(Entry(), host_)->localMembers, 0u);
        EXPECT_EQ(dvmrpDsFind(Entry(), host_)->forwarding, 0u);
        EXPECT_EQ(Codes(), forwarder ? std::vector<uint8_t>{DVMRP_CODE_PRUNE} : std::vector<uint8_t>{});
        Forget();
    }
}

// The downstream prunes age: at the end of the shortest lifetime the
// dependent is forwarded to again and a graft goes upstream.
TEST_F(dvmrpFwdTest, ExpiredDownstreamPruneGraftsBack)
{
    Dependents({d1_});
    Data(up_, DVT_SOURCE);
    Prune(d1_, DVT_SOURCE, 130);
    ASSERT_EQ(Codes(), std::vector<uint8_t>{DVMRP_CODE_PRUNE});
    for (uint32_t step = 0; step < 12; ++step)
        dvmrpPruneAgeing();
    EXPECT_TRUE(Codes().empty());
    dvmrpPruneAgeing();
    EXPECT_EQ(Codes(), std::vector<uint8_t>{DVMRP_CODE_GRAFT});
    EXPECT_EQ(MrouteDs(), 1);
}

// The table frees a route at its deferred run: the entry keeps no pointer
// to it, finds its route again (or makes it) at the next change, and the
// data hook it set goes with the entry.
TEST_F(dvmrpFwdTest, MulticastRouteFreedByTheTableIsFoundAgain)
{
    Dependents({d1_});
    Data(up_, DVT_SOURCE);
    ipMRouteDeleteRoute(ipMRouteFindOwned(DVT_SOURCE, DVT_GROUP));
    Tenths(2);  // the deferred run frees it
    ASSERT_EQ(ipMRouteFindOwned(DVT_SOURCE, DVT_GROUP), nullptr);
    Prune(d1_, DVT_SOURCE, 600);
    Graft(d1_, DVT_SOURCE);
    EXPECT_EQ(MrouteDs(), 1);
    const uint32_t source = DVT_SOURCE;
    const uint32_t group = DVT_GROUP;
    dvmrpProcSGRxDataStart(&source, &group, IP_MCAST_INTEROP_PIMDM);
    ASSERT_EQ(ipMRouteFindOwned(DVT_SOURCE, DVT_GROUP)->dvmrpDataHook, Entry());
    dvmrpMrouteFlush(Entry());
    Tenths(2);
    Data(up_, DVT_SOURCE);
    EXPECT_EQ(ipMRouteFindOwned(DVT_SOURCE, DVT_GROUP)->dvmrpDataHook, Entry());
    dvmrpFwdEntryDelete(Entry());
    EXPECT_EQ(ipMRouteFindOwned(DVT_SOURCE, DVT_GROUP)->dvmrpDataHook, nullptr);
    Data(up_, DVT_SOURCE);  // the route's data no longer reaches the freed entry
    Tenths(2);
}

// The stream's first datagram, forwarded by the CPU before its route
// reaches the switch, goes out of the downstream interface: the entry's
// TTL threshold lets every datagram with a TTL above 1 through.
TEST_F(dvmrpFwdTest, FirstDatagramForwardedByTheCpuGoesDownstream)
{
    Dependents({d1_});
    dataOut_f.clear();
    ipLinkSinkSet(dataLinkSink_f);
    ipMcastPortSinkSet(dataPortSink_f);
    Data(up_, DVT_SOURCE);
    ipMcastPortSinkSet(nullptr);
    ASSERT_FALSE(dataOut_f.empty());
    EXPECT_TRUE(std::all_of(dataOut_f.begin(), dataOut_f.end(), [this](uint32_t index) {
        return index == down_->ifIndex;
    }));
    EXPECT_EQ(ipMRouteFindOwned(DVT_SOURCE, DVT_GROUP)->dsFirst->ttlThreshold, DVMRP_DS_TTL_THRESHOLD);
}

}  // namespace
