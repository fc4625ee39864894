// IGMP of the IP module: the router side on IP interfaces (querier
// election, queries, group records and their aging, leaves, the notify
// callbacks of the multicast routing protocols), the IGMP proxy, static
// group associations, and IGMP snooping on VLANs. All of it shares one set
// of settings, one debug output and one set of receive checks, and runs on
// the main loop (commands while the main loop waits for them).
#pragma once

#include <cstdint>

#include "swi.h"
#include "utlprint.h"
#include "utlqueue.h"
#include "utltimer.h"

struct ipIntT;
struct switchPktT;
struct vlanRecordT;
struct igmpSnoopVlanT;
struct igmpSnoopGroupT;

// Well-known groups (host order).
inline constexpr uint32_t IGMP_ALL_SYSTEMS = 0xE0000001;   // 224.0.0.1: general queries
inline constexpr uint32_t IGMP_ALL_ROUTERS = 0xE0000002;   // 224.0.0.2: leaves, the router pseudo group
inline constexpr uint32_t IGMP_DVMRP_ROUTERS = 0xE0000004; // 224.0.0.4
inline constexpr uint32_t IGMP_LINK_LOCAL_LAST = 0xE00000FF;

// Message types.
inline constexpr uint8_t IGMP_TYPE_QUERY = 0x11;
inline constexpr uint8_t IGMP_TYPE_V1_REPORT = 0x12;
inline constexpr uint8_t IGMP_TYPE_DVMRP = 0x13;
inline constexpr uint8_t IGMP_TYPE_V2_REPORT = 0x16;
inline constexpr uint8_t IGMP_TYPE_LEAVE = 0x17;
inline constexpr uint8_t IGMP_TYPE_FIRST = 0x10;  // the receive tables cover 0x10..0x1f
inline constexpr uint32_t IGMP_TYPE_SLOTS = 16;
inline constexpr uint32_t IGMP_MESSAGE_LENGTH = 8;

// Remaining time of a group that never ages (static association).
inline constexpr uint32_t IGMP_TIME_INFINITE = 0xFFFFFFFF;
// No debug filter.
inline constexpr uint32_t IGMP_FILTER_NONE = 0xFFFFFFFF;
// The port argument of a report the router made itself or of a group that
// covers every member port; -2 asks "any port" of igmpGroupIsMember.
inline constexpr int32_t IGMP_PORT_NONE = -1;
inline constexpr int32_t IGMP_PORT_ANY = -2;

// Proxy roles of an IP interface (ipIntT::igmpProxy).
inline constexpr uint32_t IGMP_PROXY_OFF = 0;
inline constexpr uint32_t IGMP_PROXY_UPSTREAM = 1;
inline constexpr uint32_t IGMP_PROXY_DOWNSTREAM = 2;

// Operations of the notify callbacks.
inline constexpr uint32_t IGMP_NOTIFY_ADD = 1;
inline constexpr uint32_t IGMP_NOTIFY_TIMEOUT = 2;
inline constexpr uint32_t IGMP_NOTIFY_REPORT = 3;

// ---------------------------------------------------------------------------
// Settings and global state

// The global settings (SET IP IGMP). Seconds except the last member query
// interval and the query response interval, in tenths of a second.
struct igmpSettingsT {
    uint32_t configured;               // ENABLE / DISABLE IP IGMP
    uint32_t queryInterval;            // 1..65535, default 125
    uint32_t timeout;                  // 1..65535, default 260 = derived
    uint32_t queryResponseInterval;    // 1..255, default 100
    uint32_t lastMemberQueryInterval;  // 1..255, default 10
    uint32_t lastMemberQueryCount;     // 1..5, default 2
    uint32_t robustness;               // 1..5, default 2
    uint32_t startupQueriesLeft;       // counts down with the start-up general queries
};
inline constexpr igmpSettingsT IGMP_SETTINGS_DEFAULT = {0, 125, 260, 100, 10, 2, 2, 2};
inline constexpr uint32_t IGMP_TIMEOUT_DERIVED = 260;
extern igmpSettingsT igmpSettings_g;
// 1 between igmpEnable and igmpDisable.
extern uint32_t igmpRunning_g;
// 1 while the switch's trapping of IGMP to the CPU is on (IGMP or snooping).
extern uint32_t igmpTrapOn_g;

// ---------------------------------------------------------------------------
// Router side

// The counters of an IP interface, in this order.
struct igmpCountersT {
    uint32_t inQuery, inV1Report, inV2Report, inLeave, inTotal;
    uint32_t outQuery, outTotal;
    uint32_t badQuery, badV1Report, badV2Report, badLeave, badLength, badChecksum, badType, badDest,
        badNoReceiver, badTotal;
};

// IGMP's record of an IP interface (ipIntT::igmp), made with the interface.
struct igmpInterfaceT {
    utlQueueT groups;            // igmpGroupT, ascending remaining time, infinite last
    uint32_t querier;            // 1 while this router is querier ("DR")
    uint32_t agingPeriod;        // 1 second
    uint32_t owner;              // igmpInterfaceClaim's value, 0 none
    utlTimerT agingTimer;        // igmpGroupAgeTick
    utlTimerT otherQuerierTimer; // igmpQuerierBecome
    igmpCountersT counters;
    uint16_t vid;                // of the VLAN while IGMP is active on a VLAN interface, else 0
    igmpSnoopVlanT *snoop;       // the VLAN's snooping record, null when none
};

// Flags of a group record.
inline constexpr uint32_t IGMP_GROUP_V2 = 0x1;          // last report was version 2
inline constexpr uint32_t IGMP_GROUP_ALL_PORTS = 0x2;   // static on every member port
inline constexpr uint32_t IGMP_GROUP_QUERYING = 0x4;    // last-member query phase

// One group of an interface.
struct igmpGroupT {
    utlQueueT link;
    uint32_t group;
    uint32_t lastReporter;
    uint32_t flags;
    uint32_t remaining;       // seconds, IGMP_TIME_INFINITE for a static group
    uint32_t ipIntIndex;
    switchPortMapT portMap;   // scratch for igmpGroupPortMapGet with snooping off
    igmpSnoopGroupT *snoopGroup;
};

// A pending group-specific query (after a leave).
struct igmpGroupQueryT {
    utlQueueT link;
    uint32_t ipIntIndex;
    uint32_t logicalNumber;
    int32_t port;
    switchPortMapT ports;     // the ports to query, empty for the whole interface
    igmpGroupT *group;
    utlTimerT timer;          // 100 ms ticks: last member query interval
    uint32_t sent;
};

using igmpReceiveFnT = void (*)(uint32_t ipIntIndex, uint32_t logicalNumber, int32_t port, switchPktT *packet,
                                uint32_t igmpLength);
// (IP interface index, logical number, port, operation, group, 0, source).
using igmpNotifyFnT = void (*)(uint32_t ipIntIndex, uint32_t logicalNumber, int32_t port, uint32_t operation,
                               uint32_t group, uint32_t zero, uint32_t source);

// Module.
void igmpInit();
uint32_t igmpStateSet(uint32_t enable);  // TRUE when the state changed
uint32_t igmpStateGet();
uint32_t igmpIsEnabled();
uint32_t igmpEnable();
uint32_t igmpDisable();
uint32_t igmpPurge();
void igmpGroupsFlushAll();
uint32_t igmpReceiveRegister(uint8_t type, igmpReceiveFnT handler);
uint32_t igmpReceiveUnregister(uint8_t type);
// The source of the datagram a receive handler was given (its IP header
// precedes the data); 0 outside a handler.
uint32_t igmpPacketSource(const switchPktT *packet);

// Settings; each TRUE.
uint32_t igmpQueryIntervalSet(uint32_t seconds);
uint32_t igmpTimeoutSet(uint32_t seconds);
uint32_t igmpQueryResponseIntervalSet(uint32_t tenths);
uint32_t igmpLastMemberQueryIntervalSet(uint32_t tenths);
uint32_t igmpRobustnessSet(uint32_t value);
uint32_t igmpLastMemberQueryCountSet(uint32_t value);
// The membership timeout in seconds (derived while TIMEOUT is 260).
uint32_t igmpMembershipTimeoutGet();

// Interfaces (called by the IP core and the IP commands).
void igmpInterfaceCreate(ipIntT *ipInt);
void igmpInterfaceDelete(ipIntT *ipInt);
uint32_t igmpInterfaceEnable(ipIntT *ipInt, uint32_t enable);
uint32_t igmpInterfaceIsEnabled(const ipIntT *ipInt);
void igmpInterfaceStateChange(uint32_t ipIntIndex, uint32_t up);
uint32_t igmpInterfaceClaim(uint32_t ipIntIndex, uint32_t owner);
void igmpInterfaceRelease(uint32_t ipIntIndex, uint32_t owner);
igmpInterfaceT *igmpInterfaceGet(const ipIntT *ipInt);
// The general query reception timeout (seconds, 0 none).
uint32_t igmpQueryTimeoutSet(ipIntT *ipInt, uint32_t seconds);
void igmpQuerierBecome(uintptr_t ipIntIndex);
void igmpQuerierResign(uint32_t ipIntIndex, uint32_t force);

// Membership.
void igmpReceive(switchPktT *packet, uint32_t ipIntIndex, uint32_t logicalNumber, int32_t port);
void igmpLocalReport(uint32_t source, uint32_t group, uint32_t ipIntIndex, uint32_t logicalNumber);
void igmpGroupAdd(uint32_t ipIntIndex, uint32_t logicalNumber, int32_t port, uint32_t reporter, uint8_t type,
                  uint32_t group, uint32_t isStatic);
igmpGroupT *igmpGroupFind(const igmpInterfaceT *record, uint32_t group);
void igmpGroupTimerSet(ipIntT *ipInt, igmpGroupT *group, uint32_t seconds);
// An internal leave passes a null packet and the group.
void igmpReceiveLeave(uint32_t ipIntIndex, uint32_t logicalNumber, int32_t port, switchPktT *packet,
                      uint32_t group);
uint32_t igmpGroupIsMember(uint32_t group, uint32_t ipIntIndex, uint32_t logicalNumber, int32_t port);
// The listener ports of the group on a VLAN interface (224.0.0.2: the
// router ports), null when none or not a VLAN interface.
const switchPortMapT *igmpGroupPortMapGet(uint32_t ipIntIndex, uint32_t group);
uint32_t igmpNotifyRegister(igmpNotifyFnT callback);
uint32_t igmpNotifyUnregister(igmpNotifyFnT callback);

// Sending (the proxy and static groups use these too).
void igmpQuerySend(uint32_t ipIntIndex, uint32_t logicalNumber, int32_t port, uint32_t group,
                   const switchPortMapT *ports);
void igmpReportSend(uint32_t ipIntIndex, uint32_t logicalNumber, uint32_t group);
void igmpLeaveSend(uint32_t ipIntIndex, uint32_t logicalNumber, uint32_t group);
// The Internet checksum of an IGMP message.
uint16_t igmpChecksum(const uint8_t *message, uint32_t length);
// The longest message igmpPacketSend takes: a datagram of 1500 bytes.
inline constexpr uint32_t IGMP_PACKET_MAX = 1480;
// Sending: a message of `length` bytes (at most IGMP_PACKET_MAX) to the
// destination with the TOS (0 for IGMP's own messages); 1 when handed to
// IP (the interface up).
uint32_t igmpPacketSend(const uint8_t *message, uint32_t length, uint32_t destination, uint32_t ipIntIndex,
                        uint32_t logicalNumber, int32_t port, uint32_t flood, uint32_t tos,
                        const switchPortMapT *ports);

// Debug: the output handle (0 off) and the filters.
extern utlPrintHandleT igmpDebugHandle_g;
extern uint32_t igmpDebugGroupFilter_g;
extern uint32_t igmpDebugSourceFilter_g;
uint32_t igmpDebugSet(utlPrintHandleT handle);
void igmpDebugReset();
uint32_t igmpDebugShow(utlPrintHandleT handle);
uint32_t igmpDebugFilter(uint32_t group, uint32_t source);
// Prints on the debug handle when igmpDebugFilter(group, source) passes.
void igmpDebugPrint(uint32_t group, uint32_t source, const char *format, ...);

// Configuration and displays.
void igmpConfigWrite(utlPrintHandleT out);
void igmpShow(utlPrintHandleT out, const ipIntT *ipInt, uint32_t group, uint32_t mask);
void igmpCountersShow(utlPrintHandleT out, const ipIntT *ipInt, uint32_t group, uint32_t mask);

// ---------------------------------------------------------------------------
// Proxy and static associations

// One group reported upstream.
struct igmpGlobalGroupT {
    igmpGlobalGroupT *next;   // ascending group order
    uint32_t group;
    uint32_t interfaceCount;
    uint32_t interfaces[64];  // IP interface indexes of the downstream holders
    utlTimerT reportTimer;    // igmpProxyReportTimeout; started by queries
};

// One static association.
struct igmpStaticT {
    igmpStaticT *next;        // first-in first-out
    uint32_t ifId;
    uint32_t group;
    switchPortMapT ports;     // empty: every member port of the VLAN
};

uint32_t igmpProxySet(ipIntT *ipInt, uint32_t logicalNumber, uint32_t role);
uint32_t igmpProxyGet(const ipIntT *ipInt);
uint32_t igmpProxyActive();
void igmpProxyGroupJoin(ipIntT *ipInt, uint32_t group, int32_t port);
void igmpProxyGroupLeave(ipIntT *ipInt, uint32_t group, int32_t port);
// Query handling on the upstream: restart report timers.
void igmpProxyQueryHeard(uint32_t group, uint32_t maxResponseTenths);
// The interface goes: out of the downstream list, every global group, the upstream slot.
void igmpProxyInterfaceDelete(ipIntT *ipInt);

uint32_t igmpStaticCreate(uint32_t ifId, uint32_t group, const switchPortMapT *ports);
igmpStaticT *igmpStaticFind(uint32_t ifId, uint32_t group, uint32_t mask);
uint32_t igmpStaticPortsGet(switchPortMapT *ports, uint32_t ifId, uint32_t group, uint32_t mask);
uint32_t igmpStaticPortsSet(uint32_t ifId, uint32_t group, const switchPortMapT *ports);
uint32_t igmpStaticDestroy(uint32_t ifId, uint32_t group);
void igmpStaticDestroyAll();
void igmpStaticPrune();
void igmpStaticApply(uint32_t ipIntIndex, uint32_t ifId, uint32_t logicalNumber, const switchPortMapT *ports,
                     uint32_t group);
void igmpStaticApplyAll(uintptr_t argument);
void igmpStaticRemove(uint32_t ipIntIndex, uint32_t logicalNumber, const switchPortMapT *ports, uint32_t group,
                      uint32_t ifId);
void igmpStaticLeave(uint32_t ipIntIndex, uint32_t logicalNumber, uint32_t group);
uint32_t igmpStaticPortsOfGroup(const ipIntT *ipInt, uint32_t group, uint32_t mask, uint32_t wantPorts,
                                switchPortMapT *ports);
uint32_t igmpStaticAnyPorts();
void igmpStaticRefreshStart();
void igmpStaticRefreshNow(uint32_t periodic);
void igmpStaticRefreshTimeout(uintptr_t single);
void igmpStaticNotifyPim(ipIntT *ipInt);
// Re-applies the static associations 2 s later.
void igmpTimerStart();
// Walks: the first association (null key), then the one after it.
const igmpStaticT *igmpStaticNext(const igmpStaticT *after);

// ---------------------------------------------------------------------------
// Snooping

// The counters of a VLAN, in this order.
struct igmpSnoopCountersT {
    uint32_t inQuery, inV1Report, inV2Report, inLeave, inRouterMsg, inTotal;
    uint32_t badQuery, badV1Report, badV2Report, badLeave, badRouterMsg, badLength, badChecksum, badType,
        badDest, badNoReceiver, badTotal;
};

// Snooping's record of a VLAN (vlanRecordT::igmpSnoop).
struct igmpSnoopVlanT {
    utlQueueT groups;          // igmpSnoopGroupT, ascending remaining time, infinite last
    vlanRecordT *vlan;
    utlTimerT agingTimer;      // igmpSnoopAgeTick
    igmpSnoopCountersT counters;
};

struct igmpSnoopPortT;

// A snooped group of a VLAN; 224.0.0.2 holds the router ports.
struct igmpSnoopGroupT {
    utlQueueT link;
    uint32_t group;
    uint32_t flags;            // IGMP_GROUP_V2
    uint32_t remaining;        // seconds, IGMP_TIME_INFINITE when static
    switchPortMapT portMap;    // the listener ports
    igmpSnoopPortT *ports;     // ascending port order
    igmpSnoopVlanT *snoopVlan;
};

// A listener port of a snooped group.
struct igmpSnoopPortT {
    igmpSnoopPortT *next;
    absPortNumT port;
    utlTimerT timer;           // membership timeout + 1 s, igmpSnoopPortTimeout
    igmpSnoopGroupT *group;
    uint32_t isStatic;
};

inline constexpr uint32_t IGMP_SNOOP_GROUPS_MAX = 8000;

// Router modes (SET IGMPSNOOPING ROUTERMODE).
inline constexpr uint32_t IGMP_ROUTER_MODE_ALL = 0;
inline constexpr uint32_t IGMP_ROUTER_MODE_DEFAULT = 1;
inline constexpr uint32_t IGMP_ROUTER_MODE_MULTICASTROUTER = 2;
inline constexpr uint32_t IGMP_ROUTER_MODE_NONE = 3;
inline constexpr uint32_t IGMP_ROUTER_MODE_IP = 4;
extern uint32_t igmpRouterMode_g;
// By the last byte of 224.0.0.x: the address when it is a router address.
extern uint32_t igmpRouterAddress_g[256];
// Ports that never receive every group as router ports.
extern switchPortMapT igmpAllGroupsDisabled_g;

uint32_t igmpSnoopEnable();
uint32_t igmpSnoopDisable();
uint32_t igmpSnoopEnabled();
void igmpSnoopVlanCreate(vlanRecordT *vlan);
void igmpSnoopVlanDelete(vlanRecordT *vlan);
uint32_t igmpSnoopVlanEnable(utlPrintHandleT handle, vlanRecordT *vlan);
uint32_t igmpSnoopVlanDisable(vlanRecordT *vlan);
void igmpSnoopReceive(switchPktT *packet, vlanRecordT *vlan, absPortNumT port);
uint32_t igmpSnoopAddMembership(vlanRecordT *vlan, int32_t port, uint8_t type, uint32_t group,
                                uint32_t isStatic);
// The report and leave handlers; a null packet is a static join or leave
// of the group given.
void igmpSnoopMembershipReport(vlanRecordT *vlan, absPortNumT port, switchPktT *packet, uint32_t group);
void igmpSnoopLeave(vlanRecordT *vlan, absPortNumT port, switchPktT *packet, uint32_t group);
void igmpSnoopUnregisteredAdd(uint32_t source, uint32_t group, vlanRecordT *vlan, uint32_t flags,
                              uint32_t routerPresent, uint32_t isStatic);
igmpSnoopGroupT *igmpSnoopGroupFind(const igmpSnoopVlanT *snoopVlan, uint32_t group);
const switchPortMapT *igmpSnoopGroupPortMap(const vlanRecordT *vlan, uint32_t group);
uint32_t igmpSnoopOnlyPort(const igmpSnoopGroupT *group, absPortNumT port);
void igmpSnoopGroupTimerSet(igmpSnoopGroupT *group, uint32_t seconds);
void igmpPortListSetTimeoutAll(igmpSnoopGroupT *group);
void igmpSnoopPortDelete(uint32_t vid, absPortNumT port);
void igmpSnoopTrunkChange(absPortNumT port, absPortNumT newMaster, uint32_t vid);
void igmpSnoopReconstruct();
uint32_t igmpSnoopDataFilter(const switchPktT *packet, uint32_t length);
uint32_t igmpSnoopRouterAddress(uint32_t address);
uint32_t igmpSnoopReservedAddress(uint32_t address, uint32_t includeAllSystems);
uint32_t igmpIpIntByVid(uint32_t *ipIntIndex, uint32_t vid);
void igmpSnoopRouterModeSet(uint32_t mode);
// 01-00-5E and the low 23 bits of the group.
void igmpGroupMacGet(uint8_t *mac, uint32_t group);
void igmpSnoopShow(utlPrintHandleT out, const vlanRecordT *vlan);
void igmpSnoopCountersShow(utlPrintHandleT out, const vlanRecordT *vlan);
void igmpSnoopRouterAddressShow(utlPrintHandleT out);
