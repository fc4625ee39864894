// The receive chain: a packet from the queue is joined into one area when it
// came as a chain of buffers, then checked step by step (module state,
// receiving interface, lengths, version, area, destination, neighbour,
// authentication, type) and handed to its type's handler. Every refusal is
// counted by its cause and logged as ospfPktRefuse says.
#include <cstring>

#include "ipgbytes.h"
#include "ipgpktinfo.h"
#include "ospfarea.h"
#include "ospfint.h"
#include "ospfmain.h"
#include "ospfnbr.h"
#include "ospfpkt.h"
#include "ospfpktint.h"

namespace {

// A datagram that came as a chain of buffers, copied into one area.
uint8_t joined_f[OSPF_RX_JOIN_MAX];

constexpr uint32_t IP_HEADER_MIN_f = 20;

// The fixed body each type must carry before its handler may read it.
uint32_t FixedBody(uint32_t type)
{
    switch (type) {
    case OSPF_PKT_HELLO: return OSPF_HELLO_FIXED_SIZE;
    case OSPF_PKT_DD: return OSPF_DD_FIXED_SIZE;
    case OSPF_PKT_LSU: return OSPF_LSU_FIXED_SIZE;
    default: return 0;
    }
}

// Copies the buffers' data in chain order; the bytes joined, 0 when the
// datagram would reach 65535 bytes.
uint32_t Join(const switchPktT *packet)
{
    uint32_t at = 0;
    for (const switchPktT *piece = packet; piece != nullptr; piece = piece->nextBuffer) {
        if (at + piece->length >= OSPF_RX_JOIN_MAX)
            return 0;
        std::memcpy(joined_f + at, piece->data, piece->length);
        at += piece->length;
    }
    return at;
}

// The IP fields of the datagram; false when its header is not sound.
bool IpRead(ospfPktRxT *rx, uint8_t *ip, uint32_t held)
{
    rx->ip = ip;
    if (held < IP_HEADER_MIN_f)
        return false;
    rx->source = ipGet32(ip + 12);
    rx->destination = ipGet32(ip + 16);
    const uint32_t header = (ip[0] & 0x0F) * 4u;
    const uint32_t total = ipGet16(ip + 2);
    if (header < IP_HEADER_MIN_f || total < header || total > held)
        return false;
    rx->ipLength = total;
    rx->ospf = ip + header;
    return true;
}

// The first OSPF interface that is enabled, has an area, is bound to the
// receiving logical interface, and is neither a virtual link nor passive.
ospfIfT *ReceivingInterface(uint32_t ipIndex, uint32_t logInt)
{
    for (ospfIfT *intf = ospfIfs_g.first; intf != nullptr; intf = intf->next)
        if (intf->cfg.status != OSPF_IF_STATUS_DISABLED && intf->area != nullptr && intf->ipIntIndex == ipIndex &&
            intf->cfg.logIntNumber == logInt && intf->type != OSPF_IF_NET_VIRTUAL && intf->cfg.passive != 1)
            return intf;
    return nullptr;
}

ospfIfT *VirtualLink(uint32_t routerId)
{
    for (ospfIfT *intf = ospfIfs_g.first; intf != nullptr; intf = intf->next)
        if (intf->type == OSPF_IF_NET_VIRTUAL && intf->cfg.virtualNbr == routerId)
            return intf;
    return nullptr;
}

// The area check; the interface becomes the virtual link for a backbone
// packet on a transit area. 0 or the log subtype of the refusal.
uint32_t AreaCheck(const ospfPktRxT *rx, ospfIfT **intf)
{
    const ospfIfT *receiving = *intf;
    if (rx->areaId == receiving->area->cfg.areaId) {
        const bool sameNet = ((rx->source ^ receiving->address) & receiving->mask) == 0;
        return receiving->type == OSPF_IF_NET_PTP || sameNet ? 0 : OSPF_LOG_PKT_NET_MISMATCH;
    }
    if (rx->areaId != OSPF_AREA_BACKBONE)
        return OSPF_LOG_PKT_BAD_AREA;
    ospfIfT *link = VirtualLink(rx->routerId);
    if (link == nullptr)
        return OSPF_LOG_PKT_UNCONFIGURED_VL;
    if (ospfAreaActivity_g.areaBorder != OSPF_ACTIVITY_YES || link->cfg.areaId != receiving->area->cfg.areaId)
        return OSPF_LOG_PKT_VL_NOT_ABR;
    *intf = link;
    return 0;
}

uint32_t Dispatch(ospfPktRxT *rx, ospfIfT *intf, ospfNbrT *nbr)
{
    if (rx->ospfLength < OSPF_PKT_HEADER_SIZE + FixedBody(rx->type))
        return ospfPktRefuse(OSPF_RX_BAD_LENGTH, rx, intf);
    switch (rx->type) {
    case OSPF_PKT_HELLO: ospfHelloReceive(intf, nbr, rx); break;
    case OSPF_PKT_DD: ospfDdReceive(intf, nbr, rx); break;
    case OSPF_PKT_LSR: ospfLsrReceive(intf, nbr, rx); break;
    case OSPF_PKT_LSU: ospfLsuReceive(intf, nbr, rx); break;
    case OSPF_PKT_LSACK: ospfLsAckReceive(intf, nbr, rx); break;
    default: return ospfPktRefuse(OSPF_RX_BAD_TYPE, rx, intf);
    }
    ++ospfPktCounters_g.dispatched;
    return OSPF_RX_DISPATCHED;
}

uint32_t Silent()
{
    ++ospfPktCounters_g.silent;
    return OSPF_RX_SILENT;
}

}  // namespace

uint32_t ospfPktProcess(switchPktT *packet)
{
    ++ospfPktCounters_g.received;
    ospfPktRxT rx{};
    const ipPktInfoT *info = ipPktInfo(packet);
    rx.ipIndex = info->rxIpIndex;
    rx.logInt = info->rxLogInt;
    rx.chained = packet->nextBuffer != nullptr ? 1 : 0;
    uint32_t held = packet->length;
    uint8_t *ip = packet->data;
    if (rx.chained != 0) {
        held = Join(packet);
        if (held == 0) {
            IpRead(&rx, packet->data, packet->length);
            return ospfPktRefuse(OSPF_LOG_PKT_TOO_LONG, &rx, nullptr);
        }
        ip = joined_f;
    }
    if (!IpRead(&rx, ip, held))
        return ospfPktRefuse(OSPF_RX_TRUNCATED, &rx, nullptr);
    if (ospf_g.cfg.moduleState != OSPF_STATE_ENABLED)
        return Silent();
    ospfIfT *intf = ReceivingInterface(rx.ipIndex, rx.logInt);
    if (intf == nullptr)
        return ospfPktRefuse(OSPF_LOG_PKT_UNKNOWN_IF, &rx, nullptr);
    if (ospfDebugOn(OSPF_DEBUG_PACKET))
        ospfPktPrint(rx.ip, rx.ipLength, OSPF_PKT_DIR_RX, ospf_g.debugHandle);
    const uint32_t payload = rx.ipLength - static_cast<uint32_t>(rx.ospf - rx.ip);
    if (payload < OSPF_PKT_HEADER_SIZE)
        return ospfPktRefuse(OSPF_RX_TRUNCATED, &rx, intf);
    rx.ospfLength = ipGet16(rx.ospf + OSPF_HDR_LENGTH);
    rx.type = rx.ospf[OSPF_HDR_TYPE];
    rx.routerId = ipGet32(rx.ospf + OSPF_HDR_ROUTER_ID);
    rx.areaId = ipGet32(rx.ospf + OSPF_HDR_AREA_ID);
    if (rx.ospfLength > (rx.chained != 0 ? OSPF_RX_CHAIN_MAX : OSPF_RX_ONE_BUFFER_MAX))
        return ospfPktRefuse(OSPF_LOG_PKT_TOO_LONG, &rx, intf);
    // A length the datagram does not hold is never read past.
    if (rx.ospfLength < OSPF_PKT_HEADER_SIZE)
        return ospfPktRefuse(OSPF_RX_BAD_LENGTH, &rx, intf);
    if (rx.ospfLength > payload)
        return ospfPktRefuse(OSPF_RX_TRUNCATED, &rx, intf);
    if (rx.ospf[OSPF_HDR_VERSION] != OSPF_VERSION)
        return ospfPktRefuse(OSPF_LOG_PKT_BAD_VERSION, &rx, intf);
    if (const uint32_t refused = AreaCheck(&rx, &intf); refused != 0)
        return ospfPktRefuse(refused, &rx, intf);
    if (rx.destination == OSPF_ALL_D_ROUTERS && intf->state != OSPF_IFS_DR && intf->state != OSPF_IFS_BACKUP)
        return Silent();
    ospfNbrT *nbr = ospfNbrFindOnIf(intf, rx.source, rx.routerId);
    if (nbr == nullptr && rx.type != OSPF_PKT_HELLO)
        return ospfPktRefuse(OSPF_LOG_PKT_UNKNOWN_NBR, &rx, intf);
    if (uint32_t refused = 0; ospfPktAuthCheck(&rx, intf, nbr, &refused) == 0)
        return ospfPktRefuse(refused, &rx, intf);
    return Dispatch(&rx, intf, nbr);
}

void ospfPktPrint(const uint8_t *datagram, uint32_t length, uint32_t direction, uint32_t handle)
{
    ospfPktPrintDetail(datagram, length, direction, handle, ospf_g.debugBits);
}

uint32_t ospfLsaSelfOriginated(const ospfAreaT *area, const uint8_t *lsaHeader)
{
    if (ipGet32(lsaHeader + 8) == ospf_g.cfg.routerId)
        return 1;
    if (area == nullptr || lsaHeader[3] != OSPF_LSA_NETWORK)
        return 0;
    const uint32_t linkStateId = ipGet32(lsaHeader + 4);
    for (const ospfIfT *intf = area->ifList; intf != nullptr; intf = intf->areaNext)
        if (intf->address != 0 && intf->address == linkStateId)
            return 2;
    return 0;
}
