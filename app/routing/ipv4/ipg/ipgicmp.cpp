// ICMP errors about received or forwarded datagrams: the rules that keep
// one from being sent, and the message quoting the offending datagram.
#include <algorithm>
#include <cstring>

#include "ipg.h"
#include "ipgip.h"
#include "ipgoutput.h"
#include "ipgpkt.h"
#include "ipgrx.h"
#include "ipgsrcaddr.h"
#include "mono.h"

namespace {

constexpr uint32_t PROTO_ICMP_f = 1;
constexpr uint32_t ERROR_TTL_f = 255;
constexpr size_t REQUESTS_KEPT_f = 32;
// The message's room in front for the link header the link layer adds.
constexpr uint32_t ROOM_f = 100;

std::vector<ipIcmpErrorRequestT> requests_f;

void Keep(const switchPktT *packet, uint32_t value, uint32_t code, uint32_t type)
{
    if (requests_f.size() >= REQUESTS_KEPT_f)
        requests_f.erase(requests_f.begin());
    requests_f.push_back({packet, value, code, type});
}

bool IsIcmpError(const uint8_t *ip, uint32_t held)
{
    const uint32_t header = ipHdrLength(ip);
    if (ip[9] != PROTO_ICMP_f || held <= header)
        return false;
    switch (ip[header]) {
    case 3: case 4: case 5: case 11: case 12:
        return true;
    default:
        return false;
    }
}

bool Suppressed(uint32_t code, uint32_t type)
{
    const uint32_t off = ipGlobal_g.icmpOff;
    if (type == 3 && code == 0)
        return (off & IP_ICMP_OFF_NET) != 0;
    if (type == 3 && code == 1)
        return (off & IP_ICMP_OFF_HOST) != 0;
    if (type == 5)
        return (off & IP_ICMP_OFF_REDIRECT) != 0;
    return false;
}

void CountOut(uint32_t type)
{
    ipgIcmpCountersT &icmp = ipIcmpCounters_g;
    switch (type) {
    case 3: ++icmp.outDestUnreachs; break;
    case 4: ++icmp.outSrcQuenchs; break;
    case 5: ++icmp.outRedirects; break;
    case 11: ++icmp.outTimeExcds; break;
    case 12: ++icmp.outParamProbs; break;
    default: break;
    }
    ++icmp.outMsgs;
    ++ipCounters_g.outRequests;
}

}  // namespace

void ipIcmpErrorSend(const switchPktT *packet, uint32_t value, uint32_t code, uint32_t type)
{
    Keep(packet, value, code, type);
    const ipPktInfoT *info = ipPktInfo(packet);
    if (info->rxIpIndex == IP_INT_LOCAL_INDEX || monoAppBufferFreeCountGet() < monoAppBufferLevel1Get())
        return;
    const uint8_t *ip = packet->data;
    const uint32_t header = ipHdrLength(ip);
    const uint32_t total = ipHdrTotal(ip);
    const uint32_t held = std::min<uint32_t>(packet->length, total);
    if (header < 20 || header > held || ipHdrFragOffset(ip) != 0 || Suppressed(code, type) ||
        IsIcmpError(ip, held))
        return;
    const uint32_t offender = ipHdrSource(ip);
    uint32_t source = 0;
    if (ipSourceAddressGet(offender, 0, &source) == 0)
        return;
    if ((offender == source && (info->flags & IP_PKT_OWN) == 0) || ipIcmpRateLimitTake(offender) == 0)
        return;
    // The header and at most the first 8 bytes after it, of what there is.
    const uint32_t quoted = header + std::min<uint32_t>(8, held - header);
    const uint32_t length = 20 + 8 + quoted;
    switchPktT *message = ipPktNew(ROOM_f);
    if (message == nullptr)
        return;
    uint8_t *out = message->data;
    const uint32_t tos = ipGlobal_g.dscpOverrideOn != 0 ? (ipGlobal_g.dscpOverride & 0x3F) << 2 : 0;
    ipHeaderBuild(out, length, PROTO_ICMP_f, source, offender, tos, ERROR_TTL_f);
    uint8_t *icmp = out + 20;
    icmp[0] = static_cast<uint8_t>(type);
    icmp[1] = static_cast<uint8_t>(code);
    icmp[2] = icmp[3] = 0;
    ipPut32(icmp + 4, value);
    std::memcpy(icmp + 8, ip, quoted);
    ipPut16(icmp + 2, ipChecksum(icmp, 8 + quoted));
    message->length = static_cast<uint16_t>(length);
    message->totalLength = length;
    ipPktInfo(message)->rxIpIndex = IP_INT_LOCAL_INDEX;
    ipPktInfo(message)->flags = IP_PKT_OWN;
    CountOut(type);
    ipPacketOutput(message, offender);
}

std::vector<ipIcmpErrorRequestT> ipIcmpErrorSendTake()
{
    std::vector<ipIcmpErrorRequestT> taken;
    taken.swap(requests_f);
    return taken;
}
