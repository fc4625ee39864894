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
