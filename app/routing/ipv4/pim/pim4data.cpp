// Multicast data the forwarding path hands to PIM: data of no route that
// arrived on a PIM interface, and data of a route whose data hook is PIM's
// (a sparse-mode or a dense-mode (S,G), by the route's owner).
#include "ipgmrout.h"
#include "ipgrx.h"
#include "mono.h"
#include "pim4dm.h"
#include "pim4int.h"
#include "pim4sm.h"

namespace {

constexpr uint32_t IP_HEADER_MIN_f = 20;

}  // namespace

uint32_t pim4DatagramLength(const switchPktT *packet)
{
    if (packet->nextBuffer != nullptr || packet->length < IP_HEADER_MIN_f)
        return 0;
    const uint32_t total = ipHdrTotal(packet->data);
    return total <= packet->length ? total : packet->length;
}

void pim4RxNewData(uint32_t source, uint32_t group, uint32_t ifIndex, uint32_t logIntNumber, absPortNumT port,
                   switchPktT *packet)
{
    pim4InterfaceT *pimInt = pim4Enabled_g != 0 ? pim4InterfaceFind(ifIndex, logIntNumber, port) : nullptr;
    if (pimInt == nullptr) {
        monoAppBufferChainFree(packet);
        return;
    }
    if (pimInt->mode == PIM4_MODE_SPARSE) {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4sm Rx new data .. ");
        pim4SmRxNewData(source, group, pimInt, port, packet);
    } else {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4dm Rx new data .. ");
        pim4DmRxNewData(source, group, pimInt, port, packet);
    }
    ipMRouteT *route = ipMRouteFindOwned(source, group);
    if (route == nullptr) {
        pim4Trace(PIM4_DEBUG_DEVELOP, "dropped - no mroute");
        monoAppBufferChainFree(packet);
        return;
    }
    if (route->ipIntIndex == ifIndex && route->logInt == logIntNumber) {
        pim4Trace(PIM4_DEBUG_DEVELOP, "fowarding .. ");
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nRPF check info (%u - %u, %u - %u, %u - %u)", route->ipIntIndex, ifIndex,
                  route->logInt, logIntNumber, route->port, port);
        ipMcastRouteForward(packet, route);
        return;
    }
    pim4Trace(PIM4_DEBUG_DEVELOP, "dropped - RPF check fail .. (%u - %u, %u - %u, %u - %u)", route->ipIntIndex,
              ifIndex, route->logInt, logIntNumber, route->port, port);
    monoAppBufferChainFree(packet);
}

void pim4RxRouteData(void *dataHook, uint32_t ifIndex, uint32_t logIntNumber, absPortNumT port,
                     const switchPktT *packet)
{
    pim4InterfaceT *pimInt = pim4Enabled_g != 0 ? pim4InterfaceFind(ifIndex, logIntNumber, port) : nullptr;
    if (pimInt == nullptr || pim4DatagramLength(packet) == 0)
        return;
    // The hook is the (S,G) record of the protocol that owns the route.
    const ipMRouteT *route = ipMRouteFindOwned(ipHdrSource(packet->data), ipHdrDestination(packet->data));
    if (route != nullptr && route->owner == IP_MROUTE_OWNER_PIMDM)
        pim4DmRxRouteData(static_cast<pim4dmSGT *>(dataHook), packet);
    else
        pim4SmRxRouteData(static_cast<pim4SGT *>(dataHook), pimInt, port, packet);
}
