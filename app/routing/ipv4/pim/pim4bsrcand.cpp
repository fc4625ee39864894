// This router becoming and ceasing to be candidate BSR.
#include "pim4bsr.h"
#include "pim4bsrint.h"
#include "pim4int.h"

void pim4EnableC_BSR(uint32_t preference)
{
    pim4BsrT *bsr = &pim4Bsr_g;
    if (bsr->candBsrEnabled != 0)
        return;
    bsr->candBsrEnabled = 1;
    bsr->bsrHeard = 1;
    utlTimerStop(&bsr->scopeZoneTimer);
    bsr->candBsrPreference = preference;
    bsr->state = PIM4_BSR_PENDING;
    if (pim4Enabled_g == 0) {
        bsr->bsrPriority = preference;
        bsr->bsrHashMaskLen = bsr->candBsrHashMaskLen;
        bsr->bsrAddress = bsr->candBsrAddress;
        return;
    }
    const bool known = bsr->bsrAddress != 0;
    if (known && !pim4BsrIsPreferred(bsr->bsrPriority, bsr->bsrAddress, preference, bsr->candBsrAddress)) {
        // Better than the known BSR: pending, and elected after rand_override.
        pim4BsrLogChange(bsr->bsrAddress, bsr->candBsrAddress);
        pim4StateBSR(bsr, PIM4_EV_BSM_NOT_PREFERRED, nullptr, 0, nullptr);
        return;
    }
    if (known && bsr->bsrAddress != bsr->candBsrAddress) {
        pim4StateBSR(bsr, PIM4_EV_BSM_PREFERRED, nullptr, 0, nullptr);
        return;
    }
    pim4BsrTimerRestart(bsr, PIM4_BSR_FIRST_TIMEOUT);
    pim4BsrBecomePending(bsr);
}

void pim4DisableC_BSR()
{
    pim4BsrT *bsr = &pim4Bsr_g;
    if (bsr->candBsrEnabled == 0)
        return;
    if (pim4BsrIsSelf(bsr)) {
        // Priority 0 in the last message lets the other candidates take over.
        bsr->bsrPriority = 0;
        bsr->bsrHashMaskLen = PIM4_DEFAULT_HASH_MASK_LEN;
        if (pim4Enabled_g != 0)
            pim4OriginateBSM(bsr, nullptr);
        bsr->bsrAddress = 0;
        bsr->state = PIM4_BSR_ACCEPT_ANY;
    } else {
        bsr->state = bsr->bsrAddress == 0 ? PIM4_BSR_ACCEPT_ANY : PIM4_BSR_ACCEPT_PREFERRED;
    }
    bsr->candBsrEnabled = 0;
}
