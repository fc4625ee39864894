// The classification rules in SHOW VLAN: each rule list the VLAN has, its
// subnets with their masks or its protocols by index, and the ports on
// each rule; in SHOW VLAN PORT, the rules that hold the port.
#include "utllayout.h"
#include "utlprint.h"
#include "vlancmdint.h"

namespace {

constexpr uint32_t RULE_WIDTH = 70;
constexpr uint32_t SUBNET_PORTS_INDENT = 40;
constexpr uint32_t PROTOCOL_PORTS_INDENT = 46;

void portsWrapped_f(uint32_t out, const switchPortMapT *map, uint32_t indent)
{
    char text[SWITCH_PORT_STRING_LIMIT];
    switchMakePortString(map, text, sizeof text);
    utlPrintWordWrap(out, text, indent, UTL_WRAP_COMMA);
}

void subnets_f(uint32_t out, const vlanRecordT *vlan)
{
    utlPrint(out, " IP Address           NetWork Mask      Ports\r\n");
    utlPrint(out, " %r\r\n", '-', RULE_WIDTH);
    if (vlan->subnetRules == nullptr) {
        utlPrint(out, " None\r\n\r\n");
        return;
    }
    for (const vlanSubnetRuleT *rule = vlan->subnetRules; rule != nullptr; rule = rule->next) {
        utlPrint(out, " %I      %I   ", rule->rule.subnet, 1u, rule->rule.mask, 1u);
        portsWrapped_f(out, rule->rule.portMap, SUBNET_PORTS_INDENT);
    }
    utlPrint(out, "\r\n");
}

void protocols_f(uint32_t out, const vlanRecordT *vlan)
{
    utlPrint(out, " Index   Encap.       Protocol Name     Prot  Ports\r\n");
    utlPrint(out, " %r\r\n", '-', RULE_WIDTH);
    if (vlan->protocolRules == nullptr) {
        utlPrint(out, " None\r\n\r\n");
        return;
    }
    uint32_t index = 0;
    for (const vlanProtocolRuleT *rule = vlan->protocolRules; rule != nullptr; rule = rule->next, ++index) {
        const vlanAssocProtocolT &r = rule->rule;
        const uint32_t encap = r.encapsulation < 4 ? r.encapsulation : VLAN_ENCAP_NETWARERAW;
        utlPrint(out, " %U    %s   %w  ", index, 4, vlanEncapName(encap), r.name, 16);
        const uint8_t *v = r.value;
        if (encap == VLAN_ENCAP_SAP)
            utlPrint(out, "%x  ", static_cast<uint32_t>(v[0]), 2);
        else if (encap == VLAN_ENCAP_SNAP)
            utlPrint(out, "%x", static_cast<uint32_t>(v[3] << 8 | v[4]), 4);
        else
            utlPrint(out, "%x", static_cast<uint32_t>(v[0] << 8 | v[1]), 4);
        utlPrint(out, "  ");
        portsWrapped_f(out, r.portMap, PROTOCOL_PORTS_INDENT);
    }
    utlPrint(out, "\r\n");
}

bool holds_f(const switchPortMapT *map, absPortNumT port)
{
    return map != nullptr && switchPortMapIsMember(map, port) != 0;
}

}  // namespace

const char *vlanEncapName(uint32_t encapsulation)
{
    static constexpr const char *NAMES[4] = {"ETHII     ", "SAP       ", "SNAP      ", "NETWARERAW"};
    return NAMES[encapsulation < 4 ? encapsulation : VLAN_ENCAP_NETWARERAW];
}

void vlanShowPortRules(uint32_t out, absPortNumT port, const vlanRecordT *vlan)
{
    if (vlan->assocPresent[VLAN_TYPE_SUBNET] != 0) {
        utlPrint(out, "   IP Address         Network Mask\r\n   %r\r\n", '-', 34);
        bool any = false;
        for (const vlanSubnetRuleT *rule = vlan->subnetRules; rule != nullptr; rule = rule->next) {
            if (!holds_f(rule->rule.portMap, port))
                continue;
            utlPrint(out, "   %I    %I\r\n", rule->rule.subnet, 1u, rule->rule.mask, 1u);
            any = true;
        }
        if (!any)
            utlPrint(out, "   None\r\n");
    }
    if (vlan->assocPresent[VLAN_TYPE_PROTOCOL] != 0) {
        utlPrint(out, "   Index   Encapsulation     Protocol     Name\r\n   %r\r\n", '-', 55);
        bool any = false;
        uint32_t index = 0;
        for (const vlanProtocolRuleT *rule = vlan->protocolRules; rule != nullptr; rule = rule->next, ++index) {
            if (!holds_f(rule->rule.portMap, port))
                continue;
            const vlanAssocProtocolT &r = rule->rule;
            const uint32_t encap = r.encapsulation < 4 ? r.encapsulation : VLAN_ENCAP_NETWARERAW;
            const uint8_t *v = r.value;
            utlPrint(out, "   %U    %s        ", index, 4, vlanEncapName(encap));
            if (encap == VLAN_ENCAP_SAP)
                utlPrint(out, "%x           ", static_cast<uint32_t>(v[0]), 2);
            else if (encap == VLAN_ENCAP_SNAP)
                utlPrint(out, "%x%x   ",
                         static_cast<uint32_t>(v[0]) << 24 | static_cast<uint32_t>(v[1]) << 16 |
                             static_cast<uint32_t>(v[2]) << 8 | v[3],
                         8, static_cast<uint32_t>(v[4]), 2);
            else
                utlPrint(out, "%x         ", static_cast<uint32_t>(v[0] << 8 | v[1]), 4);
            utlPrint(out, "%s\r\n", r.name);
            any = true;
        }
        if (!any)
            utlPrint(out, "   None\r\n");
    }
}

void vlanShowRules(uint32_t out, const vlanRecordT *vlan)
{
    if (vlan->assocPresent[VLAN_TYPE_SUBNET] != 0)
        subnets_f(out, vlan);
    if (vlan->assocPresent[VLAN_TYPE_PROTOCOL] != 0)
        protocols_f(out, vlan);
}
