// Aggregates: configured prefixes that BGP announces as one route of its own
// while a more specific route in the RIB contributes to them, optionally
// keeping the contributors from being announced on their own. The sorted
// list of aggregate records and its operations, and the RIB's side: the
// aggregate route, the walks over the covered nodes and the checks that
// route selection calls.
#pragma once

#include <cstdint>

#include "bgprib.h"
#include "utllist.h"

// Aggregate record flags.
inline constexpr uint32_t BGP_AGGREGATE_ACTIVE = 0x1;   // its route is in the RIB (kept by the RIB)
inline constexpr uint32_t BGP_AGGREGATE_SUMMARY = 0x2;  // the covered routes are not announced

// One aggregate, a 32-byte record of module 103's free list.
struct bgpAggregateT {
    uint32_t address;
    uint32_t mask;
    uint32_t prefixLength;
    uint32_t flags;  // BGP_AGGREGATE_*
    char routeMap[BGP_NAME_SIZE];  // empty for none
};
static_assert(sizeof(bgpAggregateT) == 32);

// The aggregates, ascending by address then mask.
extern utlListT bgpAggregateList_g;

// Results of the list operations.
inline constexpr uint32_t BGP_AGGREGATE_DONE = 0;
inline constexpr uint32_t BGP_AGGREGATE_EXISTS = 1;
inline constexpr uint32_t BGP_AGGREGATE_NOT_FOUND = 2;
// What bgpMainAggregateSet changes.
inline constexpr uint32_t BGP_AGGREGATE_CHANGE_SUMMARY = 0x1;
inline constexpr uint32_t BGP_AGGREGATE_CHANGE_ROUTE_MAP = 0x2;

// Creates the free list and the list once and gives back every aggregate:
// BGP starts with none.
void bgpAggregateInit();
// The list's operations (route map: null or empty for none; at most 15
// characters are kept). Add: DONE or EXISTS; delete and set: DONE or NOT_FOUND.
uint32_t bgpMainAggregateAdd(uint32_t address, uint32_t mask, uint32_t summary, const char *routeMap);
uint32_t bgpMainAggregateDelete(uint32_t address, uint32_t mask);
uint32_t bgpMainAggregateSet(uint32_t address, uint32_t mask, uint32_t summary, const char *routeMap,
                             uint32_t what);
// Calls the function on every aggregate in list order until it returns
// non-zero; that result, or 0.
using bgpAggregateFnT = uint32_t (*)(bgpAggregateT *aggregate, uintptr_t argument);
uint32_t bgpAggregateEach(bgpAggregateFnT function, uintptr_t argument);
// The aggregate of exactly the prefix, or null.
bgpAggregateT *bgpAggregateFind(uint32_t address, uint32_t mask);
// 1 when the node lies under the aggregate's prefix (as long or longer).
uint32_t bgpAggregateCovers(const bgpAggregateT *aggregate, const bgpRibNodeT *node);

// ---- The RIB's side ----
// The command operations, walking with the caller's slot: the display's
// slot gives the main loop a turn every 50 nodes, and what the main loop
// did meanwhile is checked before each step goes on.
void bgpRibAggregateCmdAdd(bgpAggregateT *aggregate, uint32_t slot);
void bgpRibAggregateCmdDelete(bgpAggregateT *aggregate, uint32_t slot);
void bgpRibAggregateCmdSetSummary(bgpAggregateT *aggregate, uint32_t slot);
// Rebuilds the aggregate route's attributes (its route map was changed or
// named anew), and those of every aggregate with a route map, without turns
// (a route map's entries changed).
void bgpRibAggregateAttribRefresh(bgpAggregateT *aggregate);
void bgpRibAggregateRouteMapsRefresh();
// The insert function of the aggregate route for bgpRibNodeAddFunc.
void bgpRibAggregateInsertRoute(bgpRibNodeT *node, bgpPathAttribT *attributes, uint8_t peerIndex,
                                ipRouteT *ipRoute);
// Brings the aggregate route's ORIGIN up to date with its contributors: 0
// when the aggregate is not active or has no route, else 1.
uint32_t bgpRibAggregateRecalcOrigin(bgpRibNodeT *node, bgpAggregateT *aggregate);
// Clears every aggregate's active flag: the RIB was emptied.
void bgpRibAggregateResetAll();

// ---- The walks over an aggregate's prefix (bgpribaggrwalk.cpp) ----
// Calls the function on every node with routes under the prefix in tree
// order until it sets stop; the sum of its results. The position is kept in
// the slot (BGP_RIB_WALK_SLOTS: none, for walks that remove no node); with
// the display's slot the turn function runs every 50 nodes, and the nodes
// the main loop removes meanwhile move the slot back.
uint32_t bgpRibAggregateWalk(const bgpAggregateT *aggregate, uint32_t slot, bgpRibWalkFnT function, uintptr_t p1);
// 1 when some node under the aggregate contributes to it. The search from a
// node under it looks from that node on first, then before it, without
// turns: a peer's routes withdrawn together go in tree order, and the nodes
// after the one at hand still stand.
uint32_t bgpRibAggregateContributorFind(const bgpAggregateT *aggregate, uint32_t slot);
uint32_t bgpRibAggregateContributorNear(const bgpAggregateT *aggregate, bgpRibNodeT *node);
// The worst ORIGIN among the contributors' routes (0 IGP when none).
uint8_t bgpRibAggregateOriginGet(const bgpAggregateT *aggregate, uint32_t slot);
// 1 with the worst ORIGIN of the node's routes when the node contributes, else 0.
uint32_t bgpRibAggregateNodeOriginGet(const bgpRibNodeT *node, uint8_t *origin);
// Summary-only marks on the covered nodes: mark 1 when the node was newly
// marked; the walks mark or unmark every covered node.
uint32_t bgpRibAggregateNodeMark(bgpRibNodeT *node);
void bgpRibAggregateMarkAll(const bgpAggregateT *aggregate, uint32_t slot);
void bgpRibAggregateUnmarkAll(const bgpAggregateT *aggregate, uint32_t slot);
// What a walk with the display's slot does every 50 nodes: give the main
// loop a turn. Null sets the command thread's yield.
using bgpRibAggregateTurnFnT = void (*)();
void bgpRibAggregateTurnSet(bgpRibAggregateTurnFnT turn);
