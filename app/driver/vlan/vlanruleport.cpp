// Ports on classification rules: putting ports on one rule makes them
// untagged members of the VLAN and programs the rule; taking them off the
// selected rules reprograms each and lets the ports that nothing classifies
// into the VLAN any more leave it. Neither changes the default VLAN's
// members (a private VLAN's ports excepted).
#include "vlanint.h"
#include "vlanrule.h"

namespace {

switchPortMapT *rulePortMap_f(const vlanAssocT *rule)
{
    if (rule->data == nullptr)
        return nullptr;
    if (rule->type == VLAN_TYPE_PROTOCOL)
        return static_cast<vlanAssocProtocolT *>(rule->data)->portMap;
    if (rule->type == VLAN_TYPE_SUBNET)
        return static_cast<vlanAssocSubnetT *>(rule->data)->portMap;
    return nullptr;
}

// Takes the ports off one rule in the hardware and in its map; a rule
// that keeps ports is programmed again. Refusals are not reported.
template <typename ruleT>
void ruleRelease_f(const vlanKeyT &key, uint32_t kind, ruleT &rule, const switchPortMapT *ports)
{
    if (switchPortMapIntersects(rule.portMap, ports) == 0)
        return;
    switchPortMapT copy = *rule.portMap;
    ruleT previous = rule;
    previous.portMap = &copy;
    const vlanAssocT before{kind, &previous};
    switchVlanDeleteAssoc(&key, &before);
    switchPortMapSubtract(ports, rule.portMap);
    if (switchPortMapIsEmpty(rule.portMap) != 0)
        return;
    const vlanAssocT after{kind, &rule};
    switchVlanAddAssoc(&key, &after);
}

// The common end of both deletes: the ports nothing classifies any more
// leave the VLAN.
uint32_t unclassifiedLeave_f(vlanRecordT *vlan, const switchPortMapT *ports, const switchPortMapT &d0,
                             const switchPortMapT &v0, uint32_t out)
{
    switchPortMapT leaving{};
    if (vlanUnclassifiedPortsGet(vlan, ports, &leaving) != 0) {
        const switchPortMapT untaggedBefore = vlan->untaggedPorts;
        const switchPortMapT taggedBefore = vlan->taggedPorts;
        vlanPortsRemove(vlan, &leaving, out, 0);
        if (vlan->isPrivate != 0) {
            switchPortMapT untagged = untaggedBefore;
            switchPortMapMerge(ports, &untagged);
            switchPortMapT tagged = taggedBefore;
            switchPortMapMerge(ports, &tagged);
            if (vlanDefaultPortsReturn(vlan, &untagged, &tagged, out) == 0)
                return 0;
        } else {
            const switchPortMapT d1 = vlanMembersOf(VLAN_DEFAULT_VID);
            if (switchPortMapEqual(&d0, &d1) == 0) {
                vlanInternalError(out, "startDefPortMap not equal to endDefPortMap");
                return 0;
            }
        }
        const switchPortMapT d1 = vlanMembersOf(VLAN_DEFAULT_VID);
        const switchPortMapT v1 = vlanMembers(vlan);
        vlanStpGarpUpdate(vlan, &leaving, d0, d1, v0, v1, false, 0);
    }
    if (vlan->isNested != 0)
        vlanNestedPortsClear(vlan, ports, out);
    return 1;
}

}  // namespace

uint32_t vlanRulePortsAdd(vlanRecordT *vlan, const switchPortMapT *ports, const vlanAssocT *rule, uint32_t tagged,
                          uint32_t uplink, uint32_t out)
{
    switchPortMapT *map = rulePortMap_f(rule);
    if (map == nullptr) {
        vlanInternalError(out, "SWITCH module add association fault");
        return 0;
    }
    switchPortMapT missing = *ports;
    switchPortMapSubtract(map, &missing);
    if (switchPortMapIsEmpty(&missing) != 0)
        return 1;
    const switchPortMapT d0 = vlanMembersOf(VLAN_DEFAULT_VID);
    const switchPortMapT v0 = vlanMembers(vlan);
    switchPortMapT m = *ports;
    if (vlan->isPrivate != 0 && vlanPrivateNestedLeaveDefault(vlan, &m, 0, out) < 0)
        return 0;
    // A core port of a nested VLAN joins tagged, any other untagged.
    switchPortMapT inserted = m;
    switchPortMapSubtract(tagged != 0 ? &vlan->taggedPorts : &vlan->untaggedPorts, &inserted);
    if (switchPortMapIsEmpty(&inserted) == 0) {
        vlanPortsInsert(vlan, &inserted, tagged, uplink, out);
        if (lacpApiLacpEnabledGet() != 0)
            vlanForEachPort(&inserted, [](absPortNumT port) { lacpApiKeyChanged(port); });
    }
    const switchPortMapT before = *map;
    switchPortMapMerge(&m, map);
    const vlanKeyT key = vlanKeyOf(vlan);
    if (switchVlanAddAssoc(&key, rule) == 0) {
        if (switchPortMapIsEmpty(&inserted) == 0)
            vlanPortsRemove(vlan, &inserted, out, 0);
        *map = before;
        vlanInternalError(out, "SWITCH module add association fault");
        return 0;
    }
    const switchPortMapT d1 = vlanMembersOf(VLAN_DEFAULT_VID);
    if (vlan->isPrivate == 0 && switchPortMapEqual(&d0, &d1) == 0) {
        vlanInternalError(out, "startDefPortMap not equal to endDefPortMap");
        return 0;
    }
    const switchPortMapT v1 = vlanMembers(vlan);
    vlanStpGarpUpdate(vlan, &m, d0, d1, v0, v1, true, 0);
    vlanClassifiedPortsRefresh();
    return 1;
}

uint32_t vlanSubnetRulePortsDelete(vlanRecordT *vlan, const switchPortMapT *ports, uint32_t selector,
                                   uint32_t address, uint32_t out)
{
    const switchPortMapT d0 = vlanMembersOf(VLAN_DEFAULT_VID);
    const switchPortMapT v0 = vlanMembers(vlan);
    const vlanKeyT key = vlanKeyOf(vlan);
    vlanSubnetRuleT *only = selector == VLAN_SELECT_VALUE ? vlanSubnetRuleFind(vlan, address, 0, false) : nullptr;
    for (vlanSubnetRuleT *rule = vlan->subnetRules; rule != nullptr; rule = rule->next) {
        if (selector == VLAN_SELECT_ALL || rule == only)
            ruleRelease_f(key, VLAN_TYPE_SUBNET, rule->rule, ports);
    }
    return unclassifiedLeave_f(vlan, ports, d0, v0, out);
}

uint32_t vlanProtocolRulePortsDelete(vlanRecordT *vlan, const switchPortMapT *ports, uint32_t selector,
                                     const char *text, uint32_t digits, const vlanRuleListT *list, uint32_t out)
{
    const switchPortMapT d0 = vlanMembersOf(VLAN_DEFAULT_VID);
    const switchPortMapT v0 = vlanMembers(vlan);
    const vlanProtocolRuleT *only = nullptr;
    if (selector == VLAN_SELECT_LIST && (list == nullptr || vlanRuleListLargest(list) >= vlanProtocolRuleCount(vlan))) {
        vlanInternalError(out, "index out of range");
        return 0;
    }
    if (selector == VLAN_SELECT_VALUE) {
        vlanAssocProtocolT parsed{};
        if (vlanProtocolValueParse(&parsed, digits, text) == 0) {
            vlanInternalError(out, "invalid protocol specified");
            return 0;
        }
        only = vlanProtocolRuleMatch(vlan, &parsed);
    }
    const vlanKeyT key = vlanKeyOf(vlan);
    uint32_t index = 0;
    for (vlanProtocolRuleT *rule = vlan->protocolRules; rule != nullptr; rule = rule->next, ++index) {
        const bool selected = selector == VLAN_SELECT_ALL || rule == only ||
                              (selector == VLAN_SELECT_LIST && vlanRuleListHas(list, index) != 0);
        if (selected)
            ruleRelease_f(key, VLAN_TYPE_PROTOCOL, rule->rule, ports);
    }
    return unclassifiedLeave_f(vlan, ports, d0, v0, out);
}

uint32_t vlanUnclassifiedPortsGet(const vlanRecordT *vlan, const switchPortMapT *ports, switchPortMapT *result)
{
    *result = switchPortMapT{};
    vlanForEachPort(ports, [&](absPortNumT port) {
        if (switchPortMapIsMember(&vlan->untaggedPorts, port) == 0 || vlanRulesNamePort(vlan, port) != 0)
            return;
        if (vlan->portAssocMap != nullptr && switchPortMapIsMember(vlan->portAssocMap, port) != 0)
            return;
        switchPortMapAddPort(result, port);
    });
    return switchPortMapIsEmpty(result) == 0 ? 1 : 0;
}
