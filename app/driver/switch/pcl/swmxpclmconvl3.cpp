// The conversion's layer-3 step: the IPv4 TOS byte, protocol and network
// addresses; the IPv6 traffic class and next header; the IPX packet type,
// network and sockets. IPv4 and IPv6 rules also settle the packet type.
#include "class.h"
#include "swmxpclmconv.h"

namespace {

constexpr uint32_t IPV6_SADDR_CHECK = 7542;
constexpr uint32_t IPV6_DADDR_CHECK = 7556;

bool has_f(const classRuleT &rule, uint32_t bit)
{
    return (rule.layer3Params & bit) != 0;
}

uint8_t byte_f(uint32_t value, uint32_t n)
{
    return static_cast<uint8_t>(value >> (8 * (3 - n)));
}

// The network bits of an address under its mask: host bits given with
// the address never reach the field.
int32_t ipv4Address_f(swmxPclConvT *conv, uint32_t fieldType, const classIpAddrValueT &address)
{
    const uint32_t mask = address.ipv4Mask;
    uint8_t value[4];
    uint8_t maskBytes[4];
    for (uint32_t n = 0; n < 4; ++n) {
        maskBytes[n] = byte_f(mask, n);
        value[n] = static_cast<uint8_t>(address.address[n] & maskBytes[n]);
    }
    return swmxPclConvAppend(conv, fieldType, value, maskBytes);
}

int32_t ipv4_f(swmxPclConvT *conv)
{
    const classRuleT &rule = *conv->rule;
    swmxPclConvTrace("  profileType is IPv4.\r\n");
    *conv->packetType = SWMX_PCL_PACKET_IPV4;
    int32_t status = 0;
    if (has_f(rule, CLASS_L3_IP_TOS_SET)) {
        swmxPclConvTrace("  IPv4 TOS is %u.\r\n", rule.ipTos);
        status = swmxPclConvAppend(conv, SWMX_PCL_CODE_IPV4_TOS, {static_cast<uint8_t>((rule.ipTos & 7) << 5)}, {0xE0});
    }
    if (status == 0 && has_f(rule, CLASS_L3_IP_DSCP_SET)) {
        const uint32_t dscp = rule.dscpList[0];
        swmxPclConvTrace("  IPv4 DSCP is %u.\r\n", dscp);
        status = swmxPclConvAppend(conv, SWMX_PCL_CODE_IPV4_TOS, {static_cast<uint8_t>((dscp & 0x3F) << 2)}, {0xFC});
    }
    if (status == 0 && has_f(rule, CLASS_L3_IP_PROTOCOL_SET)) {
        swmxPclConvTrace("  IPv4 Protocol is %u.\r\n", rule.ipProtocol);
        status = swmxPclConvAppend(conv, SWMX_PCL_CODE_IPV4_PROTOCOL, {static_cast<uint8_t>(rule.ipProtocol)}, {0xFF});
    }
    if (status == 0 && has_f(rule, CLASS_L3_IP_SADDR_SET))
        status = ipv4Address_f(conv, SWMX_PCL_CODE_IPV4_SA, rule.source.ip);
    if (status == 0 && has_f(rule, CLASS_L3_IP_DADDR_SET))
        status = ipv4Address_f(conv, SWMX_PCL_CODE_IPV4_DA, rule.destAddr);
    return status;
}

// The traffic class spans the first two header bytes: the DSCP's top four
// bits are the low half of byte 0, its low two bits the top of byte 1.
int32_t ipv6_f(swmxPclConvT *conv)
{
    const classRuleT &rule = *conv->rule;
    swmxPclConvTrace("  profileType is IPv6.\r\n");
    *conv->packetType = SWMX_PCL_PACKET_IPV6;
    int32_t status = 0;
    if (has_f(rule, CLASS_L3_IP_DSCP_SET)) {
        const uint32_t dscp = rule.dscpList[0];
        swmxPclConvTrace("  IPv6 DSCP is %u.\r\n", dscp);
        status = swmxPclConvAppend(conv, SWMX_PCL_CODE_IPV6_BYTE0, {static_cast<uint8_t>((dscp >> 2) & 0x0F)}, {0x0F});
        if (status == 0)
            status = swmxPclConvAppend(conv, SWMX_PCL_CODE_IPV6_BYTE1, {static_cast<uint8_t>((dscp & 3) << 6)}, {0xC0});
    }
    if (status == 0 && has_f(rule, CLASS_L3_IP_PROTOCOL_SET)) {
        swmxPclConvTrace("  IPv6 Next Header is %u.\r\n", rule.ipProtocol);
        status = swmxPclConvAppend(conv, SWMX_PCL_CODE_IPV6_NEXT_HEADER, {static_cast<uint8_t>(rule.ipProtocol)},
                                   {0xFF});
    }
    if (status != 0)
        return status;
    // IPv6 addresses are not matched by the policy key.
    if (has_f(rule, CLASS_L3_IP_SADDR_SET)) {
        switchTraceError("swmxPclCheckClassifrConvert2MatchInfo: (%u) Failed to setup CLASS_L3_IP_SADDR_SET rule\r\n",
                         IPV6_SADDR_CHECK);
        return SWMX_PCL_UNSUPPORTED;
    }
    if (has_f(rule, CLASS_L3_IP_DADDR_SET)) {
        switchTraceError("swmxPclCheckClassifrConvert2MatchInfo: (%u) Failed to setup CLASS_L3_IP_DADDR_SET rule\r\n",
                         IPV6_DADDR_CHECK);
        return SWMX_PCL_UNSUPPORTED;
    }
    return 0;
}

// IPX leaves the packet type as the Ethernet steps set it.
int32_t ipx_f(swmxPclConvT *conv)
{
    const classIpxFieldsT &ipx = conv->rule->source.ipx;
    const uint32_t params = conv->rule->layer3Params;
    int32_t status = 0;
    if ((params & CLASS_L3_IPX_PACKET_SET) != 0) {
        swmxPclConvTrace("  IPX Packet is %u.\r\n", ipx.packetType);
        status = swmxPclConvAppend(conv, SWMX_PCL_CODE_IPX_PACKET_TYPE, {static_cast<uint8_t>(ipx.packetType)}, {0xFF});
    }
    if (status == 0 && (params & CLASS_L3_IPX_DADDR_SET) != 0) {
        const uint32_t net = ipx.destinationNetwork;
        swmxPclConvTrace("  IPX Dest Addr is %u.\r\n", net);
        status = swmxPclConvAppend(conv, SWMX_PCL_CODE_IPX_DA_NET, {byte_f(net, 0), byte_f(net, 1), byte_f(net, 2), byte_f(net, 3)},
                                   {0xFF, 0xFF, 0xFF, 0xFF});
    }
    if (status == 0 && (params & CLASS_L3_IPX_DSOCKET_SET) != 0) {
        swmxPclConvTrace("  IPX Dest Socket is %u.\r\n", ipx.destinationSocket);
        status = swmxPclConvAppend(conv, SWMX_PCL_CODE_IPX_DA_SOCKET, {byte_f(ipx.destinationSocket, 2), byte_f(ipx.destinationSocket, 3)},
                                   {0xFF, 0xFF});
    }
    if (status == 0 && (params & CLASS_L3_IPX_SSOCKET_SET) != 0) {
        swmxPclConvTrace("  IPX Src Socket is %u.\r\n", ipx.sourceSocket);
        status = swmxPclConvAppend(conv, SWMX_PCL_CODE_IPX_SA_SOCKET, {byte_f(ipx.sourceSocket, 2), byte_f(ipx.sourceSocket, 3)}, {0xFF, 0xFF});
    }
    return status;
}

}  // namespace

int32_t swmxPclConvLayer3(swmxPclConvT *conv)
{
    switch (conv->rule->layer3RuleType) {
    case CLASS_RULE_L3_IP_TYPE:
        conv->defaultType = false;
        return ipv4_f(conv);
    case CLASS_RULE_L3_IPV6_TYPE:
        conv->defaultType = false;
        return ipv6_f(conv);
    case CLASS_RULE_L3_IPX_TYPE:
        conv->defaultType = false;
        return ipx_f(conv);
    default:
        return 0;
    }
}
