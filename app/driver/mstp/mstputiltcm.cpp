// Topology Change, per tree port: a port that starts forwarding, or hears
// of a change, flushes the addresses learnt on the tree's other ports and
// announces the change for as long as its tcWhile runs; on the CIST it also
// answers and raises the topology-change notifications of 802.1D bridges.
#include "mstpmachint.h"
#include "mstptreeint.h"
#include "swiprimflush.h"
#include "switrunk.h"

namespace {

// tcWhile starts (counting a change of the tree) unless it runs already; a
// port that sends RSTP has the change to tell at once.
void newTcWhile_f(uint32_t treeId, const mstpTreePortCtxT &c)
{
    mstpTreePortVarsT &v = c.treePort->vars;
    if (v.tcWhile != 0)
        return;
    mstpTreeTopologyChangeSet(treeId);
    const mstpTreePortT *cist = mstpCistPortGet(c.treePort->port);
    if (c.record->sendRSTP != 0 && c.record->operPointToPointMAC != 0 && cist != nullptr) {
        v.tcWhile = 2u * cist->portTimes.helloTime;
    } else {
        const mstpTimesT &root = mstpBridge_g.cist.rootTimes;
        v.tcWhile = static_cast<uint32_t>(root.maxAge) + root.forwardDelay;
    }
    if (c.record->sendRSTP == 0)
        return;
    if (treeId == MSTP_CIST_ID)
        c.record->newInfo = 1;
    else
        c.record->newInfoMsti = 1;
}

// tcProp on every other port of the tree, whose TCMs then run.
void tcPropOthers_f(uint32_t treeId, const mstpTreePortCtxT &c)
{
    for (absPortNumT port = 0; port < MSTP_PORTS_MAX; ++port) {
        mstpTreePortT *tp = mstpTreePortOf(c.tree, port);
        if (tp != nullptr && tp != c.treePort)
            tp->vars.tcProp = 1;
    }
    mstpMachinesRunAllPortsExcept(treeId, MSTP_BIT_TCM, c.treePort->port);
}

// A non-master trunk member flushes with its master while the master's TCM
// is active in the tree.
bool trunkMemberFlushes_f(uint32_t treeId, const mstpTreePortCtxT &c)
{
    const absPortNumT port = c.treePort->port;
    if ((c.record->disableReasons & MSTP_REASON_NON_MASTER) == 0 || switchPortIsLinkUp(port) == 0)
        return false;
    absPortNumT master = port;
    if (switchPortGetTrunkMasterPort(port, &master) == 0)
        return false;
    const mstpTreePortT *masterPort = mstpTreePortGet(treeId, master);
    return master != port && masterPort != nullptr && masterPort->vars.tcmState == MSTP_TCM_ACTIVE;
}

bool active_f(const mstpTreePortCtxT &c)
{
    return mstpRoleForwards(c.treePort->vars.role) && c.record->operEdge == 0;
}

}  // namespace

void mstpPortFlush(absPortNumT port)
{
    const mstpPortT *record = mstpPortGet(port);
    if (record == nullptr || record->operEdge != 0)
        return;
    switchStpDeleteFDBPerPort(port);
    switchMacDeleteAllByTrunk(port, 0);
}

uint32_t mstpTcmEnter(uint32_t treeId, absPortNumT port, uint32_t state)
{
    const mstpTreePortCtxT c = mstpTreePortCtxGet(treeId, port);
    if (c.tree == nullptr || mstpStateMachine(state) != MSTP_MACH_TCM || mstpStateIndex(state) == 0 ||
        mstpStateIndex(state) > MSTP_TCM_STATES)
        return 0;
    mstpTreePortVarsT &v = c.treePort->vars;
    const bool cist = treeId == MSTP_CIST_ID;
    v.tcmState = state;
    mstpDebugStateLine(treeId, port, state);
    switch (state) {
    case MSTP_TCM_INIT:
        if (!(mstpBeginGet() != 0 && cist))
            mstpPortFlush(port);
        v.tcWhile = 0;
        if (cist)
            c.record->tcAck = 0;
        mstpTreeTopologyChangeFlagClear(treeId);
        return MSTP_BIT_PTX;
    case MSTP_TCM_INACTIVE:
        if (cist)
            c.record->rcvdTcn = c.record->rcvdTcAck = 0;
        v.rcvdTc = 0;
        if (v.tcProp != 0 && trunkMemberFlushes_f(treeId, c))
            mstpPortFlush(port);
        v.tcProp = 0;
        return 0;
    case MSTP_TCM_DETECTED:
        newTcWhile_f(treeId, c);
        tcPropOthers_f(treeId, c);
        return MSTP_BIT_PTX;
    case MSTP_TCM_NOTIFIED_TCN:
        newTcWhile_f(treeId, c);
        return MSTP_BIT_PTX;
    case MSTP_TCM_NOTIFIED_TC: {
        uint32_t bits = 0;
        if (cist) {
            c.record->rcvdTcn = 0;
            if (v.role == MSTP_ROLE_DESIGNATED) {
                c.record->tcAck = 1;
                bits = MSTP_BIT_PTX;
            }
        }
        v.rcvdTc = 0;
        tcPropOthers_f(treeId, c);
        return bits;
    }
    case MSTP_TCM_PROPAGATING:
        newTcWhile_f(treeId, c);
        mstpPortFlush(port);
        v.tcProp = 0;
        return MSTP_BIT_PTX;
    case MSTP_TCM_ACKNOWLEDGED:
        v.tcWhile = 0;
        c.record->rcvdTcAck = 0;
        mstpTreeTopologyChangeFlagClear(treeId);
        return MSTP_BIT_PTX;
    case MSTP_TCM_ACTIVE:
        return 0;
    default:
        return 0;
    }
}

uint32_t mstpTcmTransition(uint32_t treeId, absPortNumT port)
{
    const mstpTreePortCtxT c = mstpTreePortCtxGet(treeId, port);
    if (c.tree == nullptr || mstpBeginGet() != 0)
        return MSTP_TCM_NONE;
    const mstpTreePortVarsT &v = c.treePort->vars;
    const bool cist = treeId == MSTP_CIST_ID;
    const bool rcvdTcn = cist && c.record->rcvdTcn != 0;
    const bool rcvdTcAck = cist && c.record->rcvdTcAck != 0;
    switch (v.tcmState) {
    case MSTP_TCM_NONE:
        return MSTP_TCM_INIT;
    case MSTP_TCM_INIT:
        return MSTP_TCM_INACTIVE;
    case MSTP_TCM_INACTIVE:
        if (active_f(c) && v.forward != 0)
            return MSTP_TCM_DETECTED;
        if (v.rcvdTc != 0 || rcvdTcn || rcvdTcAck || v.tcProp != 0)
            return MSTP_TCM_INACTIVE;
        return MSTP_TCM_NONE;
    case MSTP_TCM_DETECTED:
    case MSTP_TCM_NOTIFIED_TC:
    case MSTP_TCM_PROPAGATING:
    case MSTP_TCM_ACKNOWLEDGED:
        return MSTP_TCM_ACTIVE;
    case MSTP_TCM_NOTIFIED_TCN:
        return MSTP_TCM_NOTIFIED_TC;
    case MSTP_TCM_ACTIVE:
        if (!active_f(c))
            return MSTP_TCM_INIT;
        if (rcvdTcn)
            return MSTP_TCM_NOTIFIED_TCN;
        if (v.rcvdTc != 0)
            return MSTP_TCM_NOTIFIED_TC;
        if (v.tcProp != 0)
            return MSTP_TCM_PROPAGATING;
        if (rcvdTcAck)
            return MSTP_TCM_ACKNOWLEDGED;
        return MSTP_TCM_NONE;
    default:
        return MSTP_TCM_NONE;
    }
}

uint32_t mstpTcmRun(uint32_t treeId, absPortNumT port)
{
    return mstpTreeMachineStep(treeId, port, MSTP_TCM_INIT, mstpTcmEnter, mstpTcmTransition);
}
