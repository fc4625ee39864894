// Port range expansion: the chain of blocks a rule's port ranges become
// must cover each range exactly, with no port twice, in the fewest aligned
// blocks, checked against a brute-force walk over every port.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "class.h"
#include "swmxpclm.h"
#include "swmxpclmint.h"

namespace {

struct blockT {
    uint32_t value;
    uint32_t mask;
};

uint32_t word16_f(const uint8_t *bytes)
{
    return static_cast<uint32_t>(bytes[0]) << 8 | bytes[1];
}

// The port ranges of a rule; a side that is not present has none.
struct rangesT {
    bool destination;
    uint32_t dStart, dEnd;
    bool source;
    uint32_t sStart, sEnd;
};

// A rule of layer-3 type l3 and layer-4 type l4 with the ranges.
classRuleT Rule(uint32_t l3, uint32_t l4, const rangesT &r)
{
    classRuleT rule{};
    rule.ruleNumber = 7;
    rule.layer3RuleType = l3;
    rule.layer4RuleType = l4;
    const bool tcp = l4 == CLASS_RULE_L4_TCP_TYPE;
    if (r.destination)
        rule.layer4Params |= tcp ? CLASS_L4_TCP_DPORT_RANGE_SET : CLASS_L4_UDP_DPORT_RANGE_SET;
    if (r.source)
        rule.layer4Params |= tcp ? CLASS_L4_TCP_SPORT_RANGE_SET : CLASS_L4_UDP_SPORT_RANGE_SET;
    rule.l4DPort = r.dStart;
    rule.l4DPortEnd = r.dEnd;
    rule.l4SPort = r.sStart;
    rule.l4SPortEnd = r.sEnd;
    return rule;
}

void Slot(pclMatchFieldT *slot, uint32_t code, uint32_t value, uint32_t mask, uint32_t width)
{
    *slot = pclMatchFieldT{1, code, 0, {}, {}};
    if (width == 2) {
        slot->value[0] = static_cast<uint8_t>(value >> 8);
        slot->value[1] = static_cast<uint8_t>(value);
        slot->mask[0] = static_cast<uint8_t>(mask >> 8);
        slot->mask[1] = static_cast<uint8_t>(mask);
    } else {
        slot->value[0] = static_cast<uint8_t>(value);
        slot->mask[0] = static_cast<uint8_t>(mask);
    }
}

// The record the conversion leaves for an IPv4 rule: a MAC slot, then the
// source placeholder, then the destination one.
pclRuleInfoT *Ipv4Record(const rangesT &r)
{
    pclRuleInfoT *record = swmxPclRuleInfoCreate();
    record->userId = 4;
    record->userIndex = 33;
    record->newUserRule = 1;
    record->packetType = SWMX_PCL_PACKET_IPV4;
    uint32_t n = 0;
    Slot(&record->matchInfo[n++], SWMX_PCL_CODE_MAC_DA, 0x02, 0xFF, 1);
    if (r.source)
        Slot(&record->matchInfo[n++], SWMX_PCL_CODE_L4_SPORT, r.sStart, r.sEnd, 2);
    if (r.destination)
        Slot(&record->matchInfo[n++], SWMX_PCL_CODE_L4_DPORT, r.dStart, r.dEnd, 2);
    return record;
}

// The greedy cover: from the first port, the largest aligned block that
// stays within the range. Its length is the least number of blocks.
uint32_t LeastBlocks(uint32_t start, uint32_t end)
{
    uint32_t count = 0;
    for (uint32_t p = start; p <= end; ++count) {
        uint32_t size = 1;
        while ((p & (size * 2 - 1)) == 0 && p + size * 2 - 1 <= end && size < 0x10000)
            size *= 2;
        p += size;
    }
    return count;
}

// Every port inside the range is covered by exactly one block, every port
// outside by none; the blocks are as few as can be.
void ExpectExactCover(const std::vector<blockT> &blocks, uint32_t start, uint32_t end)
{
    for (uint32_t p = 0; p <= 0xFFFF; ++p) {
        uint32_t hits = 0;
        for (const blockT &b : blocks)
            hits += (p & b.mask) == b.value ? 1 : 0;
        ASSERT_EQ(hits, p >= start && p <= end ? 1U : 0U) << "port " << p << " of " << start << "-" << end;
    }
    EXPECT_EQ(blocks.size(), LeastBlocks(start, end)) << start << "-" << end;
}

struct chainT {
    std::vector<pclRuleInfoT *> records;
    ~chainT()
    {
        if (!records.empty())
            swmxPclRuleInfoChainFree(records.front());
    }
};

chainT Expand(const classRuleT &rule, pclRuleInfoT *record, uint32_t *count)
{
    chainT chain;
    EXPECT_EQ(swmxPclExpandPortRanges(&rule, &record, count), 0);
    for (pclRuleInfoT *r = record; r != nullptr; r = r->next)
        chain.records.push_back(r);
    return chain;
}

TEST(SwmxPclExpand, OneRangeIsCoveredExactlyInAscendingBlocks)
{
    const std::pair<uint32_t, uint32_t> ranges[] = {
        {0, 65535}, {1, 1}, {1000, 1100}, {1023, 1024}, {65534, 65535}, {1, 3}, {1000, 2000}, {1024, 65535}, {0, 0}};
    for (const auto &[start, end] : ranges) {
        for (const bool destination : {true, false}) {
            const rangesT r{destination, start, end, !destination, start, end};
            const classRuleT rule = Rule(CLASS_RULE_L3_IP_TYPE, CLASS_RULE_L4_TCP_TYPE, r);
            uint32_t count = 0;
            chainT chain = Expand(rule, Ipv4Record(r), &count);
            ASSERT_EQ(chain.records.size(), count);
            std::vector<blockT> blocks;
            for (const pclRuleInfoT *record : chain.records) {
                const pclMatchFieldT &slot = record->matchInfo[1];
                ASSERT_EQ(slot.fieldType, destination ? SWMX_PCL_CODE_L4_DPORT : SWMX_PCL_CODE_L4_SPORT);
                blocks.push_back({word16_f(slot.value), word16_f(slot.mask)});
                EXPECT_EQ(record->matchInfo[0].fieldType, SWMX_PCL_CODE_MAC_DA);
                EXPECT_EQ(record->userIndex, 33U);
                EXPECT_EQ(record->newUserRule, 0U);
            }
            for (size_t n = 1; n < blocks.size(); ++n)
                EXPECT_LT(blocks[n - 1].value, blocks[n].value) << start << "-" << end;
            ExpectExactCover(blocks, start, end);
            EXPECT_EQ(chain.records.back()->next, nullptr);
        }
    }
}

TEST(SwmxPclExpand, TheWholeRangeIsOneAnyPortBlock)
{
    const rangesT r{true, 0, 65535, false, 0, 0};
    uint32_t count = 0;
    chainT chain = Expand(Rule(CLASS_RULE_L3_IP_TYPE, CLASS_RULE_L4_UDP_TYPE, r), Ipv4Record(r), &count);
    ASSERT_EQ(count, 1U);
    EXPECT_EQ(word16_f(chain.records[0]->matchInfo[1].value), 0U);
    EXPECT_EQ(word16_f(chain.records[0]->matchInfo[1].mask), 0U);
}

// Both ranges of one rule: one record per pair of blocks, destination
// blocks ascending and within each the source blocks ascending; each pair
// of ports inside both ranges matches exactly one record.
TEST(SwmxPclExpand, BothRangesOfOneRuleGiveEveryPairOfBlocksOnce)
{
    for (const uint32_t l4 : {CLASS_RULE_L4_TCP_TYPE, CLASS_RULE_L4_UDP_TYPE}) {
        const rangesT r{true, 1000, 1100, true, 1023, 1024};
        uint32_t count = 0;
        chainT chain = Expand(Rule(CLASS_RULE_L3_IP_TYPE, l4, r), Ipv4Record(r), &count);
        ASSERT_EQ(count, LeastBlocks(1000, 1100) * LeastBlocks(1023, 1024));
        ASSERT_EQ(chain.records.size(), count);
        std::vector<std::pair<blockT, blockT>> pairs;
        for (const pclRuleInfoT *record : chain.records)
            pairs.push_back({{word16_f(record->matchInfo[2].value), word16_f(record->matchInfo[2].mask)},
                             {word16_f(record->matchInfo[1].value), word16_f(record->matchInfo[1].mask)}});
        for (size_t n = 1; n < pairs.size(); ++n) {
            const bool sameDestination = pairs[n].first.value == pairs[n - 1].first.value;
            EXPECT_TRUE(sameDestination ? pairs[n].second.value > pairs[n - 1].second.value
                                        : pairs[n].first.value > pairs[n - 1].first.value)
                << n;
        }
        for (uint32_t d = 990; d <= 1110; ++d) {
            for (uint32_t s = 1015; s <= 1030; ++s) {
                uint32_t hits = 0;
                for (const auto &[db, sb] : pairs)
                    hits += (d & db.mask) == db.value && (s & sb.mask) == sb.value ? 1 : 0;
                ASSERT_EQ(hits, d >= 1000 && d <= 1100 && s >= 1023 && s <= 1024 ? 1U : 0U) << d << " " << s;
            }
        }
    }
}

// Behind an IPv6 header a range is a pair of one-byte slots (high byte,
// then low byte); each record's pair carries one block.
TEST(SwmxPclExpand, AnIpv6RangeRewritesItsPairOfByteSlots)
{
    const rangesT r{true, 1000, 1100, false, 0, 0};
    pclRuleInfoT *record = swmxPclRuleInfoCreate();
    Slot(&record->matchInfo[0], SWMX_PCL_CODE_IPV6_NEXT_HEADER, 6, 0xFF, 1);
    Slot(&record->matchInfo[1], 39, 1000 >> 8, 1100 >> 8, 1);
    Slot(&record->matchInfo[2], 40, 1000 & 0xFF, 1100 & 0xFF, 1);
    uint32_t count = 0;
    chainT chain = Expand(Rule(CLASS_RULE_L3_IPV6_TYPE, CLASS_RULE_L4_TCP_TYPE, r), record, &count);
    std::vector<blockT> blocks;
    for (const pclRuleInfoT *c : chain.records) {
        const pclMatchFieldT *slots = c->matchInfo;
        blocks.push_back({static_cast<uint32_t>(slots[1].value[0] << 8 | slots[2].value[0]),
                          static_cast<uint32_t>(slots[1].mask[0] << 8 | slots[2].mask[0])});
        EXPECT_EQ(slots[0].value[0], 6);
    }
    ExpectExactCover(blocks, 1000, 1100);
}

TEST(SwmxPclExpand, RulesWithoutARangeAreLeftAsTheyWere)
{
    classRuleT single = Rule(CLASS_RULE_L3_IP_TYPE, CLASS_RULE_L4_TCP_TYPE, {false, 0, 0, false, 0, 0});
    single.layer4Params = CLASS_L4_TCP_DPORT_SET | CLASS_L4_TCP_SPORT_SET;
    classRuleT icmp = Rule(CLASS_RULE_L3_IP_TYPE, CLASS_RULE_L4_ICMP_TYPE, {false, 0, 0, false, 0, 0});
    // ICMP's parameter bits share their values with the TCP range bits.
    icmp.layer4Params = 0x1F;
    for (const classRuleT &rule : {single, icmp}) {
        pclRuleInfoT *record = swmxPclRuleInfoCreate();
        pclRuleInfoT *given = record;
        uint32_t count = 99;
        EXPECT_EQ(swmxPclExpandPortRanges(&rule, &record, &count), 2);
        EXPECT_EQ(record, given);
        EXPECT_EQ(count, 99U);
        swmxPclRuleInfoChainFree(record);
    }
}

// Fault: a range whose start is above its end never finished splitting.
TEST(SwmxPclExpand, ABackwardRangeOrAMissingArgumentIsRefused)
{
    const rangesT backward[] = {{true, 1100, 1000, false, 0, 0},
                                {false, 0, 0, true, 2, 1},
                                {true, 10, 20, true, 30, 29},
                                {true, 0, 0x10000, false, 0, 0}};
    for (const rangesT &r : backward) {
        const classRuleT rule = Rule(CLASS_RULE_L3_IP_TYPE, CLASS_RULE_L4_UDP_TYPE, r);
        pclRuleInfoT *record = Ipv4Record(r);
        pclRuleInfoT *given = record;
        const pclRuleInfoT before = *record;
        uint32_t count = 99;
        EXPECT_EQ(swmxPclExpandPortRanges(&rule, &record, &count), -194);
        EXPECT_EQ(record, given);
        EXPECT_EQ(count, 99U);
        EXPECT_EQ(std::memcmp(record, &before, sizeof before), 0);
        swmxPclRuleInfoChainFree(record);
    }
    const classRuleT rule = Rule(CLASS_RULE_L3_IP_TYPE, CLASS_RULE_L4_UDP_TYPE, {true, 1, 3, false, 0, 0});
    pclRuleInfoT *none = nullptr;
    uint32_t count = 0;
    EXPECT_EQ(swmxPclExpandPortRanges(&rule, &none, &count), -194);
    EXPECT_EQ(swmxPclExpandPortRanges(&rule, nullptr, &count), -194);
    pclRuleInfoT *record = swmxPclRuleInfoCreate();
    EXPECT_EQ(swmxPclExpandPortRanges(nullptr, &record, &count), -194);
    swmxPclRuleInfoChainFree(record);
}

}  // namespace
