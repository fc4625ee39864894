// OSPF's border with the IPv4 route table: installing the calculated routes
// (through the in route map and the IP route filters), the route-table
// notifications, and redistribution of other protocols' routes into OSPF
// under the per-protocol redistribution definitions and their limits.
#pragma once

#include <cstdint>

#include "ospfmain.h"
#include "utlpool.h"

struct cmdContextT;
struct ipRouteCallbacksT;
struct ipRouteT;
struct ipRouteMapEntryT;
struct utlCmdRecordT;
struct ospfLsaT;
struct ospfRouteExtT;

// Source protocols of redistribution (route-table protocol numbers).
inline constexpr uint32_t OSPF_REDIST_INTERFACE = 1;
inline constexpr uint32_t OSPF_REDIST_STATIC = 2;
inline constexpr uint32_t OSPF_REDIST_RIP = 8;
inline constexpr uint32_t OSPF_REDIST_BGP = 14;

// Field values of a definition that keep the route's own value.
inline constexpr uint32_t OSPF_REDIST_METRIC_ORIGINAL = 0xFFFFFFFF;
inline constexpr uint32_t OSPF_REDIST_METRIC_DEFAULT = 20;
inline constexpr uint32_t OSPF_REDIST_TAG_ORIGINAL = 0;
inline constexpr uint32_t OSPF_REDIST_TYPE_ORIGINAL = 0;
inline constexpr uint32_t OSPF_REDIST_LIMIT_DEFAULT = 1000;
inline constexpr uint32_t OSPF_REDIST_LOG_LEVELS = 8;

// The path-type word of a non-OSPF route's information block while the
// route is redistributed into OSPF.
inline constexpr uint32_t OSPF_ROUTE_REDISTRIBUTED = 0x10;

// Route map directions of ospfRouteMapFilter.
inline constexpr uint32_t OSPF_RMAP_IN = 1;      // OSPF routes going into the route table
inline constexpr uint32_t OSPF_RMAP_REDIST = 2;  // routes being redistributed

// Change bits of a definition's fields (the REDISTRIBUTE commands' mask).
inline constexpr uint32_t OSPF_REDIST_CHG_PROTOCOL = 0x1;
inline constexpr uint32_t OSPF_REDIST_CHG_METRIC = 0x2;
inline constexpr uint32_t OSPF_REDIST_CHG_ROUTEMAP = 0x4;
inline constexpr uint32_t OSPF_REDIST_CHG_SUBNET = 0x8;
inline constexpr uint32_t OSPF_REDIST_CHG_TAG = 0x10;
inline constexpr uint32_t OSPF_REDIST_CHG_TYPE = 0x20;
inline constexpr uint32_t OSPF_REDIST_CHG_LIMIT = 0x40;

// One redistribution definition per source protocol, kept in list order.
struct ospfRedistDefT {
    utlLinkT poolLinks;       // the pool's in-use links
    uint32_t protocol;        // OSPF_REDIST_*
    uint32_t metric;          // OSPF_REDIST_METRIC_ORIGINAL keeps the route's own
    char routeMap[OSPF_ROUTE_MAP_NAME_SIZE];  // empty: none
    uint32_t subnets;         // 0 refuses routes longer than their natural mask
    uint32_t tag;             // 0 keeps the route's own
    uint32_t metricType;      // 4 type 1, 8 type 2, 0 the route's own
    uint32_t reserved;
    uint32_t limit;           // most routes of the protocol redistributed at once
    uint32_t previousLimit;
    uint32_t count;           // routes of the protocol now redistributed
    uint32_t fails;           // refusals since the last limit log
    uint32_t logLevel;        // 0..7, index into the log back-off thresholds
    uint32_t changeBits;      // fields given by the last ADD/SET
    uint32_t reserved2;
};

// ---------------------------------------------------------------- definitions

// Adds a definition with the defaults for the protocol (or answers the one
// that exists). nullptr when no record is available.
ospfRedistDefT *ospfRedistDefCreate(uint32_t protocol);
// Removes the protocol's definition. 1 when one was removed.
uint32_t ospfRedistDefDelete(uint32_t protocol);
// The protocol's definition, or nullptr.
ospfRedistDefT *ospfRedistDefFind(uint32_t protocol);
// Walks the definitions in list order: the first for nullptr, then the one
// after `def`; nullptr after the last.
ospfRedistDefT *ospfRedistDefNext(const ospfRedistDefT *def);
// A source of the protocol left its external LSA: the definition's count
// goes down by one (never below 0). The new count; 0 without a definition.
uint32_t ospfRedistributeCountDecrement(uint32_t protocol);
// The protocol's name as the redistribution texts print it ("STATIC", "RIP",
// "INTERFACE", "BGP"; the route table's name for any other).
const char *ospfRedistProtocolName(uint32_t protocol);

// Empties the definition list (the module's initialiser: the pools start afresh).
void ospfRedistDefsClear();
// Deletes every definition (PURGE OSPF).
void ospfRedistDefsPurge();

// ---------------------------------------------------------------- installing OSPF routes

// Hands one calculated OSPF route to the route table (or, for a route to an
// area border or AS boundary router, to its border-router list). Returns the
// route now installed or listed, or nullptr; `route` itself is freed when it
// was not the record kept.
ipRouteT *ospfRouteUpdate(ipRouteT *route);

// The extension ospfRouteUpdate is handing to the route table with
// ipRouteAdd, taken by ospfRtAdded (nullptr when none is pending).
ospfRouteExtT *ospfRouteExtPendingTake();

// ---------------------------------------------------------------- route-table notifications

// OSPF's entry in the route table's notification table (slot OSPF_ROUTE_SLOT).
extern const ipRouteCallbacksT ospfRouteCallbacks_g;
// A route entered the table: an OSPF route takes its extension; any other,
// while OSPF runs, gets an information block and is offered for
// redistribution.
void ospfRtAdded(ipRouteT *route, uint32_t param);
// A route changed: offered for redistribution again.
void ospfRtChanged(ipRouteT *route);
// A route leaves the table: its summaries, translation or external sources
// are withdrawn, then its block is freed.
void ospfRtDeleted(ipRouteT *route);
// A route is freed: its block is freed.
void ospfRtFreed(ipRouteT *route);
// The route's information block, attached with the defaults when it has
// none; nullptr when no block is available.
ospfRouteExtT *ospfRouteBlockAttach(ipRouteT *route);

// ---------------------------------------------------------------- redistribution

// Offers a route of another protocol for redistribution. 1 when it became
// (or stays) an external source, else 0.
uint32_t ospfRouteImportAdd(ipRouteT *route);
// Withdraws a non-OSPF route from the external LSA sources and clears its
// redistributed mark. 1 when it was a source.
uint32_t ospfRouteImportRemove(ipRouteT *route);
// 1 when the route must never be redistributed (none, no block, or a
// protocol other than interface, static, RIP or BGP), else 0.
uint32_t ospfIsSpecialReasonToDropRoute(const ipRouteT *route);
// 1 when the route may be redistributed, after storing its redistribution
// metric, metric type and tag in its information block; else 0.
uint32_t ospfRedistribute(ipRouteT *route);
// Asked before the route becomes a new source of `lsa` (nullptr: no LSA
// yet): 1 when it may, counting it against its protocol's limit; 0 when the
// limit refuses it (logged with back-off).
uint32_t ospfRedistributeCheckLimitExceeded(ospfLsaT *lsa, ipRouteT *route);
// Counts one refusal of the definition and logs it when the back-off allows.
void ospfRedistributeLimitExceededLog(ospfRedistDefT *def);
// Event callback 120 seconds after a limit log of `protocol`.
void ospfRedsitributeLimitExceededLogTimeout(uintptr_t protocol, uintptr_t code);

// ---------------------------------------------------------------- route maps

// 1 when the route map permits the route in the direction (OSPF_RMAP_*),
// 0 when it denies; a name no route map has permits.
uint32_t ospfRouteMapFilter(const char *name, ipRouteT *route, uint32_t direction);
// Applies the set actions of a permitting entry to the information block.
void ospfRouteMapEntryFilterActionSet(const ipRouteMapEntryT *entry, ospfRouteExtT *ext);

// ---------------------------------------------------------------- start, stop and re-runs

// Attaches information blocks to every route, offers every route,
// originates the default route and marks import active (ospfStart).
void ospfRouteImportStart();
// Withdraws the default route, deletes every OSPF route from the route table
// and the border-router lists, removes every import (ospfStop).
void ospfRouteImportStop();
// Originates the default route into the AS when configured. 1 when it is a source.
uint32_t ospfDefaultRouteOriginate();
// Withdraws and frees the default-route source.
void ospfDefaultRouteWithdraw();
// The re-run after a change of the general configuration; `previous` is the
// record before the change.
void RouteImportChangeHandler(const ospfCfgGeneralT *previous);
// Schedules event 1008 for an LSA of `lsType` (3, 4, 5 or 7) removed while
// OSPF runs, one tick later unless pending.
void ospfRouteTableTraverseSchedule(uint32_t lsType);
// 1 while redistribution is active (between import start and stop).
uint32_t ospfRouteImportActive();
// Withdraws every redistributed route of the protocol, then offers each
// route of the protocol again.
void ospfRedistributeRerun(uint32_t protocol);
// Withdraws every redistributed route of the protocol.
void ospfRedistributeWithdraw(uint32_t protocol);
// An IP interface went up or down: its routes are offered again (a route
// is redistributed only while its logical interface is up).
void ospfRouteImportInterfaceChange(uint32_t ipIntIndex);
// Deletes every OSPF route from the route table and the border-router lists.
void ospfRoutesDeleteAll();
// The module's initialiser: no definition, import inactive.
void ospfRedistModuleInit();

// ---------------------------------------------------------------- commands

// ADD, SET and DELETE OSPF REDISTRIBUTE and SHOW OSPF REDISTRIBUTE: 1 on
// success, 0 after a message.
int32_t ospfCmdRedistAdd(cmdContextT *context, const utlCmdRecordT *record);
int32_t ospfCmdRedistSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t ospfCmdRedistDelete(cmdContextT *context, const utlCmdRecordT *record);
// A definition with the defaults for the protocol (the command template).
void ospfRedistDefDefaults(ospfRedistDefT *def, uint32_t protocol);
