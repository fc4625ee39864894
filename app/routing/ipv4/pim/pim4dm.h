// PIM dense mode: the group, source and (S,G) records with one record per
// dense-mode PIM interface, the RPF towards sources, the interop callbacks
// through which dense mode trades joins and data with the other multicast
// routing protocols, and the operations of the four dense-mode machines
// (upstream graft/prune, downstream prune, assert, State Refresh
// originator) that run on those records. Times are seconds held in
// down-counters (0: not running).
#pragma once

#include <cstdint>

#include "pim4sm.h"
#include "utlfree.h"
#include "utllist.h"
#include "utltimer.h"

struct pim4InterfaceT;
struct pim4NbrT;
struct ipMRouteT;

// Upstream states (the downstream and assert machines use pim4sm.h's
// PIM4_ST_NO_INFO, PIM4_ST_PRUNE_PENDING, PIM4_ST_PRUNED and the assert
// winner/loser states).
inline constexpr uint32_t PIM4DM_ST_FORWARDING = 22;
inline constexpr uint32_t PIM4DM_ST_ACK_PENDING = 23;
// Originator states.
inline constexpr uint32_t PIM4DM_ST_NOT_ORIGINATOR = 24;
inline constexpr uint32_t PIM4DM_ST_ORIGINATOR = 25;

// Dense-mode events beyond pim4sm.h's shared numbering.
inline constexpr uint32_t PIM4DM_EV_OLIST_NOT_NULL = 24;
inline constexpr uint32_t PIM4DM_EV_DATA_OLIST_NULL = 35;
inline constexpr uint32_t PIM4DM_EV_SR_PRUNE = 36;
inline constexpr uint32_t PIM4DM_EV_SR_NO_PRUNE = 37;
inline constexpr uint32_t PIM4DM_EV_OLIST_NULL = 38;
inline constexpr uint32_t PIM4DM_EV_SOURCE_DIRECT = 41;
inline constexpr uint32_t PIM4DM_EV_GRAFT_RETRY = 42;
inline constexpr uint32_t PIM4DM_EV_GRAFT_ACK = 43;
inline constexpr uint32_t PIM4DM_EV_RX_GRAFT = 44;
inline constexpr uint32_t PIM4DM_EV_COULD_ORIGINATE_FALSE = 45;
inline constexpr uint32_t PIM4DM_EV_SRT_EXPIRED = 46;
inline constexpr uint32_t PIM4DM_EV_SR_SENT = 47;
inline constexpr uint32_t PIM4DM_EV_SR_INFERIOR = 52;
inline constexpr uint32_t PIM4DM_EV_SR_PREFERRED = 53;
inline constexpr uint32_t PIM4DM_EV_NBR_RESTART = 54;

// RPF look-up results.
inline constexpr uint32_t PIM4DM_RPF_NEIGHBOUR = 0;
inline constexpr uint32_t PIM4DM_RPF_OWN_ADDRESS = 1;
inline constexpr uint32_t PIM4DM_RPF_DIRECT = 2;
inline constexpr uint32_t PIM4DM_RPF_NO_ROUTE = 3;
inline constexpr uint32_t PIM4DM_RPF_ROUTE_MISMATCH = 4;
inline constexpr uint32_t PIM4DM_RPF_NOT_PIM = 6;
inline constexpr uint32_t PIM4DM_RPF_NO_NEIGHBOUR = 7;
inline constexpr uint32_t PIM4DM_RPF_NOT_NEXT_HOP = 8;

// A prune timer that never expires.
inline constexpr int32_t PIM4DM_PRUNE_FOREVER = 0xFFFF;
// The multicast route owner code of dense mode.
inline constexpr uint32_t PIM4DM_ROUTE_OWNER = 2;

struct pim4dmStarGT;
struct pim4dmSourceT;
struct pim4dmSGT;

struct pim4dmStarGIntT {
    pim4InterfaceT *pimInterface;
    uint32_t firstEvaluation;
    uint32_t igmpMember;
    uint32_t localMembers;
    pim4dmStarGT *group;
};

struct pim4dmStarGT {
    uint32_t group;
    uint32_t mask;         // always 0xFFFFFFFF
    uint32_t expiry;       // three keepalive times; not read by dense mode
    uint32_t state;        // 3; not read by dense mode
    utlListT interfaces;   // pim4dmStarGIntT, by interface
    uint32_t sgCount;
    utlListT sgList;       // pim4dmSGT, by source
    uint8_t joinedBy[PIM4_INTEROP_FLAGS];
    uint32_t noOtherJoined;
    uint32_t starGJoinSent;
    uint32_t firstEvaluation;
    uint32_t localMembers;  // some interface of the group has IGMP members
};

struct pim4dmSourceT {
    uint32_t source;
    pim4InterfaceT *directInterface;
    pim4NbrT *rpfNeighbour;
    uint32_t viaOtherProtocol;
    uint32_t routePreference;
    uint32_t routeMetric;
    uint32_t sgCount;
    utlListT sgList;  // pim4dmSGT, by group
    uint32_t switchPort;  // 0 via another protocol, 0xFFFFFFFF unknown
    uint32_t nbrRetries;
    uint32_t routeRetries;
};

struct pim4dmSGIntT {
    pim4InterfaceT *pimInterface;
    pim4dmStarGIntT *groupInterface;
    uint32_t firstEvaluation;
    uint32_t igmpMember;
    uint32_t localReceivers;
    uint32_t pruneState;  // PIM4_ST_NO_INFO, PIM4_ST_PRUNE_PENDING, PIM4_ST_PRUNED
    int32_t prunePendingTimer;
    int32_t pruneTimer;  // PIM4DM_PRUNE_FOREVER never expires
    uint32_t isRpfInterface;
    uint32_t couldAssert;
    uint32_t lostAssert;
    uint32_t assertState;  // PIM4_ST_NO_INFO, PIM4_ST_ASSERT_WINNER, PIM4_ST_ASSERT_LOSER
    int32_t assertTimer;
    pim4NbrT *assertWinner;
    uint32_t winnerPreference;
    uint32_t winnerMetric;
    uint32_t assertPending;
    uint32_t immediate;
    pim4dmSGT *sg;
    int32_t winnerPruneHold;
    uint32_t stateRefreshCount;  // State Refreshes sent on the interface, for every third one's N bit
    uint32_t assertPaced;  // its assert timer ran out in a full pass: the pacing timer expires it
};

struct pim4dmSGT {
    pim4dmStarGT *group;
    pim4dmSourceT *source;
    int32_t expiry;
    uint32_t lastPacketCount;
    int32_t overrideTimer;
    pim4dmSGIntT *upstream;  // the RPF interface's record, or nullptr
    pim4NbrT *rpfPrime;
    pim4NbrT *rpfPrimePrevious;
    int32_t keepalive;
    uint32_t immediateCount;
    utlListT interfaces;  // pim4dmSGIntT, by interface
    uint32_t upstreamState;
    int32_t pruneLimitTimer;
    int32_t graftRetryTimer;
    uint32_t couldOriginate;
    uint32_t originatorState;
    int32_t stateRefreshTimer;
    int32_t sourceActiveTimer;
    uint32_t olistNull;
    uint32_t rxDataCpu;
    uint32_t otherCpuReason;
    uint32_t srmTtl;
    int32_t refreshHoldoff;
    uint8_t joinedBy[PIM4_INTEROP_FLAGS];
    uint8_t rxDataBy[PIM4_INTEROP_FLAGS];
    uint32_t noOtherJoined;
    uint32_t rxDataActive;
};

// An interface of a Graft being answered: where the Graft-Ack goes.
struct pim4dmGraftInfoT {
    pim4NbrT *sender;
    uint32_t upstreamAddress;  // the Graft's upstream neighbour field
};

struct pim4DmStateT {
    utlListT starGList;   // pim4dmStarGT, ascending by group and mask
    uint32_t starGCount;
    utlListT sourceList;  // pim4dmSourceT, ascending by address
    uint32_t sourceCount;
    uint32_t interopActive;
    uint32_t interopRegistered;
    uint32_t created;  // the free lists and lists exist
    utlFreeListT starGFree;
    utlFreeListT starGIntFree;
    utlFreeListT sourceFree;
    utlFreeListT sgFree;
    utlFreeListT sgIntFree;
    utlTimerT assertPaceTimer;  // 100 ms: the assert expiries a one-second pass left over
};
extern pim4DmStateT pim4Dm_g;

// --- Records, RPF and interop -----------------------------------------

// Module start: the lists made empty, the record free lists made.
void pim4DmInit();
// PIM disabled: every dense-mode group and source deleted, the interop
// registration dropped.
void pim4DmPurge();

pim4dmStarGT *pim4dmStarGListFind(uint32_t group, uint32_t mask, uint32_t matchType);
pim4dmStarGT *pim4dmStarGListAdd(uint32_t group, uint32_t mask);
void pim4dmStarGListDelete(pim4dmStarGT *group);
pim4dmStarGIntT *pim4dmStarGIntAdd(pim4dmStarGT *group, pim4InterfaceT *pimInt);
pim4dmStarGIntT *pim4dmStarGIntFind(pim4dmStarGT *group, const pim4InterfaceT *pimInt);
pim4dmSourceT *pim4dmSourceListFind(uint32_t source);
pim4dmSourceT *pim4dmSourceListAdd(uint32_t source);
void pim4dmSourceListDelete(pim4dmSourceT *source);
pim4dmSGT *pim4dmSGListFind(pim4dmStarGT *group, pim4dmSourceT *source);
pim4dmSGT *pim4dmSGListAdd(pim4dmStarGT *group, pim4dmSourceT *source);
void pim4dmSGListDelete(pim4dmSGT *sg);
pim4dmSGIntT *pim4dmSGIntAdd(pim4dmSGT *sg, pim4InterfaceT *pimInt);
pim4dmSGIntT *pim4dmSGIntFind(pim4dmSGT *sg, const pim4InterfaceT *pimInt);
// The order of a group's (S,G) list (by source) and of a source's (by group).
uint32_t pim4dmSGBySourceOrder(uintptr_t key, uintptr_t item);
uint32_t pim4dmSGByGroupOrder(uintptr_t key, uintptr_t item);
// Find or create the group, source and (S,G) of a packet or message, in
// that order; nullptr when a record cannot be made or the source has no
// usable RPF.
pim4dmSGT *pim4dmSGFindOrCreate(uint32_t source, uint32_t group);
// The (S,G)'s multicast route, or nullptr; never kept past the call.
ipMRouteT *pim4dmSGRouteFind(const pim4dmSGT *sg);

// A dense-mode interface added while PIM runs: records on it for every
// group and (S,G) (joining their routes and olists), sources reached
// through another protocol looked up again, and the interop registration. Deleted: the sources whose
// RPF interface it is go with their (S,G)s, the other records lose theirs
// on it (the caller unregisters with the last dense interface).
void pim4dmInterfaceAdded(pim4InterfaceT *pimInt);
void pim4dmInterfaceDeleted(pim4InterfaceT *pimInt);
// A neighbour heard on a dense interface for the first time, and one about
// to be freed: the sources on its interface look again for their RPF
// neighbour, and no record keeps a pointer to a deleted one.
void pim4dmNbrAdded(pim4NbrT *nbr);
void pim4dmNbrDeleted(pim4NbrT *nbr);
// A neighbour of a dense VLAN interface was heard on another switch port
// (its port and the interface's port map changed already): the PIM-DM
// routes that come in from it are made again with the new port.
void pim4dmNbrPortChange(const pim4NbrT *nbr);
// Directly connected sources on VLAN interfaces whose ARP entry names
// another port: their routes made again with that port (the coarse tick).
void pim4dmDirectSourcePortCheck();
// The source's RPF interface: the one it is directly connected to, or its
// RPF neighbour's; nullptr when it has neither.
pim4InterfaceT *pim4dmSourceRPFInterface(const pim4dmSourceT *source);

// RPF towards a source: a result code (PIM4DM_RPF_...), the neighbour and
// interface, and the unicast route's preference and metric.
struct pim4dmRPFResultT {
    uint32_t code;
    pim4NbrT *neighbour;
    pim4InterfaceT *pimInterface;
    uint32_t routePreference;
    uint32_t routeMetric;
};
void pim4dmRPFLookup(uint32_t source, pim4dmRPFResultT *result);
// A lookup's result (code 0, 2 or 6) kept in the source record.
void pim4dmSourceRPFStore(pim4dmSourceT *source, const pim4dmRPFResultT *rpf);
void pim4dmReCalculateRPFNbrToSrc(pim4dmSourceT *source);
void pim4dmRPFRecalculateAll();
void pim4dmRPFInterfaceUpdate(pim4dmSourceT *source);
pim4NbrT *pim4dmRPFPrimeGet(const pim4dmSGT *sg);
// RPF'(S,G) recomputed with its reactions (assert flags, event 11 on the
// upstream record, event 9), and the route made again when it no longer
// comes in at the upstream interface and port.
void pim4dmRPFPrimeUpdate(pim4dmSGT *sg);
// The incoming port the (S,G)'s route must have: on a VLAN RPF'(S,G)'s
// port (the source's when directly connected), else the interface's DLC.
uint32_t pim4dmSGExpectedPort(const pim4dmSGT *sg);
// The route's data hook set to the (S,G) (nullptr: cleared), and its CPU
// copy with it.
void pim4dmSGRouteHookSet(ipMRouteT *route, pim4dmSGT *sg);
// The (S,G)'s live route deleted (the other protocols told) and added
// again at the upstream interface and expected port, with a downstream
// entry on every other interface of the immediate output list.
void pim4dmSGRouteRebuild(pim4dmSGT *sg);

// Registers the dense-mode callbacks under interop id 1 (nothing when
// registered already); the unregistration first prunes (*,*) at the others.
void pim4dmInteropRegister();
void pim4dmInteropUnregister();

// --- Machines, data and timers -----------------------------------------

// Seconds between the Grafts of an (S,G) waiting for its Graft-Ack.
inline constexpr int32_t PIM4DM_GRAFT_RETRY_TIME = 3;

// Calls visit(sg) for every dense-mode (S,G), source by source; the walk
// survives the deletion of the (S,G) it is on.
template <typename visitT> void pim4dmSGForEach(visitT visit)
{
    utlListIterT sources{};
    utlListIterInit(&sources, pim4Dm_g.sourceList);
    while (pim4dmSourceT *source = pim4ListNext<pim4dmSourceT>(&sources)) {
        utlListIterT sgs{};
        utlListIterInit(&sgs, source->sgList);
        while (pim4dmSGT *sg = pim4ListNext<pim4dmSGT>(&sgs))
            visit(sg);
    }
}
// The same for the interface records of one interface.
template <typename visitT> void pim4dmIntRecordsForEach(const pim4InterfaceT *pimInt, visitT visit)
{
    pim4dmSGForEach([&](pim4dmSGT *sg) {
        if (pim4dmSGIntT *record = pim4dmSGIntFind(sg, pimInt); record != nullptr)
            visit(record);
    });
}

void pim4dmStateSGUpstreamJP(pim4dmSGT *sg, uint32_t event);
void pim4dmStateSGDownstreamJP(pim4dmSGIntT *record, uint32_t event, const pim4dmGraftInfoT *graftInfo);
void pim4dmStateSGAssert(pim4dmSGIntT *record, uint32_t event, pim4NbrT *sender, uint32_t preference,
                         uint32_t metric, uint32_t interval);
void pim4dmStateOriginator(pim4dmSGT *sg, uint32_t event);

uint32_t pim4dmSGIntImmediateCheck(const pim4dmSGIntT *record);
void pim4dmEventSGImmeOut(pim4dmSGIntT *record, uint32_t notify);
void pim4dmSourceImmeOutRecheck(pim4dmSourceT *source);
uint32_t pim4dmSGOlistIsNull(const pim4dmSGT *sg);
// olistNull recomputed after immediateCount changed, with what its change
// means upstream (notify) and to the protocol the source is reached through.
void pim4dmSGOlistUpdate(pim4dmSGT *sg, uint32_t notify);
void pim4dmCouldAssertUpdate(pim4dmSGIntT *record);
void pim4dmLostAssertUpdate(pim4dmSGIntT *record);
void pim4dmAssertWinnerRecheck(pim4dmSGIntT *record);
void pim4dmCouldOriginateUpdate(pim4dmSGT *sg);
void pim4dmOriginatorDataSeen(pim4dmSGT *sg);

// This router's assert metric on a record, and the comparison of two.
struct pim4dmAssertMetricT {
    uint32_t rptBit;
    uint32_t preference;
    uint32_t metric;
    uint32_t address;
};
void pim4dmMyAssertMetricGet(const pim4dmSGIntT *record, pim4dmAssertMetricT *metric);
// 1 when a is better than b.
uint32_t pim4dmAssertMetricBetter(const pim4dmAssertMetricT *a, const pim4dmAssertMetricT *b);

// Message and neighbour events (after the message was checked).
void pim4dmRxSGJoinToRPF(pim4dmSGT *sg);
void pim4dmRxSGPruneToRPF(pim4dmSGT *sg);
void pim4dmRxSGJoin(pim4dmSGT *sg, pim4InterfaceT *pimInt);
void pim4dmRxSGPrune(pim4dmSGT *sg, pim4InterfaceT *pimInt, uint32_t holdtime);
void pim4dmRxSGGraft(pim4dmSGT *sg, pim4InterfaceT *pimInt, const pim4dmGraftInfoT *graftInfo);
void pim4dmRxSGGraftAck(pim4dmSGT *sg);
uint32_t pim4dmRxSGAssert(pim4dmSGT *sg, pim4NbrT *nbr, uint32_t rptBit, uint32_t preference, uint32_t metric);
void pim4dmRxSGStateRefresh(pim4dmSGT *sg, pim4NbrT *nbr, uint32_t fromRpfPrime, uint32_t preference,
                            uint32_t metric, uint32_t pruneIndicator, uint32_t interval);
void pim4dmNbrRestart(pim4NbrT *nbr);
void pim4dmIntNbrChange(pim4InterfaceT *pimInt);
void pim4dmNbrAssertClear(pim4NbrT *nbr);
void pim4dmIntPruneTimersClear(pim4InterfaceT *pimInt);
void pim4dmIntSnoopJoinRefresh(pim4InterfaceT *pimInt);
void pim4dmSGIntSnoopJoinUpdate(pim4dmSGIntT *record);
void pim4dmStarGIntMembershipChange(pim4dmStarGIntT *groupInterface);
void pim4dmStarGIntLocalUpdate(pim4dmStarGIntT *groupInterface, uint32_t all);

// A data packet of (S,G) on a dense-mode interface.
void pim4dmRxData(pim4dmSGT *sg, pim4InterfaceT *rxInterface, uint32_t createRoute, uint32_t rxPort,
                  uint8_t *packet, uint32_t length);

// The one-second and ten-second steps over every dense-mode record. A
// one-second pass expires the assert timers of at most
// PIM4DM_ASSERT_EXPIRIES_PER_PASS (S,G)s (an (S,G)'s interfaces count once);
// the rest wait for the 100 ms pacing timer, which hands out as many per run.
inline constexpr uint32_t PIM4DM_ASSERT_EXPIRIES_PER_PASS = 5;
void pim4dmOneSecondStep();
void pim4dmTenSecondStep();
// The pacing timer: made at module start; its callback.
void pim4dmAssertPaceInit();
void pim4DmAssertPaceTick(uintptr_t argument);

// The route dense mode's downstream entries of an (S,G) go on: its own, or
// the other protocol's route of a source reached through that protocol;
// nullptr when there is none live. Never kept past the call.
ipMRouteT *pim4dmSGOutputRoute(const pim4dmSGT *sg);
// Adds (on) or deletes the downstream entry of the record's interface on
// the route (owner PIM-DM; a VLAN interface's entry joins
// the ports its neighbours were heard on). Nothing for a null route or on
// the route's incoming interface.
void pim4dmRouteDsSet(ipMRouteT *route, const pim4dmSGIntT *record, uint32_t on);
// The TTL threshold of dense mode's downstream entries: 1, as sparse mode's,
// so that the CPU forwards what the switch will (a route's first datagrams,
// and those right after a graft, before the route is programmed).
inline constexpr uint32_t PIM4DM_DS_TTL_THRESHOLD = 1;

// --- Sends and receive glue --------------------------------------------

struct pim4StateRefreshT;
struct switchPktT;

// The upstream messages of an (S,G), each to RPF'(S,G) out of its
// interface: Join(S,G) and Prune(S,G) in a Join/Prune to 224.0.0.13 (the
// Prune with `pim4PruneHoldTime`), Graft(S,G) unicast. Nothing is sent while
// the (S,G) has no RPF'(S,G).
void pim4SendSGJoin(pim4dmSGT *sg);
void pim4SendSGPrune(pim4dmSGT *sg);
void pim4SendGraft(pim4dmSGT *sg);
// A Prune(S,G) naming the record's own interface address as upstream, on
// that interface: the echo that lets other downstream routers override.
void pim4SendSGPruneEcho(pim4dmSGIntT *record);
// The Graft-Ack of (S,G) to the router whose Graft the record's interface
// received, from the address that Graft was sent to.
void pim4SendGraftAck(pim4dmSGIntT *record, const pim4dmGraftInfoT *graftInfo);
// An (S,G) Assert on the record's interface with the source's route
// preference and metric, and the cancel that gives up a won assert. 0 when
// sent.
uint32_t pim4SendSGAssert(pim4dmSGIntT *record);
uint32_t pim4SendSGAssertCancel(pim4dmSGIntT *record);
// State Refresh of an (S,G) whose originator machine sends: originated by
// this router, or forwarded from a message accepted from RPF'(S,G) (its TTL
// already lowered) that arrived on `arrival`. Each goes to every
// state-refresh capable interface record of the (S,G) but the RPF and the
// arrival interface and those that lost the assert, with P on pruned
// interfaces (whose prune timer then runs twice the refresh interval), O
// while the interface has no assert state and N on every third message of
// the interface.
void pim4SendStateRefresh(pim4dmSGT *sg);
void pim4FwdStateRefresh(pim4dmSGT *sg, const pim4StateRefreshT *received, const pim4InterfaceT *arrival);

// Find the (S,G) of an entry whose group, source and (S,G) records all
// exist; nullptr otherwise (nothing is made).
pim4dmSGT *pim4dmSGFind(uint32_t source, uint32_t group);

// A dense-mode (S,G) entry of a received Join/Prune on the interface, for
// this router (`forMe`) or naming `upstream`; 1 when the rest of the
// message is abandoned (a record is missing or cannot be made).
uint32_t pim4dmRxJPEntry(pim4InterfaceT *pimInt, uint32_t upstream, uint32_t forMe, uint32_t source, uint32_t group,
                         uint32_t joined, uint32_t holdtime);

// Data on a dense-mode interface that no usable route forwards yet, and
// data the switch copied to the CPU for the (S,G)'s route while another
// protocol wants it. Neither takes the buffer.
void pim4DmRxNewData(uint32_t source, uint32_t group, pim4InterfaceT *pimInt, uint32_t port, switchPktT *packet);
void pim4DmRxRouteData(pim4dmSGT *sg, const switchPktT *packet);

// The dense-only messages from a neighbour, after the core's header and
// neighbour checks: Graft and Graft-Ack (to an address of this router) and
// State Refresh (to 224.0.0.13).
void pim4RxGraft(const uint8_t *body, uint32_t length, pim4NbrT *nbr, uint32_t destination);
void pim4RxGraftAck(const uint8_t *body, uint32_t length, pim4NbrT *nbr, uint32_t destination);
void pim4RxStateRefresh(const uint8_t *body, uint32_t length, pim4NbrT *nbr, uint32_t destination);
