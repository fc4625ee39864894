// What the VLAN module's files share: the neighbours they tell, the
// internal-error message and the walks over the ports of a map.
#pragma once

#include <cstdint>

#include "if_table.h"
#include "ipgigmp.h"
#include "ipv6vlan.h"
#include "layer2.h"
#include "stp.h"
#include "swiidle.h"
#include "swiprim.h"
#include "swistatic.h"
#include "vlan.h"

// The module's numbered message "Internal error: %s" (error).
inline constexpr uint32_t VLAN_MSG_INTERNAL_ERROR = 333;
void vlanInternalError(uint32_t out, const char *text);
// An output handle that prints nothing: checks run for their answer only.
inline constexpr uint32_t VLAN_SILENT = 0xFFFFFFFF;
// Prints the module's numbered message with its arguments (nothing for VLAN_SILENT).
void vlanMsg(uint32_t out, uint32_t severity, uint32_t number, ...);
void vlanMsgTableInstall();

// The source name the receive messages carry.
inline constexpr const char *VLAN_SOURCE = "vlanprim";

// Calls fn(port) for every port of scope 3 in the map, in port order.
template <typename Fn>
void vlanForEachPort(const switchPortMapT *map, Fn fn)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (switchPortMapIsMember(map, port) != 0)
            fn(port);
    }
}

// The untagged and tagged members together.
switchPortMapT vlanMembers(const vlanRecordT *vlan);
// The members of the VLAN of that VID (none without one).
switchPortMapT vlanMembersOf(uint32_t vid);
// The membership steps the port operations share: insert the ports as
// untagged (tagged 0) or tagged members and program the VLAN; remove them
// (telling GARP with notifyGarp); the spanning tree and GARP update after a
// change, from the default VLAN's members (d) and the VLAN's (v) before (0)
// and after (1); the return of ports left in no VLAN to the default VLAN.
void vlanPortsInsert(vlanRecordT *vlan, const switchPortMapT *map, uint32_t tagged, uint32_t uplink, uint32_t out);
void vlanPortsRemove(vlanRecordT *vlan, const switchPortMapT *map, uint32_t out, uint32_t notifyGarp);
void vlanStpGarpUpdate(vlanRecordT *vlan, const switchPortMapT *m, const switchPortMapT &d0, const switchPortMapT &d1,
                       const switchPortMapT &v0, const switchPortMapT &v1, bool add, uint32_t notifyGarp);
uint32_t vlanDefaultPortsReturn(vlanRecordT *vlan, const switchPortMapT *untaggedRemoved,
                                const switchPortMapT *taggedRemoved, uint32_t out);
// 1 when a switch port of the map has its link up.
uint32_t vlanMapAnyPortUp(const switchPortMapT *map);
// Sets the VLAN's interface up (1) or down (2), raises the trigger and tells
// the attached protocols.
void vlanInterfaceStateSet(vlanRecordT *vlan, uint32_t state);
// Every attachment's membership callback.
void vlanProtocolsMembershipNotify(vlanRecordT *vlan, uint32_t joined);
// Reprograms the VLANs whose member ports have a classifier, then tells IGMP.
void vlanClassifiedPortsRefresh();
// A protocol or subnet rule of the VLAN names the port.
uint32_t vlanRulesNamePort(const vlanRecordT *vlan, absPortNumT port);
// Frees the receive addresses and secondary addresses of a record.
void vlanRxAddrListFree(vlanRecordT *vlan);
// A cleared port map from the module's free list, and its return.
switchPortMapT *vlanPortMapTake();
void vlanPortMapPut(switchPortMapT *map);
