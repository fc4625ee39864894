// The policy-rule manager over the packet processors' policy tables: the
// rules of each device by kind (user), numbered by position within their
// kind, the kinds in ascending order from table index 0; the table is
// rewritten from the changed index on whenever a rule is inserted or
// deleted so that it always holds them in the manager's order.
#include "swmxpcl.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "class.h"
#include "swmxint.h"
#include "switchkit_policy.h"
#include "utlprint.h"

namespace {

constexpr int32_t BAD = -198;
constexpr uint32_t RULE_WORD_DEFAULT = 3;
constexpr uint32_t MAC_BYTES = 6;
constexpr uint8_t VID_HIGH_MASK = 0x0F;
// The kit's user-defined fields of the templates' layer-3 fields: byte 6
// (the IPv6 next header) and byte 40 (the first byte after a 40-byte IPv6
// header).
constexpr uint32_t KIT_L3_BYTE6 = 0x30;
constexpr uint32_t KIT_L3_BYTE40 = 0x33;
constexpr uint32_t L3_BYTE6 = 6;
constexpr uint32_t L3_BYTE40 = 40;

struct kitRuleT {
    uint32_t kind;
    uint32_t packetType;
    std::array<kitPclMatchT, SWITCHKIT_POLICY_MATCHES> matches;
    kitPclActionT action;
};
std::array<std::vector<kitRuleT>, SWMX_MAX_DEVICES> rules_f;
bool fieldsDefined_f = false;

void matchesFromClass_f(const classRuleT &rule, std::array<kitPclMatchT, SWITCHKIT_POLICY_MATCHES> *matches)
{
    uint32_t n = 0;
    if ((rule.layer2Params & CLASS_L2_MACDADDR_SET) != 0) {
        kitPclMatchT &m = (*matches)[n++];
        m = {1, SWITCHKIT_POLICY_FIELD_MAC_DA, {}, {}};
        std::copy(rule.macDAddr, rule.macDAddr + MAC_BYTES, m.value.begin());
        std::fill(m.mask.begin(), m.mask.begin() + MAC_BYTES, 0xFF);
    }
    if ((rule.layer2Params & CLASS_L2_VLAN_SET) != 0) {
        kitPclMatchT &m = (*matches)[n++];
        m = {1, SWITCHKIT_POLICY_FIELD_VID, {static_cast<uint8_t>(rule.vlan >> 8 & VID_HIGH_MASK), static_cast<uint8_t>(rule.vlan)},
             {VID_HIGH_MASK, 0xFF}};
    }
}

// The kit field of a template's match field; false for one the templates
// do not use.
bool kitFieldOf_f(uint32_t field, uint32_t *kitField)
{
    switch (field) {
    case SWMX_PCL_FIELD_DA:
        *kitField = SWITCHKIT_POLICY_FIELD_MAC_DA;
        return true;
    case SWMX_PCL_FIELD_VID:
        *kitField = SWITCHKIT_POLICY_FIELD_VID;
        return true;
    case SWMX_PCL_FIELD_IPV6_NEXT:
        *kitField = KIT_L3_BYTE6;
        return true;
    case SWMX_PCL_FIELD_L3_BYTE40:
        *kitField = KIT_L3_BYTE40;
        return true;
    default:
        return false;
    }
}

// A template's matches; a template on the IPv6 header's fields matches
// IPv6 frames only, any other every frame.
bool matchesFromTemplate_f(const swmxPclTemplateT &info, std::array<kitPclMatchT, SWITCHKIT_POLICY_MATCHES> *matches,
                           uint32_t *packetType)
{
    *packetType = SWITCHKIT_POLICY_PACKET_ANY;
    for (uint32_t i = 0; i < SWMX_PCL_MATCHES; ++i) {
        const swmxPclMatchT &from = info.match[i];
        kitPclMatchT &to = (*matches)[i];
        if (from.inUse == 0)
            continue;
        to.inUse = from.inUse;
        if (!kitFieldOf_f(from.field, &to.field))
            return false;
        if (from.field == SWMX_PCL_FIELD_IPV6_NEXT || from.field == SWMX_PCL_FIELD_L3_BYTE40)
            *packetType = SWITCHKIT_POLICY_PACKET_IPV6;
        std::copy(from.value, from.value + sizeof from.value, to.value.begin());
        std::copy(from.mask, from.mask + sizeof from.mask, to.mask.begin());
    }
    return true;
}

// The user-defined fields the templates match on, once for every device.
void fieldsDefine_f()
{
    if (fieldsDefined_f)
        return;
    pclUserDefinedFieldSet(KIT_L3_BYTE6, SWITCHKIT_ANCHOR_L3, L3_BYTE6, 1);
    pclUserDefinedFieldSet(KIT_L3_BYTE40, SWITCHKIT_ANCHOR_L3, L3_BYTE40, 1);
    fieldsDefined_f = true;
}

// Writes the device's rules from `from` on, and invalidates the one behind
// the last when the table shrank.
int32_t tablesWrite_f(uint8_t device, uint32_t from, bool shrank)
{
    const std::vector<kitRuleT> &rules = rules_f[device];
    for (uint32_t index = from; index < rules.size(); ++index) {
        if (pclRuleWrite(device, index, rules[index].packetType, rules[index].matches, rules[index].action) != GT_OK)
            return SWITCH_ERR_GENERAL;
    }
    if (shrank)
        pclRuleInvalidate(device, static_cast<uint32_t>(rules.size()));
    return SWITCH_OK;
}

// The rules of a kind, and the table index of a kind's rule by position.
uint32_t kindCount_f(const std::vector<kitRuleT> &rules, uint32_t kind)
{
    return static_cast<uint32_t>(
        std::count_if(rules.begin(), rules.end(), [kind](const kitRuleT &rule) { return rule.kind == kind; }));
}

uint32_t tableIndex_f(const std::vector<kitRuleT> &rules, uint32_t kind, uint32_t index)
{
    const auto before =
        std::count_if(rules.begin(), rules.end(), [kind](const kitRuleT &rule) { return rule.kind < kind; });
    return static_cast<uint32_t>(before) + index;
}

}  // namespace

int32_t swmxPclInitialisePclInfo(swmxPclInfoT *info)
{
    if (info == nullptr)
        return BAD;
    *info = swmxPclInfoT{};
    info->ruleWord = RULE_WORD_DEFAULT;
    info->packetCmd = SWMX_PCL_FORWARD;
    return SWITCH_OK;
}

int32_t swmxPclCheckClassifier(uint32_t handle, const classRuleT *rule, const swmxPclCheckT *check)
{
    constexpr uint32_t KNOWN = CLASS_L2_MACDADDR_SET | CLASS_L2_VLAN_SET;
    if (rule == nullptr || check == nullptr || check->kind != SWMX_PCL_CHECK_KIND || rule->layer2Params == 0 ||
        (rule->layer2Params & ~KNOWN) != 0 || rule->layer1RuleType != 0 || rule->layer3RuleType != 0 ||
        rule->layer4RuleType != 0 || rule->specialRuleType != 0) {
        utlPrint(handle, "Classifier rule %u cannot be programmed into the switch hardware\r\n",
                 rule != nullptr ? rule->ruleNumber : 0U);
        return BAD;
    }
    return SWITCH_OK;
}

int32_t swmxPclRuleAdd(swmxDynT *dyn, uint32_t kind, uint32_t index, const swmxPclInfoT *info, uint32_t)
{
    if (dyn == nullptr || kind >= SWMX_PCL_KINDS || info == nullptr || dyn->devNum >= SWMX_MAX_DEVICES)
        return BAD;
    std::vector<kitRuleT> &rules = rules_f[dyn->devNum];
    if (index > kindCount_f(rules, kind) || (info->classRule == nullptr && info->matchInfo == nullptr))
        return BAD;
    if (kindCount_f(rules, kind) >= SWMX_PCL_HWFILTER_RULES)
        return SWMX_PCL_TABLE_FULL;
    fieldsDefine_f();
    kitRuleT rule{};
    rule.kind = kind;
    rule.packetType = SWITCHKIT_POLICY_PACKET_ANY;
    if (info->classRule != nullptr)
        matchesFromClass_f(*info->classRule, &rule.matches);
    else if (!matchesFromTemplate_f(*info->matchInfo, &rule.matches, &rule.packetType))
        return BAD;
    rule.action.mainCmd = info->packetCmd;
    rule.action.copyToCpu = info->mirrorToCpu;
    rule.action.markCmd = info->qosMark;
    rule.action.dp = info->qos[SWMX_PCL_QOS_BANDWIDTH];
    rule.action.tc = info->qos[SWMX_PCL_QOS_QUEUE];
    rule.action.up = info->qos[SWMX_PCL_QOS_PRIORITY];
    const uint32_t at = tableIndex_f(rules, kind, index);
    rules.insert(rules.begin() + at, rule);
    if (tablesWrite_f(static_cast<uint8_t>(dyn->devNum), at, false) != SWITCH_OK) {
        rules.erase(rules.begin() + at);
        tablesWrite_f(static_cast<uint8_t>(dyn->devNum), at, true);
        return BAD;
    }
    return SWITCH_OK;
}

int32_t swmxPclRuleDelete(swmxDynT *dyn, uint32_t kind, uint32_t index)
{
    if (dyn == nullptr || kind >= SWMX_PCL_KINDS || dyn->devNum >= SWMX_MAX_DEVICES)
        return BAD;
    std::vector<kitRuleT> &rules = rules_f[dyn->devNum];
    if (index >= kindCount_f(rules, kind))
        return BAD;
    const uint32_t at = tableIndex_f(rules, kind, index);
    rules.erase(rules.begin() + at);
    return tablesWrite_f(static_cast<uint8_t>(dyn->devNum), at, true);
}

uint32_t swmxPclRuleCount(const swmxDynT *dyn, uint32_t kind)
{
    if (dyn == nullptr || kind >= SWMX_PCL_KINDS || dyn->devNum >= SWMX_MAX_DEVICES)
        return 0;
    return kindCount_f(rules_f[dyn->devNum], kind);
}

void swmxPclDeviceClear(const swmxDynT *dyn)
{
    if (dyn == nullptr || dyn->devNum >= SWMX_MAX_DEVICES)
        return;
    std::vector<kitRuleT> &rules = rules_f[dyn->devNum];
    for (uint32_t index = 0; index < rules.size(); ++index)
        pclRuleInvalidate(static_cast<uint8_t>(dyn->devNum), index);
    rules.clear();
}

void swmxPclClear()
{
    for (std::vector<kitRuleT> &rules : rules_f)
        rules.clear();
    fieldsDefined_f = false;
}
