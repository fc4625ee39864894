// Withdrawing the trees from GARP when MSTP stops: each tree's GVRP
// application is disabled and its static VLANs deregistered.
#include "garp.h"
#include "mstpint.h"
#include "mstpsvcint.h"
#include "vlan.h"

uint32_t mstpGarpWithdraw()
{
    uint32_t ids[MSTP_MSTI_MAX + 1];
    const uint32_t count = mstpTreeIdsCollect(ids);
    for (uint32_t n = 0; n < count; ++n) {
        char name[MSTP_TREE_NAME_SIZE];
        mstpTreeNameGet(ids[n], name);
        garpGvrStpDisable(name);
        for (uint32_t vid = mstpTreeVidNext(ids[n], 0); vid != 0; vid = mstpTreeVidNext(ids[n], vid)) {
            // Most VIDs of the CIST have no VLAN: the table by VID says so at once.
            if (vlanGetVlanPt(vid) == nullptr)
                continue;
            vlanKeyT key{};
            key.vid = vid;
            if (vlanIsStatic(&key) == 0)
                continue;
            switchPortMapT ports{};
            vlanGetAllPorts(&key, &ports);
            garpStpDeregisterAttribute(name, vid, &ports);
        }
    }
    return 1;
}
