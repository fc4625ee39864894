// The rule forms of ADD and DELETE VLAN: a VLAN's protocol and subnet
// rules made and freed (ADD VLAN=v PROTOCOL=x, ADD VLAN=v SUBNET=a
// [MASK=m], DELETE VLAN=v PROTOCOL=x|ALL|list, DELETE VLAN=v SUBNET=a|ALL),
// and ports put on rules or taken off them (the same with PORT=). CREATE
// VLAN's first rule is made by the same steps.
#include "utlmsg.h"
#include "vlancmdint.h"

namespace {

// The kind the command's rule parameter names.
uint32_t ruleKind_f()
{
    return vlanCmdGiven(VLAN_PAR_SUBNET) ? VLAN_TYPE_SUBNET : VLAN_TYPE_PROTOCOL;
}

uint32_t notAllowed_f(uint32_t out, const char *keyword)
{
    vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_CMSG_NOT_ALLOWED, keyword);
    return 0;
}

// The VLAN-level PROTOCOL= and SUBNET= name one value; ALL and index lists
// are the forms with ports.
uint32_t oneValue_f(uint32_t out)
{
    const vlanCmdParamsT &params = vlanCmdParams_g;
    if (params.ruleValueKind == VLAN_SELECT_VALUE)
        return 1;
    vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_CMSG_NOT_RECOGNISED, vlanRuleKindKeyword(ruleKind_f()), params.ruleToken,
            params.ruleTokenLength, params.ruleTokenLength);
    return 0;
}

int32_t addSubnet_f(cmdContextT *context, vlanRecordT *vlan, uint32_t out)
{
    const vlanCmdParamsT &params = vlanCmdParams_g;
    if (vlan->vid == VLAN_DEFAULT_VID && vlanDefaultTypeAssocDone_g == 0) {
        vlanDefaultTypeAssocSet(vlan, VLAN_TYPE_SUBNET, 1);
        vlanDefaultTypeAssocDone_g = 1;
    }
    if (vlan->assocPresent[VLAN_TYPE_SUBNET] == 0) {
        vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_WRONG_KIND, "SUBNET");
        return 0;
    }
    if (vlanSubnetRuleCreate(vlan, params.subnet, params.mask) == 0) {
        vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_CMSG_INTERNAL);
        return 0;
    }
    return vlanCmdSuccess(context);
}

int32_t addProtocol_f(cmdContextT *context, vlanRecordT *vlan, uint32_t out)
{
    const vlanCmdParamsT &params = vlanCmdParams_g;
    if (vlan->vid == VLAN_DEFAULT_VID && vlanDefaultTypeAssocDone_g == 0) {
        vlanDefaultTypeAssocSet(vlan, VLAN_TYPE_PROTOCOL, 1);
        vlanDefaultTypeAssocDone_g = 1;
    }
    if (vlan->assocPresent[VLAN_TYPE_PROTOCOL] == 0) {
        vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_WRONG_KIND, "PROTOCOL");
        return 0;
    }
    vlanAssocProtocolT key{};
    if (vlanProtocolValueParse(&key, params.protocolTextLength, params.protocolText) == 0) {
        vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_CMSG_INTERNAL);
        return 0;
    }
    char name[VLAN_NAME_MAX];
    const bool named = vlanProtocolNameFind(params.protocolText, name) != 0;
    if (vlanProtocolRuleMatch(vlan, &key) != nullptr) {
        char shown[VLAN_NAME_MAX];
        vlanCmdProtocolValueName(&params, shown);
        vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_RULE_EXISTS, "PROTOCOL", shown, vlan->name);
        return 0;
    }
    if (vlanProtocolRuleCreate(vlan, params.protocolText, params.protocolTextLength, named ? name : "-") == 0) {
        vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_CMSG_INTERNAL);
        return 0;
    }
    return vlanCmdSuccess(context);
}

// The NESTEDTYPE= of a rule form: CUSTOMER untagged (0), CORE tagged (1),
// none untagged; false for any other value.
bool nestedTagging_f(uint32_t *tagged)
{
    const uint32_t type = vlanCmdParams_g.nestedType;
    *tagged = type == VLAN_NESTED_CORE ? 1 : 0;
    if (type == VLAN_NESTED_NONE || type == VLAN_NESTED_CUSTOMER || type == VLAN_NESTED_CORE)
        return true;
    utlPrint(VLAN_CONSOLE, "ERROR: nested type not recognised\r\n");
    return false;
}

}  // namespace

uint32_t vlanCmdRulePairCheck(uint32_t out, bool withPorts)
{
    const bool subnet = vlanCmdGiven(VLAN_PAR_SUBNET);
    if (vlanCmdGiven(VLAN_PAR_PROTOCOL) && subnet)
        return notAllowed_f(out, "SUBNET");
    if (vlanCmdGiven(VLAN_PAR_MASK) && (withPorts || !subnet))
        return notAllowed_f(out, "MASK");
    return 1;
}

uint32_t vlanCmdRuleFormCheck(uint32_t out, bool withPorts)
{
    if (vlanCmdRulePairCheck(out, withPorts) == 0)
        return 0;
    if (withPorts && vlanCmdGiven(VLAN_PAR_FRAME))
        return notAllowed_f(out, "FRAME");
    if (!withPorts && (vlanCmdGiven(VLAN_PAR_UPLINK) || vlanCmdGiven(VLAN_PAR_NESTED)))
        return notAllowed_f(out, vlanCmdGiven(VLAN_PAR_UPLINK) ? "UPLINK" : "NESTEDTYPE");
    return 1;
}

uint32_t vlanCmdRuleValueCheck(uint32_t out)
{
    if (oneValue_f(out) == 0)
        return 0;
    if (ruleKind_f() != VLAN_TYPE_SUBNET)
        return 1;
    vlanCmdParamsT &params = vlanCmdParams_g;
    if (vlanCmdRuleParamCheck(&params, out) == 0)
        return 0;
    return vlanCmdSubnetCheck(params.subnet, params.mask, out);
}

int32_t vlanCmdAddRule(cmdContextT *context, vlanRecordT *vlan)
{
    const uint32_t out = vlanCmdOut(context);
    return ruleKind_f() == VLAN_TYPE_SUBNET ? addSubnet_f(context, vlan, out) : addProtocol_f(context, vlan, out);
}

int32_t vlanCmdDeleteRule(cmdContextT *context, vlanRecordT *vlan)
{
    const uint32_t out = vlanCmdOut(context);
    const vlanCmdParamsT &params = vlanCmdParams_g;
    const uint32_t kind = ruleKind_f();
    if (vlanCmdRuleDeleteCheck(vlan, kind, &params, out) == 0)
        return 0;
    const vlanRuleListT list = vlanCmdRuleList(&params);
    const uint32_t freed =
        kind == VLAN_TYPE_SUBNET
            ? vlanSubnetRuleFree(vlan, params.ruleValueKind, params.subnet)
            : vlanProtocolRuleFree(vlan, params.ruleValueKind, params.protocolText, params.protocolTextLength, &list);
    if (freed == 0) {
        vlanInternalError(out, "actual deletion failed");
        return 0;
    }
    return vlanCmdSuccess(context);
}

int32_t vlanCmdAddPortRule(cmdContextT *context, vlanRecordT *vlan)
{
    const uint32_t out = vlanCmdOut(context);
    const vlanCmdParamsT &params = vlanCmdParams_g;
    const uint32_t kind = ruleKind_f();
    const uint32_t uplink = vlanCmdGiven(VLAN_PAR_UPLINK) ? 1 : 0;
    uint32_t tagged = 0;
    if (!nestedTagging_f(&tagged))
        return 0;
    if (vlanCmdPortAddCheck(vlan, &params.ports, tagged, uplink, kind, &params, out) == 0)
        return 0;
    const vlanRuleListT list = vlanCmdRuleList(&params);
    uint32_t index = 0;
    if (kind == VLAN_TYPE_SUBNET) {
        vlanSubnetRuleT *only = params.ruleValueKind == VLAN_SELECT_VALUE
                                    ? vlanSubnetRuleFind(vlan, params.subnet, 0, false)
                                    : nullptr;
        for (vlanSubnetRuleT *rule = vlan->subnetRules; rule != nullptr; rule = rule->next) {
            if (params.ruleValueKind != VLAN_SELECT_ALL && rule != only)
                continue;
            const vlanAssocT assoc{VLAN_TYPE_SUBNET, &rule->rule};
            if (vlanRulePortsAdd(vlan, &params.ports, &assoc, tagged, uplink, out) == 0)
                return 0;
        }
    } else {
        vlanAssocProtocolT key{};
        const vlanProtocolRuleT *only = nullptr;
        if (params.ruleValueKind == VLAN_SELECT_VALUE &&
            vlanProtocolValueParse(&key, params.protocolTextLength, params.protocolText) != 0)
            only = vlanProtocolRuleMatch(vlan, &key);
        for (vlanProtocolRuleT *rule = vlan->protocolRules; rule != nullptr; rule = rule->next, ++index) {
            const bool selected = params.ruleValueKind == VLAN_SELECT_ALL || rule == only ||
                                  (params.ruleValueKind == VLAN_SELECT_LIST && vlanRuleListHas(&list, index) != 0);
            if (!selected)
                continue;
            const vlanAssocT assoc{VLAN_TYPE_PROTOCOL, &rule->rule};
            if (vlanRulePortsAdd(vlan, &params.ports, &assoc, tagged, uplink, out) == 0)
                return 0;
        }
    }
    if (params.nestedType != VLAN_NESTED_NONE && vlanNestedPortsAdd(vlan, &params.ports, params.nestedType, out) == 0) {
        vlanInternalError(out, "Hardware error adding nested port(s)");
        return 0;
    }
    return vlanCmdSuccess(context);
}

int32_t vlanCmdDeletePortRule(cmdContextT *context, vlanRecordT *vlan)
{
    const uint32_t out = vlanCmdOut(context);
    const vlanCmdParamsT &params = vlanCmdParams_g;
    const uint32_t kind = ruleKind_f();
    switchPortMapT ports = params.ports;
    if (params.portsAll != 0) {
        ports = vlan->untaggedPorts;
        if (switchPortMapIsEmpty(&ports) != 0) {
            vlanMsg(out, UTL_MSG_SEVERITY_INFO, VLAN_MSG_NO_UNTAGGED);
            return 0;
        }
    }
    if (vlanCmdPortDeleteCheck(vlan, &ports, kind, &params, out) == 0)
        return 0;
    const vlanRuleListT list = vlanCmdRuleList(&params);
    const uint32_t done =
        kind == VLAN_TYPE_SUBNET
            ? vlanSubnetRulePortsDelete(vlan, &ports, params.ruleValueKind, params.subnet, out)
            : vlanProtocolRulePortsDelete(vlan, &ports, params.ruleValueKind, params.protocolText,
                                          params.protocolTextLength, &list, out);
    return done != 0 ? vlanCmdSuccess(context) : 0;
}
