// The allocator's PCE moves inside a PCL: the order of the database's rule
// keys, by which a PCL's rules and their PCEs lie.
#pragma once

#include <algorithm>
#include <cstdint>

#include "swmxpclmallocint.h"

struct swmxPclRuleKeyT {
    uint32_t userId;
    uint16_t ruleIndex;
};

inline swmxPclRuleKeyT swmxPclRuleKeyOf(const swmxPclMgmtRuleRecT &rule)
{
    return {rule.mgmtDbUserId, rule.mgmtDbRuleIndex};
}

// Whether a key sorts before another: a lower user id, or the same with a
// lower rule index.
inline bool swmxPclRuleKeyBefore(const swmxPclRuleKeyT &key, const swmxPclRuleKeyT &other)
{
    return key.userId < other.userId || (key.userId == other.userId && key.ruleIndex < other.ruleIndex);
}
