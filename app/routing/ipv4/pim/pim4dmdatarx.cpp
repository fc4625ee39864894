// Multicast data that IP hands to PIM dense mode: a packet no usable route
// forwards yet (its records are found or made, the State Refresh TTL taken
// from it, and the dense-mode data machinery runs), and a packet the switch
// copied to the CPU for a dense-mode route because another protocol wants
// its data. Neither takes the packet's buffer.
#include "ipgmroutinterop.h"
#include "ipgrx.h"
#include "pim4dm.h"
#include "pim4int.h"

namespace {

constexpr uint32_t IP_TTL_OFFSET_f = 8;

}  // namespace

void pim4DmRxNewData(uint32_t source, uint32_t group, pim4InterfaceT *pimInt, uint32_t port, switchPktT *packet)
{
    pim4dmSGT *sg = pim4dmSGFindOrCreate(source, group);
    const uint32_t length = pim4DatagramLength(packet);
    if (sg == nullptr || length == 0)
        return;
    // A State Refresh reaches as far as the source's data does; a source
    // behind another protocol gets the default reach.
    if (sg->source->directInterface != nullptr)
        sg->srmTtl = packet->data[IP_TTL_OFFSET_f];
    else if (sg->source->viaOtherProtocol != 0)
        sg->srmTtl = pim4Global_g.srmTtlDefault;
    pim4dmRxData(sg, pimInt, 1, port, packet->data, length);
}

void pim4DmRxRouteData(pim4dmSGT *sg, const switchPktT *packet)
{
    if (sg->rxDataActive == 0 || pim4Dm_g.interopActive == 0)
        return;
    if (const uint32_t length = pim4DatagramLength(packet); length != 0)
        ipMcastInteropRxSGData(&sg->source->source, &sg->group->group, packet->data, length,
                               IP_MCAST_INTEROP_PIMDM);
}
