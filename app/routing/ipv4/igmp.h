// IGMP as the rest of the application reaches it: the settings, the
// per-interface records with their group lists, the static group
// associations with their ports, the debug options, and the operations the
// IP module's commands, configuration writer, purge and GUI objects call.
// The protocol itself (queries, reports, group timers) does not run yet:
// the group lists fill only through igmpGroupAdd.
#pragma once

#include <cstdint>

#include "swi.h"
#include "utlprint.h"

struct ipIntT;
struct utlTimerT;

// The start-up step of IGMP, run once at the end of application start.
void igmpStartupTimerStart();

struct switchPktT;
// 1 when IGMP snooping filters the software flood of the frame: snooping
// is enabled, kind 2 or more, not IGMP and not the exempt destination.
// IGMP snooping does not run yet, so 0.
uint32_t igmpSnoopFloodFilterApplies(const switchPktT *packet, uint32_t kind);

// The global settings. Intervals in seconds except the last member query
// interval and the query response interval, in tenths of a second.
struct igmpSettingsT {
    uint32_t enabled;
    uint32_t queryInterval;            // 1..65535, default 125
    uint32_t timeout;                  // group membership timeout 1..65535, default 260
    uint32_t lastMemberQueryInterval;  // 1..255, default 10
    uint32_t robustness;               // 1..5, default 2
    uint32_t lastMemberQueryCount;     // 1..5, default 2
    uint32_t queryResponseInterval;    // 1..255, default 100
};
inline constexpr igmpSettingsT IGMP_SETTINGS_DEFAULT = {0, 125, 260, 10, 2, 2, 100};
extern igmpSettingsT igmpSettings_g;

// Debugging: on while the output handle is set; the filters are addresses,
// IGMP_FILTER_NONE for none.
inline constexpr uint32_t IGMP_FILTER_NONE = 0xFFFFFFFF;
extern uint32_t igmpDebugGroupFilter;
extern uint32_t igmpDebugSourceFilter;

// One group of an interface's group list.
struct igmpGroupT {
    uint32_t group;          // host order
    uint32_t lastReporter;
};
inline constexpr uint32_t IGMP_GROUPS_MAX = 512;

// The counters of one interface.
struct igmpCountersT {
    uint32_t queriesIn;
    uint32_t queriesOut;
    uint32_t reportsIn;
    uint32_t leavesIn;
    uint32_t badIn;
    uint32_t queryTimeouts;   // expiries of the interface's query timer
};

// IGMP's record of an IP interface (ipIntT::igmpState), made the first time
// IGMP is enabled on it and kept until the interface goes.
struct igmpIntT {
    uint32_t ipIntIndex;
    uint16_t vid;            // 0 for an interface that is not a VLAN
    uint32_t querier;        // 1 while this router is the querier
    uint32_t groupCount;
    igmpGroupT groups[IGMP_GROUPS_MAX];  // in order of joining
    igmpCountersT counters;
    utlTimerT *queryTimer;   // the query timer, made when first started
};

// One static group association: the group on an interface, with ports for
// a VLAN interface.
struct igmpStaticAssocT {
    uint32_t ifId;           // interfaceIdT
    uint32_t group;
    switchPortMapT ports;
};
inline constexpr uint32_t IGMP_STATIC_ASSOC_MAX = 256;
// The associations, ordered by interface id then group; walks continue from
// a key (igmpStaticAssocNextAfter), so an association deleted meanwhile is
// never read.
struct igmpStaticAssocListT {
    uint32_t count;
    igmpStaticAssocT entries[IGMP_STATIC_ASSOC_MAX];
};
extern igmpStaticAssocListT igmpStaticAssocList_g;

// Module life cycle.
void igmpInit();
void igmpIpPurge();
void igmpConfigWrite(utlPrintHandleT out);

// Global enable: 1 when enabled; the setter answers 0 when it fails.
uint32_t igmpIsEnabled();
uint32_t igmpEnabledGet();
uint32_t igmpEnableSet(uint32_t on);

// Per IP interface.
uint32_t igmpIpIntIsEnabled(const ipIntT *ipInt);
uint32_t igmpIpIntEnableSet(ipIntT *ipInt, uint32_t on);
// The interface's IGMP record, nullptr when IGMP never ran there.
igmpIntT *igmpIpIntRecord(const ipIntT *ipInt);
// Drops the interface's IGMP record; called as the IP interface goes.
void igmpIpIntDelete(ipIntT *ipInt);
// The query timeout (seconds, 0 none) and its timer.
uint32_t igmpQueryTimeoutGet(const ipIntT *ipInt);
void igmpQueryTimeoutSet(ipIntT *ipInt, uint32_t seconds);
uint32_t igmpQueryTimerStart(ipIntT *ipInt);
uint32_t igmpQueryTimerIsRunning(const ipIntT *ipInt);

// The group list: adds (or refreshes the reporter of) a group on the
// interface, making its record; 0 when the list is full or the interface
// is unknown. Removes a group; 0 when absent.
uint32_t igmpGroupAdd(ipIntT *ipInt, uint32_t group, uint32_t reporter);
uint32_t igmpGroupRemove(ipIntT *ipInt, uint32_t group);
// 01-00-5E plus the low 23 bits of the group.
void igmpGroupMacGet(uint8_t *mac, uint32_t group);

// The global timers; each answers 0 for a value out of range.
uint32_t igmpQueryIntervalSet(uint32_t value);
uint32_t igmpTimeoutSet(uint32_t value);
uint32_t igmpLastMemberQueryIntervalSet(uint32_t value);
uint32_t igmpRobustnessSet(uint32_t value);
uint32_t igmpLastMemberQueryCountSet(uint32_t value);
uint32_t igmpQueryResponseIntervalSet(uint32_t value);

// Debugging: output to the handle, or off with 0 (the filters stay as the
// caller leaves them).
void igmpDebugSet(utlPrintHandleT out);
uint32_t igmpDebugIsOn();
uint32_t igmpDebugShow(utlPrintHandleT out);
void igmpDebugDisable();

// Static associations (the -1 argument of the look-ups is kept for the
// callers that pass it).
uint32_t igmpStaticAssocExists(uint32_t ifId, uint32_t group, int32_t any);
uint32_t igmpStaticAssocPortsGet(switchPortMapT *map, uint32_t ifId, uint32_t group, int32_t any);
uint32_t igmpStaticAssocPortsSet(uint32_t ifId, uint32_t group, const switchPortMapT *map);
uint32_t igmpStaticAssocCreate(uint32_t ifId, uint32_t group, const switchPortMapT *map);
uint32_t igmpStaticAssocDelete(uint32_t ifId, uint32_t group);
void igmpStaticAssocDeleteAll();
// The ports that never join a group, of every instance, as one port map.
void igmpStaticExclusionMapGet(switchPortMapT *map);
// The first association (key 0, 0 before every other), then the one after
// the key; nullptr at the end.
const igmpStaticAssocT *igmpStaticAssocNextAfter(uint32_t ifId, uint32_t group);
// The static memberships of the group on the ports reach the switch
// layer's layer-2 multicast entries (VLAN interfaces only).
uint32_t igmpStaticMembershipsAdd(uint32_t ipIntIndex, uint32_t ifId, uint32_t number,
                                  const switchPortMapT *map, uint32_t group);
uint32_t igmpStaticMembershipsRemove(uint32_t ipIntIndex, uint32_t ifId, uint32_t number,
                                     const switchPortMapT *map, uint32_t group, uint32_t deleted);

// The displays: group table and counters, of every IP interface or of one;
// group IGMP_FILTER_NONE for all groups.
void igmpGroupTableShow(utlPrintHandleT out, uint32_t group, uint32_t qualifier);
void igmpGroupTableShowIpInt(utlPrintHandleT out, uint32_t ipIntIndex, uint32_t group, uint32_t qualifier);
void igmpCountersShow(utlPrintHandleT out, uint32_t group, uint32_t qualifier);
void igmpCountersShowIpInt(utlPrintHandleT out, uint32_t ipIntIndex, uint32_t group, uint32_t qualifier);
