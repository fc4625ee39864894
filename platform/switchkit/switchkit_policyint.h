// Inside the switch-chip model: the policy rules as its data path applies
// them (switchkit_policy.h has the kit calls).
#pragma once

#include <cstdint>

#include "switchkit_pathint.h"

struct skPolicyActionT {
    uint32_t command;  // SWITCHKIT_POLICY_*
    bool copyToAnalyzer;
    bool copyToCpu;
    bool mark;
    uint8_t trafficClass;
    uint8_t userPriority;
};

// The action of the first valid rule of the device a frame matches; false
// when none does.
bool skPolicyMatch(const skDeviceT &device, const skFrameT &frame, skPolicyActionT *action);
// Forgets every rule and user-defined field (a new board). A device's rule
// table, once made, stays for the process.
void skPolicyClear();
