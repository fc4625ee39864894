// One external state set on many tree ports at once: a port in every tree
// (the CIST first), every port of a tree, every port of every tree.
#include "mstpint.h"
#include "mstpsvcint.h"
#include "mstptreeint.h"

uint32_t mstpPortStateAllTreesApply(absPortNumT port, uint32_t state)
{
    if (mstpEnabledGet() == 0 || !mstpPortValid(port))
        return 0;
    uint32_t ids[MSTP_MSTI_MAX + 1];
    const uint32_t count = mstpTreeIdsCollect(ids);
    for (uint32_t n = 0; n < count; ++n)
        mstpPortStateApply(ids[n], port, state);
    return 1;
}

uint32_t mstpTreeStateAllPortsApply(uint32_t tree, uint32_t state)
{
    if (mstpEnabledGet() == 0 || mstpTreeGet(tree) == nullptr)
        return 0;
    for (absPortNumT port = 0; port < MSTP_PORTS_MAX; ++port)
        if (mstpPortValid(port))
            mstpPortStateApply(tree, port, state);
    return 1;
}

uint32_t mstpAllTreesStateApply(uint32_t state)
{
    if (mstpEnabledGet() == 0)
        return 0;
    uint32_t ids[MSTP_MSTI_MAX + 1];
    const uint32_t count = mstpTreeIdsCollect(ids);
    for (uint32_t n = 0; n < count; ++n)
        mstpTreeStateAllPortsApply(ids[n], state);
    return 1;
}
