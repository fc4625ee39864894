// A finished PIM message into an IP datagram and out of its interface.
#include "ipgip.h"
#include "ipgoutput.h"
#include "ipgpktinfo.h"
#include "ipgrx.h"
#include "ipgutl.h"
#include "pim4int.h"
#include "pim4msg.h"

namespace {

constexpr uint32_t IP_HEADER_f = 20;
constexpr uint32_t PROTOCOL_PIM_f = 103;
constexpr uint32_t TTL_LINK_f = 1;
constexpr uint32_t TTL_UNICAST_f = 255;
constexpr uint32_t TX_PRIORITY_f = 5;

// Register, Register-Stop and C-RP-Adv travel across routers; every other
// message stays on its link.
uint32_t ttlOf_f(uint32_t type)
{
    return type == PIM4_TYPE_REGISTER || type == PIM4_TYPE_REGISTER_STOP || type == PIM4_TYPE_C_RP_ADV
               ? TTL_UNICAST_f
               : TTL_LINK_f;
}

}  // namespace

uint32_t pim4PktSend(pim4InterfaceT *pimInt, uint32_t destination, uint32_t source, uint32_t type,
                     const uint8_t *msg, uint32_t length)
{
    ipIntT *ipInt = ipIntGet(pimInt->ifIndex);
    if (ipInt == nullptr || length > PIM4_MSG_BUFFER)
        return 1;
    uint8_t datagram[IP_HEADER_f + PIM4_MSG_BUFFER];
    const uint32_t from = source != 0 ? source : pimInt->address;
    ipHeaderBuild(datagram, IP_HEADER_f + length, PROTOCOL_PIM_f, from, destination, 0, ttlOf_f(type));
    for (uint32_t n = 0; n < length; ++n)
        datagram[IP_HEADER_f + n] = msg[n];
    // An empty pool skips the message; the periodic and retransmission
    // timers send again.
    switchPktT *packet = ipPktFromData(datagram, IP_HEADER_f + length);
    if (packet == nullptr)
        return 1;
    ipPktInfoT *info = ipPktInfo(packet);
    info->txIpIndex = pimInt->ifIndex;
    info->txLogInt = pimInt->logIntNumber;
    info->priority = TX_PRIORITY_f;
    if (ipIsMulticast(destination)) {
        ipMcastOutput(ipInt, packet, pimInt->dlci);
    } else if (ipPacketOutput(packet, destination) == 0) {
        return 1;
    }
    const uint32_t index = pim4MsgCounterIndex(type);
    ++pimInt->counters[PIM4_CNT_OUT][index];
    ++pimInt->counters[PIM4_CNT_OUT][PIM4_CNT_TOTAL];
    return 0;
}
