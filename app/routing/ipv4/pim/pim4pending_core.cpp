// temporary: replaced when the owner's code lands.
// Least definitions of the register, assert and command entries the PIM
// core calls.
#include "pim4int.h"
#include "pim4sm.h"

void pim4RxRegister(const uint8_t *, uint32_t, uint32_t, uint32_t, pim4InterfaceT *pimInt)
{
    pim4CountIn(pimInt, 1);
}
void pim4RxRegisterStop(const uint8_t *, uint32_t, uint32_t, uint32_t, pim4InterfaceT *pimInt)
{
    pim4CountIn(pimInt, 2);
}
void pim4RxAssert(const uint8_t *, uint32_t, pim4NbrT *nbr, uint32_t)
{
    pim4CountIn(nbr->pimInterface, 5);
}
void pim4SmRxNewData(uint32_t, uint32_t, pim4InterfaceT *, uint32_t, switchPktT *) {}
void pim4SmRxRouteData(pim4SGT *, pim4InterfaceT *, uint32_t, const switchPktT *) {}
