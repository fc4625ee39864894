// The tree port variables by name for the machines' setters, and the port
// predicates over the CIST and the MSTIs that the transmit machine reads.
#include <cstddef>

#include "mstpint.h"

namespace {

// By mstpVarT, the offset of the variable in mstpTreePortVarsT.
constexpr size_t VAR_OFFSETS[MSTP_VAR_COUNT] = {
    offsetof(mstpTreePortVarsT, forward),       offsetof(mstpTreePortVarsT, forwarding),
    offsetof(mstpTreePortVarsT, infoIs),        offsetof(mstpTreePortVarsT, learn),
    offsetof(mstpTreePortVarsT, learning),      offsetof(mstpTreePortVarsT, proposed),
    offsetof(mstpTreePortVarsT, proposing),     offsetof(mstpTreePortVarsT, rcvdTc),
    offsetof(mstpTreePortVarsT, reRoot),        offsetof(mstpTreePortVarsT, reselect),
    offsetof(mstpTreePortVarsT, selected),      offsetof(mstpTreePortVarsT, tcProp),
    offsetof(mstpTreePortVarsT, updtInfo),      offsetof(mstpTreePortVarsT, fdWhile),
    offsetof(mstpTreePortVarsT, rbWhile),       offsetof(mstpTreePortVarsT, rcvdInfoWhile),
    offsetof(mstpTreePortVarsT, rrWhile),       offsetof(mstpTreePortVarsT, tcWhile),
    offsetof(mstpTreePortVarsT, agreed),        offsetof(mstpTreePortVarsT, rcvdInfo),
    offsetof(mstpTreePortVarsT, role),          offsetof(mstpTreePortVarsT, selectedRole),
    offsetof(mstpTreePortVarsT, sync),          offsetof(mstpTreePortVarsT, synced),
    offsetof(mstpTreePortVarsT, agree),         offsetof(mstpTreePortVarsT, rcvdMsg),
    offsetof(mstpTreePortVarsT, staticMember),
};

void varPut_f(mstpTreePortVarsT *vars, mstpVarT var, uint32_t value)
{
    *reinterpret_cast<uint32_t *>(reinterpret_cast<uint8_t *>(vars) + VAR_OFFSETS[var]) = value;
}

bool rootTcWhile_f(const mstpTreePortVarsT &v)
{
    return v.role == MSTP_ROLE_ROOT && v.tcWhile != 0;
}
bool rootSelected_f(const mstpTreePortVarsT &v)
{
    return v.role == MSTP_ROLE_ROOT && v.selected != 0 && v.updtInfo == 0;
}
bool root_f(const mstpTreePortVarsT &v)
{
    return v.role == MSTP_ROLE_ROOT;
}
bool designatedSelected_f(const mstpTreePortVarsT &v)
{
    return v.role == MSTP_ROLE_DESIGNATED && v.selected != 0 && v.updtInfo == 0;
}
bool designated_f(const mstpTreePortVarsT &v)
{
    return v.role == MSTP_ROLE_DESIGNATED;
}

uint32_t cist_f(absPortNumT port, bool (*test)(const mstpTreePortVarsT &))
{
    const mstpTreePortVarsT *vars = mstpTreePortVarsGet(MSTP_CIST_ID, port);
    return vars != nullptr && test(*vars) ? 1 : 0;
}

uint32_t anyMsti_f(absPortNumT port, bool (*test)(const mstpTreePortVarsT &))
{
    if (port >= MSTP_PORTS_MAX)
        return 0;
    for (const mstpTreeT *msti = mstpMstiNext(nullptr); msti != nullptr; msti = mstpMstiNext(msti)) {
        const mstpTreePortT *treePort = msti->ports[port];
        if (treePort != nullptr && test(treePort->vars))
            return 1;
    }
    return 0;
}

}  // namespace

uint32_t mstpTreePortVarSet(uint32_t tree, absPortNumT port, mstpVarT var, uint32_t value)
{
    mstpTreePortVarsT *vars = mstpTreePortVarsGet(tree, port);
    if (vars == nullptr || var >= MSTP_VAR_COUNT)
        return 0;
    varPut_f(vars, var, value);
    return 1;
}

uint32_t mstpPortVarSetAllTrees(absPortNumT port, mstpVarT var, uint32_t value)
{
    if (mstpTreePortVarSet(MSTP_CIST_ID, port, var, value) == 0)
        return 0;
    for (mstpTreeT *msti = mstpMstiNext(nullptr); msti != nullptr; msti = mstpMstiNext(msti)) {
        if (mstpTreePortT *treePort = msti->ports[port]; treePort != nullptr)
            varPut_f(&treePort->vars, var, value);
    }
    return 1;
}

uint32_t mstpCistRootTcWhile(absPortNumT port)
{
    return cist_f(port, rootTcWhile_f);
}
uint32_t mstpCistRootSelected(absPortNumT port)
{
    return cist_f(port, rootSelected_f);
}
uint32_t mstpCistRoot(absPortNumT port)
{
    return cist_f(port, root_f);
}
uint32_t mstpCistDesignatedSelected(absPortNumT port)
{
    return cist_f(port, designatedSelected_f);
}
uint32_t mstpCistDesignated(absPortNumT port)
{
    return cist_f(port, designated_f);
}
uint32_t mstpMstiRootTcWhile(absPortNumT port)
{
    return anyMsti_f(port, rootTcWhile_f);
}
uint32_t mstpMstiRootSelected(absPortNumT port)
{
    return anyMsti_f(port, rootSelected_f);
}
uint32_t mstpMstiRoot(absPortNumT port)
{
    return anyMsti_f(port, root_f);
}
uint32_t mstpMstiDesignatedSelected(absPortNumT port)
{
    return anyMsti_f(port, designatedSelected_f);
}
uint32_t mstpMstiDesignated(absPortNumT port)
{
    return anyMsti_f(port, designated_f);
}
