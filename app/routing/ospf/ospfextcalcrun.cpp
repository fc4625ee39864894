// The external routes of every destination or of one: the pass over the
// AS-external table and every NSSA's type-7 LSAs, and, when recalculating,
// the routes not confirmed again taken away.
#include "ospfextcalc.h"

#include "ipgroute.h"
#include "mono_app_main.h"
#include "ospfarea.h"
#include "ospfextcalcint.h"
#include "ospfinter.h"
#include "ospflsdbint.h"
#include "ospfroute.h"
#include "ospfspf.h"
#include "sys.h"

namespace {

// A walk looks at the row budget once per this many records.
constexpr uint32_t LSAS_PER_YIELD = 64;

// Which LSAs a pass calculates.
struct scopeT {
    uint32_t all;
    uint32_t net;
    uint32_t mask;
};

bool inScope(const scopeT &scope, const ospfLsaT *lsa)
{
    if (scope.all != 0)
        return true;
    ospfExtBodyT body{};
    return ospfExtBodyGet(lsa, &body) != 0 && body.mask == scope.mask &&
           (ospfLsaIdGet(lsa) & body.mask) == scope.net;
}

uint32_t unconfirm(ipRouteT *route, uintptr_t)
{
    ospfRouteExtT *ext = ospfRouteExtOf(route);
    if (ext == nullptr || (ext->pathType & OSPF_EXT_PATHS) == 0)
        return 0;
    ext->prevCost = route->metric1;
    ext->prevCost2 = route->metric2;
    ext->prevPathType = ext->pathType;
    ext->prevAreaId = ext->areaId;
    ext->state = OSPF_ROUTE_UNCONFIRMED;
    return 1;
}

// The destination's external routes, copied out of the route table's
// shared list (the calls on them may collect again).
uint32_t destinationRoutes(uint32_t net, uint32_t mask, ospfExtRoutesT *routes)
{
    uint32_t count = 0;
    const ipRouteTempListT *held = ipRouteCollect(net, mask, OSPF_ROUTE_PROTOCOL);
    for (uint32_t i = 0; held != nullptr && i < held->count && count < OSPF_EXT_DEST_ROUTES_MAX; ++i) {
        const ospfRouteExtT *ext = ospfRouteExtOf(held->routes[i]);
        if (ext != nullptr && (ext->pathType & OSPF_EXT_PATHS) != 0)
            (*routes)[count++] = held->routes[i];
    }
    return count;
}

// One destination's external routes unconfirmed: false when an internal
// route holds it.
bool destinationUnconfirm(uint32_t net, uint32_t mask)
{
    const ipRouteT *present = ospfRouteFind(net, mask, OSPF_PATH_ALL);
    const ospfRouteExtT *ext = ospfRouteExtOf(present);
    if (ext != nullptr && (ext->pathType & OSPF_EXT_PATHS) == 0)
        return false;
    ospfExtRoutesT routes{};
    const uint32_t count = destinationRoutes(net, mask, &routes);
    for (uint32_t i = 0; i < count; ++i)
        unconfirm(routes[i], 0);
    return true;
}

// The end of the calculation for the destination's external routes
// (those left unconfirmed are deleted with their translations).
void destinationFinish(uint32_t net, uint32_t mask)
{
    ospfExtRoutesT routes{};
    const uint32_t count = destinationRoutes(net, mask, &routes);
    for (uint32_t i = 0; i < count; ++i)
        ospfRouteChangeEventCallback(routes[i], 0);
}

// The walk also hands over the border-router routes, which this pass
// leaves alone.
uint32_t endOfCalculation(ipRouteT *route, uintptr_t argument)
{
    const ospfRouteExtT *ext = ospfRouteExtOf(route);
    if (ext == nullptr || (ext->pathType & OSPF_EXT_PATHS) == 0)
        return 0;
    return ospfRouteChangeEventCallback(route, argument);
}

// The first record of a bucket that may be in the scope: the bucket's head
// for every destination, else the first whose LS ID lies in the
// destination (found in the table's index, not by a walk of the bucket).
ospfLsaT *scopeFirst(const scopeT &scope, const ospfLsdbTableT *table, uint32_t bucket)
{
    if (scope.all != 0)
        return table->buckets[bucket];
    // The smallest LS ID of the destination that falls in this bucket.
    const uint32_t low = scope.net;
    const uint32_t high = scope.net | ~scope.mask;
    const uint32_t step = (bucket + OSPF_LSDB_BUCKETS - low % OSPF_LSDB_BUCKETS) % OSPF_LSDB_BUCKETS;
    if (high - low < step)
        return nullptr;
    return ospfLsdbFindFrom(table, low + step, 0);
}

// Past the scope's last LS ID: the rest of the bucket is out of it.
bool scopeEnded(const scopeT &scope, const ospfLsaT *lsa)
{
    return scope.all == 0 && ospfLsaIdGet(lsa) > (scope.net | ~scope.mask);
}

// The record after (LS ID, advertising router) in its bucket, found again
// in the index.
ospfLsaT *nextByKey(const ospfLsdbTableT *table, uint32_t lsId, uint32_t advRtr)
{
    if (advRtr != UINT32_MAX)
        return ospfLsdbFindFrom(table, lsId, advRtr + 1);
    if (lsId > UINT32_MAX - OSPF_LSDB_BUCKETS)
        return nullptr;
    return ospfLsdbFindFrom(table, lsId + OSPF_LSDB_BUCKETS, 0);
}

// The walk's next record: the successor in the bucket; with a yield first,
// the successor of the record's key found again afterwards, since while
// the task waits routes of other protocols reach redistribution and may
// replace this router's own LSAs (the record held may be gone).
ospfLsaT *stepOn(const ospfLsdbTableT *table, const ospfLsaT *lsa, bool yield)
{
    if (!yield)
        return lsa->bucketNext;
    const uint32_t lsId = ospfLsaIdGet(lsa);
    const uint32_t advRtr = ospfLsaAdvRtrGet(lsa);
    ospfTaskYield();
    return nextByKey(table, lsId, advRtr);
}

// When a walk hands the CPU back: every LSAS_PER_YIELD records visited once
// the main loop's row budget is spent. Only a pass over every destination
// yields: a pass for one destination runs inside the install or removal of
// the LSA that started it, whose caller still holds that record, its area,
// neighbour and interface, which IP's interface changes may free while the
// task waits.
struct pacerT {
    bool mayYield;
    uint32_t visited;
    uint32_t started;
};

bool pacerDue(pacerT *pacer)
{
    return pacer->mayYield && ++pacer->visited % LSAS_PER_YIELD == 0 && monoAppRowBudgetSpent(pacer->started);
}

// The walk after a yield: the budget starts again.
void pacerResumed(pacerT *pacer) { pacer->started = sysMicrosecondsGet(); }

// The LSAs of one table in the scope: their old route pointers go (each
// gets one again when its route wins), then each is calculated, both walks
// paced, within a bucket when it is long.
uint32_t tablePass(const scopeT &scope, ospfAreaT *area, uint32_t type, ospfVertexT *vertex, uint32_t *done)
{
    ospfLsdbTableT *table = ospfLsdbTableOf(area, type);
    if (table == nullptr)
        return 0;
    pacerT pacer{scope.all != 0, 0, sysMicrosecondsGet()};
    for (uint32_t b = 0; b < OSPF_LSDB_BUCKETS; ++b) {
        for (ospfLsaT *lsa = scopeFirst(scope, table, b); lsa != nullptr && !scopeEnded(scope, lsa);) {
            if (ospfExtIsOwn(lsa) == 0 && inScope(scope, lsa))
                lsa->route = nullptr;
            const bool pause = pacerDue(&pacer);
            lsa = stepOn(table, lsa, pause);
            if (pause)
                pacerResumed(&pacer);
        }
    }
    uint32_t made = 0;
    for (uint32_t b = 0; b < OSPF_LSDB_BUCKETS; ++b) {
        for (ospfLsaT *lsa = scopeFirst(scope, table, b); lsa != nullptr && !scopeEnded(scope, lsa);) {
            if (inScope(scope, lsa)) {
                if (type == OSPF_LSA_NSSA) {
                    ospfExtBodyT body{};
                    ospfExtBodyGet(lsa, &body);
                    ospfNssaDebug("\r\nNSSA DEBUG: ospfExternalRoutes Recalc route for LSA:%I Area:%I F:%I",
                                  ospfLsaIdGet(lsa), 0u, area->cfg.areaId, 0u, body.forward, 0u);
                }
                made += ospfExternal(lsa, area, vertex);
                ++*done;
            }
            const bool pause = pacerDue(&pacer);
            lsa = stepOn(table, lsa, pause);
            if (pause)
                pacerResumed(&pacer);
        }
    }
    return made;
}

// The AS-external table, then every NSSA's type-7 LSAs.
uint32_t databasePass(const scopeT &scope, ospfVertexT *vertex)
{
    uint32_t done = 0;
    tablePass(scope, nullptr, OSPF_LSA_AS_EXTERNAL, vertex, &done);
    for (ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next)
        if (ospfAreaIsNssa(area) != 0)
            tablePass(scope, area, OSPF_LSA_NSSA, vertex, &done);
    return done;
}

// The passes of one table's LSAs from the AS boundary router, each run on
// a record found again by key (a pass may install translations into the
// table, a yield may free an NSSA with its table); `areaId` names the NSSA,
// none for the AS-external table; the walk ends when the NSSA is gone.
void asbrTablePasses(uint32_t asbrRouterId, uint32_t type, const uint32_t *areaId, pacerT *pacer, uint32_t *done)
{
    const auto table_f = [&]() -> ospfLsdbTableT * {
        if (areaId == nullptr)
            return ospfLsdbTableOf(nullptr, type);
        ospfAreaT *area = ospfAreaFind(*areaId);
        return area != nullptr && ospfAreaIsNssa(area) != 0 ? ospfLsdbTableOf(area, type) : nullptr;
    };
    const ospfLsdbTableT *table = table_f();
    for (uint32_t b = 0; b < OSPF_LSDB_BUCKETS && table != nullptr; ++b) {
        for (ospfLsaT *lsa = table->buckets[b]; lsa != nullptr;) {
            const uint32_t lsId = ospfLsaIdGet(lsa);
            const uint32_t advRtr = ospfLsaAdvRtrGet(lsa);
            ospfExtBodyT body{};
            const bool pass = advRtr == asbrRouterId && ospfExtBodyGet(lsa, &body) != 0;
            if (pass)
                *done += ospfExternalRoutes(lsId & body.mask, body.mask, lsa, 0, 1);
            const bool pause = pacerDue(pacer);
            if (pause) {
                ospfTaskYield();
                pacerResumed(pacer);
                table = table_f();
                if (table == nullptr)
                    return;
            }
            lsa = pass || pause ? nextByKey(table, lsId, advRtr) : lsa->bucketNext;
        }
    }
}

// The deferred passes of an AS boundary router, run from the event list.
void asbrEvent(uintptr_t argument, uintptr_t) { ospfExternalRoutesForAsbr(static_cast<uint32_t>(argument)); }

}  // namespace

uint32_t ospfExternalRoutes(uint32_t destination, uint32_t mask, ospfLsaT *lsa, uint32_t all, uint32_t recalculate)
{
    if (lsa != nullptr && ospfExtIsOwn(lsa) != 0)
        return 0;
    const scopeT scope{all != 0 || destination == OSPF_EXT_ALL_DESTINATIONS ? 1u : 0u, destination & mask, mask};
    if (recalculate != 0) {
        if (scope.all != 0)
            ospfRouteTraverse(unconfirm, OSPF_EXT_PATHS, 0);
        else if (!destinationUnconfirm(scope.net, scope.mask))
            return 0;
    }
    ospfVertexT *vertex = ospfVertexAlloc(OSPF_VERTEX_NETWORK);
    if (vertex == nullptr)
        return 0;
    const uint32_t done = databasePass(scope, vertex);
    ospfVertexFree(vertex);
    ospfNssaSettleDeferred();
    if (scope.all == 0 && lsa != nullptr && ospfLsaTypeGet(lsa) == OSPF_LSA_NSSA && lsa->route != nullptr &&
        lsa->area != nullptr) {
        ospfExtBodyT body{};
        ospfExtBodyGet(lsa, &body);
        ospfNssaDebug("\r\nNSSA DEBUG: ospfExternalRoutes translate LSA:%I Area:%I F:%I", ospfLsaIdGet(lsa), 0u,
                      lsa->area->cfg.areaId, 0u, body.forward, 0u);
        ospfRouteTranslateNssa(lsa->area, lsa);
    }
    if (recalculate != 0) {
        if (scope.all != 0)
            ospfRouteTraverse(endOfCalculation, OSPF_EXT_PATHS, 0);
        else
            destinationFinish(scope.net, scope.mask);
    }
    return done;
}

uint32_t ospfExternalRoutesForAsbr(uint32_t asbrRouterId)
{
    if (asbrRouterId == ospf_g.cfg.routerId)
        return 0;
    uint32_t done = 0;
    pacerT pacer{true, 0, sysMicrosecondsGet()};
    asbrTablePasses(asbrRouterId, OSPF_LSA_AS_EXTERNAL, nullptr, &pacer, &done);
    // The NSSAs in order of area ID (never the backbone's 0): the list may
    // change while the task waits.
    for (uint32_t after = 0;;) {
        const ospfAreaT *next = nullptr;
        for (const ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next)
            if (ospfAreaIsNssa(area) != 0 && area->cfg.areaId > after &&
                (next == nullptr || area->cfg.areaId < next->cfg.areaId))
                next = area;
        if (next == nullptr)
            break;
        after = next->cfg.areaId;
        asbrTablePasses(asbrRouterId, OSPF_LSA_NSSA, &after, &pacer, &done);
    }
    return done;
}

void ospfExternalRoutesForAsbrSchedule(uint32_t asbrRouterId)
{
    ospfEventCancel(OSPF_EV_ASBR_EXTERNALS, asbrRouterId, asbrEvent);
    ospfEventAdd(OSPF_EV_ASBR_EXTERNALS, 0, asbrRouterId, asbrEvent);
}
