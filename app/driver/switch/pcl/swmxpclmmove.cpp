// A gap of free PCEs made inside a loaded PCL for a new rule block: the
// free PCEs below the insertion point are gathered by packing runs of
// rules down, then, if still short, those above it by moving runs of rules
// up, highest run first, so that the rules keep their order throughout.
// Each move is made in the kit and then in the rule records.
#include "swmxpclmmove.h"

#include <vector>

namespace {

constexpr char NAME_LINE[] = "swmxPclAllocatorPceMakeFreeBlockAtIndex: (%u)\r\n";

using rulesT = std::vector<swmxPclMgmtRuleRecT *>;

// The PCL's live rule records in list order (the walk leaves the list's
// cursor alone).
rulesT rulesOf_f(utlListT ruleList)
{
    rulesT rules;
    utlListIterT iterator{};
    utlListIterInit(&iterator, ruleList);
    for (uintptr_t item = utlListIterNext(&iterator); item != 0; item = utlListIterNext(&iterator))
        rules.push_back(reinterpret_cast<swmxPclMgmtRuleRecT *>(item));
    return rules;
}

// Moves the rules first..last (consecutive PCEs) by a distance, in the kit
// and then in their records.
int32_t runMove_f(uint32_t pclId, const rulesT &rules, size_t first, size_t last, int64_t distance)
{
    const uint32_t start = rules[first]->pssPclRuleIndex;
    const auto length = static_cast<uint32_t>(last - first + 1);
    const auto destination = static_cast<uint32_t>(start + distance);
    swmxPclAllocTrace("swmxPclAllocatorPceMakeFreeBlockAtIndex: moving %u PCEs from %u to %u\r\n", length, start,
                      destination);
    if (gtPclMovePceBlock(pclId, start, length, destination) != GT_OK) {
        switchTraceError("swmxPclAllocatorPceMakeFreeBlockAtIndex: (%u) gtPclMovePceBlock failed", __LINE__);
        return SWMX_PCL_UNSUPPORTED;
    }
    for (size_t n = first; n <= last; ++n)
        rules[n]->pssPclRuleIndex = static_cast<uint32_t>(rules[n]->pssPclRuleIndex + distance);
    return SWMX_PCL_OK;
}

// The last rule of the run of consecutive PCEs that starts at `first`,
// going no further than `end`.
size_t runEnd_f(const rulesT &rules, size_t first, size_t end)
{
    size_t last = first;
    while (last < end && rules[last + 1]->pssPclRuleIndex == rules[last]->pssPclRuleIndex + 1)
        ++last;
    return last;
}

uint32_t gapBelow_f(const rulesT &rules, size_t n)
{
    return rules[n]->pssPclRuleIndex - rules[n - 1]->pssPclRuleIndex - 1;
}

// Packs the rules from `from` up to the previous rule `previous` down from
// the free index on; no PCE stays free between them.
int32_t packDown_f(uint32_t pclId, const rulesT &rules, size_t from, size_t previous, uint32_t freeIndex)
{
    size_t n = from;
    while (n <= previous) {
        if (rules[n]->pssPclRuleIndex == freeIndex) {
            ++freeIndex;
            ++n;
            continue;
        }
        const size_t last = runEnd_f(rules, n, previous);
        const int32_t result =
            runMove_f(pclId, rules, n, last, int64_t{freeIndex} - int64_t{rules[n]->pssPclRuleIndex});
        if (result != SWMX_PCL_OK)
            return result;
        freeIndex = rules[last]->pssPclRuleIndex + 1;
        n = last + 1;
    }
    return SWMX_PCL_OK;
}

// Gathers free PCEs below the insertion point, at most as many as it finds
// before the required ones are reached; the number gathered.
int32_t gatherBelow_f(uint32_t pclId, const rulesT &rules, size_t previous, uint32_t required, uint32_t *gathered)
{
    uint32_t sum = 0;
    size_t n = previous;
    bool lowerFound = false;
    for (; n > 0; --n) {
        sum += gapBelow_f(rules, n);
        if (sum >= required) {
            lowerFound = true;
            break;
        }
    }
    size_t from = 0;
    uint32_t freeIndex = 0;
    if (lowerFound) {
        from = n;
        freeIndex = rules[n - 1]->pssPclRuleIndex + 1;
    } else {
        sum += rules[0]->pssPclRuleIndex;
    }
    *gathered = sum;
    swmxPclAllocTrace("swmxPclAllocatorPceMakeFreeBlockAtIndex: %u free PCEs below, %u required\r\n", sum, required);
    if (sum == 0)
        return SWMX_PCL_OK;
    return packDown_f(pclId, rules, from, previous, freeIndex);
}

// Moves the rules from the next rule up so that `required` more PCEs are
// free in front of it; the rules above it close up into the gaps they need.
int32_t gatherAbove_f(const pclAllocInfo &allocInfo, const rulesT &rules, size_t next, uint32_t required)
{
    uint32_t sum = 0;
    size_t top = rules.size() - 1;  // the highest rule that moves
    for (size_t n = next; n + 1 < rules.size(); ++n) {
        sum += gapBelow_f(rules, n + 1);
        if (sum >= required) {
            top = n;
            sum -= gapBelow_f(rules, n + 1);
            break;
        }
    }
    if (top == rules.size() - 1) {
        // Behind the last rule: the free PCEs to the PCL's end.
        const uint32_t tail = allocInfo.allocatedSize - rules[top]->pssPclRuleIndex - 1;
        if (rules[top]->pssPclRuleIndex >= allocInfo.allocatedSize || sum + tail < required) {
            switchTraceError("swmxPclAllocatorPceMakeFreeBlockAtIndex: (%u)\r\n    Failed to free sufficient space\r\n",
                             __LINE__);
            return SWMX_PCL_MISSING;
        }
    }
    const uint32_t rise = required - sum;  // what the highest rule moves up
    const int64_t topIndex = int64_t{rules[top]->pssPclRuleIndex} + rise;
    size_t last = top;
    for (;;) {
        size_t first = last;
        while (first > next && rules[first - 1]->pssPclRuleIndex + 1 == rules[first]->pssPclRuleIndex)
            --first;
        const int64_t target = topIndex - int64_t(top - first);
        const int32_t result =
            runMove_f(allocInfo.pssPclId, rules, first, last, target - int64_t{rules[first]->pssPclRuleIndex});
        if (result != SWMX_PCL_OK || first == next)
            return result;
        last = first - 1;
    }
}

}  // namespace

int32_t swmxPclAllocatorPceMakeFreeBlockAtIndex(pclAllocInfo *allocInfo)
{
    const uint32_t size = allocInfo->blockNumEntries;
    swmxPclAllocTrace("swmxPclAllocatorPceMakeFreeBlockAtIndex: block of %u at userId %u, ruleIndex %u\r\n", size,
                      allocInfo->userId, uint32_t{allocInfo->mgmtPclRuleIndex});
    if (uint64_t{size} + allocInfo->numEntries > allocInfo->allocatedSize) {
        switchTraceError(NAME_LINE, __LINE__);
        return SWMX_PCL_MISSING;
    }
    const rulesT rules = rulesOf_f(allocInfo->ruleList);
    const swmxPclRuleKeyT blockKey{allocInfo->userId, allocInfo->mgmtPclRuleIndex};
    // The next rule: the first at or after the block's key; the previous one before it.
    size_t next = 0;
    while (next < rules.size() && swmxPclRuleKeyBefore(swmxPclRuleKeyOf(*rules[next]), blockKey))
        ++next;
    const bool hasPrevious = next > 0;
    const bool hasNext = next < rules.size();
    const uint32_t insertion = hasPrevious ? rules[next - 1]->pssPclRuleIndex + 1 : 0;
    const uint32_t nextUsed = hasNext ? rules[next]->pssPclRuleIndex : allocInfo->allocatedSize;
    swmxPclAllocTrace("swmxPclAllocatorPceMakeFreeBlockAtIndex: insertion at %u, next used %u\r\n", insertion, nextUsed);
    const uint32_t freeThere = nextUsed > insertion ? nextUsed - insertion : 0;
    if (freeThere >= size)
        return SWMX_PCL_OK;
    uint32_t required = size - freeThere;
    if (hasPrevious) {
        uint32_t gathered = 0;
        const int32_t result = gatherBelow_f(allocInfo->pssPclId, rules, next - 1, required, &gathered);
        if (result != SWMX_PCL_OK)
            return result;
        if (gathered >= required)
            return SWMX_PCL_OK;
        required -= gathered;
    }
    if (!hasNext) {
        switchTraceError("swmxPclAllocatorPceMakeFreeBlockAtIndex: (%u)\r\n    Failed to free sufficient space\r\n",
                         __LINE__);
        return SWMX_PCL_MISSING;
    }
    swmxPclAllocTrace("swmxPclAllocatorPceMakeFreeBlockAtIndex: %u PCEs still required above\r\n", required);
    return gatherAbove_f(*allocInfo, rules, next, required);
}
