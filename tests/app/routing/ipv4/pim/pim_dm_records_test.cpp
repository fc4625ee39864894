// PIM dense mode's records and RPF: the (S,G) made with its group and
// source and a record on every dense interface, the RPF lookup over dense
// interfaces only, a source behind a sparse or non-PIM interface, the
// retries of a source that lost its route or its neighbour, and what
// interfaces and neighbours coming and going do to the records.
#include <gtest/gtest.h>

#include "ipgmrout.h"
#include "ipgmroutinterop.h"
#include "pim_dm_fixture.h"

namespace {

constexpr uint32_t GROUP = 0xEF020202;  // 239.2.2.2

class pimDmRecordsTest : public pimDmTest {
protected:
    // The upstream link vlan10 with neighbour .2 routing to 198.19.1.0/24,
    // and the host LAN vlan20.
    void SetUp() override
    {
        pimDmTest::SetUp();
        up_ = Dense(10);
        down_ = Dense(20);
        nbr_ = Nbr(up_, Peer(up_, 2));
        route_ = RouteVia(REMOTE_NET, up_, Peer(up_, 2));
        ASSERT_NE(route_, nullptr);
    }
    static constexpr uint32_t REMOTE_NET = 0xC6130100;  // 198.19.1.0/24
    static constexpr uint32_t REMOTE = REMOTE_NET | 7;
    pim4InterfaceT *up_ = nullptr;
    pim4InterfaceT *down_ = nullptr;
    pim4NbrT *nbr_ = nullptr;
    ipRouteT *route_ = nullptr;
};

TEST_F(pimDmRecordsTest, RPFLookupOverDenseInterfaces)
{
    pim4InterfaceT *sparse = PimVlan(30);
    ipLogIntT *plain = VlanNetwork(40, ipgAddr(198, 18, 40, 1), 0xFFFFFF00);
    ASSERT_NE(RouteVia(ipgAddr(198, 19, 3, 0), sparse, Peer(sparse, 9)), nullptr);
    ASSERT_NE(Route(ipgAddr(198, 19, 4, 0), 0xFFFFFF00, ipgAddr(198, 18, 40, 9), plain, IP_PROTO_STATIC), nullptr);
    ASSERT_NE(RouteVia(ipgAddr(198, 19, 5, 0), up_, Peer(up_, 9)), nullptr);
    ASSERT_NE(RouteVia(ipgAddr(198, 19, 6, 0), down_, Peer(down_, 9)), nullptr);
    struct caseT {
        const char *name;
        uint32_t source;
        uint32_t code;
        const pim4InterfaceT *pimInt;
        const pim4NbrT *nbr;
    };
    const caseT cases[] = {
        {"own address", up_->address, PIM4DM_RPF_OWN_ADDRESS, nullptr, nullptr},
        {"through the neighbour", REMOTE, PIM4DM_RPF_NEIGHBOUR, up_, nbr_},
        {"the neighbour itself", Peer(up_, 2), PIM4DM_RPF_NEIGHBOUR, up_, nbr_},
        {"directly connected", Peer(down_, 50), PIM4DM_RPF_DIRECT, down_, nullptr},
        {"behind a sparse interface", ipgAddr(198, 19, 3, 1), PIM4DM_RPF_NOT_PIM, nullptr, nullptr},
        {"behind a non-PIM interface", ipgAddr(198, 19, 4, 1), PIM4DM_RPF_NOT_PIM, nullptr, nullptr},
        {"gateway is no neighbour", ipgAddr(198, 19, 5, 1), PIM4DM_RPF_NOT_NEXT_HOP, nullptr, nullptr},
        {"interface without neighbours", ipgAddr(198, 19, 6, 1), PIM4DM_RPF_NO_NEIGHBOUR, down_, nullptr},
        {"no route", ipgAddr(198, 19, 200, 1), PIM4DM_RPF_NO_ROUTE, nullptr, nullptr},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        pim4dmRPFResultT rpf{};
        pim4dmRPFLookup(c.source, &rpf);
        EXPECT_EQ(rpf.code, c.code);
        EXPECT_EQ(rpf.pimInterface, c.pimInt);
        EXPECT_EQ(rpf.neighbour, c.nbr);
    }
    pim4dmRPFResultT rpf{};
    pim4dmRPFLookup(REMOTE, &rpf);
    EXPECT_EQ(rpf.routePreference, route_->preference);
    EXPECT_EQ(rpf.routeMetric, route_->metric1);
}

TEST_F(pimDmRecordsTest, SGMadeWithItsGroupSourceAndARecordOnEveryDenseInterface)
{
    PimVlan(30);  // sparse: no record there
    pim4dmSGT *sg = pim4dmSGFindOrCreate(REMOTE, GROUP);
    ASSERT_NE(sg, nullptr);
    EXPECT_EQ(pim4dmSGFindOrCreate(REMOTE, GROUP), sg);
    EXPECT_EQ(pim4Dm_g.starGCount, 1u);
    EXPECT_EQ(pim4Dm_g.sourceCount, 1u);
    EXPECT_EQ(sg->group, pim4dmStarGListFind(GROUP, PIM4_HOST_MASK, 2));
    EXPECT_EQ(sg->source, pim4dmSourceListFind(REMOTE));
    EXPECT_EQ(sg->source->rpfNeighbour, nbr_);
    EXPECT_EQ(sg->source->viaOtherProtocol, 0u);
    EXPECT_EQ(utlListCountGet(sg->interfaces), 2u);
    EXPECT_EQ(utlListCountGet(sg->group->interfaces), 2u);
    ASSERT_NE(sg->upstream, nullptr);
    EXPECT_EQ(sg->upstream->pimInterface, up_);
    EXPECT_EQ(sg->upstream->isRpfInterface, 1u);
    EXPECT_EQ(pim4dmSGIntFind(sg, down_)->isRpfInterface, 0u);
    EXPECT_EQ(pim4dmSGIntFind(sg, down_)->groupInterface, pim4dmStarGIntFind(sg->group, down_));
    EXPECT_EQ(sg->rpfPrime, nbr_);
    EXPECT_EQ(sg->expiry, static_cast<int32_t>(pim4Global_g.sourceAliveTime) + 20);
    EXPECT_EQ(sg->upstreamState, PIM4DM_ST_FORWARDING);
    EXPECT_EQ(sg->originatorState, PIM4DM_ST_NOT_ORIGINATOR);
    EXPECT_EQ(sg->noOtherJoined, 1u);
    // A second group of the source is on both lists in order.
    pim4dmSGT *lower = pim4dmSGFindOrCreate(REMOTE, GROUP - 1);
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(reinterpret_cast<pim4dmSGT *>(utlListGetFirst(sg->source->sgList)), lower);
    EXPECT_EQ(sg->source->sgCount, 2u);

    // An unreachable source makes no source and no (S,G).
    Traced();
    EXPECT_EQ(pim4dmSGFindOrCreate(ipgAddr(198, 19, 200, 1), GROUP), nullptr);
    EXPECT_TRUE(Has(Traced(), "\r\npim4: info: pim4dmSourceListAdd: search for RPF neighbour fail 3\r\n"));
    EXPECT_EQ(pim4Dm_g.sourceCount, 1u);

    pim4dmSourceListDelete(sg->source);
    EXPECT_EQ(pim4Dm_g.sourceCount, 0u);
    EXPECT_EQ(pim4dmStarGListFind(GROUP, PIM4_HOST_MASK, 2)->sgCount, 0u);
}

TEST_F(pimDmRecordsTest, SourceBehindASparseOrNonPIMInterfaceIsReachedThroughAnotherProtocol)
{
    pim4InterfaceT *sparse = PimVlan(30);
    ipLogIntT *plain = VlanNetwork(40, ipgAddr(198, 18, 40, 1), 0xFFFFFF00);
    ASSERT_NE(RouteVia(ipgAddr(198, 19, 3, 0), sparse, Peer(sparse, 9)), nullptr);
    ASSERT_NE(Route(ipgAddr(198, 19, 4, 0), 0xFFFFFF00, ipgAddr(198, 18, 40, 9), plain, IP_PROTO_STATIC), nullptr);
    for (uint32_t source : {ipgAddr(198, 19, 3, 1), ipgAddr(198, 19, 4, 1)}) {
        pim4dmSGT *sg = pim4dmSGFindOrCreate(source, GROUP);
        ASSERT_NE(sg, nullptr);
        EXPECT_EQ(sg->source->viaOtherProtocol, 1u);
        EXPECT_EQ(sg->source->switchPort, 0u);
        EXPECT_EQ(sg->source->rpfNeighbour, nullptr);
        EXPECT_EQ(sg->upstream, nullptr);
        EXPECT_EQ(sg->rpfPrime, nullptr);
    }
}

// A source behind a non-PIM interface on which dense mode then starts is
// reached through that interface from then on.
TEST_F(pimDmRecordsTest, DenseModeStartingOnTheInterfaceOfASourceBehindAnotherProtocol)
{
    const ipIntT *vlan40 = IgmpVlan(40);
    const uint32_t source = ipgAddr(198, 18, 40, 50);
    pim4dmSGT *sg = pim4dmSGFindOrCreate(source, GROUP);
    ASSERT_NE(sg, nullptr);
    ASSERT_EQ(sg->source->viaOtherProtocol, 1u);
    pim4InterfaceT *dense = pim4InterfaceAdd(vlan40->index, 0, 0, PIM4_MODE_DENSE);
    ASSERT_NE(dense, nullptr);
    EXPECT_EQ(sg->source->viaOtherProtocol, 0u);
    EXPECT_EQ(sg->source->directInterface, dense);
    ASSERT_NE(sg->upstream, nullptr);
    EXPECT_EQ(sg->upstream->pimInterface, dense);
    EXPECT_EQ(sg->upstream->isRpfInterface, 1u);
}

// A source that lost its route is retried every second four times and
// given up at the fifth failure; one that lost its neighbour every five
// seconds six times, then given up. The route change itself starts the
// first lookup a tick later.
TEST_F(pimDmRecordsTest, UnreachableSourceRetriedFourOrSixTimesThenGone)
{
    struct caseT {
        const char *name;
        bool routeLost;  // else the gateway is no neighbour any more
        uint32_t lastKeptTenths;
        const char *text;
    };
    const caseT cases[] = {
        {"no route", true, 40, "\r\npim4: info: pim4dmReCalculateRPFNbrToSrc: search for unicast route to source fail\r\n"},
        {"no neighbour", false, 300, "\r\npim4: info: pim4dmReCalculateRPFNbrToSrc: search for RPF neighbour fail\r\n"},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        if (route_ != nullptr)
            ipRouteDelete(route_);
        route_ = nullptr;
        ASSERT_NE(RouteVia(REMOTE_NET, up_, Peer(up_, 2)), nullptr);
        ASSERT_NE(pim4dmSGFindOrCreate(REMOTE, GROUP), nullptr);
        ipRouteDelete(ipRouteLookup(REMOTE, 0xFF, 0));
        if (!c.routeLost)
            ASSERT_NE(RouteVia(REMOTE_NET, up_, Peer(up_, 9)), nullptr);
        Traced();
        Tenths(c.lastKeptTenths);
        pim4dmSourceT *source = pim4dmSourceListFind(REMOTE);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(c.routeLost ? source->routeRetries : source->nbrRetries, c.routeLost ? 4u : 6u);
        EXPECT_FALSE(Has(Traced(), c.text));
        Tenths(1);
        EXPECT_EQ(pim4dmSourceListFind(REMOTE), nullptr);
        EXPECT_EQ(pim4dmStarGListFind(GROUP, PIM4_HOST_MASK, 2)->sgCount, 0u);
        EXPECT_TRUE(Has(Traced(), c.text));
        if (!c.routeLost)
            ipRouteDelete(ipRouteLookup(REMOTE, 0xFF, 0));
    }
}

TEST_F(pimDmRecordsTest, RouteBackBeforeTheLimitKeepsTheSourceAndClearsTheRetries)
{
    pim4dmSGT *sg = pim4dmSGFindOrCreate(REMOTE, GROUP);
    ASSERT_NE(sg, nullptr);
    ipRouteDelete(route_);
    Tenths(25);
    EXPECT_EQ(sg->source->routeRetries, 3u);
    ASSERT_NE(RouteVia(REMOTE_NET, up_, Peer(up_, 2)), nullptr);
    Traced();
    Tenths(10);
    EXPECT_EQ(pim4dmSourceListFind(REMOTE), sg->source);
    EXPECT_EQ(sg->source->routeRetries, 0u);
    EXPECT_EQ(sg->source->rpfNeighbour, nbr_);
    EXPECT_TRUE(Has(Traced(), "\r\nPIM4 pim4dmReCalculateRPFNbrToSrc : RPF found\r\n"));
}

TEST_F(pimDmRecordsTest, InterfacesAddedAndDeleted)
{
    pim4dmSGT *sg = pim4dmSGFindOrCreate(REMOTE, GROUP);
    ASSERT_NE(sg, nullptr);
    EXPECT_EQ(pim4Dm_g.interopRegistered, 1u);
    pim4InterfaceT *third = Dense(30);
    EXPECT_NE(pim4dmSGIntFind(sg, third), nullptr);
    EXPECT_NE(pim4dmStarGIntFind(sg->group, third), nullptr);

    pim4InterfaceDelete(third);
    EXPECT_EQ(utlListCountGet(sg->interfaces), 2u);
    EXPECT_EQ(utlListCountGet(sg->group->interfaces), 2u);

    // The RPF interface takes the source and its (S,G) with it; the group
    // stays until the ten-second step finds it empty.
    pim4InterfaceDelete(up_);
    EXPECT_EQ(pim4dmSourceListFind(REMOTE), nullptr);
    pim4dmStarGT *group = pim4dmStarGListFind(GROUP, PIM4_HOST_MASK, 2);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->sgCount, 0u);
    EXPECT_EQ(utlListCountGet(group->interfaces), 1u);
    EXPECT_EQ(pim4Dm_g.interopRegistered, 1u);
    pim4InterfaceDelete(down_);
    EXPECT_EQ(pim4Dm_g.interopRegistered, 0u);
}

// A dense interface added where the group already has a member: the
// pruned (S,G) grafts back and its route sends to the new interface.
TEST_F(pimDmRecordsTest, InterfaceAddedWithAMemberGraftsAndJoinsTheRoute)
{
    pim4dmSGT *sg = pim4dmSGFindOrCreate(REMOTE, GROUP);
    ASSERT_NE(sg, nullptr);
    uint8_t packet[28]{};
    pim4dmRxData(sg, up_, 1, 1, packet, sizeof packet);
    ASSERT_EQ(sg->upstreamState, PIM4_ST_PRUNED);
    Sent();
    const ipIntT *vlan30 = IgmpVlan(30);
    Report(vlan30, GROUP, ipgAddr(198, 18, 30, 50));
    pim4InterfaceT *lan = pim4InterfaceAdd(vlan30->index, 0, 0, PIM4_MODE_DENSE);
    ASSERT_NE(lan, nullptr);
    ASSERT_EQ(pim4dmSGIntFind(sg, lan)->immediate, 1u);
    EXPECT_EQ(sg->olistNull, 0u);
    EXPECT_EQ(sg->upstreamState, PIM4DM_ST_ACK_PENDING);
    EXPECT_EQ(SentOfType(PIM4_TYPE_GRAFT).size(), 1u);
    const ipMRouteT *route = pim4dmSGRouteFind(sg);
    ASSERT_NE(route, nullptr);
    ASSERT_NE(route->dsFirst, nullptr);
    EXPECT_EQ(route->dsFirst->ipIntIndex, lan->ifIndex);
}

// The only interface that wanted the (S,G)'s data, for a member of the
// group there, deleted: its downstream entry leaves the route and, nothing
// left downstream, the (S,G) prunes upstream at once.
TEST_F(pimDmRecordsTest, DeletingTheLastDownstreamInterfacePrunesUpstream)
{
    pim4InterfaceT *lan = Dense(30);
    Report(ipIntGet(lan->ifIndex), GROUP, Peer(lan, 50));
    pim4dmSGT *sg = pim4dmSGFindOrCreate(REMOTE, GROUP);
    ASSERT_NE(sg, nullptr);
    uint8_t packet[28]{};
    pim4dmRxData(sg, up_, 1, 1, packet, sizeof packet);
    ASSERT_EQ(sg->upstreamState, PIM4DM_ST_FORWARDING);
    ASSERT_EQ(sg->olistNull, 0u);
    ASSERT_NE(pim4dmSGRouteFind(sg)->dsFirst, nullptr);
    SentOfType(PIM4_TYPE_JOIN_PRUNE);

    const uint32_t immediate = sg->immediateCount;
    pim4InterfaceDelete(lan);
    EXPECT_EQ(sg->immediateCount, immediate - 1);
    EXPECT_EQ(sg->olistNull, 1u);
    EXPECT_EQ(sg->upstreamState, PIM4_ST_PRUNED);
    const std::vector<pimSentT> prunes = SentOfType(PIM4_TYPE_JOIN_PRUNE);
    ASSERT_EQ(prunes.size(), 1u);
    EXPECT_EQ(prunes[0].ifIndex, up_->ifIndex);
    ipMRouteDeferredWork(0);
    const ipMRouteT *route = pim4dmSGRouteFind(sg);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->dsCount, 0u);
}

// The RPF neighbour's loss leaves no record naming it: the source keeps
// retrying without a neighbour, RPF'(S,G) is none.
TEST_F(pimDmRecordsTest, LostNeighbourNamedByNoRecord)
{
    pim4dmSGT *sg = pim4dmSGFindOrCreate(REMOTE, GROUP);
    ASSERT_NE(sg, nullptr);
    pim4NbrDelete(nbr_);
    pim4dmSourceT *source = pim4dmSourceListFind(REMOTE);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->rpfNeighbour, nullptr);
    EXPECT_EQ(source->nbrRetries, 1u);
    EXPECT_EQ(sg->rpfPrime, nullptr);
    EXPECT_EQ(sg->rpfPrimePrevious, nullptr);
    // A neighbour at the gateway again: found at once.
    pim4NbrT *back = Nbr(up_, Peer(up_, 2));
    EXPECT_EQ(source->rpfNeighbour, back);
    EXPECT_EQ(source->nbrRetries, 0u);
    EXPECT_EQ(sg->rpfPrime, back);
}

TEST_F(pimDmRecordsTest, DisablingPIMPurgesEveryRecordAndTheRegistration)
{
    ASSERT_NE(pim4dmSGFindOrCreate(REMOTE, GROUP), nullptr);
    ASSERT_NE(pim4dmSGFindOrCreate(Peer(down_, 50), GROUP), nullptr);
    EXPECT_EQ(pim4Dm_g.sourceCount, 2u);
    pim4Disable();
    EXPECT_EQ(pim4Dm_g.sourceCount, 0u);
    EXPECT_EQ(pim4Dm_g.starGCount, 0u);
    EXPECT_EQ(pim4Dm_g.interopRegistered, 0u);
    EXPECT_EQ(utlFreeListInUseGet(&pim4Dm_g.sgIntFree), 0u);
}

}  // namespace
