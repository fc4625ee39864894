// The rule records of a VLAN: subnet and protocol rules kept in their
// lists' order, each with its own port map and rule identifier, found by
// value or by index and freed by selector; the index ranges that select
// rules; the default VLAN's kind-wide associations.
#include <cstdio>
#include <new>

#include "swiprim.h"
#include "vlanint.h"
#include "vlanrule.h"

uint32_t vlanDefaultTypeAssocDone_g = 0;

namespace {

// The order of the protocol list: numeric values (Ethernet II types, SAPs)
// by number, then SNAP by its five bytes, NetWare raw last.
uint64_t protocolOrder_f(const vlanAssocProtocolT &rule)
{
    constexpr uint64_t SNAP_BASE = 1ull << 40;
    constexpr uint64_t RAW = 1ull << 42;
    const uint8_t *v = rule.value;
    switch (rule.encapsulation) {
    case VLAN_ENCAP_ETHII:
        return static_cast<uint64_t>(v[0]) << 8 | v[1];
    case VLAN_ENCAP_SAP:
        return v[0];
    case VLAN_ENCAP_SNAP: {
        uint64_t bytes = 0;
        for (uint32_t i = 0; i < VLAN_PROTOCOL_VALUE_SIZE; ++i)
            bytes = bytes << 8 | v[i];
        return SNAP_BASE + bytes;
    }
    default:
        return RAW;
    }
}

bool protocolMatches_f(const vlanAssocProtocolT &a, const vlanAssocProtocolT &b)
{
    return a.encapsulation == b.encapsulation && protocolOrder_f(a) == protocolOrder_f(b);
}

void subnetFree_f(vlanSubnetRuleT *rule)
{
    if (rule->rule.portMap != nullptr)
        vlanPortMapPut(rule->rule.portMap);
    delete rule;
}

void protocolFree_f(vlanProtocolRuleT *rule)
{
    if (rule->rule.portMap != nullptr)
        vlanPortMapPut(rule->rule.portMap);
    delete rule;
}

// Unlinks and frees every rule of the list that `take` selects (called
// with the rule and its index); the number freed.
template <typename ruleT, typename takeT, typename freeT>
uint32_t listFree_f(ruleT **head, takeT take, freeT release)
{
    uint32_t freed = 0;
    uint32_t index = 0;
    for (ruleT **link = head; *link != nullptr; ++index) {
        ruleT *rule = *link;
        if (take(*rule, index)) {
            *link = rule->next;
            release(rule);
            ++freed;
        } else {
            link = &rule->next;
        }
    }
    return freed;
}

// A new rule record with its own cleared port map; nullptr when either
// cannot be had (nothing kept).
template <typename ruleT>
ruleT *ruleMake_f()
{
    auto *rule = new (std::nothrow) ruleT{};
    switchPortMapT *map = vlanPortMapTake();
    if (rule != nullptr && map != nullptr) {
        rule->rule.portMap = map;
        return rule;
    }
    delete rule;
    if (map != nullptr)
        vlanPortMapPut(map);
    return nullptr;
}

}  // namespace

uint32_t vlanRuleListLargest(const vlanRuleListT *list)
{
    uint32_t largest = 0;
    for (uint32_t i = 0; i + 1 < list->words; i += 2) {
        const uint32_t high = list->pairs[i] > list->pairs[i + 1] ? list->pairs[i] : list->pairs[i + 1];
        if (high > largest)
            largest = high;
    }
    return largest;
}

uint32_t vlanRuleListHas(const vlanRuleListT *list, uint32_t index)
{
    for (uint32_t i = 0; i + 1 < list->words; i += 2) {
        if (list->pairs[i] <= index && index <= list->pairs[i + 1])
            return 1;
    }
    return 0;
}

void vlanRuleListSort(uint32_t *pairs, uint32_t words)
{
    for (uint32_t i = 2; i + 1 < words; i += 2) {
        const uint32_t first = pairs[i];
        const uint32_t last = pairs[i + 1];
        uint32_t j = i;
        for (; j >= 2 && pairs[j - 2] > first; j -= 2) {
            pairs[j] = pairs[j - 2];
            pairs[j + 1] = pairs[j - 1];
        }
        pairs[j] = first;
        pairs[j + 1] = last;
    }
}

uint32_t vlanSubnetRuleCreate(vlanRecordT *vlan, uint32_t address, uint32_t mask)
{
    auto *rule = ruleMake_f<vlanSubnetRuleT>();
    if (rule == nullptr)
        return 0;
    rule->rule = vlanAssocSubnetT{address, mask, rule->rule.portMap, vlanRuleIdCounter_g++};
    vlanSubnetRuleT **link = &vlan->subnetRules;
    while (*link != nullptr && ((*link)->rule.subnet & (*link)->rule.mask) <= (address & mask))
        link = &(*link)->next;
    rule->next = *link;
    *link = rule;
    return 1;
}

uint32_t vlanProtocolRuleCreate(vlanRecordT *vlan, const char *text, uint32_t digits, const char *name)
{
    vlanAssocProtocolT parsed{};
    if (vlanProtocolValueParse(&parsed, digits, text) == 0)
        return 0;
    auto *rule = ruleMake_f<vlanProtocolRuleT>();
    if (rule == nullptr)
        return 0;
    switchPortMapT *map = rule->rule.portMap;
    rule->rule = parsed;
    std::snprintf(rule->rule.name, sizeof rule->rule.name, "%s", name);
    rule->rule.portMap = map;
    rule->rule.ruleIndex = vlanRuleIdCounter_g++;
    const uint64_t order = protocolOrder_f(parsed);
    vlanProtocolRuleT **link = &vlan->protocolRules;
    while (*link != nullptr && protocolOrder_f((*link)->rule) <= order)
        link = &(*link)->next;
    rule->next = *link;
    *link = rule;
    return 1;
}

uint32_t vlanProtocolRuleCount(const vlanRecordT *vlan)
{
    uint32_t count = 0;
    for (const vlanProtocolRuleT *rule = vlan->protocolRules; rule != nullptr; rule = rule->next)
        ++count;
    return count;
}

vlanProtocolRuleT *vlanProtocolRuleAt(const vlanRecordT *vlan, uint32_t index)
{
    vlanProtocolRuleT *rule = vlan->protocolRules;
    for (; rule != nullptr && index != 0; --index)
        rule = rule->next;
    return rule;
}

vlanProtocolRuleT *vlanProtocolRuleMatch(const vlanRecordT *vlan, const vlanAssocProtocolT *key)
{
    for (vlanProtocolRuleT *rule = vlan->protocolRules; rule != nullptr; rule = rule->next) {
        if (protocolMatches_f(rule->rule, *key))
            return rule;
    }
    return nullptr;
}

vlanSubnetRuleT *vlanSubnetRuleFind(const vlanRecordT *vlan, uint32_t address, uint32_t mask, bool exact)
{
    for (vlanSubnetRuleT *rule = vlan->subnetRules; rule != nullptr; rule = rule->next) {
        const uint32_t ruleNet = rule->rule.subnet & rule->rule.mask;
        if (exact ? (address & mask) == ruleNet : (address & rule->rule.mask) == ruleNet)
            return rule;
    }
    return nullptr;
}

uint32_t vlanSubnetRuleFree(vlanRecordT *vlan, uint32_t selector, uint32_t address)
{
    if (selector == VLAN_SELECT_ALL) {
        vlanRulesFree(vlan, VLAN_TYPE_SUBNET);
    } else if (selector == VLAN_SELECT_VALUE) {
        const vlanSubnetRuleT *found = vlanSubnetRuleFind(vlan, address, 0, false);
        if (found == nullptr)
            return 0;
        listFree_f(&vlan->subnetRules, [found](const vlanSubnetRuleT &rule, uint32_t) { return &rule == found; },
                   subnetFree_f);
    } else {
        return 0;
    }
    vlanDefaultTypeAssocSet(vlan, VLAN_TYPE_SUBNET, 0);
    return 1;
}

uint32_t vlanProtocolRuleFree(vlanRecordT *vlan, uint32_t selector, const char *text, uint32_t digits,
                              const vlanRuleListT *list)
{
    if (selector == VLAN_SELECT_ALL) {
        vlanRulesFree(vlan, VLAN_TYPE_PROTOCOL);
    } else if (selector == VLAN_SELECT_LIST) {
        if (list == nullptr || vlanRuleListLargest(list) >= vlanProtocolRuleCount(vlan))
            return 0;
        listFree_f(&vlan->protocolRules,
                   [list](const vlanProtocolRuleT &, uint32_t index) { return vlanRuleListHas(list, index) != 0; },
                   protocolFree_f);
    } else if (selector == VLAN_SELECT_VALUE) {
        vlanAssocProtocolT key{};
        if (vlanProtocolValueParse(&key, digits, text) == 0)
            return 0;
        const vlanProtocolRuleT *found = vlanProtocolRuleMatch(vlan, &key);
        if (found == nullptr)
            return 0;
        listFree_f(&vlan->protocolRules,
                   [found](const vlanProtocolRuleT &rule, uint32_t) { return &rule == found; }, protocolFree_f);
    } else {
        return 0;
    }
    vlanDefaultTypeAssocSet(vlan, VLAN_TYPE_PROTOCOL, 0);
    return 1;
}

void vlanRulesFree(vlanRecordT *vlan, uint32_t kind)
{
    if (kind == VLAN_TYPE_SUBNET)
        listFree_f(&vlan->subnetRules, [](const vlanSubnetRuleT &, uint32_t) { return true; }, subnetFree_f);
    else if (kind == VLAN_TYPE_PROTOCOL)
        listFree_f(&vlan->protocolRules, [](const vlanProtocolRuleT &, uint32_t) { return true; }, protocolFree_f);
}

void vlanDefaultTypeAssocSet(vlanRecordT *vlan, uint32_t kind, uint32_t add)
{
    if (vlan == nullptr || vlan->vid != VLAN_DEFAULT_VID)
        return;
    const vlanKeyT key = vlanKeyOf(vlan);
    const vlanAssocT assoc{kind, nullptr};
    if (add != 0)
        switchVlanAddAssoc(&key, &assoc);
    else
        switchVlanDeleteAssoc(&key, &assoc);
}
