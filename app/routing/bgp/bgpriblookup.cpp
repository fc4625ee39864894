// The lookup of the MIB's path attribute table: the best route of a prefix
// learned from a peer, or the next such prefix in tree order. Only best
// routes are visible, and only live ones (a withdrawn best route has no
// attributes to read).
#include "bgprib.h"

namespace {

constexpr uint32_t LENGTH_MAX_f = 32;

bgpRibRouteT *learnedBest_f(const bgpRibNodeT *node)
{
    bgpRibRouteT *best = node->routes;
    if (best == nullptr || best->peerIndex == BGP_RIB_PEER_LOCAL || best->attributes == nullptr ||
        (best->flags & BGP_RIB_ROUTE_WITHDRAWN) != 0)
        return nullptr;
    return best;
}

bgpRibRouteT *nextLearned_f(const bgpRibNodeT *after)
{
    for (const bgpRibNodeT *node = bgpRibNodeGetNext(after); node != nullptr; node = bgpRibNodeGetNext(node)) {
        if (bgpRibRouteT *best = learnedBest_f(node))
            return best;
    }
    return nullptr;
}

}  // namespace

bgpRibRouteT *bgpRibPathAttrLookup(uint32_t address, uint32_t length, uint32_t peerAddress, uint32_t next)
{
    if (peerAddress == 0)
        return next != 0 ? nextLearned_f(nullptr) : nullptr;
    if (length > LENGTH_MAX_f)
        return nullptr;
    const bgpPeerT *peer = bgpPeerFind(peerAddress);
    const bgpRibNodeT *node = bgpRibNodeFind(address, static_cast<uint8_t>(length));
    if (peer == nullptr || node == nullptr)
        return nullptr;
    if (next != 0)
        return nextLearned_f(node);
    bgpRibRouteT *best = learnedBest_f(node);
    return best != nullptr && best->peerIndex == peer->index ? best : nullptr;
}
