// Validation of an entry's address parts: mask shape, the address and mask
// combinations that make a Specific, General or Any part, and the entry's
// pattern type from its two parts.
#include "ipgfilt.h"

namespace {

constexpr uint32_t ALL_ONES_f = 0xFFFFFFFF;

// A mask passes when its set bits form at most two runs, counted from bit 0
// upwards: a prefix mask, its complement, or both ends of the word.
bool MaskContiguous(uint32_t mask)
{
    uint32_t runs = 0;
    bool inRun = false;
    for (uint32_t bit = 0; bit < 32; ++bit) {
        const bool set = (mask >> bit & 1u) != 0;
        if (set && !inRun)
            ++runs;
        inRun = set;
    }
    return runs <= 2;
}

// The pattern of a part, or -1 when the combination is invalid.
int32_t PatternOf(uint32_t address, uint32_t mask, bool anyPort, uint32_t routing)
{
    if (address != 0) {
        if (mask == 0)
            return -1;
        if (mask == ALL_ONES_f && !anyPort)
            return IP_FILTER_PATTERN_SPECIFIC;
        return IP_FILTER_PATTERN_GENERAL;
    }
    if (mask == 0)
        return anyPort ? IP_FILTER_PATTERN_ANY : IP_FILTER_PATTERN_GENERAL;
    if (mask == ALL_ONES_f && routing != 0)
        return anyPort ? IP_FILTER_PATTERN_GENERAL : IP_FILTER_PATTERN_SPECIFIC;
    return -1;
}

}  // namespace

uint32_t ipFilterPatternSet(ipFilterAddrPatternT *part, uint32_t address, uint32_t mask, uint16_t portLow,
                            uint16_t portHigh, uint8_t portAny, uint32_t routing)
{
    if (part == nullptr || !MaskContiguous(mask))
        return 0;
    // A range that runs backwards selects nothing: refuse it rather than
    // keep an entry that can never match.
    if (portAny == 0 && portLow > portHigh)
        return 0;
    const int32_t pattern = PatternOf(address, mask, portAny != 0, routing);
    if (pattern < 0)
        return 0;
    part->address = address;
    part->mask = mask;
    part->portLow = portLow;
    part->portHigh = portHigh;
    part->portAny = portAny;
    part->pattern = static_cast<uint8_t>(pattern);
    return 1;
}

uint32_t ipFilterPatternsCheck(ipFilterEntryT *pattern, uint32_t routing)
{
    if (pattern == nullptr)
        return 0;
    for (ipFilterAddrPatternT *part : {&pattern->source, &pattern->destination}) {
        if (ipFilterPatternSet(part, part->address, part->mask, part->portLow, part->portHigh, part->portAny,
                               routing) == 0)
            return 0;
    }
    pattern->patternType = pattern->source.pattern == IP_FILTER_PATTERN_SPECIFIC &&
                                   pattern->destination.pattern == IP_FILTER_PATTERN_SPECIFIC
                               ? IP_FILTER_PATTERN_SPECIFIC
                               : IP_FILTER_PATTERN_GENERAL;
    return 1;
}
