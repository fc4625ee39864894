// IGMP snooping as the VLAN module reaches it. Snooping is off (both
// enable flags 0); the hooks count what they were told.
#pragma once

#include <cstdint>

#include "swi.h"

struct vlanRecordT;

extern uint32_t igmpSnoopEnabled_g[2];
extern uint32_t igmpSnoopVlanFlag_g;
struct igmpSnoopCallsT {
    uint32_t vlans;         // snooping records of VLANs
    uint32_t portDeletes;
    uint32_t portsChanged;
    uint32_t receives;
};
extern igmpSnoopCallsT igmpSnoopCalls_g;

// 1 while either enable flag is set.
uint32_t igmpSnoopActive();
void igmpSnoopVlanCreate(vlanRecordT *vlan);
void igmpSnoopVlanDestroy(vlanRecordT *vlan);
void igmpSnoopPortDelete(uint32_t vid, absPortNumT port);
void igmpVlanPortsChanged();
void igmpTimerStart();
void igmpSnoopReceive(switchPktT *packet, vlanRecordT *vlan, absPortNumT port);
// 1 when IGMP snooping filters the software flood of the frame: snooping
// is enabled, kind 2 or more, not IGMP and not the exempt destination.
// IGMP snooping does not run yet, so 0.
uint32_t igmpSnoopFloodFilterApplies(const switchPktT *packet, uint32_t kind);
