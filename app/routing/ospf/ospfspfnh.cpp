// Next hops of a vertex: from the root's own interfaces for the vertices
// next to it, inherited from the parent otherwise. A next hop is only ever
// an interface of this router whose network holds the next-hop address, or,
// for a host of a dynamic interface, the route table's one route to it.
#include "ipgroute.h"
#include "ospfarea.h"
#include "ospfint.h"
#include "ospfmain.h"
#include "ospfnbr.h"
#include "ospfroute.h"
#include "ospfspfint.h"

namespace {

constexpr uint32_t HOST_MASK = 0xffffffff;

// An interface that carries traffic: not down, and not looped back.
bool usable_f(const ospfIfT *intf)
{
    return intf->state != OSPF_IFS_DOWN && intf->state != OSPF_IFS_UNKNOWN && intf->state != OSPF_IFS_LOOPBACK;
}

bool holds_f(const ospfIfT *intf, uint32_t address)
{
    return intf->address != 0 && (address & intf->mask) == (intf->address & intf->mask);
}

ospfNextHopT hopOf_f(const ospfIfT *intf, uint32_t address)
{
    return ospfNextHopT{address, intf->ipIntIndex, intf->cfg.logIntNumber, const_cast<ospfIfT *>(intf)};
}

// The interface of one of our point-to-point links: the Link Data is the
// interface's address, or the MIB index of an unnumbered one.
const ospfIfT *ptpInterface_f(const ospfAreaT *area, uint32_t linkData)
{
    for (const ospfIfT *intf = area->ifList; intf != nullptr; intf = intf->areaNext) {
        if (!usable_f(intf) || intf->type == OSPF_IF_NET_VIRTUAL)
            continue;
        if (intf->address != 0 ? intf->address == linkData : intf->mibIfIndex == linkData)
            return intf;
    }
    return nullptr;
}

// The far end's address on a point-to-point link: its neighbour's address,
// or the Link Data of its own link back to us inside the interface's network.
uint32_t ptpAddress_f(const ospfIfT *intf, const ospfVertexT *root, const ospfVertexT *w)
{
    for (const ospfNbrT *nbr = intf->nbrList; nbr != nullptr; nbr = nbr->next)
        if (nbr->routerId == w->id && nbr->cfg.ipAddress != 0)
            return nbr->cfg.ipAddress;
    ospfSpfLinkWalkT walk;
    ospfSpfLinkWalkInit(&walk, w->lsa);
    ospfRouterLinkT link;
    while (ospfSpfLinkNext(&walk, &link) != 0)
        if (link.type == OSPF_LINK_PTP && link.linkId == root->id && holds_f(intf, link.linkData))
            return link.linkData;
    return 0;
}

// A router over a virtual link: the next hops of its route in the transit area.
uint32_t virtualHops_f(const ospfAreaT *area, const ospfVertexT *w, ospfNextHopT *hops)
{
    for (const ospfIfT *intf = area->ifList; intf != nullptr; intf = intf->areaNext) {
        if (intf->type != OSPF_IF_NET_VIRTUAL || intf->cfg.virtualNbr != w->id)
            continue;
        ospfAreaT *transit = ospfAreaFind(intf->cfg.areaId);
        if (transit == nullptr)
            return 0;
        ipRouteT *route = ospfBorderRouteFind(transit->bdrRoutes, w->id, 0);
        const ospfRouteExtT *ext = ospfRouteExtOf(route);
        const auto *via = ext != nullptr ? static_cast<const ospfVertexT *>(ext->vertex) : nullptr;
        if (via == nullptr)
            return 0;
        for (uint32_t i = 0; i < via->nextHopCount; i++)
            hops[i] = via->nextHops[i];
        return via->nextHopCount;
    }
    return 0;
}

// The Link Data of w's transit link to network v: w's address there.
bool transitAddress_f(const ospfVertexT *v, const ospfVertexT *w, const ospfIfT *intf, uint32_t *address)
{
    ospfSpfLinkWalkT walk;
    ospfSpfLinkWalkInit(&walk, w->lsa);
    ospfRouterLinkT link;
    while (ospfSpfLinkNext(&walk, &link) != 0) {
        if (link.type == OSPF_LINK_TRANSIT && link.linkId == v->id && holds_f(intf, link.linkData)) {
            *address = link.linkData;
            return true;
        }
    }
    return false;
}

// A host of a dynamic interface announced as a stub: the next hop of the
// route table's one route to it (none when there are several or none).
uint32_t dynamicHostHop_f(uint32_t host, ospfNextHopT *hops)
{
    const ipRouteTempListT *list = ipRouteCollect(host, HOST_MASK, 0);
    const ipRouteT *only = nullptr;
    uint32_t count = 0;
    for (uint32_t i = 0; list != nullptr && i < list->count; i++) {
        if (list->routes[i]->protocol == OSPF_ROUTE_PROTOCOL)
            continue;
        only = list->routes[i];
        count++;
    }
    if (count != 1)
        return 0;
    hops[0] = ospfNextHopT{only->nextHop, only->ipIntIndex, only->logIntNumber, nullptr};
    return 1;
}

}  // namespace

uint32_t ospfSpfNextHops(ospfAreaT *area, const ospfVertexT *root, const ospfVertexT *v, const ospfVertexT *w,
                         const ospfRouterLinkT *link, ospfNextHopT *hops)
{
    uint32_t count = 0;
    if (v == root) {
        if (w->kind == OSPF_VERTEX_NETWORK) {
            for (const ospfIfT *intf = area->ifList; intf != nullptr && count < OSPF_SPF_NEXT_HOPS_MAX;
                 intf = intf->areaNext) {
                if (!usable_f(intf) || (intf->type != OSPF_IF_NET_BROADCAST && intf->type != OSPF_IF_NET_NBMA))
                    continue;
                if (intf->address != 0 && (intf->mask & w->stubMask) == intf->mask && holds_f(intf, w->stubDest))
                    hops[count++] = hopOf_f(intf, 0);
            }
            return count;
        }
        if (link == nullptr)
            return 0;
        if (link->type == OSPF_LINK_VIRTUAL)
            return virtualHops_f(area, w, hops);
        const ospfIfT *intf = ptpInterface_f(area, link->linkData);
        if (intf == nullptr)
            return 0;
        hops[0] = hopOf_f(intf, ptpAddress_f(intf, root, w));
        return 1;
    }
    for (uint32_t i = 0; i < v->nextHopCount && count < OSPF_SPF_NEXT_HOPS_MAX; i++) {
        const ospfNextHopT &hop = v->nextHops[i];
        if (hop.address != 0 || v->kind != OSPF_VERTEX_NETWORK) {
            hops[count++] = hop;
            continue;
        }
        // v is a network on the root's interface hop.intf: w's own address
        // there is the next hop, and it must lie in that interface's network.
        uint32_t address = 0;
        if (w->kind == OSPF_VERTEX_ROUTER && hop.intf != nullptr && transitAddress_f(v, w, hop.intf, &address))
            hops[count++] = ospfNextHopT{address, hop.ipIntIndex, hop.logIntNumber, hop.intf};
    }
    return count;
}

uint32_t ospfSpfStubNextHop(ospfAreaT *area, const ospfVertexT *stub, ospfNextHopT *hops)
{
    for (const ospfIfT *intf = area->ifList; intf != nullptr; intf = intf->areaNext) {
        if (!usable_f(intf) || intf->type == OSPF_IF_NET_VIRTUAL)
            continue;
        if (intf->address != 0 && (intf->mask & stub->stubMask) == intf->mask && holds_f(intf, stub->stubDest)) {
            hops[0] = hopOf_f(intf, 0);
            return 1;
        }
    }
    if (stub->stubMask == HOST_MASK && ospf_g.cfg.dynamicInterface == OSPF_DYNAMIC_IF_STUB)
        return dynamicHostHop_f(stub->stubDest, hops);
    return 0;
}
