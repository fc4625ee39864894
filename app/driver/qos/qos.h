// The least of QoS the switch layer asks: no port groups and no policies
// exist yet, so no port is in a group or a policy and every policy update
// of a trunk member succeeds.
#pragma once

#include <cstdint>

#include "swi.h"

// 1 and the group when the port is in a QoS port group; 0 none.
uint32_t qosPortGroupFind(absPortNumT port, uint32_t *group);
// 1 and the policy number when the port is in a QoS policy; 0 none.
uint32_t qosPortPolicyGet(absPortNumT port, uint32_t *policy);
// The port's policy as it joins (2 before, 0 as a member) or leaves (2) a
// trunk; 1 done, 0 refused.
uint32_t qosPortTrunkPolicyUpdate(absPortNumT port, uint32_t tgid, uint32_t step);
