// IGMP's own state shared between its files: the receive and notify
// tables, the free lists of its records, the general query timer, the
// pending group-specific queries, the proxy state and the static
// associations, and the internal steps the files call in one another.
#pragma once

#include <cstdint>

#include "ipgigmp.h"
#include "utlfree.h"

struct ipLogIntT;

// The IP module's id, IGMP's log type and its subtypes.
inline constexpr uint32_t IGMP_MODULE_ID = 5;
inline constexpr uint32_t IGMP_LOG_TYPE = 21;
inline constexpr uint32_t IGMP_LOG_QUERY_TIMEOUT = 2;
inline constexpr uint32_t IGMP_LOG_INTERNAL = 3;

inline constexpr uint32_t IGMP_LINK_LOCAL_FIRST = 0xE0000000;
inline constexpr uint32_t IGMP_CLASS_D_MASK = 0xF0000000;
inline constexpr uint32_t IGMP_AGING_PERIOD = 1;
// Ticks of the 100 ms queue for the static group refreshes.
inline constexpr uint32_t IGMP_REFRESH_START_TICKS = 150;
inline constexpr uint32_t IGMP_REFRESH_NOW_TICKS = 50;
inline constexpr uint32_t IGMP_REFRESH_PERIOD_TICKS = 600;
// Seconds before the static associations are applied after a change.
inline constexpr uint32_t IGMP_STATIC_APPLY_DELAY = 2;
// Seconds of a proxy report timer at creation.
inline constexpr uint32_t IGMP_PROXY_REPORT_DELAY = 10;

constexpr bool igmpIsClassD(uint32_t address)
{
    return (address & IGMP_CLASS_D_MASK) == IGMP_LINK_LOCAL_FIRST;
}
// Above 224.0.0.255: a group the routing protocols are told of.
constexpr bool igmpIsRoutable(uint32_t group)
{
    return group > IGMP_LINK_LOCAL_LAST;
}

// A notify registration.
struct igmpNotifyT {
    utlQueueT link;
    igmpNotifyFnT callback;
};

// The proxy: the upstream interface, the downstream interfaces in the
// order their role was set, and the groups reported upstream.
inline constexpr uint32_t IGMP_PROXY_DOWNSTREAM_MAX = 64;
struct igmpProxyStateT {
    uint32_t upstream;             // IP interface index, 0 none
    uint32_t upstreamLogical;
    uint32_t downstreamCount;
    uint32_t downstream[IGMP_PROXY_DOWNSTREAM_MAX];
    uint32_t active;               // global groups are made and joined only while 1
    igmpGlobalGroupT *groups;      // ascending group order
};

struct igmpStateT {
    igmpReceiveFnT receive[IGMP_TYPE_SLOTS];
    utlQueueT notifies;            // igmpNotifyT
    utlQueueT queries;             // igmpGroupQueryT
    utlTimerT generalQueryTimer;   // 1-second queue, igmpGeneralQueryTimeout
    utlTimerT staticTimer;         // 1-second queue, igmpStaticApplyAll
    utlTimerQueueT refreshQueue;   // the static group refresh timer's own queue (100 ms)
    utlTimerT refreshTimer;        // igmpStaticRefreshTimeout
    utlFreeListT interfaces;
    utlFreeListT groups;
    utlFreeListT queryRecords;
    utlFreeListT globalGroups;
    utlFreeListT notifyRecords;
    utlFreeListT statics;
    igmpProxyStateT proxy;
    igmpStaticT *staticFirst;      // first-in first-out
    uint32_t made;                 // the lists and timers exist
};
extern igmpStateT igmpState_g;

// The record of an IP interface index, null without one; the interface too.
igmpInterfaceT *igmpRecordOf(uint32_t ipIntIndex);
// IGMP running, active on the interface and a record: the receive
// handlers' and group operations' common test.
bool igmpInterfaceRuns(const ipIntT *ipInt);
// The VID of a VLAN interface, else 0.
uint32_t igmpVidOf(const ipIntT *ipInt);
// The first logical interface's number (passed to the callbacks).
uint32_t igmpFirstLogical(const ipIntT *ipInt);

// Groups.
// The first member port of the VLAN, tagged or untagged; 0 when none.
absPortNumT igmpFirstMemberPort(uint32_t vid);
void igmpGroupFree(ipIntT *ipInt, igmpGroupT *group);
// Frees every group of the interface; with notify each routable group is
// first reported to the callbacks as timed out.
void igmpGroupsFree(ipIntT *ipInt, uint32_t notify);
void igmpGroupAgeTick(uintptr_t ipIntIndex);
void igmpNotifyAll(uint32_t ipIntIndex, uint32_t logicalNumber, int32_t port, uint32_t operation, uint32_t group,
                   uint32_t source, const char *label);
void igmpGroupQueryStart(uint32_t ipIntIndex, uint32_t logicalNumber, int32_t port, igmpGroupT *group,
                         const switchPortMapT *ports);
void igmpGroupQueryTimeout(uintptr_t record);
void igmpGroupQueriesDelete(uint32_t ipIntIndex, const igmpGroupT *group);

// Querier and timers.
void igmpGeneralQueryTimeout(uintptr_t);
void igmpGeneralQueryTimerRestart();
uint32_t igmpOtherQuerierTimeout();
void igmpOtherQuerierTimeoutUpdate();
void igmpNoGeneralQueryTimeout(uintptr_t ipIntIndex);
// Starts the interface's general query reception timer when its timeout,
// the IP module, IGMP and IGMP on the interface all allow it; else stops it.
void igmpQueryTimerUpdate(ipIntT *ipInt);

// The receive handlers.
void igmpReceiveMembershipQuery(uint32_t ipIntIndex, uint32_t logicalNumber, int32_t port, switchPktT *packet,
                                uint32_t igmpLength);
void igmpReceiveMembershipReport(uint32_t ipIntIndex, uint32_t logicalNumber, int32_t port, switchPktT *packet,
                                 uint32_t igmpLength);
void igmpReceiveLeaveHandler(uint32_t ipIntIndex, uint32_t logicalNumber, int32_t port, switchPktT *packet,
                             uint32_t igmpLength);
void igmpReceiveTrace(uint32_t ipIntIndex, uint32_t logicalNumber, int32_t port, switchPktT *packet,
                      uint32_t igmpLength);
// Debug output without the filter.
void igmpDebugPrintAlways(const char *format, ...);

// Proxy.
void igmpProxyInit();
void igmpProxyReportTimeout(uintptr_t globalGroup);
igmpGlobalGroupT *igmpProxyGroupFind(uint32_t group);

// Static associations.
void igmpStaticInit();
void igmpRefreshTimerStartIdle();
void igmpRefreshTimerStop();
