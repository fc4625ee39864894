// Giving a tree's ports to the switch chips: every port for the tree's
// spanning-tree group, then the ports of each static VLAN mapped to it,
// which become the tree's static members.
#include "mstpint.h"
#include "mstpsvcint.h"
#include "swiprim.h"
#include "vlan.h"

namespace {

switchPortMapT allPorts_f(uint32_t tree)
{
    switchPortMapT all{};
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        switchPortMapAddPort(&all, port);
        if (mstpTreePortVarsGet(tree, port) != nullptr)
            mstpTreePortVarSet(tree, port, MSTP_VAR_STATIC_MEMBER, 0);
    }
    return all;
}

void staticMembersMark_f(uint32_t tree, const switchPortMapT *ports)
{
    for (absPortNumT port = 0; port < MSTP_PORTS_MAX; ++port)
        if (switchPortMapIsMember(ports, port) != 0 && mstpTreePortVarsGet(tree, port) != nullptr)
            mstpTreePortVarSet(tree, port, MSTP_VAR_STATIC_MEMBER, 1);
}

}  // namespace

uint32_t mstpTreeVlanPortsApply(uint32_t tree)
{
    if (mstpTreeGet(tree) == nullptr)
        return 0;
    const uint32_t stpIndex = mstpTreeStpIndexGet(tree);
    const switchPortMapT all = allPorts_f(tree);
    switchStpAddPorts(stpIndex, 0, &all);
    for (uint32_t vid = mstpTreeVidNext(tree, 0); vid != 0; vid = mstpTreeVidNext(tree, vid)) {
        // Most VIDs of the CIST have no VLAN: the table by VID says so at once.
        if (vlanGetVlanPt(vid) == nullptr)
            continue;
        vlanKeyT key{};
        key.vid = vid;
        if (vlanIsStatic(&key) == 0)
            continue;
        switchPortMapT ports{};
        vlanGetAllPorts(&key, &ports);
        switchStpAddPorts(stpIndex, vid, &ports);
        staticMembersMark_f(tree, &ports);
    }
    return 1;
}

uint32_t mstpAllTreesVlanPortsApply()
{
    uint32_t ids[MSTP_MSTI_MAX + 1];
    const uint32_t count = mstpTreeIdsCollect(ids);
    for (uint32_t n = 0; n < count; ++n)
        mstpTreeVlanPortsApply(ids[n]);
    return 1;
}
