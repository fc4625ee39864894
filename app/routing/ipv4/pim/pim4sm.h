// PIM sparse mode's tree information base: the RP entries ((*,*,RP)), the
// (*,G) entries, the sources and the (S,G) entries (which carry the
// (S,G,rpt) state too), each with one record per sparse-mode PIM interface,
// and the operations of the join/prune, register and assert machines that
// run on them. Times are seconds held as down-counters (0 not running,
// PIM4_NEVER never expires in an expiry field).
#pragma once

#include <cstdint>

#include "pim4msg.h"
#include "utlfree.h"
#include "utllist.h"
#include "utltimer.h"

struct pim4InterfaceT;
struct pim4NbrT;
struct ipMRouteT;
struct switchPktT;

// States (one numbering shared by every sparse-mode machine).
inline constexpr uint32_t PIM4_ST_NO_INFO = 1;
inline constexpr uint32_t PIM4_ST_JOINED = 2;  // upstream Joined; downstream Join; register Join
inline constexpr uint32_t PIM4_ST_NOT_JOINED = 3;
inline constexpr uint32_t PIM4_ST_RPT_NOT_JOINED = 4;
inline constexpr uint32_t PIM4_ST_JOIN_PENDING = 5;  // register
inline constexpr uint32_t PIM4_ST_PRUNED = 6;        // (S,G,rpt) upstream Pruned / downstream Prune; register Prune
inline constexpr uint32_t PIM4_ST_NOT_PRUNED = 7;
inline constexpr uint32_t PIM4_ST_PRUNE_PENDING = 8;
inline constexpr uint32_t PIM4_ST_PRUNE_TEMP = 9;
inline constexpr uint32_t PIM4_ST_PRUNE_PENDING_TEMP = 10;
inline constexpr uint32_t PIM4_ST_ASSERT_WINNER = 11;
inline constexpr uint32_t PIM4_ST_ASSERT_LOSER = 12;

// Events (PIM4_EV_TIMER, 22, is in pim4bsr.h).
inline constexpr uint32_t PIM4_EV_COULD_REGISTER_TRUE = 1;
inline constexpr uint32_t PIM4_EV_COULD_REGISTER_FALSE = 2;
inline constexpr uint32_t PIM4_EV_JOIN_DESIRED_TRUE = 3;
inline constexpr uint32_t PIM4_EV_JOIN_DESIRED_FALSE = 4;
inline constexpr uint32_t PIM4_EV_PRUNE_DESIRED_TRUE = 5;
inline constexpr uint32_t PIM4_EV_PRUNE_DESIRED_FALSE = 6;
inline constexpr uint32_t PIM4_EV_RP_CHANGED = 7;
inline constexpr uint32_t PIM4_EV_RPT_RPF_IS_STAR_G = 8;
inline constexpr uint32_t PIM4_EV_RPF_ASSERT_CHANGE = 9;
inline constexpr uint32_t PIM4_EV_GENID_CHANGED = 10;
inline constexpr uint32_t PIM4_EV_RPF_INT_CHANGED = 11;
inline constexpr uint32_t PIM4_EV_RPF_CHANGED = 12;
inline constexpr uint32_t PIM4_EV_RP_GENID_CHANGED = 13;
inline constexpr uint32_t PIM4_EV_REGISTER_STOP = 14;
inline constexpr uint32_t PIM4_EV_RX_JOIN = 15;
inline constexpr uint32_t PIM4_EV_RX_JOIN_RPT = 16;
inline constexpr uint32_t PIM4_EV_RX_PRUNE = 17;
inline constexpr uint32_t PIM4_EV_RX_PRUNE_RPT = 18;
inline constexpr uint32_t PIM4_EV_SEE_JOIN = 19;
inline constexpr uint32_t PIM4_EV_SEE_PRUNE = 20;
inline constexpr uint32_t PIM4_EV_PRUNE_PENDING_EXPIRED = 21;
inline constexpr uint32_t PIM4_EV_END_OF_MESSAGE = 23;
inline constexpr uint32_t PIM4_EV_INHERITED_RPT_NOT_EMPTY = 24;
inline constexpr uint32_t PIM4_EV_COULD_ASSERT_FALSE = 25;
inline constexpr uint32_t PIM4_EV_TRACKING_FALSE = 26;
inline constexpr uint32_t PIM4_EV_ASSERT_INFERIOR = 27;
inline constexpr uint32_t PIM4_EV_ASSERT_PREFERRED = 28;
inline constexpr uint32_t PIM4_EV_DATA_ON_OLIST = 29;
inline constexpr uint32_t PIM4_EV_METRIC_BETTER = 30;
inline constexpr uint32_t PIM4_EV_PERIODIC = 34;
inline constexpr uint32_t PIM4_EV_WINNER_DELETED = 49;
inline constexpr uint32_t PIM4_EV_RPF_WORKAROUND = 51;
inline constexpr uint32_t PIM4_EV_ASSERT_RESEND = 55;
inline constexpr uint32_t PIM4_EV_INTEROP_SG_JOIN = 60;
inline constexpr uint32_t PIM4_EV_INTEROP_SG_PRUNE = 61;
inline constexpr uint32_t PIM4_EV_INTEROP_STAR_G_JOIN = 62;
inline constexpr uint32_t PIM4_EV_INTEROP_STAR_G_PRUNE = 63;
inline constexpr uint32_t PIM4_EV_INTEROP_ALL_JOIN = 64;
inline constexpr uint32_t PIM4_EV_INTEROP_ALL_PRUNE = 65;

inline constexpr uint32_t PIM4_INTEROP_FLAGS = 9;
inline constexpr uint32_t PIM4_METRIC_INFINITE = 0xFFFFFFFF;

struct pim4RPEntryT;
struct pim4StarGT;
struct pim4SourceT;
struct pim4SGT;

struct pim4RPEntryIntT {
    pim4InterfaceT *pimInterface;
    uint32_t flagA;
    uint32_t flagB;
    uint32_t dsState;  // downstream (*,*,RP)
    uint32_t prunePendingTimer;
    uint32_t expiryTimer;
    uint32_t spare;
    pim4RPEntryT *rpEntry;
};

struct pim4RPEntryT {
    uint32_t rpAddress;
    uint32_t holdtime;
    uint32_t iAmRP;
    pim4NbrT *RPFNbrToRP;
    pim4InterfaceT *RPFIntToRP;
    uint32_t rpPort;
    uint32_t routePreference;
    uint32_t routeMetric;
    pim4NbrT *oldRPFNbrToRP;
    uint32_t starGCount;
    utlListT starGLinks;  // pim4StarGT pointers attached to this RP
    uint32_t joinDesired;
    uint32_t upState;
    uint32_t overrideTimer;
    uint32_t sendInPeriodic;
    uint32_t joinSuppressed;
    uint32_t joinedInterfaces;  // interfaces in Join or Prune pending
    utlListT interfaces;        // pim4RPEntryIntT
    uint8_t joinedBy[PIM4_INTEROP_FLAGS];
    uint32_t pruneAllowed;
    uint32_t routeFailures;
    uint32_t nbrFailures;
};

struct pim4StarGIntT {
    pim4InterfaceT *pimInterface;
    pim4RPEntryIntT *rpInt;
    uint32_t updateForced;
    uint32_t isRPFInterface;
    uint32_t localMembers;
    uint32_t pimInclude;
    uint32_t dsState;
    uint32_t prunePendingTimer;
    uint32_t expiryTimer;
    uint32_t couldAssert;
    uint32_t assertTrackingDesired;
    uint32_t lostAssert;
    uint32_t assertState;
    uint32_t assertTimer;
    pim4NbrT *assertWinner;
    uint32_t winnerPreference;
    uint32_t winnerMetric;
    uint32_t assertPaced;  // expiry waits for the pacing timer
    uint32_t inImmediateOlist;
    pim4StarGT *starG;
};

struct pim4StarGT {
    uint32_t group;
    uint32_t mask;
    uint32_t expiry;
    uint32_t joinDesired;
    uint32_t rptJoinDesired;
    uint32_t upState;
    uint32_t overrideTimer;
    uint32_t sendInPeriodic;
    uint32_t joinSuppressed;
    pim4RPEntryT *rpEntry;
    pim4StarGIntT *RPFIntToRP;
    pim4NbrT *currentRPFtoRP;
    pim4NbrT *prevRPFtoRP;          // RPF'(*,G) before its last change, for the Prune event 12 sends
    uint32_t prevRPFtoRPAddress;    // the RP that Prune names
    uint32_t previousRP;
    pim4InterfaceT *previousRPFInterface;
    uint32_t numImmeStarGOutInt;
    utlListT interfaces;  // pim4StarGIntT
    uint32_t sgCount;
    utlListT sgList;  // pim4SGT by source
    uint8_t joinedBy[PIM4_INTEROP_FLAGS];
    uint32_t pruneAllowed;
    uint32_t interopJoined;
};

struct pim4SourceT {
    uint32_t address;
    pim4InterfaceT *directSrcIntPt;
    pim4NbrT *RPFNbr;
    pim4InterfaceT *RPFInt;
    uint32_t viaOtherProtocol;
    uint32_t routePreference;
    uint32_t routeMetric;
    uint32_t sgCount;
    utlListT sgList;  // pim4SGT by group
    uint32_t sourcePort;  // 0xFFFFFFFF: learn from the first data packet
    uint32_t routeFailures;
    uint32_t nbrFailures;
};

struct pim4SGIntT {
    pim4InterfaceT *pimIntPt;
    pim4StarGIntT *starGInt;
    uint32_t updateForced;
    uint32_t localMembers;
    uint32_t pimInclude;
    uint32_t dsState;
    uint32_t prunePendingTimer;
    uint32_t expiryTimer;
    uint32_t isRPFInterface;
    uint32_t couldAssert;
    uint32_t assertTrackingDesired;
    uint32_t lostAssert;
    uint32_t lostAssertRpt;
    uint32_t assertState;
    uint32_t assertTimer;
    pim4NbrT *assertWinner;
    uint32_t winnerPreference;
    uint32_t winnerMetric;
    uint32_t assertPaced;  // expiry waits for the pacing timer
    uint32_t inImmediateOlist;
    uint32_t rptDsState;
    uint32_t rptPrunePendingTimer;
    uint32_t rptExpiryTimer;
    uint32_t inInheritedRptOlist;
    uint32_t inInheritedOlist;
    pim4SGT *sg;
};

struct pim4SGT {
    pim4StarGT *starGPt;
    pim4SourceT *sourcePt;
    uint32_t expiry;
    uint32_t lastPacketCount;
    uint32_t joinDesired;
    uint32_t upState;
    uint32_t overrideTimer;
    uint32_t sendInPeriodic;
    uint32_t joinSuppressed;
    pim4SGIntT *RPFIntToSrc;
    pim4NbrT *RPFNbrToSrc;
    pim4NbrT *prevRPFNbrToSrc;
    uint32_t sptBit;
    uint32_t keepaliveTimer;
    uint32_t regState;
    uint32_t regStopTimer;
    uint32_t rptPruneDesired;
    uint32_t rptUpState;
    pim4SGIntT *rptRPFInt;
    pim4NbrT *rptRPFNbr;
    uint32_t rptOverrideTimer;
    uint32_t numImmeSGOutInt;
    uint32_t numInheRPTOutInt;
    uint32_t numInheSGOutInt;
    utlListT interfaces;  // pim4SGIntT
    uint8_t joinedBy[PIM4_INTEROP_FLAGS];
    uint8_t rxDataBy[PIM4_INTEROP_FLAGS];
    uint32_t pruneAllowed;
    uint32_t registerViaInterop;
};

// The sparse-mode lists and their state.
struct pim4SmStateT {
    utlListT rpList;
    uint32_t rpCount;
    utlListT starGList;
    uint32_t starGCount;
    utlListT sourceList;
    uint32_t sourceCount;
    uint32_t interopActive;
    utlTimerT rpfRetryTimer;  // 100 ms queue; shared with dense mode
    utlTimerT periodicJoinPruneTimer;
    uint32_t periodicShortRuns;
    utlTimerT assertPaceTimer;
    uint32_t created;  // the free lists and lists exist
    utlFreeListT rpFree;
    utlFreeListT rpIntFree;
    utlFreeListT starGFree;
    utlFreeListT starGIntFree;
    utlFreeListT sourceFree;
    utlFreeListT sgFree;
    utlFreeListT sgIntFree;
    uint32_t rpfRecalcCount;  // runs of pim4UnicastRouteUpdate since start
    // The (S,G) whose route deletion PIM-SM is announcing: the registry
    // hands procSGDelete back to PIM-SM too, which must not delete it then.
    pim4SGT *announcingDelete;
};
extern pim4SmStateT pim4Sm_g;

// Retry delays of a failed RPF lookup (100 ms ticks) and the failures
// after which the RP entry or the source is given up.
inline constexpr uint32_t PIM4_RPF_RETRY_ROUTE_TICKS = 10;
inline constexpr uint32_t PIM4_RPF_RETRY_NBR_TICKS = 50;
inline constexpr uint32_t PIM4_RPF_ROUTE_FAILURES_MAX = 5;
inline constexpr uint32_t PIM4_RPF_NBR_FAILURES_MAX = 7;
// Prune-pending time with fewer than two neighbours on the interface, and
// with more.
inline constexpr uint32_t PIM4_PRUNE_PENDING_ONE = 1;
inline constexpr uint32_t PIM4_PRUNE_PENDING_MANY = 4;
// Periodic Join/Prune packing: a message above the first threshold takes no
// further entry; a (*,G) with its prunes must end below the second.
inline constexpr uint32_t PIM4_JP_FULL = 1228;
inline constexpr uint32_t PIM4_JP_STAR_G_LIMIT = 1236;
// The host mask of (*,G) entries and the address of no source.
inline constexpr uint32_t PIM4_HOST_MASK = 0xFFFFFFFF;
inline constexpr uint32_t PIM4_PORT_UNKNOWN = 0xFFFFFFFF;

// The items of a record list, one at a time (null at the end); the walk
// survives removing the item it gave last.
template <typename T> T *pim4ListNext(utlListIterT *iterator)
{
    return reinterpret_cast<T *>(utlListIterNext(iterator));
}
// True when a downstream state holds join state (Join or Prune pending).
constexpr bool pim4DsJoined(uint32_t dsState)
{
    return dsState == PIM4_ST_JOINED || dsState == PIM4_ST_PRUNE_PENDING;
}
// True when any interop protocol's joined-by flag is set.
bool pim4InteropFlagsAny(const uint8_t *flags);
// Order callbacks of the record lists: RP entries and sources by address,
// (*,G) entries by (group, mask), per-interface records by interface, a
// group's (S,G) entries by source and a source's by group.
uint32_t pim4AddressOrder(uintptr_t key, uintptr_t item);
uint32_t pim4GroupOrder(uintptr_t key, uintptr_t item);
uint32_t pim4IntRecordOrder(uintptr_t key, uintptr_t item);
uint32_t pim4SGBySourceOrder(uintptr_t key, uintptr_t item);
uint32_t pim4SGByGroupOrder(uintptr_t key, uintptr_t item);

// Module start: free lists, lists and timers; PIM disable: every entry gone.
void pim4SmInit();
void pim4SmDeleteAll();

// Records.
pim4RPEntryT *pim4RPListFind(uint32_t rpAddress);
pim4RPEntryT *pim4RPListAdd(uint32_t rpAddress);
void pim4RPListDelete(pim4RPEntryT *rp);
// Per-interface records for a new sparse-mode interface: every RP entry's,
// every (*,G)'s and every (S,G)'s.
void pim4RPListAddInt(pim4InterfaceT *pimInt);
// match 2 exact, 1 longest prefix whose mask is not above `mask`.
pim4StarGT *pim4StarGListFind(uint32_t group, uint32_t mask, uint32_t match);
pim4StarGT *pim4StarGListAdd(uint32_t group, uint32_t mask);
void pim4StarGListDelete(pim4StarGT *starG);
void pim4StarGListAddInt(pim4InterfaceT *pimInt);
// One record of the interface under the entry (null when none can be had).
pim4StarGIntT *pim4StarGIntAdd(pim4StarGT *starG, pim4InterfaceT *pimInt);
pim4SGIntT *pim4SGListAddInt(pim4SGT *sg, pim4InterfaceT *pimInt);
// The record of one interface under an entry, or null.
pim4RPEntryIntT *pim4RPEntryIntFind(const pim4RPEntryT *rp, const pim4InterfaceT *pimInt);
pim4StarGIntT *pim4StarGIntFind(const pim4StarGT *starG, const pim4InterfaceT *pimInt);
pim4SGIntT *pim4SGIntFind(const pim4SGT *sg, const pim4InterfaceT *pimInt);
// The (*,G) of the group (host mask), made when absent; null when it cannot be.
pim4StarGT *pim4StarGFindOrAdd(uint32_t group);
// The (*,G), source and (S,G) of (S, G), each made when absent; null when
// one cannot be (what was made stays).
pim4SGT *pim4SGFindOrAdd(uint32_t source, uint32_t group);
pim4SourceT *pim4SourceListFind(uint32_t address);
pim4SourceT *pim4SourceListAdd(uint32_t address);
void pim4SourceListDelete(pim4SourceT *source);
pim4SGT *pim4SGListFind(const pim4StarGT *starG, uint32_t source);
pim4SGT *pim4SGListFindByIP(uint32_t source, uint32_t group);
pim4SGT *pim4SGListAdd(pim4StarGT *starG, pim4SourceT *source);
void pim4SGListDelete(pim4SGT *sg, uint32_t sendPrune);
void pim4StarGRPAttach(pim4StarGT *starG, pim4RPEntryT *rp);
void pim4ReCalculateRPFNbrToRP(pim4RPEntryT *rp);
void pim4ReCalculateRPFNbrToSrc(pim4SourceT *source);
void pim4UnicastRouteUpdate(uintptr_t argument);
// Starts the retry timer at `ticks` unless it runs already.
void pim4RPFRetryStart(uint32_t ticks);
// RPF'(*,G) and RPF'(S,G) recomputed after an RPF or assert change, with
// their reactions (assert flags, port changes, events 9 and 12, routes).
void pim4StarGRPFPrimeUpdate(pim4StarGT *starG);
void pim4SGRPFPrimeUpdate(pim4SGT *sg);
// RPFIntToRP of the (*,G) and rptRPFInt of its (S,G) entries follow the RP
// entry's RPF interface.
void pim4StarGRPFIntUpdate(pim4StarGT *starG);
// The RPF interface toward the source moved: RPFIntToSrc and RPF'(S,G) of
// every (S,G) of the source follow.
void pim4SourceRPFChanged(pim4SourceT *source);
void pim4smInteropRegister();
void pim4smInteropUnregister();
// RPF' of the entries.
pim4NbrT *pim4RPFPrimeStarG(const pim4StarGT *starG);
pim4NbrT *pim4RPFPrimeSG(const pim4SGT *sg);
pim4NbrT *pim4RPFPrimeSGrpt(const pim4SGT *sg);

// The live PIM-SM route of (S,G): null when there is none or its deletion
// is queued (the table frees it at its next deferred run, so no pointer to
// it is kept past the caller's step).
ipMRouteT *pim4SmRouteFind(const pim4SGT *sg);
// Deletes the PIM-SM route of (S,G) when it exists: its register pointer
// cleared first; procSGDelete to the other protocols when `tellOthers` is
// set and another protocol is registered.
void pim4SmRouteDelete(pim4SGT *sg, uint32_t tellOthers);
// Adds (on) or deletes the downstream entry of the record's interface on
// the live route of (S,G); a VLAN interface's entry joins the ports its
// neighbours were heard on. Nothing on the route's incoming interface.
void pim4SmRouteDsSet(pim4SGT *sg, const pim4SGIntT *sgInt, uint32_t on);
// The TTL threshold of the downstream entries PIM-SM adds.
inline constexpr uint32_t PIM4_DS_TTL_THRESHOLD = 1;
// The incoming interface and port a route of (S,G) must have: RPFIntToSrc
// with the upstream neighbour's port (the source's when directly
// connected); null interface when the (S,G) has no RPF interface.
pim4InterfaceT *pim4SGExpectedIncoming(const pim4SGT *sg, uint32_t *port);
// The same for RP-tree data: the (*,G)'s RPF interface with RPF'(*,G)'s port.
pim4InterfaceT *pim4StarGExpectedIncoming(const pim4StarGT *starG, uint32_t *port);
// The route check of the upstream (S,G) machine.
void pim4SGRouteCheck(pim4SGT *sg);
// Data of a source not via another protocol that flows on a live route
// entering at its RPF interface and port (1, else 0) sets the SPT bit when
// the source is directly connected, the RP tree comes in elsewhere or
// forwards nowhere, or RPF'(S,G) is RPF'(*,G).
uint32_t pim4SGSourceTreeCheck(pim4SGT *sg);

// Notifications from the PIM core.
void pim4SmInterfaceDown(pim4InterfaceT *pimInt);
void pim4SmInterfaceDelete(pim4InterfaceT *pimInt);
void pim4SmDRChange(pim4InterfaceT *pimInt);
void pim4SmNbrRestart(pim4NbrT *nbr);
void pim4SmNbrAdded(pim4NbrT *nbr);
void pim4SmNbrDeleted(pim4NbrT *nbr);
void pim4SmNbrPortMapChanged(pim4InterfaceT *pimInt);
void pim4SmLocalMembership(pim4InterfaceT *pimInt, uint32_t group);

// Timer steps called from the core's ticks.
void pim4SmCoarseTick(uint32_t elapsed);
void pim4SmSecondTick();
void pim4SmAssertPaceTick(uintptr_t argument);
void pim4PeriodicJoinPruneTick(uintptr_t argument);
void pim4PeriodicJoinPrune();

// Machines.
void pim4StateStarStarRPUpstreamJP(pim4RPEntryT *rp, uint32_t event);
void pim4StateStarGUpstreamJP(pim4StarGT *starG, uint32_t event);
void pim4StateSGUpstreamJP(pim4SGT *sg, uint32_t event);
void pim4StateRptUpstreamJP(pim4SGT *sg, uint32_t event);
void pim4StateStarStarRPDownstreamJP(pim4RPEntryIntT *rpInt, uint32_t event);
void pim4StateStarGDownstreamJP(pim4StarGIntT *starGInt, uint32_t event);
void pim4StateSGDownstreamJP(pim4SGIntT *sgInt, uint32_t event);
void pim4StateSGrptDownstreamJP(pim4SGIntT *sgInt, uint32_t event);
void pim4EventSGInheOut(pim4SGIntT *sgInt);
void pim4EventSGrptInheOut(pim4SGIntT *sgInt);
void pim4EventSGrptPruneDesire(pim4SGT *sg);
// Derived values re-evaluated after a change (the machines' reactions).
void pim4SGIntDownstreamChanged(pim4SGIntT *sgInt);
void pim4StarGIntDownstreamChanged(pim4StarGIntT *starGInt);
void pim4RPEntryIntDownstreamChanged(pim4RPEntryIntT *rpInt);
void pim4StarGJoinDesiredUpdate(pim4StarGT *starG);
// JoinDesired(S,G); `force` re-evaluates its reactions even without a change.
void pim4SGJoinDesiredUpdate(pim4SGT *sg, uint32_t force);
// The (*,G) record's immediate-olist membership and include flag, with
// numImmeStarGOutInt and the interop (*,G) join or prune.
void pim4StarGIntOlistUpdate(pim4StarGIntT *starGInt);
// The (S,G) record's include flag and immediate-olist membership, with
// numImmeSGOutInt.
void pim4SGIntOlistUpdate(pim4SGIntT *sgInt);
// A machine's debug lines.
void pim4JPTraceEntry(const char *head, const char *interfaceName, uint32_t source, uint32_t group, uint32_t rp,
                      uint32_t state, uint32_t event);
void pim4JPTraceExit(uint32_t state);
// Received Join/Prune entries, one call each (the receive path's hand-off):
// for this router on the interface with the holdtime, or seen toward the
// entry's upstream neighbour.
void pim4JPRxStarStarRP(pim4RPEntryT *rp, pim4InterfaceT *pimInt, uint32_t join, uint32_t holdtime);
void pim4JPRxStarG(pim4StarGT *starG, pim4InterfaceT *pimInt, uint32_t join, uint32_t holdtime);
void pim4JPRxSGrpt(pim4SGT *sg, pim4InterfaceT *pimInt, uint32_t join, uint32_t holdtime);
void pim4JPRxSG(pim4SGT *sg, pim4InterfaceT *pimInt, uint32_t join, uint32_t holdtime);
void pim4JPRxEndOfMessage();
// The bytes of the pruned (S,G,rpt) sources of a (*,G) in a periodic
// Join/Prune toward its RPF'(*,G).
uint32_t pim4JPPrunedSourceBytes(const pim4StarGT *starG);
// The periodic messages toward one neighbour.
void pim4PeriodicJoinPruneNbr(pim4NbrT *nbr);
void pim4StateRegister(pim4SGT *sg, uint32_t event);
void pim4RegisterCheck(pim4SGT *sg);
void pim4KeepaliveRestart(pim4SGT *sg);
void pim4SGActivityCheck(pim4SGT *sg, uint32_t elapsed);
void pim4UpdateSPTbit(pim4SGT *sg, pim4InterfaceT *inInterface);
void pim4RxData(pim4SGT *sg, pim4InterfaceT *inInterface, uint32_t rebuild, uint32_t inPort);
void pim4StateSGAssert(pim4SGIntT *sgInt, uint32_t event, pim4NbrT *winner, uint32_t preference, uint32_t metric);
void pim4StateStarGAssert(pim4StarGIntT *starGInt, uint32_t event, pim4NbrT *winner, uint32_t preference,
                          uint32_t metric);
// CouldAssert, AssertTrackingDesired and the lost-assert flags of a record
// re-evaluated, with the assert events of their changes.
void pim4SGAssertFlagsUpdate(pim4SGIntT *sgInt);
void pim4StarGAssertFlagsUpdate(pim4StarGIntT *starGInt);
void pim4SPTbitSet(pim4SGT *sg, uint32_t value);
// The one-second steps of an (S,G)'s register-stop and assert timers and of
// a (*,G)'s assert timers; `assertBudget` counts the assert expiries this
// pass may still handle (the rest are paced).
void pim4SGRegAssertSecondTick(pim4SGT *sg, uint32_t *assertBudget);
void pim4StarGAssertSecondTick(pim4StarGT *starG, uint32_t *assertBudget);
// The data interop callbacks.
void pim4smProcSGCreate(const uint32_t *source, const uint32_t *group);
void pim4smProcSGRxDataStart(const uint32_t *source, const uint32_t *group, uint32_t caller);
void pim4smProcSGRxDataStop(const uint32_t *source, const uint32_t *group, uint32_t caller);
void pim4smProcRxSGData(const uint32_t *source, const uint32_t *group, uint8_t *frame, uint32_t length);

// Receive handlers (after the core's neighbour checks).
void pim4RxJoinPrune(const uint8_t *body, uint32_t length, pim4NbrT *nbr, uint32_t destination, uint32_t port);
void pim4RxRegister(const uint8_t *body, uint32_t length, uint32_t source, uint32_t destination,
                    pim4InterfaceT *pimInt);
void pim4RxRegisterStop(const uint8_t *body, uint32_t length, uint32_t source, uint32_t destination,
                        pim4InterfaceT *pimInt);
void pim4RxAssert(const uint8_t *body, uint32_t length, pim4NbrT *nbr, uint32_t destination);
// Data arrival on a sparse interface (the core found the interface). Neither
// takes the buffer: the caller forwards the packet by the route or frees it.
void pim4SmRxNewData(uint32_t source, uint32_t group, pim4InterfaceT *pimInt, uint32_t port, switchPktT *packet);
void pim4SmRxRouteData(pim4SGT *sg, pim4InterfaceT *pimInt, uint32_t port, const switchPktT *packet);

// Sends.
void pim4SendJoinPrune(pim4InterfaceT *pimInt, uint32_t upstream, uint32_t group, uint32_t groupMaskLength,
                       uint32_t join, uint32_t source, uint32_t sourceMaskLength, uint32_t wildcard, uint32_t rpt);
void pim4SendStarStarRPJoin(pim4RPEntryT *rp);
void pim4SendStarStarRPPrune(pim4RPEntryT *rp);
void pim4SendStarStarRPPruneEcho(pim4RPEntryIntT *rpInt);
void pim4SendStarGJoin(pim4StarGT *starG);
void pim4SendStarGPrune(pim4StarGT *starG, pim4NbrT *toward);
void pim4SendStarGPruneEcho(pim4StarGIntT *starGInt);
void pim4SendSGJoin(pim4SGT *sg);
void pim4SendSGPrune(pim4SGT *sg, pim4NbrT *toward);
void pim4SendSGPruneEcho(pim4SGIntT *sgInt);
void pim4SendSGrptJoin(pim4SGT *sg);
void pim4SendSGrptPrune(pim4SGT *sg);
// Register sends: 0 when sent (nothing is sent without an RP, at the RP, or
// without an address or route).
uint32_t pim4SendRegister(const uint8_t *packet, uint32_t length, pim4SGT *sg, uint32_t border);
uint32_t pim4SendNullRegister(pim4SGT *sg);
// A Register-Stop for (S,G) from `rpAddress` to the DR that registered.
uint32_t pim4SendRegisterStop(uint32_t source, uint32_t group, uint32_t rpAddress, uint32_t drAddress);
uint32_t pim4SendAssert(pim4InterfaceT *pimInt, uint32_t source, uint32_t group, uint32_t rpt, uint32_t preference,
                        uint32_t metric);

// ---------------------------------------------------------------------------
// Registers, asserts, the SPT bit and data arrival.

// Assert times, seconds: how long a loser keeps its winner, when a winner
// asserts again, and the delay of the own assert once CouldAssert became
// true on an interface with neighbours and flowing data.
inline constexpr uint32_t PIM4_ASSERT_TIME = 180;
inline constexpr uint32_t PIM4_ASSERT_RESEND_TIME = 177;
inline constexpr uint32_t PIM4_ASSERT_WORKAROUND_TIME = 2;
// Assert-timer expiries one 100 ms pacing run hands out (one per (S,G) or
// (*,G)); the rest wait for the next run.
inline constexpr uint32_t PIM4_ASSERT_PACE_PER_RUN = 5;

// An assert metric. Better: lower rpt bit, then lower preference, then lower
// metric, then higher address; equal metrics are neither.
struct pim4AssertMetricT {
    uint32_t rpt;
    uint32_t preference;
    uint32_t metric;
    uint32_t address;
};
// 1 when a is better than b. An interface record keeps its winner's rpt bit
// as the top bit (PIM4_ASSERT_R_BIT) of winnerPreference, which orders the
// same way.
uint32_t pim4AssertMetricBetter(const pim4AssertMetricT *a, const pim4AssertMetricT *b);
// An interface record's assert timer and winner (nullptr: this router, or
// none) with the winner's preference (rpt bit on top) and metric.
template <typename recordT>
void pim4AssertWinnerSet(recordT *record, uint32_t timer, pim4NbrT *winner, uint32_t preference, uint32_t metric)
{
    record->assertTimer = timer;
    record->assertWinner = winner;
    record->winnerPreference = preference;
    record->winnerMetric = metric;
}
// The preference word a metric is kept in: its rpt bit on top.
constexpr uint32_t pim4AssertPreferenceWord(const pim4AssertMetricT &metric)
{
    return (metric.rpt != 0 ? PIM4_ASSERT_R_BIT : 0) | metric.preference;
}
// This router's metric on an (S,G) or (*,G) interface record.
pim4AssertMetricT pim4SGAssertMetric(const pim4SGIntT *sgInt);
pim4AssertMetricT pim4StarGAssertMetric(const pim4StarGIntT *starGInt);

// The assert forms: (S,G) and (*,G) asserts with this router's metric, and
// their cancels (infinite metric). 0 when sent.
uint32_t pim4SendSGAssert(pim4SGIntT *sgInt);
uint32_t pim4SendSGAssertCancel(pim4SGIntT *sgInt);
uint32_t pim4SendStarGAssert(pim4StarGIntT *starGInt);
uint32_t pim4SendStarGAssertCancel(pim4StarGIntT *starGInt);

// True when this router is the RP of the entry's group.
bool pim4SGIAmRP(const pim4SGT *sg);
// Sets (sg) or clears (nullptr) the route's register pointer (its PIM data
// hook) and the CPU copy it asks for; 1 when the pointer changed.
uint32_t pim4SGRouteHookSet(ipMRouteT *route, pim4SGT *sg);
// Gives the live route of the (S,G) a downstream entry for each interface
// record in inherited_olist(S,G) (rpt 0) or inherited_olist(S,G,rpt)
// (rpt 1), but the interface skipped.
void pim4SGDsBuild(pim4SGT *sg, uint32_t rpt, const pim4InterfaceT *skip);

// Drops of a received message that failed a check: the develop trace
// (`text`, with the address where it has one), the log message and trap the
// options ask for, and the count in the type's bad or wrong-mode counter.
void pim4RxDropDestination(pim4InterfaceT *pimInt, uint32_t type, uint32_t destination, const char *text);
void pim4RxDropShort(pim4InterfaceT *pimInt, uint32_t type, const char *text);
void pim4RxDropWrongMode(pim4InterfaceT *pimInt, uint32_t type, const char *text);
// A body that starts with an Encoded-Group followed by an Encoded-Unicast
// source, one of which is not IPv4 native: the group's or the source's drop.
void pim4RxDropEncoding(pim4InterfaceT *pimInt, uint32_t type, const uint8_t *body, uint32_t length,
                        const char *groupText, const char *sourceText);
// Any other check: the trap code, the log's text and a trace with up to two
// addresses.
void pim4RxDropText(pim4InterfaceT *pimInt, uint32_t type, uint32_t trap, const char *logText, const char *text,
                    uint32_t address, uint32_t address2);
