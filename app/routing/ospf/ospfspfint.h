// Inside the shortest-path calculation: the lookup of an area's vertices by
// LSA while its tree is built, reading the links of router- and
// network-LSAs within their length, and the next hops of a vertex.
#pragma once

#include <cstdint>

#include "ospflsdb.h"
#include "ospfspf.h"

// Empties the lookup (at the start of each area's tree).
void ospfSpfHashClear();
void ospfSpfHashAdd(ospfVertexT *vertex);
// The vertex of the tree being built for the LSA, or none.
ospfVertexT *ospfSpfHashFind(const ospfLsaT *lsa);

// A walk over a router-LSA's links, each read within the LSA's length.
struct ospfSpfLinkWalkT {
    const ospfLsaT *lsa;
    uint32_t offset;
    uint32_t index;
    uint32_t count;  // the LSA's link count
};
// 1 when a router-LSA's header and every counted link lie within its length,
// a network-LSA holds its mask and whole router IDs; else 0.
uint32_t ospfSpfLsaUsable(const ospfLsaT *lsa);
void ospfSpfLinkWalkInit(ospfSpfLinkWalkT *walk, const ospfLsaT *lsa);
// The next link: 1, or 0 at the end (or where a link would run past the LSA).
uint32_t ospfSpfLinkNext(ospfSpfLinkWalkT *walk, ospfRouterLinkT *link);
// The number of routers a network-LSA lists, and the one at `index`.
uint32_t ospfSpfNetRouterCount(const ospfLsaT *lsa);
uint32_t ospfSpfNetRouterGet(const ospfLsaT *lsa, uint32_t index);
// 1 when w's LSA links back to v (a router-LSA's point-to-point, virtual or
// transit link to v's ID, or a network-LSA listing v's router ID).
uint32_t ospfSpfBackLink(const ospfVertexT *v, const ospfLsaT *w);

// The next hops of w reached from its parent v over `link` (v's router-LSA
// link; none from a network), written to hops; their number (0: no next hop
// through an interface of this router, the path is not taken).
uint32_t ospfSpfNextHops(ospfAreaT *area, const ospfVertexT *root, const ospfVertexT *v, const ospfVertexT *w,
                         const ospfRouterLinkT *link, ospfNextHopT *hops);
// The directly attached next hop of one of the root's stub networks: 1 with
// hops[0] set, else 0.
uint32_t ospfSpfStubNextHop(ospfAreaT *area, const ospfVertexT *stub, ospfNextHopT *hops);
