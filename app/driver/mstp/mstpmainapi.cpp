// The port-state queries other layers ask of MSTP through the spanning-tree
// services: a port's external state and forwarding in the tree of an STP
// index, a VID or a name, and the trees' forwarding maps.
#include "mstpint.h"
#include "mstpsvcint.h"

namespace {

// The variables of the port in the tree that owns the STP index, or none.
const mstpTreePortVarsT *byIndex_f(uint32_t stpIndex, absPortNumT port)
{
    uint32_t tree = 0;
    if (mstpStpIndexTreeGet(stpIndex, &tree) == 0)
        return nullptr;
    return mstpTreePortVarsGet(tree, port);
}

// The variables of the port in the tree the VID maps to, or none when that
// MSTI does not exist.
const mstpTreePortVarsT *byVid_f(uint32_t vid, absPortNumT port)
{
    return mstpTreePortVarsGet(mstpVlanMapGet(vid), port);
}

bool forwards_f(uint32_t state)
{
    return state == MSTP_STATE_FORWARDING || state == MSTP_STATE_NON_MASTER;
}

bool active_f(const mstpTreePortVarsT *vars)
{
    return vars != nullptr && (vars->externalState == MSTP_STATE_LEARNING || forwards_f(vars->externalState));
}

}  // namespace

uint32_t mstpApiMstpEnabledGet()
{
    return mstpEnabledGet();
}

uint32_t mstpApiPortStateGet(uint32_t stpIndex, absPortNumT port)
{
    const mstpTreePortVarsT *vars = byIndex_f(stpIndex, port);
    return vars != nullptr ? vars->externalState : 0;
}

uint32_t mstpApiForwardingMapUpdate(uint32_t stpIndex, absPortNumT port, uint32_t add)
{
    uint32_t tree = 0;
    if (mstpStpIndexTreeGet(stpIndex, &tree) == 0)
        return 0;
    const mstpTreePortVarsT *vars = mstpTreePortVarsGet(tree, port);
    if (vars == nullptr)
        return 0;
    if (!forwards_f(vars->externalState))
        return 1;
    switchPortMapT *map = mstpTreeForwardingMapGet(tree);
    if (add != 0)
        switchPortMapAddPort(map, port);
    else
        switchPortMapRemovePort(map, port);
    return 1;
}

uint32_t mstpApiPortForwardingGet(uint32_t stpIndex, uint32_t, absPortNumT port)
{
    const mstpTreePortVarsT *vars = byIndex_f(stpIndex, port);
    return vars != nullptr && (vars->externalState == 0 || forwards_f(vars->externalState)) ? 1 : 0;
}

uint32_t mstpApiVlanForwardingPortMapApply(uint32_t vid, switchPortMapT *map)
{
    const switchPortMapT *forwarding = mstpTreeForwardingMapGet(mstpVlanMapGet(vid));
    if (forwarding == nullptr)
        return 0;
    switchPortMapT out{};
    switchPortMapAnd(map, forwarding, &out);
    *map = out;
    return 1;
}

uint32_t mstpApiVlanPortForwardingGet(uint32_t vid, absPortNumT port)
{
    const mstpTreePortVarsT *vars = byVid_f(vid, port);
    return vars != nullptr && vars->externalState == MSTP_STATE_FORWARDING ? 1 : 0;
}

uint32_t mstpApiTreePortForwardingGet(const char *name, absPortNumT port)
{
    uint32_t tree = 0;
    if (mstpTreeNameParse(name, &tree) == 0)
        return 0;
    const mstpTreePortVarsT *vars = mstpTreePortVarsGet(tree, port);
    return vars != nullptr && forwards_f(vars->externalState) ? 1 : 0;
}

uint32_t mstpApiPortActiveGet(absPortNumT port)
{
    uint32_t ids[MSTP_MSTI_MAX + 1];
    const uint32_t count = mstpTreeIdsCollect(ids);
    for (uint32_t n = 0; n < count; ++n)
        if (active_f(mstpTreePortVarsGet(ids[n], port)))
            return 1;
    return 0;
}

uint32_t mstpApiStpIndexActiveGet(uint32_t stpIndex)
{
    uint32_t tree = 0;
    return mstpStpIndexTreeGet(stpIndex, &tree) != 0 ? mstpEnabledGet() : 0;
}
