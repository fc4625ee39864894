// temporary: replaced when the owner's code lands.
// Least definitions of the PIM core and register/assert entries the
// sparse-mode tree and join/prune machines call.
#include "ipgroute.h"
#include "pim4int.h"
#include "pim4sm.h"

// The unicast route toward the address: own addresses (1); no route (3);
// a route out of no sparse-mode PIM interface (6); a connected subnet: the
// neighbour with the address (0) or the interface (2); else the next hop
// as PIM neighbour (0) or none (7).
pim4NbrT *pim4GetRPFNeighbor(uint32_t address, pim4InterfaceT **pimInt, const ipRouteT **route, uint32_t *code)
{
    *pimInt = nullptr;
    *route = nullptr;
    if (pim4IsOwnAddress(address)) {
        *code = PIM4_RPF_OWN_ADDRESS;
        return nullptr;
    }
    const ipRouteT *found = ipRouteLookup(address, 0, 0);
    if (found == nullptr) {
        *code = PIM4_RPF_NO_ROUTE;
        return nullptr;
    }
    *route = found;
    pim4InterfaceT *p = pim4InterfaceFind(found->ipIntIndex, found->logIntNumber, PIM4_DLCI_ANY);
    if (p == nullptr || p->mode != PIM4_MODE_SPARSE) {
        *code = PIM4_RPF_NOT_SPARSE;
        return nullptr;
    }
    *pimInt = p;
    const bool direct = found->type == IP_ROUTE_DIRECT;
    pim4NbrT *nbr = pim4NbrFind(p, direct ? address : found->nextHop);
    *code = nbr != nullptr ? PIM4_RPF_FOUND : direct ? PIM4_RPF_DIRECT : PIM4_RPF_NO_NEIGHBOUR;
    return nbr;
}

void pim4StateRegister(pim4SGT *, uint32_t) {}
void pim4RegisterCheck(pim4SGT *) {}
void pim4SGActivityCheck(pim4SGT *, uint32_t) {}
void pim4RxData(pim4SGT *, pim4InterfaceT *, uint32_t, uint32_t) {}
void pim4StateSGAssert(pim4SGIntT *, uint32_t, pim4NbrT *, uint32_t, uint32_t) {}
void pim4StateStarGAssert(pim4StarGIntT *, uint32_t, pim4NbrT *, uint32_t, uint32_t) {}
void pim4SGAssertFlagsUpdate(pim4SGIntT *) {}
void pim4StarGAssertFlagsUpdate(pim4StarGIntT *) {}
void pim4SPTbitSet(pim4SGT *sg, uint32_t value)
{
    sg->sptBit = value;
}
void pim4SGRegAssertSecondTick(pim4SGT *, uint32_t *) {}
void pim4StarGAssertSecondTick(pim4StarGT *, uint32_t *) {}
void pim4SmAssertPaceTick(uintptr_t) {}
void pim4smProcSGCreate(const uint32_t *, const uint32_t *) {}
void pim4smProcSGRxDataStart(const uint32_t *, const uint32_t *, uint32_t) {}
void pim4smProcSGRxDataStop(const uint32_t *, const uint32_t *, uint32_t) {}
void pim4smProcRxSGData(const uint32_t *, const uint32_t *, uint8_t *, uint32_t) {}
