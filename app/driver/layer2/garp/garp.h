// GARP (module 91) as the rest of the switch calls it: the module start,
// the receive entry the VLAN layer hands GARP frames to, and the glue the
// spanning tree and the VLAN layer call. One GVRP application exists per
// spanning-tree instance, found by the instance's name.
#pragma once

#include <cstdint>

#include "swi.h"

struct vlanKeyT;

inline constexpr uint32_t GARP_MODULE_ID = 91;

// Module table slot 0: lists, free lists, timer queues, debug registry.
void garpModuleInit();

// A terminal session's output handle closes: debug output to it ends.
void garpDebugOutputClose(uint32_t handle);

// Takes a frame the VLAN layer delivered (cursor at the LLC header) and frees it.
void garpRxPktPort(switchPktT *packet, absPortNumT port);

// The spanning tree's calls, by instance name.
void garpRegisterStp(const char *stpName);
void garpGvrStpDestroy(const char *stpName);
void garpGvrStpDisable(const char *stpName);
void garpPortStpStatus(const char *stpName, absPortNumT port, uint32_t forwarding);
// Ports left the source instance (removed) and joined the destination (added).
void garpGvrStpMovePorts(const char *fromStp, const char *toStp, const switchPortMapT *removed,
                         const switchPortMapT *added);
// Static registrations of a VID on the ports of the map.
void garpStpRegisterAttribute(const char *stpName, uint32_t vid, const switchPortMapT *ports);
void garpStpDeregisterAttribute(const char *stpName, uint32_t vid, const switchPortMapT *ports);

// The VLAN layer's calls: GARP attaches to each VLAN; ports follow the
// instance's VLAN memberships (register 1 also registers the VID statically).
void garpRegisterVlan(const vlanKeyT *key);
void garpVlanDeregister(const vlanKeyT *key);
void garpAddVlanPorts(uint32_t vid, const char *stpName, const switchPortMapT *ports, uint32_t registerVid);
void garpDeleteVlanPorts(uint32_t vid, const char *stpName, const switchPortMapT *ports);
void garpVlanDeregisterAttribute(uint32_t vid, const char *stpName, const switchPortMapT *ports);

// Per-port facts, over the applications in list order: 1 while some
// enabled application has the port; the port's status in the first
// application that has it (0 mode NORMAL in an enabled application, else 1,
// and 1 when none has it); the mode in every application that has it
// (value 1 NORMAL, 0 NONE, any other value changes nothing).
uint32_t garpPortGvrpEnabledGet(absPortNumT port);
uint32_t garpPortStatusGet(absPortNumT port);
void garpPortModeSet(absPortNumT port, uint32_t value);
// The port's failures in the first application that has it (0 when none),
// and the source MAC of the last GARP PDU received on it (the last
// application in list order that has the port; untouched when none has it).
uint32_t garpPortFailedRegistrationsGet(absPortNumT port);
void garpPortLastPduOriginGet(absPortNumT port, uint8_t mac[6]);

// The chip layer's call after a port's link changed (after spanning tree,
// link aggregation and ring protection): on link down the registrations
// learnt on the port leave at once; fixed ones stay.
void garpPortLinkStateChanged(absPortNumT port, uint32_t up);
