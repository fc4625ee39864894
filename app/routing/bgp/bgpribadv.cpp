// Advertisement to peers, node by node and peer by peer: FLAG_REACHABLES
// marks a changed node for every Established peer, FLAG_UNSYNCED_PEERS
// offers every advertised node to a peer that must be given the whole
// table, SEND_REACHABLES serves the peers on the send list in turn, one
// node per slice, through the peer's outbound policy into its update
// buckets, and SEND_WITHDRAWN withdraws nodes whose route is gone from the
// peers that were told about them.
#include "bgpdb.h"
#include "bgpfilt.h"
#include "bgpribadv.h"
#include "bgpupdt.h"
#include "ipg.h"
#include "ipgfilt.h"
#include "ipgprefl.h"
#include "mono.h"

namespace {

// Nodes a walk step examines at most.
constexpr uint32_t WALK_STEP_f = 50;

// 1 when a walk's position is beyond the node in tree order.
bool beyond_f(const bgpRibNodeT *position, const bgpRibNodeT *node)
{
    if (position == nullptr)
        return false;
    if (position->address != node->address)
        return position->address > node->address;
    return position->length > node->length;
}

bool established_f(const bgpPeerT *peer) { return peer != nullptr && peer->state == BGP_STATE_ESTABLISHED; }

bool isClient_f(const bgpPeerT *peer)
{
    return peer->config.policy->client != 0 && peer->config.remoteAs == ipGlobal_g.autonomousSystem;
}

bool copyWithdrawn_f(const bgpRibRouteT *copy)
{
    return copy == nullptr || copy->attributes == nullptr ||
           (copy->flags & (BGP_RIB_ROUTE_WITHDRAWN | BGP_RIB_ROUTE_UNUSABLE)) != 0;
}

// The route the peers are told about: the first route, or for an
// aggregate's node its aggregate route.
const bgpRibRouteT *routeToSend_f(const bgpRibNodeT *node)
{
    if ((node->flags & BGP_RIB_NODE_AGGREGATE) == 0)
        return node->routes;
    for (const bgpRibRouteT *route = node->routes; route != nullptr; route = route->next) {
        if ((route->flags & BGP_RIB_ROUTE_AGGREGATE) != 0)
            return route;
    }
    return nullptr;
}

// 1 when the peer's OUTFILTER rejects the prefix.
bool prefixRejected_f(const bgpPeerPolicyT *policy, uint32_t address, uint8_t length)
{
    if (policy->outFilterType == BGP_FILTER_IP)
        return ipRoutingFilterCheck(policy->outFilterNumber, address) == 1;
    if (policy->outFilterType == BGP_FILTER_PREFIX_LIST)
        return ipgPreflPrefixlistGetAction(policy->outFilterName, address, length) == 1;
    return false;
}

// A reflected route names its originator: the source peer's identifier
// when the set has none. The change is made on a copy; the caller's
// reference moves to the result.
bgpPathAttribT *originatorSet_f(bgpPathAttribT *out, const bgpPeerT *source)
{
    if (out->originatorId != 0 || source == nullptr)
        return out;
    bgpPathAttribT *copy = bgpDbPathAttribCopy(out);
    if (copy == nullptr)
        return out;
    copy->originatorId = source->remoteBgpId;
    copy->originatorPresent = 1;
    bgpPathAttribT *committed = bgpDbPathAttribCommit(copy);
    if (committed == nullptr)
        return out;
    bgpDbPathAttribPut(out);
    return committed;
}

}  // namespace

void bgpRibNodeCopySendingRoute(bgpRibNodeT *node)
{
    if (node == nullptr) {
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, "bgprib", __LINE__);
        return;
    }
    bgpTracePrint("bgpRibNodeCopySendingRoute: %I/%u\r\n", node->address, 0u, static_cast<uint32_t>(node->length));
    const bgpRibRouteT *route = routeToSend_f(node);
    if (route == nullptr) {
        ++bgpRibErrors_g.sendingRouteNull;
        return;
    }
    bgpRibRouteT *copy = bgpRibRouteCopyMake(route, BGP_RIB_ROUTE_SENDING_COPY);
    if (copy == nullptr) {
        ++bgpRibErrors_g.sendingRouteNull;
        return;
    }
    if (node->sendingCopy != nullptr)
        bgpRibRouteFree(node->sendingCopy);
    node->sendingCopy = copy;
}

uint32_t bgpRibCommunityBlocks(const bgpPeerT *peer, uint32_t attributeFlags)
{
    if ((attributeFlags & BGP_ATTR_FLAG_NO_ADVERTISE) != 0)
        return 1;
    if ((attributeFlags & BGP_ATTR_FLAG_NO_EXPORT) != 0 && peer->peerType == BGP_PEER_TYPE_EXTERNAL)
        return 1;
    if ((attributeFlags & BGP_ATTR_FLAG_NO_EXPORT_SUBCONFED) != 0 &&
        (peer->peerType == BGP_PEER_TYPE_EXTERNAL || peer->peerType == BGP_PEER_TYPE_CONFED))
        return 1;
    return 0;
}

void bgpRibPeerFlagNode(bgpPeerT *peer, bgpRibNodeT *node)
{
    peer->updateFlags |= BGP_UPDATE_PENDING;
    bgpPeerSendUpdateEnqueue(peer);
    if (beyond_f(bgpRibSendWalkSlots_g[peer->index], node))
        peer->updateFlags |= BGP_UPDATE_WALK_AGAIN;
    bgpUpdtBitSet(node->updatePeers, peer->index);
}

uint32_t bgpRibUpdateFlagAll(uint32_t)
{
    bgpRibNodeT *node = bgpRibNodeFlagGetNext(BGP_RIB_WORK_FLAG_REACHABLES);
    if (node == nullptr)
        return 0;
    if ((node->flags & BGP_RIB_NODE_SUMMARISED) != 0)
        return 1;
    node->flags |= BGP_RIB_NODE_ADVERTISED | BGP_RIB_NODE_ONCE_ADVERTISED;
    for (uint32_t n = 0; n < BGP_PEER_MAX; ++n) {
        bgpPeerT *peer = bgpPeerTable_g[n];
        if (!established_f(peer))
            continue;
        // A synchronisation walk still before the node will send it itself.
        if ((peer->updateFlags & BGP_UPDATE_SOFT_OUT) != 0 && !beyond_f(bgpRibWalkSlots_g[n], node))
            continue;
        bgpRibPeerFlagNode(peer, node);
    }
    return 1;
}

uint32_t bgpRibUpdateFlagUnsynced(uint32_t)
{
    uint32_t result = 0;
    for (uint32_t n = 0; n < BGP_PEER_MAX; ++n) {
        bgpPeerT *peer = bgpPeerTable_g[n];
        if (!established_f(peer) || (peer->updateFlags & BGP_UPDATE_SOFT_OUT) == 0)
            continue;
        result = 1;
        bgpRibNodeT *node = bgpRibWalkSlots_g[n];
        bgpRibNodeT *found = nullptr;
        bool ended = false;
        for (uint32_t step = 0; step < WALK_STEP_f; ++step) {
            node = bgpRibNodeGetNext(node);
            if (node == nullptr) {
                ended = true;
                break;
            }
            if ((node->flags & BGP_RIB_NODE_ADVERTISED) != 0) {
                found = node;
                break;
            }
        }
        bgpRibWalkSlots_g[n] = node;
        if (ended)
            peer->updateFlags &= ~BGP_UPDATE_SOFT_OUT;
        if (found != nullptr)
            bgpRibPeerFlagNode(peer, found);
    }
    return result;
}

uint32_t bgpRibUpdateSendToPeers(uint32_t)
{
    utlQueueT *first = bgpGlobal_g.sendList.next;
    if (first == nullptr || first == &bgpGlobal_g.sendList) {
        bgpRibMsgBucketFlushAll();
        return 0;
    }
    auto *peer = reinterpret_cast<bgpPeerT *>(first);
    bgpPeerSendUpdateDequeue(peer);
    if ((peer->updateFlags & BGP_UPDATE_PENDING) == 0) {
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, "bgprib", __LINE__);
        return 1;
    }
    if (peer->state != BGP_STATE_ESTABLISHED) {
        peer->updateFlags &= ~BGP_UPDATE_PENDING;
        return 1;
    }
    bgpRibNodeT *node = bgpRibSendWalkSlots_g[peer->index];
    for (uint32_t step = 0; step < WALK_STEP_f; ++step) {
        node = bgpRibNodeGetNext(node);
        if (node == nullptr) {
            bgpRibSendWalkSlots_g[peer->index] = nullptr;
            if ((peer->updateFlags & BGP_UPDATE_WALK_AGAIN) == 0) {
                bgpRibMsgBucketFlush(peer);
                peer->updateFlags &= ~BGP_UPDATE_PENDING;
            }
            peer->updateFlags &= ~BGP_UPDATE_WALK_AGAIN;
            bgpPeerSendUpdateEnqueue(peer);
            return 1;
        }
        if (bgpUpdtBitTest(node->updatePeers, peer->index) != 0) {
            bgpRibSendWalkSlots_g[peer->index] = node;
            bgpUpdtBitClear(node->updatePeers, peer->index);
            bgpRibUpdateSendPeer(peer, node);
            bgpPeerSendUpdateEnqueue(peer);
            return 1;
        }
    }
    bgpRibSendWalkSlots_g[peer->index] = node;
    bgpPeerSendUpdateEnqueue(peer);
    return 1;
}

void bgpRibUpdateSendPeer(bgpPeerT *peer, bgpRibNodeT *node)
{
    bgpPeerTracePrint(peer, "bgpRibUpdateSendPeer: peert %I prefix %I/%u\r\n", peer->config.address, 0u,
                      node->address, 0u, uint32_t{node->length});
    const bgpRibRouteT *sending = node->sendingCopy;
    if (sending == nullptr || sending->attributes == nullptr)
        return;
    bgpPathAttribT *attributes = sending->attributes;
    const bgpPeerPolicyT *policy = peer->config.policy;
    uint32_t reflect = 0;
    const bgpPeerT *source = nullptr;
    bool refused = sending->peerIndex == peer->index || attributes->nextHop == peer->config.address;
    if (!refused && sending->peerIndex == BGP_RIB_PEER_LOCAL) {
        refused = node->length == 0 && node->address == 0 && peer->config.defaultOriginate == 0;
    } else if (!refused) {
        source = bgpRibRoutePeer(sending);
        if (source == nullptr) {
            refused = true;
        } else if (source->config.remoteAs == peer->config.remoteAs) {
            // Split horizon inside an AS, lifted through a reflector client.
            if (isClient_f(source) || isClient_f(peer))
                reflect = 1;
            else
                refused = true;
        }
    }
    refused = refused || prefixRejected_f(policy, node->address, node->length) ||
              (policy->outPathFilter != BGP_NO_PATH_FILTER &&
               bgpFiltAsPathFilter(peer, policy->outPathFilter, attributes->asPathList) == BGP_FILT_EXCLUDE) ||
              bgpRibCommunityBlocks(peer, attributes->flags) != 0;
    bgpPathAttribT *out = nullptr;
    uint32_t flags = 0;
    if (!refused)
        refused = bgpRibRouteMapOutCache(peer, attributes, &out, node->address, node->length, &flags) != 0;
    if (refused) {
        bgpDbPathAttribPut(out);
        bgpRibWithdrawPrevSentRoute(peer, node);
        return;
    }
    if (reflect != 0)
        out = originatorSet_f(out, source);
    const uint32_t failed = bgpRibMsgBucketAdd(peer, out, node->address, node->length,
                                               (flags & BGP_RMAP_CACHE_MED) != 0 ? 1 : 0, reflect);
    bgpDbPathAttribPut(out);
    // A set too long for one message cannot go: the peer keeps no old route.
    if (failed != 0)
        bgpRibWithdrawPrevSentRoute(peer, node);
    else
        bgpUpdtBitSet(node->advertisedPeers, peer->index);
}

void bgpRibWithdrawPrevSentRoute(bgpPeerT *peer, bgpRibNodeT *node)
{
    bgpTracePrint("bgpRibWithdrawPrevSentRoute: peertPt %I prefix %I/%u\r\n", peer->config.address, 0u,
                  node->address, 0u, uint32_t{node->length});
    if (bgpUpdtBitTest(node->advertisedPeers, peer->index) == 0)
        return;
    if (bgpRibMsgBucketAdd(peer, nullptr, node->address, node->length, 0, 0) == 0)
        bgpUpdtBitClear(node->advertisedPeers, peer->index);
}

void bgpRibWithdrawnSendPeer(bgpPeerT *peer, bgpRibNodeT *node)
{
    bgpTracePrint("bgpRibWithdrawnSendPeer: peertPt %I prefix %I/%u\r\n", peer->config.address, 0u,
                  node->address, 0u, uint32_t{node->length});
    const bgpRibRouteT *sending = node->sendingCopy;
    if (sending != nullptr && sending->peerIndex == peer->index)
        return;
    bgpRibWithdrawPrevSentRoute(peer, node);
}

uint32_t bgpRibWithdrawnSendAll(uint32_t runAgain)
{
    bgpTracePrint("bgpRibWithdrawnSendAll: runAgain=%u\r\n", runAgain);
    bgpRibNodeT *node = bgpRibNodeFlagGetNext(BGP_RIB_WORK_SEND_WITHDRAWN);
    if (node == nullptr) {
        bgpRibMsgBucketFlushAll();
        return 0;
    }
    const bool summarised = (node->flags & BGP_RIB_NODE_SUMMARISED) != 0;
    if (!summarised && !copyWithdrawn_f(node->sendingCopy))
        return 1;
    // Every peer that was told about the node hears of its withdrawal, also
    // one whose table synchronisation has not reached it yet: that walk
    // offers only advertised nodes and would leave the peer the old route.
    for (uint32_t n = 0; n < BGP_PEER_MAX; ++n) {
        bgpPeerT *peer = bgpPeerTable_g[n];
        if (established_f(peer))
            bgpRibWithdrawnSendPeer(peer, node);
    }
    if (!summarised)
        bgpRibWithdrawnCheckUnlink(node);
    return 1;
}
