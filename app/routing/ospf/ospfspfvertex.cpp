// SPF vertices: their free list, their next hops, the lookup of the tree
// being built, and reading the links of their LSAs within their length.
#include <cstring>

#include "ipgbytes.h"
#include "ospfmain.h"
#include "ospfspfint.h"
#include "utlfree.h"

namespace {

constexpr uint32_t HASH_BUCKETS = 1024;

utlFreeListT vertices_f{};
ospfVertexT *hash_f[HASH_BUCKETS] = {};

uint32_t bucketOf_f(const ospfLsaT *lsa)
{
    const auto key = reinterpret_cast<uintptr_t>(lsa);
    return static_cast<uint32_t>((key >> 4) ^ (key >> 14)) % HASH_BUCKETS;
}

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

void ospfSpfHashClear() { std::memset(hash_f, 0, sizeof hash_f); }

void ospfSpfHashAdd(ospfVertexT *vertex)
{
    const uint32_t bucket = bucketOf_f(vertex->lsa);
    vertex->hashNext = hash_f[bucket];
    hash_f[bucket] = vertex;
}

ospfVertexT *ospfSpfHashFind(const ospfLsaT *lsa)
{
    for (ospfVertexT *vertex = hash_f[bucketOf_f(lsa)]; vertex != nullptr; vertex = vertex->hashNext)
        if (vertex->lsa == lsa && vertex->kind != OSPF_VERTEX_STUB)
            return vertex;
    return nullptr;
}

void ospfSpfLinkWalkInit(ospfSpfLinkWalkT *walk, const ospfLsaT *lsa)
{
    walk->lsa = lsa;
    walk->offset = OSPF_RTR_OFF_LINKS;
    walk->index = 0;
    walk->count = ospfLsaLengthGet(lsa) >= OSPF_RTR_OFF_LINKS ? ipGet16(ospfLsaData(lsa) + OSPF_RTR_OFF_LINK_COUNT) : 0;
}

uint32_t ospfSpfLinkNext(ospfSpfLinkWalkT *walk, ospfRouterLinkT *link)
{
    const uint32_t length = ospfLsaLengthGet(walk->lsa);
    if (walk->index >= walk->count || walk->offset + OSPF_RTR_LINK_LEN > length)
        return 0;
    const uint8_t *bytes = ospfLsaData(walk->lsa) + walk->offset;
    link->linkId = ipGet32(bytes);
    link->linkData = ipGet32(bytes + 4);
    link->type = bytes[8];
    link->tosCount = bytes[9];
    link->metric = ipGet16(bytes + 10);
    walk->offset += OSPF_RTR_LINK_LEN + 4u * link->tosCount;
    walk->index++;
    return 1;
}

uint32_t ospfSpfLsaUsable(const ospfLsaT *lsa)
{
    const uint32_t length = ospfLsaLengthGet(lsa);
    if (ospfLsaTypeGet(lsa) == OSPF_LSA_NETWORK)
        return length >= OSPF_NET_OFF_ROUTERS && (length - OSPF_NET_OFF_ROUTERS) % 4 == 0 ? 1 : 0;
    if (ospfLsaTypeGet(lsa) != OSPF_LSA_ROUTER || length < OSPF_RTR_OFF_LINKS)
        return 0;
    ospfSpfLinkWalkT walk;
    ospfSpfLinkWalkInit(&walk, lsa);
    ospfRouterLinkT link;
    while (ospfSpfLinkNext(&walk, &link) != 0) {
    }
    // Every counted link read, the last one (with its TOS metrics) inside the LSA.
    return walk.index == walk.count && walk.offset <= length ? 1 : 0;
}

uint32_t ospfSpfNetRouterCount(const ospfLsaT *lsa)
{
    const uint32_t length = ospfLsaLengthGet(lsa);
    return length >= OSPF_NET_OFF_ROUTERS ? (length - OSPF_NET_OFF_ROUTERS) / 4 : 0;
}

uint32_t ospfSpfNetRouterGet(const ospfLsaT *lsa, uint32_t index)
{
    return ipGet32(ospfLsaData(lsa) + OSPF_NET_OFF_ROUTERS + 4 * index);
}

uint32_t ospfSpfBackLink(const ospfVertexT *v, const ospfLsaT *w)
{
    if (ospfLsaTypeGet(w) == OSPF_LSA_NETWORK) {
        const uint32_t count = ospfSpfNetRouterCount(w);
        for (uint32_t i = 0; i < count; i++)
            if (ospfSpfNetRouterGet(w, i) == v->id)
                return 1;
        return 0;
    }
    ospfSpfLinkWalkT walk;
    ospfSpfLinkWalkInit(&walk, w);
    ospfRouterLinkT link;
    while (ospfSpfLinkNext(&walk, &link) != 0) {
        if (link.linkId != v->id)
            continue;
        if (v->kind == OSPF_VERTEX_NETWORK && link.type == OSPF_LINK_TRANSIT)
            return 1;
        if (v->kind == OSPF_VERTEX_ROUTER && (link.type == OSPF_LINK_PTP || link.type == OSPF_LINK_VIRTUAL))
            return 1;
    }
    return 0;
}
