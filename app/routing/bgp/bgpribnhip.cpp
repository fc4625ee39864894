// Best learned routes in the IP route table: the node's IP copy, the process
// UDPATE_IPG_TABLES that installs one flagged node per slice as a BGP route
// resolved to the gateway and interface of the IP route reaching its
// NEXT_HOP, and the removal of an installed route.
#include "bgpdb.h"
#include "bgpribnh.h"
#include "ipgip.h"
#include "ipgroute.h"
#include "ipgutl.h"
#include "mono.h"

namespace {

constexpr uint32_t DEFAULT_ROUTE_EXTRA_f = 300;
// ipRouteAdd's parameter: bit 0x1 leaves the route cache to the end of the
// pass, bit 0x2 marks a route from an external peer.
constexpr uint32_t PARAM_INTERNAL_f = 1;
constexpr uint32_t PARAM_EXTERNAL_f = 3;
// The route table's preference entries for internal and external BGP routes.
constexpr uint32_t PREF_BGP_INTERNAL_f = 6;
constexpr uint32_t PREF_BGP_EXTERNAL_f = 7;
// The word stored in a BGP route: none.
constexpr uint32_t ROUTE_WORD_NONE_f = 0xFFFFFFFF;

// Ends a pass: the route cache flushed once for every route added, and a
// recheck asked for meanwhile scheduled.
void passEnd_f()
{
    ipRouteCacheFlush();
    bgpRibNextHopRecheckDeferred();
}

// What a node is installed with.
struct installT {
    uint32_t gateway;
    uint32_t metric1;
    bool external;
};

uint32_t preference_f(const bgpRibNodeT *node, bool external)
{
    uint32_t preference = ipRoutePreferences_g[external ? PREF_BGP_EXTERNAL_f : PREF_BGP_INTERNAL_f];
    if (node->address == 0 && node->length == 0)
        preference += DEFAULT_ROUTE_EXTRA_f;
    return preference;
}

// Adds the node's route to the IP route table: 1, or 0 when it refused.
uint32_t install_f(bgpRibNodeT *node, const bgpPeerT *peer, const bgpRibNextHopT *entry, const installT &install)
{
    const uint32_t preference = preference_f(node, install.external);
    bgpRibDebug(BGP_DEBUG_SELECTION,
                "bgpRibAddNextToIpg: %I/%u Learned from Peer %I, Adding to IPG.\r\n"
                "            nexthop: %I  preference: %u  metric:  %u\r\n",
                node->address, 0u, static_cast<uint32_t>(node->length), peer->config.address, 0u, install.gateway,
                0u, preference, install.metric1);
    // A route of the prefix left behind (its installed mark cleared while
    // the table kept it) would make the table refuse this one as a duplicate
    // or hold two BGP routes of the prefix.
    bgpRibNodeIpgRouteRemove(node);
    const ipRouteT *added = ipRouteAdd(node->address, bgpRibPrefixMask(node->length), install.gateway,
                                       install.metric1, IP_METRIC_NONE, entry->ipIntIndex, entry->logIntNumber,
                                       IP_PROTO_BGP, 0, ROUTE_WORD_NONE_f, entry->routeInfo, IP_ROUTE_INDIRECT,
                                       preference, 0, install.external ? PARAM_EXTERNAL_f : PARAM_INTERNAL_f);
    return added != nullptr ? 1 : 0;
}

}  // namespace

void bgpRibNodeCopyIpgRoute(bgpRibNodeT *node)
{
    if (node == nullptr) {
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, "bgpribnh", __LINE__);
        return;
    }
    if (node->ipCopy != nullptr) {
        bgpRibRouteFree(node->ipCopy);  // gives its next-hop reference back
        node->ipCopy = nullptr;
    }
    const bgpRibRouteT *route = node->routes;
    if (route != nullptr && (route->flags & BGP_RIB_ROUTE_AGGREGATE) != 0)
        route = route->next;
    if (route == nullptr) {
        ++bgpRibErrors_g.ipRouteNull;
        return;
    }
    node->ipCopy = bgpRibRouteCopyMake(route, BGP_RIB_ROUTE_IP_COPY);
    if (node->ipCopy == nullptr) {
        ++bgpRibErrors_g.ipRouteNull;
        return;
    }
    bgpRibNextHopCopyHold(node->ipCopy);
}

uint32_t bgpRibNodeIpgRouteRemove(bgpRibNodeT *node)
{
    ipRouteT *installed = ipRouteFindBgp(node->address, bgpRibPrefixMask(node->length));
    if (installed == nullptr)
        return 0;
    ipRouteDelete(installed);
    return 1;
}

uint32_t bgpRibAddNextToIpg(uint32_t runAgain)
{
    bgpRibNodeT *node = bgpRibNodeFlagGetNext(BGP_RIB_WORK_ADD_TO_IPG);
    if (node == nullptr) {
        bgpRibDebug(BGP_DEBUG_SELECTION, "bgpRibAddNextToIpg: Finished Processing.\r\n");
        if (runAgain != 0)
            passEnd_f();
        return 0;
    }
    const bgpRibRouteT *best = node->routes;
    const bgpRibRouteT *copy = node->ipCopy;
    const bgpPeerT *peer = best != nullptr ? bgpRibRoutePeer(best) : nullptr;
    if (peer == nullptr) {
        ++bgpRibErrors_g.peerLookupFailed;
        return 1;
    }
    if (copy == nullptr || copy->attributes == nullptr) {
        ++bgpRibErrors_g.ipRouteNull;
        return 1;
    }
    // The pass ends here; nodes still flagged wait for the next scheduling.
    if ((copy->flags & BGP_RIB_ROUTE_UNREACHABLE) != 0)
        return 0;
    const bgpRibNextHopT *entry = bgpRibNextHopFind(copy);
    if (entry == nullptr) {
        ++bgpRibErrors_g.nextHopFindFailed;
        return 1;
    }
    if (entry->haveRoute == 0) {
        ++bgpRibErrors_g.nextHopNoRoute;
        return 1;
    }
    const uint32_t gateway = entry->gateway != 0 ? entry->gateway : copy->attributes->nextHop;
    // A gateway of the router's own would send the prefix's traffic back to
    // the router itself: no usable route to the next hop.
    if (ipAddressIsOwn(gateway) != 0) {
        ++bgpRibErrors_g.nextHopNoRoute;
        return 1;
    }
    const ipLogIntT *logInt = ipLogIntLookup(entry->ipIntIndex, entry->logIntNumber);
    if (logInt == nullptr) {
        ++bgpRibErrors_g.ipLogIndexNull;
        return 0;
    }
    const installT install = {gateway, logInt->ripMetric + 1, peer->peerType == BGP_PEER_TYPE_EXTERNAL};
    if (install_f(node, peer, entry, install) == 0) {
        ++bgpRibErrors_g.addFailed;
        return 0;
    }
    node->flags |= BGP_RIB_NODE_INSTALLED;
    return 1;
}
