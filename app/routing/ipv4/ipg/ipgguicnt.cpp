// GUI object types 5, 6 and 13: the IP, ICMP and UDP counters, each one
// object of numbered counter fields.
#include <cstddef>
#include <cstring>

#include "ipg.h"
#include "ipgguiint.h"
#include "ipgrx.h"

namespace {

struct counterFieldT {
    uint32_t field;
    size_t offset;
};

#define IP_FIELD(n, name) {n, offsetof(ipCountersT, name)}
const counterFieldT ipFields_f[] = {
    IP_FIELD(80, inReceives),      IP_FIELD(81, outRequests),    IP_FIELD(82, inHdrErrors),
    IP_FIELD(83, outDiscards),     IP_FIELD(84, inAddrErrors),   IP_FIELD(85, outNoRoutes),
    IP_FIELD(86, inUnknownProtos), IP_FIELD(87, forwDatagrams),  IP_FIELD(88, inDiscards),
    IP_FIELD(89, routingDiscards), IP_FIELD(90, inDelivers),     IP_FIELD(91, reasmReqds),
    IP_FIELD(92, fragCreates),     IP_FIELD(93, reasmOKs),       IP_FIELD(94, fragOKs),
    IP_FIELD(95, reasmFails),      IP_FIELD(96, fragFails),      IP_FIELD(97, tinyFragments),
    IP_FIELD(98, spoofedPkts),     IP_FIELD(99, invalHdrOption), IP_FIELD(100, dirBroadcasts),
    IP_FIELD(101, saSpoofedPkts),  IP_FIELD(102, saBlockedPkts), IP_FIELD(103, saEncodeFails),
};
#undef IP_FIELD

// Input counters and their output counterparts, in pairs.
#define ICMP_PAIR(n, name) {n, offsetof(ipgIcmpCountersT, in##name)}, {n + 1, offsetof(ipgIcmpCountersT, out##name)}
const counterFieldT icmpFields_f[] = {
    ICMP_PAIR(110, Msgs),       ICMP_PAIR(112, Errors),        ICMP_PAIR(114, DestUnreachs),
    ICMP_PAIR(116, TimeExcds),  ICMP_PAIR(118, ParamProbs),    ICMP_PAIR(120, SrcQuenchs),
    ICMP_PAIR(122, Redirects),  ICMP_PAIR(124, Echos),         ICMP_PAIR(126, EchoReps),
    ICMP_PAIR(128, Timestamps), ICMP_PAIR(130, TimestampReps), ICMP_PAIR(132, AddrMasks),
    ICMP_PAIR(134, AddrMaskReps),
};
#undef ICMP_PAIR

#define UDP_FIELD(n, name) {n, offsetof(ipUdpCountersT, name)}
const counterFieldT udpFields_f[] = {
    UDP_FIELD(210, inDatagrams), UDP_FIELD(112, inErrors), UDP_FIELD(211, outDatagrams), UDP_FIELD(212, noPorts),
};
#undef UDP_FIELD

template <size_t N>
void countersBuild_f(uint32_t type, const void *counters, const counterFieldT (&fields)[N])
{
    guiStartObject(IP_MODULE_ID, type);
    ipGuiRow(1);
    const auto *bytes = static_cast<const uint8_t *>(counters);
    for (const counterFieldT &entry : fields) {
        uint32_t value = 0;
        std::memcpy(&value, bytes + entry.offset, sizeof value);
        guiAddNumber(entry.field, value);
    }
    guiEndObject();
}

}  // namespace

void ipGuiIpCountersBuild()
{
    countersBuild_f(5, &ipCounters_g, ipFields_f);
}

void ipGuiIcmpCountersBuild()
{
    countersBuild_f(6, &ipIcmpCounters_g, icmpFields_f);
}

void ipGuiUdpCountersBuild()
{
    countersBuild_f(13, &ipUdpCounters_g, udpFields_f);
}
