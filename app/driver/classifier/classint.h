// The classifier's own operations: the module's lists, making and freeing
// rule records, and the helpers its commands, display and configuration
// writer share.
#pragma once

#include <cstdint>

#include "class.h"
#include "utllist.h"

// Module initialiser: the rule and user free lists and the empty rule list.
// Called again it first frees every rule, so the module starts empty.
void classInit();
// The rule list, ascending by rule number (null before classInit).
utlListT classRuleListGet();

// A zeroed rule with that number and an empty user list, not yet in the
// list; null when no buffer is left.
classRuleT *classRuleCreate(uint32_t rule);
// Puts a created rule into the list; 1, 0 when that number already exists.
uint32_t classRuleInsert(classRuleT *rule);
// Takes the rule out of the list and frees it with its DSCP list and users; 1, 0 when none.
uint32_t classRuleDestroy(uint32_t rule);
// Frees a rule that is not in the list, with its DSCP list and users.
void classRuleFree(classRuleT *rule);

// A DSCP list for the rule of these code points (ended by 0 in the
// buffer), replacing any it had; count 0 gives the buffer back. 1, or 0
// with the rule unchanged when no buffer is left.
uint32_t classRuleDscpSet(classRuleT *rule, const uint32_t *codePoints, uint32_t count);

// Asks each user of the rule, in user-list order, to accept its new
// contents; `previous` is the whole record before the change. The first
// refusal puts `previous` back exactly (its DSCP list too) and is the
// result; CLASS_CHANGE_ACCEPTED when every user accepts (or there are
// none). Whichever DSCP buffer loses, when the two differ, is given back.
uint32_t classRuleUsersAsk(classRuleT *rule, const classRuleT *previous, uint32_t handle);
