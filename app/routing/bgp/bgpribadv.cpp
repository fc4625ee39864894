// Advertisement to peers. Nothing is advertised to peers in this image: a
// withdrawn best route has no peer to be withdrawn from and is freed at
// once, nothing is flagged or sent, and a peer's request to be offered every
// route again stays on it for the advertisement to serve. The node's sending
// copy is kept, for the advertisement to read.
#include "bgprib.h"

uint32_t bgpRibWithdrawnSendAll(uint32_t)
{
    bgpRibNodeT *node = bgpRibNodeFlagGetNext(BGP_RIB_WORK_SEND_WITHDRAWN);
    if (node == nullptr)
        return 0;
    bgpRibWithdrawnCheckUnlink(node);
    return 1;
}

uint32_t bgpRibUpdateFlagAll(uint32_t) { return 0; }

uint32_t bgpRibUpdateFlagUnsynced(uint32_t) { return 0; }

uint32_t bgpRibUpdateSendToPeers(uint32_t) { return 0; }

void bgpRibNodeCopySendingRoute(bgpRibNodeT *node)
{
    bgpTracePrint("bgpRibNodeCopySendingRoute: %I/%u\r\n", node->address, 0u, static_cast<uint32_t>(node->length));
    const bgpRibRouteT *route = node->routes;
    if (route == nullptr) {
        ++bgpRibErrors_g.sendingRouteNull;
        return;
    }
    if (node->sendingCopy != nullptr)
        bgpRibRouteFree(node->sendingCopy);
    node->sendingCopy = bgpRibRouteCopyMake(route, BGP_RIB_ROUTE_SENDING_COPY);
}
