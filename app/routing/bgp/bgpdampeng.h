// The damping engine's records: the history of each damped route, the ring
// of reuse queues turning once per 10-second tick, the queue of histories
// due for re-examination and the state counters; and the operations the
// control and display files share with the engine.
#pragma once

#include <cstdint>

#include "bgpdamp.h"
#include "utlfree.h"
#include "utlqueue.h"
#include "utltimer.h"

struct bgpRibRouteT;

inline constexpr uint32_t BGP_DAMP_PENALTY = 1000;
inline constexpr uint32_t BGP_DAMP_TICK_SECONDS = 10;
inline constexpr uint32_t BGP_DAMP_RING_LENGTH = 150;
// The most queues the ring's buffer holds.
inline constexpr uint32_t BGP_DAMP_RING_MAX = 258;

// Damping states of a route, also the indexes of its counter.
inline constexpr uint32_t BGP_DAMP_STATE_IGNORED = 0;  // no history
inline constexpr uint32_t BGP_DAMP_STATE_MONITORED = 1;
inline constexpr uint32_t BGP_DAMP_STATE_SUPPRESSED = 2;
inline constexpr uint32_t BGP_DAMP_STATES = 3;

// The history of one route. On at most one queue (a ring queue or the
// processing queue) at a time; null links while on none.
struct bgpDampDataT {
    utlQueueT links;
    bgpRibRouteT *routePt;
    bgpDampParamSetT *paramSet;
    uint32_t fom;
    uint32_t lastDecayTick;
    uint32_t lastStateChangeTick;
    uint32_t flaps;
    uint32_t tag;
};

// The ring: queue `next` falls due at the next tick.
struct bgpDampArrayT {
    utlQueueT *queues;
    uint32_t length;
    uint32_t next;
    uint32_t last;
    uint32_t tickCount;  // the engine's clock
    utlTimerT timer;     // 10 seconds, bgpDampTickTimerTimeout
    uint32_t tag;
};

using bgpDampRouteChangeFnT = void (*)(bgpRibRouteT *route);

struct bgpDampEngineT {
    uint32_t enabled;
    bgpDampArrayT ring;
    bgpDampRouteChangeFnT routeChanged;
    utlQueueT processing;
    // [IGNORED] histories forgotten since the last purge of all of them,
    // [MONITORED] and [SUPPRESSED] the routes in those states.
    uint32_t counters[BGP_DAMP_STATES];
    // Flaps of routes left undamped because no history record could be had.
    uint32_t noHistory;
    uint32_t tag;
};
extern bgpDampEngineT bgpDampEngine_g;
// History records, from the buffer pool down to its record floor only: a
// peer flapping many prefixes cannot take the buffers the unit works with.
extern utlFreeListT bgpDampDataFree_g;

// Empties the engine: disabled, no history, an empty ring of 150 queues on
// a stopped timer, counters 0. 0 when the ring cannot be set up.
uint32_t bgpDampEngineInit();
// Sets up the ring (a stopped timer, every queue empty): 0 above 258 queues.
uint32_t bgpDampInitArray(bgpDampArrayT *ring, uint32_t length);
// The tick: the clock advances, the due queue moves to the processing
// queue (asking the BGP service for a pass), the timer starts again.
void bgpDampTickTimerTimeout(uintptr_t ring);
void bgpDampProcessTick(bgpDampArrayT *ring);
// The RIB's routine, called with a route whose suppression changed or
// whose withdrawn record is no longer kept for its history.
void bgpDampSetRouteChangeRoutine(bgpDampRouteChangeFnT routine);
void bgpDampRouteChanged(bgpRibRouteT *route);

// 1 for a route of an EXTERNAL peer.
uint32_t bgpDampRouteIsExternal(const bgpRibRouteT *route);
// BGP_DAMP_STATE_*, and its name in traces.
uint32_t bgpDampRouteState(const bgpRibRouteT *route);
const char *bgpDampStateName(uint32_t state);
// Brings the FoM to the current tick: 0 on a bad record.
uint32_t bgpDampDecayFoM(bgpDampDataT *history);
// Ticks until the FoM reaches the state's next threshold (the reuse
// threshold when suppressed, else the forget threshold); at most one table length.
uint32_t bgpDampIndexLookup(const bgpDampDataT *history, uint32_t state);
// Places the history on the ring queue that falls due when it reaches its next threshold.
uint32_t bgpDampAddRouteToDecayQueue(bgpRibRouteT *route, bgpDampArrayT *ring);
bool bgpDampOnDecayQueue(const bgpDampDataT *history);
void bgpDampDeleteFromDecayQueue(bgpDampDataT *history);
// The thresholds: suppression at or above, reuse and forgetting at or below.
bool bgpDampShouldSuppressRoute(const bgpDampDataT *history);
bool bgpDampCanReuseRoute(const bgpDampDataT *history);
bool bgpDampCanDropRouteHistory(const bgpDampDataT *history);
// Suppresses or releases the route as its FoM now stands, recording the
// transition from the previous state.
void bgpDampConsiderSuppressionStatus(bgpDampDataT *history, uint32_t previous);
// Re-examines a route with a history: its FoM decayed, released when it
// may be reused, forgotten when low enough, with requeue placed again.
void bgpDampUpdateRoute(bgpRibRouteT *route, bool requeue);
// Clears the route's suppression, tells the RIB and logs it.
void bgpDampUnsuppressRoute(bgpRibRouteT *route);
// Counts a transition of the route's state (to IGNORED: one more
// forgotten), writes it under the DAMPING debug option, dates it.
void bgpDampRouteStateChanged(bgpRibRouteT *route, uint32_t from, uint32_t to);
// Whether the history's set is still there and switched on.
bool bgpDampHistorySetUsable(const bgpDampDataT *history);
// Ends the route's history: the route released (the RIB told), the
// history gone, a withdrawn or unreachable route handed to the RIB.
void bgpDampHistoryDrop(bgpRibRouteT *route);
// Takes the history away from its route and back to the free list.
void bgpDampHistoryFree(bgpDampDataT *history);
