// temporary: replaced when the owner's code lands.
// Least definitions of the sparse-mode entries the bootstrap router calls.
#include "ipgip.h"
#include "pim4int.h"
#include "pim4sm.h"

pim4RPEntryT *pim4RPListFind(uint32_t)
{
    return nullptr;
}
pim4RPEntryT *pim4RPListAdd(uint32_t)
{
    return nullptr;
}
void pim4RPListDelete(pim4RPEntryT *) {}
void pim4StarGRPAttach(pim4StarGT *starG, pim4RPEntryT *rp)
{
    starG->rpEntry = rp;
}
void pim4StarGListDelete(pim4StarGT *) {}
void pim4SendStarStarRPPrune(pim4RPEntryT *) {}
// Directly connected addresses only: a neighbour with the address on the
// PIM interface of its subnet (0), else that interface (2); own addresses
// (1); anything else has no route (3).
pim4NbrT *pim4GetRPFNeighbor(uint32_t address, pim4InterfaceT **pimInt, const ipRouteT **route, uint32_t *code)
{
    *pimInt = nullptr;
    *route = nullptr;
    *code = PIM4_RPF_NO_ROUTE;
    if (pim4IsOwnAddress(address)) {
        *code = PIM4_RPF_OWN_ADDRESS;
        return nullptr;
    }
    for (pim4InterfaceT *at = pim4InterfaceList_g; at != nullptr; at = at->next) {
        const uint32_t mask = ipLogIntGetMask(at->ifIndex, at->logIntNumber);
        if ((address & mask) != (at->address & mask))
            continue;
        *pimInt = at;
        pim4NbrT *nbr = pim4NbrFind(at, address);
        *code = nbr != nullptr ? PIM4_RPF_FOUND : PIM4_RPF_DIRECT;
        return nbr;
    }
    return nullptr;
}
