// SHOW CLASSIFIER: the summary table of the operator rules, or the detail
// of every rule, of the listed rules or of the dynamic rules, each filtered
// by the field parameters given; and the text helpers the display, the
// configuration writer and the GUI page share.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "class.h"
#include "classcmd.h"
#include "classint.h"
#include "cmd.h"
#include "ipgfilt.h"
#include "ipgfiltcmdint.h"
#include "sysmod.h"
#include "user.h"
#include "utllayout.h"
#include "utlmsg.h"
#include "vlan.h"

namespace {

constexpr uint32_t MSG_NO_SUCH = 257;
constexpr int32_t RULE_LINE = 80;

uint32_t ipv4_f(const classIpAddrValueT &a)
{
    return static_cast<uint32_t>(a.address[0]) << 24 | static_cast<uint32_t>(a.address[1]) << 16 |
           static_cast<uint32_t>(a.address[2]) << 8 | a.address[3];
}

// A list text printed character by character, with one line break before
// a comma at position 52..55.
void listText_f(utlPrintHandleT out, const char *text)
{
    bool broken = false;
    for (uint32_t i = 0; text[i] != '\0'; ++i) {
        if (!broken && text[i] == ',' && i >= 52 && i <= 55) {
            utlPrint(out, "\r\n%r", ' ', 25);
            broken = true;
        }
        utlPrint(out, "%c", text[i]);
    }
}

const char *name_f(const utlKeywordT *table, uint32_t value)
{
    const char *name = utlCmdKeywordNameGet(value, table);
    return name != nullptr ? name : "";
}

void address_f(utlPrintHandleT out, const char *label, const classIpAddrValueT &a)
{
    utlPrint(out, "  %s %r ", label, '.', 9);
    if (a.family == 6)
        utlPrint(out, "%I6/%u\r\n", a.address, a.ipv6PrefixLength);
    else
        utlPrint(out, "%I/%u\r\n", ipv4_f(a), 0u, a.ipv4PrefixLength);
}

void socket_f(utlPrintHandleT out, uint32_t socket)
{
    const char *name = utlCmdKeywordNameGet(socket, classIpxSocketKeywords_g);
    if (name != nullptr && strcasecmp(name, "ANY") != 0)
        utlPrint(out, "%s\r\n", name);
    else
        utlPrint(out, "%y\r\n", socket);
}

void bytes_f(utlPrintHandleT out, const classRuleT &rule, uint32_t layer)
{
    for (uint32_t n = 0; n < CLASS_BYTE_MATCHES; ++n) {
        if ((rule.specialParams & 1u << n) == 0)
            continue;
        const classByteMatchT &entry = rule.payload[n].byteMatch;
        char heading[32];
        std::snprintf(heading, sizeof heading, "  Layer %u Byte %02u:\r\n", layer, n + 1);
        utlPrint(out, "%s", heading);
        utlPrint(out, "    Offset %r %u\r\n", '.', 13, entry.offset);
        utlPrint(out, "    Value %r %x\r\n", '.', 14, entry.value, 2);
        if (entry.mask != 0xFF)
            utlPrint(out, "    Mask %r %x\r\n", '.', 15, entry.mask, 2);
    }
}

void ports_f(utlPrintHandleT out, const char *name, uint32_t single, uint32_t range, uint32_t low, uint32_t high,
             uint32_t bits)
{
    if ((bits & range) != 0)
        utlPrint(out, "  %s Port range %r %u-%u\r\n", name, '.', 5, low, high);
    else if ((bits & single) != 0)
        utlPrint(out, "  %s Port %r %u\r\n", name, '.', 11, low);
}

// The layers a rule tests, highest first.
void typeText_f(const classRuleT &rule, char *text, uint32_t size)
{
    text[0] = '\0';
    const auto add = [&](const char *layer) {
        if (text[0] != '\0')
            std::strncat(text, ",", size - std::strlen(text) - 1);
        std::strncat(text, layer, size - std::strlen(text) - 1);
    };
    if (rule.specialRuleType == CLASS_RULE_L5_BYTE_TYPE)
        add("L5");
    if (rule.layer4RuleType != 0)
        add("L4");
    if (rule.layer3RuleType != 0 || rule.specialRuleType == CLASS_RULE_EIP_BYTE_TYPE ||
        rule.specialRuleType == CLASS_RULE_GENERIC_TYPE)
        add("L3");
    if (rule.l2Type != 0)
        add("L2");
    if (rule.layer1RuleType != 0)
        add("L1");
    if (text[0] == '\0')
        std::snprintf(text, size, "Match all");
}

// The module names of the rule's users: "None" when it has none.
void usersText_f(const classRuleT &rule, char *text, uint32_t size)
{
    text[0] = '\0';
    if (rule.users != nullptr) {
        utlListIterT it{};
        utlListIterInit(&it, rule.users);
        while (uintptr_t item = utlListIterNext(&it)) {
            const uint32_t id = reinterpret_cast<const classRuleUserT *>(item)->moduleId;
            const char *name = id < MODULE_COUNT && moduleNames_g[id] != nullptr ? moduleNames_g[id] : "";
            const size_t used = std::strlen(text);
            std::snprintf(text + used, size - used, "%s%s", used == 0 ? "" : ", ", name);
        }
    }
    if (text[0] == '\0')
        std::snprintf(text, size, "None");
}

bool fieldGiven_f(const classCmdParamsT &p)
{
    for (uint32_t id = 1; id < CLASS_P_COUNT; ++id) {
        if (p.given[id] != 0)
            return true;
    }
    return false;
}

// The rule passes SHOW's field filter.
bool passes_f(const classRuleT &rule, const classRuleT *filter, const classCmdParamsT &p)
{
    return filter == nullptr || classRuleSpecMatch(rule, *filter, p.given) != 0;
}

}  // namespace

void classValueListFormat(const uint32_t *values, uint32_t count, char *text, uint32_t size)
{
    if (count == 0) {
        std::snprintf(text, size, "None");
        return;
    }
    size_t used = 0;
    text[0] = '\0';
    for (uint32_t i = 0; i < count && used + 1 < size;) {
        uint32_t j = i;
        while (j + 1 < count && values[j + 1] == values[j] + 1)
            ++j;
        const char *comma = i == 0 ? "" : ",";
        const int n = j > i ? std::snprintf(text + used, size - used, "%s%u-%u", comma, values[i], values[j])
                            : std::snprintf(text + used, size - used, "%s%u", comma, values[i]);
        used += n > 0 ? static_cast<size_t>(n) : 0;
        if (used >= size)
            used = size - 1;
        i = j + 1;
    }
}

void classKeywordNameByValue(const utlKeywordT *table, uint32_t value, char *text, uint32_t size)
{
    const char *name = utlCmdKeywordNameGet(value, table);
    if (name != nullptr)
        std::snprintf(text, size, "%s", name);
    else
        std::snprintf(text, size, "%u", value);
}

uint32_t classKeywordNameByText(const char *protocolText, char *text, uint32_t size)
{
    for (const utlKeywordT *keyword = classProtocolKeywords_g; keyword->name != nullptr; ++keyword) {
        if (keyword->value < 40 && strcasecmp(classProtocolTexts_g[keyword->value], protocolText) == 0) {
            std::snprintf(text, size, "%s", utlCmdKeywordText(keyword->name));
            return 1;
        }
    }
    std::snprintf(text, size, "%s", protocolText);
    return 0;
}

void classTcpFlagsFormat(uint32_t flags, char *text, uint32_t size)
{
    text[0] = '\0';
    for (const utlKeywordT *keyword = classTcpFlagKeywords_g; keyword->name != nullptr; ++keyword) {
        if (keyword->value == CLASS_TCP_FLAG_ANY || (flags & keyword->value) == 0)
            continue;
        const size_t used = std::strlen(text);
        std::snprintf(text + used, size - used, "%s%s", used == 0 ? "" : ",", utlCmdKeywordText(keyword->name));
    }
}

void classRuleShowDetail(const classRuleT &rule, utlPrintHandleT out)
{
    utlPrint(out, "\r\n Rule %r %u\r\n", '.', 18, rule.ruleNumber);
    bool tested = false;
    if (rule.l2Type == CLASS_RULE_L2_ETH_TYPE) {
        const uint32_t b = rule.layer2Params;
        tested = tested || b != 0;
        if ((b & CLASS_L2_MACDADDR_SET) != 0)
            utlPrint(out, "  D-MAC Address %r %E\r\n", '.', 8, rule.macDAddr);
        if ((b & CLASS_L2_MACDMASK_SET) != 0)
            utlPrint(out, "  D-MAC Addr mask %r %E\r\n", '.', 6, rule.macDMask);
        if ((b & CLASS_L2_MACSADDR_SET) != 0)
            utlPrint(out, "  S-MAC Address %r %E\r\n", '.', 8, rule.macSAddr);
        if ((b & CLASS_L2_MACSMASK_SET) != 0)
            utlPrint(out, "  S-MAC Addr mask %r %E\r\n", '.', 6, rule.macSMask);
        if ((b & CLASS_L2_MACTYPE_SET) != 0)
            utlPrint(out, "  M-Type %r %s\r\n", '.', 15, name_f(classMacTypeKeywords_g, rule.macType));
        if ((b & CLASS_L2_VLAN_SET) != 0 && (b & (CLASS_L2_SVLAN_SET | CLASS_L2_DVLAN_SET)) == 0) {
            vlanRecordT *vlan = nullptr;
            const char *vlanName = vlanFindByVid(rule.vlan, &vlan) != 0 && vlan != nullptr ? vlan->name : "";
            utlPrint(out, "  VLAN %r %s (%u)\r\n", '.', 17, vlanName, rule.vlan);
        }
        if ((b & CLASS_L2_ETHFORMAT_SET) != 0)
            utlPrint(out, "  E-Format %r %s\r\n", '.', 13, name_f(classEthFormatKeywords_g, rule.ethFormat));
        if ((b & CLASS_L2_PROTOCOL_SET) != 0) {
            char named[32];
            utlPrint(out, "  Protocol %r ", '.', 13);
            const uint32_t known = classKeywordNameByText(rule.protocolText, named, sizeof named);
            if (rule.protocolText[0] == '-')
                utlPrint(out, "%s\r\n", named);
            else if (known != 0)
                utlPrint(out, "%s (%s)\r\n", rule.protocolText, named);
            else
                utlPrint(out, "%s\r\n", rule.protocolText);
        }
        if ((b & CLASS_L2_TPID_SET) != 0)
            utlPrint(out, "  TPID %r %x\r\n", '.', 17, rule.tpid, 4);
        if ((b & CLASS_L2_VLANPRIORITY_SET) != 0) {
            char text[64];
            classValueListFormat(rule.vlanPriority, rule.vlanPriorityCount, text, sizeof text);
            utlPrint(out, "  VLAN Priority %r ", '.', 8);
            listText_f(out, text);
            utlPrint(out, "\r\n");
        }
        if ((b & CLASS_L2_INNERTPID_SET) != 0)
            utlPrint(out, "  Inner TPID %r %x\r\n", '.', 11, rule.innerTpid, 4);
        if ((b & CLASS_L2_INNERVLANPRIORITY_SET) != 0)
            utlPrint(out, "  Inner VLAN Priority %r %u\r\n", '.', 2, rule.innerVlanPriority);
        if ((b & CLASS_L2_INNERVLANID_SET) != 0)
            utlPrint(out, "  Inner VLAN ID %r %u\r\n", '.', 8, rule.innerVlanId);
    }
    if (rule.layer3RuleType == CLASS_RULE_L3_IP_TYPE || rule.layer3RuleType == CLASS_RULE_L3_IPV6_TYPE) {
        const uint32_t b = rule.layer3Params;
        tested = true;
        if ((b & CLASS_L3_IP_SADDR_SET) != 0)
            address_f(out, "S-IP Address", rule.source.ip);
        if ((b & CLASS_L3_IP_DADDR_SET) != 0)
            address_f(out, "D-IP Address", rule.destAddr);
        if ((b & CLASS_L3_IP_PROTOCOL_SET) != 0) {
            utlPrint(out, "  IP Protocol %r ", '.', 10);
            const bool ipv6 = rule.layer3RuleType == CLASS_RULE_L3_IPV6_TYPE;
            switch (rule.ipProtocol) {
            case 6: utlPrint(out, "TCP\r\n"); break;
            case 17: utlPrint(out, "UDP\r\n"); break;
            case 2: utlPrint(out, "IGMP\r\n"); break;
            case 89: utlPrint(out, "OSPF\r\n"); break;
            case 0: utlPrint(out, "%s\r\n", "NONTCPUDP"); break;
            default:
                if ((rule.ipProtocol == 1 && !ipv6) || (rule.ipProtocol == 58 && ipv6))
                    utlPrint(out, "ICMP\r\n");
                else
                    utlPrint(out, "%u\r\n", rule.ipProtocol);
                break;
            }
        }
        if ((b & CLASS_L3_IP_TOS_SET) != 0)
            utlPrint(out, "  TOS %r %u\r\n", '.', 18, rule.ipTos);
        if ((b & CLASS_L3_IP_DSCP_SET) != 0 && rule.dscpList != nullptr) {
            char text[300];
            classValueListFormat(rule.dscpList, rule.dscpCount, text, sizeof text);
            static constexpr struct {
                const char *list;
                const char *name;
            } NAMED[] = {{"10,12,14", " (AF1)"}, {"18,20,22", " (AF2)"}, {"26,28,30", " (AF3)"},
                         {"34,36,38", " (AF4)"}, {"46", " (EF)"}};
            for (const auto &named : NAMED) {
                if (std::strcmp(text, named.list) == 0)
                    std::strncat(text, named.name, sizeof text - std::strlen(text) - 1);
            }
            utlPrint(out, "  DSCP %r ", '.', 17);
            listText_f(out, text);
            utlPrint(out, "\r\n");
        }
    }
    if (rule.layer3RuleType == CLASS_RULE_L3_IPX_TYPE) {
        const uint32_t b = rule.layer3Params;
        const classIpxFieldsT &ipx = rule.source.ipx;
        tested = true;
        if ((b & CLASS_L3_IPX_DADDR_SET) != 0)
            utlPrint(out, "  D-IPX Address %r %y\r\n", '.', 8, ipx.destinationNetwork);
        if ((b & CLASS_L3_IPX_DSOCKET_SET) != 0) {
            utlPrint(out, "  D-IPX Socket %r ", '.', 9);
            socket_f(out, ipx.destinationSocket);
        }
        if ((b & CLASS_L3_IPX_SSOCKET_SET) != 0) {
            utlPrint(out, "  S-IPX Socket %r ", '.', 9);
            socket_f(out, ipx.sourceSocket);
        }
    }
    if (rule.specialRuleType == CLASS_RULE_EIP_BYTE_TYPE) {
        tested = true;
        bytes_f(out, rule, 3);
    }
    const uint32_t l4 = rule.layer4Params;
    if (rule.layer4RuleType == CLASS_RULE_L4_TCP_TYPE) {
        tested = true;
        ports_f(out, "S-TCP", CLASS_L4_TCP_SPORT_SET, CLASS_L4_TCP_SPORT_RANGE_SET, rule.l4SPort, rule.l4SPortEnd, l4);
        ports_f(out, "D-TCP", CLASS_L4_TCP_DPORT_SET, CLASS_L4_TCP_DPORT_RANGE_SET, rule.l4DPort, rule.l4DPortEnd, l4);
        if ((l4 & CLASS_L4_TCP_SMASK_SET) != 0)
            utlPrint(out, "  S-TCP Mask %r %x\r\n", '.', 11, rule.l4Extra.tcp.sPortMask, 4);
        if ((l4 & CLASS_L4_TCP_DMASK_SET) != 0)
            utlPrint(out, "  D-TCP Mask %r %x\r\n", '.', 11, rule.l4Extra.tcp.dPortMask, 4);
        if ((l4 & CLASS_L4_TCP_FLAGS_SET) != 0) {
            char flags[32];
            classTcpFlagsFormat(rule.l4Extra.tcp.flags, flags, sizeof flags);
            utlPrint(out, "  TCP Flags %r %s\r\n", '.', 12, flags);
        }
    } else if (rule.layer4RuleType == CLASS_RULE_L4_UDP_TYPE) {
        tested = true;
        ports_f(out, "S-UDP", CLASS_L4_UDP_SPORT_SET, CLASS_L4_UDP_SPORT_RANGE_SET, rule.l4SPort, rule.l4SPortEnd, l4);
        ports_f(out, "D-UDP", CLASS_L4_UDP_DPORT_SET, CLASS_L4_UDP_DPORT_RANGE_SET, rule.l4DPort, rule.l4DPortEnd, l4);
        if ((l4 & CLASS_L4_UDP_SMASK_SET) != 0)
            utlPrint(out, "  S-UDP Mask %r %x\r\n", '.', 11, rule.l4Extra.udp.sPortMask, 4);
        if ((l4 & CLASS_L4_UDP_DMASK_SET) != 0)
            utlPrint(out, "  D-UDP Mask %r %x\r\n", '.', 11, rule.l4Extra.udp.dPortMask, 4);
    } else if (rule.layer4RuleType == CLASS_RULE_L4_ICMP_TYPE) {
        tested = true;
        if ((l4 & CLASS_L4_ICMP_CODE_SET) != 0) {
            utlPrint(out, "  ICMP code %r %u", '.', 12, rule.l4DPort);
            const uint32_t type = (l4 & CLASS_L4_ICMP_TYPE_SET) != 0 ? rule.l4SPort : IP_FILTER_PORT_ANY;
            const char *name = type != IP_FILTER_PORT_ANY ? ipFilterIcmpCodeName(type, rule.l4DPort) : nullptr;
            if (name != nullptr)
                utlPrint(out, " (%s)\r\n", name);
            else
                utlPrint(out, "\r\n");
        }
        if ((l4 & CLASS_L4_ICMP_TYPE_SET) != 0) {
            utlPrint(out, "  ICMP type %r %u", '.', 12, rule.l4SPort);
            const char *name = utlCmdKeywordNameGet(rule.l4SPort, ipFilterIcmpTypeValues_g);
            if (name != nullptr)
                utlPrint(out, " (%s)\r\n", name);
            else
                utlPrint(out, "\r\n");
        }
    } else if (rule.layer4RuleType == CLASS_RULE_L4_IGMP_TYPE) {
        tested = true;
        if ((l4 & CLASS_L4_IGMP_TYPE_SET) != 0) {
            utlPrint(out, "  IGMP type %r 0x%x", '.', 12, rule.l4DPort, 2);
            const char *name = utlCmdKeywordNameGet(rule.l4DPort, classIgmpTypeKeywords_g);
            if (name != nullptr)
                utlPrint(out, " (%s)\r\n", name);
            else
                utlPrint(out, "\r\n");
        }
    }
    if (rule.specialRuleType == CLASS_RULE_L5_BYTE_TYPE) {
        tested = true;
        bytes_f(out, rule, 5);
    }
    if (!tested && rule.layer1RuleType == 0)
        utlPrint(out, "  Match all frames \r\n");
}

int32_t classCmdShow(cmdContextT *context, const utlCmdRecordT *)
{
    const classCmdParamsT &p = classCmdParams_g;
    const auto out = static_cast<utlPrintHandleT>(context->handle);
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const utlListT list = classRuleListGet();
    const bool listed = p.given[CLASS_P_CLASSIFIER] != 0 && p.ruleKind == CLASS_RULES_LIST;
    if (listed) {
        for (uint32_t w = 0; w < p.ruleWords; w += 2) {
            for (uint32_t number = p.ruleList[w]; number <= p.ruleList[w + 1]; ++number) {
                if (classRuleExists(number) == 0) {
                    classMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NO_SUCH, "CLASSIFIER", number);
                    return 0;
                }
                if (number == 0xFFFFFFFF)
                    break;
            }
        }
    }
    // The field parameters as a rule of their own, to filter by.
    classRuleT *filter = nullptr;
    if (fieldGiven_f(p)) {
        filter = classRuleCreate(0);
        if (filter == nullptr || classRuleFill(filter, p) == 0) {
            classRuleFree(filter);
            return 0;
        }
    }
    const auto each = [&](auto &&show) {
        if (list == nullptr)
            return;
        utlListIterT it{};
        utlListIterInit(&it, list);
        while (uintptr_t item = utlListIterNext(&it))
            show(*reinterpret_cast<const classRuleT *>(item));
    };
    const auto isOperator = [](const classRuleT &rule) {
        return rule.ruleNumber >= 1 && rule.ruleNumber <= CLASS_RULE_NUMBER_MAX;
    };
    if (p.given[CLASS_P_CLASSIFIER] == 0 || p.ruleKind == CLASS_RULES_NONE) {
        utlPrint(out, "\r\n Classifier General Info\r\n%r\r\n", '-', RULE_LINE);
        if (list == nullptr || utlListCountGet(list) == 0) {
            utlPrint(out, " No rules exist\r\n");
        } else {
            uint32_t total = 0;
            each([&](const classRuleT &rule) { total += isOperator(rule) && passes_f(rule, filter, p) ? 1 : 0; });
            utlPrint(out, " Total number of rules %r %u\r\n", '.', 4, total);
            if (total != 0) {
                utlPrint(out, "\r\n Rule  Type            Related Module(s)");
                utlPrint(out, "\r\n ---------------------------------------\r\n");
                each([&](const classRuleT &rule) {
                    if (!isOperator(rule) || !passes_f(rule, filter, p))
                        return;
                    char type[32];
                    char users[512];
                    typeText_f(rule, type, sizeof type);
                    usersText_f(rule, users, sizeof users);
                    utlPrint(out, " %U  %w  ", rule.ruleNumber, 4, type, 14);
                    utlPrintWordWrap(out, users, 23,
                                     UTL_WRAP_COMMA | UTL_WRAP_POINT | UTL_WRAP_EXCLAMATION | UTL_WRAP_COLON |
                                         UTL_WRAP_SEMICOLON);
                });
            }
        }
        utlPrint(out, "%r\r\n", '-', RULE_LINE);
        classRuleFree(filter);
        return 1;
    }
    uint32_t shown = 0;
    if (p.ruleKind == CLASS_RULES_DYNAMIC) {
        utlPrint(out, "\r\n Dynamic Classifier Rules\r\n%r", '-', RULE_LINE);
        each([&](const classRuleT &rule) {
            if (rule.ruleNumber >= CLASS_RULE_DYNAMIC_FIRST && passes_f(rule, filter, p)) {
                classRuleShowDetail(rule, out);
                ++shown;
            }
        });
    } else {
        utlPrint(out, "\r\n Classifier Rules\r\n%r", '-', RULE_LINE);
        if (p.ruleKind == CLASS_RULES_ALL) {
            each([&](const classRuleT &rule) {
                if (isOperator(rule) && passes_f(rule, filter, p)) {
                    classRuleShowDetail(rule, out);
                    ++shown;
                }
            });
        } else {
            for (uint32_t w = 0; w < p.ruleWords; w += 2) {
                for (uint32_t number = p.ruleList[w]; number <= p.ruleList[w + 1]; ++number) {
                    classRuleT *rule = nullptr;
                    if (classRulePtrGet(number, &rule) != 0 && passes_f(*rule, filter, p)) {
                        classRuleShowDetail(*rule, out);
                        ++shown;
                    }
                    if (number == 0xFFFFFFFF)
                        break;
                }
            }
        }
    }
    if (shown == 0)
        utlPrint(out, "\r\n None\r\n");
    utlPrint(out, "%r\r\n", '-', RULE_LINE);
    classRuleFree(filter);
    return 1;
}
