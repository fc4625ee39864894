// The routes of a RIB node: adding a learned or imported route (a new one,
// a changed one, one revived after its withdrawal), withdrawing it (it stays
// on its node, without attributes, until route selection or the withdrawal
// of the prefix frees it), the node copies, and freeing.
#include "bgpdb.h"
#include "bgprib.h"
#include "bgpribnh.h"
#include "mono.h"
#include "utlfree.h"

namespace {

constexpr const char *ASSERT_FILE_f = "bgprib";

void assert_f(uint32_t line) { monoAppAssertFail(MONO_APP_ASSERT_FATAL, ASSERT_FILE_f, line); }

// The node's route of the peer, passing over aggregate routes.
bgpRibRouteT *peerRoute_f(const bgpRibNodeT *node, uint8_t peerIndex)
{
    for (bgpRibRouteT *route = node->routes; route != nullptr; route = route->next) {
        if (route->node != node) {
            assert_f(__LINE__);
            return nullptr;
        }
        if ((route->flags & BGP_RIB_ROUTE_AGGREGATE) == 0 && route->peerIndex == peerIndex)
            return route;
    }
    return nullptr;
}

// A repeated or replacing announcement was counted again by the caller.
void receivedUncount_f(const bgpRibRouteT *route)
{
    bgpPeerT *peer = bgpRibRoutePeer(route);
    if (peer != nullptr && peer->receivedPrefixes > 0)
        --peer->receivedPrefixes;
}

void listsLeave_f(bgpRibRouteT *route)
{
    if (route->peerIndex == BGP_RIB_PEER_LOCAL)
        bgpRibInterfaceListDelete(route);
    else
        bgpRibNextHopListDelete(route);
}

void append_f(bgpRibNodeT *node, bgpRibRouteT *route)
{
    route->node = node;
    route->next = nullptr;
    if (node->routes == nullptr) {
        route->previous = nullptr;
        node->routes = route;
        --bgpRib_g.splitNodes;
        return;
    }
    bgpRibRouteT *last = node->routes;
    while (last->next != nullptr)
        last = last->next;
    last->next = route;
    route->previous = last;
}

}  // namespace

bgpPeerT *bgpRibRoutePeer(const bgpRibRouteT *route)
{
    return route->peerIndex < BGP_PEER_MAX ? bgpPeerTable_g[route->peerIndex] : nullptr;
}

bgpRibNodeT *bgpRibRouteAdd(uint32_t address, uint8_t length, bgpPathAttribT *attributes, uint8_t peerIndex,
                            ipRouteT *ipRoute)
{
    if (peerIndex != BGP_RIB_PEER_LOCAL) {
        const bgpPeerT *peer = peerIndex < BGP_PEER_MAX ? bgpPeerTable_g[peerIndex] : nullptr;
        if (peer == nullptr || peer->state != BGP_STATE_ESTABLISHED) {
            // A temporary is given up here as the store's commit would.
            if (attributes != nullptr && attributes->refCount == 0)
                bgpDbPathAttribPut(attributes);
            return nullptr;
        }
    }
    // A new prefix may take a node, a split node and a route; a path the
    // node already holds for the peer takes nothing.
    const bgpRibNodeT *found = bgpRibNodeFind(address, length);
    const bool held = found != nullptr && peerRoute_f(found, peerIndex) != nullptr;
    if (!bgpRibRecordsAvailable(found != nullptr ? 0 : 2, held ? 0 : 1)) {
        ++bgpRibErrors_g.addFailed;
        if (attributes != nullptr && attributes->refCount == 0)
            bgpDbPathAttribPut(attributes);
        return nullptr;
    }
    bgpRibNodeT *node = bgpRibNodeAddFunc(address, length, attributes, peerIndex, ipRoute, bgpRibNodeInsertRoute);
    // A record the store refused leaves a new node without a route.
    if (node->routes == nullptr) {
        bgpRibNodeDelete(node);
        return nullptr;
    }
    return node;
}

void bgpRibNodeInsertRoute(bgpRibNodeT *node, bgpPathAttribT *attributes, uint8_t peerIndex, ipRouteT *ipRoute)
{
    bgpTracePrint("bgpRibNodeInsertRoute: addr: %I/%u path: %x peerIndex: %u\r\n", node->address, 0u,
                  static_cast<uint32_t>(node->length), bgpTracePointer(attributes), 8u, static_cast<uint32_t>(peerIndex));
    const bgpTraceDepthT depth;
    if (peerIndex == BGP_RIB_PEER_LOCAL && ipRoute == nullptr) {
        assert_f(__LINE__);
        return;
    }
    bgpPathAttribT *record = bgpDbPathAttribCommit(attributes);
    if (record == nullptr)
        return;
    bgpRibRouteT *route = peerRoute_f(node, peerIndex);
    if (route != nullptr && route->attributes == record) {
        bgpRibDebug(BGP_DEBUG_RIB, "bgpRibNodeInsertRoute: Path from peer unchanged\r\n");
        bgpDbPathAttribPut(record);
        receivedUncount_f(route);
        return;
    }
    if (route != nullptr && (route->flags & BGP_RIB_ROUTE_WITHDRAWN) != 0) {
        ++bgpRib_g.paths;
        --bgpRib_g.withdrawnPaths;
        route->flags &= static_cast<uint16_t>(
            ~(BGP_RIB_ROUTE_UNREACHABLE | BGP_RIB_ROUTE_WITHDRAWN | BGP_RIB_ROUTE_AGGREGATE));
        route->attributes = record;
        // The withdrawal was the flap: the route's return adds no penalty.
        if (bgpDampRouteUp(route) == 0)
            bgpRibRouteMarkUnsorted(route);
    } else if (route != nullptr) {
        bgpRibDebug(BGP_DEBUG_RIB, "bgpRibNodeInsertRoute: Path from peer changed\r\n");
        listsLeave_f(route);
        receivedUncount_f(route);
        bgpDbPathAttribPut(route->attributes);
        route->attributes = record;
        route->flags &= static_cast<uint16_t>(~(BGP_RIB_ROUTE_UNREACHABLE | BGP_RIB_ROUTE_AGGREGATE));
        if (bgpDampRouteDownUp(route) == 0)
            bgpRibRouteMarkUnsorted(route);
    } else {
        bgpRibDebug(BGP_DEBUG_RIB, "bgpRibNodeInsertRoute: Path from peer added\r\n");
        route = static_cast<bgpRibRouteT *>(utlFreeListGetZeroed(&bgpRibRouteFree_g));
        route->attributes = record;
        route->peerIndex = peerIndex;
        if (bgpPeerT *peer = bgpRibRoutePeer(route))
            ++peer->routesLearned;
        append_f(node, route);
        ++bgpRib_g.paths;
        if (bgpDampRouteUp(route) == 0)
            bgpRibRouteMarkUnsorted(route);
    }
    if (peerIndex == BGP_RIB_PEER_LOCAL) {
        bgpRibInterfaceListAdd(route, ipRoute);
    } else {
        route->interfaceKey = nullptr;
        bgpRibNextHopListAdd(route);
    }
}

void bgpRibRouteMarkUnsorted(bgpRibRouteT *route)
{
    if (route == nullptr || route->node == nullptr) {
        assert_f(__LINE__);
        return;
    }
    route->flags |= BGP_RIB_ROUTE_UNSORTED;
    bgpRibNodeFlagSet(route->node, BGP_RIB_WORK_ROUTE_SELECTION);
}

void bgpRibNodeWithdraw(uint32_t address, uint8_t length, uint8_t peerIndex)
{
    bgpTracePrint("bgpRibNodeWithdraw: addr: %I/%u peerIndex: %u\r\n", address, 0u, static_cast<uint32_t>(length),
                  static_cast<uint32_t>(peerIndex));
    const bgpTraceDepthT depth;
    const bgpRibNodeT *node = bgpRibNodeFind(address, length);
    if (node == nullptr)
        return;
    if (bgpRibRouteT *route = peerRoute_f(node, peerIndex))
        bgpRibRouteWithdrawWork(route);
}

void bgpRibRouteWithdrawWork(bgpRibRouteT *route)
{
    bgpTracePrint("bgpRibRouteWithdrawWork: routePt=0x%x\r\n", bgpTracePointer(route), 8u);
    const bgpTraceDepthT depth;
    if ((route->flags & BGP_RIB_ROUTE_WITHDRAWN) != 0)
        return;
    --bgpRib_g.paths;
    ++bgpRib_g.withdrawnPaths;
    listsLeave_f(route);
    bgpDampRouteDown(route);
    route->withdrawnNextHop = route->attributes != nullptr ? route->attributes->nextHop : 0;
    bgpDbPathAttribPut(route->attributes);
    route->attributes = nullptr;
    bgpRibRouteMarkUnsorted(route);
    route->flags |= BGP_RIB_ROUTE_WITHDRAWN;
}

void bgpRibWithdrawnCheckUnlink(bgpRibNodeT *node)
{
    if (node == nullptr || node->routes == nullptr) {
        assert_f(__LINE__);
        return;
    }
    bgpTracePrint("bgpRibWithdrawnCheckUnlink: nodePt=%I/%u\r\n", node->address, 0u,
                  static_cast<uint32_t>(node->length));
    const bgpTraceDepthT depth;
    if ((node->flags & BGP_RIB_WORK_ROUTE_SELECTION) != 0)
        return;
    bgpRibRouteT *best = node->routes;
    // Only a withdrawn best route without damping history goes; a live one
    // (reachable or not) stays whatever the caller thought.
    if ((best->flags & BGP_RIB_ROUTE_WITHDRAWN) == 0 || best->dampingDataPt != nullptr)
        return;
    bgpRibRouteT *next = best->next;
    if (best->previous != nullptr || best->node != node ||
        (next != nullptr && (next->previous != best || next->node != node))) {
        assert_f(__LINE__);
        return;
    }
    node->routes = next;
    if (next != nullptr)
        next->previous = nullptr;
    bgpRibRouteFree(best);
    --bgpRib_g.withdrawnPaths;
    if (node->routes == nullptr) {
        if (node->sendingCopy != nullptr)
            bgpRibRouteFree(node->sendingCopy);
        if (node->ipCopy != nullptr)
            bgpRibRouteFree(node->ipCopy);
        node->sendingCopy = nullptr;
        node->ipCopy = nullptr;
        ++bgpRib_g.splitNodes;
        bgpRibNodeDelete(node);
        return;
    }
    if ((next->flags & (BGP_RIB_ROUTE_UNUSABLE | BGP_RIB_ROUTE_AGGREGATE)) == 0)
        ++bgpRibErrors_g.unlinkError;
}

void bgpRibRouteFree(bgpRibRouteT *route)
{
    const bool copy = (route->flags & (BGP_RIB_ROUTE_SENDING_COPY | BGP_RIB_ROUTE_IP_COPY)) != 0;
    if (!copy)
        bgpDampRouteFreed(route);
    if ((route->flags & BGP_RIB_ROUTE_IP_COPY) != 0)
        bgpRibNextHopCopyRelease(route);
    if ((route->flags & BGP_RIB_ROUTE_WITHDRAWN) == 0) {
        if (!copy && (route->flags & BGP_RIB_ROUTE_AGGREGATE) == 0)
            listsLeave_f(route);
        bgpDbPathAttribPut(route->attributes);
    }
    if (!copy) {
        if (bgpPeerT *peer = bgpRibRoutePeer(route); peer != nullptr && peer->routesLearned > 0)
            --peer->routesLearned;
    }
    utlFreeListPut(&bgpRibRouteFree_g, route);
}

bgpRibRouteT *bgpRibRouteCopyMake(const bgpRibRouteT *route, uint16_t copyFlag)
{
    if (!bgpRibRecordsAvailable(0, 1))
        return nullptr;
    auto *copy = static_cast<bgpRibRouteT *>(utlFreeListGetZeroed(&bgpRibRouteFree_g));
    copy->node = route->node;
    copy->flags = static_cast<uint16_t>(route->flags | copyFlag);
    copy->peerIndex = route->peerIndex;
    copy->withdrawnNextHop = route->withdrawnNextHop;
    copy->attributes = bgpDbPathAttribCommit(route->attributes);
    return copy;
}
