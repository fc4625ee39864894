// Tying VLANs to their trees in the VLAN layer (the VLAN's spanning-tree
// name and index, and its group in the switch chips) and, for all of them
// at once, registering them with the tree's GVRP application.
#include "garp.h"
#include "mstpint.h"
#include "mstpsvcint.h"
#include "vlan.h"

uint32_t mstpVlanTreeTie(uint32_t tree, uint32_t vid)
{
    if (vid < MSTP_VID_MIN || vid > MSTP_VID_MAX || mstpTreeGet(tree) == nullptr || vlanGetVlanPt(vid) == nullptr)
        return 0;
    vlanKeyT key{};
    key.vid = vid;
    if (vlanExists(&key) == 0)
        return 0;
    char name[MSTP_TREE_NAME_SIZE];
    mstpTreeNameGet(tree, name);
    vlanSetStp(name, &key, mstpTreeStpIndexGet(tree));
    return 1;
}

uint32_t mstpVlansTreeTie()
{
    for (uint32_t vid = MSTP_VID_MIN; vid <= MSTP_VID_MAX; ++vid) {
        const uint32_t tree = mstpVidTreeGet(vid);
        if (mstpVlanTreeTie(tree, vid) == 0)
            continue;
        vlanKeyT key{};
        key.vid = vid;
        switchPortMapT ports{};
        vlanGetAllPorts(&key, &ports);
        char name[MSTP_TREE_NAME_SIZE];
        mstpTreeNameGet(tree, name);
        garpStpRegisterAttribute(name, vid, &ports);
    }
    return 1;
}
