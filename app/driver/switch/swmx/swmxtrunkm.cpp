// The trunk master: the lowest-numbered member that is enabled, has link
// and collects for LACP. It carries the CPU's packets for the trunk and
// stands for the trunk where one port is needed.
#include "layer2.h"
#include "swmxmain.h"
#include "switrace.h"

swmxTrunkPortViewT swmxTrunkPortView_g{switchPortIsEnabled, switchPortIsLinkUp, lacpApiPortCollectingGet};

int32_t swmxTrunkGetMasterPort(switchInstanceT *instance, switchTrunkT *trunk, absPortNumT *master)
{
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxTrunkGetMasterPort - Trunk:%s, TrunkId:%u, numPorts: %u", trunk->name,
                    trunk->groupId, trunk->numPorts);
    if (instance == nullptr)
        return SWITCH_ERR_NO_PORT;
    *master = SWITCH_PORT_NONE;
    if (switchPortMapIsEmpty(&trunk->memberMap) != 0)
        return SWITCH_ERR_GENERAL;
    const swmxTrunkPortViewT &view = swmxTrunkPortView_g;
    absPortNumT chosen = SWITCH_PORT_NONE;
    bool found = false;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (switchPortMapIsMember(&trunk->memberMap, port) == 0 || view.enabled(port) == 0 || view.linkUp(port) == 0 ||
            view.collecting(port) == 0)
            continue;
        if (!found || port < chosen) {
            chosen = port;
            found = true;
        }
    }
    if (!found || switchPortGet(chosen) == nullptr)
        return 1;
    *master = chosen;
    return SWITCH_OK;
}

switchTrunkT *swmxTrunkFirst()
{
    if (switchTrunkList_g == nullptr)
        return nullptr;
    return reinterpret_cast<switchTrunkT *>(utlListGetFirst(switchTrunkList_g));
}

switchTrunkT *swmxTrunkNext()
{
    if (switchTrunkList_g == nullptr)
        return nullptr;
    return reinterpret_cast<switchTrunkT *>(utlListGetNext(switchTrunkList_g));
}

int32_t swmxTrunkGetPortMembers(switchPortMapT *ports, uint32_t trunkId)
{
    if (ports == nullptr)
        return SWITCH_ERR_GENERAL;
    for (const switchTrunkT *trunk = swmxTrunkFirst(); trunk != nullptr; trunk = swmxTrunkNext()) {
        if (trunk->groupId == trunkId && trunk->tgid != SWITCH_TRUNK_TGID_NONE) {
            switchPortMapCopy(&trunk->memberMap, ports);
            return SWITCH_OK;
        }
    }
    switchTraceError("swmxTrunkGetPortMembers - no trunk with id %u\r\n", trunkId);
    return SWITCH_ERR_BAD_CONFIG;
}

int32_t swmxTrunkGetPortMembersOnDevice(const swmxDynT *mxDynPt, switchPortMapT *members, uint32_t trunkId)
{
    switchPortMapT all{};
    if (mxDynPt == nullptr || members == nullptr)
        return SWITCH_ERR_BAD_CONFIG;
    if (const int32_t result = swmxTrunkGetPortMembers(&all, trunkId); result < 0)
        return result;
    switchPortMapClear(members);
    absPortNumT cursor = SWITCH_PORT_START;
    while (switchPortMapGetNextPort(&all, &cursor) == 0) {
        if (switchPortGet(cursor)->switchInstPt == mxDynPt->switchInstPt)
            switchPortMapAddPort(members, cursor);
    }
    return SWITCH_OK;
}
