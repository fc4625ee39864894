// temporary: replaced when the owner's code lands.
// Least definitions of the sparse-mode and bootstrap-router entries the PIM
// core calls.
#include "pim4bsr.h"
#include "pim4int.h"
#include "pim4sm.h"

pim4SmStateT pim4Sm_g{};
pim4BsrT pim4Bsr_g{};

void pim4SmInit()
{
    pim4Sm_g.rpList = utlListCreate(UTL_LIST_SORTED, nullptr, nullptr);
    pim4Sm_g.starGList = utlListCreate(UTL_LIST_SORTED, nullptr, nullptr);
    pim4Sm_g.sourceList = utlListCreate(UTL_LIST_SORTED, nullptr, nullptr);
    utlTimerInit(&pim4Sm_g.periodicJoinPruneTimer, UTL_TIMER_TICK_1S, pim4PeriodicJoinPruneTick, 0);
}
void pim4SmDeleteAll() {}
void pim4PeriodicJoinPruneTick(uintptr_t) {}
void pim4BsrInit()
{
    pim4Bsr_g = pim4BsrT{};
    pim4Bsr_g.state = PIM4_BSR_ACCEPT_ANY;
    utlTimerInit(&pim4Bsr_g.bootstrapTimer, UTL_TIMER_TICK_1S, nullptr, 0);
    utlTimerInit(&pim4Bsr_g.candRPAdvTimer, UTL_TIMER_TICK_1S, nullptr, 0);
    utlTimerInit(&pim4Bsr_g.scopeZoneTimer, UTL_TIMER_TICK_1S, nullptr, 0);
}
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
void pim4OriginateBSM(pim4BsrT *, pim4NbrT *) {}
void pim4SendC_RP_Adv(pim4BsrT *) {}
void pim4RPSetHoldtimeTick(uintptr_t) {}
void pim4BsmToNbrsTick(uintptr_t)
{
    for (pim4InterfaceT *pimInt = pim4InterfaceList_g; pimInt != nullptr; pimInt = pimInt->next) {
        utlListIterT iterator;
        utlListIterInit(&iterator, pimInt->nbrList);
        while (auto *nbr = reinterpret_cast<pim4NbrT *>(utlListIterNext(&iterator))) {
            if (nbr->bsmPending != 0) {
                pim4OriginateBSM(&pim4Bsr_g, nbr);
                nbr->bsmPending = 0;
            }
        }
    }
}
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
void pim4RxBootstrap(const uint8_t *, uint32_t, pim4NbrT *nbr, uint32_t)
{
    pim4CountIn(nbr->pimInterface, 4);
}
void pim4RxAssert(const uint8_t *, uint32_t, pim4NbrT *nbr, uint32_t)
{
    pim4CountIn(nbr->pimInterface, 5);
}
void pim4RxC_RP_Adv(const uint8_t *, uint32_t, uint32_t, uint32_t, pim4InterfaceT *pimInt)
{
    pim4CountIn(pimInt, 8);
}
