// DVMRP's messages out: a pool buffer with the header in place, the
// checksum and the send through IGMP with the counters, and the probe.
#include "dvmrpint.h"
#include "ipgbytes.h"
#include "ipgigmp.h"
#include "ipgip.h"
#include "ipgpktinfo.h"
#include "ipgrx.h"
#include "mono.h"

namespace {

// Where a message starts in its pool buffer, and its transmit priority.
constexpr uint32_t HEADER_OFFSET_f = 400;
constexpr uint32_t TX_PRIORITY_f = 5;
constexpr uint32_t TOS_f = 0xc0;
constexpr uint32_t ADDRESS_BYTES_f = 4;

uint32_t kindOf_f(uint8_t code)
{
    switch (code) {
    case DVMRP_CODE_PROBE:
        return DVMRP_KIND_PROBE;
    case DVMRP_CODE_REPORT:
        return DVMRP_KIND_REPORT;
    case DVMRP_CODE_PRUNE:
        return DVMRP_KIND_PRUNE;
    case DVMRP_CODE_GRAFT:
        return DVMRP_KIND_GRAFT;
    case DVMRP_CODE_GRAFT_ACK:
        return DVMRP_KIND_GRAFT_ACK;
    default:
        return DVMRP_KIND_TOTAL;
    }
}

}  // namespace

switchPktT *dvmrpPacketGet()
{
    switchPktT *packet = ipPktNew(HEADER_OFFSET_f - IP_PKT_DATA_START);
    if (packet == nullptr)
        return nullptr;
    ipPktInfo(packet)->priority = TX_PRIORITY_f;
    uint8_t *header = packet->data;
    header[0] = DVMRP_IGMP_TYPE;
    header[1] = 0;
    ipPut16(header + 2, 0);
    header[4] = 0;
    header[5] = DVMRP_CAPABILITIES_SENT;
    header[6] = DVMRP_MINOR_VERSION;
    header[7] = DVMRP_MAJOR_VERSION;
    return packet;
}

uint8_t *dvmrpPacketBody(switchPktT *packet) { return packet->data + DVMRP_HEADER_LENGTH; }

uint32_t dvmrpPacketSend(dvmrpInterfaceT *interface, const dvmrpNeighbourT *neighbour, switchPktT *packet,
                         uint8_t code, uint32_t bodyLength)
{
    const uint32_t length = DVMRP_HEADER_LENGTH + bodyLength;
    if (length > IGMP_PACKET_MAX || length > ipPktRoomAfter(packet)) {
        monoAppBufferChainFree(packet);
        return 0;
    }
    uint8_t *message = packet->data;
    message[1] = code;
    ipPut16(message + 2, 0);
    ipPut16(message + 2, igmpChecksum(message, length));
    const uint32_t destination = neighbour != nullptr ? neighbour->address : DVMRP_ALL_ROUTERS;
    const bool multicast = ipIsMulticast(destination);
    const int32_t port = multicast && dvmrpInterfaceIsVlan(interface) != 0 ? IGMP_PORT_NONE
                                                                          : static_cast<int32_t>(interface->dlci);
    const uint32_t sent = igmpPacketSend(message, length, destination, interface->ifIndex, interface->logIntNumber,
                                         port, multicast ? 1 : 0, TOS_f, nullptr);
    monoAppBufferChainFree(packet);
    if (sent == 0)
        return 0;
    const uint32_t kind = kindOf_f(code);
    if (kind != DVMRP_KIND_TOTAL)
        ++interface->counters.sent[kind];
    ++interface->counters.sent[DVMRP_KIND_TOTAL];
    return 1;
}

void dvmrpSendProbe(dvmrpInterfaceT *interface)
{
    if (dvmrpInterfaceIsFrameRelay(interface) != 0)
        dvmrpDebugIf(interface, DVMRP_DEBUG_PROBE, "\r\nDVMRP>>Debug>>Send PROBE to interface %j\r\n dlc=%u",
                     ipIntGetIfId(interface->ifIndex), interface->logIntNumber, 0, interface->dlci);
    else
        dvmrpDebugIf(interface, DVMRP_DEBUG_PROBE, "\r\nDVMRP>>Debug>>Send PROBE to interface %j\r\n",
                     ipIntGetIfId(interface->ifIndex), interface->logIntNumber, 0);
    switchPktT *packet = dvmrpPacketGet();
    if (packet == nullptr)
        return;  // the probe timer sends again
    uint8_t *body = dvmrpPacketBody(packet);
    ipPut32(body, interface->generationId);
    uint32_t length = ADDRESS_BYTES_f;
    for (const dvmrpNeighbourT *neighbour = interface->neighbours; neighbour != nullptr;
         neighbour = neighbour->next) {
        if (utlTimerIsRunning(&neighbour->timer) == 0)
            continue;
        ipPut32(body + length, neighbour->address);
        length += ADDRESS_BYTES_f;
    }
    dvmrpPacketSend(interface, nullptr, packet, DVMRP_CODE_PROBE, length);
}

void dvmrpProbeAll()
{
    for (dvmrpInterfaceT *interface = dvmrpInterfaceFirst(); interface != nullptr; interface = interface->next)
        dvmrpSendProbe(interface);
    utlTimerStart(&dvmrp_g.probeTimer);
}
