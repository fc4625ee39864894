// IPv4 receive: the link layers' callbacks, the header checks and the
// receive queue the IP service drains.
#include <cstring>

#include "eth.h"
#include "ip.h"
#include "ipg.h"
#include "ipgarp.h"
#include "ipgip.h"
#include "ipgrx.h"
#include "ipgutl.h"
#include "mono.h"

ipCountersT ipCounters_g{};

namespace {

constexpr uint32_t IP_WORK_RECEIVE_f = 0x2;

switchPktT *queueHead_f = nullptr;
switchPktT *queueTail_f = nullptr;

void Drop(switchPktT *packet, uint32_t *counter)
{
    ++*counter;
    monoAppBufferChainFree(packet);
}

uint32_t HeldLength(const switchPktT *packet);

// Why the header is refused (a debug queue reason), 0 when it is sound.
uint32_t HeaderFault(const switchPktT *packet)
{
    const uint8_t *ip = packet->data;
    if (packet->length < 20)
        return IP_DEBUG_REASON_TRUNCATED;
    if (ipHdrLength(ip) < 20)
        return IP_DEBUG_REASON_SHORT_HEADER;
    if ((ip[0] >> 4) != 4)
        return IP_DEBUG_REASON_VERSION;
    if (ipHdrLength(ip) > packet->length || ipHdrTotal(ip) < ipHdrLength(ip) || ipHdrTotal(ip) > HeldLength(packet))
        return IP_DEBUG_REASON_TRUNCATED;
    return ipChecksum(ip, ipHdrLength(ip)) != 0 ? IP_DEBUG_REASON_CHECKSUM : 0;
}

// Bytes of the datagram held by the packet's buffers.
uint32_t HeldLength(const switchPktT *packet)
{
    uint32_t held = 0;
    for (const switchPktT *segment = packet; segment != nullptr; segment = segment->nextBuffer)
        held += segment->length;
    return held;
}

// Cuts the chain to `total` bytes (the link layer's padding goes).
void TrimTo(switchPktT *packet, uint32_t total)
{
    uint32_t left = total;
    for (switchPktT *segment = packet; segment != nullptr; segment = segment->nextBuffer) {
        if (segment->length >= left) {
            segment->length = static_cast<uint16_t>(left);
            if (segment->nextBuffer != nullptr) {
                monoAppBufferChainFree(segment->nextBuffer);
                segment->nextBuffer = nullptr;
            }
            break;
        }
        left -= segment->length;
    }
    packet->totalLength = total;
}

constexpr ipgRxEntriesT ENTRIES_f{ipRxEthInput, ipArpEthReceive, ipRxVlanInput, ipArpVlanReceive};

}  // namespace

uint32_t ipL2ClassOf(const uint8_t *mac)
{
    if ((mac[0] & 1) == 0)
        return IP_L2_UNICAST;
    if (mac[0] == 0xFF)
        return IP_L2_BROADCAST;
    if (mac[0] == 0x01 && mac[1] == 0x00 && mac[2] == 0x5E && mac[3] == 0 && mac[4] == 0) {
        if (mac[5] == 5)
            return IP_L2_OSPF_ALL;
        if (mac[5] == 6)
            return IP_L2_OSPF_DR;
        if (mac[5] == 9)
            return IP_L2_RIP2;
    }
    return IP_L2_MULTICAST;
}

void ipRxEthInput(switchPktT *packet)
{
    const ethPktInfoT *eth = ethPktInfo(packet);
    ipRxLinkInput(packet, eth->userWord, 0, eth->destination);
}

void ipRxVlanInput(switchPktT *chain, uint32_t port)
{
    // The VLAN layer gives the IP interface index in the attachment's word
    // and the frame's destination MAC in the packet record.
    while (chain != nullptr) {
        switchPktT *packet = chain;
        chain = chain->next;
        packet->next = nullptr;
        ipRxLinkInput(packet, packet->ifWord, port, packet->dstMac);
    }
}

void ipRxLinkInput(switchPktT *packet, uint32_t ipIntIndex, uint32_t port, const uint8_t *mac)
{
    if (ipIsEnabled() == 0) {
        Drop(packet, &ipCounters_g.inDiscards);
        return;
    }
    const bool wellKnownGroup = mac[0] == 0x01 && mac[1] == 0x00 && mac[2] == 0x5E && mac[3] == 0 && mac[4] == 0;
    const uint32_t free = monoAppBufferFreeCountGet();
    // Other group traffic waits for buffers to spare; everything else keeps
    // a small reserve free, so that a flood cannot drain the pool the rest
    // of the router (management included) lives on.
    if ((mac[0] & 1) != 0 && mac[0] != 0xFF && !wellKnownGroup && free < monoAppBufferLevel2Get()) {
        monoAppBufferChainFree(packet);
        return;
    }
    if (free <= monoAppBufferLevel3Get()) {
        Drop(packet, &ipCounters_g.inDiscards);
        return;
    }
    const uint32_t held = HeldLength(packet);
    if (packet->length < 20 || held < ipHdrTotal(packet->data)) {
        Drop(packet, &ipCounters_g.inDiscards);
        return;
    }
    if (held > ipHdrTotal(packet->data))
        TrimTo(packet, ipHdrTotal(packet->data));
    ipPktInfo(packet)->flags = 0;
    ipPktInfo(packet)->priority = IP_PRIORITY_DEFAULT;
    ipRxEnqueue(packet, ipIntIndex, port, ipL2ClassOf(mac));
}

void ipRxEnqueue(switchPktT *packet, uint32_t ipIntIndex, uint32_t port, uint32_t l2Class)
{
    ipPktInfoT *info = ipPktInfo(packet);
    if (info->flags == 0)
        ++ipCounters_g.inReceives;
    if (ipIsEnabled() == 0) {
        Drop(packet, &ipCounters_g.inDiscards);
        return;
    }
    info->rxIpIndex = ipIntIndex;
    info->l2Class = l2Class;
    info->rxPort = port;
    // The header must lie in the first buffer and the datagram must hold it.
    if (const uint32_t reason = HeaderFault(packet); reason != 0) {
        ++ipCounters_g.inHdrErrors;
        ipDebugQueueAdd(packet, ipIntIndex, reason);
        return;
    }
    packet->next = nullptr;
    if (queueTail_f != nullptr)
        queueTail_f->next = packet;
    else
        queueHead_f = packet;
    queueTail_f = packet;
    ipWork_g = ipWork_g | IP_WORK_RECEIVE_f;
}

void ipRxQueueProcess()
{
    // Packets the processing queues again are taken in the same pass.
    while (queueHead_f != nullptr) {
        switchPktT *packet = queueHead_f;
        queueHead_f = packet->next;
        if (queueHead_f == nullptr)
            queueTail_f = nullptr;
        packet->next = nullptr;
        ipgReceive(packet);
    }
}

void ipgRxInit()
{
    while (queueHead_f != nullptr) {
        switchPktT *packet = queueHead_f;
        queueHead_f = packet->next;
        monoAppBufferChainFree(packet);
    }
    queueTail_f = nullptr;
    ipCounters_g = ipCountersT{};
    ipCounters_g.defaultTtl = 64;
    ipCounters_g.reasmTimeout = 60;
    ipgIcmpCountersClear();
    ipIcmpRateLimitInit();
    ipDebugQueueFlush();
    ipReasmInit();
    ipgRxEntriesSet(&ENTRIES_f);
}
