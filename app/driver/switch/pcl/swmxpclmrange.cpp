// Port range expansion: a policy entry matches a port under a value and a
// mask, so a rule with a TCP or UDP port range becomes a chain of rule info
// records, one for each pair of aligned destination and source blocks that
// together cover the ranges exactly. The conversion leaves each range as a
// placeholder slot (first port as value, last port as mask; over IPv6 a
// pair of one-byte slots, high byte first) which each record of the chain
// gets its own block in.
#include <cstdint>
#include <new>

#include "class.h"
#include "mono.h"
#include "switrace.h"
#include "swmxpclm.h"
#include "swmxpclmint.h"

namespace {

constexpr uint32_t PORT_SPAN_ALL = 0xFFFF;
constexpr uint32_t PORT_MAX = 0xFFFF;
constexpr uint32_t ASSERT_FATAL = 1;
constexpr uint16_t RULE_INDEX_NONE = 0xFFFF;
constexpr uint32_t ID_NONE = 0xFFFFFFFF;
constexpr uint32_t CODE_IPV6_SPORT_LOW = 38;
constexpr uint32_t CODE_IPV6_DPORT_HIGH = 39;
constexpr uint32_t CODE_IPV6_DPORT_LOW = 40;

// One side's range: its first and last port, the codes of its placeholder
// (a second code for the low byte behind an IPv6 header) and its blocks.
struct rangeT {
    bool present;
    uint32_t start;
    uint32_t end;
    uint32_t code;
    uint32_t lowCode;
    swmxPclPortPrefixT *prefixes;
};

template <typename recordT> recordT *allocate_f(uint32_t line)
{
    auto *record = new (std::nothrow) recordT{};
    if (record == nullptr)
        monoAppAssertFail(ASSERT_FATAL, SWMX_PCLM_SOURCE, line);
    return record;
}

void prefixesFree_f(swmxPclPortPrefixT *prefix)
{
    while (prefix != nullptr) {
        swmxPclPortPrefixT *next = prefix->next;
        delete prefix;
        prefix = next;
    }
}

uint32_t word16Get_f(const uint8_t *bytes)
{
    return static_cast<uint32_t>(bytes[0]) << 8 | bytes[1];
}

void word16Set_f(uint8_t *bytes, uint32_t word)
{
    bytes[0] = static_cast<uint8_t>(word >> 8);
    bytes[1] = static_cast<uint8_t>(word);
}

// The placeholder of a range over IPv4: one two-byte slot.
bool ipv4Placeholder_f(const pclMatchFieldT &slot, const rangeT &range)
{
    return slot.fieldType == range.code && word16Get_f(slot.value) == range.start &&
           word16Get_f(slot.mask) == range.end;
}

// Behind an IPv6 header: the high-byte slot and the low-byte slot after it.
bool ipv6Placeholder_f(const pclMatchFieldT *slots, uint32_t n, const rangeT &range)
{
    if (n + 1 >= SWMX_PCL_MAX_MATCH_FIELDS)
        return false;
    const pclMatchFieldT &high = slots[n];
    const pclMatchFieldT &low = slots[n + 1];
    return high.fieldType == range.code && high.value[0] == (range.start >> 8 & 0xFF) &&
           high.mask[0] == (range.end >> 8 & 0xFF) && low.fieldType == range.lowCode &&
           low.value[0] == (range.start & 0xFF) && low.mask[0] == (range.end & 0xFF);
}

// Rewrites the placeholder at slot n with the block if it is the range's;
// true when it was.
bool blockPlace_f(pclMatchFieldT *slots, uint32_t n, bool ipv4, const rangeT &range, const swmxPclPortPrefixT &block)
{
    if (ipv4) {
        if (!ipv4Placeholder_f(slots[n], range))
            return false;
        word16Set_f(slots[n].value, block.value);
        word16Set_f(slots[n].mask, block.mask);
        return true;
    }
    if (!ipv6Placeholder_f(slots, n, range))
        return false;
    slots[n].value[0] = static_cast<uint8_t>(block.value >> 8);
    slots[n].mask[0] = static_cast<uint8_t>(block.mask >> 8);
    slots[n + 1].value[0] = static_cast<uint8_t>(block.value);
    slots[n + 1].mask[0] = static_cast<uint8_t>(block.mask);
    return true;
}

// A clone's slots with one block of each present range: with both ranges
// every slot is looked at, with one the first placeholder found is taken.
void slotsRewrite_f(pclMatchFieldT *slots, bool ipv4, const rangeT &destination,
                    const swmxPclPortPrefixT *destinationBlock, const rangeT &source,
                    const swmxPclPortPrefixT *sourceBlock)
{
    const bool both = destinationBlock != nullptr && sourceBlock != nullptr;
    for (uint32_t n = 0; n < SWMX_PCL_MAX_MATCH_FIELDS; ++n) {
        if (destinationBlock != nullptr && blockPlace_f(slots, n, ipv4, destination, *destinationBlock)) {
            if (!both)
                return;
            continue;
        }
        if (sourceBlock != nullptr && blockPlace_f(slots, n, ipv4, source, *sourceBlock) && !both)
            return;
    }
}

// The rule's range of one side, its blocks made; false for a range that
// runs backwards or past the last port.
bool rangeMake_f(bool present, uint32_t start, uint32_t end, uint32_t code, uint32_t lowCode, rangeT *range)
{
    *range = rangeT{present, start, end, code, lowCode, nullptr};
    if (!present)
        return true;
    if (start > end || end > PORT_MAX) {
        switchTraceError("swmxPclExpandPortRanges: (%u) port range %u-%u is not valid\r\n", __LINE__, start, end);
        return false;
    }
    swmxPclPortRangeToPrefixList(start, end, PORT_SPAN_ALL, &range->prefixes);
    return true;
}

}  // namespace

pclRuleInfoT *swmxPclRuleInfoCreate()
{
    pclRuleInfoT *record = allocate_f<pclRuleInfoT>(__LINE__);
    record->mgmtPclRuleIndex = RULE_INDEX_NONE;
    record->pssPclId = ID_NONE;
    record->pssPclRuleIndex = ID_NONE;
    record->actionId = ID_NONE;
    record->pssProfileId = ID_NONE;
    record->packetType = SWMX_PCL_PACKET_DEFAULT;
    return record;
}

pclRuleInfoT *swmxPclRuleInfoClone(const pclRuleInfoT *record)
{
    pclRuleInfoT *clone = allocate_f<pclRuleInfoT>(__LINE__);
    *clone = *record;
    clone->next = nullptr;
    clone->newUserRule = 0;
    return clone;
}

void swmxPclRuleInfoChainFree(pclRuleInfoT *first)
{
    while (first != nullptr) {
        pclRuleInfoT *next = first->next;
        delete first;
        first = next;
    }
}

void swmxPclPortRangeToPrefixList(uint32_t start, uint32_t end, uint32_t span, swmxPclPortPrefixT **head)
{
    while (end - start < span)
        span >>= 1;
    if ((start & span) != 0 || (span & ~end) != 0) {
        swmxPclPortRangeToPrefixList(start, start | span, span, head);
        swmxPclPortRangeToPrefixList((start | span) + 1, end, span, head);
        return;
    }
    swmxPclPortPrefixT *prefix = allocate_f<swmxPclPortPrefixT>(__LINE__);
    *prefix = swmxPclPortPrefixT{*head, start, PORT_SPAN_ALL - span};
    *head = prefix;
}

int32_t swmxPclExpandPortRanges(const classRuleT *classifierPt, pclRuleInfoT **ruleInfo, uint32_t *recordCount)
{
    if (classifierPt == nullptr || ruleInfo == nullptr || *ruleInfo == nullptr || recordCount == nullptr)
        return SWMX_PCL_BAD_ARGUMENT;
    const classRuleT &rule = *classifierPt;
    const uint32_t params = rule.layer4Params;
    bool destinationRange = false;
    bool sourceRange = false;
    if (rule.layer4RuleType == CLASS_RULE_L4_TCP_TYPE) {
        destinationRange = (params & CLASS_L4_TCP_DPORT_RANGE_SET) != 0;
        sourceRange = (params & CLASS_L4_TCP_SPORT_RANGE_SET) != 0;
    } else if (rule.layer4RuleType == CLASS_RULE_L4_UDP_TYPE) {
        destinationRange = (params & CLASS_L4_UDP_DPORT_RANGE_SET) != 0;
        sourceRange = (params & CLASS_L4_UDP_SPORT_RANGE_SET) != 0;
    }
    if (!destinationRange && !sourceRange)
        return SWMX_PCL_NOTHING_TO_DO;
    const bool ipv4 = rule.layer3RuleType == CLASS_RULE_L3_IP_TYPE;
    rangeT destination{};
    rangeT source{};
    if (!rangeMake_f(destinationRange, rule.l4DPort, rule.l4DPortEnd,
                     ipv4 ? SWMX_PCL_CODE_L4_DPORT : CODE_IPV6_DPORT_HIGH, CODE_IPV6_DPORT_LOW, &destination))
        return SWMX_PCL_BAD_ARGUMENT;
    if (!rangeMake_f(sourceRange, rule.l4SPort, rule.l4SPortEnd,
                     ipv4 ? SWMX_PCL_CODE_L4_SPORT : SWMX_PCL_CODE_L3_BYTE40, CODE_IPV6_SPORT_LOW, &source)) {
        prefixesFree_f(destination.prefixes);
        return SWMX_PCL_BAD_ARGUMENT;
    }
    // A side without a range takes part as one empty block.
    const swmxPclPortPrefixT none{nullptr, 0, 0};
    const swmxPclPortPrefixT *destinationFirst = destinationRange ? destination.prefixes : &none;
    const swmxPclPortPrefixT *sourceFirst = sourceRange ? source.prefixes : &none;
    pclRuleInfoT *chain = nullptr;
    uint32_t count = 0;
    for (const swmxPclPortPrefixT *d = destinationFirst; d != nullptr; d = d->next) {
        for (const swmxPclPortPrefixT *s = sourceFirst; s != nullptr; s = s->next) {
            pclRuleInfoT *clone = swmxPclRuleInfoClone(*ruleInfo);
            slotsRewrite_f(clone->matchInfo, ipv4, destination, destinationRange ? d : nullptr, source,
                           sourceRange ? s : nullptr);
            clone->next = chain;
            chain = clone;
            ++count;
        }
    }
    prefixesFree_f(destination.prefixes);
    prefixesFree_f(source.prefixes);
    delete *ruleInfo;
    *ruleInfo = chain;
    *recordCount = count;
    return SWMX_PCL_OK;
}
