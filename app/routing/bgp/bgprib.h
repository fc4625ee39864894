// The RIB's records: the prefix tree of nodes, the candidate routes of each
// node (best first) with the node's two private copies of the best route,
// the work flags summarised up the tree, the walk slots of long walks, and
// the RIB's counters. Shared by the RIB's own files only.
#pragma once

#include <cstdint>

#include "bgpint.h"

struct bgpPathAttribT;
struct bgpRibRouteT;
struct bgpRibIfKeyT;
struct ipRouteT;

// The peer index of a route of the router itself (imported or aggregate).
inline constexpr uint8_t BGP_RIB_PEER_LOCAL = 0xFF;

// Node flags.
inline constexpr uint32_t BGP_RIB_NODE_INSTALLED = 0x1;
inline constexpr uint32_t BGP_RIB_NODE_SELECTED = 0x2;
inline constexpr uint32_t BGP_RIB_NODE_ADVERTISED = 0x4;
inline constexpr uint32_t BGP_RIB_NODE_ONCE_ADVERTISED = 0x8;
inline constexpr uint32_t BGP_RIB_NODE_SUMMARISED = 0x10;
inline constexpr uint32_t BGP_RIB_NODE_AGGREGATE = 0x400000;

// Work flags: the self bit of each kind; its left summary bit is the self
// bit shifted left once, its right summary bit shifted left twice.
inline constexpr uint32_t BGP_RIB_WORK_FLAG_REACHABLES = 0x80;
inline constexpr uint32_t BGP_RIB_WORK_SEND_WITHDRAWN = 0x400;
inline constexpr uint32_t BGP_RIB_WORK_ROUTE_SELECTION = 0x2000;
inline constexpr uint32_t BGP_RIB_WORK_ADD_TO_IPG = 0x800000;
inline constexpr uint32_t BGP_RIB_WORK_KINDS[] = {BGP_RIB_WORK_FLAG_REACHABLES, BGP_RIB_WORK_SEND_WITHDRAWN,
                                                  BGP_RIB_WORK_ROUTE_SELECTION, BGP_RIB_WORK_ADD_TO_IPG};
constexpr uint32_t bgpRibWorkLeft(uint32_t self) { return self << 1; }
constexpr uint32_t bgpRibWorkRight(uint32_t self) { return self << 2; }

// Route flags.
inline constexpr uint16_t BGP_RIB_ROUTE_UNREACHABLE = 0x01;
inline constexpr uint16_t BGP_RIB_ROUTE_UNSORTED = 0x02;
inline constexpr uint16_t BGP_RIB_ROUTE_WITHDRAWN = 0x04;
inline constexpr uint16_t BGP_RIB_ROUTE_AGGREGATE = 0x08;
inline constexpr uint16_t BGP_RIB_ROUTE_SENDING_COPY = 0x10;
inline constexpr uint16_t BGP_RIB_ROUTE_NEXT_HOP_ONLY = 0x20;
inline constexpr uint16_t BGP_RIB_ROUTE_IP_COPY = 0x40;
inline constexpr uint16_t BGP_RIB_ROUTE_SUPPRESSED = 0x80;
// Unusable for selection: unreachable or damping-suppressed.
inline constexpr uint16_t BGP_RIB_ROUTE_UNUSABLE = BGP_RIB_ROUTE_UNREACHABLE | BGP_RIB_ROUTE_SUPPRESSED;

// Bytes of a peer bit set.
inline constexpr uint32_t BGP_RIB_PEER_BYTES = 8;

// A prefix of the tree, or a split node (no prefix, length 0) that only branches.
struct bgpRibNodeT {
    uint32_t address;  // host bits zero
    uint8_t length;    // 0..32
    uint8_t bit;       // address bit tested to choose a child, from the most significant (0..32)
    uint8_t testByte;  // bit / 8
    uint8_t testMask;  // 0x80 >> (bit % 8)
    uint32_t flags;    // BGP_RIB_NODE_* and BGP_RIB_WORK_* bits
    uint8_t updatePeers[BGP_RIB_PEER_BYTES];
    uint8_t advertisedPeers[BGP_RIB_PEER_BYTES];
    bgpRibRouteT *routes;       // best first once selected
    bgpRibRouteT *ipCopy;       // the best route as given to the IP route table
    bgpRibRouteT *sendingCopy;  // the route peers are told about
    bgpRibNodeT *parent;
    bgpRibNodeT *left;   // tested bit 0
    bgpRibNodeT *right;  // tested bit 1
};

// A candidate route of a node, or one of a node's copies (on no list).
// Pointers first: the record then has no padding inside it.
struct bgpRibRouteT {
    bgpRibNodeT *node;
    bgpRibRouteT *previous;
    bgpRibRouteT *next;
    bgpPathAttribT *attributes;  // one reference held; null once withdrawn
    bgpRibRouteT *listNext;      // on its next-hop or interface-route entry
    bgpRibRouteT *listPrevious;
    bgpRibIfKeyT *interfaceKey;
    void *dampingDataPt;
    uint32_t withdrawnNextHop;
    uint16_t flags;  // BGP_RIB_ROUTE_*
    uint8_t peerIndex;
};

// The RIB's root record.
struct bgpRibT {
    bgpRibNodeT *root;
    uint32_t totalNodes;
    uint32_t splitNodes;
    uint32_t paths;  // not withdrawn, not aggregates
    uint32_t aggregatePaths;
    uint32_t withdrawnPaths;
    uint32_t selectionRuns;
};
extern bgpRibT bgpRib_g;

// The RIB's error counters.
struct bgpRibErrorsT {
    uint32_t peerLookupFailed;
    uint32_t nextHopFindFailed;
    uint32_t nextHopNoRoute;
    uint32_t ipLogIndexNull;
    uint32_t addFailed;
    uint32_t walkPointerNull;
    uint32_t interfaceDeleteSearchFailed;
    uint32_t nextHopDeleteSearchFailed;
    uint32_t sendingRouteNull;
    uint32_t ipRouteNull;
    uint32_t unlinkError;
    uint32_t walkNoRoutesNoChildren;  // a walk met a node with neither
    uint32_t walkNullStart;
    uint32_t flagSummaryNoChild;  // a summary bit with no child behind it
    uint32_t flagNoBit;           // a descent met a node with no bit of the kind
};
extern bgpRibErrorsT bgpRibErrors_g;

// Walk slots: positions of long walks done a few nodes at a time.
inline constexpr uint32_t BGP_RIB_WALK_SLOTS = 68;
inline constexpr uint32_t BGP_RIB_SEND_WALK_SLOTS = 64;
inline constexpr uint32_t BGP_RIB_WALK_DISPLAY = 64;     // from the command thread
inline constexpr uint32_t BGP_RIB_WALK_DELETE_ALL = 66;
inline constexpr uint32_t BGP_RIB_WALK_AGGREGATE = 67;
extern bgpRibNodeT *bgpRibWalkSlots_g[BGP_RIB_WALK_SLOTS];  // 0..63 the peers' table synchronisation
extern bgpRibNodeT *bgpRibSendWalkSlots_g[BGP_RIB_SEND_WALK_SLOTS];

// The free lists of nodes and routes.
extern utlFreeListT bgpRibNodeFree_g;
extern utlFreeListT bgpRibRouteFree_g;

// Creates the free lists (once) and empties the RIB, its slots and counters.
void bgpRibInit();

// ---- The tree ----
// Places the route of a prefix on its node.
using bgpRibInsertFnT = void (*)(bgpRibNodeT *node, bgpPathAttribT *attributes, uint8_t peerIndex,
                                 ipRouteT *ipRoute);
// Finds or creates the prefix's node and calls the insert function on it; the node.
bgpRibNodeT *bgpRibNodeAddFunc(uint32_t address, uint8_t length, bgpPathAttribT *attributes, uint8_t peerIndex,
                               ipRouteT *ipRoute, bgpRibInsertFnT insert);
// The node of exactly the prefix when it holds routes, else null.
bgpRibNodeT *bgpRibNodeFind(uint32_t address, uint8_t length);
// The next node with routes in tree order (the first for null), or null.
bgpRibNodeT *bgpRibNodeGetNext(const bgpRibNodeT *node);
// Removes a node without routes (and the parents it leaves without a use),
// moving the walk slots on it back to its predecessor with routes.
void bgpRibNodeDelete(bgpRibNodeT *node);
// Calls the function on the node and the nodes with routes under its
// prefix in tree order, until it sets stop; the sum of its results. The
// position is kept in the walk slot (BGP_RIB_WALK_SLOTS: none) across every
// call, so that the function may remove the node it is given; the display's
// slot gives the main loop a turn every 50 nodes.
using bgpRibWalkFnT = uint32_t (*)(bgpRibNodeT *node, uintptr_t p1, uintptr_t p2, uint32_t *stop);
uint32_t bgpRibNodeWalkChildren(bgpRibNodeT *node, uint32_t slot, bgpRibWalkFnT function, uintptr_t p1,
                                uintptr_t p2);

// ---- Work flags ----
void bgpRibNodeFlagSet(bgpRibNodeT *node, uint32_t self);
void bgpRibNodeFlagClear(bgpRibNodeT *node, uint32_t self);
// The first node in tree order with the self bit, its bit cleared; or null.
bgpRibNodeT *bgpRibNodeFlagGetNext(uint32_t self);
// Recomputes the summary bits of a node whose children changed and
// carries them up the tree.
void bgpRibNodeSummaryRecompute(bgpRibNodeT *node);

// ---- Routes ----
// Adds a learned or imported route (an imported one with its IP route):
// the node, or null (nothing added) unless the peer is the router or an
// Established peer. The route holds a reference of its own: a committed
// record's reference stays the caller's, a temporary is given up either way.
bgpRibNodeT *bgpRibRouteAdd(uint32_t address, uint8_t length, bgpPathAttribT *attributes, uint8_t peerIndex,
                            ipRouteT *ipRoute);
// The insert function of learned and imported routes: adds the peer's
// route to the node, replaces its attributes or revives it after its
// withdrawal, and flags the node for route selection.
void bgpRibNodeInsertRoute(bgpRibNodeT *node, bgpPathAttribT *attributes, uint8_t peerIndex, ipRouteT *ipRoute);
// Withdraws the peer's route of the prefix, if there is one; and one route.
// A withdrawn route stays on its node, without attributes, until selection
// or the withdrawal step frees it.
void bgpRibNodeWithdraw(uint32_t address, uint8_t length, uint8_t peerIndex);
void bgpRibRouteWithdrawWork(bgpRibRouteT *route);
// Flags the route for placing again and its node for route selection.
void bgpRibRouteMarkUnsorted(bgpRibRouteT *route);
// Frees the node's withdrawn best route (and the node when it was the last)
// once nothing waits for it.
void bgpRibWithdrawnCheckUnlink(bgpRibNodeT *node);
// Gives back what a route holds and the record itself (copies too).
void bgpRibRouteFree(bgpRibRouteT *route);
// A copy of the route (copy flag 0x10 or 0x40) with its own reference;
// null when the buffer pool is at its record floor.
bgpRibRouteT *bgpRibRouteCopyMake(const bgpRibRouteT *route, uint16_t copyFlag);
// Whether the RIB can take the nodes and routes without taking the buffer
// pool below its record floor: the RIB grows from what peers send, and the
// rest of the unit (its console among them) must keep the buffers it works with.
bool bgpRibRecordsAvailable(uint32_t nodes, uint32_t routes);
// The peer of a learned route, or null.
bgpPeerT *bgpRibRoutePeer(const bgpRibRouteT *route);
void bgpRibMemoryGet(uint32_t *selections, uint32_t *paths, uint32_t *bytes);

// ---- What the RIB asks of its neighbours ----
// The next-hop and interface-route lists of the IP route table side.
void bgpRibNextHopListAdd(bgpRibRouteT *route);
void bgpRibNextHopListDelete(bgpRibRouteT *route);
void bgpRibInterfaceListAdd(bgpRibRouteT *route, const ipRouteT *ipRoute);
// 1 when the route was on an entry.
uint32_t bgpRibInterfaceListDelete(bgpRibRouteT *route);
// The IP metric to a learned route's next hop.
uint32_t bgpRibNextHopCostGet(const bgpRibRouteT *route);
// The node's IP copy, and taking its route out of the IP route table (1
// when one was there).
void bgpRibNodeCopyIpgRoute(bgpRibNodeT *node);
uint32_t bgpRibNodeIpgRouteRemove(bgpRibNodeT *node);
// The node's sending copy.
void bgpRibNodeCopySendingRoute(bgpRibNodeT *node);
// Aggregates: a node's best route changed or was withdrawn.
void bgpRibAggregateAddCheck(bgpRibNodeT *node);
void bgpRibAggregateWithdrawnCheck(bgpRibNodeT *node);
// Damping: up and down-up give 0 when the route is to be sorted now; down
// gives 1 when damping took note of the flap. A route freed with a history
// takes it along.
uint32_t bgpDampRouteUp(bgpRibRouteT *route);
uint32_t bgpDampRouteDownUp(bgpRibRouteT *route);
uint32_t bgpDampRouteDown(bgpRibRouteT *route);
void bgpDampRouteFreed(bgpRibRouteT *route);

// ---- Displays ----
// 1 when the route passes the route table display's selection: the peer
// index (above 255 any), the community code and number, the compiled
// AS-path expression (null none).
uint32_t bgpRibShowRouteFilter(uint32_t peerIndex, uint32_t community1, uint32_t community2, const uint32_t *asPathList,
                               const bgpRibRouteT *route);
// Writes the route's three lines; 1 when something was written.
uint32_t bgpRibShowRoute(uint32_t handle, const bgpRibNodeT *node, const bgpRibRouteT *route);
// What the route table display does every few nodes: give the main loop a
// turn. 0 when the display is to end. Null sets the command thread's yield.
using bgpRibShowTurnFnT = uint32_t (*)(uint32_t handle);
void bgpRibShowTurnSet(bgpRibShowTurnFnT turn);

// ---- Selection ----
inline constexpr uint32_t BGP_RIB_A_BETTER = 1;
inline constexpr uint32_t BGP_RIB_B_BETTER = 2;
inline constexpr uint32_t BGP_RIB_EQUIVALENT = 3;
uint32_t bgpRibRouteCompare(const bgpRibRouteT *a, const bgpRibRouteT *b);
// The same, naming the step that decided (null when none did).
uint32_t bgpRibRouteCompareStep(const bgpRibRouteT *a, const bgpRibRouteT *b, const char **step);
// 0 when the node's best route is to be installed and advertised.
uint32_t bgpRibRouteSelectSetFlags(bgpRibNodeT *node, uint32_t flagWithdrawal, uint32_t checkAggregates);
// The selection timer: armed by a request, firing every SELECTION_TIMER seconds.
void bgpRibRouteSelectionRequest();
void bgpRibRouteSelectionTimer();
void bgpRibSelectionTimerInit();

// RIB debug lines on BGP's global debug output when the global option is set.
void bgpRibDebug(uint32_t option, const char *format, ...);
