// PIM's interface list and the query other modules make of it.
#include "ipgip.h"
#include "pim4int.h"

pim4InterfaceT *pim4InterfaceList_g = nullptr;

pim4InterfaceT *pim4InterfaceFind(uint32_t ifIndex, uint32_t logIntNumber, uint32_t dlci)
{
    const bool anyDlci = dlci == PIM4_DLCI_ANY || ipIfIdType(ipIntGetIfId(ifIndex)) == IP_IF_TYPE_VLAN;
    for (pim4InterfaceT *pim = pim4InterfaceList_g; pim != nullptr; pim = pim->next) {
        if (pim->ifIndex == ifIndex && pim->logIntNumber == logIntNumber && (anyDlci || pim->dlci == dlci))
            return pim;
    }
    return nullptr;
}
