// The sparse-mode tree: RP entries and their RPF neighbour, the (*,G) a
// member makes, the batching of unicast route changes, and the multicast
// route pointers PIM lets go of when it deletes a route.
#include "ipgmrout.h"
#include "pim_tree_fixture.h"

namespace {

struct rpCaseT {
    const char *name;
    uint32_t rp;           // 0: this router's vlan10 address
    bool entry;            // an RP entry is made
    bool iAmRP;
};

}  // namespace

TEST_F(pimTreeTest, RPEntryFollowsWhereTheRPAddressIs)
{
    const rpCaseT cases[] = {
        {"own address", 0, true, true},
        {"through the neighbour", TREE_RP, true, false},
        {"connected, no hello from it", ipgAddr(198, 18, 10, 7), false, false},
    };
    for (const rpCaseT &c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t address = c.rp == 0 ? up_->address : c.rp;
        pim4RPEntryT *rp = pim4RPListAdd(address);
        ASSERT_EQ(rp != nullptr, c.entry);
        if (rp == nullptr)
            continue;
        EXPECT_EQ(rp->iAmRP, c.iAmRP ? 1u : 0u);
        EXPECT_EQ(rp->RPFNbrToRP, c.iAmRP ? nullptr : upNbr_);
        EXPECT_EQ(rp->RPFIntToRP, c.iAmRP ? nullptr : up_);
        // A (*,G) attached to it has an RPF interface only toward another router.
        pim4StarGT *starG = pim4StarGListAdd(TREE_GROUP, PIM4_HOST_MASK);
        ASSERT_NE(starG, nullptr);
        pim4StarGRPAttach(starG, rp);
        EXPECT_EQ(starG->RPFIntToRP != nullptr, !c.iAmRP);
        pim4StarGListDelete(starG);
    }
}

TEST_F(pimTreeTest, MemberMakesStarGAndJoinsTowardTheRP)
{
    Report(ipIntGet(down_->ifIndex), TREE_GROUP, Peer(down_, 9));
    const pim4StarGT *starG = pim4StarGListFind(TREE_GROUP, PIM4_HOST_MASK, 2);
    ASSERT_NE(starG, nullptr);
    EXPECT_EQ(starG->upState, PIM4_ST_JOINED);
    const std::vector<pimSentT> out = JoinPrunesOut(up_);
    ASSERT_EQ(out.size(), 1u);
    const jpReadT read = Read(out[0]);
    EXPECT_EQ(read.upstream, upNbr_->address);
    EXPECT_EQ(read.holdtime, 210u);
    ASSERT_EQ(read.entries.size(), 1u);
    const jpEntryT e = read.entries[0];
    EXPECT_EQ(e.group, TREE_GROUP);
    EXPECT_EQ(e.maskLength, 32u);
    EXPECT_EQ(e.source, TREE_RP);
    EXPECT_EQ(e.flags, WR);
    EXPECT_EQ(e.joined, 1u);
}

TEST_F(pimTreeTest, TwentyRouteChangesWithin100msMakeOneRecalculation)
{
    const uint32_t before = pim4Sm_g.rpfRecalcCount;
    for (uint32_t i = 0; i < 20; ++i)
        Route(ipgAddr(198, 18, 100 + i, 0), 0xFFFFFF00, upNbr_->address, LogInt(up_), IP_PROTO_STATIC);
    EXPECT_EQ(pim4Sm_g.rpfRecalcCount, before);
    Tenths(1);
    EXPECT_EQ(pim4Sm_g.rpfRecalcCount, before + 1);
    Tenths(5);
    EXPECT_EQ(pim4Sm_g.rpfRecalcCount, before + 1);
    // Changes 100 ms or more apart are recalculated each.
    Route(ipgAddr(198, 18, 130, 0), 0xFFFFFF00, upNbr_->address, LogInt(up_), IP_PROTO_STATIC);
    Tenths(1);
    Route(ipgAddr(198, 18, 131, 0), 0xFFFFFF00, upNbr_->address, LogInt(up_), IP_PROTO_STATIC);
    Tenths(1);
    EXPECT_EQ(pim4Sm_g.rpfRecalcCount, before + 3);
}

// A route PIM-SM deletes is freed only at the table's next deferred run:
// until then PIM neither leaves its (S,G) as the route's data hook nor
// works on the route as if it were still there.
TEST_F(pimTreeTest, DeletedRouteIsLetGoBeforeTheTableFreesIt)
{
    auto joinSG = [&] {
        JoinPrune(down_, Peer(down_, 2), down_->address, {{TREE_GROUP, 32, {{Source(5), 0}}, {}}});
        return pim4SGListFindByIP(Source(5), TREE_GROUP);
    };
    Neighbour(down_, Peer(down_, 2), Forever());
    pim4SGT *sg = joinSG();
    ASSERT_NE(sg, nullptr);
    ipMRouteT *route = ipMRouteAdd(Source(5), TREE_GROUP, 0xFFFFFFFF, 0xFFFFFFFF, up_->ifIndex, up_->logIntNumber,
                                   static_cast<uint32_t>(upNbr_->port), IP_MROUTE_OWNER_PIMSM, 0, 0);
    ASSERT_NE(route, nullptr);
    route->pimDataHook = sg;
    pim4SGListDelete(sg, 0);
    EXPECT_EQ(route->pimDataHook, nullptr);
    EXPECT_EQ(route->deletePending, 1);

    pim4SGT *again = joinSG();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(pim4SmRouteFind(again), nullptr);
    EXPECT_EQ(route->dsCount, 0u);
    ipMRouteDeferredWork(0);
    EXPECT_EQ(ipMRouteFind(TREE_GROUP, Source(5)), nullptr);
    EXPECT_EQ(pim4SmRouteFind(again), nullptr);
}

TEST_F(pimTreeTest, RPFChangeTowardTheRPPrunesTheOldNeighbourAndJoinsTheNew)
{
    pim4NbrT *other = Neighbour(up_, Peer(up_, 3), Forever());
    ASSERT_NE(other, nullptr);
    Report(ipIntGet(down_->ifIndex), TREE_GROUP, Peer(down_, 9));
    Sent();
    Route(TREE_RP, 0xFFFFFFFF, other->address, LogInt(up_), IP_PROTO_STATIC);
    Tenths(3);
    EXPECT_EQ(pim4RPListFind(TREE_RP)->RPFNbrToRP, other);
    EXPECT_EQ(pim4StarGListFind(TREE_GROUP, PIM4_HOST_MASK, 2)->currentRPFtoRP, other);
    std::vector<std::pair<uint32_t, uint32_t>> seen;  // (upstream, joined) of the (*,G) entries sent
    for (const pimSentT &sent : JoinPrunesOut(up_)) {
        const jpReadT read = Read(sent);
        for (const jpEntryT &e : read.entries) {
            if (e.group == TREE_GROUP && e.source == TREE_RP && e.flags == WR)
                seen.push_back({read.upstream, e.joined});
        }
    }
    const std::vector<std::pair<uint32_t, uint32_t>> expected{{upNbr_->address, 0}, {other->address, 1}};
    EXPECT_EQ(seen, expected);
}

TEST_F(pimTreeTest, IdleStarGExpiresAfterThreeKeepaliveTimesAndRPDeletionTakesItsGroups)
{
    ASSERT_NE(pim4StarGListAdd(TREE_GROUP, PIM4_HOST_MASK), nullptr);
    Seconds(620);
    EXPECT_NE(pim4StarGListFind(TREE_GROUP, PIM4_HOST_MASK, 2), nullptr);
    Seconds(20);
    EXPECT_EQ(pim4StarGListFind(TREE_GROUP, PIM4_HOST_MASK, 2), nullptr);

    ASSERT_NE(Neighbour(down_, Peer(down_, 2), Forever()), nullptr);
    JoinPrune(down_, Peer(down_, 2), down_->address, {{TREE_GROUP, 32, {{Source(5), 0}}, {}}});
    ASSERT_NE(pim4SGListFindByIP(Source(5), TREE_GROUP), nullptr);
    pim4RPEntryT *rp = pim4RPListFind(TREE_RP);
    ASSERT_NE(rp, nullptr);
    pim4RPListDelete(rp);
    EXPECT_EQ(pim4StarGListFind(TREE_GROUP, PIM4_HOST_MASK, 2), nullptr);
    EXPECT_EQ(pim4SGListFindByIP(Source(5), TREE_GROUP), nullptr);
    EXPECT_EQ(pim4SourceListFind(Source(5))->sgCount, 0u);
}
