// DVMRP's forwarding entries as the rest of the router changes them: a PIM
// protocol in the interop registry joining and pruning the streams,
// receiving their data, bringing in a source of its own; neighbours moving
// port, restarting and going; a forwarding interface deleted.
#include <string>

#include "dvmrp_fwd_fixture.h"

namespace {

// A stand-in for PIM dense mode (id 1) in the registry: what it heard from
// DVMRP, one text a call, and the length of the data it was handed.
std::vector<std::string> heard_f;
// PIM-DM joins an (S,G) another protocol creates when it has somewhere to
// send it, from inside the creation.
bool joinOnCreate_f = false;

struct pimT {
    static void up() {}
    static void down() {}
    static uint32_t isUpstream(const uint32_t *, const uint32_t *) { return 0; }
    static void starStarJoin(uint32_t from) { heard_f.push_back("**Join " + std::to_string(from)); }
    static void starStarPrune(uint32_t from) { heard_f.push_back("**Prune " + std::to_string(from)); }
    static void starG(const uint32_t *, uint32_t) {}
    static void sg(const uint32_t *, const uint32_t *, uint32_t) {}
    static void sgCreate(const uint32_t *source, const uint32_t *group)
    {
        heard_f.push_back("Create");
        if (joinOnCreate_f)
            ipMcastInteropSGJoin(source, group, IP_MCAST_INTEROP_PIMDM);
    }
    static void sgDelete(const uint32_t *, const uint32_t *) {}
    static void rxData(const uint32_t *, const uint32_t *, uint8_t *, uint32_t length)
    {
        heard_f.push_back("Data " + std::to_string(length));
    }
};

class dvmrpBorderTest : public dvmrpFwdTest {
protected:
    void SetUp() override
    {
        dvmrpFwdTest::SetUp();
        heard_f.clear();
        joinOnCreate_f = false;
        ipMcastInteropRegister(IP_MCAST_INTEROP_PIMDM, pimT::up, pimT::down, pimT::isUpstream, pimT::starStarJoin,
                               pimT::starStarPrune, pimT::starG, pimT::starG, pimT::sg, pimT::sg, pimT::sgCreate,
                               pimT::sgDelete, pimT::sg, pimT::sg, pimT::rxData, nullptr, nullptr);
    }
    void TearDown() override
    {
        ipMcastInteropInit();
        dvmrpFwdTest::TearDown();
    }
    static std::vector<std::string> Heard()
    {
        std::vector<std::string> taken;
        taken.swap(heard_f);
        return taken;
    }
};

// PIM's interest in every stream (its (*,*) join) is downstream interest:
// a pruned entry grafts back, and prunes again when PIM's prune leaves it
// with nothing downstream. PIM heard of DVMRP's arrival and of the (S,G).
TEST_F(dvmrpBorderTest, OtherProtocolsJoinGraftsAndItsPrunePrunes)
{
    EXPECT_EQ(dvmrp_g.interopActive, 1u);
    EXPECT_EQ(Heard(), std::vector<std::string>{"**Join 2"});
    ForwarderOnVlan20();
    Data(up_, DVT_SOURCE);
    ASSERT_EQ(Codes(), std::vector<uint8_t>{DVMRP_CODE_PRUNE});
    Heard();
    ipMcastInteropStarStarJoin(IP_MCAST_INTEROP_PIMDM);
    EXPECT_EQ(Codes(), std::vector<uint8_t>{DVMRP_CODE_GRAFT});
    EXPECT_EQ(Entry()->joinedBy[IP_MCAST_INTEROP_PIMDM], 1);
    EXPECT_EQ(Heard(), std::vector<std::string>{"Create"});
    GraftAck(upstream_, DVT_SOURCE);
    ipMcastInteropStarStarPrune(IP_MCAST_INTEROP_PIMDM);
    EXPECT_EQ(Codes(), std::vector<uint8_t>{DVMRP_CODE_PRUNE});
    EXPECT_EQ(Entry()->joinedBy[IP_MCAST_INTEROP_PIMDM], 0);
}

// A stream that starts once PIM wants it (PIM-DM joins every stream when
// another protocol is there, or joins the (S,G) from inside its creation)
// is not pruned upstream, and is when PIM lets go of it.
TEST_F(dvmrpBorderTest, NewStreamPimAlreadyWantsIsNotPruned)
{
    ForwarderOnVlan20();
    for (const bool starStar : {true, false}) {
        SCOPED_TRACE(starStar);
        joinOnCreate_f = !starStar;
        if (starStar)
            ipMcastInteropStarStarJoin(IP_MCAST_INTEROP_PIMDM);
        Data(up_, DVT_SOURCE);
        ASSERT_NE(Entry(), nullptr);
        EXPECT_EQ(Entry()->joinedBy[IP_MCAST_INTEROP_PIMDM], 1);
        EXPECT_TRUE(Codes().empty());
        const uint32_t source = DVT_SOURCE;
        const uint32_t group = DVT_GROUP;
        if (starStar)
            ipMcastInteropStarStarPrune(IP_MCAST_INTEROP_PIMDM);
        else
            ipMcastInteropSGPrune(&source, &group, IP_MCAST_INTEROP_PIMDM);
        EXPECT_EQ(Codes(), std::vector<uint8_t>{DVMRP_CODE_PRUNE});
        Forget();
    }
}

// PIM receives the stream's data itself: the route carries DVMRP's data
// hook, each datagram the route takes is handed to PIM, and the hook goes
// when PIM stops.
TEST_F(dvmrpBorderTest, DataStartHooksTheRouteAndHandsEveryDatagramToPim)
{
    Dependents({d1_});
    Data(up_, DVT_SOURCE);
    const uint32_t source = DVT_SOURCE;
    const uint32_t group = DVT_GROUP;
    ipMcastInteropSGRxDataStart(&source, &group, IP_MCAST_INTEROP_PIMDM);
    const ipMRouteT *route = ipMRouteFindOwned(DVT_SOURCE, DVT_GROUP);
    ASSERT_EQ(route->dvmrpDataHook, Entry());
    EXPECT_EQ(route->otherCpu, 1);
    Heard();
    Data(up_, DVT_SOURCE);
    EXPECT_EQ(Heard(), std::vector<std::string>{"Data 44"});
    ipMcastInteropSGRxDataStop(&source, &group, IP_MCAST_INTEROP_PIMDM);
    EXPECT_EQ(route->dvmrpDataHook, nullptr);
    EXPECT_EQ(route->otherCpu, 0);
    Data(up_, DVT_SOURCE);
    EXPECT_TRUE(Heard().empty());
}

// A source PIM brings in (its route exists, DVMRP has none) becomes a
// local source: a host route without upstream and its entry; PIM's delete
// puts the route into hold-down and the entry goes.
TEST_F(dvmrpBorderTest, SourceBroughtInByPimIsLocalUntilPimDeletesIt)
{
    const uint32_t source = ipgAddr(198, 19, 77, 5);
    const uint32_t group = DVT_GROUP;
    const ipIntT *pimSide = IgmpVlan(77);
    ASSERT_NE(ipMRouteAdd(source, group, DVT_ALL_ONES, DVT_ALL_ONES, pimSide->index, 0, 4, IP_MROUTE_OWNER_PIMDM, 0,
                          0),
              nullptr);
    ipMcastInteropSGCreate(&source, &group, IP_MCAST_INTEROP_PIMDM);
    const dvmrpFwdEntryT *entry = dvmrpFwdEntryFind(source, DVT_ALL_ONES, group);
    ASSERT_NE(entry, nullptr);
    dvmrpRouteT *route = entry->route;
    EXPECT_EQ(route->mask, DVT_ALL_ONES);
    EXPECT_EQ(route->upstreamInterface, nullptr);
    EXPECT_EQ(dvmrpProcRxSGDataOnTunnel(&source, &group, nullptr, 0), 0u);
    ipMcastInteropSGDelete(&source, &group);
    EXPECT_EQ(dvmrpFwdEntryFind(source, DVT_ALL_ONES, group), nullptr);
    EXPECT_EQ(route->holdDown, 1u);
    // Its multicast route is PIM's: DVMRP leaves it alone.
    EXPECT_NE(ipMRouteFindOwned(source, group), nullptr);
}

// The last other protocol leaving: its joins are forgotten and a stream
// nobody else wants is pruned.
TEST_F(dvmrpBorderTest, OtherProtocolLeavingForgetsItsJoins)
{
    ForwarderOnVlan20();
    Data(up_, DVT_SOURCE);
    ipMcastInteropStarStarJoin(IP_MCAST_INTEROP_PIMDM);
    GraftAck(upstream_, DVT_SOURCE);
    Codes();
    ipMcastInteropUnregister(IP_MCAST_INTEROP_PIMDM);
    EXPECT_EQ(dvmrp_g.interopActive, 0u);
    EXPECT_EQ(Entry()->joinedBy[IP_MCAST_INTEROP_PIMDM], 0);
    EXPECT_EQ(Codes(), std::vector<uint8_t>{DVMRP_CODE_PRUNE});
}

// A dependent heard on another port of vlan20: the stream follows it.
TEST_F(dvmrpFwdTest, NeighbourMovedTakesItsPortInTheDownstreamMaps)
{
    Dependents({d1_});
    Data(up_, DVT_SOURCE);
    const dvmrpDsT *record = dvmrpDsFind(Entry(), down_);
    ASSERT_EQ(switchPortMapIsMember(&record->forwardMap, DVT_D1_PORT), 1u);
    Probe(down_, d1_->address, 0x1234, {dvmrpInterfaceAddress(down_)}, 6);
    EXPECT_EQ(d1_->port, 6u);
    EXPECT_EQ(switchPortMapIsMember(&record->forwardMap, DVT_D1_PORT), 0u);
    EXPECT_EQ(switchPortMapIsMember(&record->forwardMap, 6), 1u);
    EXPECT_EQ(switchPortMapIsMember(&record->dependentsMap, 6), 1u);
    EXPECT_EQ(MrouteDs(), 1);
}

// A dependent that restarted (a new generation id in its probe) has
// forgotten its prune: the stream flows to it again and is grafted back.
TEST_F(dvmrpFwdTest, NeighbourRestartDropsItsPrunes)
{
    Dependents({d1_});
    Data(up_, DVT_SOURCE);
    Prune(d1_, DVT_SOURCE, 600);
    ASSERT_EQ(Codes(), std::vector<uint8_t>{DVMRP_CODE_PRUNE});
    Probe(down_, d1_->address, 0x5678, {dvmrpInterfaceAddress(down_)}, DVT_D1_PORT);
    const dvmrpDsT *record = dvmrpDsFind(Entry(), down_);
    EXPECT_EQ(record->pruneCount, 0u);
    EXPECT_EQ(record->activePrunes, 0u);
    EXPECT_EQ(record->forwarding, 1u);
    EXPECT_EQ(Codes(), std::vector<uint8_t>{DVMRP_CODE_GRAFT});
    EXPECT_EQ(MrouteDs(), 1);
}

// A dependent lost: the other dependents of the LAN keep the stream, and
// once only pruned ones are left it is pruned upstream; the interface
// deleted leaves nobody downstream either.
TEST_F(dvmrpFwdTest, LostDependentsAndDeletedInterfacePruneWhatNobodyWants)
{
    Dependents({d1_, d2_});
    Data(up_, DVT_SOURCE);
    Prune(d2_, DVT_SOURCE, 600);
    EXPECT_TRUE(Codes().empty());
    dvmrpNeighbourDelete(d1_);
    EXPECT_EQ(MrouteDs(), 0);
    EXPECT_EQ(Codes(), std::vector<uint8_t>{DVMRP_CODE_PRUNE});
    Graft(d2_, DVT_SOURCE);
    GraftAck(upstream_, DVT_SOURCE);
    dvmrpNeighbourT *d3 = TwoWay(down_, ipgAddr(198, 18, 20, 4), 4);
    Dependents({d3});
    Codes();
    dvmrpNeighbourDelete(d2_);
    EXPECT_EQ(MrouteDs(), 1);
    EXPECT_TRUE(Codes().empty());
    dvmrpInterfaceDelete(down_);
    EXPECT_EQ(Entry()->dsList == nullptr || Entry()->dsList->interface != down_, true);
    EXPECT_EQ(MrouteDs(), 0);
    EXPECT_EQ(Codes(), std::vector<uint8_t>{DVMRP_CODE_PRUNE});
}

}  // namespace
