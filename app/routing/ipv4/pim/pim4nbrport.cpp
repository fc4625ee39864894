// Neighbours on the switch ports of a VLAN interface: a neighbour heard on
// another port, and the neighbours of a port that left the VLAN.
#include "ipgip.h"
#include "pim4dm.h"
#include "pim4int.h"
#include "pim4sm.h"

void pim4NbrPortChange(pim4NbrT *nbr, absPortNumT port)
{
    pim4InterfaceT *pimInt = nbr->pimInterface;
    const absPortNumT old = nbr->port;
    nbr->port = port;
    const bool sparse = pimInt->mode == PIM4_MODE_SPARSE;
    if (!pim4NbrPortInUse(pimInt, old, nbr)) {
        switchPortMapRemovePort(&pimInt->nbrPortMap, old);
        pim4Trace(PIM4_DEBUG_DEVELOP, sparse ? "\r\n SM Port %P deleted from Nbr" : "\r\n DM Port %P deleted from Nbr",
                  old);
    }
    switchPortMapAddPort(&pimInt->nbrPortMap, port);
    if (!sparse) {
        pim4dmIntSnoopJoinRefresh(pimInt);
        pim4dmNbrPortChange(nbr);
        return;
    }
    pim4SmNbrPortMapChanged(pimInt);
    pim4NbrRoutesRebuild(nbr);
}

void pim4PortNbrsDelete(uint32_t vid, absPortNumT port)
{
    for (pim4InterfaceT *pimInt = pim4InterfaceList_g; pimInt != nullptr; pimInt = pimInt->next) {
        if (ipIntGetVid(pimInt->ifIndex) != vid)
            continue;
        const auto onPort = [](const pim4NbrT *nbr, uintptr_t heard) { return nbr->port == heard; };
        while (pim4NbrT *nbr = pim4NbrFindFirst(pimInt, onPort, port))
            pim4NbrDelete(nbr);
    }
}
