// The least of the VLAN module: the look-ups of the command line and the
// receive demultiplexer; no VLAN exists yet, so each answers "none".
#pragma once

#include <cstdint>

inline constexpr uint32_t VLAN_VID_LIMIT = 4095;
inline constexpr uint32_t VLAN_NAME_MAX = 32;

// The VID of the VLAN named `name`, 0 when there is none.
uint32_t vlanGetVidByName(const char *name);
// 1 and the MIB ifIndex of the VLAN's interface, or 0 when it has none.
uint32_t vlanGetIfIndex(uint32_t vid, uint32_t *ifIndex);

// A VLAN's record: its IP attachment (first word read by the interface reader).
struct vlanEntryT {
    void *ipAttachment;
};
extern vlanEntryT *vlanTable_g[VLAN_VID_LIMIT];

struct switchPktT;
// The receive demultiplexer: takes a chain of received switch packets
// (linked through next); no VLAN takes frames yet, so the chain is freed.
void vlanRxPkt(uint32_t instIndex, switchPktT *chain);
// A switch port's link went up (1) or down (0): the VLAN interfaces of
// the port's VLANs are brought up to date.
void vlanPortLinkStateChange(uint32_t port, uint32_t up);
