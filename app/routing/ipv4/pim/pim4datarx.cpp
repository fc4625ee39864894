// Multicast data that IP hands to PIM sparse mode: a packet no usable route
// forwards yet (its records are found or made, and the data machinery runs),
// and a packet the switch copied to the CPU for a route whose register
// pointer is an (S,G) (a first-hop DR registers it; a border router hands it
// to the other protocols). Neither takes the packet's buffer.
#include "ipgmroutinterop.h"
#include "ipgrx.h"
#include "pim4int.h"
#include "pim4msg.h"
#include "pim4sm.h"

namespace {

void registerSend_f(pim4SGT *sg, const pim4InterfaceT *pimInt, const switchPktT *packet)
{
    if (sg->regState != PIM4_ST_JOINED || sg->sourcePt->directSrcIntPt != pimInt)
        return;
    if (const uint32_t length = pim4DatagramLength(packet); length != 0)
        pim4SendRegister(packet->data, length, sg, 0);
}

void interopHandOff_f(const pim4SGT *sg, const switchPktT *packet, uint32_t caller)
{
    if (sg->registerViaInterop == 0 || pim4Sm_g.interopActive == 0)
        return;
    if (const uint32_t length = pim4DatagramLength(packet); length != 0)
        ipMcastInteropRxSGData(&sg->sourcePt->address, &sg->starGPt->group, packet->data, length, caller);
}

}  // namespace

void pim4SmRxNewData(uint32_t source, uint32_t group, pim4InterfaceT *pimInt, uint32_t port, switchPktT *packet)
{
    pim4SGT *sg = pim4SGFindOrAdd(source, group);
    if (sg == nullptr)
        return;
    pim4RxData(sg, pimInt, 0, port);
    interopHandOff_f(sg, packet, IP_MCAST_INTEROP_PIMSM);
    registerSend_f(sg, pimInt, packet);
}

void pim4SmRxRouteData(pim4SGT *sg, pim4InterfaceT *pimInt, uint32_t, const switchPktT *packet)
{
    if (sg->regState != PIM4_ST_JOINED && sg->registerViaInterop == 0)
        return;
    if (pimInt->mode == PIM4_MODE_SPARSE)
        registerSend_f(sg, pimInt, packet);
    interopHandOff_f(sg, packet, pimInt->mode == PIM4_MODE_SPARSE ? IP_MCAST_INTEROP_PIMSM : IP_MCAST_INTEROP_PIMDM);
}
