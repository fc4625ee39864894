// Spanning-tree groups of the kit: made, given up, ports taken out.
#include "swmxmain.h"
#include "swmxport.h"
#include "switchkit_portstatus.h"
#include "switchkit_vlan.h"

int32_t swmxStpCreate(switchInstanceT *instance, uint32_t stpIndex)
{
    if (swmxDynGet(instance) == nullptr)
        return SWITCH_ERR_NO_PORT;
    // The kit's groups are shared by its devices: a group another instance
    // made already stands.
    if (SwitchKitStpGroupInUse(stpIndex))
        return SWITCH_OK;
    return gstpGroupCreate(stpIndex) == GT_OK ? SWITCH_OK : SWITCH_ERR_GENERAL;
}

int32_t swmxStpDestroy(switchInstanceT *instance, uint32_t stpIndex)
{
    if (swmxDynGet(instance) == nullptr)
        return SWITCH_ERR_NO_PORT;
    if (!SwitchKitStpGroupInUse(stpIndex))
        return SWITCH_OK;
    return gstpGroupDestroy(stpIndex) == GT_OK ? SWITCH_OK : SWITCH_ERR_GENERAL;
}

int32_t swmxStpDeletePorts(switchInstanceT *instance, const switchPortMapT *map, uint32_t, uint32_t stpIndex)
{
    const swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr || map == nullptr)
        return SWITCH_ERR_NO_PORT;
    int32_t result = SWITCH_OK;
    for (uint32_t k = 0; k < instance->portSlotCount && k < SWITCH_DEV_PORT_MAX; ++k) {
        const switchPortT *port = instance->dev->ports[k];
        if (port == nullptr || switchPortMapIsMember(map, port->absPort) == 0)
            continue;
        // A port no spanning tree controls in the group forwards in it.
        if (gstpSetPortState(swmxPortWord(dyn, k), stpIndex, GT_STP_FORWARDING) != GT_OK)
            result = SWITCH_ERR_GENERAL;
    }
    return result;
}
