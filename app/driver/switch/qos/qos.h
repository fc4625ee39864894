// The least of QoS the switch layer asks: the port group and the policy
// each port is in (none until set), every policy update of a trunk member
// succeeding, and the priority-to-queue map the switch layer programmed.
#pragma once

#include <cstdint>

#include "swi.h"

inline constexpr uint32_t QOS_PRIORITIES = 8;
inline constexpr uint32_t QOS_NONE = 0xFFFFFFFF;

// An action of a traffic class, flow group or policy: its flags, and the
// VLAN and port SENDVLANPORT sends to.
inline constexpr uint32_t QOS_ACTION_NONE = 1u << 31;
inline constexpr uint32_t QOS_ACTION_FORWARD = 1u << 30;
inline constexpr uint32_t QOS_ACTION_DISCARD = 1u << 29;
inline constexpr uint32_t QOS_ACTION_SENDMIRROR = 1u << 28;
inline constexpr uint32_t QOS_ACTION_SENDVLANPORT = 1u << 27;
struct qosActionT {
    uint32_t flags;
    uint32_t vlan;
    uint32_t port;
};

// 1 and the group when the port is in a QoS port group; 0 none.
uint32_t qosPortGroupFind(absPortNumT port, uint32_t *group);
// Copies the ports of a port group (the ports whose group it is) into map;
// 0, -98 for a null map.
int32_t qosPortGroupPortMapGet(uint32_t groupId, switchPortMapT *map);
// 1 and the policy number when the port is in a QoS policy; 0 none.
uint32_t qosPortPolicyGet(absPortNumT port, uint32_t *policy);
// Puts the port in a port group or a policy, or takes it out with QOS_NONE;
// 1 done, 0 for a port number outside the table.
uint32_t qosPortGroupSet(absPortNumT port, uint32_t group);
uint32_t qosPortPolicySet(absPortNumT port, uint32_t policy);
// The port's policy as it joins (2 before, 0 as a member) or leaves (2) a
// trunk; 1 done, 0 refused.
uint32_t qosPortTrunkPolicyUpdate(absPortNumT port, uint32_t tgid, uint32_t step);
// The new priority-to-queue map, one queue per priority 0 to 7.
void qosPriorityMapUpdate(const uint32_t *queues);
// The map as last given; all zero before.
const uint32_t *qosPriorityMapGet();
