// The RPF lookup toward any address: the unicast route to it, the PIM
// interface of the mode that route leaves by, and the neighbour on it.
#include "ipgip.h"
#include "ipgroute.h"
#include "pim4int.h"

namespace {

constexpr uint32_t ANY_TOS_f = 0xFF;
constexpr uint32_t ANY_PROTOCOL_f = 0;

// The route's PIM interface: on frame relay its circuit must match too.
pim4InterfaceT *routeInterface_f(const ipRouteT *route)
{
    const bool frameRelay = ipIfIdType(ipIntGetIfId(route->ipIntIndex)) == IP_IF_TYPE_FR;
    return pim4InterfaceFind(route->ipIntIndex, route->logIntNumber, frameRelay ? route->port : PIM4_DLCI_ANY);
}

// A directly connected address: itself a neighbour (found), a host of the
// interface's subnet (directly connected), or off the subnet, where the
// interface's only neighbour stands for it.
pim4NbrT *direct_f(uint32_t address, pim4InterfaceT *rpfInt, pim4InterfaceT **pimInt, uint32_t *code)
{
    if (pim4NbrT *nbr = pim4NbrFind(rpfInt, address); nbr != nullptr) {
        *pimInt = rpfInt;
        *code = PIM4_RPF_FOUND;
        return nbr;
    }
    const uint32_t mask = ipLogIntGetMask(rpfInt->ifIndex, rpfInt->logIntNumber);
    if ((address & mask) == (rpfInt->address & mask)) {
        *pimInt = rpfInt;
        *code = PIM4_RPF_DIRECT;
        return nullptr;
    }
    if (rpfInt->nbrCount == 1) {
        *pimInt = rpfInt;
        *code = PIM4_RPF_FOUND;
        return reinterpret_cast<pim4NbrT *>(utlListGetFirst(rpfInt->nbrList));
    }
    *code = PIM4_RPF_NO_NEIGHBOUR;
    return nullptr;
}

}  // namespace

pim4NbrT *pim4GetRPFNeighbor(uint32_t address, pim4InterfaceT **pimInt, const ipRouteT **route, uint32_t *code)
{
    return pim4RPFNeighborOfMode(address, PIM4_MODE_SPARSE, pimInt, route, code);
}

pim4NbrT *pim4RPFNeighborOfMode(uint32_t address, uint32_t mode, pim4InterfaceT **pimInt, const ipRouteT **route,
                                uint32_t *code)
{
    *pimInt = nullptr;
    *route = nullptr;
    if (pim4IsOwnAddress(address)) {
        *code = PIM4_RPF_OWN_ADDRESS;
        return nullptr;
    }
    const ipRouteT *found = ipRouteLookup(address, ANY_TOS_f, ANY_PROTOCOL_f);
    if (found == nullptr) {
        *code = PIM4_RPF_NO_ROUTE;
        return nullptr;
    }
    *route = found;
    if ((address & found->mask) != (found->dest & found->mask)) {
        *code = PIM4_RPF_NOT_COVERED;
        return nullptr;
    }
    pim4InterfaceT *rpfInt = routeInterface_f(found);
    if (rpfInt == nullptr || rpfInt->mode != mode) {
        *code = PIM4_RPF_NOT_SPARSE;
        return nullptr;
    }
    if (found->type == IP_ROUTE_DIRECT || found->nextHop == 0)
        return direct_f(address, rpfInt, pimInt, code);
    if (rpfInt->nbrCount == 0) {
        *pimInt = rpfInt;
        *code = PIM4_RPF_NO_NEIGHBOUR;
        return nullptr;
    }
    pim4NbrT *nbr = pim4NbrFind(rpfInt, found->nextHop);
    if (nbr == nullptr) {
        *code = PIM4_RPF_NEXT_HOP_NOT_NBR;
        return nullptr;
    }
    *pimInt = rpfInt;
    *code = PIM4_RPF_FOUND;
    return nbr;
}
