// temporary: replaced when the owner's code lands.
// Least definitions of the sparse-mode entries the PIM core calls.
#include "pim4int.h"
#include "pim4sm.h"

pim4SmStateT pim4Sm_g{};

void pim4SmInit()
{
    if (pim4Sm_g.rpList == nullptr) {
        pim4Sm_g.rpList = utlListCreate(UTL_LIST_SORTED, nullptr, nullptr);
        pim4Sm_g.starGList = utlListCreate(UTL_LIST_SORTED, nullptr, nullptr);
        pim4Sm_g.sourceList = utlListCreate(UTL_LIST_SORTED, nullptr, nullptr);
    }
    utlTimerInit(&pim4Sm_g.periodicJoinPruneTimer, UTL_TIMER_TICK_1S, pim4PeriodicJoinPruneTick, 0);
}
void pim4SmDeleteAll() {}
void pim4PeriodicJoinPruneTick(uintptr_t) {}
void pim4RPListAddInt(pim4InterfaceT *) {}
void pim4StarGListAddInt(pim4InterfaceT *) {}
void pim4smInteropRegister() {}
void pim4smInteropUnregister() {}
void pim4SmInterfaceDown(pim4InterfaceT *) {}
void pim4SmInterfaceDelete(pim4InterfaceT *) {}
void pim4SmDRChange(pim4InterfaceT *) {}
void pim4SmNbrRestart(pim4NbrT *) {}
void pim4SmNbrAdded(pim4NbrT *) {}
void pim4SmNbrDeleted(pim4NbrT *) {}
void pim4SmNbrPortMapChanged(pim4InterfaceT *) {}
void pim4SmLocalMembership(pim4InterfaceT *, uint32_t) {}
void pim4SmCoarseTick(uint32_t) {}
void pim4SmSecondTick() {}
void pim4ReCalculateRPFNbrToRP(pim4RPEntryT *) {}
void pim4ReCalculateRPFNbrToSrc(pim4SourceT *) {}
void pim4RxRegister(const uint8_t *, uint32_t, uint32_t, uint32_t, pim4InterfaceT *pimInt)
{
    pim4CountIn(pimInt, 1);
}
void pim4RxRegisterStop(const uint8_t *, uint32_t, uint32_t, uint32_t, pim4InterfaceT *pimInt)
{
    pim4CountIn(pimInt, 2);
}
void pim4RxJoinPrune(const uint8_t *, uint32_t, pim4NbrT *nbr, uint32_t, uint32_t)
{
    pim4CountIn(nbr->pimInterface, 3);
}
void pim4RxAssert(const uint8_t *, uint32_t, pim4NbrT *nbr, uint32_t)
{
    pim4CountIn(nbr->pimInterface, 5);
}
void pim4SmRxNewData(uint32_t, uint32_t, pim4InterfaceT *, uint32_t, switchPktT *) {}
void pim4SmRxRouteData(pim4SGT *, pim4InterfaceT *, uint32_t, const switchPktT *) {}
void pim4UnicastRouteChanged() {}
