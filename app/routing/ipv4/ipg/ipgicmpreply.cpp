// ICMP replies to echo, timestamp and address mask requests, made in the
// request's own buffer, and the ICMP counters.
#include "ip.h"
#include "ipg.h"
#include "ipgip.h"
#include "ipgoutput.h"
#include "ipgpkt.h"
#include "ipgrx.h"
#include "ipgsrcaddr.h"
#include "sys.h"

ipgIcmpCountersT ipIcmpCounters_g{};

namespace {

constexpr uint32_t TIMESTAMP_LENGTH_f = 20;
constexpr uint32_t MASK_LENGTH_f = 12;

uint32_t subnetHolds_f(ipLogIntT *logInt, uintptr_t address, uintptr_t)
{
    return logInt->address != 0 && (logInt->address & logInt->mask) == (address & logInt->mask) ? 1 : 0;
}

// The reply's source: the request's destination when a subnet of the router
// holds it (the interface's own address for its subnet broadcast), else the
// address output uses towards the requester. 0 when there is none.
uint32_t ReplySource(uint32_t requestDestination, uint32_t requester, const ipLogIntT *receiving, uint32_t type)
{
    if (type == 18)
        return receiving != nullptr ? receiving->address : 0;
    // A Master virtual router that adopted the address answers from it.
    uint32_t vrrpType = 0;
    uint32_t vrrpNumber = 0;
    if (type == 0 && vrrpIsEnabled() != 0 && vrrpAdoptedAddressFind(requestDestination, &vrrpType, &vrrpNumber) != 0)
        return requestDestination;
    if (requestDestination != 0xFFFFFFFF) {
        const ipLogIntT *logInt = ipLogIntFind(subnetHolds_f, requestDestination, 0);
        if (logInt != nullptr) {
            const uint32_t broadcast = (logInt->address & logInt->mask) | ~logInt->mask;
            return requestDestination == broadcast && logInt->mask != 0xFFFFFFFF ? logInt->address
                                                                                   : requestDestination;
        }
        if ((requestDestination & 0x7F000001) == 0x7F000001)
            return requestDestination;
    }
    uint32_t source = 0;
    return ipSourceAddressGet(requester, 0, &source) != 0 ? source : 0;
}

}  // namespace

void ipgIcmpCountersClear()
{
    ipIcmpCounters_g = ipgIcmpCountersT{};
}

uint32_t ipgIcmpReplySend(switchPktT *packet, uint32_t replyType)
{
    uint8_t *ip = packet->data;
    const uint32_t header = ipHdrLength(ip);
    const uint32_t icmpLength = ipHdrTotal(ip) - header;
    // The fields a reply writes must lie inside the request, in its first
    // buffer (a reassembled echo request may span several).
    const uint32_t written = replyType == 14 ? TIMESTAMP_LENGTH_f : replyType == 18 ? MASK_LENGTH_f : 8;
    if (icmpLength < written || packet->length < header + written) {
        ++ipCounters_g.inDiscards;
        return 0;
    }
    const ipPktInfoT *info = ipPktInfo(packet);
    const ipLogIntT *receiving = ipLogIntLookup(info->rxIpIndex, info->rxLogInt);
    const uint32_t requester = ipHdrSource(ip);
    const uint32_t destination = requester != 0 ? requester : 0xFFFFFFFF;
    const uint32_t source = ReplySource(ipHdrDestination(ip), requester, receiving, replyType);
    if (source == 0)
        return 0;
    uint8_t *icmp = ip + header;
    icmp[0] = static_cast<uint8_t>(replyType);
    icmp[1] = 0;
    ipgIcmpCountersT &counters = ipIcmpCounters_g;
    if (replyType == 14) {
        const uint32_t stamp = sysMsOfDay_g | 0x80000000;
        ipPut32(icmp + 12, stamp);
        ipPut32(icmp + 16, stamp);
        ++counters.outTimestampReps;
    } else if (replyType == 18) {
        ipPut32(icmp + 8, receiving != nullptr ? receiving->mask : 0);
        ++counters.outAddrMaskReps;
    } else {
        ++counters.outEchoReps;
    }
    icmp[2] = icmp[3] = 0;
    ipPut16(icmp + 2, ipPktChainChecksum(packet, header, icmpLength));
    // The request's header turned round: new addresses, the default TTL.
    ipPut32(ip + 12, source);
    ipPut32(ip + 16, destination);
    ip[8] = static_cast<uint8_t>(ipGlobal_g.defaultTtl != 0 ? ipGlobal_g.defaultTtl : 64);
    ip[10] = ip[11] = 0;
    ipPut16(ip + 10, ipChecksum(ip, header));
    if (packet->nextBuffer == nullptr)
        packet->length = static_cast<uint16_t>(ipHdrTotal(ip));
    packet->totalLength = ipHdrTotal(ip);
    ipPktInfoT *out = ipPktInfo(packet);
    out->rxIpIndex = IP_INT_LOCAL_INDEX;
    out->rxLogInt = 0;
    out->flags = IP_PKT_OWN;
    ++counters.outMsgs;
    ++ipCounters_g.outRequests;
    ipPacketOutput(packet, destination);
    return 1;
}
