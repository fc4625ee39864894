// The least of the QoS module the switch layers ask: the QoS port group
// and the policy each port is in (none until set), the port groups and
// their members, the ports that share a port's QoS settings, the default
// RED curves by port speed, the sender of the QoS update requests and the
// trunk membership changes it sends, and the priority-to-queue map the
// switch layer programmed. Tests fill the tables as the QoS module's
// commands would.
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

// Results of the QoS module's services.
inline constexpr int32_t QOS_NO_SUCH_GROUP = -97;
inline constexpr int32_t QOS_BAD_ARGUMENT = -98;
inline constexpr int32_t QOS_HW_FULL = -99;
inline constexpr int32_t QOS_FAILED = -100;

// 1 and the group when the port is in a QoS port group; 0 none.
uint32_t qosPortPortGroupGet(absPortNumT port, uint32_t *group);

// A QoS port group (1 to 32): it exists once made and until destroyed,
// with or without members.
inline constexpr uint32_t QOS_PORT_GROUPS = 32;
struct qosPortGroupT {
    uint32_t number;
    switchPortMapT members;
};
// 1 when a port group of that number exists, else 0.
uint32_t qosPortGroupExists(uint32_t group);
// The port group's record; null when none has that number.
qosPortGroupT *qosPortGroupFind(uint32_t group);
// Copies the group's members into map: 0; -97 no such group (nothing
// copied); -98 a null map.
int32_t qosPortGroupGetMembers(uint32_t group, switchPortMapT *map);
int32_t qosPortGroupPortMapGet(uint32_t groupId, switchPortMapT *map);
// Makes an empty group (1 done, 0 for a number outside 1 to 32), and
// destroys one, its ports in no group again.
uint32_t qosPortGroupCreate(uint32_t group);
void qosPortGroupDestroy(uint32_t group);
// The ports that share the port's QoS settings: its trunk's members,
// replaced by its port group's when it is in one; shared 1 when the port
// is in either, else 0 with an empty map. 0; -98 for a port beyond the
// last or null outputs; -97 when its group has gone.
int32_t qosPortSharedPortMapGet(absPortNumT port, uint32_t *shared, switchPortMapT *map);

// The default RED curve made for each port speed class (2 100 Mbit/s,
// 3 1 Gbit/s, 4 10 Gbit/s): the port's curve id with bit 31 set. 0; -98
// for a port without a record or a null word; -100 when its speed class
// has no default curve. The set call records a curve (0: none).
int32_t qosPortDefaultREDGet(absPortNumT port, uint32_t *redId);
void qosDefaultREDSet(uint32_t speedClass, uint32_t redId);
// 1 once the QoS module's start-up has sent its defaults; 0 before.
extern uint32_t qosInitialised_g;

// The QoS module's one sender of QoS update requests: builds the request
// (the port with bit 31 clear unless it is -3, the reserved word -3) and
// hands it to switchQosUpdate. 0 when every instance took it (0 or 2),
// -99 when the hardware had no room (-193), else -100. For parameter 1350
// value is the trunk group id itself.
int32_t qosSwitchMessageSend(uint32_t outHandle, uint32_t action, uint32_t port, uint32_t reserved,
                             uint32_t trafficClass, uint32_t flowGroup, uint32_t classifier, uint32_t redId,
                             uint32_t parameter, uintptr_t value);
// 1 and the policy number when the port is in a QoS policy; 0 none.
uint32_t qosPortPolicyGet(absPortNumT port, uint32_t *policy);
// Puts the port in a port group or a policy, or takes it out with QOS_NONE;
// 1 done, 0 for a port number outside the table.
uint32_t qosPortGroupSet(absPortNumT port, uint32_t group);
uint32_t qosPortPolicySet(absPortNumT port, uint32_t policy);
// The port's policy as it joins (2 before, 0 as a member) or leaves (2) a
// trunk: a port that joins a trunk with a policy takes the trunk's policy
// (ADD 1350); a member that shares it leaves it (DELETE 1350), the last
// member with the policy itself (DELETE 10). 1 done, 0 refused.
uint32_t qosPortTrunkPolicyUpdate(absPortNumT port, uint32_t tgid, uint32_t step);
// The new priority-to-queue map, one queue per priority 0 to 7.
void qosPriorityMapUpdate(const uint32_t *queues);
// The map as last given; all zero before.
const uint32_t *qosPriorityMapGet();
