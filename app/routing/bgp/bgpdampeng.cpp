// The damping engine's route side: what the RIB tells it (a route down, up
// or given new attributes), the penalty of a flap, the thresholds, the
// suppression and release of a route with the RIB told of each, and the
// state counters. Only routes of EXTERNAL peers are damped.
#include "bgpdampeng.h"
#include "bgprib.h"
#include "log.h"

bgpDampEngineT bgpDampEngine_g{};
utlFreeListT bgpDampDataFree_g{};

namespace {

constexpr uint32_t LOG_TYPE_f = 55;
constexpr uint32_t LOG_SUBTYPE_f = 9;
constexpr uint32_t LOG_SEVERITY_f = 3;

constexpr const char *STATE_NAMES_f[BGP_DAMP_STATES] = {"IGNORED", "MONITORED", "SUPPRESSED"};

// A shortage of history records is reported once, not once per flap of a
// peer flapping thousands of prefixes; a history had again ends it.
bool shortageReported_f = false;

uint32_t address_f(const bgpRibRouteT *route) { return route->node != nullptr ? route->node->address : 0; }

uint32_t length_f(const bgpRibRouteT *route) { return route->node != nullptr ? route->node->length : 0; }

bgpDampDataT *history_f(const bgpRibRouteT *route) { return static_cast<bgpDampDataT *>(route->dampingDataPt); }

void log_f(const char *action, const bgpRibRouteT *route)
{
    logMessageGenerate("bgpdampeng", __LINE__, BGP_MODULE_ID, LOG_TYPE_f, LOG_SUBTYPE_f, LOG_SEVERITY_f, "BGP", 0, 0,
                       "Damping has just %s route %I/%u", action, address_f(route), 0u, length_f(route));
}

// Damping applies to the route now: an external route while damping runs.
bool damped_f(const bgpRibRouteT *route, const char *function)
{
    if (bgpDampRouteIsExternal(route) == 0) {
        bgpDampTrace(function, "route %I/%u origin internal", address_f(route), 0u, length_f(route));
        return false;
    }
    if (bgpDampEngine_g.tag != BGP_DAMP_TAG) {
        bgpDampError(function, "Magic number check failed: %x", bgpDampEngine_g.tag);
        return false;
    }
    return bgpDampEngine_g.enabled != 0;
}

void suppress_f(bgpRibRouteT *route, uint32_t previous)
{
    if ((route->flags & BGP_RIB_ROUTE_SUPPRESSED) != 0) {
        bgpDampTrace("bgpDampSuppressRoute", "route %I/%u already suppressed", address_f(route), 0u,
                     length_f(route));
        return;
    }
    route->flags |= BGP_RIB_ROUTE_SUPPRESSED;
    bgpDampRouteChanged(route);
    log_f("suppressed", route);
    bgpDampRouteStateChanged(route, previous, BGP_DAMP_STATE_SUPPRESSED);
}

// Adds a flap's penalty, up to the set's ceiling, and decides suppression.
// The previous state is IGNORED for a new history only: an old one whose
// FoM decayed to 0 still has its route counted.
void incrementFoM_f(bgpDampDataT *history, bool created)
{
    const uint32_t previous = created ? BGP_DAMP_STATE_IGNORED : bgpDampRouteState(history->routePt);
    history->fom += BGP_DAMP_PENALTY;
    if (history->fom > history->paramSet->ceiling) {
        history->fom = history->paramSet->ceiling;
        bgpDampTrace("bgpDampIncrementFoM", "Ceiling of %u reached", history->fom);
    }
    bgpDampConsiderSuppressionStatus(history, previous);
}

// A new history for the route's first damped flap; false when the route
// is left undamped (no set, or no record to be had).
bool historyCreate_f(bgpRibRouteT *route)
{
    bgpDampParamSetT *set = bgpDampSelectParamSet(route);
    if (set == nullptr) {
        bgpDampError("bgpDampRouteDown", "Could not select a valid parameter set");
        return false;
    }
    auto *history = static_cast<bgpDampDataT *>(utlFreeListGetZeroed(&bgpDampDataFree_g));
    if (history == nullptr) {
        // The pool is at its record floor: the route stays usable, counted.
        ++bgpDampEngine_g.noHistory;
        if (!shortageReported_f) {
            bgpDampError("bgpDampRouteDown", "No damping history for route %I/%u: not damped", address_f(route), 0u,
                         length_f(route));
            shortageReported_f = true;
        }
        return false;
    }
    shortageReported_f = false;
    const uint32_t now = bgpDampEngine_g.ring.tickCount;
    history->routePt = route;
    history->paramSet = set;
    history->lastDecayTick = now;
    history->lastStateChangeTick = now;
    history->flaps = 1;
    history->tag = BGP_DAMP_TAG;
    route->dampingDataPt = history;
    incrementFoM_f(history, true);
    bgpDampAddRouteToDecayQueue(route, &bgpDampEngine_g.ring);
    return true;
}

}  // namespace

uint32_t bgpDampEngineInit()
{
    // Histories left from a previous run go back, their routes (the RIB
    // frees a route's history with it, so these are live) released.
    if (bgpDampDataFree_g.magic != UTL_FREE_MAGIC) {
        utlFreeListCreateBounded(&bgpDampDataFree_g, sizeof(bgpDampDataT));
        utlFreeListOwnerAttach(BGP_MODULE_ID, &bgpDampDataFree_g);
    } else if (bgpDampEngine_g.tag == BGP_DAMP_TAG) {
        bgpDampArrayT &ring = bgpDampEngine_g.ring;
        for (uint32_t i = 0; i <= ring.length; ++i) {
            utlQueueT *queue = i < ring.length ? &ring.queues[i] : &bgpDampEngine_g.processing;
            while (queue->next != nullptr && queue->next != queue) {
                auto *history = reinterpret_cast<bgpDampDataT *>(queue->next);
                if (history->routePt != nullptr)
                    history->routePt->flags &= static_cast<uint16_t>(~BGP_RIB_ROUTE_SUPPRESSED);
                bgpDampHistoryFree(history);
            }
        }
    }
    bgpDampEngine_g.enabled = 0;
    bgpDampEngine_g.routeChanged = nullptr;
    utlQueueInitNoLock(&bgpDampEngine_g.processing);
    for (uint32_t &counter : bgpDampEngine_g.counters)
        counter = 0;
    bgpDampEngine_g.noHistory = 0;
    shortageReported_f = false;
    bgpDampEngine_g.tag = BGP_DAMP_TAG;
    return bgpDampInitArray(&bgpDampEngine_g.ring, BGP_DAMP_RING_LENGTH);
}

uint32_t bgpDampRouteIsExternal(const bgpRibRouteT *route)
{
    if (route->peerIndex == BGP_RIB_PEER_LOCAL)
        return 0;
    const bgpPeerT *peer = bgpRibRoutePeer(route);
    return peer != nullptr && peer->peerType == BGP_PEER_TYPE_EXTERNAL ? 1 : 0;
}

uint32_t bgpDampRouteState(const bgpRibRouteT *route)
{
    if (route->dampingDataPt == nullptr)
        return BGP_DAMP_STATE_IGNORED;
    return (route->flags & BGP_RIB_ROUTE_SUPPRESSED) != 0 ? BGP_DAMP_STATE_SUPPRESSED : BGP_DAMP_STATE_MONITORED;
}

const char *bgpDampStateName(uint32_t state) { return state < BGP_DAMP_STATES ? STATE_NAMES_f[state] : "?"; }

uint32_t bgpDampRouteDown(bgpRibRouteT *route)
{
    if (!damped_f(route, "bgpDampRouteDown"))
        return 0;
    bgpDampDataT *history = history_f(route);
    if (history != nullptr && history->tag == BGP_DAMP_TAG && !bgpDampHistorySetUsable(history)) {
        bgpDampHistoryDrop(route);
        history = nullptr;
    }
    if (history == nullptr)
        return historyCreate_f(route) ? 1 : 0;
    if (history->tag != BGP_DAMP_TAG || bgpDampDecayFoM(history) == 0) {
        bgpDampError("bgpDampRouteDown", "Magic number check failed: %x", history->tag);
        return 0;
    }
    incrementFoM_f(history, false);
    ++history->flaps;
    // The flap is looked at again by the BGP service on its next pass.
    bgpDampDeleteFromDecayQueue(history);
    utlQueueAppend(&bgpDampEngine_g.processing, &history->links);
    bgpWork_g = bgpWork_g | BGP_WORK_DAMPING;
    return 1;
}

uint32_t bgpDampRouteUp(bgpRibRouteT *route)
{
    if (!damped_f(route, "bgpDampRouteUp"))
        return 0;
    if (route->dampingDataPt == nullptr) {
        bgpDampTrace("bgpDampRouteUp", "route has no damping history - change immediately");
        return 0;
    }
    bgpDampUpdateRoute(route, false);
    return (route->flags & BGP_RIB_ROUTE_SUPPRESSED) != 0 ? 1 : 0;
}

uint32_t bgpDampRouteDownUp(bgpRibRouteT *route)
{
    bgpDampRouteDown(route);
    return bgpDampRouteUp(route);
}

void bgpDampRouteFreed(bgpRibRouteT *route)
{
    bgpDampDataT *history = history_f(route);
    if (history == nullptr)
        return;
    const uint32_t state = bgpDampRouteState(route);
    if (bgpDampEngine_g.counters[state] > 0)
        --bgpDampEngine_g.counters[state];
    route->flags &= static_cast<uint16_t>(~BGP_RIB_ROUTE_SUPPRESSED);
    bgpDampHistoryFree(history);
}

bool bgpDampShouldSuppressRoute(const bgpDampDataT *history) { return history->fom >= history->paramSet->suppression; }

bool bgpDampCanReuseRoute(const bgpDampDataT *history) { return history->fom <= history->paramSet->reuse; }

bool bgpDampCanDropRouteHistory(const bgpDampDataT *history) { return history->fom <= history->paramSet->forget; }

void bgpDampConsiderSuppressionStatus(bgpDampDataT *history, uint32_t previous)
{
    bgpRibRouteT *route = history->routePt;
    // Release comes first and asks nothing of the peer: a route whose peer
    // was deleted or made internal is never held suppressed for good.
    if ((route->flags & BGP_RIB_ROUTE_SUPPRESSED) != 0) {
        if (bgpDampCanReuseRoute(history))
            bgpDampUnsuppressRoute(route);
        return;
    }
    if (bgpDampRouteIsExternal(route) == 0) {
        bgpDampTrace("bgpDampConsiderSuppressionStatus", "route %I/%u origin internal", address_f(route), 0u,
                     length_f(route));
        return;
    }
    if (bgpDampShouldSuppressRoute(history))
        suppress_f(route, previous);
    else
        bgpDampRouteStateChanged(route, previous, BGP_DAMP_STATE_MONITORED);
}

void bgpDampUnsuppressRoute(bgpRibRouteT *route)
{
    if ((route->flags & BGP_RIB_ROUTE_SUPPRESSED) == 0) {
        bgpDampTrace("bgpDampUnsuppressRoute", "route %I/%u already unsuppressed", address_f(route), 0u,
                     length_f(route));
        return;
    }
    route->flags &= static_cast<uint16_t>(~BGP_RIB_ROUTE_SUPPRESSED);
    bgpDampRouteChanged(route);
    log_f("unsuppressed", route);
    bgpDampRouteStateChanged(route, BGP_DAMP_STATE_SUPPRESSED, BGP_DAMP_STATE_MONITORED);
}

void bgpDampRouteStateChanged(bgpRibRouteT *route, uint32_t from, uint32_t to)
{
    if (from == to) {
        bgpDampTrace("bgpDampRouteStateChanged", "Route %I/%u stayed in state %s", address_f(route), 0u,
                     length_f(route), bgpDampStateName(from));
        return;
    }
    if (from != BGP_DAMP_STATE_IGNORED && bgpDampEngine_g.counters[from] > 0)
        --bgpDampEngine_g.counters[from];
    ++bgpDampEngine_g.counters[to];
    if ((bgpGlobal_g.debugOptions & BGP_DEBUG_DAMPING) != 0 && bgpGlobal_g.debugOutput != 0) {
        utlPrint(bgpGlobal_g.debugOutput, "\r\nRoute %I/%u %s -> %s\r\n\n", address_f(route), 0u, length_f(route),
                 bgpDampStateName(from), bgpDampStateName(to));
    }
    if (to != BGP_DAMP_STATE_IGNORED) {
        if (bgpDampDataT *history = history_f(route))
            history->lastStateChangeTick = bgpDampEngine_g.ring.tickCount;
    }
}

bool bgpDampHistorySetUsable(const bgpDampDataT *history)
{
    return history->paramSet != nullptr && history->paramSet->tag == BGP_DAMP_TAG && history->paramSet->enabled != 0;
}

void bgpDampHistoryDrop(bgpRibRouteT *route)
{
    bgpDampDataT *history = history_f(route);
    if (history == nullptr)
        return;
    bgpDampUnsuppressRoute(route);
    bgpDampRouteStateChanged(route, BGP_DAMP_STATE_MONITORED, BGP_DAMP_STATE_IGNORED);
    bgpDampHistoryFree(history);
    if ((route->flags & (BGP_RIB_ROUTE_WITHDRAWN | BGP_RIB_ROUTE_UNREACHABLE)) != 0)
        bgpDampRouteChanged(route);
}

void bgpDampHistoryFree(bgpDampDataT *history)
{
    bgpDampDeleteFromDecayQueue(history);
    if (history->routePt != nullptr)
        history->routePt->dampingDataPt = nullptr;
    history->routePt = nullptr;
    history->tag = 0;
    utlFreeListPut(&bgpDampDataFree_g, history);
}

void bgpDampSetRouteChangeRoutine(bgpDampRouteChangeFnT routine) { bgpDampEngine_g.routeChanged = routine; }

void bgpDampRouteChanged(bgpRibRouteT *route)
{
    if (bgpDampEngine_g.routeChanged == nullptr) {
        bgpDampTrace("bgpDampRouteChanged", "No route changed routine to invoke");
        return;
    }
    bgpDampEngine_g.routeChanged(route);
}
