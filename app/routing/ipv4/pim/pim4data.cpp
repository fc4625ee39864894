// Multicast data the forwarding path hands to PIM: data of no route that
// arrived on a PIM interface, and data of a route whose data hook is PIM's.
#include "ipgmrout.h"
#include "ipgrx.h"
#include "mono.h"
#include "pim4int.h"
#include "pim4sm.h"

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
    if (pimInt != nullptr && pimInt->mode == PIM4_MODE_SPARSE)
        pim4SmRxRouteData(static_cast<pim4SGT *>(dataHook), pimInt, port, packet);
}
