// PIM dense mode in the interop registry, with a recording protocol in
// DVMRP's place: what dense mode offers and asks when another protocol
// registers, the joins, prunes and data interest the other protocol gives
// dense mode's (S,G)s, and the (S,G)'s route, which dense mode never keeps
// a pointer to.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ipgarp.h"
#include "ipgmrout.h"
#include "ipgmroutinterop.h"
#include "pim_dm_fixture.h"

namespace {

constexpr uint32_t GROUP = 0xEF020202;  // 239.2.2.2
constexpr ipMcastInteropIdT OTHER = IP_MCAST_INTEROP_DVMRP;

std::vector<std::string> heard_f;

std::string addr_f(uint32_t address)
{
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

std::string sg_f(const uint32_t *s, const uint32_t *g) { return "(" + addr_f(*s) + "," + addr_f(*g) + ")"; }

// The other protocol: it asks for all groups while another protocol is
// registered, hears dense mode's calls and is upstream of nothing.
struct otherT {
    static void up() { ipMcastInteropStarStarJoin(IP_MCAST_INTEROP_DVMRP); }
    static void down() {}
    static uint32_t isUpstream(const uint32_t *, const uint32_t *) { return 0; }
    static void starStarJoin(ipMcastInteropIdT from) { heard_f.push_back("**Join " + std::to_string(from)); }
    static void starStarPrune(ipMcastInteropIdT from) { heard_f.push_back("**Prune " + std::to_string(from)); }
    static void starG(const uint32_t *, ipMcastInteropIdT) {}
    static void sg(const uint32_t *, const uint32_t *, ipMcastInteropIdT) {}
    static void sgCreate(const uint32_t *s, const uint32_t *g) { heard_f.push_back("Create " + sg_f(s, g)); }
    static void sgDelete(const uint32_t *s, const uint32_t *g) { heard_f.push_back("Delete " + sg_f(s, g)); }
    static uint32_t tunnel(const uint32_t *, const uint32_t *, uint8_t *, uint32_t) { return 0; }
};

uint32_t registerOther()
{
    using O = otherT;
    return ipMcastInteropRegister(OTHER, O::up, O::down, O::isUpstream, O::starStarJoin, O::starStarPrune,
                                  O::starG, O::starG, O::sg, O::sg, O::sgCreate, O::sgDelete, O::sg, O::sg, nullptr,
                                  O::tunnel, nullptr);
}

class pimDmInteropTest : public pimDmTest {
protected:
    void SetUp() override
    {
        pimDmTest::SetUp();
        heard_f.clear();
        up_ = Dense(10);
        down_ = Dense(20);
        nbr_ = Nbr(up_, Peer(up_, 2));
        ASSERT_NE(RouteVia(ipgAddr(198, 19, 1, 0), up_, nbr_->address), nullptr);
    }
    void TearDown() override
    {
        ipMcastInteropUnregister(OTHER);
        pimDmTest::TearDown();
    }
    // The (S,G)'s route as the data path makes it: in at the RPF interface.
    static ipMRouteT *RouteOf(const pim4dmSGT *sg, uint32_t port = 1)
    {
        const pim4InterfaceT *in = sg->upstream->pimInterface;
        return ipMRouteAdd(sg->source->source, sg->group->group, 0xFFFFFFFF, 0xFFFFFFFF, in->ifIndex, 0, port,
                           IP_MROUTE_OWNER_PIMDM, 0, 0);
    }
    pim4InterfaceT *up_ = nullptr;
    pim4InterfaceT *down_ = nullptr;
    pim4NbrT *nbr_ = nullptr;
};

TEST_F(pimDmInteropTest, AnotherProtocolRegisteringIsOfferedEveryDenseSGAndAskedForAllGroups)
{
    const uint32_t remote = ipgAddr(198, 19, 1, 7);
    const uint32_t direct = Peer(down_, 50);
    ASSERT_NE(pim4dmSGFindOrCreate(remote, GROUP), nullptr);
    ASSERT_NE(pim4dmSGFindOrCreate(direct, GROUP), nullptr);
    ASSERT_EQ(registerOther(), 1u);
    EXPECT_EQ(pim4Dm_g.interopActive, 1u);
    // Dense mode asks for all groups; the other's (*,*) join marks every
    // (S,G) of a source not behind it as joined by it, and offers it.
    const std::vector<std::string> expected = {"**Join 1", "Create (198.18.20.50,239.2.2.2)",
                                               "Create (198.19.1.7,239.2.2.2)"};
    EXPECT_EQ(heard_f, expected);
    pim4dmSGT *sg = pim4dmSGFindOrCreate(remote, GROUP);
    EXPECT_EQ(sg->joinedBy[OTHER], 1u);
    EXPECT_EQ(sg->noOtherJoined, 0u);

    // The last other protocol leaving: dense mode forgets every join.
    ipMcastInteropUnregister(OTHER);
    EXPECT_EQ(pim4Dm_g.interopActive, 0u);
    EXPECT_EQ(sg->joinedBy[OTHER], 0u);
    EXPECT_EQ(sg->noOtherJoined, 1u);
}

TEST_F(pimDmInteropTest, JoinsPrunesAndDataInterestOfTheOtherProtocol)
{
    ASSERT_EQ(registerOther(), 1u);
    pim4dmSGT *sg = pim4dmSGFindOrCreate(ipgAddr(198, 19, 1, 7), GROUP);
    ASSERT_NE(sg, nullptr);
    const uint32_t source = sg->source->source;
    const uint32_t group = GROUP;
    EXPECT_EQ(ipMcastInteropRegister(OTHER, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              0u);
    // Dense mode is upstream of its own (S,G).
    ipMcastInteropSGJoin(&source, &group, OTHER);
    EXPECT_EQ(sg->joinedBy[OTHER], 1u);
    EXPECT_EQ(sg->noOtherJoined, 0u);
    ipMcastInteropSGPrune(&source, &group, OTHER);
    EXPECT_EQ(sg->joinedBy[OTHER], 0u);
    EXPECT_EQ(sg->noOtherJoined, 1u);

    // The other protocol wants the data: the route copies it to the CPU for
    // the (S,G), and stops when it no longer does.
    ipMRouteT *route = RouteOf(sg);
    ASSERT_NE(route, nullptr);
    char pointer[16];
    std::snprintf(pointer, sizeof pointer, "%08x", static_cast<uint32_t>(reinterpret_cast<uintptr_t>(route)));
    Traced();
    ipMcastInteropSGRxDataStart(&source, &group, OTHER);
    EXPECT_EQ(sg->rxDataActive, 1u);
    EXPECT_EQ(route->pimDataHook, sg);
    EXPECT_EQ(route->otherCpu, 1u);
    std::string traced = Traced();
    EXPECT_TRUE(Has(traced, "rxdata active, so update portmaps (G=239.2.2.2, mroute=0x" + std::string(pointer) + ")\r\n"))
        << traced;
    ipMcastInteropSGRxDataStop(&source, &group, OTHER);
    EXPECT_EQ(sg->rxDataActive, 0u);
    EXPECT_EQ(route->pimDataHook, nullptr);
    EXPECT_EQ(sg->noOtherJoined, 1u);
    traced = Traced();
    EXPECT_TRUE(Has(traced, "rxdata inactive, so update portmaps (G=239.2.2.2, mroute=0x" + std::string(pointer) + ")\r\n"))
        << traced;
}

// The upstream machine of an (S,G) that nothing downstream wants follows
// the other protocols: Pruned, it grafts back when the first of them joins
// (here with its all-groups join on registering), and prunes again when the
// last one leaves.
TEST_F(pimDmInteropTest, PrunedSGGraftsBackForTheFirstOtherProtocolAndPrunesAfterTheLast)
{
    pim4dmSGT *sg = pim4dmSGFindOrCreate(ipgAddr(198, 19, 1, 7), GROUP);
    ASSERT_NE(sg, nullptr);
    uint8_t packet[28]{};
    pim4dmRxData(sg, up_, 1, 1, packet, sizeof packet);
    EXPECT_EQ(sg->upstreamState, PIM4_ST_PRUNED);
    ASSERT_EQ(SentOfType(PIM4_TYPE_JOIN_PRUNE).size(), 1u);

    ASSERT_EQ(registerOther(), 1u);
    EXPECT_EQ(sg->upstreamState, PIM4DM_ST_ACK_PENDING);
    const std::vector<pimSentT> grafts = SentOfType(PIM4_TYPE_GRAFT);
    ASSERT_EQ(grafts.size(), 1u);
    EXPECT_EQ(grafts[0].destination, nbr_->address);
    pim4dmRxSGGraftAck(sg);
    EXPECT_EQ(sg->upstreamState, PIM4DM_ST_FORWARDING);

    const uint32_t source = sg->source->source;
    const uint32_t group = GROUP;
    ipMcastInteropSGPrune(&source, &group, OTHER);
    EXPECT_EQ(sg->upstreamState, PIM4_ST_PRUNED);
    EXPECT_EQ(SentOfType(PIM4_TYPE_JOIN_PRUNE).size(), 1u);
    ipMcastInteropSGJoin(&source, &group, OTHER);
    EXPECT_EQ(sg->upstreamState, PIM4DM_ST_ACK_PENDING);
    EXPECT_EQ(SentOfType(PIM4_TYPE_GRAFT).size(), 1u);
}

// A source behind a sparse interface is reached through another protocol:
// whatever the other protocols and the timers do, its (S,G) sends nothing
// upstream, neither Join nor Prune nor Graft.
TEST_F(pimDmInteropTest, SourceBehindAnotherProtocolSendsNothingUpstream)
{
    pim4InterfaceT *sparse = PimVlan(30);
    ASSERT_NE(RouteVia(ipgAddr(198, 19, 3, 0), sparse, Peer(sparse, 9)), nullptr);
    ASSERT_EQ(registerOther(), 1u);
    const uint32_t source = ipgAddr(198, 19, 3, 1);
    const uint32_t group = GROUP;
    ASSERT_NE(ipMRouteAdd(source, group, 0xFFFFFFFF, 0xFFFFFFFF, sparse->ifIndex, 0, 1, IP_MROUTE_OWNER_DVMRP, 0, 0),
              nullptr);
    ipMcastInteropSGCreate(&source, &group, OTHER);
    pim4dmSGT *sg = pim4dmSGFindOrCreate(source, group);
    ASSERT_NE(sg, nullptr);
    EXPECT_EQ(sg->source->viaOtherProtocol, 1u);
    Sent();
    ipMcastInteropSGJoin(&source, &group, OTHER);
    ipMcastInteropSGPrune(&source, &group, OTHER);
    pim4dmStateSGUpstreamJP(sg, PIM4DM_EV_OLIST_NULL);
    pim4dmStateSGUpstreamJP(sg, PIM4DM_EV_OLIST_NOT_NULL);
    Seconds(70);
    ipMcastInteropUnregister(OTHER);
    EXPECT_EQ(SentOfType(PIM4_TYPE_JOIN_PRUNE).size(), 0u);
    EXPECT_EQ(SentOfType(PIM4_TYPE_GRAFT).size(), 0u);
    EXPECT_EQ(sg->upstreamState, PIM4DM_ST_FORWARDING);
}

// The (S,G) goes while its route's deletion waits for the table's deferred
// run: the route no longer names it, and the run frees the route alone.
TEST_F(pimDmInteropTest, DeletedSGLeavesNoPointerInItsRoute)
{
    ASSERT_EQ(registerOther(), 1u);
    pim4dmSGT *sg = pim4dmSGFindOrCreate(ipgAddr(198, 19, 1, 7), GROUP);
    ASSERT_NE(sg, nullptr);
    ipMRouteT *route = RouteOf(sg);
    ASSERT_NE(route, nullptr);
    const uint32_t source = sg->source->source;
    const uint32_t group = GROUP;
    ipMcastInteropSGRxDataStart(&source, &group, OTHER);
    ASSERT_EQ(route->pimDataHook, sg);
    heard_f.clear();
    pim4dmSourceListDelete(sg->source);
    EXPECT_EQ(route->deletePending, 1u);
    EXPECT_EQ(route->pimDataHook, nullptr);
    EXPECT_EQ(heard_f, std::vector<std::string>{"Delete (198.19.1.7,239.2.2.2)"});
    ipMRouteDeferredWork(0);
    EXPECT_EQ(ipMRouteFind(group, source), nullptr);
}

// The RPF neighbour heard on another port of its VLAN: the (S,G)'s route is
// made again at the new port with the immediate interfaces as downstream,
// and the other protocols hear of the delete and the new route.
TEST_F(pimDmInteropTest, NeighbourOnAnotherPortRebuildsTheRoute)
{
    ASSERT_EQ(registerOther(), 1u);
    pim4dmSGT *sg = pim4dmSGFindOrCreate(ipgAddr(198, 19, 1, 7), GROUP);
    ASSERT_NE(sg, nullptr);
    ASSERT_NE(RouteOf(sg, 1), nullptr);
    pim4dmSGIntT *hosts = pim4dmSGIntFind(sg, down_);
    hosts->immediate = 1;
    heard_f.clear();
    Nbr(up_, nbr_->address, 3);
    const ipMRouteT *route = pim4dmSGRouteFind(sg);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->port, 3u);
    EXPECT_EQ(route->ipIntIndex, up_->ifIndex);
    ASSERT_EQ(route->dsCount, 1u);
    EXPECT_EQ(route->dsFirst->ipIntIndex, down_->ifIndex);
    EXPECT_EQ(route->dsFirst->owner, IP_MROUTE_OWNER_PIMDM);
    const std::vector<std::string> expected = {"Delete (198.19.1.7,239.2.2.2)", "Create (198.19.1.7,239.2.2.2)"};
    EXPECT_EQ(heard_f, expected);
    EXPECT_TRUE(Has(Traced(), "\r\npim4dmNbrPortChange (S,G)RPF(S) nbr=198.18.10.2 new port=3\r\n"));
}

// A directly connected source that ARP finds on another port of its VLAN:
// the coarse tick makes its route again at that port.
TEST_F(pimDmInteropTest, DirectlyConnectedSourceOnAnotherPortRebuildsTheRouteOnTheCoarseTick)
{
    const uint32_t source = Peer(down_, 50);
    pim4dmSGT *sg = pim4dmSGFindOrCreate(source, GROUP);
    ASSERT_NE(sg, nullptr);
    ASSERT_NE(RouteOf(sg, 3), nullptr);
    pim4dmSGIntFind(sg, up_)->immediate = 1;
    Seconds(11);
    EXPECT_EQ(pim4dmSGRouteFind(sg)->port, 3u) << "ARP does not know the source: nothing changes";

    const uint8_t mac[6] = {0x02, 0, 0, 0, 0, 0x50};
    ASSERT_NE(ipArpAdd(mac, source, down_->ifIndex, 0, IP_ARP_HW_SWITCH_PORT, IP_ARP_TYPE_STATIC, 6,
                       IP_ARP_ADD_NO_HW),
              nullptr);
    Traced();
    Seconds(11);
    const ipMRouteT *route = pim4dmSGRouteFind(sg);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->port, 6u);
    EXPECT_EQ(sg->source->switchPort, 6u);
    ASSERT_NE(route->dsFirst, nullptr);
    EXPECT_EQ(route->dsFirst->ipIntIndex, up_->ifIndex);
    const std::string traced = Traced();
    EXPECT_TRUE(Has(traced, "\r\npim4CoarseTimerTick dm direct connect S change new port=6\r\n"
                            "  (198.18.20.50,239.2.2.2) mroute being deleted\r\n"
                            "  (198.18.20.50,239.2.2.2) mroute being re-added\r\n"))
        << traced;
    ipArpReset();
}

}  // namespace
