#include "bgp_rib_unit.h"
#include "bgpdbint.h"
#include "utllist.h"

bgpRibUsageT bgpRibUsage()
{
    bgpDbCountsT counts{};
    bgpDbCountsGet(&counts);
    return {{utlFreeListInUseGet(&bgpRibNodeFree_g), utlFreeListInUseGet(&bgpRibRouteFree_g), counts.pathAttrib,
             counts.asSegList, counts.asPathSeg, counts.communityList, utlFreeListInUseGet(&bgpDbFree_g.pathAttrib),
             utlFreeListInUseGet(&bgpDbFree_g.segList), utlFreeListInUseGet(&bgpDbFree_g.segShort),
             utlListNodesInUseGet(), utlListHandlesInUseGet()}};
}

uint32_t bgpDbPathAttribCount()
{
    bgpDbCountsT counts{};
    bgpDbCountsGet(&counts);
    return counts.pathAttrib;
}

void bgpRibTestSelectAll()
{
    constexpr uint32_t WORK = BGP_RIB_WORK_ROUTE_SELECTION | bgpRibWorkLeft(BGP_RIB_WORK_ROUTE_SELECTION) |
                              bgpRibWorkRight(BGP_RIB_WORK_ROUTE_SELECTION);
    do {
        uint32_t again = 0;
        while ((again = bgpRibRouteSelect(again)) != 0) {
        }
        while (bgpRibWithdrawnSendAll(1) != 0) {
        }
    } while (bgpRib_g.root != nullptr && (bgpRib_g.root->flags & WORK) != 0);
}

bgpAsPathSegT *bgpRibTestSegment(uint8_t type, std::initializer_list<uint16_t> numbers)
{
    bgpAsPathSegT *segment = bgpDbAsSegGet(static_cast<uint32_t>(numbers.size()));
    segment->segType = type;
    for (uint16_t as : numbers)
        bgpDbAsSegAsAdd(segment, as);
    return segment;
}

void bgpRibUnitTest::SetUp()
{
    bgpTest::SetUp();
    const struct {
        uint32_t address;
        uint32_t as;
        uint32_t id;
    } rows[] = {{ipgAddr(198, 18, 1, 2), 65002, ipgAddr(198, 18, 0, 12)},
                {ipgAddr(198, 18, 1, 3), 65002, ipgAddr(198, 18, 0, 13)},
                {ipgAddr(198, 18, 2, 2), 65003, ipgAddr(198, 18, 0, 22)},
                {ipgAddr(198, 18, 1, 4), 65001, ipgAddr(198, 18, 0, 14)}};
    for (uint32_t n = 1; n <= 4; ++n) {
        bgpPeerT *peer = Peer(rows[n - 1].address, rows[n - 1].as);
        ASSERT_NE(peer, nullptr);
        peer->state = BGP_STATE_ESTABLISHED;
        peer->remoteBgpId = rows[n - 1].id;
        peer->peerType = rows[n - 1].as != 65001 ? BGP_PEER_TYPE_EXTERNAL : BGP_PEER_TYPE_INTERNAL;
        peers_[n] = peer;
    }
    peer1_ = peers_[1];
    peer2_ = peers_[2];
    peer3_ = peers_[3];
    peer4_ = peers_[4];
}

void bgpRibUnitTest::TearDown()
{
    bgpRibInit();
    bgpTest::TearDown();
}

bgpPathAttribT *bgpRibUnitTest::Attributes(uint32_t localPref)
{
    bgpPathAttribT *set = bgpDbPathAttribGet();
    set->asPathList = bgpDbAsSegListGet();
    utlListAddTail(set->asPathList->segments,
                   reinterpret_cast<uintptr_t>(bgpRibTestSegment(BGP_AS_SEQUENCE, {65002})));
    set->localPref = localPref;
    set->nextHop = ipgAddr(198, 18, 1, 2);
    return set;
}

bgpRibNodeT *bgpRibUnitTest::Add(uint32_t address, uint8_t length, uint32_t peer, bgpPathAttribT *attributes)
{
    return bgpRibRouteAdd(address, length, attributes, peers_[peer]->index, nullptr);
}
