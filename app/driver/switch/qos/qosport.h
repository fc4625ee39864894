// QoS port groups and the port queries other subsystems ask: which group
// holds a port, which ports share its QoS settings, which policy it has,
// and the ingress filtering a policy's storm protection needs. Plain
// numbers unless a key is named. Results: 0; -97 no such group; -98 a null
// argument or a port beyond the last; -100 a lower layer failed; -194 a
// null result pointer.
#pragma once

#include <cstdint>

#include "qos.h"

// The group with that plain number; null when none.
qosPortGroupT *qosPortGroupFind(uint32_t number);
uint32_t qosPortGroupExists(uint32_t number);
int32_t qosPortGroupPortMapGet(uint32_t number, switchPortMapT *map);
// 0 and the plain number of the newest group holding the port; 2 and -5
// when none does.
inline constexpr uint32_t QOS_NO_PORT_GROUP = 0xFFFFFFFB;  // -5
int32_t qosPortGroupOfPort(absPortNumT port, uint32_t *number);
// The ports that must carry the port's QoS settings: its trunk's members,
// replaced by its port group's when it is in one; shared 0 and an empty map
// when it is in neither.
int32_t qosPortSharedPortMapGet(absPortNumT port, uint32_t *shared, switchPortMapT *map);
// 1 and the plain policy number of the port's link record; 0 none.
uint32_t qosPortPolicyGet(absPortNumT port, uint32_t *policy);
// 0 no link, 1 linked to this policy, 9 linked to another.
uint32_t qosPortPolicyRelationGet(const qosPolicyT *policy, absPortNumT port);

// Port group operations (the port group commands').
int32_t qosPortGroupParamsSet(uint32_t number, const qosPortGroupParamsT *params);
int32_t qosPortGroupParamsSetByNumber(uint32_t number, const qosPortGroupParamsT *params);
int32_t qosPortGroupDescriptionSet(uint32_t number, const char *text);
int32_t qosPortGroupPortsAdd(uint32_t number, const switchPortMapT *map);
int32_t qosPortGroupPortsRemove(uint32_t number, const switchPortMapT *map);
int32_t qosPortGroupCreateWithParams(const qosPortGroupParamsT *params);
int32_t qosPortGroupDestroyByNumber(uint32_t number);
int32_t qosPortGroupsDestroyAll();
int32_t qosPortGroupPolicyAttach(uint32_t number, uint32_t policy);
int32_t qosPortGroupPolicyDetach(uint32_t number);

// A policy on a port (and its trunk or port group), and off again.
int32_t qosPortPolicyAttach(uint32_t ctx, absPortNumT port, uint32_t policy);
int32_t qosPortPolicyDetach(uint32_t ctx, absPortNumT port);
// Ingress filtering on the port (and the ports sharing its settings) while
// its policy has a class whose storm action disables the VLAN; off again
// where the switch allows it otherwise.
int32_t qosPortIngressFilterUpdate(absPortNumT port);
