// An accepted bootstrap message's step of the election: which event it is
// for the BSR state machine, the elected BSR it names, and what a changed
// BSR or hash mask length sets off.
#include "pim4bsr.h"
#include "pim4bsrint.h"
#include "pim4int.h"

void pim4RxBSM(uint32_t bsrAddress, uint32_t bsrPriority, uint32_t hashMaskLen, const uint8_t *body,
               uint32_t length, pim4InterfaceT *pimInt)
{
    pim4BsrT *bsr = &pim4Bsr_g;
    bsr->bsrHeard = 1;
    const uint32_t oldMaskLen = bsr->bsrHashMaskLen;
    uint32_t oldAddress = 0;
    uint32_t newAddress = 0;
    if (pim4BsrIsPreferred(bsrPriority, bsrAddress, bsr->bsrPriority, bsr->bsrAddress)) {
        if (bsr->candBsrAddress != 0 && bsrAddress == bsr->candBsrAddress) {
            pim4StateBSR(bsr, PIM4_EV_BSM_FROM_ELECTED, nullptr, 0, nullptr);
        } else {
            oldAddress = bsr->bsrAddress != 0 ? bsr->bsrAddress : bsr->candBsrAddress;
            newAddress = bsrAddress;
            bsr->bsrPriority = bsrPriority;
            bsr->bsrHashMaskLen = hashMaskLen;
            bsr->bsrAddress = bsrAddress;
            pim4StateBSR(bsr, PIM4_EV_BSM_PREFERRED, body, length, pimInt);
        }
    } else if (bsrAddress == bsr->bsrAddress) {
        pim4StateBSR(bsr, PIM4_EV_BSM_FROM_ELECTED, body, length, pimInt);
    } else {
        if (bsr->state == PIM4_BSR_ACCEPT_ANY) {
            oldAddress = bsr->bsrAddress;
            newAddress = bsrAddress;
            bsr->bsrPriority = bsrPriority;
            bsr->bsrHashMaskLen = hashMaskLen;
            bsr->bsrAddress = bsrAddress;
        }
        pim4StateBSR(bsr, PIM4_EV_BSM_NOT_PREFERRED, body, length, pimInt);
    }
    if (bsr->candBsrEnabled == 0 && bsr->candRPActive == 0)
        utlTimerStart(&bsr->scopeZoneTimer);
    if (oldAddress != 0 && oldAddress != newAddress)
        pim4BsrLogChange(oldAddress, newAddress);
    if (bsr->bsrHashMaskLen != oldMaskLen)
        pim4RPSetUpdate(bsr, 0, 1);
}
