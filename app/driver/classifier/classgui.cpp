// The classifier's GUI page: one object of type 100 per rule, in list
// order, whose fields carry the rule's values as texts and numbers.
#include <cstdarg>
#include <cstdio>
#include <tuple>
#include <cstring>

#include "class.h"
#include "classcmd.h"
#include "classint.h"
#include "guiobject.h"
#include "sysmod.h"
#include "utlsprint.h"
#include "vlan.h"

namespace {

constexpr uint32_t OBJECT_RULE = 100;
constexpr uint32_t REQUEST_RULES = 1;

void text_f(uint32_t field, const char *format, ...) __attribute__((format(printf, 2, 3)));
void text_f(uint32_t field, const char *format, ...)
{
    char text[128];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    guiAddText(field, text);
}

void mac_f(uint32_t field, uint32_t firstByteField, bool present, const uint8_t *mac)
{
    if (!present) {
        guiAddText(field, "ANY");
        for (uint32_t i = 0; i < 6; ++i)
            guiAddText(firstByteField + i, "");
        return;
    }
    text_f(field, "%02x-%02x-%02x-%02x-%02x-%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    for (uint32_t i = 0; i < 6; ++i)
        text_f(firstByteField + i, "%02x", mac[i]);
}

void address_f(uint32_t field, bool present, const classIpAddrValueT &a)
{
    if (!present) {
        guiAddText(field, "ANY");
    } else if (a.family == 6) {
        char text[64];
        utlSprint(text, "%I6/%u", a.address, a.ipv6PrefixLength);
        guiAddText(field, text);
    } else {
        text_f(field, "%u.%u.%u.%u/%u", a.address[0], a.address[1], a.address[2], a.address[3], a.ipv4PrefixLength);
    }
}

void ports_f(uint32_t field, bool single, bool range, uint32_t low, uint32_t high)
{
    if (range)
        text_f(field, "%u-%u", low, high);
    else if (single)
        text_f(field, "%u", low);
    else
        guiAddText(field, "ANY");
}

void ruleObject_f(const classRuleT &rule)
{
    guiStartObject(CLASS_MODULE_ID, OBJECT_RULE);
    guiAddNumber(1, rule.ruleNumber);
    guiAddNumber(2, rule.ruleNumber);
    guiAddNumber(97, rule.layer1RuleType != 0 ? 2 : 1);

    const bool l2 = rule.l2Type == CLASS_RULE_L2_ETH_TYPE;
    const uint32_t b2 = l2 ? rule.layer2Params : 0;
    if ((b2 & CLASS_L2_VLAN_SET) != 0) {
        vlanRecordT *vlan = nullptr;
        const char *name = vlanFindByVid(rule.vlan, &vlan) != 0 && vlan != nullptr ? vlan->name : "";
        guiAddText(61, name);
        text_f(62, "%u", rule.vlan);
        text_f(63, "%s (%u)", name, rule.vlan);
        text_f(111, "%u", rule.vlan);
    } else {
        guiAddText(61, "ANY");
        guiAddText(62, "-");
        guiAddText(63, "ANY");
        guiAddText(111, "-");
    }
    char list[300];
    classValueListFormat(rule.vlanPriority, (b2 & CLASS_L2_VLANPRIORITY_SET) != 0 ? rule.vlanPriorityCount : 0, list,
                         sizeof list);
    guiAddText(85, list);
    mac_f(5, 77, (b2 & CLASS_L2_MACDADDR_SET) != 0, rule.macDAddr);
    mac_f(6, 71, (b2 & CLASS_L2_MACSADDR_SET) != 0, rule.macSAddr);
    const char *macType = utlCmdKeywordNameGet(rule.macType, classMacTypeKeywords_g);
    guiAddText(7, (b2 & CLASS_L2_MACTYPE_SET) != 0 && macType != nullptr ? macType : "ANY");
    const char *format = utlCmdKeywordNameGet(rule.ethFormat, classEthFormatKeywords_g);
    guiAddText(8, (b2 & CLASS_L2_ETHFORMAT_SET) != 0 && format != nullptr ? format : "ANY");
    const bool protocol = (b2 & CLASS_L2_PROTOCOL_SET) != 0;
    const bool ipOrIpx = rule.protocolIsIp != 0 || rule.protocolIsIpx != 0 || rule.protocolIsIpv6 != 0;
    guiAddText(9, protocol && !ipOrIpx ? "NONIPIPX" : "");
    guiAddText(10, protocol ? rule.protocolText : "ANY");

    const bool ip = rule.layer3RuleType == CLASS_RULE_L3_IP_TYPE || rule.layer3RuleType == CLASS_RULE_L3_IPV6_TYPE;
    const uint32_t b3 = ip ? rule.layer3Params : 0;
    address_f(16, (b3 & CLASS_L3_IP_SADDR_SET) != 0, rule.source.ip);
    address_f(17, (b3 & CLASS_L3_IP_DADDR_SET) != 0, rule.destAddr);
    for (uint32_t i = 0; i < 4; ++i) {
        text_f(54 + i, "%u", (b3 & CLASS_L3_IP_SADDR_SET) != 0 && rule.source.ip.family == 4 ? rule.source.ip.address[i] : 0);
        text_f(50 + i, "%u", (b3 & CLASS_L3_IP_DADDR_SET) != 0 && rule.destAddr.family == 4 ? rule.destAddr.address[i] : 0);
    }
    const bool ipv6 = rule.layer3RuleType == CLASS_RULE_L3_IPV6_TYPE;
    for (const auto &[addressField, lengthField, bit, value] :
         {std::tuple{101u, 102u, CLASS_L3_IP_SADDR_SET, &rule.source.ip},
          std::tuple{103u, 104u, CLASS_L3_IP_DADDR_SET, &rule.destAddr}}) {
        if (ipv6 && (b3 & bit) != 0 && value->family == 6) {
            char text[64];
            utlSprint(text, "%I6", value->address);
            guiAddText(addressField, text);
            guiAddNumber(lengthField, value->ipv6PrefixLength);
        } else {
            guiAddText(addressField, "");
            guiAddNumber(lengthField, 0);
        }
    }
    const char *protocolName = "ANY";
    if ((b3 & CLASS_L3_IP_PROTOCOL_SET) != 0) {
        switch (rule.ipProtocol) {
        case 6: protocolName = "TCP"; break;
        case 17: protocolName = "UDP"; break;
        case 1:
        case 58: protocolName = "ICMP"; break;
        case 2: protocolName = "IGMP"; break;
        case 89: protocolName = "OSPF"; break;
        case 0: protocolName = "NONTCPUDP"; break;
        default: protocolName = "OTHER"; break;
        }
    }
    guiAddText(18, protocolName);
    guiAddNumber(19, (b3 & CLASS_L3_IP_PROTOCOL_SET) != 0 ? rule.ipProtocol : 0);
    guiAddNumber(21, (b3 & CLASS_L3_IP_TOS_SET) != 0 ? rule.ipTos : 0);
    classValueListFormat(rule.dscpList, (b3 & CLASS_L3_IP_DSCP_SET) != 0 && rule.dscpList != nullptr ? rule.dscpCount : 0,
                         list, sizeof list);
    guiAddText(22, list);
    guiAddText(93, (b3 & CLASS_L3_IP_OPTIONS_SET) != 0 && rule.ipOptions != 0 ? "YES" : "NO");
    guiAddText(92, (b3 & CLASS_L3_IP_FRAG_SET) != 0 && rule.ipFrag != 0 ? "YES" : "NO");

    const bool ipx = rule.layer3RuleType == CLASS_RULE_L3_IPX_TYPE;
    const classIpxFieldsT &fields = rule.source.ipx;
    if (ipx && (rule.layer3Params & CLASS_L3_IPX_DADDR_SET) != 0)
        text_f(31, "%x", fields.destinationNetwork);
    else
        guiAddText(31, "ANY");
    for (const auto &[nameField, numberField, bit, value] :
         {std::tuple{26u, 25u, CLASS_L3_IPX_DSOCKET_SET, fields.destinationSocket},
          std::tuple{28u, 27u, CLASS_L3_IPX_SSOCKET_SET, fields.sourceSocket},
          std::tuple{29u, 30u, CLASS_L3_IPX_PACKET_SET, fields.packetType}}) {
        if (ipx && (rule.layer3Params & bit) != 0) {
            const char *name = utlCmdKeywordNameGet(value, classIpxSocketKeywords_g);
            if (name != nullptr && nameField != 29u)
                guiAddText(nameField, name);
            else
                text_f(nameField, "%x", value);
            guiAddNumber(numberField, value);
        } else {
            guiAddText(nameField, "ANY");
            guiAddNumber(numberField, 0);
        }
    }

    const bool tcp = rule.layer4RuleType == CLASS_RULE_L4_TCP_TYPE;
    const bool udp = rule.layer4RuleType == CLASS_RULE_L4_UDP_TYPE;
    const uint32_t b4 = rule.layer4Params;
    char flags[32] = {};
    if (tcp && (b4 & CLASS_L4_TCP_FLAGS_SET) != 0)
        classTcpFlagsFormat(rule.l4Extra.tcp.flags, flags, sizeof flags);
    guiAddText(34, flags[0] != '\0' ? flags : "ANY");
    const bool dSingle = (tcp && (b4 & CLASS_L4_TCP_DPORT_SET) != 0) || (udp && (b4 & CLASS_L4_UDP_DPORT_SET) != 0);
    const bool dRange =
        (tcp && (b4 & CLASS_L4_TCP_DPORT_RANGE_SET) != 0) || (udp && (b4 & CLASS_L4_UDP_DPORT_RANGE_SET) != 0);
    const bool sSingle = (tcp && (b4 & CLASS_L4_TCP_SPORT_SET) != 0) || (udp && (b4 & CLASS_L4_UDP_SPORT_SET) != 0);
    const bool sRange =
        (tcp && (b4 & CLASS_L4_TCP_SPORT_RANGE_SET) != 0) || (udp && (b4 & CLASS_L4_UDP_SPORT_RANGE_SET) != 0);
    ports_f(32, tcp && dSingle, tcp && dRange, rule.l4DPort, rule.l4DPortEnd);
    ports_f(33, tcp && sSingle, tcp && sRange, rule.l4SPort, rule.l4SPortEnd);
    ports_f(35, udp && dSingle, udp && dRange, rule.l4DPort, rule.l4DPortEnd);
    ports_f(36, udp && sSingle, udp && sRange, rule.l4SPort, rule.l4SPortEnd);
    ports_f(108, dSingle, dRange, rule.l4DPort, rule.l4DPortEnd);
    ports_f(107, sSingle, sRange, rule.l4SPort, rule.l4SPortEnd);
    const uint32_t tcpFlags = tcp && (b4 & CLASS_L4_TCP_FLAGS_SET) != 0 ? rule.l4Extra.tcp.flags : 0;
    const uint32_t flagBits[] = {CLASS_TCP_FLAG_URG, CLASS_TCP_FLAG_ACK, CLASS_TCP_FLAG_RST, CLASS_TCP_FLAG_SYN,
                                 CLASS_TCP_FLAG_FIN};
    for (uint32_t i = 0; i < 5; ++i)
        guiAddNumber(66 + i, (tcpFlags & flagBits[i]) != 0 ? 1 : 0);
    const bool icmp = rule.layer4RuleType == CLASS_RULE_L4_ICMP_TYPE;
    guiAddNumber(94, icmp && (b4 & CLASS_L4_ICMP_CODE_SET) != 0 ? rule.l4DPort : 0);
    guiAddNumber(95, icmp && (b4 & CLASS_L4_ICMP_TYPE_SET) != 0 ? rule.l4SPort : 0);

    const bool bytes =
        rule.specialRuleType == CLASS_RULE_L5_BYTE_TYPE || rule.specialRuleType == CLASS_RULE_EIP_BYTE_TYPE;
    for (uint32_t n = 0; n < CLASS_BYTE_MATCHES; ++n) {
        const classByteMatchT &entry = rule.payload[n].byteMatch;
        if (bytes && (rule.specialParams & 1u << n) != 0) {
            text_f(113 + 3 * n, "%u", entry.offset);
            text_f(114 + 3 * n, "%02x", entry.value);
            text_f(115 + 3 * n, "%02x", entry.mask);
        } else {
            guiAddText(113 + 3 * n, "");
            guiAddText(114 + 3 * n, "");
            guiAddText(115 + 3 * n, "");
        }
    }
    guiAddText(40, rule.specialRuleType == CLASS_RULE_L5_BYTE_TYPE   ? "L5BYTE"
                   : rule.specialRuleType == CLASS_RULE_EIP_BYTE_TYPE ? "EIPBYTE"
                                                                        : "");

    char users[512] = {};
    if (rule.users != nullptr) {
        utlListIterT it{};
        utlListIterInit(&it, rule.users);
        while (uintptr_t item = utlListIterNext(&it)) {
            const uint32_t id = reinterpret_cast<const classRuleUserT *>(item)->moduleId;
            const char *name = id < MODULE_COUNT && moduleNames_g[id] != nullptr ? moduleNames_g[id] : "";
            const size_t used = std::strlen(users);
            std::snprintf(users + used, sizeof users - used, used == 0 ? "%s" : ", %s", name);
        }
    }
    guiAddText(109, users[0] != '\0' ? users : "Not in use");
    guiAddText(110, "hardware");
    guiEndObject();
}

}  // namespace

uint32_t classGuiRulesBuild()
{
    const utlListT list = classRuleListGet();
    if (list == nullptr)
        return 1;
    utlListIterT it{};
    utlListIterInit(&it, list);
    while (uintptr_t item = utlListIterNext(&it))
        ruleObject_f(*reinterpret_cast<const classRuleT *>(item));
    return 1;
}

uint32_t classGuiPage(uint8_t request)
{
    return request == REQUEST_RULES ? classGuiRulesBuild() : 0;
}
