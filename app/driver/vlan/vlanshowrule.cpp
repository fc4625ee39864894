// The classification rules in SHOW VLAN: each rule list the VLAN has, its
// subnets with their masks or its protocols by index, and the ports on
// each rule.
#include "utllayout.h"
#include "utlprint.h"
#include "vlancmdint.h"

namespace {

constexpr uint32_t RULE_WIDTH = 70;
constexpr uint32_t SUBNET_PORTS_INDENT = 40;
constexpr uint32_t PROTOCOL_PORTS_INDENT = 46;
constexpr const char *ENCAP_NAMES[4] = {"ETHII     ", "SAP       ", "SNAP      ", "NETWARERAW"};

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
        utlPrint(out, " %U    %s   %w  ", index, 4, ENCAP_NAMES[encap], r.name, 16);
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

}  // namespace

void vlanShowRules(uint32_t out, const vlanRecordT *vlan)
{
    if (vlan->assocPresent[VLAN_TYPE_SUBNET] != 0)
        subnets_f(out, vlan);
    if (vlan->assocPresent[VLAN_TYPE_PROTOCOL] != 0)
        protocols_f(out, vlan);
}
