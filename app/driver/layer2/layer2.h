// The least of the ring protection protocol and GARP the switch and VLAN
// layers call: ring protection's receive entry and ring ports, GARP's VLAN
// and spanning-tree calls. Neither protocol runs yet: what they would hold
// (the ring ports and the ports a ring holds blocked) is kept as given,
// empty at start. Link aggregation's calls come with it from lacp.h.
#pragma once

#include <cstdint>

#include "lacp.h"
#include "swi.h"

// Takes a received ring-protection frame; freed while no ring domain exists.
void zoltApiRxPktPort(switchPktT *packet, absPortNumT port);

// GARP as the VLAN module tells it of VLANs and their ports: GARP is not
// enabled, so it only counts what it was told.
struct vlanKeyT;
struct garpApiCallsT {
    uint32_t registered;    // VLANs registered and not deregistered
    uint32_t portAdds;
    uint32_t portDeletes;
    uint32_t deregistrations;
};
extern garpApiCallsT garpApiCalls_g;
inline constexpr uint32_t GARP_MODULE_ID = 91;
void garpRegisterVlan(const vlanKeyT *key);
void garpDeregisterVlan(const vlanKeyT *key);
void garpAddVlanPorts(uint32_t vid, const char *stpName, const switchPortMapT *ports, uint32_t flag);
void garpDeleteVlanPorts(uint32_t vid, const char *stpName, const switchPortMapT *ports);
void garpVlanDeregisterAttribute(uint32_t vid, const char *stpName, const switchPortMapT *ports);
// The spanning tree's calls: one GVRP application per STP instance, each
// port's forwarding in it, and VLAN registrations and ports moving between
// instances. GARP runs no application yet, so it keeps only the counts.
struct garpStpCallsT {
    uint32_t applications;   // registered and not destroyed
    uint32_t statusChanges;  // port forwarding changes told
    switchPortMapT forwarding;  // the ports last told forwarding, by any instance
    uint32_t moves;
    uint32_t registrations;
    uint32_t deregistrations;
    uint32_t disables;
};
extern garpStpCallsT garpStpCalls_g;
void garpRegisterStp(const char *stpName);
void garpPortStpStatus(const char *stpName, absPortNumT port, uint32_t forwarding);
void garpGvrStpMovePorts(const char *fromStp, const char *toStp, const switchPortMapT *removed,
                         const switchPortMapT *added);
void garpStpRegisterAttribute(const char *stpName, uint32_t vid, const switchPortMapT *ports);
void garpStpDeregisterAttribute(const char *stpName, uint32_t vid, const switchPortMapT *ports);
void garpGvrStpDestroy(const char *stpName);
void garpGvrStpDisable(const char *stpName);
// GVRP on a port: enable (1) or disable (0); 1 while enabled.
void garpPortGvrpStatusSet(absPortNumT port, uint32_t enable);
uint32_t garpPortIsGvrpEnabled(absPortNumT port);
// GVRP's failed registrations on the port, and the source MAC of the last
// GARP PDU received on it: none while GARP runs no application.
uint32_t garpPortFailedRegistrationsGet(absPortNumT port);
void garpPortLastPduOriginGet(absPortNumT port, uint8_t mac[6]);

// 1 when the port is a ring port of ring protection.
uint32_t zoltApiIsRingPort(absPortNumT port);
// 1 when ring protection holds the port blocked in a ring domain covering the VID.
uint32_t zoltApiPortBlockedForVlan(absPortNumT port, uint32_t vid);

// The ring ports and, for one VLAN, the ports a ring holds blocked.
struct zoltApiStateT {
    switchPortMapT ringPorts;
    uint32_t blockedVid;
    switchPortMapT blocked;
};
extern zoltApiStateT zoltApiState_g;
