// The bootstrap router record: its defaults, the free lists of the RP-set
// records, the timers of the election and the small steps the election's
// files share.
#include "pim4bsr.h"

#include "pim4bsrint.h"
#include "pim4int.h"
#include "sys.h"

pim4BsrT pim4Bsr_g{};
pim4BsrFreeListsT pim4BsrFree_g{};

// rand_override: 1 + a random whole number from 0 to 4.
constexpr uint32_t PIM4_RAND_OVERRIDE_SPREAD = 4;

static void pim4BsrListsMake_f()
{
    pim4BsrFreeListsT &f = pim4BsrFree_g;
    utlFreeListCreateBounded(&f.rpSetGroups, sizeof(pim4RPSetGroupT));
    utlFreeListCreateBounded(&f.newGroups, sizeof(pim4NewRPSetGroupT));
    utlFreeListCreateBounded(&f.rps, sizeof(pim4RPSetRPT));
    utlFreeListCreateBounded(&f.staticRPs, sizeof(pim4StaticRPT));
    utlFreeListCreateBounded(&f.prefixes, sizeof(pim4StaticRPGroupT));
    f.made = 1;
}

// Every record of the previous life back to its free list, the timers stopped.
static void pim4BsrRecordsRelease_f(pim4BsrT *bsr)
{
    utlTimerStop(&bsr->bootstrapTimer);
    utlTimerStop(&bsr->candRPAdvTimer);
    utlTimerStop(&bsr->scopeZoneTimer);
    while (pim4RPSetGroupT *entry = pim4RingFirst<pim4RPSetGroupT>(&bsr->rpSetGroupList))
        pim4RPSetGroupDelete(entry);
    pim4NewRPSetClear(bsr);
    while (pim4StaticRPT *rp = pim4RingFirst<pim4StaticRPT>(&bsr->staticRPList))
        pim4StaticRPListDelete(rp);
    while (pim4CRPGroupT *prefix = pim4RingFirst<pim4CRPGroupT>(&bsr->candRPGroupList))
        pim4ConfigC_RPGroupListDelete(prefix);
}

void pim4BsrInit()
{
    pim4BsrT *bsr = &pim4Bsr_g;
    if (pim4BsrFree_g.made != 0)
        pim4BsrRecordsRelease_f(bsr);
    else
        pim4BsrListsMake_f();
    *bsr = pim4BsrT{};
    bsr->bsrHashMaskLen = PIM4_DEFAULT_HASH_MASK_LEN;
    bsr->candBsrPreference = PIM4_DEFAULT_BSR_PREFERENCE;
    bsr->candBsrHashMaskLen = PIM4_DEFAULT_HASH_MASK_LEN;
    bsr->state = PIM4_BSR_NO_INFO;
    bsr->candRPPriority = PIM4_DEFAULT_C_RP_PRIORITY;
    bsr->candRPHoldtime = pim4CandRPHoldtimeFor(PIM4_DEFAULT_RP_ADV_INTERVAL);
    bsr->fragmentTag = PIM4_FRAGMENT_TAG_NONE;
    utlQueueInitNoLock(&bsr->staticRPList);
    utlQueueInitNoLock(&bsr->candRPGroupList);
    utlQueueInitNoLock(&bsr->rpSetGroupList);
    utlQueueInitNoLock(&bsr->newSetGroupList);
    const auto argument = reinterpret_cast<uintptr_t>(bsr);
    utlTimerInit(&bsr->bootstrapTimer, UTL_TIMER_TICK_1S, pim4BsrTimerExpiry, argument);
    utlTimerInit(&bsr->candRPAdvTimer, UTL_TIMER_TICK_1S, pim4CRPAdvTimerExpiry, argument);
    utlTimerInit(&bsr->scopeZoneTimer, UTL_TIMER_TICK_1S, pim4BsrScopeZoneExpiry, argument);
    utlTimerTimeoutSet(&bsr->scopeZoneTimer, PIM4_SCOPE_ZONE_TIMEOUT);
}

bool pim4BsrIsPreferred(uint32_t priorityA, uint32_t addressA, uint32_t priorityB, uint32_t addressB)
{
    return priorityA > priorityB || (priorityA == priorityB && addressA >= addressB);
}

bool pim4BsrIsSelf(const pim4BsrT *bsr)
{
    return bsr->bsrAddress != 0 && bsr->bsrAddress == bsr->candBsrAddress;
}

void pim4BsrLogChange(uint32_t oldAddress, uint32_t newAddress)
{
    pim4Log(PIM4_LOG_BSR_CHANGED, oldAddress, 0u, newAddress, 0u);
}

void pim4BsrElectedClear(pim4BsrT *bsr)
{
    bsr->bsrAddress = 0;
    bsr->bsrPriority = 0;
    bsr->bsrHashMaskLen = PIM4_DEFAULT_HASH_MASK_LEN;
    bsr->bsrRPFInterface = nullptr;
}

void pim4BsrTimerRestart(pim4BsrT *bsr, uint32_t seconds)
{
    utlTimerTimeoutSet(&bsr->bootstrapTimer, seconds);
    utlTimerStart(&bsr->bootstrapTimer);
}

uint32_t pim4BsPeriod()
{
    return pim4Global_g.bsmInterval;
}

uint32_t pim4BsTimeout()
{
    return 2 * pim4Global_g.bsmInterval + 10;
}

uint32_t pim4RandOverride()
{
    return 1 + sysRandomGet(PIM4_RAND_OVERRIDE_SPREAD);
}

void pim4BsrBecomePending(pim4BsrT *bsr)
{
    bsr->bsrPriority = bsr->candBsrPreference;
    bsr->bsrRPFInterface = nullptr;
    bsr->bsrHashMaskLen = bsr->candBsrHashMaskLen;
    bsr->bsrAddress = bsr->candBsrAddress;
}

void pim4BsrTimerExpiry(uintptr_t argument)
{
    pim4StateBSR(reinterpret_cast<pim4BsrT *>(argument), PIM4_EV_TIMER, nullptr, 0, nullptr);
}

void pim4BsrScopeZoneExpiry(uintptr_t argument)
{
    pim4BsrT *bsr = reinterpret_cast<pim4BsrT *>(argument);
    if (bsr->candBsrEnabled == 0)
        bsr->bsrHeard = 0;
}
