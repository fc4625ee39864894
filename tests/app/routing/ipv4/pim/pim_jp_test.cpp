// The join/prune machines driven by received Join/Prune messages and the
// virtual clock: join suppression, prune-pending times, the (S,G,rpt)
// states at the end of a message, the message checks, and the packing of
// the periodic Join/Prune.
#include <set>

#include "ipgmroutinterop.h"
#include "pim_tree_fixture.h"

namespace {

class pimJPTest : public pimTreeTest {
protected:
    // The (*,G) of TREE_GROUP joined by a member on vlan20.
    pim4StarGT *MemberJoined()
    {
        Report(ipIntGet(down_->ifIndex), TREE_GROUP, Peer(down_, 9));
        Sent();
        return pim4StarGListFind(TREE_GROUP, PIM4_HOST_MASK, 2);
    }
    static void IntervalSet(uint32_t seconds)
    {
        pim4Global_g.joinPruneInterval = seconds;
        utlTimerStop(&pim4Sm_g.periodicJoinPruneTimer);
        utlTimerTimeoutSet(&pim4Sm_g.periodicJoinPruneTimer, seconds);
        utlTimerStart(&pim4Sm_g.periodicJoinPruneTimer);
    }
    // True when a Join/Prune out of vlan10 joined (*,G) of TREE_GROUP.
    bool StarGJoinSent()
    {
        for (const pimSentT &sent : JoinPrunesOut(up_)) {
            for (const jpEntryT &e : Read(sent).entries) {
                if (e.group == TREE_GROUP && e.source == TREE_RP && e.flags == WR && e.joined)
                    return true;
            }
        }
        return false;
    }
    pim4StarGIntT *DownRecord(const pim4StarGT *starG) { return pim4StarGIntFind(starG, down_); }
};

struct suppressCaseT {
    const char *name;
    uint32_t seenAtRemaining;  // seconds of the 100-second interval left when the Join is seen
    bool restartAndSeeAgain;   // the timer restarts and a Join is seen at once
    bool joinSent;             // this router's next periodic Join goes out
};

}  // namespace

TEST_F(pimJPTest, JoinSeenWithLessThan60PercentLeftSuppressesTheNextPeriodicJoin)
{
    const suppressCaseT cases[] = {
        {"59 % left", 59, false, false},
        {"60 % left", 60, false, true},
        {"59 % left, then a Join at the restart", 59, true, true},
    };
    const uint32_t other = Peer(up_, 3);
    ASSERT_NE(Neighbour(up_, other, Forever()), nullptr);
    for (const suppressCaseT &c : cases) {
        SCOPED_TRACE(c.name);
        pim4StarGT *starG = MemberJoined();  // the report also keeps the membership
        ASSERT_NE(starG, nullptr);
        IntervalSet(100);
        Seconds(100 - c.seenAtRemaining);
        ASSERT_EQ(utlTimerRemainingGet(&pim4Sm_g.periodicJoinPruneTimer), c.seenAtRemaining);
        const std::vector<jpGroupT> join{{TREE_GROUP, 32, {{TREE_RP, WR}}, {}}};
        JoinPrune(up_, other, upNbr_->address, join);
        EXPECT_EQ(starG->joinSuppressed, c.seenAtRemaining < 60 ? 1u : 0u);
        if (c.restartAndSeeAgain) {
            IntervalSet(100);
            JoinPrune(up_, other, upNbr_->address, join);
            EXPECT_EQ(starG->joinSuppressed, 0u);
        }
        Sent();
        Seconds(utlTimerRemainingGet(&pim4Sm_g.periodicJoinPruneTimer));
        EXPECT_EQ(StarGJoinSent(), c.joinSent);
    }
}

struct pruneCaseT {
    const char *name;
    bool twoNeighbours;
    bool overridden;     // the second neighbour joins 2 s after the Prune
    uint32_t leavesAt;   // seconds after the Prune; 0 never (within 6 s)
};

TEST_F(pimJPTest, PruneRemovesTheInterfaceAfterOneOrFourSecondsUnlessOverridden)
{
    const pruneCaseT cases[] = {
        {"one neighbour", false, false, 1},
        {"two neighbours", true, false, 4},
        {"two neighbours, overridden", true, true, 0},
    };
    const uint32_t d1 = Peer(down_, 2);
    const uint32_t d2 = Peer(down_, 3);
    for (const pruneCaseT &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Neighbour(down_, d1, Forever()), nullptr);
        if (c.twoNeighbours) {
            ASSERT_NE(Neighbour(down_, d2, Forever()), nullptr);
        }
        const std::vector<jpGroupT> join{{TREE_GROUP, 32, {{TREE_RP, WR}}, {}}};
        JoinPrune(down_, d1, down_->address, join);
        pim4StarGT *starG = pim4StarGListFind(TREE_GROUP, PIM4_HOST_MASK, 2);
        ASSERT_NE(starG, nullptr);
        ASSERT_EQ(DownRecord(starG)->dsState, PIM4_ST_JOINED);
        JoinPrune(down_, d1, down_->address, {{TREE_GROUP, 32, {}, {{TREE_RP, WR}}}});
        EXPECT_EQ(DownRecord(starG)->dsState, PIM4_ST_PRUNE_PENDING);
        Sent();
        uint32_t leftAt = 0;
        for (uint32_t second = 1; second <= 6 && leftAt == 0; ++second) {
            Seconds(1);
            if (c.overridden && second == 2)
                JoinPrune(down_, d2, down_->address, join);
            if (DownRecord(starG)->dsState == PIM4_ST_NO_INFO)
                leftAt = second;
        }
        EXPECT_EQ(leftAt, c.leavesAt);
        // Leaving echoes the Prune on the interface, naming the interface itself.
        bool echo = false;
        for (const pimSentT &sent : JoinPrunesOut(down_))
            echo = echo || Read(sent).upstream == down_->address;
        EXPECT_EQ(echo, c.leavesAt != 0);
        // The next case starts from no state.
        while (pim4NbrT *nbr = reinterpret_cast<pim4NbrT *>(utlListGetFirst(down_->nbrList)))
            pim4NbrDelete(nbr);
        pim4SmDeleteAll();
    }
}

struct rptCaseT {
    const char *name;
    std::vector<jpGroupT> groups;
    uint32_t state;  // of the (S,G,rpt) downstream machine on vlan20 after the message
};

TEST_F(pimJPTest, SGrptPruneThenStarGJoinInOneMessageEndsInNoInfo)
{
    const jpSourceT rptPrune{Source(5), PIM4_SRC_FLAG_R};
    const jpSourceT starGJoin{TREE_RP, WR};
    const rptCaseT cases[] = {
        {"prune(S,G,rpt) alone", {{TREE_GROUP, 32, {}, {rptPrune}}}, PIM4_ST_PRUNE_PENDING},
        {"prune(S,G,rpt) then join(*,G)",
         {{TREE_GROUP, 32, {}, {rptPrune}}, {TREE_GROUP, 32, {starGJoin}, {}}},
         PIM4_ST_NO_INFO},
        {"join(*,G) then prune(S,G,rpt)", {{TREE_GROUP, 32, {starGJoin}, {rptPrune}}}, PIM4_ST_PRUNE_PENDING},
    };
    ASSERT_NE(Neighbour(down_, Peer(down_, 2), Forever()), nullptr);
    for (const rptCaseT &c : cases) {
        SCOPED_TRACE(c.name);
        JoinPrune(down_, Peer(down_, 2), down_->address, c.groups);
        const pim4SGT *sg = pim4SGListFindByIP(Source(5), TREE_GROUP);
        ASSERT_NE(sg, nullptr);
        EXPECT_EQ(pim4SGIntFind(sg, down_)->rptDsState, c.state);
        pim4SmDeleteAll();
    }
}

struct sgAfterStarGCaseT {
    const char *name;
    std::vector<std::vector<jpGroupT>> messages;
};

// A downstream router that joined (*,G) and then joins (S,G), as on its
// switch to the source tree, already has the interface in the (S,G)'s
// inherited list through the (*,G): the (S,G) Join alone makes
// JoinDesired(S,G) and goes on toward the source.
TEST_F(pimJPTest, SGJoinOnAnInterfaceJoinedForStarGIsJoinedTowardTheSource)
{
    const jpGroupT starGJoin{TREE_GROUP, 32, {{TREE_RP, WR}}, {}};
    const jpGroupT sgJoin{TREE_GROUP, 32, {{Source(5), 0}}, {}};
    const jpGroupT bothJoined{TREE_GROUP, 32, {{TREE_RP, WR}, {Source(5), 0}}, {}};
    const sgAfterStarGCaseT cases[] = {
        {"(*,G) Join, then an (S,G) Join", {{starGJoin}, {sgJoin}}},
        {"both in one group record", {{bothJoined}}},
    };
    ASSERT_NE(Neighbour(down_, Peer(down_, 2), Forever()), nullptr);
    for (const sgAfterStarGCaseT &c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::vector<jpGroupT> &groups : c.messages)
            JoinPrune(down_, Peer(down_, 2), down_->address, groups);
        const pim4SGT *sg = pim4SGListFindByIP(Source(5), TREE_GROUP);
        ASSERT_NE(sg, nullptr);
        EXPECT_EQ(pim4SGIntFind(sg, down_)->dsState, PIM4_ST_JOINED);
        EXPECT_EQ(sg->joinDesired, 1u);
        EXPECT_EQ(sg->upState, PIM4_ST_JOINED);
        bool sgJoinSent = false;
        for (const pimSentT &sent : JoinPrunesOut(up_)) {
            for (const jpEntryT &e : Read(sent).entries)
                sgJoinSent = sgJoinSent || (e.group == TREE_GROUP && e.source == Source(5) && e.flags == 0 && e.joined);
        }
        EXPECT_TRUE(sgJoinSent);
        pim4SmDeleteAll();
    }
}

TEST_F(pimJPTest, GroupMaskLengthFourIsStarStarRPAndSixteenStopsAfterEarlierGroups)
{
    ASSERT_NE(Neighbour(down_, Peer(down_, 2), Forever()), nullptr);
    ASSERT_NE(pim4RPListAdd(TREE_RP), nullptr);  // the RP set's entry
    JoinPrune(down_, Peer(down_, 2), down_->address, {{PIM4_ALL_GROUPS, 4, {{TREE_RP, WR}}, {}}});
    pim4RPEntryT *rp = pim4RPListFind(TREE_RP);
    ASSERT_NE(rp, nullptr);
    EXPECT_EQ(pim4RPEntryIntFind(rp, down_)->dsState, PIM4_ST_JOINED);
    EXPECT_EQ(rp->upState, PIM4_ST_JOINED);
    bool starStarJoin = false;
    for (const pimSentT &sent : JoinPrunesOut(up_)) {
        for (const jpEntryT &e : Read(sent).entries)
            starStarJoin = starStarJoin || (e.group == PIM4_ALL_GROUPS && e.maskLength == 4 && e.source == TREE_RP &&
                                            e.flags == WR && e.joined);
    }
    EXPECT_TRUE(starStarJoin);

    const uint32_t second = ipgAddr(239, 3, 0, 0);
    const uint32_t bad = Count(down_, PIM4_CNT_BAD, PIM4_TYPE_JOIN_PRUNE);
    JoinPrune(down_, Peer(down_, 2), down_->address,
              {{TREE_GROUP, 32, {{TREE_RP, WR}}, {}}, {second, 16, {{TREE_RP, WR}}, {}}});
    const pim4StarGT *first = pim4StarGListFind(TREE_GROUP, PIM4_HOST_MASK, 2);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(DownRecord(first)->dsState, PIM4_ST_JOINED);
    EXPECT_EQ(pim4StarGListFind(second, 0xFFFF0000, 2), nullptr);
    EXPECT_EQ(Count(down_, PIM4_CNT_BAD, PIM4_TYPE_JOIN_PRUNE), bad + 1);
}

TEST_F(pimJPTest, ThreeHundredJoinedSGLeaveAsSeveralMessagesNoneAbove1248Bytes)
{
    ASSERT_NE(Neighbour(down_, Peer(down_, 2), Forever()), nullptr);
    std::set<std::pair<uint32_t, uint32_t>> joined;
    for (uint32_t g = 0; g < 30; ++g) {
        jpGroupT group{ipgAddr(239, 5, 0, g + 1), 32, {}, {}};
        for (uint32_t s = 1; s <= 10; ++s) {
            group.joined.push_back({Source(s), 0});
            joined.insert({group.group, Source(s)});
        }
        JoinPrune(down_, Peer(down_, 2), down_->address, {group});
    }
    ASSERT_EQ(pim4Sm_g.starGCount, 30u);
    Sent();
    Seconds(utlTimerRemainingGet(&pim4Sm_g.periodicJoinPruneTimer));
    const std::vector<pimSentT> out = JoinPrunesOut(up_);
    EXPECT_GT(out.size(), 1u);
    std::set<std::pair<uint32_t, uint32_t>> refreshed;
    for (const pimSentT &sent : out) {
        EXPECT_LE(sent.BodyLength(), 1248u);
        const jpReadT read = Read(sent);
        EXPECT_EQ(read.upstream, upNbr_->address);
        for (const jpEntryT &e : read.entries) {
            EXPECT_EQ(e.flags, 0u);
            refreshed.insert({e.group, e.source});
        }
    }
    EXPECT_EQ(refreshed, joined);
}

// Another protocol that holds the (*,G) through the interop registry keeps
// this router joined when its own joins go; the Prune follows the other
// protocol's prune.
TEST_F(pimJPTest, StarGHeldByAnotherProtocolIsPrunedOnlyWhenItLetsGo)
{
    ASSERT_EQ(ipMcastInteropRegister(
                  IP_MCAST_INTEROP_DVMRP, [] {}, [] {},
                  [](const uint32_t *, const uint32_t *) -> uint32_t { return 0; }, [](uint32_t) {}, [](uint32_t) {},
                  [](const uint32_t *, uint32_t) {}, [](const uint32_t *, uint32_t) {},
                  [](const uint32_t *, const uint32_t *, uint32_t) {},
                  [](const uint32_t *, const uint32_t *, uint32_t) {}, [](const uint32_t *, const uint32_t *) {},
                  nullptr, [](const uint32_t *, const uint32_t *, uint32_t) {},
                  [](const uint32_t *, const uint32_t *, uint32_t) {}, nullptr, nullptr, nullptr),
              1u);
    EXPECT_EQ(pim4Sm_g.interopActive, 1u);
    const uint32_t d1 = Peer(down_, 2);
    ASSERT_NE(Neighbour(down_, d1, Forever()), nullptr);
    JoinPrune(down_, d1, down_->address, {{TREE_GROUP, 32, {{TREE_RP, WR}}, {}}});
    pim4StarGT *starG = pim4StarGListFind(TREE_GROUP, PIM4_HOST_MASK, 2);
    ASSERT_NE(starG, nullptr);
    EXPECT_EQ(starG->upState, PIM4_ST_JOINED);
    const uint32_t group = TREE_GROUP;
    ipMcastInteropStarGJoin(&group, IP_MCAST_INTEROP_DVMRP);
    EXPECT_EQ(starG->pruneAllowed, 0u);

    auto prunesSent = [&] {
        uint32_t prunes = 0;
        for (const pimSentT &sent : JoinPrunesOut(up_)) {
            for (const jpEntryT &e : Read(sent).entries)
                prunes += e.group == TREE_GROUP && e.source == TREE_RP && !e.joined ? 1 : 0;
        }
        return prunes;
    };
    Sent();
    JoinPrune(down_, d1, down_->address, {{TREE_GROUP, 32, {}, {{TREE_RP, WR}}}});
    Seconds(2);
    EXPECT_EQ(starG->joinDesired, 0u);
    EXPECT_EQ(starG->upState, PIM4_ST_JOINED);
    EXPECT_EQ(prunesSent(), 0u);

    ipMcastInteropStarGPrune(&group, IP_MCAST_INTEROP_DVMRP);
    EXPECT_EQ(starG->pruneAllowed, 1u);
    EXPECT_EQ(starG->upState, PIM4_ST_NOT_JOINED);
    EXPECT_EQ(prunesSent(), 1u);
    ipMcastInteropUnregister(IP_MCAST_INTEROP_DVMRP);
    EXPECT_EQ(pim4Sm_g.interopActive, 0u);
}

struct rxCheckCaseT {
    const char *name;
    uint32_t destination;
    uint32_t upstream;  // 0: this router's vlan20 address
    uint32_t cutTo;     // body bytes kept, 0 all
    bool bad;
    bool joined;  // vlan20 ends in Join for (*,G)
};

TEST_F(pimJPTest, JoinPruneChecksOfDestinationAddresseeAndLength)
{
    const uint32_t d1 = Peer(down_, 2);
    ASSERT_NE(Neighbour(down_, d1, Forever()), nullptr);
    ASSERT_NE(pim4RPListAdd(TREE_RP), nullptr);
    const rxCheckCaseT cases[] = {
        {"for this router", PIM4_ALL_PIM_ROUTERS, 0, 0, false, true},
        {"unicast destination", down_->address, 0, 0, true, false},
        {"unknown upstream", PIM4_ALL_PIM_ROUTERS, Peer(down_, 77), 0, true, false},
        {"to the RP, not a neighbour", PIM4_ALL_PIM_ROUTERS, TREE_RP, 0, false, false},
        {"shorter than its header", PIM4_ALL_PIM_ROUTERS, 0, 9, true, false},
        {"group cut short", PIM4_ALL_PIM_ROUTERS, 0, 16, true, false},
        {"source cut short", PIM4_ALL_PIM_ROUTERS, 0, 26, true, false},
    };
    for (const rxCheckCaseT &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> body =
            JoinPruneBody(c.upstream == 0 ? down_->address : c.upstream, {{TREE_GROUP, 32, {{TREE_RP, WR}}, {}}});
        if (c.cutTo != 0)
            body.resize(c.cutTo);
        const uint32_t bad = Count(down_, PIM4_CNT_BAD, PIM4_TYPE_JOIN_PRUNE);
        Receive(down_, d1, c.destination, Message(PIM4_TYPE_JOIN_PRUNE, body));
        EXPECT_EQ(Count(down_, PIM4_CNT_BAD, PIM4_TYPE_JOIN_PRUNE), bad + (c.bad ? 1 : 0));
        const pim4StarGT *starG = pim4StarGListFind(TREE_GROUP, PIM4_HOST_MASK, 2);
        EXPECT_EQ(starG != nullptr && DownRecord(starG)->dsState == PIM4_ST_JOINED, c.joined);
        while (auto *each = reinterpret_cast<pim4StarGT *>(utlListGetFirst(pim4Sm_g.starGList)))
            pim4StarGListDelete(each);
    }
}
