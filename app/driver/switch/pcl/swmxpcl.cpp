// The policy-rule manager over the packet processors' policy tables: the
// rules of each device by kind (user), numbered by position within their
// kind, the kinds in ascending order from table index 0, each rule as many
// table entries as its chain has records. The table is rewritten from the
// changed index on whenever a rule is inserted or deleted, in the order
// that keeps every other rule in the table meanwhile, so that it always
// holds them in the manager's order. The user-defined fields of the match
// fields are defined in the kit once, before the first rule.
#include "swmxpcl.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "swmxint.h"
#include "switchkit_policy.h"

namespace {

constexpr int32_t BAD = -198;
constexpr uint32_t RULE_WORD_DEFAULT = 3;
// Codes of the processor's flags and fields that need more than their bytes.
constexpr uint32_t CODE_ROUTED = 0;
constexpr uint32_t CODE_INLIF = 1;
constexpr uint32_t CODE_MAC_DA_KNOWN = 3;
constexpr uint32_t CODE_IPV4_HEADER_LENGTH = 19;
constexpr uint32_t CODE_IPV4_FLAGS = 21;
constexpr uint32_t CODE_TCP_FLAGS = 27;
constexpr uint32_t CODE_IPX_FIRST = 28;
constexpr uint32_t CODE_IPX_LAST = 31;
constexpr uint32_t CODE_IPV6_TCP_FLAGS = 41;
constexpr uint32_t CODE_L2_LAST = 12;
constexpr uint32_t CODE_UDF_FIRST = 8;
constexpr uint32_t MAC_DA_TYPES = 4;

using kitMatchesT = std::array<kitPclMatchT, SWITCHKIT_POLICY_MATCHES>;

static_assert(SWMX_PCL_MAX_MATCH_FIELDS == SWITCHKIT_POLICY_MATCHES);
static_assert(SWMX_PCL_ANCHOR_L2 == SWITCHKIT_ANCHOR_L2 && SWMX_PCL_ANCHOR_L3 == SWITCHKIT_ANCHOR_L3 &&
              SWMX_PCL_ANCHOR_L4 == SWITCHKIT_ANCHOR_L4 && SWMX_PCL_ANCHOR_L5 == SWITCHKIT_ANCHOR_L5);
static_assert(SWMX_PCL_KIT_MAC_DA == SWITCHKIT_POLICY_FIELD_MAC_DA && SWMX_PCL_KIT_MAC_SA == SWITCHKIT_POLICY_FIELD_MAC_SA &&
              SWMX_PCL_KIT_MAC_FIRST_ETHERTYPE == SWITCHKIT_POLICY_FIELD_ETHERTYPE &&
              SWMX_PCL_KIT_ROUTED_OR_BRIDGED == SWITCHKIT_POLICY_FIELD_ROUTED &&
              SWMX_PCL_KIT_MAC_DA_KNOWN == SWITCHKIT_POLICY_FIELD_DA_KNOWN &&
              SWMX_PCL_KIT_MAC_DA_TYPE == SWITCHKIT_POLICY_FIELD_DA_TYPE && SWMX_PCL_KIT_VID == SWITCHKIT_POLICY_FIELD_VID &&
              SWMX_PCL_KIT_INLIF_INDEX == SWITCHKIT_POLICY_FIELD_INLIF);

struct kitRuleT {
    uint32_t packetType;  // SWITCHKIT_POLICY_PACKET_*
    kitMatchesT matches;
};
struct ruleT {
    uint32_t kind;
    kitPclActionT action;
    std::vector<kitRuleT> entries;  // the table entries, in chain order
};
std::array<std::vector<ruleT>, SWMX_MAX_DEVICES> rules_f;
bool fieldsDefined_f = false;

// The number a slot of a processor flag holds in its first four bytes, in
// frame order like every value.
uint32_t numberOf_f(const uint8_t *bytes)
{
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

// A kit field of no width compared whole against a number (the kit's in
// host order).
void numberSet_f(uint32_t number, kitPclMatchT *m)
{
    const uint32_t all = 0xFFFFFFFF;
    std::memcpy(m->value.data(), &number, sizeof number);
    std::memcpy(m->mask.data(), &all, sizeof all);
}

// The kit match of a match-field slot: the code's kit field with its key
// bytes (a number for the processor's flags), the bits a field leaves out
// of its byte cleared from the mask; false for a code outside the table.
bool kitMatchOf_f(const pclMatchFieldT &slot, kitPclMatchT *m)
{
    if (slot.fieldType >= SWMX_PCL_FIELD_CODES)
        return false;
    const pclFieldTypeMapEntryT &entry = pclFieldTypeMap[slot.fieldType];
    *m = kitPclMatchT{1, entry.kitField, {}, {}};
    const uint32_t number = numberOf_f(slot.value);
    switch (slot.fieldType) {
    case CODE_ROUTED:
        numberSet_f(number == 1 ? 1 : 0, m);
        return true;
    case SWMX_PCL_CODE_MAC_DA_TYPE:
        numberSet_f(number < MAC_DA_TYPES ? number : 0, m);
        return true;
    case CODE_MAC_DA_KNOWN:
        // The slot's 0 is a known destination.
        numberSet_f(number == 0 ? 1 : 0, m);
        return true;
    case CODE_INLIF: {
        const uint32_t mask = numberOf_f(slot.mask);
        m->value = {static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number)};
        m->mask = {static_cast<uint8_t>(mask >> 8), static_cast<uint8_t>(mask)};
        return true;
    }
    default:
        break;
    }
    std::copy(slot.value, slot.value + entry.width, m->value.begin());
    std::copy(slot.mask, slot.mask + entry.width, m->mask.begin());
    switch (slot.fieldType) {
    case SWMX_PCL_CODE_VID:
        m->mask[0] &= 0x0F;
        break;
    case CODE_IPV4_HEADER_LENGTH:
        m->mask[0] &= 0x0F;
        break;
    case CODE_IPV4_FLAGS:
        m->mask[0] &= 0xE0;
        break;
    case CODE_TCP_FLAGS:
    case CODE_IPV6_TCP_FLAGS:
        m->mask[0] &= 0x3F;
        break;
    default:
        break;
    }
    return true;
}

// The kit's packet type of a record: an other-Ethernet rule on layer-2
// fields applies to IPv4 and IPv6 frames as well, unless it also matches
// IPX fields; a default rule matches every frame.
uint32_t kitPacketTypeOf_f(const pclRuleInfoT &record, uint32_t used)
{
    switch (record.packetType) {
    case SWMX_PCL_PACKET_IPV4:
        return SWITCHKIT_POLICY_PACKET_IPV4;
    case SWMX_PCL_PACKET_IPV6:
        return SWITCHKIT_POLICY_PACKET_IPV6;
    case SWMX_PCL_PACKET_ETHERNET: {
        bool layer2 = false;
        for (uint32_t n = 0; n < used; ++n) {
            const uint32_t code = record.matchInfo[n].fieldType;
            if (code >= CODE_IPX_FIRST && code <= CODE_IPX_LAST)
                return SWITCHKIT_POLICY_PACKET_ETHERNET;
            layer2 = layer2 || code <= CODE_L2_LAST;
        }
        return layer2 ? SWITCHKIT_POLICY_PACKET_ANY : SWITCHKIT_POLICY_PACKET_ETHERNET;
    }
    default:
        return SWITCHKIT_POLICY_PACKET_ANY;
    }
}

// The table entry of a record; false for a packet type or code the table
// cannot hold.
bool kitRuleOf_f(const pclRuleInfoT &record, kitRuleT *rule)
{
    if (record.packetType > SWMX_PCL_PACKET_DEFAULT)
        return false;
    *rule = kitRuleT{};
    uint32_t used = 0;
    if (record.packetType != SWMX_PCL_PACKET_DEFAULT) {
        for (; used < SWMX_PCL_MAX_MATCH_FIELDS && record.matchInfo[used].valid != 0; ++used) {
            if (!kitMatchOf_f(record.matchInfo[used], &rule->matches[used]))
                return false;
        }
    }
    rule->packetType = kitPacketTypeOf_f(record, used);
    return true;
}

// The user-defined fields of every match-field code, once for every device.
void fieldsDefine_f()
{
    if (fieldsDefined_f)
        return;
    for (uint32_t code = CODE_UDF_FIRST; code < SWMX_PCL_FIELD_CODES; ++code) {
        const pclFieldTypeMapEntryT &entry = pclFieldTypeMap[code];
        pclUserDefinedFieldSet(entry.kitField, entry.anchor, entry.offset, entry.width);
    }
    fieldsDefined_f = true;
}

uint32_t entryCount_f(const std::vector<ruleT> &rules, size_t end)
{
    uint32_t n = 0;
    for (size_t r = 0; r < end; ++r)
        n += static_cast<uint32_t>(rules[r].entries.size());
    return n;
}

// Writes the table entry at an index; false when the kit refuses it.
bool entryWrite_f(uint8_t device, uint32_t index, const ruleT &rule, const kitRuleT &entry)
{
    return pclRuleWrite(device, index, entry.packetType, entry.matches, rule.action) == GT_OK;
}

// The device's table entries from `from` on, as the rules now are, after
// `moved` entries were inserted there (positive) or deleted (negative);
// the entries past the new end are invalidated. An insertion is written
// from the end down and a deletion from `from` up, so that each rule stays
// in the table, in order, until its new place is written.
bool tableWrite_f(uint8_t device, uint32_t from, int32_t moved)
{
    const std::vector<ruleT> &rules = rules_f[device];
    std::vector<std::pair<const ruleT *, const kitRuleT *>> flat;
    for (const ruleT &rule : rules)
        for (const kitRuleT &entry : rule.entries)
            flat.emplace_back(&rule, &entry);
    const auto end = static_cast<uint32_t>(flat.size());
    bool written = true;
    if (moved > 0) {
        for (uint32_t index = end; index-- > from;)
            written = entryWrite_f(device, index, *flat[index].first, *flat[index].second) && written;
    } else {
        for (uint32_t index = from; index < end; ++index)
            written = entryWrite_f(device, index, *flat[index].first, *flat[index].second) && written;
        const uint32_t oldEnd = end + static_cast<uint32_t>(-moved);
        for (uint32_t index = end; index < oldEnd; ++index)
            pclRuleInvalidate(device, index);
    }
    return written;
}

// The rules of a kind, and the place of a kind's rule by position.
uint32_t kindCount_f(const std::vector<ruleT> &rules, uint32_t kind)
{
    return static_cast<uint32_t>(
        std::count_if(rules.begin(), rules.end(), [kind](const ruleT &rule) { return rule.kind == kind; }));
}

size_t rulePlace_f(const std::vector<ruleT> &rules, uint32_t kind, uint32_t index)
{
    const auto before = std::count_if(rules.begin(), rules.end(), [kind](const ruleT &rule) { return rule.kind < kind; });
    return static_cast<size_t>(before) + index;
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

int32_t swmxPclRuleAdd(swmxDynT *dyn, uint32_t kind, uint32_t index, const swmxPclInfoT *info, uint32_t)
{
    if (dyn == nullptr || kind >= SWMX_PCL_KINDS || info == nullptr || info->ruleChain == nullptr ||
        dyn->devNum >= SWMX_MAX_DEVICES)
        return BAD;
    std::vector<ruleT> &rules = rules_f[dyn->devNum];
    if (index > kindCount_f(rules, kind))
        return BAD;
    ruleT rule{};
    rule.kind = kind;
    for (const pclRuleInfoT *record = info->ruleChain; record != nullptr; record = record->next) {
        kitRuleT entry{};
        if (!kitRuleOf_f(*record, &entry))
            return BAD;
        rule.entries.push_back(entry);
    }
    if (kindCount_f(rules, kind) >= SWMX_PCL_HWFILTER_RULES ||
        entryCount_f(rules, rules.size()) + rule.entries.size() > SWITCHKIT_POLICY_RULES)
        return SWMX_PCL_TABLE_FULL;
    fieldsDefine_f();
    rule.action.mainCmd = info->packetCmd;
    rule.action.copyToCpu = info->mirrorToCpu;
    rule.action.markCmd = info->qosMark;
    rule.action.dp = info->qos[SWMX_PCL_QOS_BANDWIDTH];
    rule.action.tc = info->qos[SWMX_PCL_QOS_QUEUE];
    rule.action.up = info->qos[SWMX_PCL_QOS_PRIORITY];
    const size_t place = rulePlace_f(rules, kind, index);
    const uint32_t from = entryCount_f(rules, place);
    const auto moved = static_cast<int32_t>(rule.entries.size());
    rules.insert(rules.begin() + static_cast<std::ptrdiff_t>(place), rule);
    const auto device = static_cast<uint8_t>(dyn->devNum);
    if (!tableWrite_f(device, from, moved)) {
        rules.erase(rules.begin() + static_cast<std::ptrdiff_t>(place));
        tableWrite_f(device, from, -moved);
        return BAD;
    }
    return SWITCH_OK;
}

int32_t swmxPclRuleDelete(swmxDynT *dyn, uint32_t kind, uint32_t index)
{
    if (dyn == nullptr || kind >= SWMX_PCL_KINDS || dyn->devNum >= SWMX_MAX_DEVICES)
        return BAD;
    std::vector<ruleT> &rules = rules_f[dyn->devNum];
    if (index >= kindCount_f(rules, kind))
        return BAD;
    const size_t place = rulePlace_f(rules, kind, index);
    const uint32_t from = entryCount_f(rules, place);
    const auto moved = static_cast<int32_t>(rules[place].entries.size());
    rules.erase(rules.begin() + static_cast<std::ptrdiff_t>(place));
    return tableWrite_f(static_cast<uint8_t>(dyn->devNum), from, -moved) ? SWITCH_OK : BAD;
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
    std::vector<ruleT> &rules = rules_f[dyn->devNum];
    const uint32_t entries = entryCount_f(rules, rules.size());
    for (uint32_t index = 0; index < entries; ++index)
        pclRuleInvalidate(static_cast<uint8_t>(dyn->devNum), index);
    rules.clear();
}

void swmxPclClear()
{
    for (std::vector<ruleT> &rules : rules_f)
        rules.clear();
    fieldsDefined_f = false;
}
