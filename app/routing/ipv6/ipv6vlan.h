// MLD snooping and IPv6 as the VLAN module reaches them. MLD snooping is
// off; the hooks count what they were told.
#pragma once

#include <cstdint>

#include "swi.h"

struct vlanRecordT;

extern uint32_t mldSnoopEnabled_g;
struct ipv6VlanCallsT {
    uint32_t vlans;         // MLD snooping records of VLANs
    uint32_t portDeletes;
    uint32_t vlanChanges;
    uint32_t receives;
    uint32_t linkChanges;   // ipv6PortLinkChange calls
    uint32_t lastLinkState;
};
extern ipv6VlanCallsT ipv6VlanCalls_g;
inline constexpr uint32_t IPV6_MODULE_ID = 66;

void mldSnoopVlanCreate(vlanRecordT *vlan);
void mldSnoopVlanDestroy(vlanRecordT *vlan);
void mldSnoopPortDelete(uint32_t vid, absPortNumT port);
void mldSnoopVlanPortsChanged(vlanRecordT *vlan);
void ip6MldSnoopReceive(switchPktT *packet, vlanRecordT *vlan, absPortNumT port);
// A member port of a VLAN interface with IPv6 attached changed link (1 up, 2 down).
void ipv6PortLinkChange(uint32_t userData, absPortNumT port, uint32_t state);
