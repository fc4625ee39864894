// The shortest-path calculation: the SPF vertex record with its next hops,
// the calculation's schedule (event 1007), the whole calculation and the
// intra-area calculation of one area. Everything here runs on the OSPF task.
#pragma once

#include <cstdint>

#include "utlprint.h"

struct ospfAreaT;
struct ospfIfT;
struct ospfLsaT;
struct ipRouteT;

inline constexpr uint32_t OSPF_SPF_NEXT_HOPS_MAX = 8;
// Delay of the calculation after the last router- or network-LSA change (ticks of 100 ms).
inline constexpr uint32_t OSPF_SPF_DELAY = 20;
// The bytes a vertex counts in ospf_g.bytesInUse.
inline constexpr uint32_t OSPF_VERTEX_BYTES = 180;

// Vertex kinds.
inline constexpr uint32_t OSPF_VERTEX_ROUTER = 1;   // a router-LSA
inline constexpr uint32_t OSPF_VERTEX_NETWORK = 2;  // a network-LSA
inline constexpr uint32_t OSPF_VERTEX_STUB = 3;     // a stub link of its parent router's LSA
// Second cost of intra-area and inter-area paths.
inline constexpr uint32_t OSPF_COST_NONE = 0xffffffff;

// One next hop: address 0 for a directly attached network.
struct ospfNextHopT {
    uint32_t address;
    uint32_t ipIntIndex;
    uint32_t logIntNumber;
    ospfIfT *intf;
};

struct ospfVertexT {
    ospfVertexT *next;  // the candidate, SPF or stub list it is on
    ospfVertexT *prev;
    uint32_t id;        // Link State ID of its LSA (a stub: the link's Link ID)
    ospfLsaT *lsa;      // its LSA; a stub: its parent router's LSA
    uint32_t kind;      // OSPF_VERTEX_*
    uint32_t nextHopCount;
    ospfNextHopT nextHops[OSPF_SPF_NEXT_HOPS_MAX];
    uint32_t cost;
    uint32_t cost2;     // OSPF_COST_NONE for intra-area and inter-area paths
    uint32_t stubDest;  // destination and mask (a router: mask 0xffffffff)
    uint32_t stubMask;
    ipRouteT *abrRoute;   // the routes made for it as area border router
    ipRouteT *asbrRoute;  // and as AS boundary router
    ospfVertexT *parent;  // a stub: its router on the SPF list
    ospfVertexT *hashNext;  // the calculation's lookup by (kind, LSA)
    uint32_t origRouter;  // external and inter-area: the LSA's Advertising Router (ext->origRouter)
    uint32_t tag;         // external: the LSA's route tag (ipRouteT::tag)
    uint32_t onList;      // OSPF_VERTEX_ON_*
};

// The list a vertex of the calculation is on.
inline constexpr uint32_t OSPF_VERTEX_ON_NONE = 0;
inline constexpr uint32_t OSPF_VERTEX_ON_CANDIDATES = 1;
inline constexpr uint32_t OSPF_VERTEX_ON_SPF = 2;
inline constexpr uint32_t OSPF_VERTEX_ON_STUBS = 3;

// A cleared vertex from the vertex free list (its bytes counted), or none.
ospfVertexT *ospfVertexAlloc(uint32_t kind);
// Gives a vertex back and uncounts it.
void ospfVertexFree(ospfVertexT *vertex);
// Appends the given next hops to the vertex's, skipping ones it holds,
// until it has OSPF_SPF_NEXT_HOPS_MAX; the number appended.
uint32_t ospfVertexNextHopsAdd(ospfVertexT *vertex, const ospfNextHopT *hops, uint32_t count);

// The calculation's debug output: set at its start to the OSPF debug output
// while debug bit 0x20 is on, or to the handle given for the next calculation
// (RESET OSPF SPF DEBUG); ospfSpfDebugPrint prints there, or nowhere.
void ospfSpfDebugOutputSet(utlPrintHandleT handle);
void ospfSpfDebugPrint(const char *format, ...);

// Restarts event 1007 20 ticks from now, unless OSPF is stopped or stopping.
void ospfSpfSchedule();
// Event 1007's callback: the whole calculation.
void ospfSpfEvent(uintptr_t argument, uintptr_t code);
// The whole route calculation: every area's shortest-path tree, inter-area,
// transit-area and external routes, then the end-of-calculation step.
void ospfRouteCalculate();
// The intra-area calculation of one area with its follow-up steps
// (transit capability, NSSA translator election). 0, or 1 for a bad area.
uint32_t ospfSpfArea(ospfAreaT *area);
// Frees the vertices on the area's candidate, SPF and stub lists.
void ospfSpfAreaRelease(ospfAreaT *area);
