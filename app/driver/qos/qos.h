// The least of QoS the switch layer asks: no port groups and no policies
// exist yet, so no port is in a group or a policy and every policy update
// of a trunk member succeeds; and the priority-to-queue map the switch
// layer programmed.
#pragma once

#include <cstdint>

#include "swi.h"

inline constexpr uint32_t QOS_PRIORITIES = 8;

// 1 and the group when the port is in a QoS port group; 0 none.
uint32_t qosPortGroupFind(absPortNumT port, uint32_t *group);
// 1 and the policy number when the port is in a QoS policy; 0 none.
uint32_t qosPortPolicyGet(absPortNumT port, uint32_t *policy);
// The port's policy as it joins (2 before, 0 as a member) or leaves (2) a
// trunk; 1 done, 0 refused.
uint32_t qosPortTrunkPolicyUpdate(absPortNumT port, uint32_t tgid, uint32_t step);
// The new priority-to-queue map, one queue per priority 0 to 7.
void qosPriorityMapUpdate(const uint32_t *queues);
// The map as last given; all zero before.
const uint32_t *qosPriorityMapGet();
