// IGMP's membership changes on PIM interfaces: on a sparse interface its DR
// takes them into the (*,G) state, on a dense interface they reach the
// group's record of that interface when PIM dense mode knows the group.
#include "ipgigmp.h"
#include "pim4dm.h"
#include "pim4int.h"
#include "pim4sm.h"

namespace {

void denseMembership_f(const pim4InterfaceT *pimInt, uint32_t group)
{
    pim4dmStarGT *starG = pim4dmStarGListFind(group, PIM4_HOST_MASK, 2);
    if (starG == nullptr)
        return;
    if (pim4dmStarGIntT *groupInterface = pim4dmStarGIntFind(starG, pimInt); groupInterface != nullptr)
        pim4dmStarGIntMembershipChange(groupInterface);
}

}  // namespace

void pim4IGMPStateChangeNotify(uint32_t ifIndex, uint32_t logIntNumber, int32_t, uint32_t operation,
                               uint32_t group, uint32_t, uint32_t)
{
    pim4InterfaceT *pimInt = pim4InterfaceFind(ifIndex, logIntNumber, PIM4_DLCI_ANY);
    if (pimInt == nullptr)
        return;
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\npim4IGMPStateChangeNotify - interface=%s group=%I operation=%u\r\n",
              pim4IntName(pimInt), group, 0u, operation);
    if (operation < IGMP_NOTIFY_ADD || operation > IGMP_NOTIFY_REPORT)
        return;
    if (pimInt->mode == PIM4_MODE_DENSE)
        denseMembership_f(pimInt, group);
    else if (pimInt->iAmDr != 0)
        pim4SmLocalMembership(pimInt, group);
}
