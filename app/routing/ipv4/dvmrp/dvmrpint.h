// DVMRP inside the module: the neighbour, route, designated-forwarder,
// dependent, forwarding-entry, downstream and prune records, the module's
// global state and timers, the wire format's constants, and the
// operations the module's parts call in one another.
#pragma once

#include <cstdint>

#include "dvmrp.h"
#include "swi.h"
#include "utlprint.h"
#include "utltimer.h"

struct ipMRouteT;
struct dvmrpRouteT;
struct dvmrpFwdEntryT;
struct dvmrpDsT;
struct switchPktT;

// Wire format.
inline constexpr uint8_t DVMRP_IGMP_TYPE = 0x13;
inline constexpr uint8_t DVMRP_CODE_PROBE = 1;
inline constexpr uint8_t DVMRP_CODE_REPORT = 2;
inline constexpr uint8_t DVMRP_CODE_PRUNE = 7;
inline constexpr uint8_t DVMRP_CODE_GRAFT = 8;
inline constexpr uint8_t DVMRP_CODE_GRAFT_ACK = 9;
inline constexpr uint8_t DVMRP_CODE_MAX = 11;
inline constexpr uint32_t DVMRP_HEADER_LENGTH = 8;
inline constexpr uint8_t DVMRP_CAPABILITIES_SENT = 0x0e;
inline constexpr uint8_t DVMRP_MINOR_VERSION = 0xff;
inline constexpr uint8_t DVMRP_MAJOR_VERSION = 3;
inline constexpr uint32_t DVMRP_ALL_ROUTERS = 0xE0000004;  // 224.0.0.4, host order
inline constexpr uint32_t DVMRP_REPORT_BODY_MAX = 535;

// Neighbour capabilities.
inline constexpr uint8_t DVMRP_CAP_LEAF = 0x01;
inline constexpr uint8_t DVMRP_CAP_PRUNE = 0x02;
inline constexpr uint8_t DVMRP_CAP_GENID = 0x04;
inline constexpr uint8_t DVMRP_CAP_MTRACE = 0x08;
inline constexpr uint8_t DVMRP_CAP_NETMASK = 0x40;  // 185 s neighbour timeout
inline constexpr uint8_t DVMRP_CAP_OLD = 0x80;

// Protocol times, in seconds.
inline constexpr uint32_t DVMRP_PROBE_INTERVAL = 10;
inline constexpr uint32_t DVMRP_NEIGHBOUR_TIMEOUT = 35;
inline constexpr uint32_t DVMRP_NEIGHBOUR_TIMEOUT_LONG = 185;
inline constexpr uint32_t DVMRP_REPORT_INTERVAL = 60;
inline constexpr uint32_t DVMRP_TRIGGERED_DELAY = 5;
inline constexpr uint32_t DVMRP_ROUTE_EXPIRY = 140;
inline constexpr uint32_t DVMRP_HOLD_DOWN = 120;
inline constexpr uint32_t DVMRP_AGEING_INTERVAL = 10;
inline constexpr uint32_t DVMRP_PRUNE_LIFETIME_MIN = 120;
inline constexpr uint32_t DVMRP_ENTRY_LIFETIME = 7200;
inline constexpr uint32_t DVMRP_RETRANSMIT_MAX = 7200;
inline constexpr uint32_t DVMRP_PRUNE_INTERVAL_START = 3;
inline constexpr uint32_t DVMRP_GRAFT_INTERVAL_START = 5;

inline constexpr uint8_t DVMRP_METRIC_INFINITY = 32;
inline constexpr uint32_t DVMRP_NEIGHBOUR_MAX = 256;
// Interop registry id and multicast route owner code of DVMRP.
inline constexpr uint32_t DVMRP_INTEROP_ID = 2;
inline constexpr uint32_t DVMRP_ROUTE_OWNER = 1;
inline constexpr uint32_t DVMRP_INTEROP_FLAGS = 8;

struct dvmrpNeighbourT {
    dvmrpNeighbourT *next;  // the interface's neighbours
    uint32_t address;
    uint32_t port;  // switch port last heard on, or the DLCI
    uint32_t generationId;
    uint8_t capabilities;
    uint32_t twoWay;
    utlTimerT timer;  // tick queue 1; expiry deletes the neighbour
    dvmrpInterfaceT *interface;
};

// Designated forwarder of a route on one interface.
struct dvmrpDfT {
    dvmrpDfT *next;
    dvmrpInterfaceT *interface;
    dvmrpNeighbourT *forwarder;  // nullptr: this router
    uint8_t metric;
};

// A neighbour that announced a route back with poison reverse.
struct dvmrpDependentT {
    dvmrpDependentT *next;
    dvmrpInterfaceT *interface;
    dvmrpNeighbourT *neighbour;
};

struct dvmrpRouteT {
    dvmrpRouteT *next;  // ascending by mask
    uint32_t network;   // network AND mask
    uint32_t mask;
    dvmrpInterfaceT *upstreamInterface;  // nullptr: a local source learnt from data
    dvmrpNeighbourT *upstreamNeighbour;  // nullptr: directly connected
    uint8_t metric;
    uint32_t holdDown;
    utlTimerT timer;  // tick queue 1, the hold-down time
    uint32_t changed;
    uint32_t expiry;
    uint32_t dfCount;
    dvmrpDfT *dfList;
    uint32_t dependentCount;
    dvmrpDependentT *dependents;
    dvmrpInterfaceT *pendingInterface;
    dvmrpNeighbourT *pendingNeighbour;
    uint8_t pendingMetric;  // DVMRP_METRIC_INFINITY when none
};

struct dvmrpPruneT {
    dvmrpPruneT *next;
    dvmrpNeighbourT *neighbour;
    uint32_t active;
    uint32_t lifetime;
    dvmrpDsT *downstream;
};

struct dvmrpDsT {
    dvmrpDsT *next;
    dvmrpInterfaceT *interface;
    uint32_t localMembers;
    uint32_t forwarder;
    uint32_t dependents;
    uint32_t forwarding;
    switchPortMapT dependentsMap;
    switchPortMapT prunedMap;
    switchPortMapT forwardMap;
    dvmrpPruneT *prunes;
    uint32_t pruneCount;
    uint32_t activePrunes;
    dvmrpFwdEntryT *entry;
};

struct dvmrpFwdEntryT {
    dvmrpFwdEntryT *next;  // in order of creation
    uint32_t source;
    uint32_t sourceMask;
    uint32_t group;
    uint32_t prunedUpstream;
    uint32_t upstreamPruneLifetime;
    uint32_t pruneInterval;
    utlTimerT pruneTimer;
    uint32_t graftInterval;
    utlTimerT graftTimer;
    uint32_t lifetime;
    uint32_t upstreamPort;
    uint32_t dsCount;
    dvmrpDsT *dsList;
    dvmrpRouteT *route;
    uint8_t joinedBy[DVMRP_INTEROP_FLAGS];
    uint8_t receivingData[DVMRP_INTEROP_FLAGS];
    uint32_t anyReceiving;
};

struct dvmrpStateT {
    uint32_t routeCount;
    dvmrpRouteT *routes;
    uint32_t fwdCount;
    dvmrpFwdEntryT *fwdEntries;
    utlPrintHandleT debugOut;  // 0: no debug output
    uint32_t interopActive;
    utlTimerT triggeredTimer;
    utlTimerT reportTimer;
    utlTimerT routeAgeTimer;
    utlTimerT fwdAgeTimer;
    utlTimerT pruneAgeTimer;
    utlTimerT probeTimer;
};
extern dvmrpStateT dvmrp_g;

// --- Module, interfaces, neighbours, wire (dvmrpmain, dvmrpnbr, dvmrprx) --

// Module start of the interface and neighbour stores: empty, their free
// lists made (a second start first gives every record back).
void dvmrpInterfaceStoreInit();
void dvmrpNeighbourStoreInit();
uint32_t dvmrpInterfaceIsVlan(const dvmrpInterfaceT *interface);
uint32_t dvmrpInterfaceIsFrameRelay(const dvmrpInterfaceT *interface);
// This router's address on the interface (the logical interface's).
uint32_t dvmrpInterfaceAddress(const dvmrpInterfaceT *interface);
void dvmrpInterfaceDelete(dvmrpInterfaceT *interface);
void dvmrpInterfaceReset(dvmrpInterfaceT *interface);

dvmrpNeighbourT *dvmrpNeighbourFind(dvmrpInterfaceT *interface, uint32_t address);
dvmrpNeighbourT *dvmrpNeighbourAdd(dvmrpInterfaceT *interface, uint32_t address, uint32_t port,
                                   uint8_t capabilities);
// Deletes the neighbour as on the expiry of its timer: its routes and
// forwarding state first, then the record.
void dvmrpNeighbourDelete(dvmrpNeighbourT *neighbour);
// A probe heard (generation id 0 from senders without one): the timer
// restarted; a changed generation id (not the first one heard) is a
// restart of the neighbour: a probe at once, full reports when two-way,
// and its prune state dropped.
void dvmrpNeighbourRefresh(dvmrpNeighbourT *neighbour, uint32_t generationId);
// Every neighbour of the interface deleted.
void dvmrpNeighbourDeleteAll(dvmrpInterfaceT *interface);
// The neighbour timers of every interface stopped (DISABLE) or started
// (ENABLE).
void dvmrpNeighbourTimersRun(uint32_t run);
// The capabilities a header's bytes 5 to 7 give a new neighbour.
uint8_t dvmrpCapabilitiesCompute(uint8_t capabilities, uint8_t minor, uint8_t major);

// A pool buffer with the DVMRP header at its place; nullptr when none.
switchPktT *dvmrpPacketGet();
// The body area of a packet from dvmrpPacketGet.
uint8_t *dvmrpPacketBody(switchPktT *packet);
// Sends a packet with bodyLength bytes of body to the neighbour (nullptr:
// 224.0.0.4) and counts it; 1 when sent.
uint32_t dvmrpPacketSend(dvmrpInterfaceT *interface, const dvmrpNeighbourT *neighbour, switchPktT *packet,
                         uint8_t code, uint32_t bodyLength);
void dvmrpSendProbe(dvmrpInterfaceT *interface);
// A probe on every interface, and the probe timer started again.
void dvmrpProbeAll();
// The received and bad counters of a message's kind and of the total.
void dvmrpCountReceived(dvmrpInterfaceT *interface, uint32_t kind);
void dvmrpCountBad(dvmrpInterfaceT *interface, uint32_t kind);
// A probe's body from the neighbour (its capabilities and port those of
// the message); counted, checked, the neighbour refreshed and the listed
// routers taken in.
void dvmrpRcvProbe(const uint8_t *body, uint32_t length, dvmrpInterfaceT *interface, dvmrpNeighbourT *neighbour,
                   uint32_t port, uint8_t capabilities);
// The IGMP type 0x13 handler (igmpReceiveFnT).
void dvmrpReceivePkt(uint32_t ifIndex, uint32_t logIntNumber, int32_t port, switchPktT *packet, uint32_t igmpLength);

// Debug output: printed to dvmrp_g.debugOut only when it is set (and, for
// the per-interface options, the interface's option is on).
void dvmrpDebug(const char *format, ...);
void dvmrpDebugIf(const dvmrpInterfaceT *interface, uint32_t option, const char *format, ...);
// "%j" of the interface, or "%j(dlc=%u)" on frame relay.
inline constexpr uint32_t DVMRP_NAME_SIZE = 32;
void dvmrpInterfaceName(const dvmrpInterfaceT *interface, char *text, uint32_t size);
// The shell's debug registry: every interface's options off, and the
// options shown.
void dvmrpDebugDisableAll();
uint32_t dvmrpDebugShow(uint32_t handle);

// --- Routes and reports (dvmrproute, dvmrprtupd, dvmrpreport) ------------

// Module start: the route, forwarder and dependent free lists, an empty
// route list, and the report, triggered-report and route-ageing timers
// made and stopped (dvmrpInit calls it; a second call gives every route
// back first).
void dvmrpRouteInit();
dvmrpRouteT *dvmrpRouteFind(uint32_t network, uint32_t mask);
// The route with the longest mask that holds the address; nullptr when none.
dvmrpRouteT *dvmrpRouteLookup(uint32_t address);
// A new route (or the existing exact one); nullptr for a mask of
// 0x00ffffff or less (but 0/0) or a network that conflicts with the
// router's own subnets.
dvmrpRouteT *dvmrpRouteAdd(uint32_t network, uint32_t mask, dvmrpInterfaceT *upstreamInterface,
                           dvmrpNeighbourT *upstreamNeighbour, uint8_t metric);
// One received report entry; 1 when it was taken, 0 when ignored.
uint32_t dvmrpRouteUpdate(uint32_t network, uint32_t mask, uint8_t metricByte, dvmrpInterfaceT *interface,
                          dvmrpNeighbourT *neighbour);
// Into hold-down (nothing when already there): multicast routes flushed,
// dependents dropped, the 120 s route timer started.
void dvmrpRouteHoldDown(dvmrpRouteT *route);
// End of hold-down: a pending upstream is taken over, else the route goes.
void dvmrpRouteTimerExpiry(dvmrpRouteT *route);
// A route with an upstream neighbour moves its upstream to the interface
// and neighbour; its forwarding entries are built again.
void dvmrpRouteUpstreamChange(dvmrpRouteT *route, dvmrpInterfaceT *interface, dvmrpNeighbourT *neighbour);
// The route with its forwarding entries, forwarder and dependent records.
void dvmrpRouteDelete(dvmrpRouteT *route);
// While enabled: the route of the interface's own subnet, added or given
// the interface's metric.
void dvmrpLocalRouteAdd(dvmrpInterfaceT *interface);
void dvmrpRcvReport(const uint8_t *body, uint32_t length, dvmrpInterfaceT *interface, dvmrpNeighbourT *neighbour);
// Reports on every interface with a two-way or old neighbour (neighbour
// nullptr), or on the neighbour's interface; full, or only the changed
// routes (whose changed flags are then cleared).
void dvmrpSendReport(dvmrpNeighbourT *neighbour, uint32_t full);
// Writes one report body for the interface, from `route` on, into `body`
// (room for DVMRP_REPORT_BODY_ROOM bytes); returns the route the next
// packet starts with, nullptr when the list is done.
inline constexpr uint32_t DVMRP_REPORT_BODY_ROOM = DVMRP_REPORT_BODY_MAX + 8;
dvmrpRouteT *dvmrpReportBuild(const dvmrpInterfaceT *interface, dvmrpRouteT *route, uint32_t triggered,
                              uint8_t *body, uint32_t *length);
// The count of decimal digits of a value: the n that "%d" (exactly n
// digits) prints a length or metric with in full.
constexpr uint32_t dvmrpDigits(uint32_t value)
{
    uint32_t count = 1;
    for (; value >= 10; value /= 10)
        ++count;
    return count;
}
// While enabled, starts the 5 s triggered-report timer unless it runs.
void dvmrpTriggeredReportStart();
// The placeholder multicast routes dropped so that the streams waiting on
// them meet the changed routes: at once, or at the end of a batch (1 opens
// one, 0 closes it) that a received report spans.
void dvmrpPlaceholdersDrop();
void dvmrpRouteBatch(uint32_t on);
// A new interface gets a designated-forwarder record on every route (and,
// while enabled, the route of its subnet); a deleted one, before its record
// is freed, loses them and its routes go to hold-down.
void dvmrpRouteInterfaceAdded(dvmrpInterfaceT *interface);
void dvmrpRouteInterfaceDeleted(dvmrpInterfaceT *interface);
// A lost neighbour, before its record is freed: its routes to hold-down,
// its forwarder records back to this router, gone from the dependents.
void dvmrpRouteNeighbourLost(dvmrpNeighbourT *neighbour);
dvmrpDfT *dvmrpDfFind(const dvmrpRouteT *route, const dvmrpInterfaceT *interface);
// Designated-forwarder election on the interface after the neighbour
// reported the route with metric m (the interface metric not added).
void dvmrpDfUpdate(dvmrpRouteT *route, uint8_t m, dvmrpInterfaceT *interface, dvmrpNeighbourT *neighbour);
// 1 when the neighbour depends on this router for the route on the interface.
uint32_t dvmrpDependentIs(const dvmrpRouteT *route, const dvmrpInterfaceT *interface,
                          const dvmrpNeighbourT *neighbour);
void dvmrpRouteAgeing();
// Record steps of the report entry handling: the route's metric (its own
// forwarder records follow), no pending upstream, a dependent added or
// removed (the interface's entries re-evaluated), a forwarder record made.
void dvmrpRouteMetricSet(dvmrpRouteT *route, uint8_t metric);
void dvmrpRoutePendingClear(dvmrpRouteT *route);
void dvmrpDependentAdd(dvmrpRouteT *route, dvmrpInterfaceT *interface, dvmrpNeighbourT *neighbour);
void dvmrpDependentRemove(dvmrpRouteT *route, dvmrpInterfaceT *interface, dvmrpNeighbourT *neighbour);
void dvmrpDfCreate(dvmrpRouteT *route, dvmrpInterfaceT *interface, dvmrpNeighbourT *forwarder, uint8_t metric);

// --- Forwarding cache, prune, graft (dvmrpfwd, dvmrpds, dvmrpprune,
// dvmrpgraft, dvmrpstream, dvmrpinterop) -------------------------------------

// IGMP's operations as DVMRP's notify callback reads them: added and
// reported mean members, removed and left mean none.
inline constexpr uint32_t DVMRP_IGMP_ADDED = 1;
inline constexpr uint32_t DVMRP_IGMP_REMOVED = 2;
inline constexpr uint32_t DVMRP_IGMP_REPORTED = 3;
inline constexpr uint32_t DVMRP_IGMP_LEFT = 4;
// Prune and graft bodies: source, group (and the prune's lifetime), then an
// optional source mask.
inline constexpr uint32_t DVMRP_PRUNE_BODY = 12;
inline constexpr uint32_t DVMRP_GRAFT_BODY = 8;
inline constexpr uint32_t DVMRP_MASK_LENGTH = 4;
// The prune lifetime sent is drawn from 120 to 7199 seconds.
inline constexpr uint32_t DVMRP_PRUNE_LIFETIME_SPAN = 7080;
// An entry's lifetime once it has sent a prune.
inline constexpr uint32_t DVMRP_PRUNED_ENTRY_LIFETIME = 140;
// The TTL threshold of DVMRP's downstream entries: 1, as PIM's, so the CPU
// forwards what the switch does (255, the interface's shown value, would
// stop every datagram the CPU forwards before the route reaches the switch).
inline constexpr uint32_t DVMRP_DS_TTL_THRESHOLD = 1;

// The free lists of forwarding entries, downstream and prune records, made
// afresh (a second call first gives back what they held).
void dvmrpFwdInit();
void dvmrpDsInit();
void dvmrpPruneInit();
// The upstream interface and neighbour of an entry: its route's, or the
// route's pending ones while the route is in hold-down.
dvmrpInterfaceT *dvmrpFwdUpstreamInterface(const dvmrpFwdEntryT *entry);
dvmrpNeighbourT *dvmrpFwdUpstreamNeighbour(const dvmrpFwdEntryT *entry);
// The entry's upstream interface and prune-capable upstream neighbour:
// false, with the debug text of the check that failed (no upstream
// interface, no upstream neighbour, no prune capability), when a prune or
// graft cannot go upstream.
using dvmrpUpstreamTextsT = const char *const[3];
bool dvmrpFwdUpstreamReady(const dvmrpFwdEntryT *entry, dvmrpUpstreamTextsT texts, dvmrpInterfaceT **interface,
                           const dvmrpNeighbourT **neighbour);
// A prune with the retransmission interval back at 3 s, a graft with it
// back at 5 s: what a change downstream sends upstream.
void dvmrpFwdPruneAfresh(dvmrpFwdEntryT *entry);
void dvmrpFwdGraftAfresh(dvmrpFwdEntryT *entry);
// The route's source is attached here (it has no upstream interface).
uint32_t dvmrpFwdSourceIsLocal(const dvmrpFwdEntryT *entry);
// The entry's downstream records built afresh for every interface but the
// upstream one; 1 when an interface with neighbours got a record on which
// this router is the designated forwarder.
uint32_t dvmrpFwdDsBuild(dvmrpFwdEntryT *entry);
// An upstream change of the route: every entry's pruned flag cleared and its
// downstream records rebuilt, a prune sent where nothing wants the stream.
void dvmrpFwdRouteRebuild(dvmrpRouteT *route);
// Adds the record's interface to the entry's multicast route as a
// downstream entry with the record's forward map (debug line `text` first).
void dvmrpDsToMroute(dvmrpDsT *record, ipMRouteT *route, const char *text);
// Removes the record's interface from the multicast route (debug `text`).
void dvmrpDsFromMroute(dvmrpDsT *record, ipMRouteT *route, const char *text);
// Prune records: the sender's in a downstream record; the record made
// inactive (count, pruned map, no re-evaluation); every record freed.
dvmrpPruneT *dvmrpPruneFind(const dvmrpDsT *record, const dvmrpNeighbourT *neighbour);
void dvmrpPruneDeactivate(dvmrpPruneT *prune);
void dvmrpPruneFreeAll(dvmrpDsT *record);
// Removes the neighbour's prune record from the downstream record: 1 when
// there was one.
uint32_t dvmrpPruneRemove(dvmrpDsT *record, const dvmrpNeighbourT *neighbour);

dvmrpFwdEntryT *dvmrpFwdEntryFind(uint32_t source, uint32_t mask, uint32_t group);
dvmrpFwdEntryT *dvmrpFwdEntryAdd(uint32_t port, uint32_t source, uint32_t mask, uint32_t group);
void dvmrpFwdEntryDelete(dvmrpFwdEntryT *entry);
dvmrpDsT *dvmrpDsAdd(dvmrpFwdEntryT *entry, dvmrpInterfaceT *interface);
dvmrpDsT *dvmrpDsFind(const dvmrpFwdEntryT *entry, const dvmrpInterfaceT *interface);
void dvmrpDsUpdate(dvmrpDsT *record);
void dvmrpDsDelete(dvmrpDsT *record);
void dvmrpDsUpdateByRoute(uint32_t network, uint32_t mask, dvmrpInterfaceT *interface);
uint32_t dvmrpFwdEntryHasInterest(const dvmrpFwdEntryT *entry);
// The entry's live multicast route (one whose deletion is queued is gone),
// and the same found or made; never kept past the call.
ipMRouteT *dvmrpMrouteFind(const dvmrpFwdEntryT *entry);
ipMRouteT *dvmrpMrouteGet(dvmrpFwdEntryT *entry);
void dvmrpMrouteFlush(dvmrpFwdEntryT *entry);
// The multicast route's DVMRP data hook, when it is the entry, cleared (the
// route's otherCPU flag then follows PIM's hook alone).
void dvmrpMrouteHookDrop(const dvmrpFwdEntryT *entry);
void dvmrpSendPrune(dvmrpFwdEntryT *entry);
void dvmrpSendGraft(dvmrpFwdEntryT *entry);
void dvmrpSendGraftAck(dvmrpInterfaceT *interface, dvmrpNeighbourT *neighbour, uint32_t source, uint32_t group);
void dvmrpRcvPrune(const uint8_t *body, uint32_t length, dvmrpInterfaceT *interface, dvmrpNeighbourT *neighbour);
void dvmrpRcvGraft(const uint8_t *body, uint32_t length, dvmrpInterfaceT *interface, dvmrpNeighbourT *neighbour);
void dvmrpRcvGraftack(const uint8_t *body, uint32_t length, dvmrpInterfaceT *interface,
                      dvmrpNeighbourT *neighbour);
// A new or deleted interface's downstream records in every entry.
void dvmrpFwdInterfaceAdded(dvmrpInterfaceT *interface);
void dvmrpFwdInterfaceDeleted(dvmrpInterfaceT *interface);
// A neighbour's prune state dropped (new generation id); a neighbour lost
// (after the routes forgot it): its prunes dropped and its interface's
// records re-evaluated; its port moved.
void dvmrpFwdNeighbourRestarted(dvmrpNeighbourT *neighbour);
void dvmrpFwdNeighbourDeleted(dvmrpNeighbourT *neighbour);
void dvmrpFwdNeighbourMoved(dvmrpNeighbourT *neighbour, uint32_t oldPort, uint32_t newPort);
// Every entry of the route: multicast routes flushed, or entries deleted.
void dvmrpFwdRouteFlush(dvmrpRouteT *route);
void dvmrpFwdRouteEntriesDelete(dvmrpRouteT *route);
void dvmrpFwdAgeing();
void dvmrpPruneAgeing();
// Another protocol receives the stream's data itself (start, stop); a
// datagram it brings in for DVMRP to forward: 1 when a copy was sent.
void dvmrpProcSGRxDataStart(const uint32_t *source, const uint32_t *group, uint32_t id);
void dvmrpProcSGRxDataStop(const uint32_t *source, const uint32_t *group, uint32_t id);
uint32_t dvmrpProcRxSGDataOnTunnel(const uint32_t *source, const uint32_t *group, uint8_t *data, uint32_t length);
// The (*,*) joins of the other protocols: forgotten (a fresh start), and
// given to a new entry, whose stream those protocols want as every other.
void dvmrpInteropJoinsClear();
void dvmrpInteropJoinsInherit(dvmrpFwdEntryT *entry);
void dvmrpInteropRegister();
void dvmrpInteropUnregister();
// IGMP's membership notify callback (igmpNotifyFnT).
void dvmrpIgmpNotify(uint32_t ifIndex, uint32_t logIntNumber, int32_t port, uint32_t operation, uint32_t group,
                     uint32_t zero, uint32_t source);
