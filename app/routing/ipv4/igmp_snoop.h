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
    uint32_t timerStarts;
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
