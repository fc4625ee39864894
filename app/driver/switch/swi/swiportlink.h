// The switch layer's side of a port's link change and of port security:
// what the chip layer's port update and its learning bookkeeping call.
#pragma once

#include <cstdint>

#include "swi.h"

// Warns (at most once per 400 ticks) when a port in a QoS policy runs
// below its maximum speed.
void switchPortBandwidthLimitCheck(switchPortT *port, uint32_t speedClass, uint32_t check);
// The interface's MAU type and status from the port's status word.
void switchPortUpdateMauType(switchPortT *port);
// The interface's ifSpeed (and high speed, beyond 32 bits) from the port's
// speed: the link's while it is up, the configured one otherwise.
void switchPortIfSpeedUpdate(switchPortT *port);
// Counter id 1 to 17 of the port: second-bank counters, first-bank pair
// sums or sums of its interface's counters; 1, or 0 for another id.
uint32_t switchPortCounterGet(absPortNumT port, uint32_t id, uint32_t *value);
// Interface value id of the port: 1 the interface index, 2 and 3 its board
// interface (none: 0), 4 the duplex (1 full, 2 half, 3 link down), 20101
// the index again and 20102 to 20111, 20113 and 20116 the first-bank
// counters 1 to 12; 1, or 0 for another id.
uint32_t switchPortIfCounterGet(absPortNumT port, uint32_t *value, uint32_t id);
// A port's link went up or down: a trunk member becomes active or not.
void switchTrunkPortChange(absPortNumT port, uint32_t up);
// Writes the port's static address entries back into the chips (mode 1
// skips the pass-through ones); 0, or the first failing slot result.
int32_t switchPortStaticMacReAdd(absPortNumT port, uint32_t mode);
// Takes a port down for a reason (1 port security): its MAC disabled, its
// learnt addresses and queued ARP entries dropped.
void switchPortOperDisable(absPortNumT port, uint32_t reason);
// Brings a port back into service; 1 done, 0 for no port or a port that
// port security took down (reported to handle; handle 0 enables it anyway).
uint32_t switchPortOperEnable(absPortNumT port, uint32_t handle);
// The link-up timer's expiry: a port whose link is still up and whose
// interface is not administratively down becomes operationally up.
void switchPortLinkUpTimeout(uintptr_t argument);
// Ticks of the link update queue a port's link stays up before it counts.
inline constexpr uint32_t SWITCH_LINK_UP_TICKS = 2;
