// Filling a rule from a checked command line, layer by layer, the PROTOCOL
// conversion, and the duplicate test that compares two rules field by field.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "class.h"
#include "classint.h"
#include "ipv6.h"
#include "swi.h"
#include "utlprint.h"

namespace {

constexpr uint32_t PROTOCOL_ICMP = 1;
constexpr uint32_t PROTOCOL_ICMPV6 = 58;
constexpr uint32_t DEFAULT_TPID = 0x8100;

uint32_t hexByte_f(const char *text)
{
    uint32_t value = 0;
    for (int i = 0; i < 2; ++i) {
        const int c = std::toupper(static_cast<unsigned char>(text[i]));
        value = value << 4 | static_cast<uint32_t>(c <= '9' ? c - '0' : c - 'A' + 10);
    }
    return value;
}

void layer2_f(classRuleT *rule, const classCmdParamsT &p)
{
    uint32_t &bits = rule->layer2Params;
    std::memset(rule->macDMask, 0xFF, sizeof rule->macDMask);
    std::memset(rule->macSMask, 0xFF, sizeof rule->macSMask);
    if (classCmdValued(p, CLASS_P_VLAN)) {
        bits |= CLASS_L2_VLAN_SET;
        rule->vlan = p.value[CLASS_P_VLAN];
    }
    if (classCmdValued(p, CLASS_P_MACDADDR)) {
        bits |= CLASS_L2_MACDADDR_SET;
        std::memcpy(rule->macDAddr, p.macDAddr, sizeof rule->macDAddr);
    }
    if (classCmdValued(p, CLASS_P_MACDMASK)) {
        bits |= CLASS_L2_MACDMASK_SET;
        std::memcpy(rule->macDMask, p.macDMask, sizeof rule->macDMask);
    }
    if (classCmdValued(p, CLASS_P_MACSADDR)) {
        bits |= CLASS_L2_MACSADDR_SET;
        std::memcpy(rule->macSAddr, p.macSAddr, sizeof rule->macSAddr);
    }
    if (classCmdValued(p, CLASS_P_MACSMASK)) {
        bits |= CLASS_L2_MACSMASK_SET;
        std::memcpy(rule->macSMask, p.macSMask, sizeof rule->macSMask);
    }
    if (classCmdValued(p, CLASS_P_MACTYPE)) {
        bits |= CLASS_L2_MACTYPE_SET;
        rule->macType = p.value[CLASS_P_MACTYPE];
    }
    if (classCmdValued(p, CLASS_P_ETHFORMAT)) {
        bits |= CLASS_L2_ETHFORMAT_SET;
        rule->ethFormat = p.value[CLASS_P_ETHFORMAT];
    }
    if (classCmdValued(p, CLASS_P_PROTOCOL) && p.protocolLength > 0) {
        bits |= CLASS_L2_PROTOCOL_SET;
        classConvertL2EthProt(rule, p.protocolLength, p.protocol, 0);
    }
    if (classCmdValued(p, CLASS_P_VLANPRIORITY)) {
        bits |= CLASS_L2_VLANPRIORITY_SET;
        rule->vlanPriority[0] = p.value[CLASS_P_VLANPRIORITY];
        rule->vlanPriorityCount = 1;
        // A priority is carried in a tag: the default tag protocol unless
        // TPID was given as ANY (a TPID given below overrides it).
        if (p.any[CLASS_P_TPID] == 0) {
            bits |= CLASS_L2_TPID_SET;
            rule->tpid = DEFAULT_TPID;
        }
    }
    if (classCmdValued(p, CLASS_P_INNERVLANPRIORITY)) {
        bits |= CLASS_L2_INNERVLANPRIORITY_SET;
        rule->innerVlanPriority = p.value[CLASS_P_INNERVLANPRIORITY];
    }
    if (classCmdValued(p, CLASS_P_INNERVLANID)) {
        bits |= CLASS_L2_INNERVLANID_SET;
        rule->innerVlanId = p.value[CLASS_P_INNERVLANID];
    }
    if ((bits & (CLASS_L2_INNERVLANPRIORITY_SET | CLASS_L2_INNERVLANID_SET)) != 0 && p.any[CLASS_P_INNERTPID] == 0) {
        bits |= CLASS_L2_INNERTPID_SET;
        rule->innerTpid = switchSettings_g.tpid;
    }
    if (classCmdValued(p, CLASS_P_INNERTPID)) {
        bits |= CLASS_L2_INNERTPID_SET;
        rule->innerTpid = p.value[CLASS_P_INNERTPID];
    }
    if (classCmdValued(p, CLASS_P_TPID)) {
        bits |= CLASS_L2_TPID_SET;
        rule->tpid = p.value[CLASS_P_TPID];
    }
    if (bits != 0)
        rule->l2Type = CLASS_RULE_L2_ETH_TYPE;
}

void byteEntries_f(classRuleT *rule, const classCmdParamsT &p, uint32_t first, uint32_t kind)
{
    for (uint32_t n = 0; n < CLASS_BYTE_MATCHES; ++n) {
        if (!classCmdValued(p, first + n))
            continue;
        const uint32_t packed = p.value[first + n];
        classByteMatchT &entry = rule->payload[n].byteMatch;
        entry.offset = packed >> 16;
        entry.mask = static_cast<uint16_t>(packed & 0xFF);
        entry.value = static_cast<uint16_t>((packed >> 8 & 0xFF) & entry.mask);
        rule->specialParams |= 1u << n;
        rule->specialRuleType = kind;
    }
}

// Layer 3: IPv6, IPv4, IPX or the non-IP bytes.
uint32_t layer3_f(classRuleT *rule, const classCmdParamsT &p, const classLayersT &l)
{
    uint32_t &bits = rule->layer3Params;
    rule->source = classSourceAreaT{};
    rule->destAddr = classIpAddrValueT{};
    const bool ipv6 = l.ipv6 || (classCmdValued(p, CLASS_P_IPDADDR) && p.dAddr.family == 6) ||
                      (classCmdValued(p, CLASS_P_IPSADDR) && p.sAddr.family == 6);
    const bool ip = ipv6 || l.ip || l.ipv4;
    if (ip) {
        if (classCmdValued(p, CLASS_P_IPSADDR)) {
            bits |= CLASS_L3_IP_SADDR_SET;
            rule->source.ip = p.sAddr;
        }
        if (classCmdValued(p, CLASS_P_IPDADDR)) {
            bits |= CLASS_L3_IP_DADDR_SET;
            rule->destAddr = p.dAddr;
        }
        if (!ipv6 && classCmdValued(p, CLASS_P_IPTOS)) {
            bits |= CLASS_L3_IP_TOS_SET;
            rule->ipTos = p.value[CLASS_P_IPTOS];
        }
        if (classCmdValued(p, CLASS_P_IPPROTOCOL)) {
            bits |= CLASS_L3_IP_PROTOCOL_SET;
            rule->ipProtocol = p.value[CLASS_P_IPPROTOCOL];
            if (rule->ipProtocol == 0)
                rule->nonTcpUdp = 1;
            if (ipv6 && rule->ipProtocol == PROTOCOL_ICMP)
                rule->ipProtocol = PROTOCOL_ICMPV6;
        }
        if (classCmdValued(p, CLASS_P_IPDSCP) && p.dscpCount > 0) {
            if (classRuleDscpSet(rule, p.dscp, p.dscpCount) == 0)
                return 0;
            bits |= CLASS_L3_IP_DSCP_SET;
        }
        if (bits != 0)
            rule->layer3RuleType = ipv6 ? CLASS_RULE_L3_IPV6_TYPE : CLASS_RULE_L3_IP_TYPE;
    } else if (l.ipx) {
        classIpxFieldsT &ipx = rule->source.ipx;
        if (classCmdValued(p, CLASS_P_IPXDADDR)) {
            bits |= CLASS_L3_IPX_DADDR_SET;
            ipx.destinationNetwork = p.value[CLASS_P_IPXDADDR];
        }
        if (classCmdValued(p, CLASS_P_IPXDSOCKET)) {
            bits |= CLASS_L3_IPX_DSOCKET_SET;
            ipx.destinationSocket = p.value[CLASS_P_IPXDSOCKET];
        }
        if (classCmdValued(p, CLASS_P_IPXSSOCKET)) {
            bits |= CLASS_L3_IPX_SSOCKET_SET;
            ipx.sourceSocket = p.value[CLASS_P_IPXSSOCKET];
        }
        if (bits != 0)
            rule->layer3RuleType = CLASS_RULE_L3_IPX_TYPE;
    } else if (l.eipByte) {
        byteEntries_f(rule, p, CLASS_P_EIPBYTE01, CLASS_RULE_EIP_BYTE_TYPE);
    }
    if (!(ip && (bits & CLASS_L3_IP_DSCP_SET) != 0))
        classRuleDscpSet(rule, nullptr, 0);
    return 1;
}

void ports_f(classRuleT *rule, const classCmdParamsT &p, uint32_t dParam, uint32_t sParam, uint32_t dRange,
             uint32_t sRange, uint32_t dSingleBit, uint32_t dRangeBit, uint32_t sSingleBit, uint32_t sRangeBit)
{
    if (classCmdValued(p, dParam)) {
        rule->layer4Params |= p.portLow[dRange] != p.portHigh[dRange] ? dRangeBit : dSingleBit;
        rule->l4DPort = p.portLow[dRange];
        rule->l4DPortEnd = p.portHigh[dRange];
    }
    if (classCmdValued(p, sParam)) {
        rule->layer4Params |= p.portLow[sRange] != p.portHigh[sRange] ? sRangeBit : sSingleBit;
        rule->l4SPort = p.portLow[sRange];
        rule->l4SPortEnd = p.portHigh[sRange];
    }
}

void layer4_f(classRuleT *rule, const classCmdParamsT &p)
{
    uint32_t &bits = rule->layer4Params;
    const bool dMask = classCmdValued(p, CLASS_P_L4DMASK);
    const bool sMask = classCmdValued(p, CLASS_P_L4SMASK);
    if (classCmdValued(p, CLASS_P_TCPDPORT) || classCmdValued(p, CLASS_P_TCPSPORT) ||
        classCmdValued(p, CLASS_P_TCPFLAGS)) {
        ports_f(rule, p, CLASS_P_TCPDPORT, CLASS_P_TCPSPORT, CLASS_PORT_TCPD, CLASS_PORT_TCPS, CLASS_L4_TCP_DPORT_SET,
                CLASS_L4_TCP_DPORT_RANGE_SET, CLASS_L4_TCP_SPORT_SET, CLASS_L4_TCP_SPORT_RANGE_SET);
        if (classCmdValued(p, CLASS_P_TCPFLAGS)) {
            bits |= CLASS_L4_TCP_FLAGS_SET;
            rule->l4Extra.tcp.flags = p.value[CLASS_P_TCPFLAGS];
        }
        if (dMask) {
            bits |= CLASS_L4_TCP_DMASK_SET;
            rule->l4Extra.tcp.dPortMask = static_cast<uint16_t>(p.value[CLASS_P_L4DMASK]);
        }
        if (sMask) {
            bits |= CLASS_L4_TCP_SMASK_SET;
            rule->l4Extra.tcp.sPortMask = static_cast<uint16_t>(p.value[CLASS_P_L4SMASK]);
        }
        rule->layer4RuleType = CLASS_RULE_L4_TCP_TYPE;
    } else if (classCmdValued(p, CLASS_P_UDPDPORT) || classCmdValued(p, CLASS_P_UDPSPORT)) {
        ports_f(rule, p, CLASS_P_UDPDPORT, CLASS_P_UDPSPORT, CLASS_PORT_UDPD, CLASS_PORT_UDPS, CLASS_L4_UDP_DPORT_SET,
                CLASS_L4_UDP_DPORT_RANGE_SET, CLASS_L4_UDP_SPORT_SET, CLASS_L4_UDP_SPORT_RANGE_SET);
        if (dMask) {
            bits |= CLASS_L4_UDP_DMASK_SET;
            rule->l4Extra.udp.dPortMask = static_cast<uint16_t>(p.value[CLASS_P_L4DMASK]);
        }
        if (sMask) {
            bits |= CLASS_L4_UDP_SMASK_SET;
            rule->l4Extra.udp.sPortMask = static_cast<uint16_t>(p.value[CLASS_P_L4SMASK]);
        }
        rule->layer4RuleType = CLASS_RULE_L4_UDP_TYPE;
    } else if (classCmdValued(p, CLASS_P_ICMPCODE) || classCmdValued(p, CLASS_P_ICMPTYPE)) {
        if (classCmdValued(p, CLASS_P_ICMPCODE)) {
            bits |= CLASS_L4_ICMP_CODE_SET;
            rule->l4DPort = p.value[CLASS_P_ICMPCODE];
        }
        if (classCmdValued(p, CLASS_P_ICMPTYPE)) {
            bits |= CLASS_L4_ICMP_TYPE_SET;
            rule->l4SPort = p.value[CLASS_P_ICMPTYPE];
        }
        rule->layer4RuleType = CLASS_RULE_L4_ICMP_TYPE;
    } else if (classCmdValued(p, CLASS_P_IGMPTYPE)) {
        bits |= CLASS_L4_IGMP_TYPE_SET;
        rule->l4DPort = p.value[CLASS_P_IGMPTYPE];
        rule->layer4RuleType = CLASS_RULE_L4_IGMP_TYPE;
    }
}

bool macEqual_f(const uint8_t *a, const uint8_t *b, const uint8_t *mask)
{
    for (int i = 0; i < 6; ++i) {
        if ((a[i] & mask[i]) != (b[i] & mask[i]))
            return false;
    }
    return true;
}

bool addressEqual_f(const classIpAddrValueT &a, const classIpAddrValueT &b)
{
    if (a.family != b.family)
        return false;
    if (a.family == 4)
        return a.ipv4PrefixLength == b.ipv4PrefixLength && std::memcmp(a.address, b.address, 4) == 0;
    return a.ipv6PrefixLength == b.ipv6PrefixLength &&
           ipv6PrefixMatch(a.address, b.address, a.ipv6PrefixLength) != 0;
}

bool listEqual_f(const uint32_t *a, uint32_t aCount, const uint32_t *b, uint32_t bCount)
{
    if (aCount != bCount)
        return false;
    for (uint32_t i = 0; i < aCount; ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// One field of the duplicate test: compared unless `only` leaves its parameter out.
struct fieldCompareT {
    const uint8_t *only;
    bool same = true;
    void field(uint32_t id, bool inRule, bool inCandidate, bool equal)
    {
        if (only != nullptr && only[id] == 0)
            return;
        same = same && inRule == inCandidate && (!inRule || equal);
    }
};

}  // namespace

uint32_t classConvertL2EthProt(classRuleT *rule, uint32_t digits, const char *text, utlPrintHandleT handle)
{
    rule->protocolKind = CLASS_PROTOCOL_NAMED;
    std::memset(rule->protocolText, 0, sizeof rule->protocolText);
    std::memset(rule->protocolValue, 0, sizeof rule->protocolValue);
    rule->protocolIsNonIpIpx = 0;
    rule->protocolIsIp = 0;
    rule->protocolIsIpx = 0;
    rule->protocolIsIpv6 = 0;
    std::snprintf(rule->protocolText, sizeof rule->protocolText, "%s", text);
    if (text[0] == '-') {
        uint32_t *flags[] = {&rule->protocolIsNonIpIpx, nullptr, &rule->protocolIsIp, &rule->protocolIsIpx,
                             &rule->protocolIsIpv6};
        const int which = text[1] - '0';
        if (text[2] != '\0' || which < 0 || which > 4 || flags[which] == nullptr) {
            utlPrint(handle, "classConvertL2EthProt: Internal error 10\r\n");
            return 0;
        }
        *flags[which] = 1;
        return 1;
    }
    if (digits == 2) {
        rule->protocolKind = CLASS_PROTOCOL_SAP;
        rule->protocolValue[0] = static_cast<uint8_t>(hexByte_f(text));
    } else if (digits == 4) {
        rule->protocolKind = strcasecmp(text, "FFFF") == 0 ? CLASS_PROTOCOL_NOVELL_RAW : CLASS_PROTOCOL_ETHII;
        rule->protocolValue[0] = static_cast<uint8_t>(hexByte_f(text));
        rule->protocolValue[1] = static_cast<uint8_t>(hexByte_f(text + 2));
    } else if (digits == 10) {
        rule->protocolKind = CLASS_PROTOCOL_SNAP;
        for (int i = 0; i < 5; ++i)
            rule->protocolValue[i] = static_cast<uint8_t>(hexByte_f(text + 2 * i));
    }
    return 1;
}

uint32_t classRuleFill(classRuleT *rule, const classCmdParamsT &p)
{
    const classLayersT l = classCmdLayersGet(p);
    layer2_f(rule, p);
    if (layer3_f(rule, p, l) == 0)
        return 0;
    layer4_f(rule, p);
    if (l.l5Byte)
        byteEntries_f(rule, p, CLASS_P_L5BYTE01, CLASS_RULE_L5_BYTE_TYPE);
    rule->dhcpSnoopFlags = p.dhcpSnoopFlags;
    return 1;
}

uint32_t classRuleSpecMatch(const classRuleT &r, const classRuleT &s, const uint8_t *only)
{
    if (only == nullptr &&
        (r.layer1RuleType != s.layer1RuleType || r.l2Type != s.l2Type || r.layer3RuleType != s.layer3RuleType ||
         r.layer4RuleType != s.layer4RuleType || r.specialRuleType != s.specialRuleType))
        return 0;
    fieldCompareT c{only};
    const auto l2 = [](const classRuleT &rule, uint32_t bit) {
        return rule.l2Type == CLASS_RULE_L2_ETH_TYPE && (rule.layer2Params & bit) != 0;
    };
    c.field(CLASS_P_VLAN, l2(r, CLASS_L2_VLAN_SET), l2(s, CLASS_L2_VLAN_SET), r.vlan == s.vlan);
    c.field(CLASS_P_MACDADDR, l2(r, CLASS_L2_MACDADDR_SET), l2(s, CLASS_L2_MACDADDR_SET),
            macEqual_f(r.macDAddr, s.macDAddr, r.macDMask));
    c.field(CLASS_P_MACDMASK, l2(r, CLASS_L2_MACDMASK_SET), l2(s, CLASS_L2_MACDMASK_SET),
            std::memcmp(r.macDMask, s.macDMask, 6) == 0);
    c.field(CLASS_P_MACSADDR, l2(r, CLASS_L2_MACSADDR_SET), l2(s, CLASS_L2_MACSADDR_SET),
            macEqual_f(r.macSAddr, s.macSAddr, r.macSMask));
    c.field(CLASS_P_MACSMASK, l2(r, CLASS_L2_MACSMASK_SET), l2(s, CLASS_L2_MACSMASK_SET),
            std::memcmp(r.macSMask, s.macSMask, 6) == 0);
    c.field(CLASS_P_MACTYPE, l2(r, CLASS_L2_MACTYPE_SET), l2(s, CLASS_L2_MACTYPE_SET), r.macType == s.macType);
    c.field(CLASS_P_ETHFORMAT, l2(r, CLASS_L2_ETHFORMAT_SET), l2(s, CLASS_L2_ETHFORMAT_SET),
            r.ethFormat == s.ethFormat);
    c.field(CLASS_P_PROTOCOL, l2(r, CLASS_L2_PROTOCOL_SET), l2(s, CLASS_L2_PROTOCOL_SET),
            strcasecmp(r.protocolText, s.protocolText) == 0);
    c.field(CLASS_P_VLANPRIORITY, l2(r, CLASS_L2_VLANPRIORITY_SET), l2(s, CLASS_L2_VLANPRIORITY_SET),
            listEqual_f(r.vlanPriority, r.vlanPriorityCount, s.vlanPriority, s.vlanPriorityCount));
    c.field(CLASS_P_TPID, l2(r, CLASS_L2_TPID_SET), l2(s, CLASS_L2_TPID_SET), r.tpid == s.tpid);
    c.field(CLASS_P_INNERTPID, l2(r, CLASS_L2_INNERTPID_SET), l2(s, CLASS_L2_INNERTPID_SET),
            r.innerTpid == s.innerTpid);
    c.field(CLASS_P_INNERVLANPRIORITY, l2(r, CLASS_L2_INNERVLANPRIORITY_SET), l2(s, CLASS_L2_INNERVLANPRIORITY_SET),
            r.innerVlanPriority == s.innerVlanPriority);
    c.field(CLASS_P_INNERVLANID, l2(r, CLASS_L2_INNERVLANID_SET), l2(s, CLASS_L2_INNERVLANID_SET),
            r.innerVlanId == s.innerVlanId);

    const auto ip = [](const classRuleT &rule, uint32_t bit) {
        return (rule.layer3RuleType == CLASS_RULE_L3_IP_TYPE || rule.layer3RuleType == CLASS_RULE_L3_IPV6_TYPE) &&
               (rule.layer3Params & bit) != 0;
    };
    c.field(CLASS_P_IPSADDR, ip(r, CLASS_L3_IP_SADDR_SET), ip(s, CLASS_L3_IP_SADDR_SET),
            addressEqual_f(r.source.ip, s.source.ip));
    c.field(CLASS_P_IPDADDR, ip(r, CLASS_L3_IP_DADDR_SET), ip(s, CLASS_L3_IP_DADDR_SET),
            addressEqual_f(r.destAddr, s.destAddr));
    c.field(CLASS_P_IPPROTOCOL, ip(r, CLASS_L3_IP_PROTOCOL_SET), ip(s, CLASS_L3_IP_PROTOCOL_SET),
            r.ipProtocol == s.ipProtocol);
    c.field(CLASS_P_IPTOS, ip(r, CLASS_L3_IP_TOS_SET), ip(s, CLASS_L3_IP_TOS_SET), r.ipTos == s.ipTos);
    c.field(CLASS_P_IPDSCP, ip(r, CLASS_L3_IP_DSCP_SET), ip(s, CLASS_L3_IP_DSCP_SET),
            r.dscpList != nullptr && s.dscpList != nullptr &&
                listEqual_f(r.dscpList, r.dscpCount, s.dscpList, s.dscpCount));

    const auto ipx = [](const classRuleT &rule, uint32_t bit) {
        return rule.layer3RuleType == CLASS_RULE_L3_IPX_TYPE && (rule.layer3Params & bit) != 0;
    };
    c.field(CLASS_P_IPXDADDR, ipx(r, CLASS_L3_IPX_DADDR_SET), ipx(s, CLASS_L3_IPX_DADDR_SET),
            r.source.ipx.destinationNetwork == s.source.ipx.destinationNetwork);
    c.field(CLASS_P_IPXDSOCKET, ipx(r, CLASS_L3_IPX_DSOCKET_SET), ipx(s, CLASS_L3_IPX_DSOCKET_SET),
            r.source.ipx.destinationSocket == s.source.ipx.destinationSocket);
    c.field(CLASS_P_IPXSSOCKET, ipx(r, CLASS_L3_IPX_SSOCKET_SET), ipx(s, CLASS_L3_IPX_SSOCKET_SET),
            r.source.ipx.sourceSocket == s.source.ipx.sourceSocket);

    const auto l4 = [](const classRuleT &rule, uint32_t kind, uint32_t bits) {
        return rule.layer4RuleType == kind && (rule.layer4Params & bits) != 0;
    };
    const auto range = [](const classRuleT &a, const classRuleT &b, bool destination) {
        return destination ? a.l4DPort == b.l4DPort && a.l4DPortEnd == b.l4DPortEnd
                           : a.l4SPort == b.l4SPort && a.l4SPortEnd == b.l4SPortEnd;
    };
    constexpr uint32_t TCP_D = CLASS_L4_TCP_DPORT_SET | CLASS_L4_TCP_DPORT_RANGE_SET;
    constexpr uint32_t TCP_S = CLASS_L4_TCP_SPORT_SET | CLASS_L4_TCP_SPORT_RANGE_SET;
    constexpr uint32_t UDP_D = CLASS_L4_UDP_DPORT_SET | CLASS_L4_UDP_DPORT_RANGE_SET;
    constexpr uint32_t UDP_S = CLASS_L4_UDP_SPORT_SET | CLASS_L4_UDP_SPORT_RANGE_SET;
    c.field(CLASS_P_TCPDPORT, l4(r, CLASS_RULE_L4_TCP_TYPE, TCP_D), l4(s, CLASS_RULE_L4_TCP_TYPE, TCP_D),
            range(r, s, true));
    c.field(CLASS_P_TCPSPORT, l4(r, CLASS_RULE_L4_TCP_TYPE, TCP_S), l4(s, CLASS_RULE_L4_TCP_TYPE, TCP_S),
            range(r, s, false));
    c.field(CLASS_P_TCPFLAGS, l4(r, CLASS_RULE_L4_TCP_TYPE, CLASS_L4_TCP_FLAGS_SET),
            l4(s, CLASS_RULE_L4_TCP_TYPE, CLASS_L4_TCP_FLAGS_SET), r.l4Extra.tcp.flags == s.l4Extra.tcp.flags);
    c.field(CLASS_P_UDPDPORT, l4(r, CLASS_RULE_L4_UDP_TYPE, UDP_D), l4(s, CLASS_RULE_L4_UDP_TYPE, UDP_D),
            range(r, s, true));
    c.field(CLASS_P_UDPSPORT, l4(r, CLASS_RULE_L4_UDP_TYPE, UDP_S), l4(s, CLASS_RULE_L4_UDP_TYPE, UDP_S),
            range(r, s, false));
    c.field(CLASS_P_L4DMASK,
            l4(r, CLASS_RULE_L4_TCP_TYPE, CLASS_L4_TCP_DMASK_SET) || l4(r, CLASS_RULE_L4_UDP_TYPE, CLASS_L4_UDP_DMASK_SET),
            l4(s, CLASS_RULE_L4_TCP_TYPE, CLASS_L4_TCP_DMASK_SET) || l4(s, CLASS_RULE_L4_UDP_TYPE, CLASS_L4_UDP_DMASK_SET),
            (r.layer4RuleType == CLASS_RULE_L4_TCP_TYPE ? r.l4Extra.tcp.dPortMask : r.l4Extra.udp.dPortMask) ==
                (s.layer4RuleType == CLASS_RULE_L4_TCP_TYPE ? s.l4Extra.tcp.dPortMask : s.l4Extra.udp.dPortMask));
    c.field(CLASS_P_L4SMASK,
            l4(r, CLASS_RULE_L4_TCP_TYPE, CLASS_L4_TCP_SMASK_SET) || l4(r, CLASS_RULE_L4_UDP_TYPE, CLASS_L4_UDP_SMASK_SET),
            l4(s, CLASS_RULE_L4_TCP_TYPE, CLASS_L4_TCP_SMASK_SET) || l4(s, CLASS_RULE_L4_UDP_TYPE, CLASS_L4_UDP_SMASK_SET),
            (r.layer4RuleType == CLASS_RULE_L4_TCP_TYPE ? r.l4Extra.tcp.sPortMask : r.l4Extra.udp.sPortMask) ==
                (s.layer4RuleType == CLASS_RULE_L4_TCP_TYPE ? s.l4Extra.tcp.sPortMask : s.l4Extra.udp.sPortMask));
    c.field(CLASS_P_ICMPCODE, l4(r, CLASS_RULE_L4_ICMP_TYPE, CLASS_L4_ICMP_CODE_SET),
            l4(s, CLASS_RULE_L4_ICMP_TYPE, CLASS_L4_ICMP_CODE_SET), r.l4DPort == s.l4DPort);
    c.field(CLASS_P_ICMPTYPE, l4(r, CLASS_RULE_L4_ICMP_TYPE, CLASS_L4_ICMP_TYPE_SET),
            l4(s, CLASS_RULE_L4_ICMP_TYPE, CLASS_L4_ICMP_TYPE_SET), r.l4SPort == s.l4SPort);
    c.field(CLASS_P_IGMPTYPE, l4(r, CLASS_RULE_L4_IGMP_TYPE, CLASS_L4_IGMP_TYPE_SET),
            l4(s, CLASS_RULE_L4_IGMP_TYPE, CLASS_L4_IGMP_TYPE_SET), r.l4DPort == s.l4DPort);

    for (uint32_t n = 0; n < CLASS_BYTE_MATCHES; ++n) {
        const auto entry = [n](const classRuleT &rule, uint32_t kind) {
            return rule.specialRuleType == kind && (rule.specialParams & 1u << n) != 0;
        };
        const bool same = std::memcmp(&r.payload[n], &s.payload[n], sizeof r.payload[n]) == 0;
        c.field(CLASS_P_L5BYTE01 + n, entry(r, CLASS_RULE_L5_BYTE_TYPE), entry(s, CLASS_RULE_L5_BYTE_TYPE), same);
        c.field(CLASS_P_EIPBYTE01 + n, entry(r, CLASS_RULE_EIP_BYTE_TYPE), entry(s, CLASS_RULE_EIP_BYTE_TYPE), same);
    }
    return c.same ? 1 : 0;
}

uint32_t classRuleFindSameSpec(const classRuleT &candidate)
{
    const utlListT list = classRuleListGet();
    if (list == nullptr)
        return 0;
    utlListIterT it{};
    utlListIterInit(&it, list);
    while (uintptr_t item = utlListIterNext(&it)) {
        const auto &rule = *reinterpret_cast<const classRuleT *>(item);
        if (rule.ruleNumber >= 1 && rule.ruleNumber <= CLASS_RULE_NUMBER_MAX && classRuleSpecMatch(rule, candidate, nullptr))
            return rule.ruleNumber;
    }
    return 0;
}
