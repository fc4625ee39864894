// IPv4 unicast routes in the packet processors: the driver-table route
// slots, the queue that holds route changes back from the hardware, and the
// next hops, route entries and prefix bindings the queue's drain writes.
#pragma once

#include <cstdint>

#include "swiip4intf.h"
#include "swmxip4.h"
#include "swmxmain.h"
#include "switchkit_ipv4.h"
#include "switrace.h"

// The two special ports of a route: its packets go to the CPU (next hop 1)
// or are dropped (next hop 2).
inline constexpr absPortNumT SWMX_BLACKHOLE_PORT = 61;
inline constexpr uint32_t SWMX_NH_RESERVED = 0;
inline constexpr uint32_t SWMX_NH_DEFAULT = 1;
inline constexpr uint32_t SWMX_NH_BLACKHOLE = 2;

// Results of the route operations beyond the shared ones.
inline constexpr int32_t SWMX_IP4_QUEUED = 7;
inline constexpr int32_t SWMX_ERR_REFUSED = -192;
inline constexpr int32_t SWMX_ERR_NO_INSTANCE = -195;
inline constexpr int32_t SWMX_ERR_KIT = -198;
inline constexpr int32_t SWMX_ERR_ABSENT = -199;
inline constexpr int32_t SWMX_ERR_NO_MEMORY = -200;
inline constexpr int32_t SWMX_IP4_HIT = 4;
inline constexpr int32_t SWMX_IP4_NOT_HIT = 1;

// The results of the building blocks: 0 done, 1 failed (reported), 4 bad
// arguments, or the kit's own status.
inline constexpr uint32_t SWMX_BLOCK_FAILED = 1;
inline constexpr uint32_t SWMX_BLOCK_BAD_ARGUMENT = 4;

// One source path for the IPv4 files, so that a trace filter naming it
// selects each of them.
inline constexpr char SWMX_IP4_SOURCE[] = "driver/switch/swmx/swmxip4";

// The hardware learn delay that switches deferral off.
inline constexpr uint32_t SWMX_LEARN_DELAY_OFF = 0xFFFFFFFF;

// ---------------------------------------------------------------- route slots

int32_t swmxIp4RouteAdd(switchInstanceT *instance, uint32_t ipAddr, uint32_t netMask, uint32_t nextHop,
                        const uint8_t *mac, uint8_t unused, uint32_t vid, absPortNumT port, uint32_t word,
                        const void *arpEntry);
int32_t swmxIp4RouteDelete(switchInstanceT *instance, uint32_t ipAddr, const uint8_t *mac, uint32_t vid,
                           absPortNumT port);
// The switch layer's network route add (its slot type): the to-CPU flag
// follows the port.
int32_t swmxIp4DefRouteAdd(switchInstanceT *instance, uint32_t ipAddr, uint32_t netMask, uint32_t nextHop,
                           const uint8_t *mac, uint8_t prefixLength, uint32_t vid, absPortNumT port, uint8_t toCpu,
                           uint32_t word, const void *route);
// Keeps the route unless it is an IP interface's subnet (answer 2).
int32_t swmxIp4DefRouteDelete(switchInstanceT *instance, uint32_t ipAddr, uint32_t netMask, uint32_t nextHop);
// The delete-all slots only trace: 0, -195 without an instance.
int32_t swmxIp4RouteDeleteAllByArpPt(switchInstanceT *instance, const void *arpEntry);
int32_t swmxIp4RouteDeleteAllByRoutePt(switchInstanceT *instance, const void *route);
int32_t swmxIp4RouteDeleteAllByIntf(switchInstanceT *instance, uint32_t vid);
int32_t swmxIp4RouteDeleteAllByPort(switchInstanceT *instance, absPortNumT port);
int32_t swmxIp4RouteDeleteAllDynamic(switchInstanceT *instance);
int32_t swmxIp4DefDeleteAllByIntf(switchInstanceT *instance, uint32_t vid);
// Slot 117: 4 when the data path routed by the address's /32 route since
// the last question, 1 when not, 2 before device initialisation, -199 no
// such route in hardware.
int32_t swmxIp4RouteHitFlagCheck(switchInstanceT *instance, uint32_t ipAddr);
// Slot 114: the VLAN interface's MTU changed; the route entries through it
// take it. 0; -198 when the kit refused a rewrite; -195 without an
// instance; 2 before device initialisation.
int32_t swmxIp4RouteMtuSet(switchInstanceT *instance, uint32_t vid, uint32_t mtu);
// Routing on (1) or off (0) for the switch's own MAC entry of a VLAN: 0, or
// 1 when a kit call failed; the entry is never left out of the table.
uint32_t swmxIp4SetMacEntryRouting(swmxDynT *dyn, uint32_t daRoute, uint32_t vid);
// Fills the route slots of the driver table.
void swmxIp4SlotsFill(switchDriverFuncsT *funcs);

// An IP interface of an instance's hardware, as the interface operations
// keep them in the record's interface list.
struct swmxIp4IntfEntryT {
    uint32_t ipAddr;
    uint32_t netMask;
    uint32_t vid;
};
// The new settings of a logical IP interface that a change of its address
// passes: address, mask and the IP interface's index.
using swmxIp4IntfConfigT = switchIp4IntfConfigT;
// Slot 103: the interface's record, routing for its VLAN's router MAC entry
// (VID 1-4094; 0 leaves the MAC entries alone) and the kit's interface. 0;
// 0 without address or mask; 2 before device initialisation; -195, -198 (no
// chip data, VID 4095); -200 present already or a step failed, nothing left.
int32_t swmxIp4IntfAdd(switchInstanceT *instance, uint32_t *hwInterface, const uint8_t *mac, uint32_t vlanTag,
                       uint32_t ipAddr, uint32_t netMask);
// Slot 104: the interface by address, its subnet route and, with the
// VLAN's last interface, the MAC entry's routing. -200 unknown or a step
// failed (the record is kept).
int32_t swmxIp4IntfDelete(switchInstanceT *instance, uint32_t ifL3Intf);
// Slot 106: the old interface deleted (none when its address or mask is
// 0), the new one added (none when its address or mask is 0).
int32_t swmxIp4IntfSetL3Properties(switchInstanceT *instance, uint32_t oldIpAddr, uint32_t oldIpNetMask,
                                   const swmxIp4IntfConfigT *configPt);
// Slots 105, 107 and 108 have no effect in hardware: 0, -195 without an
// instance. Slot 102 (a VLAN's all-routers group timed out): 0.
int32_t swmxIp4IntfSetL2Properties(switchInstanceT *instance, uint32_t, uint32_t, uint32_t);
int32_t swmxIp4IntfVrrpAdd(switchInstanceT *instance, uint32_t, uint32_t);
int32_t swmxIp4IntfVrrpDelete(switchInstanceT *instance, uint32_t, uint32_t);
int32_t swmxIp4AllRoutersTimedOut(switchInstanceT *instance, uint32_t vid);
// ---------------------------------------------------------------- multicast routes

// A downstream interface of a hardware multicast route, in the instance's
// downstream list (ip4McGroupList) by source, group, VID and instance.
struct swmxIp4McDsEntryT {
    uint32_t srcAddr;
    uint32_t grpAddr;
    uint32_t vid;
    uint32_t instNum;
    uint32_t outLifIndex;  // SWMX_MC_NO_OUTLIF: a CPU membership kept without one
};
inline constexpr uint32_t SWMX_MC_NO_OUTLIF = 0xFFFFFFFF;
// The out-lif index of an id of the instance's out-lif generator.
uint32_t swmxIp4McOutLifIndex(uint32_t instance, uint32_t id);
// Takes a record out of the list and frees it with its out-lif, id and
// VIDX; a record the list does not give up is kept, not freed. 0 or -200.
int32_t swmxIp4McDsRelease(swmxDynT *dyn, swmxIp4McDsEntryT *record);
// Whether the VLAN exists in the chips.
bool swmxIp4McVlanExists(uint32_t vid);
// Whether virtual router 0 has the (source, group) route.
bool swmxIp4McRouteExists(uint32_t source, uint32_t group);
swmxIp4McDsEntryT *swmxIp4McDsFind(swmxDynT *dyn, uint32_t source, uint32_t group, uint32_t vid, uint32_t instance);
// Attaches (add 1) or detaches (0) a downstream out-lif of a route.
GT_STATUS swmxIp4McDsAttach(uint32_t source, uint32_t group, uint32_t outLif, uint32_t add);
// A new record in the list with its VIDX (the ports; the CPU with
// cpuMember 1), id and out-lif of the VID: 0, or -200 with nothing left.
int32_t swmxIp4McDsCreate(swmxDynT *dyn, uint32_t instance, uint32_t source, uint32_t group, uint32_t vid,
                          const uint32_t *ports, uint32_t count, uint32_t cpuMember, swmxIp4McDsEntryT **created);
// Slot 126: the route with RPF by its VLAN, without downstream interfaces;
// the VLAN must exist and the incoming port be one of instance 0's. Slot
// 127: the route and every downstream record of it (-200 when one could not
// be released). Slot 128: the downstream VLAN's interface made, its VIDX
// rewritten to the instance's own ports of the map or, when it holds none
// of them, taken away. 0, 2 before device
// initialisation, -195 without an instance, -200 otherwise.
int32_t swmxIp4MulticastAdd(switchInstanceT *instance, uint32_t source, uint32_t group, uint32_t vid,
                            absPortNumT port, uint32_t config);
int32_t swmxIp4MulticastDelete(switchInstanceT *instance, uint32_t source, uint32_t group, uint32_t vid);
int32_t swmxIp4MulticastUpdatePortMap(switchInstanceT *instance, uint32_t source, uint32_t group, uint32_t vid,
                                      const switchPortMapT *forwardMap, const switchPortMapT *map, uint32_t dsVid);

// Whether IGMP snooping is on in the chips: the CPU's memberships of the
// multicast routes are then attached in hardware, else only remembered.
extern uint32_t swmxIgmpSnoopStatus_g;
// Slot 129: the CPU joins (flag 1) or leaves (0) a route: with snooping on
// through a CPU-only VIDX attached to the route, with it off as a record
// without out-lif. -200 for a group of the 224.0.0.0/24 MAC range or a
// route not in the kit; 2 before device initialisation.
int32_t swmxIp4MulticastSetCPU(switchInstanceT *instance, uint32_t source, uint32_t group, uint32_t vid,
                               uint32_t word, uint32_t cpuFlag);
// Slot 130: IPv4 multicast routing of every port of the device on or off,
// in port order; -200 at the first port refused (later ones unchanged).
int32_t swmxIp4MulticastStatusSet(switchInstanceT *instance, uint32_t enable);
int32_t swmxIp4MulticastAddDefaultRoute(switchInstanceT *instance);
int32_t swmxIp4MulticastDeleteDefaultRoute(switchInstanceT *instance);
// Slot 131: the chips take none of the configuration; 0, -195.
int32_t swmxIp4MulticastConfigSet(switchInstanceT *instance, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);

// ---------------------------------------------------------------- snooping

// IGMP snooping on or off in every port of the instance's device (in port
// order; -200 at the first refused, the status then clear), the status set
// on a good filter command, and the CPU memberships of the multicast routes
// made again under it. -200 also without virtual router 0 (the status is
// set then). -195 without an instance.
int32_t swmxIgmpSnoopingStatusSet(switchInstanceT *instance, uint32_t status);
// ARP broadcast trapping of a port on its own device: 0, or -200.
int32_t swmxArpSecurityStatusSet(absPortNumT port, uint32_t status);

// The instance's IPv4 objects: the interface list, the multicast group list
// and the multicast identifier generator. 0, or -200 when one could not be
// made (nothing is left behind).
int32_t swmxIpv4DeviceInitialise(swmxDynT *dyn);

// ---------------------------------------------------------------- deferred queue

// The producers: 7 queued (or, with deferral off or the pool at its record
// floor, the operation's own result, carried out after what is queued);
// -194, -195 or -200 refused, nothing queued.
int32_t swmxIp4InternalRouteAdd_Defer(uint32_t ipAddr, uint32_t netMask, uint32_t nextHop, const uint8_t *mac,
                                      uint16_t vid, absPortNumT port);
int32_t swmxIp4InternalRouteDelete_Defer(uint32_t ipAddr, uint32_t netMask, uint32_t nextHop);
// The drain: force 0 from the switch idle entry (waits for the learn delay
// without a new request), 1 when the queue is at its allocation.
void swmxIp4RouteDeferSynchronise(uint32_t force);
uint32_t swmxIp4RouteDeferCount();
// Queue length x 100 / allocation.
uint32_t swmxIp4RouteDeferPercent();
// The microsecond clock of the queue (the system's; tests step their own).
extern uint32_t (*swmxIp4RouteDeferClock_g)();
// A queued change the hardware refuses is logged and reported with
// switchIp4RouteFailed (swiip4fail.h).

// ---------------------------------------------------------------- route machinery

// 0 in hardware; -192 refused (the path exists, or an existing prefix may
// not be changed so); -194 VID; -195 port; -200 any other failure.
int32_t swmxIp4InternalRouteAdd(uint32_t ipAddr, uint32_t netMask, uint32_t nextHop, const uint8_t *mac,
                                uint32_t vid, absPortNumT port);
// 0 removed; -194 address 0 with a mask; -199 not in hardware; -198 kit
// error or a next hop of unexpected shape; -200 other failures.
int32_t swmxIp4InternalRouteDelete(uint32_t ipAddr, uint32_t netMask, uint32_t nextHop);

// A list of up to 8 route entries: one a regular next hop, 2-8 an ECMP group.
struct swmxIp4RouteListT {
    std::array<kitNextHopEntryT, SWMX_ECMP_ROUTE_ENTRIES> entry{};
    uint32_t length = 0;
};
// The outLif index of a route through a port (its trunk when a member).
uint32_t swmxIp4OutLifIndex(const switchPortT *port, uint32_t vid);
// 1 with the id when a regular next hop / ECMP group with exactly these
// route entries exists, else 0.
uint32_t swmxIp4NhSearchListFindEntry(uint32_t nhIpAddr, uint32_t outLifIndex, const uint8_t *mac,
                                      uint32_t *nextHopId);
uint32_t swmxIp4EcmpNhSearchListFindEntry(const swmxIp4RouteListT &list, uint32_t *nextHopId);
// The search record of a next hop: 0 or 1.
uint32_t swmxIp4NhSearchListAddEntry(uint32_t nextHopId, const kitNextHopEntryT &entry);
uint32_t swmxIp4NhSearchListRemoveEntry(uint32_t nhIpAddr, uint32_t outLifIndex, const uint8_t *mac,
                                        uint32_t nextHopId);
uint32_t swmxIp4EcmpNhSearchListAddEntry(uint32_t nextHopId, const swmxIp4RouteListT &list);
uint32_t swmxIp4EcmpNhSearchListRemoveEntry(const swmxIp4RouteListT &list, uint32_t nextHopId);
// The number of prefixes bound to the next hop (0, 1 or 2 for more): 0, or
// 1 when it is shared or unknown.
uint32_t swmxIp4NextHopIsReused(uint32_t nextHopId, uint32_t *useCount);
// Appends a route entry; *reuse 1 with the id when a next hop with the
// whole list exists, else its outLif is made sure of. 0, 1, 4.
uint32_t swmxIp4InternalAddRouteEntry(uint32_t isDefaultRoute, swmxIp4RouteListT *list, uint32_t nextHop,
                                      const uint8_t *mac, uint32_t vid, absPortNumT port, uint32_t *reuse,
                                      uint32_t *nextHopId);
// Binds the prefix, creating the next hop of the list unless reused (a
// created one goes again when the binding fails). 0, 1, 4, or 0x1B.
uint32_t swmxIp4InternalAddRouteToHw(uint32_t ipAddr, uint32_t prefixLength, const swmxIp4RouteListT &list,
                                     uint32_t reuse, uint32_t nextHopId, uint32_t override);
// Gives every route entry through the VLAN the MTU, rewriting the next
// hops that hold one with another. 0, or 1 when the kit refused a rewrite
// (the others are still made).
uint32_t swmxIp4InternalRouteMtuSet(uint32_t vid, uint32_t mtu);
// Deletes a next hop with the outLif of entry `index` when nothing else
// uses it. 0 or 1.
uint32_t swmxIp4InternalDeleteNextHopFromHw(uint32_t nextHopId, const swmxIp4RouteListT &list, uint32_t index);
// The kit's route entries of a next hop: 0, or the kit's status.
uint32_t swmxIp4NextHopRead(uint32_t nextHopId, swmxIp4RouteListT *list, uint32_t *kind);

// ---------------------------------------------------------------- displays

// The kit's next hops (NHSW; only their total without `rows`, NHSWCOUNT)
// and prefixes (IPSW, IPSWCOUNT) from ordinal `first`, `count` of them (0:
// up to the table limit).
void swmxShowIpNexthopSWTable(const swmxDynT *dyn, utlPrintHandleT handle, uint32_t first, uint32_t count,
                              uint32_t rows);
void swmxShowL3IpRouteSWTable(const swmxDynT *dyn, utlPrintHandleT handle, uint32_t first, uint32_t count,
                              uint32_t rows);
// The route table with its route entries (IP, `route` 1) or the hardware
// next-hop table (NH, 0) from index `first`.
void swmxShowIpHwTable(const swmxDynT *dyn, utlPrintHandleT handle, uint32_t first, uint32_t count, uint32_t route);
// The device's non-empty next-hop entries from number `first` (from 1),
// `count` of them, decoded field by field while the trace asks for this
// function. 0, or 1 when a table read failed.
uint32_t swmxDisplayNextHopFromHW_Decode(const swmxDynT *dyn, utlPrintHandleT handle, uint32_t first,
                                         uint32_t count);
// The multicast route table (IPMULTI, `route` 1) or link-list table
// (MCLINKLIST, 0), and the kit's multicast route database (IPMSW; 1 when
// virtual router 0 is missing).
void swmxShowIpMcHwTables(const swmxDynT *dyn, utlPrintHandleT handle, uint32_t first, uint32_t count,
                          uint32_t route);
uint32_t swmxShowIpMcRouteSWTable(const swmxDynT *dyn, utlPrintHandleT handle, uint32_t first, uint32_t count);
