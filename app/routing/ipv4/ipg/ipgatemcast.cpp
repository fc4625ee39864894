// Software multicast forwarding of a datagram classified MultNorm. No
// multicast routing protocol runs in this image (no multicast route, DVMRP
// or PIM interface, IGMP forwarding off), so the datagram is flooded: one
// copy to every other IP interface that allows multicast output.
#include <vector>

#include "ipgip.h"
#include "ipgipint.h"
#include "ipgoutput.h"
#include "ipgpkt.h"
#include "ipgroute.h"
#include "ipgrx.h"
#include "mono.h"

namespace {

constexpr uint32_t MULTICAST_SEND_f = 0x2;

// One copy out of the IP interface's primary logical interface.
void intSend_f(ipIntT *ipInt, switchPktT *packet)
{
    ++ipInt->multicastCounters[IP_MCNT_OUT_PKTS];
    const ipLogIntT *primary = ipInt->primary;
    if (primary == nullptr) {
        ++ipCounters_g.outDiscards;
        monoAppBufferChainFree(packet);
        return;
    }
    ipRouteT direct{};
    direct.dest = ipHdrDestination(packet->data);
    direct.mask = 0xFFFFFFFF;
    direct.ipIntIndex = ipInt->index;
    direct.logIntNumber = primary->number;
    direct.type = IP_ROUTE_DIRECT;
    ipPacketSend(packet, &direct, IP_KIND_BROADCAST);
}

}  // namespace

void ipMcastForward(switchPktT *packet, const ipLogIntT *arrival)
{
    uint8_t *ip = packet->data;
    if (ip[8] != 0)
        --ip[8];
    ip[10] = ip[11] = 0;
    ipPut16(ip + 10, ipChecksum(ip, ipHdrLength(ip)));
    // An expired multicast datagram goes silently.
    if (ip[8] == 0) {
        ++ipCounters_g.inHdrErrors;
        ++ipCounters_g.inDiscards;
        monoAppBufferChainFree(packet);
        return;
    }
    ++ipCounters_g.forwDatagrams;
    const ipIntT *from = arrival != nullptr ? arrival->ipInt : nullptr;
    std::vector<ipIntT *> targets;
    for (ipIntT *ipInt = ipgIp_g.intFirst; ipInt != nullptr; ipInt = ipInt->next) {
        if (ipInt == from || ipInt->index == IP_INT_LOCAL_INDEX || ipIfIdType(ipInt->ifId) == IP_IF_TYPE_ETH)
            continue;
        if ((ipInt->multicastMode & MULTICAST_SEND_f) != 0 && ipInt->linkUp != 0) {
            targets.push_back(ipInt);
        } else {
            ++ipInt->multicastCounters[IP_MCNT_OUT_DISCARDS];
            ++ipCounters_g.outDiscards;
        }
    }
    if (packet->nextBuffer != nullptr && !targets.empty()) {
        // Copies are made of one buffer: a datagram in a chain is not flooded.
        ++ipCounters_g.outDiscards;
        targets.clear();
    }
    for (size_t k = 0; k + 1 < targets.size(); ++k) {
        if (switchPktT *copy = ipPktCopy(packet); copy != nullptr)
            intSend_f(targets[k], copy);
        else
            ++ipCounters_g.outDiscards;
    }
    if (targets.empty())
        monoAppBufferChainFree(packet);
    else
        intSend_f(targets.back(), packet);
}
