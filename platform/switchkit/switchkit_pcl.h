// Policy rules: a device's rules by rule id, each a match and action record
// of the chip layer's rule manager. Stored; the data path applies the
// rules written through switchkit_policy.h.
#pragma once

#include <array>
#include <cstdint>

#include "switchkit_status.h"

constexpr uint32_t SWITCHKIT_PCL_RULES = 1024;

struct kitPclRuleT {
    std::array<uint32_t, 24> words;
};

GT_STATUS pclRuleSet(uint8_t device, uint32_t ruleId, const kitPclRuleT &rule);
// GT_NOT_FOUND for a rule not set.
GT_STATUS pclRuleDelete(uint8_t device, uint32_t ruleId);
bool SwitchKitPclRuleGet(uint8_t device, uint32_t ruleId, kitPclRuleT *rule);
// Forgets every rule (a new board).
void SwitchKitPclRulesClear();
