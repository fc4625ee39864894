// The classifier's configuration lines: the module heading, then one
// CREATE CLASSIFIER line per operator rule in number order, each keyword in
// its shortest accepted form and only the fields the rule has, so that the
// command makes the same rule again at start-up.
#include <cstring>
#include <initializer_list>
#include <strings.h>

#include "class.h"
#include "classcmd.h"
#include "classint.h"
#include "utllayout.h"
#include "utlprint.h"

namespace {

const char *keyword_f(uint32_t id)
{
    const utlCmdParamT *param = classParamGet(id);
    return param != nullptr ? param->keyword : "\000";
}

uint32_t ipv4_f(const classIpAddrValueT &a)
{
    return static_cast<uint32_t>(a.address[0]) << 24 | static_cast<uint32_t>(a.address[1]) << 16 |
           static_cast<uint32_t>(a.address[2]) << 8 | a.address[3];
}

void address_f(utlPrintHandleT out, uint32_t id, const classIpAddrValueT &a)
{
    if (a.family == 6)
        utlPrint(out, "%k=%I6/%u ", keyword_f(id), a.address, a.ipv6PrefixLength);
    else
        utlPrint(out, "%k=%I/%u ", keyword_f(id), ipv4_f(a), 0u, a.ipv4PrefixLength);
}

const char *name_f(const utlKeywordT *table, uint32_t value)
{
    const char *name = utlCmdKeywordNameGet(value, table);
    return name != nullptr ? name : "";
}

void socket_f(utlPrintHandleT out, uint32_t id, uint32_t socket)
{
    const char *name = utlCmdKeywordNameGet(socket, classIpxSocketKeywords_g);
    if (name != nullptr && strcasecmp(name, "ANY") != 0)
        utlPrint(out, "%k=%z ", keyword_f(id), name);
    else
        utlPrint(out, "%k=%y ", keyword_f(id), socket);
}

void bytes_f(utlPrintHandleT out, const classRuleT &rule, uint32_t first)
{
    for (uint32_t n = 0; n < CLASS_BYTE_MATCHES; ++n) {
        if ((rule.specialParams & 1u << n) == 0)
            continue;
        const classByteMatchT &entry = rule.payload[n].byteMatch;
        utlPrint(out, "%k=%u,%x", keyword_f(first + n), entry.offset, entry.value, 2);
        if (entry.mask != 0xFF)
            utlPrint(out, ",%x ", entry.mask, 2);
        else
            utlPrint(out, " ");
    }
}

void ports_f(utlPrintHandleT out, uint32_t id, uint32_t single, uint32_t range, uint32_t low, uint32_t high,
             uint32_t bits)
{
    if ((bits & range) != 0)
        utlPrint(out, "%k=%u-%u ", keyword_f(id), low, high);
    else if ((bits & single) != 0)
        utlPrint(out, "%k=%u ", keyword_f(id), low);
}

// The protocol texts whose ETHFORMAT is written at once (the reading
// side selects or checks the format from them alone).
bool formatFirst_f(const classRuleT &rule)
{
    if ((rule.layer2Params & CLASS_L2_PROTOCOL_SET) == 0 || rule.protocolText[0] == '-')
        return true;
    for (const char *text : {"E0", "8137", "FFFF", "0000000800", "0000008137", "0800", "86DD"}) {
        if (strcasecmp(rule.protocolText, text) == 0)
            return true;
    }
    return false;
}

// The protocol a layer-4 rule's fields imply on reading: IPv6 with an IPv6
// address, else IP (with the format's own form of either).
bool implied_f(const classRuleT &rule)
{
    const bool ipv6 = rule.layer3RuleType == CLASS_RULE_L3_IPV6_TYPE &&
                      (rule.layer3Params & (CLASS_L3_IP_SADDR_SET | CLASS_L3_IP_DADDR_SET)) != 0;
    static constexpr const char *IPV6[] = {"-4", "86DD", "00000086DD"};
    static constexpr const char *IPV4[] = {"-2", "0800", "0000000800"};
    for (const char *text : ipv6 ? IPV6 : IPV4) {
        if (strcasecmp(rule.protocolText, text) == 0)
            return true;
    }
    return false;
}

void layer2_f(utlPrintHandleT out, const classRuleT &rule)
{
    const uint32_t b = rule.layer2Params;
    if ((b & CLASS_L2_VLAN_SET) != 0)
        utlPrint(out, "%k=%u ", keyword_f(CLASS_P_VLAN), rule.vlan);
    if ((b & CLASS_L2_MACDADDR_SET) != 0)
        utlPrint(out, "%k=%E ", keyword_f(CLASS_P_MACDADDR), rule.macDAddr);
    if ((b & CLASS_L2_MACDMASK_SET) != 0)
        utlPrint(out, "%k=%E ", keyword_f(CLASS_P_MACDMASK), rule.macDMask);
    if ((b & CLASS_L2_MACSADDR_SET) != 0)
        utlPrint(out, "%k=%E ", keyword_f(CLASS_P_MACSADDR), rule.macSAddr);
    if ((b & CLASS_L2_MACSMASK_SET) != 0)
        utlPrint(out, "%k=%E ", keyword_f(CLASS_P_MACSMASK), rule.macSMask);
    // MACTYPE always: with MACDADDR too, or reading would lose it.
    if ((b & CLASS_L2_MACTYPE_SET) != 0)
        utlPrint(out, "%k=%z ", keyword_f(CLASS_P_MACTYPE), name_f(classMacTypeKeywords_g, rule.macType));
    const bool formatFirst = formatFirst_f(rule);
    const auto format = [&]() {
        if ((b & CLASS_L2_ETHFORMAT_SET) != 0)
            utlPrint(out, "%k=%z ", keyword_f(CLASS_P_ETHFORMAT), name_f(classEthFormatKeywords_g, rule.ethFormat));
    };
    if (formatFirst)
        format();
    if ((b & CLASS_L2_PROTOCOL_SET) != 0 && !(rule.layer4RuleType != 0 && formatFirst && implied_f(rule))) {
        if (!formatFirst)
            format();
        char named[32];
        if (rule.protocolText[0] == '-' && classKeywordNameByText(rule.protocolText, named, sizeof named) != 0)
            utlPrint(out, "%k=\"%z\" ", keyword_f(CLASS_P_PROTOCOL), named);
        else
            utlPrint(out, "%k=%z ", keyword_f(CLASS_P_PROTOCOL), rule.protocolText);
    }
    if ((b & CLASS_L2_TPID_SET) != 0)
        utlPrint(out, "%k=%x ", keyword_f(CLASS_P_TPID), rule.tpid, 4);
    if ((b & CLASS_L2_VLANPRIORITY_SET) != 0) {
        char text[64];
        classValueListFormat(rule.vlanPriority, rule.vlanPriorityCount, text, sizeof text);
        utlPrint(out, "%k=", keyword_f(CLASS_P_VLANPRIORITY));
        utlPrint(out, "%s ", text);
    }
    if ((b & CLASS_L2_INNERTPID_SET) != 0)
        utlPrint(out, "%k=%x ", keyword_f(CLASS_P_INNERTPID), rule.innerTpid, 4);
    if ((b & CLASS_L2_INNERVLANPRIORITY_SET) != 0)
        utlPrint(out, "%k=%u ", keyword_f(CLASS_P_INNERVLANPRIORITY), rule.innerVlanPriority);
    if ((b & CLASS_L2_INNERVLANID_SET) != 0)
        utlPrint(out, "%k=%u ", keyword_f(CLASS_P_INNERVLANID), rule.innerVlanId);
}

void layer3Ip_f(utlPrintHandleT out, const classRuleT &rule)
{
    const uint32_t b = rule.layer3Params;
    if ((b & CLASS_L3_IP_SADDR_SET) != 0)
        address_f(out, CLASS_P_IPSADDR, rule.source.ip);
    if ((b & CLASS_L3_IP_DADDR_SET) != 0)
        address_f(out, CLASS_P_IPDADDR, rule.destAddr);
    // Ports, flags, ICMP code or type and IGMP type imply the protocol on reading.
    constexpr uint32_t IMPLYING = 0x1 | 0x2 | 0x4 | 0x8 | 0x10;
    if ((b & CLASS_L3_IP_PROTOCOL_SET) != 0 && (rule.layer4Params & IMPLYING) == 0) {
        utlPrint(out, "%k=", keyword_f(CLASS_P_IPPROTOCOL));
        switch (rule.ipProtocol) {
        case 6: utlPrint(out, "tcp "); break;
        case 17: utlPrint(out, "udp "); break;
        case 1:
        case 58: utlPrint(out, "icmp "); break;
        case 2: utlPrint(out, "igmp "); break;
        case 89: utlPrint(out, "ospf "); break;
        case 0: utlPrint(out, "%k ", "\003NONTCPUDP"); break;
        default: utlPrint(out, "%u ", rule.ipProtocol); break;
        }
    }
    if ((b & CLASS_L3_IP_TOS_SET) != 0)
        utlPrint(out, "%k=%u ", keyword_f(CLASS_P_IPTOS), rule.ipTos);
    if ((b & CLASS_L3_IP_DSCP_SET) != 0 && rule.dscpList != nullptr) {
        char text[300];
        classValueListFormat(rule.dscpList, rule.dscpCount, text, sizeof text);
        utlPrint(out, "%k=", keyword_f(CLASS_P_IPDSCP));
        utlPrint(out, "%s ", text);
    }
}

void layer4_f(utlPrintHandleT out, const classRuleT &rule)
{
    const uint32_t b = rule.layer4Params;
    switch (rule.layer4RuleType) {
    case CLASS_RULE_L4_TCP_TYPE:
        ports_f(out, CLASS_P_TCPSPORT, CLASS_L4_TCP_SPORT_SET, CLASS_L4_TCP_SPORT_RANGE_SET, rule.l4SPort,
                rule.l4SPortEnd, b);
        ports_f(out, CLASS_P_TCPDPORT, CLASS_L4_TCP_DPORT_SET, CLASS_L4_TCP_DPORT_RANGE_SET, rule.l4DPort,
                rule.l4DPortEnd, b);
        if ((b & CLASS_L4_TCP_FLAGS_SET) != 0) {
            char flags[32];
            classTcpFlagsFormat(rule.l4Extra.tcp.flags, flags, sizeof flags);
            utlPrint(out, "%k=%z ", keyword_f(CLASS_P_TCPFLAGS), flags);
        }
        if ((b & CLASS_L4_TCP_SMASK_SET) != 0)
            utlPrint(out, "%k=%x ", keyword_f(CLASS_P_L4SMASK), rule.l4Extra.tcp.sPortMask, 4);
        if ((b & CLASS_L4_TCP_DMASK_SET) != 0)
            utlPrint(out, "%k=%x ", keyword_f(CLASS_P_L4DMASK), rule.l4Extra.tcp.dPortMask, 4);
        break;
    case CLASS_RULE_L4_UDP_TYPE:
        ports_f(out, CLASS_P_UDPSPORT, CLASS_L4_UDP_SPORT_SET, CLASS_L4_UDP_SPORT_RANGE_SET, rule.l4SPort,
                rule.l4SPortEnd, b);
        ports_f(out, CLASS_P_UDPDPORT, CLASS_L4_UDP_DPORT_SET, CLASS_L4_UDP_DPORT_RANGE_SET, rule.l4DPort,
                rule.l4DPortEnd, b);
        if ((b & CLASS_L4_UDP_SMASK_SET) != 0)
            utlPrint(out, "%k=%x ", keyword_f(CLASS_P_L4SMASK), rule.l4Extra.udp.sPortMask, 4);
        if ((b & CLASS_L4_UDP_DMASK_SET) != 0)
            utlPrint(out, "%k=%x ", keyword_f(CLASS_P_L4DMASK), rule.l4Extra.udp.dPortMask, 4);
        break;
    case CLASS_RULE_L4_ICMP_TYPE:
        if ((b & CLASS_L4_ICMP_CODE_SET) != 0)
            utlPrint(out, "%k=%u ", keyword_f(CLASS_P_ICMPCODE), rule.l4DPort);
        if ((b & CLASS_L4_ICMP_TYPE_SET) != 0)
            utlPrint(out, "%k=%u ", keyword_f(CLASS_P_ICMPTYPE), rule.l4SPort);
        break;
    case CLASS_RULE_L4_IGMP_TYPE:
        if ((b & CLASS_L4_IGMP_TYPE_SET) != 0)
            utlPrint(out, "%k=%u ", keyword_f(CLASS_P_IGMPTYPE), rule.l4DPort);
        break;
    default: break;
    }
}

}  // namespace

void classConfigWrite(uint16_t handle, uint8_t)
{
    const auto out = static_cast<utlPrintHandleT>(handle);
    printConfigHeaderModule(out, CLASS_MODULE_ID);
    if (classRuleListGet() == nullptr)
        return;
    utlListIterT it{};
    utlListIterInit(&it, classRuleListGet());
    while (uintptr_t item = utlListIterNext(&it)) {
        const auto &rule = *reinterpret_cast<const classRuleT *>(item);
        if (rule.ruleNumber < 1 || rule.ruleNumber > CLASS_RULE_NUMBER_MAX)
            continue;
        utlPrint(out, "create %k=%u ", keyword_f(CLASS_P_CLASSIFIER), rule.ruleNumber);
        if (rule.l2Type == CLASS_RULE_L2_ETH_TYPE)
            layer2_f(out, rule);
        if (rule.layer3RuleType == CLASS_RULE_L3_IP_TYPE || rule.layer3RuleType == CLASS_RULE_L3_IPV6_TYPE)
            layer3Ip_f(out, rule);
        if (rule.layer3RuleType == CLASS_RULE_L3_IPX_TYPE) {
            const classIpxFieldsT &ipx = rule.source.ipx;
            if ((rule.layer3Params & CLASS_L3_IPX_DADDR_SET) != 0)
                utlPrint(out, "%k=%y ", keyword_f(CLASS_P_IPXDADDR), ipx.destinationNetwork);
            if ((rule.layer3Params & CLASS_L3_IPX_SSOCKET_SET) != 0)
                socket_f(out, CLASS_P_IPXSSOCKET, ipx.sourceSocket);
            if ((rule.layer3Params & CLASS_L3_IPX_DSOCKET_SET) != 0)
                socket_f(out, CLASS_P_IPXDSOCKET, ipx.destinationSocket);
        }
        if (rule.specialRuleType == CLASS_RULE_EIP_BYTE_TYPE)
            bytes_f(out, rule, CLASS_P_EIPBYTE01);
        layer4_f(out, rule);
        if (rule.specialRuleType == CLASS_RULE_L5_BYTE_TYPE)
            bytes_f(out, rule, CLASS_P_L5BYTE01);
        utlPrint(out, "\r\n");
    }
}
