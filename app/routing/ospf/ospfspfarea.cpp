// The intra-area calculation of one area (Dijkstra over its router and
// network vertices), its stub networks, its transit capability and the
// NSSA translator election that follows it.
#include "ipgroute.h"
#include "ospfarea.h"
#include "ospfextcalc.h"
#include "ospfflood.h"
#include "ospfint.h"
#include "ospfmain.h"
#include "ospfroute.h"
#include "ospfspfint.h"

namespace {

constexpr uint32_t STUB_YIELD_EVERY = 100;
constexpr uint16_t METRIC_INFINITE = 0xffff;
constexpr int32_t NAME_WIDTH = 7;

const char *kindName_f(const ospfVertexT *v)
{
    return ospfLsaTypeName(v->kind == OSPF_VERTEX_NETWORK ? OSPF_LSA_NETWORK : OSPF_LSA_ROUTER);
}

const char *linkName_f(uint8_t type)
{
    switch (type) {
    case OSPF_LINK_PTP:
        return "PTP";
    case OSPF_LINK_TRANSIT:
        return "TRANSIT";
    case OSPF_LINK_STUB:
        return "STUB";
    case OSPF_LINK_VIRTUAL:
        return "VIRTUAL";
    default:
        return "UNKNOWN";
    }
}

bool maxAge_f(const ospfLsaT *lsa) { return ospfLsaAgeOf(ospfLsaAgeGet(lsa)) >= OSPF_LSA_MAX_AGE; }

// Lists through next/prev; the head's prev is the tail.
void listUnlink_f(ospfVertexT **head, ospfVertexT *v)
{
    if (v == *head) {
        *head = v->next;
        if (*head != nullptr)
            (*head)->prev = v->prev;
    } else {
        v->prev->next = v->next;
        if (v->next != nullptr)
            v->next->prev = v->prev;
        else
            (*head)->prev = v->prev;
    }
    v->next = v->prev = nullptr;
}

void listInsertAfter_f(ospfVertexT **head, ospfVertexT *after, ospfVertexT *v)
{
    if (after == nullptr) {
        v->next = *head;
        v->prev = *head != nullptr ? (*head)->prev : v;
        if (*head != nullptr)
            (*head)->prev = v;
        *head = v;
        return;
    }
    v->next = after->next;
    v->prev = after;
    after->next = v;
    if (v->next != nullptr)
        v->next->prev = v;
    else
        (*head)->prev = v;
}

void listFree_f(ospfVertexT **head)
{
    while (*head != nullptr) {
        ospfVertexT *v = *head;
        *head = v->next;
        ospfVertexFree(v);
    }
}

// Candidates by cost: after the last one of lower or equal cost.
void candidateInsert_f(ospfAreaT *area, ospfVertexT *v)
{
    ospfVertexT *after = area->spfCandidates != nullptr ? area->spfCandidates->prev : nullptr;
    while (after != nullptr && after->cost > v->cost)
        after = after == area->spfCandidates ? nullptr : after->prev;
    listInsertAfter_f(&area->spfCandidates, after, v);
    v->onList = OSPF_VERTEX_ON_CANDIDATES;
}

// The closest candidate; among those of that cost the first network vertex.
ospfVertexT *candidateTake_f(ospfAreaT *area)
{
    ospfVertexT *head = area->spfCandidates;
    ospfVertexT *chosen = head;
    for (ospfVertexT *v = head; v != nullptr && v->cost == head->cost; v = v->next) {
        if (v->kind == OSPF_VERTEX_NETWORK) {
            chosen = v;
            break;
        }
    }
    listUnlink_f(&area->spfCandidates, chosen);
    return chosen;
}

void spfAppend_f(ospfAreaT *area, ospfVertexT *v)
{
    listInsertAfter_f(&area->spfList, area->spfList != nullptr ? area->spfList->prev : nullptr, v);
    v->onList = OSPF_VERTEX_ON_SPF;
}

struct treeT {
    ospfAreaT *area;
    ospfVertexT *root;
};

// Relaxes the path from v to the LSA w over a link of `metric`.
void relax_f(treeT *tree, ospfVertexT *v, ospfLsaT *w, uint32_t metric, const ospfRouterLinkT *link)
{
    if (w == nullptr || maxAge_f(w) || ospfSpfBackLink(v, w) == 0) {
        ospfSpfDebugPrint(" no LSA, or MAXAGE, or no back link\r\n");
        return;
    }
    ospfVertexT *known = ospfSpfHashFind(w);
    if (known != nullptr && known->onList == OSPF_VERTEX_ON_SPF) {
        ospfSpfDebugPrint(" already in SPF list\r\n");
        return;
    }
    if (metric == METRIC_INFINITE && link != nullptr) {
        ospfSpfDebugPrint(" metric is infinite\r\n");
        return;
    }
    if (known == nullptr && ospfSpfLsaUsable(w) == 0) {
        ospfSpfDebugPrint(" bad LSA, links run past its length: skipped\r\n");
        return;
    }
    const uint32_t cost = v->cost + metric;
    if (known != nullptr && cost > known->cost) {
        ospfSpfDebugPrint(" already in CAND list\r\n");
        return;
    }
    ospfVertexT probe{};
    ospfVertexT *target = known != nullptr ? known : &probe;
    if (known == nullptr) {
        probe.kind = ospfLsaTypeGet(w) == OSPF_LSA_NETWORK ? OSPF_VERTEX_NETWORK : OSPF_VERTEX_ROUTER;
        probe.id = ospfLsaIdGet(w);
        probe.lsa = w;
        probe.stubDest = probe.id;
        probe.stubMask = probe.kind == OSPF_VERTEX_NETWORK ? ipGet32(ospfLsaData(w) + OSPF_NET_OFF_MASK) : 0xffffffff;
    }
    ospfNextHopT hops[OSPF_SPF_NEXT_HOPS_MAX];
    const uint32_t count = ospfSpfNextHops(tree->area, tree->root, v, target, link, hops);
    if (count == 0) {
        ospfSpfDebugPrint(" no next hop on an interface of this router\r\n");
        return;
    }
    if (known != nullptr && cost == known->cost) {
        ospfSpfDebugPrint(" already in CAND list, recalc next hops\r\n");
        ospfVertexNextHopsAdd(known, hops, count);
        return;
    }
    if (known != nullptr) {
        ospfSpfDebugPrint(" reorder CAND\r\n");
        listUnlink_f(&tree->area->spfCandidates, known);
        known->cost = cost;
        known->nextHopCount = 0;
        ospfVertexNextHopsAdd(known, hops, count);
        candidateInsert_f(tree->area, known);
        return;
    }
    ospfVertexT *fresh = ospfVertexAlloc(probe.kind);
    if (fresh == nullptr)
        return;  // no block: this candidate is left out of this calculation
    fresh->id = probe.id;
    fresh->lsa = w;
    fresh->stubDest = probe.stubDest;
    fresh->stubMask = probe.stubMask;
    fresh->cost = cost;
    ospfVertexNextHopsAdd(fresh, hops, count);
    ospfSpfDebugPrint(" add to CAND list\r\n");
    ospfSpfDebugPrint("  +CAND: %u, %w-%I\r\n", cost, kindName_f(fresh), NAME_WIDTH, fresh->id, 0u);
    candidateInsert_f(tree->area, fresh);
    ospfSpfHashAdd(fresh);
}

void stubAdd_f(ospfAreaT *area, ospfVertexT *parent, const ospfRouterLinkT &link)
{
    ospfVertexT *stub = ospfVertexAlloc(OSPF_VERTEX_STUB);
    if (stub == nullptr)
        return;
    stub->id = link.linkId;
    stub->lsa = parent->lsa;
    stub->parent = parent;
    stub->stubDest = link.linkId & link.linkData;
    stub->stubMask = link.linkData;
    stub->cost = link.metric;
    ospfSpfDebugPrint(" adding STUB\r\n");
    ospfSpfDebugPrint("  +STUB: %u, %w-%I to %I\r\n", static_cast<uint32_t>(link.metric), kindName_f(parent),
                      NAME_WIDTH,
                      parent->id, 0u, stub->stubDest, 0u);
    listInsertAfter_f(&area->spfStubs, nullptr, stub);
    stub->onList = OSPF_VERTEX_ON_STUBS;
}

void routerLinks_f(treeT *tree, ospfVertexT *v)
{
    const uint8_t flags = ospfLsaData(v->lsa)[OSPF_RTR_OFF_FLAGS];
    if ((flags & OSPF_RTR_FLAG_V) != 0) {
        ospfSpfDebugPrint(">Set transit to TRUE\r\n");
        tree->area->transitCapability = 1;
    }
    ospfSpfLinkWalkT walk;
    ospfSpfLinkWalkInit(&walk, v->lsa);
    ospfRouterLinkT link;
    while (ospfSpfLinkNext(&walk, &link) != 0) {
        ospfSpfDebugPrint(">> link %u: %s: ID=%I, data=%I", walk.index - 1, linkName_f(link.type), link.linkId, 0u,
                          link.linkData, 0u);
        switch (link.type) {
        case OSPF_LINK_STUB:
            if (link.metric == METRIC_INFINITE)
                ospfSpfDebugPrint(" metric is infinite\r\n");
            else
                stubAdd_f(tree->area, v, link);
            break;
        case OSPF_LINK_TRANSIT:
            relax_f(tree, v, ospfLsaLookup(tree->area, OSPF_LSA_NETWORK, link.linkId, 0), link.metric, &link);
            break;
        case OSPF_LINK_PTP:
        case OSPF_LINK_VIRTUAL:
            relax_f(tree, v, ospfLsaLookup(tree->area, OSPF_LSA_ROUTER, link.linkId, link.linkId), link.metric, &link);
            break;
        default:
            ospfSpfDebugPrint(" unknown link type\r\n");
            break;
        }
    }
}

void networkLinks_f(treeT *tree, ospfVertexT *v)
{
    const uint32_t count = ospfSpfNetRouterCount(v->lsa);
    for (uint32_t i = 0; i < count; i++) {
        const uint32_t routerId = ospfSpfNetRouterGet(v->lsa, i);
        ospfSpfDebugPrint(">>> link %u: %I", i, routerId, 0u);
        relax_f(tree, v, ospfLsaLookup(tree->area, OSPF_LSA_ROUTER, routerId, routerId), 0, nullptr);
    }
}

// A network vertex's route: an intra-area route of this calculation for the
// network stays unless the costs are equal and the vertex's ID is higher.
void networkRoutes_f(ospfAreaT *area, ospfVertexT *v)
{
    ipRouteT *present = ospfRouteFind(v->stubDest & v->stubMask, v->stubMask, OSPF_PATH_INTRA);
    if (present != nullptr && (present->metric1 != v->cost || v->id <= ospfRouteExtOf(present)->advRouter))
        return;
    ospfRouteAddForVertex(area, v, OSPF_DEST_NETWORK, OSPF_PATH_INTRA, present);
}

void stubs_f(treeT *tree)
{
    ospfSpfDebugPrint("\r\n> processing STUB list\r\n");
    uint32_t done = 0;
    for (ospfVertexT *stub = tree->area->spfStubs; stub != nullptr; stub = stub->next) {
        if (++done % STUB_YIELD_EVERY == 0)
            ospfTaskYield();
        ospfVertexT *parent = stub->parent;
        if (parent == nullptr || parent->onList != OSPF_VERTEX_ON_SPF)
            continue;
        stub->cost += parent->cost;
        ipRouteT *present = ospfRouteFind(stub->stubDest, stub->stubMask, OSPF_PATH_INTRA);
        if (present != nullptr && present->metric1 < stub->cost) {
            ospfSpfDebugPrint(">>> stub failed\r\n");
            continue;
        }
        if (present != nullptr && present->metric1 == stub->cost && parent->id > ospfRouteExtOf(present)->advRouter) {
            const ipRouteTempListT *same = ipRouteCollect(stub->stubDest, stub->stubMask, OSPF_ROUTE_PROTOCOL);
            for (uint32_t i = 0; same != nullptr && i < same->count; i++) {
                ospfRouteExtT *ext = ospfRouteExtOf(same->routes[i]);
                if (ext != nullptr && ext->state != OSPF_ROUTE_UNCONFIRMED && ext->pathType == OSPF_PATH_INTRA)
                    ext->advRouter = parent->id;
            }
        }
        stub->nextHopCount = 0;
        if (parent == tree->root) {
            stub->nextHopCount = ospfSpfStubNextHop(tree->area, stub, stub->nextHops);
        } else {
            ospfVertexNextHopsAdd(stub, parent->nextHops, parent->nextHopCount);
        }
        // Routes of a stub carry its parent router as advertising router.
        const uint32_t stubId = stub->id;
        stub->id = parent->id;
        const bool cheaper = present != nullptr && present->metric1 > stub->cost;
        ospfRouteAddForVertex(tree->area, stub, OSPF_DEST_NETWORK, OSPF_PATH_INTRA, cheaper ? present : nullptr);
        stub->id = stubId;
    }
}

// RFC 3101 section 3.1 election, for a candidate translator.
void translatorElection_f(ospfAreaT *area)
{
    if (ospfAreaIsNssa(area) == 0 || area->cfg.translatorRole == OSPF_NSSA_ROLE_ALWAYS)
        return;
    const bool elected = ospfAreaNssaTranslatorElect(area) == OSPF_NSSA_ELECTED;
    const uint32_t state = area->nssaTranslatorState;
    if (state == OSPF_NSSA_ELECTED && !elected) {
        ospfSpfDebugPrint("\r\nNSSA DEBUG: ospfSpfArea: state elected->pending");
        area->nssaTranslatorState = OSPF_NSSA_PENDING;
        ospfMakeRouterLsa(area, OSPF_EV_LSAUPDATE);
        utlTimerStart(&area->stabilityTimer);
    } else if ((state == OSPF_NSSA_DISABLED || state == OSPF_NSSA_PENDING) && elected) {
        ospfSpfDebugPrint("\r\nNSSA DEBUG: ospfSpfArea: state disable/pending->elected");
        area->nssaTranslatorState = OSPF_NSSA_ELECTED;
        ospfMakeRouterLsa(area, OSPF_EV_LSAUPDATE);
        utlTimerStop(&area->stabilityTimer);
        if (state == OSPF_NSSA_DISABLED)
            ospfAreaNssaStartTranslating(area);
    }
}

}  // namespace

void ospfSpfAreaRelease(ospfAreaT *area)
{
    ospfBorderRoutesVertexForget(area);
    listFree_f(&area->spfCandidates);
    listFree_f(&area->spfList);
    listFree_f(&area->spfStubs);
}

uint32_t ospfSpfArea(ospfAreaT *area)
{
    if (area == nullptr || area->tag != OSPF_AREA_TAG)
        return 1;
    area->spfRunCount++;
    area->abrCount = 0;
    area->asbrCount = 0;
    ospfSpfAreaRelease(area);
    ospfSpfHashClear();
    const uint32_t oldTransit = area->transitCapability;
    area->transitCapability = 0;

    treeT tree{area, nullptr};
    const uint32_t self = ospf_g.cfg.routerId;
    ospfLsaT *own = ospfLsaLookup(area, OSPF_LSA_ROUTER, self, self);
    if (area->activeRanges > 0 && own != nullptr && !maxAge_f(own)) {
        ospfSpfDebugPrint("> adding area %I router LSA to candidate list\r\n", area->cfg.areaId, 0u);
        if (ospfSpfLsaUsable(own) == 0) {
            ospfSpfDebugPrint(" bad LSA, links run past its length: skipped\r\n");
        } else if ((tree.root = ospfVertexAlloc(OSPF_VERTEX_ROUTER)) != nullptr) {
            tree.root->id = self;
            tree.root->lsa = own;
            tree.root->stubDest = self;
            candidateInsert_f(area, tree.root);
            ospfSpfHashAdd(tree.root);
        }
    }
    uint32_t loop = 0;
    while (area->spfCandidates != nullptr) {
        ospfSpfDebugPrint("\r\n> loop %u\r\n", loop++);
        ospfVertexT *v = candidateTake_f(area);
        ospfSpfDebugPrint("  -CAND: %u, %w-%I\r\n", v->cost, kindName_f(v), NAME_WIDTH, v->id, 0u);
        spfAppend_f(area, v);
        ospfSpfDebugPrint(">>  +SPF: %u, %w-%I\r\n", v->cost, kindName_f(v), NAME_WIDTH, v->id, 0u);
        if (v->kind == OSPF_VERTEX_NETWORK) {
            networkRoutes_f(area, v);
            networkLinks_f(&tree, v);
        } else {
            if (v != tree.root)
                ospfRouteAddForVertex(area, v, OSPF_DEST_ROUTER, OSPF_PATH_INTRA, nullptr);
            routerLinks_f(&tree, v);
        }
    }
    ospfTaskYield();
    stubs_f(&tree);

    if (oldTransit != area->transitCapability) {
        ospfSpfDebugPrint(">transit capability %s->%s\r\n", oldTransit != 0 ? "TRUE" : "FALSE",
                          area->transitCapability != 0 ? "TRUE" : "FALSE");
        area->vlinkCheck = 1;
        ospfVirtualLinkCheck(area, nullptr);
    }
    translatorElection_f(area);
    return 0;
}
