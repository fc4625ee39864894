// IGMP's membership changes on PIM interfaces.
#include "ipgigmp.h"
#include "pim4int.h"
#include "pim4sm.h"

void pim4IGMPStateChangeNotify(uint32_t ifIndex, uint32_t logIntNumber, int32_t, uint32_t operation,
                               uint32_t group, uint32_t, uint32_t)
{
    pim4InterfaceT *pimInt = pim4InterfaceFind(ifIndex, logIntNumber, PIM4_DLCI_ANY);
    if (pimInt == nullptr)
        return;
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\npim4IGMPStateChangeNotify - interface=%s group=%I operation=%u\r\n",
              pim4IntName(pimInt), group, 0u, operation);
    const bool membership = operation >= IGMP_NOTIFY_ADD && operation <= IGMP_NOTIFY_REPORT;
    if (pimInt->mode == PIM4_MODE_SPARSE && pimInt->iAmDr != 0 && membership)
        pim4SmLocalMembership(pimInt, group);
}
