// Ring protection as the other layers reach it: the receive entry, link
// events and the queries the switch, VLAN, spanning-tree, LACP and GARP
// layers ask before they change a port or a VLAN. All entries run on the
// main-loop thread.
#pragma once

#include <cstdint>

#include "swi.h"

struct stpInstanceT;

inline constexpr uint32_t ZOLT_MODULE_ID = 136;

// Module table slot 0: the free lists, tables, timer queue and debug
// callbacks of the module.
void zoltModuleInit();
// Module table slot 2: the configuration as command lines.
void zoltConfigWrite(uint16_t handle, uint8_t pass);

// Takes a received ring frame (destination 00-E0-2B-00-00-04) and always
// gives the buffer back.
void zoltApiRxPktPort(switchPktT *packet, absPortNumT port);
// A port's link went up (1) or down (0), or its operation was set.
void zoltApiLinkUpDown(absPortNumT port, uint32_t up);

// 1 when the port is a tagged member of the control VLAN of a domain.
uint32_t zoltApiIsRingPort(absPortNumT port);
// 1 when the VID is the control VLAN of a domain.
uint32_t zoltApiIsControlVlan(uint32_t vid);
// 1 when the VID is a data VLAN of a domain.
uint32_t zoltApiIsDataVlan(uint32_t vid);
// 1 when an enabled domain holds the port (a trunk member as its trunk's
// first port) blocked with the VID among its data VLANs.
uint32_t zoltApiIsPortVlanBlocked(absPortNumT port, uint32_t vid);
// Ports have joined a VLAN: a blocked ring port of an enabled domain with
// the VID as a data VLAN is taken out of it again.
void zoltApiVlanPortsAdded(uint32_t vid, const switchPortMapT *ports);
// The first ring port (in port order) of any domain, or with an instance the
// first one in a VLAN of the instance: 1 and the port, or 0 and
// SWITCH_PORT_NONE.
uint32_t zoltApiStpRingPortGet(const stpInstanceT *instance, absPortNumT *port);
// 1 when a member of the trunk group is a ring port of a domain.
uint32_t zoltApiTrunkHasRingPort(const switchTrunkT *trunk);
