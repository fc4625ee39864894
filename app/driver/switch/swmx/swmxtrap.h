// Control frames the chips catch for the CPU with policy rules: MLD
// messages while MLD snooping is on, and the ring protection control
// frames of each control VLAN.
#pragma once

#include <cstdint>

#include "swi.h"
#include "swmxpcl.h"

// The policy-rule calls these operations make.
struct swmxPclOpsT {
    int32_t (*ruleAdd)(swmxDynT *dyn, uint32_t userId, uint32_t userIndex, const swmxPclUserRuleT *ruleChain,
                       uint8_t markFirstCopy);
    int32_t (*ruleDelete)(swmxDynT *dyn, uint32_t userId, uint32_t userIndex);
};
extern swmxPclOpsT swmxPclOps_g;

// MLD snooping on: one rule (user 0, index 0) that traps MLD messages to
// the CPU, added once however often it is asked; off: the rule deleted when
// there is one. 0; -195 no instance; -200 no chip record or another
// non-zero answer; a failing policy step's own negative result.
int32_t swmxMLDSnoopingStatusSet(switchInstanceT *instance, uint32_t status);

// Up to 16 control VLANs per instance, each with a rule of user 2 at its
// position: master (nodeType 1) traps the control frames, transit forwards
// them with a copy to the CPU. 0; -192 the VLAN has one; -195; -200 no
// chip record or all 16 in use; a failing policy step's own result.
int32_t swmxZoltControlVlanEnable(switchInstanceT *instance, uint32_t nodeType, uint32_t vlanId);
// 0; -199 the VLAN has no rule; -195; -200; a failing delete's result.
// The later VLANs move down one position as their rules do.
int32_t swmxZoltControlVlanDisable(switchInstanceT *instance, uint32_t vlanId);
// The control VLAN of an instance's rule at a position; 0 for none.
uint32_t swmxZoltRuleVlan(uint32_t instance, uint32_t position);
// Forgets every instance's control VLANs (a new board).
void swmxZoltRulesClear();
