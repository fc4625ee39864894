// The queue of pending flood transmissions: an (interface, LSA) pair waits
// one tick (event 1009) and goes out in a Link State Update of its own.
#include "ospfarea.h"
#include "ospfint.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospfnbr.h"
#include "ospfnbrint.h"

namespace {

constexpr uint32_t FLOOD_DELAY = 1;

utlPoolT *Pool()
{
    return &ospf_g.pools[OSPF_POOL_PENDING_FLOOD];
}

void Free(ospfFloodPendT *entry)
{
    ospfEventCancel(OSPF_EV_LSUPDATE, ospfNbrArg(entry), ospfFloodSend);
    utlPoolFree(Pool(), entry);
}

// Frees every entry `drop` selects.
template <typename DropT>
void CancelWhere(DropT drop)
{
    utlLinkT *at = Pool()->inUse;
    while (at != nullptr) {
        utlLinkT *next = at->next;
        auto *entry = reinterpret_cast<ospfFloodPendT *>(at);
        if (drop(entry)) {
            Free(entry);
        }
        at = next;
    }
}

}  // namespace

uint32_t ospfFloodPendAdd(ospfIfT *ifc, ospfLsaT *lsa)
{
    auto *entry = static_cast<ospfFloodPendT *>(utlPoolAlloc(Pool(), sizeof(ospfFloodPendT)));
    if (entry == nullptr) {
        return 0;
    }
    entry->ifc = ifc;
    entry->lsa = lsa;
    if (ospfEventAdd(OSPF_EV_LSUPDATE, FLOOD_DELAY, ospfNbrArg(entry), ospfFloodSend) == 0) {
        utlPoolFree(Pool(), entry);
        return 0;
    }
    return 1;
}

void ospfFloodSend(uintptr_t argument, uintptr_t)
{
    auto *entry = reinterpret_cast<ospfFloodPendT *>(argument);
    ospfIfT *ifc = entry->ifc;
    const ospfLsaT *lsa = entry->lsa;
    // A withdrawn LSA goes out at MaxAge.
    uint32_t added = lsa->withdrawn != 0 ? OSPF_LSA_MAX_AGE : ifc->cfg.transitDelay;
    uint16_t age = ospfLsaAgeOut(ospfLsaAgeGet(lsa), added, false);
    ospfLsuBuildT build;
    if (ifc->type == OSPF_IF_NET_BROADCAST) {
        ospfLsuBuildBegin(&build, ifc, nullptr);
        ospfLsuBuildAdd(&build, lsa, age);
        ospfLsuBuildEnd(&build);
    } else {
        for (ospfNbrT *nbr = ifc->nbrList; nbr != nullptr; nbr = nbr->next) {
            if (nbr->state < OSPF_NBR_STATE_EXCHANGE) {
                continue;
            }
            bool doNotAge = ospfDoNotAgeCondition(nbr, lsa->area, ospfLsaTypeGet(lsa)) != 0;
            if (doNotAge && lsa->unchanged != 0) {
                continue;
            }
            ospfLsuBuildBegin(&build, ifc, nbr);
            ospfLsuBuildAdd(&build, lsa, ospfLsaAgeOut(age, 0, doNotAge));
            ospfLsuBuildEnd(&build);
        }
    }
    utlPoolFree(Pool(), entry);
}

void ospfFloodPendCancelLsa(const ospfLsaT *lsa)
{
    CancelWhere([lsa](const ospfFloodPendT *entry) { return entry->lsa == lsa; });
}

void ospfFloodPendCancelIf(const ospfIfT *ifc)
{
    CancelWhere([ifc](const ospfFloodPendT *entry) { return entry->ifc == ifc; });
}

void ospfFloodPendCancelAll()
{
    CancelWhere([](const ospfFloodPendT *) { return true; });
}
