// SPF vertices: their free list and their next hops.
#include "ospfspf.h"

#include "ospfmain.h"
#include "utlfree.h"

namespace {

utlFreeListT vertices_f{};

}  // namespace

ospfVertexT *ospfVertexAlloc(uint32_t kind)
{
    if (vertices_f.magic == 0)
        utlFreeListCreate(&vertices_f, sizeof(ospfVertexT));
    auto *vertex = static_cast<ospfVertexT *>(utlFreeListGetZeroed(&vertices_f));
    if (vertex == nullptr)
        return nullptr;
    vertex->kind = kind;
    vertex->cost2 = OSPF_COST_NONE;
    vertex->stubMask = 0xffffffff;
    ospf_g.bytesInUse += OSPF_VERTEX_BYTES;
    return vertex;
}

void ospfVertexFree(ospfVertexT *vertex)
{
    if (vertex == nullptr)
        return;
    ospf_g.bytesInUse -= OSPF_VERTEX_BYTES;
    utlFreeListPut(&vertices_f, vertex);
}

uint32_t ospfVertexNextHopsAdd(ospfVertexT *vertex, const ospfNextHopT *hops, uint32_t count)
{
    uint32_t added = 0;
    for (uint32_t i = 0; i < count && vertex->nextHopCount < OSPF_SPF_NEXT_HOPS_MAX; i++) {
        const ospfNextHopT &hop = hops[i];
        bool held = false;
        for (uint32_t j = 0; j < vertex->nextHopCount && !held; j++) {
            const ospfNextHopT &have = vertex->nextHops[j];
            held = have.address == hop.address && have.ipIntIndex == hop.ipIntIndex &&
                   have.logIntNumber == hop.logIntNumber && have.intf == hop.intf;
        }
        if (held)
            continue;
        vertex->nextHops[vertex->nextHopCount++] = hop;
        added++;
    }
    return added;
}
