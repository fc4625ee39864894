// PIM sparse mode's tree information base: the RP entries ((*,*,RP)), the
// (*,G) entries, the sources and the (S,G) entries (which carry the
// (S,G,rpt) state too), each with one record per sparse-mode PIM interface,
// and the operations of the join/prune, register and assert machines that
// run on them. Times are seconds held as down-counters (0 not running,
// PIM4_NEVER never expires in an expiry field).
#pragma once

#include <cstdint>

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
};
extern pim4SmStateT pim4Sm_g;

// Module start: free lists, lists and timers; PIM disable: every entry gone.
void pim4SmInit();
void pim4SmDeleteAll();

// Records.
pim4RPEntryT *pim4RPListFind(uint32_t rpAddress);
pim4RPEntryT *pim4RPListAdd(uint32_t rpAddress);
void pim4RPListDelete(pim4RPEntryT *rp);
void pim4RPListAddInt(pim4InterfaceT *pimInt);
// match 2 exact, 1 longest prefix whose mask is not above `mask`.
pim4StarGT *pim4StarGListFind(uint32_t group, uint32_t mask, uint32_t match);
pim4StarGT *pim4StarGListAdd(uint32_t group, uint32_t mask);
void pim4StarGListDelete(pim4StarGT *starG);
void pim4StarGListAddInt(pim4InterfaceT *pimInt);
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
void pim4smInteropRegister();
void pim4smInteropUnregister();
// RPF' of the entries.
pim4NbrT *pim4RPFPrimeStarG(const pim4StarGT *starG);
pim4NbrT *pim4RPFPrimeSG(const pim4SGT *sg);
pim4NbrT *pim4RPFPrimeSGrpt(const pim4SGT *sg);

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
void pim4StateRegister(pim4SGT *sg, uint32_t event);
void pim4RegisterCheck(pim4SGT *sg);
void pim4KeepaliveRestart(pim4SGT *sg);
void pim4SGActivityCheck(pim4SGT *sg, uint32_t elapsed);
void pim4UpdateSPTbit(pim4SGT *sg, pim4InterfaceT *inInterface);
void pim4RxData(pim4SGT *sg, pim4InterfaceT *inInterface, uint32_t rebuild, uint32_t inPort);
void pim4StateSGAssert(pim4SGIntT *sgInt, uint32_t event, pim4NbrT *winner, uint32_t preference, uint32_t metric);
void pim4StateStarGAssert(pim4StarGIntT *starGInt, uint32_t event, pim4NbrT *winner, uint32_t preference,
                          uint32_t metric);

// Receive handlers (after the core's neighbour checks).
void pim4RxJoinPrune(const uint8_t *body, uint32_t length, pim4NbrT *nbr, uint32_t destination, uint32_t port);
void pim4RxRegister(const uint8_t *body, uint32_t length, uint32_t source, uint32_t destination,
                    pim4InterfaceT *pimInt);
void pim4RxRegisterStop(const uint8_t *body, uint32_t length, uint32_t source, uint32_t destination,
                        pim4InterfaceT *pimInt);
void pim4RxAssert(const uint8_t *body, uint32_t length, pim4NbrT *nbr, uint32_t destination);
// Data arrival on a sparse interface (the core found the interface).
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
void pim4SendRegister(const uint8_t *packet, uint32_t length, pim4SGT *sg, uint32_t border);
void pim4SendNullRegister(pim4SGT *sg);
void pim4SendRegisterStop(uint32_t source, uint32_t group, uint32_t rpAddress, uint32_t drAddress);
void pim4SendAssert(pim4InterfaceT *pimInt, uint32_t source, uint32_t group, uint32_t rpt, uint32_t preference,
                    uint32_t metric);
