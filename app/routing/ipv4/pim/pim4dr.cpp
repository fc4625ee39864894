// Designated-router election on a PIM interface.
#include "pim4int.h"
#include "pim4sm.h"

namespace {

// Priorities count only when every neighbour's last Hello carried one and
// the interface does not elect by address.
bool byPriority_f(const pim4InterfaceT *pimInt)
{
    if (pimInt->electByIpAddress != 0)
        return false;
    utlListIterT iterator;
    utlListIterInit(&iterator, pimInt->nbrList);
    while (auto *nbr = reinterpret_cast<const pim4NbrT *>(utlListIterNext(&iterator))) {
        if (nbr->drPriorityPresent == 0)
            return false;
    }
    return true;
}

}  // namespace

void pim4DRElect(pim4InterfaceT *pimInt)
{
    if (pimInt->nbrCount == 0) {
        pimInt->dr = nullptr;
        pimInt->iAmDr = 1;
        return;
    }
    const bool priorities = byPriority_f(pimInt);
    pim4NbrT *winner = nullptr;
    uint32_t bestPriority = pimInt->drPriority;
    uint32_t bestAddress = pimInt->address;
    utlListIterT iterator;
    utlListIterInit(&iterator, pimInt->nbrList);
    while (auto *nbr = reinterpret_cast<pim4NbrT *>(utlListIterNext(&iterator))) {
        const bool higherAddress = pim4AddressCompare(nbr->address, bestAddress) > 0;
        const bool wins = priorities ? nbr->drPriority > bestPriority ||
                                           (nbr->drPriority == bestPriority && higherAddress)
                                     : higherAddress;
        if (wins) {
            winner = nbr;
            bestPriority = nbr->drPriority;
            bestAddress = nbr->address;
        }
    }
    pimInt->iAmDr = winner == nullptr ? 1 : 0;
    if (winner == pimInt->dr)
        return;
    const uint32_t previous = pimInt->dr != nullptr ? pimInt->dr->address : pimInt->address;
    pim4Log(PIM4_LOG_DR_CHANGED, previous, 0u, bestAddress, 0u, pim4IntName(pimInt));
    pimInt->dr = winner;
    pim4SmDRChange(pimInt);
}
