// The checks of CREATE and SET CLASSIFIER on the parsed line: which layers
// it describes, what it implies (the IP protocol of layer-4 fields, the
// PROTOCOL of layer-3 fields) and which combinations it may not have, in
// the order the first failure is reported.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <strings.h>
#include <tuple>
#include <utility>

#include "class.h"
#include "classint.h"
#include "cmd.h"
#include "ipgfilt.h"
#include "utlmsg.h"
#include "utlsprint.h"

namespace {

// Common messages.
constexpr uint32_t MSG_SYNTAX = 6;
constexpr uint32_t MSG_NEEDS = 47;
constexpr uint32_t MSG_REQUIRED = 59;
// Module 100.
constexpr uint32_t MSG_COMBINATION = 258;
constexpr uint32_t MSG_IPV6_INCOMPATIBLE = 264;
constexpr uint32_t MSG_IPV4_AND_IPV6 = 265;
constexpr uint32_t MSG_ICMP_PAIR = 267;
constexpr uint32_t MSG_VALUE_COMBINATION = 271;

constexpr uint32_t PROTOCOL_TCP = 6;
constexpr uint32_t PROTOCOL_UDP = 17;
constexpr uint32_t PROTOCOL_ICMP = 1;
constexpr uint32_t PROTOCOL_ICMPV6 = 58;
constexpr uint32_t PROTOCOL_IGMP = 2;

bool textIs_f(const classCmdParamsT &p, const char *text)
{
    return p.protocolLength == std::strlen(text) && strncasecmp(p.protocol, text, p.protocolLength) == 0;
}

bool anyOf_f(const classCmdParamsT &p, std::initializer_list<const char *> texts)
{
    for (const char *text : texts) {
        if (textIs_f(p, text))
            return true;
    }
    return false;
}

// PROTOCOL given with a value (given or implied).
bool protocolValued_f(const classCmdParamsT &p)
{
    return classCmdValued(p, CLASS_P_PROTOCOL);
}

bool isPseudo_f(const classCmdParamsT &p)
{
    return p.protocolLength > 0 && p.protocol[0] == '-';
}

bool protocolIpv4_f(const classCmdParamsT &p)
{
    return protocolValued_f(p) && anyOf_f(p, {"0800", "0000000800", "-2"});
}
bool protocolIpv6_f(const classCmdParamsT &p)
{
    return protocolValued_f(p) && anyOf_f(p, {"86DD", "00000086DD", "-4"});
}
bool protocolIpx_f(const classCmdParamsT &p)
{
    return protocolValued_f(p) && anyOf_f(p, {"8137", "E0", "FFFF", "0000008137", "-3"});
}

void protocolSet_f(classCmdParamsT *p, const char *text)
{
    std::snprintf(p->protocol, sizeof p->protocol, "%s", text);
    p->protocolLength = static_cast<uint32_t>(std::strlen(p->protocol));
    p->given[CLASS_P_PROTOCOL] = 1;
    p->any[CLASS_P_PROTOCOL] = 0;
}

bool anyGiven_f(const classCmdParamsT &p, uint32_t first, uint32_t count)
{
    for (uint32_t id = first; id < first + count; ++id) {
        if (p.given[id] != 0)
            return true;
    }
    return false;
}

bool valued_f(const classCmdParamsT &p, std::initializer_list<uint32_t> ids)
{
    for (uint32_t id : ids) {
        if (classCmdValued(p, id))
            return true;
    }
    return false;
}

bool given_f(const classCmdParamsT &p, std::initializer_list<uint32_t> ids)
{
    for (uint32_t id : ids) {
        if (p.given[id] != 0)
            return true;
    }
    return false;
}

bool ipv6Address_f(const classCmdParamsT &p)
{
    return (classCmdValued(p, CLASS_P_IPDADDR) && p.dAddr.family == 6) ||
           (classCmdValued(p, CLASS_P_IPSADDR) && p.sAddr.family == 6);
}

bool ipv4Address_f(const classCmdParamsT &p)
{
    return (classCmdValued(p, CLASS_P_IPDADDR) && p.dAddr.family == 4) ||
           (classCmdValued(p, CLASS_P_IPSADDR) && p.sAddr.family == 4);
}

void combination_f(const cmdContextT *context, const char *first, const char *second)
{
    classMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_COMBINATION, first, second);
}

// The name of a keyword value for the "%s=%s" forms of the messages.
const char *keywordName_f(const utlKeywordT *table, uint32_t value)
{
    const char *name = utlCmdKeywordNameGet(value, table);
    return name != nullptr ? name : "";
}

// "PROTOCOL=" with the keyword name of a pseudo-protocol or the hex text.
void protocolNamed_f(const classCmdParamsT &p, char *text, uint32_t size)
{
    char name[32];
    if (isPseudo_f(p) && classKeywordNameByText(p.protocol, name, sizeof name) != 0)
        std::snprintf(text, size, "PROTOCOL=%s", name);
    else
        std::snprintf(text, size, "PROTOCOL=%s", p.protocol);
}

// Step 3: PROTOCOL and ETHFORMAT agree, or PROTOCOL selects a format.
bool protocolFormat_f(const cmdContextT *context, classCmdParamsT *p)
{
    const bool format = classCmdValued(*p, CLASS_P_ETHFORMAT);
    const uint32_t f = p->value[CLASS_P_ETHFORMAT];
    if (format && protocolValued_f(*p)) {
        char formatText[48];
        char protocolText[48];
        std::snprintf(formatText, sizeof formatText, "ETHFORMAT=%s", keywordName_f(classEthFormatKeywords_g, f));
        protocolNamed_f(*p, protocolText, sizeof protocolText);
        const bool ipFields = given_f(*p, {CLASS_P_IPDADDR, CLASS_P_IPSADDR, CLASS_P_IPTOS, CLASS_P_IPDSCP,
                                           CLASS_P_IPPROTOCOL});
        bool ok = true;
        switch (f) {
        case CLASS_ETHFORMAT_8022:
        case CLASS_ETHFORMAT_8022_TAGGED:
        case CLASS_ETHFORMAT_8022_UNTAGGED:
            if (textIs_f(*p, "-3"))
                protocolSet_f(p, "E0");
            if (p->protocolLength != 2 || textIs_f(*p, "-2")) {
                ok = false;
            } else if (ipFields) {
                combination_f(context, "802", "IP type");
                return false;
            }
            break;
        case CLASS_ETHFORMAT_ETHII:
        case CLASS_ETHFORMAT_ETHII_TAGGED:
        case CLASS_ETHFORMAT_ETHII_UNTAGGED:
            if (textIs_f(*p, "-2"))
                protocolSet_f(p, "0800");
            else if (textIs_f(*p, "-3"))
                protocolSet_f(p, "8137");
            else if (textIs_f(*p, "-4"))
                protocolSet_f(p, "86DD");
            ok = p->protocolLength == 4 || isPseudo_f(*p);
            break;
        case CLASS_ETHFORMAT_NETWARERAW:
        case CLASS_ETHFORMAT_NETWARERAW_TAGGED:
        case CLASS_ETHFORMAT_NETWARERAW_UNTAGGED: ok = textIs_f(*p, "-3") || textIs_f(*p, "FFFF"); break;
        case CLASS_ETHFORMAT_SNAP:
        case CLASS_ETHFORMAT_SNAP_TAGGED:
        case CLASS_ETHFORMAT_SNAP_UNTAGGED:
            if (textIs_f(*p, "0800"))
                protocolSet_f(p, "0000000800");
            else if (textIs_f(*p, "8137"))
                protocolSet_f(p, "0000008137");
            if (textIs_f(*p, "-2"))
                protocolSet_f(p, "0000000800");
            else if (textIs_f(*p, "86DD"))
                protocolSet_f(p, "00000086DD");
            else if (textIs_f(*p, "-3"))
                protocolSet_f(p, "0000008137");
            ok = p->protocolLength == 10 || isPseudo_f(*p);
            break;
        default: ok = false; break;
        }
        if (!ok) {
            combination_f(context, formatText, protocolText);
            return false;
        }
    } else if (protocolValued_f(*p) && !isPseudo_f(*p)) {
        if (p->protocolLength == 2 || (p->protocolLength == 4 && !textIs_f(*p, "FFFF"))) {
            classMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_REQUIRED, "ETHFORMAT");
            return false;
        }
        p->given[CLASS_P_ETHFORMAT] = 1;
        p->any[CLASS_P_ETHFORMAT] = 0;
        p->value[CLASS_P_ETHFORMAT] =
            p->protocolLength == 4 ? CLASS_ETHFORMAT_NETWARERAW : CLASS_ETHFORMAT_SNAP;
    }
    const uint32_t chosen = p->value[CLASS_P_ETHFORMAT];
    if (classCmdValued(*p, CLASS_P_ETHFORMAT) &&
        (chosen == CLASS_ETHFORMAT_NETWARERAW || chosen == CLASS_ETHFORMAT_NETWARERAW_TAGGED ||
         chosen == CLASS_ETHFORMAT_NETWARERAW_UNTAGGED) &&
        (!protocolValued_f(*p) || textIs_f(*p, "-3")))
        protocolSet_f(p, "-3");
    return true;
}

}  // namespace

classLayersT classCmdLayersGet(const classCmdParamsT &p)
{
    classLayersT l{};
    l.l2 = given_f(p, {CLASS_P_VLAN, CLASS_P_MACDADDR, CLASS_P_MACSADDR, CLASS_P_MACDMASK, CLASS_P_MACSMASK,
                       CLASS_P_MACTYPE, CLASS_P_ETHFORMAT, CLASS_P_PROTOCOL, CLASS_P_TPID, CLASS_P_INNERTPID,
                       CLASS_P_VLANPRIORITY, CLASS_P_INNERVLANPRIORITY, CLASS_P_INNERVLANID});
    l.l5Byte = anyGiven_f(p, CLASS_P_L5BYTE01, CLASS_BYTE_MATCHES);
    l.eipByte = anyGiven_f(p, CLASS_P_EIPBYTE01, CLASS_BYTE_MATCHES);
    l.ipv4 = protocolIpv4_f(p) || ipv4Address_f(p) || l.l5Byte;
    l.ipv6 = protocolIpv6_f(p) || ipv6Address_f(p);
    l.ip = given_f(p, {CLASS_P_IPDADDR, CLASS_P_IPSADDR, CLASS_P_IPTOS, CLASS_P_IPDSCP, CLASS_P_IPPROTOCOL}) ||
           l.ipv4 || l.ipv6;
    l.ipx = given_f(p, {CLASS_P_IPXDADDR, CLASS_P_IPXDSOCKET, CLASS_P_IPXSSOCKET}) || protocolIpx_f(p);
    const uint32_t protocol = p.value[CLASS_P_IPPROTOCOL];
    const bool ipProtocol = classCmdValued(p, CLASS_P_IPPROTOCOL);
    l.tcp = given_f(p, {CLASS_P_TCPDPORT, CLASS_P_TCPSPORT, CLASS_P_TCPFLAGS}) || (ipProtocol && protocol == PROTOCOL_TCP);
    l.udp = given_f(p, {CLASS_P_UDPDPORT, CLASS_P_UDPSPORT}) || (ipProtocol && protocol == PROTOCOL_UDP);
    l.icmp = given_f(p, {CLASS_P_ICMPCODE, CLASS_P_ICMPTYPE}) ||
             (ipProtocol && (protocol == PROTOCOL_ICMP || protocol == PROTOCOL_ICMPV6));
    l.igmp = p.given[CLASS_P_IGMPTYPE] != 0 || (ipProtocol && protocol == PROTOCOL_IGMP);
    return l;
}

uint32_t classCheckCmdParameters(const cmdContextT *context, classCmdParamsT *p, classLayersT *layers)
{
    classLayersT &l = *layers;
    // 1. The IP protocol the layer-4 fields imply.
    if (p->given[CLASS_P_IPPROTOCOL] == 0) {
        uint32_t implied = 0xFFFFFFFF;
        if (valued_f(*p, {CLASS_P_TCPDPORT, CLASS_P_TCPSPORT, CLASS_P_TCPFLAGS}))
            implied = PROTOCOL_TCP;
        else if (valued_f(*p, {CLASS_P_UDPDPORT, CLASS_P_UDPSPORT}))
            implied = PROTOCOL_UDP;
        else if (valued_f(*p, {CLASS_P_ICMPCODE, CLASS_P_ICMPTYPE}))
            implied = PROTOCOL_ICMP;
        else if (classCmdValued(*p, CLASS_P_IGMPTYPE))
            implied = PROTOCOL_IGMP;
        if (implied != 0xFFFFFFFF) {
            p->given[CLASS_P_IPPROTOCOL] = 1;
            p->value[CLASS_P_IPPROTOCOL] = implied;
            l.ip = true;
        }
    }
    // 2. The PROTOCOL the layer-3 fields imply.
    if (!protocolValued_f(*p)) {
        const bool ipField = given_f(*p, {CLASS_P_IPDADDR, CLASS_P_IPSADDR, CLASS_P_IPTOS, CLASS_P_IPDSCP}) ||
                             classCmdValued(*p, CLASS_P_IPPROTOCOL);
        if (ipv6Address_f(*p))
            protocolSet_f(p, "-4");
        else if (ipField)
            protocolSet_f(p, "-2");
        else if (given_f(*p, {CLASS_P_IPXDADDR, CLASS_P_IPXDSOCKET, CLASS_P_IPXSSOCKET}))
            protocolSet_f(p, "-3");
    }
    // 3. PROTOCOL and ETHFORMAT; the protocol then names the network layer.
    if (!protocolFormat_f(context, p))
        return 0;
    l.ipv4 = l.ipv4 || protocolIpv4_f(*p);
    l.ipv6 = l.ipv6 || protocolIpv6_f(*p);
    l.ipx = l.ipx || protocolIpx_f(*p);
    l.ip = l.ip || l.ipv4 || l.ipv6;
    // 4. MACTYPE against the destination address and its mask.
    if (classCmdValued(*p, CLASS_P_MACTYPE)) {
        const uint32_t type = p->value[CLASS_P_MACTYPE];
        char typeText[32];
        std::snprintf(typeText, sizeof typeText, "MACTYPE=%s", keywordName_f(classMacTypeKeywords_g, type));
        if (classCmdValued(*p, CLASS_P_MACDADDR)) {
            static constexpr uint8_t BROADCAST[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
            const bool group = (p->macDAddr[0] & 0x1) != 0;
            const bool ok = (type == CLASS_MACTYPE_L2UCAST && !group) || (type == CLASS_MACTYPE_L2MCAST && group) ||
                            (type == CLASS_MACTYPE_L2BCAST && std::memcmp(p->macDAddr, BROADCAST, 6) == 0);
            if (!ok) {
                char address[40];
                utlSprint(address, "MACDADDR=%E", p->macDAddr);
                combination_f(context, typeText, address);
                return 0;
            }
        }
        if (classCmdValued(*p, CLASS_P_MACDMASK) && (p->macDMask[0] & 0x1) == 0) {
            char masked[48];
            utlSprint(masked, "Group bit masked off in MACDMASK=%E", p->macDMask);
            combination_f(context, typeText, masked);
            return 0;
        }
    }
    // 5. A mask needs its address.
    for (const auto &[mask, address, maskName, addressName] :
         {std::tuple{CLASS_P_MACDMASK, CLASS_P_MACDADDR, "MACDMASK", "MACDADDR"},
          std::tuple{CLASS_P_MACSMASK, CLASS_P_MACSADDR, "MACSMASK", "MACSADDR"}}) {
        if (p->given[mask] == 0)
            continue;
        if (p->given[address] == 0) {
            classMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NEEDS, maskName, addressName);
            return 0;
        }
        if (p->any[address] != 0) {
            classMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_VALUE_COMBINATION, addressName, maskName);
            return 0;
        }
    }
    // 6. One layer-4 protocol.
    const bool tcp = given_f(*p, {CLASS_P_TCPDPORT, CLASS_P_TCPSPORT, CLASS_P_TCPFLAGS});
    const bool udp = given_f(*p, {CLASS_P_UDPDPORT, CLASS_P_UDPSPORT});
    const bool icmp = given_f(*p, {CLASS_P_ICMPCODE, CLASS_P_ICMPTYPE});
    const bool igmp = p->given[CLASS_P_IGMPTYPE] != 0;
    {
        const char *named[2] = {};
        uint32_t count = 0;
        for (const auto &[is, name] : {std::pair{tcp, "TCP"}, std::pair{udp, "UDP"}, std::pair{icmp, "ICMP"},
                                       std::pair{igmp, "IGMP"}}) {
            if (is && count < 2)
                named[count++] = name;
        }
        if (count == 2) {
            combination_f(context, named[0], named[1]);
            return 0;
        }
    }
    // 7. IPPROTOCOL against the layer-4 fields.
    if (classCmdValued(*p, CLASS_P_IPPROTOCOL)) {
        const uint32_t protocol = p->value[CLASS_P_IPPROTOCOL];
        const char *clash = nullptr;
        if (tcp && protocol != PROTOCOL_TCP)
            clash = "TCP";
        else if (udp && protocol != PROTOCOL_UDP)
            clash = "UDP";
        else if (icmp && protocol != PROTOCOL_ICMP)
            clash = "ICMP";
        else if (igmp && protocol != PROTOCOL_IGMP)
            clash = "IGMP";
        if (clash != nullptr) {
            combination_f(context, "IPPROTOCOL", clash);
            return 0;
        }
    }
    // 8. EIPBYTE only on a non-IP, non-IPX protocol.
    if (l.eipByte) {
        const char *clash = nullptr;
        if (protocolIpv4_f(*p))
            clash = "IPv4 PROTOCOL";
        else if (l.ipv6)
            clash = "IPv6";
        else if (l.ipx)
            clash = "IPX";
        else if (l.l5Byte)
            clash = "L5BYTE";
        if (clash != nullptr) {
            combination_f(context, "EIPBYTE", clash);
            return 0;
        }
    }
    // 9. L5BYTE only on IPv4 TCP or UDP.
    if (l.l5Byte) {
        if (l.ipx) {
            combination_f(context, "L5BYTE", "IPX");
            return 0;
        }
        if (l.ipv6) {
            combination_f(context, "L5BYTE", "IPv6");
            return 0;
        }
        if (protocolValued_f(*p) && !anyOf_f(*p, {"-2", "0800", "0000000800"})) {
            combination_f(context, "L5BYTE", "Non-IP PROTOCOL");
            return 0;
        }
        if (classCmdValued(*p, CLASS_P_IPPROTOCOL) && p->value[CLASS_P_IPPROTOCOL] != PROTOCOL_TCP &&
            p->value[CLASS_P_IPPROTOCOL] != PROTOCOL_UDP) {
            char text[32];
            std::snprintf(text, sizeof text, "IPPROTOCOL=%u", p->value[CLASS_P_IPPROTOCOL]);
            classMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_VALUE_COMBINATION, text, "L5BYTE");
            return 0;
        }
    }
    // 10. IP and IPX apart; IPTOS or IPDSCP; IPPROTOCOL only in an IP rule.
    if (l.ip && l.ipx) {
        combination_f(context, "IP", "IPX");
        return 0;
    }
    if (p->given[CLASS_P_IPTOS] != 0 && p->given[CLASS_P_IPDSCP] != 0) {
        combination_f(context, "IPTOS", "IPDSCP");
        return 0;
    }
    if (classCmdValued(*p, CLASS_P_IPPROTOCOL) && !l.ip) {
        combination_f(context, "PROTOCOL", "IPPROTOCOL");
        return 0;
    }
    // 11. An ICMP type and code pair the ICMP tables list.
    if (classCmdValued(*p, CLASS_P_ICMPCODE) && classCmdValued(*p, CLASS_P_ICMPTYPE)) {
        if (classCmdValued(*p, CLASS_P_IPPROTOCOL) && p->value[CLASS_P_IPPROTOCOL] != PROTOCOL_ICMP) {
            combination_f(context, "IPPROTOCOL", "ICMP");
            return 0;
        }
        if (ipFilterIcmpCompatible(p->value[CLASS_P_ICMPTYPE], p->value[CLASS_P_ICMPCODE]) == 0) {
            classMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_ICMP_PAIR);
            return 0;
        }
    }
    // 12. IPv6 without IPv4 information, IPTOS or IGMPTYPE.
    if (l.ipv6) {
        if (ipv4Address_f(*p) || protocolIpv4_f(*p) || l.l5Byte) {
            classMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_IPV4_AND_IPV6);
            return 0;
        }
        if (p->given[CLASS_P_IPTOS] != 0) {
            classMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_IPV6_INCOMPATIBLE, "IPTOS");
            return 0;
        }
        if (p->given[CLASS_P_IGMPTYPE] != 0) {
            classMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_IPV6_INCOMPATIBLE, "IGMPTYPE");
            return 0;
        }
    }
    // 13. IPX fields not on 802.2 or Novell raw formats.
    if (given_f(*p, {CLASS_P_IPXDADDR, CLASS_P_IPXDSOCKET, CLASS_P_IPXSSOCKET}) &&
        classCmdValued(*p, CLASS_P_ETHFORMAT)) {
        const uint32_t f = p->value[CLASS_P_ETHFORMAT];
        if (f == CLASS_ETHFORMAT_8022 || f == CLASS_ETHFORMAT_8022_TAGGED || f == CLASS_ETHFORMAT_8022_UNTAGGED ||
            f == CLASS_ETHFORMAT_NETWARERAW || f == CLASS_ETHFORMAT_NETWARERAW_TAGGED ||
            f == CLASS_ETHFORMAT_NETWARERAW_UNTAGGED) {
            combination_f(context, "IPX", "ETHFORMAT");
            return 0;
        }
    }
    // 14 and 16. Byte matches number from 01 without gaps.
    const auto contiguous = [&](uint32_t first) {
        for (uint32_t n = 1; n < CLASS_BYTE_MATCHES; ++n) {
            if (p->given[first + n] != 0 && p->given[first + n - 1] == 0)
                return false;
        }
        return true;
    };
    if (!contiguous(CLASS_P_EIPBYTE01)) {
        classMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_SYNTAX, "EIPBYTE parameters must number contiguously from EIPBYTE01");
        return 0;
    }
    // 15. A port mask needs one port of its direction.
    for (const auto &[mask, tcpPort, udpPort, maskName, tcpName, udpName, either] :
         {std::tuple{CLASS_P_L4DMASK, CLASS_P_TCPDPORT, CLASS_P_UDPDPORT, "L4DMASK", "TCPDPORT", "UDPDPORT",
                     "TCPDPORT or UDPDPORT"},
          std::tuple{CLASS_P_L4SMASK, CLASS_P_TCPSPORT, CLASS_P_UDPSPORT, "L4SMASK", "TCPSPORT", "UDPSPORT",
                     "TCPSPORT or UDPSPORT"}}) {
        if (p->given[mask] == 0)
            continue;
        const uint32_t port = p->given[tcpPort] != 0 ? tcpPort : udpPort;
        if (p->given[port] == 0) {
            classMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_REQUIRED, either);
            return 0;
        }
        const uint32_t range = port == tcpPort ? (port == CLASS_P_TCPDPORT ? CLASS_PORT_TCPD : CLASS_PORT_TCPS)
                                               : (port == CLASS_P_UDPDPORT ? CLASS_PORT_UDPD : CLASS_PORT_UDPS);
        if (p->any[port] != 0 || p->portLow[range] != p->portHigh[range]) {
            classMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_VALUE_COMBINATION, port == tcpPort ? tcpName : udpName,
                     maskName);
            return 0;
        }
    }
    if (!contiguous(CLASS_P_L5BYTE01)) {
        classMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_SYNTAX, "L5BYTE parameters must number contiguously from L5BYTE01");
        return 0;
    }
    return 1;
}
