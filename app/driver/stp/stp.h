// The least of spanning tree the switch layer calls: the BPDU receive
// entry and the forwarding map of a VLAN. No spanning-tree instance runs
// yet: every VLAN is in one instance whose every port forwards.
#pragma once

#include <cstdint>

#include "swi.h"

// Takes a received BPDU; no instance runs, so it is freed.
void stpRxPkt(switchPktT *packet, absPortNumT port);
// Removes the VLAN's non-forwarding ports from the map; 0 when the VLAN has
// no spanning-tree instance, else non-zero.
uint32_t stpVlanForwardingPortMapApply(uint32_t vid, switchPortMapT *map);
// Told of a switch instance that came up after start-up. The one instance
// that runs spans every switch instance, so a new one changes nothing.
void stpSwitchInstanceAdd(uint32_t instIndex);
// 1 when the port may learn addresses: the one instance forwards on every port.
uint32_t stpPortLearnAllowed(absPortNumT port);
// 1 with the name of the first (first 1) or next spanning-tree instance
// holding the port; 0 when there is none: no named instance exists yet.
uint32_t stpPortStpNameGet(absPortNumT port, uint32_t first, char *name);
