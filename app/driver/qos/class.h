// The classifier: rules by number that describe frames (destination MAC
// address, VLAN), and the modules that use a rule, told when it changes.
#pragma once

#include <cstdint>

inline constexpr uint32_t CLASS_RULE_MAX = 128;
// The fields a rule gives.
inline constexpr uint32_t CLASS_FIELD_DST_MAC = 0x1;
inline constexpr uint32_t CLASS_FIELD_VID = 0x2;

struct classRuleT {
    uint32_t number;
    uint32_t fields;  // CLASS_FIELD_*
    uint8_t dstMac[6];
    uint16_t vid;
};

// A user's callback: (output handle, the rule's data before the change, rule number);
// 1 when the user took the change, else 0.
using classUserCallbackT = uint32_t (*)(uint32_t handle, const classRuleT *previous, uint32_t rule);

// 0; -1 for a number in use, 0 or beyond the limit, or a full table.
int32_t classRuleCreate(const classRuleT *rule);
// 0; -1 for no such rule or one that still has users.
int32_t classRuleDestroy(uint32_t number);
uint32_t classRuleExists(uint32_t number);
// 1 and a copy of the rule; 0 when there is none.
uint32_t classRuleGet(uint32_t number, classRuleT *copy);
// New data for an existing rule: stored, then every user's callback is
// called with the previous data; 1 when every user took it, 0 otherwise
// (-1 no such rule).
int32_t classRuleChange(const classRuleT *rule, uint32_t handle);
// One registration of a user module for a rule (a module may register
// several times, once per use); 0, -1 for no such rule.
int32_t classRuleUserRegister(uint32_t moduleId, uint32_t rule, classUserCallbackT callback);
// Gives one registration back; 0, -1 when the module has none for the rule.
int32_t classRuleUserDeregister(uint32_t moduleId, uint32_t rule);
// The registrations the rule has.
uint32_t classRuleUserCount(uint32_t rule);
// Forgets every rule and user.
void classRulesClear();
