// Route flap damping's parameter sets: the set record with its derived
// values and index lookup table, the decay factor tables per half-life, the
// set table and the set that governs a route (bgpdampset*.cpp); and the
// control, trace and displays that the commands, SHOW BGP DAMPING and the
// configuration writer call (bgpdampctl*.cpp, bgpdamptrace.cpp,
// bgpdampshow.cpp). The engine's own records are in bgpdampeng.h.
#pragma once

#include <cstdint>

struct bgpRibRouteT;
struct bgpDampArrayT;
struct bgpDampDataT;

// The tag of every damping record: "DAMP".
inline constexpr uint32_t BGP_DAMP_TAG = 0x44414d50;
// The description with its NUL: 62 characters.
inline constexpr uint32_t BGP_DAMP_DESCRIPTION_BYTES = 63;
// The longest decay factor and index lookup tables.
inline constexpr uint32_t BGP_DAMP_LOOKUP_ENTRIES = 150;
inline constexpr uint32_t BGP_DAMP_HALF_LIFE_MAX = 45;  // minutes
inline constexpr uint32_t BGP_DAMP_TICKS_PER_MINUTE = 6;

// The set table: sets 0..100, 0 being "DEFAULT" from start-up. 101 stands
// for all sets where an operation takes it (destroy, and the commands' ALL).
inline constexpr uint32_t BGP_DAMP_SET_MAX = 100;
inline constexpr uint32_t BGP_DAMP_SET_ALL = 101;

// The limits of a set's values and their defaults.
inline constexpr uint32_t BGP_DAMP_THRESHOLD_MAX = 32000;  // suppression and reuse
inline constexpr uint32_t BGP_DAMP_MAX_HOLD_MAX = 8;       // multiples of the half-life
inline constexpr uint32_t BGP_DAMP_SUPPRESSION_DEFAULT = 2000;
inline constexpr uint32_t BGP_DAMP_REUSE_DEFAULT = 750;
inline constexpr uint32_t BGP_DAMP_HALF_LIFE_DEFAULT = 15;
inline constexpr uint32_t BGP_DAMP_MAX_HOLD_DEFAULT = 4;
inline constexpr const char *BGP_DAMP_DEFAULT_NAME = "DEFAULT";

// One parameter set, from the damping module's free list of sets.
struct bgpDampParamSetT {
    uint32_t index;  // its slot
    char description[BGP_DAMP_DESCRIPTION_BYTES];
    uint32_t suppression;  // FoM units
    uint32_t reuse;
    uint32_t halfLife;  // minutes
    uint32_t maxHold;   // the longest suppression, in half-lives
    uint32_t forget;    // derived: a history at or below it is dropped
    uint32_t ceiling;   // derived: reuse << maxHold, the FoM's bound
    // Entry i: the FoM that decays to the reuse threshold in i ticks.
    uint32_t indexLookupTable[BGP_DAMP_LOOKUP_ENTRIES];
    uint32_t indexLookupTableLength;
    uint32_t enabled;  // 1 enabled
    uint32_t tag;      // BGP_DAMP_TAG
};

// What bgpDampGetDefaults reports, in this order.
struct bgpDampDefaultsT {
    uint32_t index;
    char description[64];
    uint32_t suppression;
    uint32_t reuse;
    uint32_t halfLife;
    uint32_t maxHold;
};

// The decay factor table of each half-life 1..45 (1024 = 1.0), entry k the
// factor of k ticks, and its length; null and 0 until first needed, then
// kept for good and shared by every set with that half-life.
extern uint32_t *bgpDampDecayFactorTable_g[BGP_DAMP_HALF_LIFE_MAX + 1];
extern uint32_t bgpDampDecayFactorTableLength_g[BGP_DAMP_HALF_LIFE_MAX + 1];

// ---- Parameter sets (bgpdampset*.cpp) ----
// Empties the set table and forgets the decay tables (start-up); 1, or 0
// when the free list of sets cannot be had.
uint32_t bgpDampParamSetsInit();
// Each returns 1 on success, 0 after printing its numbered message to the handle.
uint32_t bgpDampCreateParamSet(uint32_t handle, uint32_t index, const char *description, uint32_t suppression,
                               uint32_t reuse, uint32_t halfLife, uint32_t maxHold);
// A value given as 0 keeps its current one; description "?" keeps it, "" clears it.
uint32_t bgpDampModifyParamSet(uint32_t handle, uint32_t index, const char *description, uint32_t suppression,
                               uint32_t reuse, uint32_t halfLife, uint32_t maxHold);
// Index 101 destroys sets 1..100 (only while damping is disabled).
uint32_t bgpDampDestroyParamSet(uint32_t handle, uint32_t index);
// 0 for an empty slot; else the description (63 bytes) and the four values.
uint32_t bgpDampGetParamSet(uint32_t index, char *descriptionOut, uint32_t *suppressionOut, uint32_t *reuseOut,
                            uint32_t *maxHoldOut, uint32_t *halfLifeOut);
void bgpDampGetDefaults(bgpDampDefaultsT *record);
uint32_t bgpDampParamSetExists(uint32_t index, uint32_t handle);
uint32_t bgpDampParamSetEnabled(uint32_t index);
uint32_t bgpDampAllPSetsAreEnabled();
// The number of sets, and the set of a slot (null when empty or past 100).
uint32_t bgpDampParamSetCount();
bgpDampParamSetT *bgpDampParamSetGet(uint32_t index);
// Sets the enabled flag of one set, or of every set (control only).
void bgpDampParamSetEnabledSet(uint32_t index, uint32_t enabled);
void bgpDampParamSetEnabledSetAll(uint32_t enabled);
// The set that governs a route: its attributes' damping id when that set
// exists and is enabled, else "DEFAULT"; null when that is unusable too.
bgpDampParamSetT *bgpDampSelectParamSet(const bgpRibRouteT *route);
// The derived values and the index lookup table of a set: 1, or 0 when the
// decay factor table of its half-life could not be made.
uint32_t bgpDampDeriveInternalValues(bgpDampParamSetT *paramSet);
// The decay factor table of a half-life, made on first need: 1, or 0 when
// no buffer was had (or the half-life is not 1..45).
uint32_t bgpDampGenerateDecayFactorTable(uint32_t halfLife);
void bgpDampGenerateIndexLookupTable(bgpDampParamSetT *paramSet);
// Gives the decay factor tables back (start-up only: no set uses them then).
void bgpDampDecayTablesClear();
// value >> bits, rounding halves up.
uint32_t bgpDampRoundedBitShift(uint64_t value, uint32_t bits);

// ---- Control and counters (bgpdampctl*.cpp) ----
// Start-up: 1, or 0 with damping left off (every route usable) and ENABLE refused.
uint32_t bgpDampInitialise();
uint32_t bgpDampEnable(uint32_t handle);
uint32_t bgpDampDisable(uint32_t handle);
uint32_t bgpDampIsEnabled();
uint32_t bgpDampEnableOne(uint32_t index, uint32_t handle);
uint32_t bgpDampDisableOne(uint32_t index, uint32_t handle);
uint32_t bgpDampResetOne(uint32_t index, uint32_t handle);
uint32_t bgpDampReset(uint32_t handle);
uint32_t bgpDampPurge(uint32_t handle);
// Drops the ring's histories of one set (all 0) or of every set: their
// routes unsuppressed, and withdrawn ones handed back to the RIB.
uint32_t bgpDampPurgeArray(bgpDampArrayT *ring, uint32_t all, uint32_t index);
uint32_t bgpDampGetRoutesInEngine();
uint32_t bgpDampGetMonitoredRoutes();
uint32_t bgpDampGetSuppressedRoutes();
uint32_t bgpDampGetForgottenRoutes();

// ---- Trace (bgpdamptrace.cpp), on BGP's debug output ----
void bgpDampDebugOn(uint32_t handle);
void bgpDampDebugOff();
// Copies at most 63 characters: the filter always keeps its NUL.
void bgpDampDebugFilterSet(const char *text);
// A trace line "\r\n<function>: <text>" while the trace is on and its
// filter passes the format; an error report under the bold "BGP ERROR", always.
void bgpDampTrace(const char *function, const char *format, ...);
void bgpDampError(const char *function, const char *format, ...);

// ---- Displays (bgpdampshow.cpp) ----
void bgpDampShowParamSets(uint32_t handle);
void bgpDampShowOneParamSet(uint32_t handle, uint32_t index);
void bgpDampShowRoutes(uint32_t handle);
void bgpDampShowRoute(uint32_t handle, bgpRibRouteT *route);
// The estimate of the seconds until the history's next state change (reuse
// when suppressed, else forgetting), and the seconds since its last one.
uint32_t bgpDampGetSecsToNextStateChange(bgpDampDataT *history, uint32_t state);
uint32_t bgpDampSecsSinceStateChange(const bgpDampDataT *history);
