// The checks of the rule commands: SUBNET= and MASK= of a new rule, its
// subnet against every VLAN's, a rule deletion, and one port put on or
// taken off the rules PROTOCOL= or SUBNET= names. Each refuses with its
// numbered message before anything changes.
#include <cstring>

#include "ipgip.h"
#include "utlmsg.h"
#include "utlsprint.h"
#include "utlstr.h"
#include "vlancmdint.h"

namespace {

constexpr uint32_t ADDRESS_TEXT_SIZE = 16;
constexpr uint32_t CLASS_A_MASK = 0xFF000000u;
constexpr uint32_t CLASS_B_MASK = 0xFFFF0000u;
constexpr uint32_t CLASS_C_MASK = 0xFFFFFF00u;
constexpr uint32_t HOST_ONLY = 0xFFFFFFFFu;
constexpr uint32_t LOOPBACK_HOST = 0x7F000001u;

struct addressTextT {
    char text[ADDRESS_TEXT_SIZE];
};

addressTextT dotted_f(uint32_t address)
{
    addressTextT shown{};
    utlSnprint(shown.text, sizeof shown.text, "%I", address, 0u);
    return shown;
}

// Common message 25 naming the parameter and the dotted value.
uint32_t badAddress_f(uint32_t out, const char *keyword, uint32_t address)
{
    const addressTextT shown = dotted_f(address);
    vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_CMSG_BAD_ADDRESS, keyword, shown.text,
            static_cast<uint32_t>(std::strlen(shown.text)), static_cast<uint32_t>(ADDRESS_TEXT_SIZE));
    return 0;
}

// The class mask of the address: 0 for the address 0, none (false) for
// classes D and E.
bool classMask_f(uint32_t address, uint32_t *mask)
{
    if (address == 0)
        *mask = 0;
    else if ((address & 0x80000000u) == 0)
        *mask = CLASS_A_MASK;
    else if ((address & 0xC0000000u) == 0x80000000u)
        *mask = CLASS_B_MASK;
    else if ((address & 0xE0000000u) == 0xC0000000u)
        *mask = CLASS_C_MASK;
    else
        return false;
    return true;
}

uint32_t refuse_f(uint32_t out, uint32_t severity, uint32_t number, const char *a = "", const char *b = "",
                  const char *c = "")
{
    vlanMsg(out, severity, number, a, b, c);
    return 0;
}

// The protocol rule the one-value PROTOCOL= names; a value the parse
// refuses gives common message 1 and *refused.
const vlanProtocolRuleT *valueRule_f(const vlanRecordT *vlan, const vlanCmdParamsT *params, uint32_t out,
                                     bool *refused)
{
    vlanAssocProtocolT key{};
    *refused = vlanProtocolValueParse(&key, params->protocolTextLength, params->protocolText) == 0;
    if (*refused) {
        vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_CMSG_INTERNAL);
        return nullptr;
    }
    return vlanProtocolRuleMatch(vlan, &key);
}

uint32_t indexRefused_f(uint32_t out, uint32_t index)
{
    char shown[ADDRESS_TEXT_SIZE];
    utlSnprint(shown, sizeof shown, "%u", index);
    return refuse_f(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_NO_SUCH_RULE, "PROTOCOL", shown);
}

// The rule a one-value PROTOCOL= names (nullptr for the other forms).
const vlanProtocolRuleT *namedRule_f(const vlanRecordT *vlan, const vlanCmdParamsT *params, uint32_t out,
                                     bool *refused)
{
    *refused = false;
    return params->ruleValueKind == VLAN_SELECT_VALUE ? valueRule_f(vlan, params, out, refused) : nullptr;
}

// "PROTOCOL=" and the rule's text, as the port messages name a rule.
struct ruleTextT {
    char text[VLAN_NAME_MAX + 10];
};
ruleTextT ruleText_f(const vlanProtocolRuleT &rule)
{
    char name[VLAN_NAME_MAX];
    vlanProtocolRuleText(&rule.rule, name);
    ruleTextT shown{};
    utlSnprint(shown.text, sizeof shown.text, "PROTOCOL=%s", name);
    return shown;
}

// Calls visit(rule, text) for every protocol rule the selection names.
template <typename visitT>
void protocolSelected_f(const vlanRecordT *vlan, const vlanCmdParamsT *params, const vlanProtocolRuleT *only,
                        visitT visit)
{
    const vlanRuleListT list = vlanCmdRuleList(params);
    uint32_t index = 0;
    for (const vlanProtocolRuleT *rule = vlan->protocolRules; rule != nullptr; rule = rule->next, ++index) {
        const bool selected = params->ruleValueKind == VLAN_SELECT_ALL || rule == only ||
                              (params->ruleValueKind == VLAN_SELECT_LIST && vlanRuleListHas(&list, index) != 0);
        if (selected)
            visit(*rule);
    }
}

bool onRule_f(const switchPortMapT *map, absPortNumT port)
{
    return map != nullptr && switchPortMapIsMember(map, port) != 0;
}

// The switch layer's own check of the port on the rule (it prints its refusal).
bool hardwareAccepts_f(const vlanAssocT *rule, absPortNumT port)
{
    const switchPortT *record = switchPortGet(port);
    switchInstanceT *instance = record != nullptr ? record->switchInstPt : nullptr;
    if (instance == nullptr || instance->rtn.vlanCheckAddAssoc == nullptr)
        return true;
    return instance->rtn.vlanCheckAddAssoc(instance, rule, port) >= 0;
}

uint32_t portRefused_f(uint32_t out, uint32_t severity, uint32_t number, absPortNumT port, const char *text)
{
    vlanMsg(out, severity, number, vlanPortDisplay(port), text);
    return 0;
}

}  // namespace

const char *vlanRuleKindKeyword(uint32_t kind)
{
    return kind == VLAN_TYPE_SUBNET ? "SUBNET" : "PROTOCOL";
}

void vlanCmdProtocolValueName(const vlanCmdParamsT *params, char *text)
{
    if (vlanProtocolNameFind(params->protocolText, text) == 0)
        utlSnprint(text, VLAN_NAME_MAX, "0x%s", params->protocolText);
}

vlanRuleListT vlanCmdRuleList(const vlanCmdParamsT *params)
{
    return vlanRuleListT{params->ruleList, params->ruleListCount};
}

uint32_t vlanCmdRuleParamCheck(vlanCmdParamsT *params, uint32_t out)
{
    if (params->ruleValueKind == VLAN_SELECT_ALL)
        return 1;
    const uint32_t address = params->subnet;
    const bool maskGiven = params->present[VLAN_PAR_MASK] != 0;
    uint32_t mask = params->mask;
    if (maskGiven && ipAddrMaskIsValid(address, mask) == 0)
        return badAddress_f(out, "MASK", mask);
    if (!maskGiven && !classMask_f(address, &mask))
        return badAddress_f(out, "SUBNET", address);
    if (address == HOST_ONLY || address == LOOPBACK_HOST || (mask != HOST_ONLY && (address | mask) == HOST_ONLY)) {
        if (maskGiven)
            return refuse_f(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_BAD_SUBNET, "SUBNET", "MASK");
        return badAddress_f(out, "SUBNET", address);
    }
    params->mask = mask;
    return 1;
}

uint32_t vlanCmdSubnetCheck(uint32_t address, uint32_t mask, uint32_t out)
{
    for (const vlanRecordT *vlan = vlanListFirst(); vlan != nullptr; vlan = vlan->listNext) {
        if (vlanSubnetRuleFind(vlan, address, mask, true) != nullptr) {
            const addressTextT shown = dotted_f(address);
            return refuse_f(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_RULE_EXISTS, "SUBNET", shown.text, vlan->name);
        }
    }
    for (const vlanRecordT *vlan = vlanListFirst(); vlan != nullptr; vlan = vlan->listNext) {
        for (const vlanSubnetRuleT *rule = vlan->subnetRules; rule != nullptr; rule = rule->next) {
            const uint32_t shorter = rule->rule.mask < mask ? rule->rule.mask : mask;
            if ((address & shorter) == (rule->rule.subnet & shorter)) {
                const addressTextT shown = dotted_f(rule->rule.subnet);
                return refuse_f(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_SUBNET_OVERLAP, shown.text, vlan->name);
            }
        }
    }
    return 1;
}

uint32_t vlanCmdRuleDeleteCheck(const vlanRecordT *vlan, uint32_t kind, const vlanCmdParamsT *params, uint32_t out)
{
    const char *keyword = vlanRuleKindKeyword(kind);
    if (vlan->assocPresent[kind] == 0)
        return refuse_f(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_WRONG_KIND, keyword);
    const bool all = params->ruleValueKind == VLAN_SELECT_ALL;
    const bool empty = kind == VLAN_TYPE_PROTOCOL ? vlan->protocolRules == nullptr : vlan->subnetRules == nullptr;
    if (empty)
        return refuse_f(out, all ? UTL_MSG_SEVERITY_INFO : UTL_MSG_SEVERITY_ERROR, VLAN_MSG_NO_RULES, keyword);
    if (vlanCmdRuleSelectionCheck(vlan, kind, params, out) == 0)
        return 0;
    if (kind == VLAN_TYPE_SUBNET) {
        for (const vlanSubnetRuleT *rule = vlan->subnetRules; rule != nullptr; rule = rule->next) {
            const bool selected =
                all || rule == vlanSubnetRuleFind(vlan, params->subnet, 0, false);
            if (selected && switchPortMapIsEmpty(rule->rule.portMap) == 0) {
                const addressTextT shown = dotted_f(rule->rule.subnet);
                return refuse_f(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_RULE_HAS_PORTS, keyword, shown.text);
            }
        }
        return 1;
    }
    bool refusedValue = false;
    const vlanProtocolRuleT *only = namedRule_f(vlan, params, VLAN_SILENT, &refusedValue);
    uint32_t allowed = 1;
    protocolSelected_f(vlan, params, only, [&](const vlanProtocolRuleT &rule) {
        if (allowed == 0 || switchPortMapIsEmpty(rule.rule.portMap) != 0)
            return;
        char text[VLAN_NAME_MAX];
        vlanProtocolRuleText(&rule.rule, text);
        allowed = refuse_f(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_RULE_HAS_PORTS, keyword, text);
    });
    return allowed;
}

uint32_t vlanCmdRuleSelectionCheck(const vlanRecordT *vlan, uint32_t kind, const vlanCmdParamsT *params,
                                   uint32_t out)
{
    if (params->ruleValueKind == VLAN_SELECT_ALL)
        return 1;
    if (kind == VLAN_TYPE_SUBNET) {
        if (vlanSubnetRuleFind(vlan, params->subnet, 0, false) != nullptr)
            return 1;
        const addressTextT shown = dotted_f(params->subnet);
        return refuse_f(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_NO_SUCH_RULE, "SUBNET", shown.text);
    }
    if (params->ruleValueKind == VLAN_SELECT_LIST) {
        // Every pair counts, not only the last one: the pairs are sorted by
        // their first index, so a range's end can lie anywhere.
        const vlanRuleListT list = vlanCmdRuleList(params);
        const uint32_t largest = vlanRuleListLargest(&list);
        return largest < vlanProtocolRuleCount(vlan) ? 1 : indexRefused_f(out, largest);
    }
    bool refusedValue = false;
    if (valueRule_f(vlan, params, out, &refusedValue) != nullptr)
        return 1;
    if (refusedValue)
        return 0;
    char name[VLAN_NAME_MAX];
    vlanCmdProtocolValueName(params, name);
    return refuse_f(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_NO_SUCH_RULE, "PROTOCOL", name);
}

uint32_t vlanCmdPortRuleAddCheck(const vlanRecordT *vlan, absPortNumT port, uint32_t kind,
                                 const vlanCmdParamsT *params, uint32_t out)
{
    if (kind == VLAN_TYPE_PORT) {
        switchPortMapT configured = vlan->portAssocMap != nullptr ? *vlan->portAssocMap : switchPortMapT{};
        vlanAssignPortConfiguredMap(vlan->vid, &configured);
        if (switchPortMapIsMember(&configured, port) != 0)
            return portRefused_f(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_ON_RULE, port, "Port VLAN classification");
        return 1;
    }
    const bool all = params->ruleValueKind == VLAN_SELECT_ALL;
    if (kind == VLAN_TYPE_SUBNET) {
        if (vlan->subnetRules == nullptr)
            return refuse_f(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_NO_RULES, "SUBNET");
        const vlanSubnetRuleT *only = all ? nullptr : vlanSubnetRuleFind(vlan, params->subnet, 0, false);
        for (const vlanSubnetRuleT *rule = vlan->subnetRules; rule != nullptr; rule = rule->next) {
            if (!all && rule != only)
                continue;
            if (onRule_f(rule->rule.portMap, port)) {
                char text[VLAN_NAME_MAX];
                utlSnprint(text, sizeof text, "SUBNET=%I", rule->rule.subnet, 0u);
                portRefused_f(out, all ? UTL_MSG_SEVERITY_INFO : UTL_MSG_SEVERITY_ERROR, VLAN_MSG_ON_RULE, port, text);
                if (!all)
                    return 0;
            }
            const vlanAssocT assoc{VLAN_TYPE_SUBNET, const_cast<vlanAssocSubnetT *>(&rule->rule)};
            if (!hardwareAccepts_f(&assoc, port))
                return 0;
        }
        return 1;
    }
    if (vlan->protocolRules == nullptr)
        return refuse_f(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_NO_RULES, "PROTOCOL");
    bool refusedValue = false;
    const vlanProtocolRuleT *only = namedRule_f(vlan, params, out, &refusedValue);
    if (refusedValue)
        return 0;
    uint32_t allowed = 1;
    protocolSelected_f(vlan, params, only, [&](const vlanProtocolRuleT &rule) {
        if (allowed == 0)
            return;
        const ruleTextT shown = ruleText_f(rule);
        const char *text = shown.text;
        if (onRule_f(rule.rule.portMap, port)) {
            portRefused_f(out, all ? UTL_MSG_SEVERITY_INFO : UTL_MSG_SEVERITY_ERROR, VLAN_MSG_ON_RULE, port, text);
            if (!all) {
                allowed = 0;
                return;
            }
        }
        for (const vlanRecordT *other = vlanListFirst(); other != nullptr; other = other->listNext) {
            const vlanProtocolRuleT *same = other != vlan ? vlanProtocolRuleMatch(other, &rule.rule) : nullptr;
            if (same != nullptr && onRule_f(same->rule.portMap, port)) {
                vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_ON_OTHER_RULE, vlanPortDisplay(port), text, other->name);
                allowed = 0;
                return;
            }
        }
        const vlanAssocT assoc{VLAN_TYPE_PROTOCOL, const_cast<vlanAssocProtocolT *>(&rule.rule)};
        if (!hardwareAccepts_f(&assoc, port))
            allowed = 0;
    });
    return allowed;
}

uint32_t vlanCmdPortRuleDeleteCheck(const vlanRecordT *vlan, absPortNumT port, uint32_t kind,
                                    const vlanCmdParamsT *params, uint32_t out)
{
    if (kind == VLAN_TYPE_PORT) {
        switchPortMapT configured = vlan->portAssocMap != nullptr ? *vlan->portAssocMap : switchPortMapT{};
        vlanAssignPortConfiguredMap(vlan->vid, &configured);
        if (switchPortMapIsMember(&configured, port) == 0)
            return portRefused_f(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_NOT_ON_RULE, port, "Port VLAN classification");
        return 1;
    }
    const char *keyword = vlanRuleKindKeyword(kind);
    if (params->ruleValueKind == VLAN_SELECT_ALL) {
        // A port on none of the rules is told so; the deletion goes on.
        bool onAny = false;
        if (kind == VLAN_TYPE_SUBNET) {
            for (const vlanSubnetRuleT *rule = vlan->subnetRules; rule != nullptr; rule = rule->next)
                onAny = onAny || onRule_f(rule->rule.portMap, port);
        } else {
            for (const vlanProtocolRuleT *rule = vlan->protocolRules; rule != nullptr; rule = rule->next)
                onAny = onAny || onRule_f(rule->rule.portMap, port);
        }
        if (!onAny) {
            char text[VLAN_NAME_MAX];
            utlSnprint(text, sizeof text, "any %s", keyword);
            vlanMsg(out, UTL_MSG_SEVERITY_INFO, VLAN_MSG_NOT_ON_RULE, vlanPortDisplay(port), text);
        }
        return 1;
    }
    if (kind == VLAN_TYPE_SUBNET) {
        const vlanSubnetRuleT *rule = vlanSubnetRuleFind(vlan, params->subnet, 0, false);
        char text[VLAN_NAME_MAX];
        utlSnprint(text, sizeof text, "SUBNET=%I", params->subnet, 0u);
        if (rule == nullptr)
            return refuse_f(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_NO_SUCH_RULE, "SUBNET", dotted_f(params->subnet).text);
        if (!onRule_f(rule->rule.portMap, port))
            return portRefused_f(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_NOT_ON_RULE, port, text);
        return 1;
    }
    bool refusedValue = false;
    const vlanProtocolRuleT *only = namedRule_f(vlan, params, out, &refusedValue);
    if (refusedValue)
        return 0;
    uint32_t allowed = 1;
    protocolSelected_f(vlan, params, only, [&](const vlanProtocolRuleT &rule) {
        if (allowed == 0 || onRule_f(rule.rule.portMap, port))
            return;
        allowed = portRefused_f(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_NOT_ON_RULE, port, ruleText_f(rule).text);
    });
    return allowed;
}
