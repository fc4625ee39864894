// The conversion's layer-4 step: ICMP type and code, IGMP type, single TCP
// and UDP ports with their masks and the TCP flags, then the placeholder
// entries of port ranges (first port in the value, last port in the mask)
// that the range expansion replaces by value/mask blocks. An IPv4 rule
// matches the layer-4 header; every other rule the bytes behind a 40-byte
// IPv6 header, one field per byte.
#include "class.h"
#include "swmxpclmconv.h"

namespace {

bool ipv4_f(const classRuleT &rule)
{
    return rule.layer3RuleType == CLASS_RULE_L3_IP_TYPE;
}

uint8_t high_f(uint32_t value)
{
    return static_cast<uint8_t>(value >> 8);
}

uint8_t low_f(uint32_t value)
{
    return static_cast<uint8_t>(value);
}

int32_t icmp_f(swmxPclConvT *conv)
{
    const classRuleT &rule = *conv->rule;
    const bool type = (rule.layer4Params & CLASS_L4_ICMP_TYPE_SET) != 0 && ipv4_f(rule);
    const bool code = (rule.layer4Params & CLASS_L4_ICMP_CODE_SET) != 0 && ipv4_f(rule);
    uint8_t value[2] = {0, 0};
    uint8_t mask[2] = {0, 0};
    uint32_t l4Message = 0;
    if (type) {
        swmxPclConvTrace("  IPv4 ICMP Type is %u.\r\n", rule.l4SPort);
        value[0] = low_f(rule.l4SPort);
        mask[0] = 0xFF;
        l4Message = SWMX_PCL_L4MSG_ICMP_TYPE;
    }
    if (code) {
        swmxPclConvTrace("  IPv4 ICMP Code is %u.\r\n", rule.l4DPort);
        value[1] = low_f(rule.l4DPort);
        mask[1] = 0xFF;
        l4Message = type ? SWMX_PCL_L4MSG_ICMP_TYPE_CODE : SWMX_PCL_L4MSG_ICMP_CODE;
    }
    swmxPclConvTrace("  IPv4 ICMP Type and Code is %x %x.\r\n", uint32_t(value[0]) << 8 | value[1], 4U,
                     uint32_t(mask[0]) << 8 | mask[1], 4U);
    if (!type && !code)
        return 0;
    return swmxPclConvAppend(conv, SWMX_PCL_CODE_L4_SPORT, value, mask, l4Message);
}

int32_t igmp_f(swmxPclConvT *conv)
{
    const classRuleT &rule = *conv->rule;
    if ((rule.layer4Params & CLASS_L4_IGMP_TYPE_SET) == 0 || !ipv4_f(rule))
        return 0;
    swmxPclConvTrace("  IPv4 IGMP Type is %u.\r\n", rule.l4DPort);
    const uint8_t type = low_f(rule.l4DPort);
    swmxPclConvTrace("  IPv4 IGMP Type is %x %x.\r\n", uint32_t(type) << 8, 4U, 0xFF00U, 4U);
    return swmxPclConvAppend(conv, SWMX_PCL_CODE_L4_SPORT, {type, 0}, {0xFF, 0}, SWMX_PCL_L4MSG_IGMP_TYPE);
}

// One side (source or destination) of TCP or UDP: its present bits, where
// its values are, its field codes and its trace texts.
struct portSideT {
    uint32_t singleBit;
    uint32_t maskBit;
    uint32_t rangeBit;
    uint32_t classRuleT::*port;
    uint32_t classRuleT::*portEnd;
    uint32_t ipv4Field;
    uint32_t ipv6Fields[2];
    const char *ipv4Port;
    const char *ipv4Mask;
    const char *ipv6Port;
    const char *ipv6Mask;
    const char *ipv4Range[2];  // the range's first port, its last port
    const char *ipv6Range[2];
};

struct l4ProtocolT {
    portSideT sides[2];  // source, destination
    uint32_t flagsBit;   // 0: no flags field
    uint16_t (*portMask)(const classRuleT &rule, uint32_t side);
};

uint16_t tcpMask_f(const classRuleT &rule, uint32_t side)
{
    return side == 0 ? rule.l4Extra.tcp.sPortMask : rule.l4Extra.tcp.dPortMask;
}

uint16_t udpMask_f(const classRuleT &rule, uint32_t side)
{
    return side == 0 ? rule.l4Extra.udp.sPortMask : rule.l4Extra.udp.dPortMask;
}

const l4ProtocolT TCP = {
    {{CLASS_L4_TCP_SPORT_SET, CLASS_L4_TCP_SMASK_SET, CLASS_L4_TCP_SPORT_RANGE_SET, &classRuleT::l4SPort,
      &classRuleT::l4SPortEnd, SWMX_PCL_CODE_L4_SPORT, {SWMX_PCL_CODE_IPV6_SPORT_HIGH, SWMX_PCL_CODE_IPV6_SPORT_LOW},
      "  IPv4 TCP Src Port is %u.\r\n", "  IPv4 TCP Src Mask is %u.\r\n", "  IPv6 TCP Src Port is %u.\r\n",
      "  IPv6 TCP Src Mask is %u.\r\n", {"  IPv4 TCP Src Port is %u.\r\n", "  IPv4 TCP Src Port End is %u.\r\n"},
      {"  IPv6 TCP Src Port is %u.\r\n", "  IPv6 TCP Src Port End is %u.\r\n"}},
     {CLASS_L4_TCP_DPORT_SET, CLASS_L4_TCP_DMASK_SET, CLASS_L4_TCP_DPORT_RANGE_SET, &classRuleT::l4DPort,
      &classRuleT::l4DPortEnd, SWMX_PCL_CODE_L4_DPORT, {SWMX_PCL_CODE_IPV6_DPORT_HIGH, SWMX_PCL_CODE_IPV6_DPORT_LOW},
      "  IPv4 TCP Dest Port is %u.\r\n", "  IPv4 TCP Dest Mask is %u.\r\n", "  IPv6 TCP Dest Port is %u.\r\n",
      "  IPv6 TCP Dest Mask is %u.\r\n", {"  IPv4 TCP Dst Port is %u.\r\n", "  IPv4 TCP Dst Port End is %u.\r\n"},
      {"  IPv6 TCP Dst Port is %u.\r\n", "  IPv6 TCP Dst Port End is %u.\r\n"}}},
    CLASS_L4_TCP_FLAGS_SET,
    tcpMask_f,
};

const l4ProtocolT UDP = {
    {{CLASS_L4_UDP_SPORT_SET, CLASS_L4_UDP_SMASK_SET, CLASS_L4_UDP_SPORT_RANGE_SET, &classRuleT::l4SPort,
      &classRuleT::l4SPortEnd, SWMX_PCL_CODE_L4_SPORT, {SWMX_PCL_CODE_IPV6_SPORT_HIGH, SWMX_PCL_CODE_IPV6_SPORT_LOW},
      "  IPv4 UDP Src Port is %u.\r\n", "  IPv4 UDP Src Mask is %u.\r\n", "  IPv6 UDP Src Port is %u.\r\n",
      "  IPv6 UDP Src Mask is %u.\r\n", {"  IPv4 UDP Src Port is %u.\r\n", "  IPv4 UDP Src Port End is %u.\r\n"},
      {"  IPv6 UDP Src Port is %u.\r\n", "  IPv6 UDP Src Port End is %u.\r\n"}},
     {CLASS_L4_UDP_DPORT_SET, CLASS_L4_UDP_DMASK_SET, CLASS_L4_UDP_DPORT_RANGE_SET, &classRuleT::l4DPort,
      &classRuleT::l4DPortEnd, SWMX_PCL_CODE_L4_DPORT, {SWMX_PCL_CODE_IPV6_DPORT_HIGH, SWMX_PCL_CODE_IPV6_DPORT_LOW},
      "  IPv4 UDP Dest Port is %u.\r\n", "  IPv4 UDP Dest Mask is %u.\r\n", "  IPv6 UDP Dest Port is %u.\r\n",
      "  IPv6 UDP Dest Mask is %u.\r\n", {"  IPv4 UDP Dst Port is %u.\r\n", "  IPv4 UDP Dst Port End is %u.\r\n"},
      {"  IPv6 UDP Dst Port is %u.\r\n", "  IPv6 UDP Dst Port End is %u.\r\n"}}},
    0,
    udpMask_f,
};

// A single port under its mask, or under all 16 bits.
int32_t singlePort_f(swmxPclConvT *conv, const l4ProtocolT &protocol, uint32_t side)
{
    const classRuleT &rule = *conv->rule;
    const portSideT &s = protocol.sides[side];
    const uint32_t port = rule.*s.port;
    const bool masked = (rule.layer4Params & s.maskBit) != 0;
    const uint16_t mask = masked ? protocol.portMask(rule, side) : uint16_t{0xFFFF};
    if (ipv4_f(rule)) {
        swmxPclConvTrace(s.ipv4Port, port);
        if (masked)
            swmxPclConvTrace(s.ipv4Mask, uint32_t{mask});
        return swmxPclConvAppend(conv, s.ipv4Field, {high_f(port), low_f(port)}, {high_f(mask), low_f(mask)});
    }
    swmxPclConvTrace(s.ipv6Port, port);
    if (masked)
        swmxPclConvTrace(s.ipv6Mask, uint32_t{mask});
    const int32_t status = swmxPclConvAppend(conv, s.ipv6Fields[0], {high_f(port)}, {high_f(mask)});
    return status != 0 ? status : swmxPclConvAppend(conv, s.ipv6Fields[1], {low_f(port)}, {low_f(mask)});
}

// The TCP header's flags byte: URG 0x20, ACK 0x10, RST 0x04, SYN 0x02,
// FIN 0x01 from the rule's flag bits; the field matches segments with
// every chosen flag set.
int32_t tcpFlags_f(swmxPclConvT *conv)
{
    const classRuleT &rule = *conv->rule;
    struct {
        uint32_t ruleFlag;
        uint8_t headerBit;
    } const flags[] = {{CLASS_TCP_FLAG_URG, 0x20},
                       {CLASS_TCP_FLAG_ACK, 0x10},
                       {CLASS_TCP_FLAG_RST, 0x04},
                       {CLASS_TCP_FLAG_SYN, 0x02},
                       {CLASS_TCP_FLAG_FIN, 0x01}};
    const uint32_t given = rule.l4Extra.tcp.flags;
    uint8_t header = 0;
    for (const auto &flag : flags) {
        if ((given & flag.ruleFlag) != 0)
            header |= flag.headerBit;
    }
    if (ipv4_f(rule)) {
        swmxPclConvTrace("  IPv4 TCP Flags is %u, %u.\r\n", given, uint32_t{header});
        return swmxPclConvAppend(conv, SWMX_PCL_CODE_TCP_FLAGS, {header}, {header});
    }
    swmxPclConvTrace("  IPv6 TCP Flags is %u, %u.\r\n", given, uint32_t{header});
    return swmxPclConvAppend(conv, SWMX_PCL_CODE_IPV6_TCP_FLAGS, {header}, {header});
}

// A range's placeholder: the first port in the value, the last in the mask.
int32_t portRange_f(swmxPclConvT *conv, const portSideT &s)
{
    const classRuleT &rule = *conv->rule;
    const uint32_t first = rule.*s.port;
    const uint32_t last = rule.*s.portEnd;
    if (ipv4_f(rule)) {
        swmxPclConvTrace(s.ipv4Range[0], first);
        swmxPclConvTrace(s.ipv4Range[1], last);
        return swmxPclConvAppend(conv, s.ipv4Field, {high_f(first), low_f(first)}, {high_f(last), low_f(last)});
    }
    swmxPclConvTrace(s.ipv6Range[0], first);
    swmxPclConvTrace(s.ipv6Range[1], last);
    const int32_t status = swmxPclConvAppend(conv, s.ipv6Fields[0], {high_f(first)}, {high_f(last)});
    return status != 0 ? status : swmxPclConvAppend(conv, s.ipv6Fields[1], {low_f(first)}, {low_f(last)});
}

int32_t tcpUdp_f(swmxPclConvT *conv, const l4ProtocolT &protocol)
{
    const uint32_t params = conv->rule->layer4Params;
    int32_t status = 0;
    for (uint32_t side = 0; side < 2 && status == 0; ++side) {
        if ((params & protocol.sides[side].singleBit) != 0)
            status = singlePort_f(conv, protocol, side);
    }
    if (status == 0 && protocol.flagsBit != 0 && (params & protocol.flagsBit) != 0)
        status = tcpFlags_f(conv);
    for (uint32_t side = 0; side < 2 && status == 0; ++side) {
        if ((params & protocol.sides[side].rangeBit) != 0)
            status = portRange_f(conv, protocol.sides[side]);
    }
    return status;
}

}  // namespace

int32_t swmxPclConvLayer4(swmxPclConvT *conv)
{
    switch (conv->rule->layer4RuleType) {
    case CLASS_RULE_L4_TCP_TYPE:
        conv->defaultType = false;
        return tcpUdp_f(conv, TCP);
    case CLASS_RULE_L4_UDP_TYPE:
        conv->defaultType = false;
        return tcpUdp_f(conv, UDP);
    case CLASS_RULE_L4_ICMP_TYPE:
        conv->defaultType = false;
        return icmp_f(conv);
    case CLASS_RULE_L4_IGMP_TYPE:
        conv->defaultType = false;
        return igmp_f(conv);
    default:
        return 0;
    }
}
