// What the files of IGMP snooping share: the handler table, the record
// lists, the group count and the helpers between receiving, the group
// records and their layer-2 entries.
#pragma once

#include <cstdint>

#include "ipgigmp.h"
#include "ipgigmpint.h"
#include "utlfree.h"

struct ipIntT;

// A snooping handler: (VLAN, port, packet at the IGMP message, group).
using igmpSnoopHandlerT = void (*)(vlanRecordT *vlan, absPortNumT port, switchPktT *packet, uint32_t group);

struct igmpSnoopStateT {
    uint32_t enabled;
    igmpSnoopHandlerT handlers[IGMP_TYPE_SLOTS];
    uint32_t groupCount;
    uint32_t listsMade;
    utlFreeListT vlanList;
    utlFreeListT groupList;
    utlFreeListT portList;
};
extern igmpSnoopStateT igmpSnoop_g;

// The link-local groups 224.0.0.x; every group of the form 0x0000xx in its
// low 23 bits shares their MAC addresses 01-00-5E-00-00-xx.
inline constexpr uint32_t IGMP_LINK_LOCAL_MASK = 0xFFFFFF00;
inline constexpr uint32_t IGMP_SNOOP_ROUTERS_MAC_BYTES = 0xE07FFF00;
// The record lists, made on first use (VLANs exist before IP starts).
void igmpSnoopListsMake();
uint32_t igmpSnoopRegister(uint8_t type, igmpSnoopHandlerT handler);
uint32_t igmpSnoopUnregister(uint8_t type);

// TRUE for a group of the form 224.0.0.x in its low 23 bits: its MAC address
// collides with the link-local groups, so it has no layer-2 entry of its own.
inline uint32_t igmpSnoopLinkLocalMac(uint32_t group)
{
    return (group & IGMP_SNOOP_ROUTERS_MAC_BYTES) == IGMP_LINK_LOCAL_FIRST ? 1 : 0;
}
// TRUE for 224.0.0.x.
inline uint32_t igmpIsLinkLocal(uint32_t address)
{
    return (address & IGMP_LINK_LOCAL_MASK) == IGMP_LINK_LOCAL_FIRST ? 1 : 0;
}
// Every member port of the VLAN.
switchPortMapT igmpSnoopVlanPorts(const vlanRecordT *vlan);
// The VLAN's IP interface, null when none.
ipIntT *igmpSnoopIpInt(const vlanRecordT *vlan);
// A multicast router is present: DVMRP or PIM enabled, the proxy active, or
// IP interfaces with multicast flag bits 0 and 1 (the interface's own
// protocols too when one is given).
uint32_t igmpSnoopRouterPresent(const ipIntT *ipInt);
// The router-side records of the VLAN's IP interface lose their links to
// snooping: the group's, or every group's and the interface's for null.
void igmpSnoopRouterLinksClear(const vlanRecordT *vlan, const igmpSnoopGroupT *group);
// The VLAN's name for the debug lines.
const char *igmpSnoopVlanName(const vlanRecordT *vlan);

// The layer-2 entry of a group: the group's listener ports (and the router
// ports, merged by the switch layer) programmed again after a change.
void igmpSnoopMarlRebuild(uint32_t group, vlanRecordT *vlan);
void igmpSnoopPortRemove(igmpSnoopGroupT *group, absPortNumT port);
void igmpPortListDeleteAll(igmpSnoopGroupT *group);
void igmpSnoopGroupFree(igmpSnoopGroupT *group);
void igmpSnoopPortTimeout(uintptr_t record);
void igmpSnoopAgeTick(uintptr_t vlan);

// The receive handlers.
void igmpSnoopMembershipQuery(vlanRecordT *vlan, absPortNumT port, switchPktT *packet, uint32_t group);
// TRUE when the CPU sends the frame on in the VLAN, with the ports.
uint32_t igmpSnoopForwardPorts(const switchPktT *packet, const vlanRecordT *vlan, absPortNumT port,
                               switchPortMapT *untaggedPorts, switchPortMapT *forwardPorts);
