// The driver-table slots of the VLAN operations.
#include "swmxvlan.h"

void swmxVlanSlotsFill(switchDriverFuncsT *funcs)
{
    funcs->vlanCreate = swmxVlanCreate;
    funcs->vlanDestroy = swmxVlanDestroy;
    funcs->vlanSetStp = swmxVlanSetStp;
    funcs->vlanSetPortMap = swmxVlanSetPortMap;
    funcs->vlanPortSetTagging = swmxVlanPortSetTagging;
    funcs->vlanCheckAddAssoc = swmxVlanCheckAddAssoc;
    funcs->vlanAddAssoc = swmxVlanAddAssoc;
    funcs->vlanDeleteAssoc = swmxVlanDeleteAssoc;
    funcs->vlanGetMaxNumVlans = swmxVlanGetMaxNumVlans;
    funcs->vlanGetHighestVlanId = swmxVlanGetHighestVlanId;
    funcs->vlanGetBitmaps = swmxVlanGetBitmaps;
    funcs->vlanPrivateSetPorts = swmxVlanPrivateSetPorts;
    funcs->vlanNestedEnable = swmxVlanNestedEnable;
    funcs->vlanSetEtherType = swmxVlanSetEtherType;
    funcs->vlanAddNestedPort = swmxVlanAddNestedPort;
    funcs->vlanDeleteNestedPort = swmxVlanDeleteNestedPort;
}
