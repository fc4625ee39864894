// Port Information, per tree port: takes the information of a received
// message in (superior, repeated, an agreement from a root port or other),
// ages it out, and replaces it with the bridge's own when role selection
// makes the port designated.
#include "mstpmachint.h"
#include "mstptreeint.h"

namespace {

// A message is pending for the tree port: for an MSTI only once the CIST
// has taken its part of the BPDU.
bool messagePending_f(uint32_t treeId, const mstpTreePortT *tp)
{
    if (tp->vars.rcvdMsg == 0)
        return false;
    if (treeId == MSTP_CIST_ID)
        return true;
    const mstpTreePortT *cist = mstpCistPortGet(tp->port);
    return cist == nullptr || cist->vars.rcvdMsg == 0;
}

// No update is pending that must go before a received message.
bool updateClear_f(uint32_t treeId, const mstpTreePortT *tp)
{
    if (tp->vars.updtInfo != 0)
        return false;
    if (treeId == MSTP_CIST_ID)
        return true;
    const mstpTreePortT *cist = mstpCistPortGet(tp->port);
    return cist != nullptr && cist->vars.selected != 0 && cist->vars.updtInfo == 0;
}

void newInfoSet_f(uint32_t treeId, absPortNumT port)
{
    mstpPortT *record = mstpPortGet(port);
    if (treeId == MSTP_CIST_ID)
        record->newInfo = 1;
    else
        record->newInfoMsti = 1;
}

}  // namespace

uint32_t mstpPimEnter(uint32_t treeId, absPortNumT port, uint32_t state)
{
    mstpTreePortT *tp = mstpTreePortCtxGet(treeId, port).treePort;
    if (tp == nullptr || mstpStateMachine(state) != MSTP_MACH_PIM || mstpStateIndex(state) == 0 ||
        mstpStateIndex(state) > MSTP_PIM_STATES)
        return 0;
    mstpPortT *record = mstpPortGet(port);
    mstpTreePortVarsT &v = tp->vars;
    v.pimState = state;
    mstpDebugStateLine(treeId, port, state);
    switch (state) {
    case MSTP_PIM_DISABLED:
        v.rcvdMsg = v.proposing = v.proposed = v.agree = v.agreed = 0;
        v.rcvdInfoWhile = 0;
        v.infoIs = MSTP_INFO_DISABLED;
        v.reselect = 1;
        v.selected = 0;
        return MSTP_BIT_PRS | MSTP_BIT_PRT;
    case MSTP_PIM_AGED:
        v.infoIs = MSTP_INFO_AGED;
        v.reselect = 1;
        v.selected = 0;
        return MSTP_BIT_PRS;
    case MSTP_PIM_UPDATE:
        v.proposing = v.proposed = 0;
        v.synced = 0;
        v.agreed = v.agreed != 0 && mstpBetterOrSameInfo(treeId, port, MSTP_INFO_MINE) != 0 ? 1 : 0;
        tp->portPriorityVector = tp->designatedPriority;
        tp->portTimes = tp->designatedTimes;
        v.updtInfo = 0;
        v.infoIs = MSTP_INFO_MINE;
        newInfoSet_f(treeId, port);
        return MSTP_BIT_PTX | MSTP_BIT_PRS | MSTP_BIT_PRT;
    case MSTP_PIM_CURRENT:
        return 0;
    case MSTP_PIM_OTHER:
        v.rcvdMsg = 0;
        return 0;
    case MSTP_PIM_SUPERIOR_DESIGNATED:
        record->infoInternal = record->rcvdInternal;
        v.proposing = 0;
        mstpRecordProposal(treeId, port);
        v.agree = v.agree != 0 && mstpBetterOrSameInfo(treeId, port, MSTP_INFO_RECEIVED) != 0 ? 1 : 0;
        mstpRecordAgreement(treeId, port);
        v.synced = v.synced != 0 && v.agreed != 0 ? 1 : 0;
        tp->portPriorityVector = tp->messagePriority;
        tp->portTimes = tp->messageTimes;
        mstpUpdtRcvdInfoWhile(treeId, port);
        v.infoIs = MSTP_INFO_RECEIVED;
        v.reselect = 1;
        v.selected = 0;
        v.rcvdMsg = 0;
        return MSTP_BIT_PRS | MSTP_BIT_PRT;
    case MSTP_PIM_REPEATED_DESIGNATED: {
        // The same information from the other side of a region's boundary
        // that moved (a changed VLAN map or name) changes what the port is
        // to every MSTI: its roles are selected again.
        const bool moved = record->infoInternal != record->rcvdInternal;
        record->infoInternal = record->rcvdInternal;
        mstpRecordProposal(treeId, port);
        mstpRecordAgreement(treeId, port);
        mstpUpdtRcvdInfoWhile(treeId, port);
        v.rcvdMsg = 0;
        if (!moved)
            return MSTP_BIT_PRT;
        v.reselect = 1;
        v.selected = 0;
        return MSTP_BIT_PRS | MSTP_BIT_PRT;
    }
    case MSTP_PIM_ROOT:
        mstpRecordAgreement(treeId, port);
        v.rcvdMsg = 0;
        return MSTP_BIT_PRT;
    case MSTP_PIM_RECEIVE:
        v.rcvdInfo = mstpRcvInfo(treeId, port);
        mstpRecordMastered(port);
        return 0;
    default:
        return 0;
    }
}

uint32_t mstpPimTransition(uint32_t treeId, absPortNumT port)
{
    const mstpTreePortT *tp = mstpTreePortCtxGet(treeId, port).treePort;
    if (tp == nullptr)
        return MSTP_PIM_NONE;
    const mstpTreePortVarsT &v = tp->vars;
    if (mstpBeginGet() != 0)
        return MSTP_PIM_NONE;
    if (v.portEnabled == 0 && v.infoIs != MSTP_INFO_DISABLED)
        return MSTP_PIM_DISABLED;
    switch (v.pimState) {
    case MSTP_PIM_NONE:
        return MSTP_PIM_DISABLED;
    case MSTP_PIM_DISABLED:
        if (v.portEnabled != 0)
            return MSTP_PIM_AGED;
        return v.rcvdMsg != 0 ? MSTP_PIM_DISABLED : MSTP_PIM_NONE;
    case MSTP_PIM_AGED:
        return v.selected != 0 && v.updtInfo != 0 ? MSTP_PIM_UPDATE : MSTP_PIM_NONE;
    case MSTP_PIM_UPDATE:
    case MSTP_PIM_SUPERIOR_DESIGNATED:
    case MSTP_PIM_REPEATED_DESIGNATED:
    case MSTP_PIM_ROOT:
    case MSTP_PIM_OTHER:
        return MSTP_PIM_CURRENT;
    case MSTP_PIM_CURRENT: {
        if (v.selected != 0 && v.updtInfo != 0)
            return MSTP_PIM_UPDATE;
        const bool pending = messagePending_f(treeId, tp);
        if (v.infoIs == MSTP_INFO_RECEIVED && v.rcvdInfoWhile == 0 && v.updtInfo == 0 && !pending)
            return MSTP_PIM_AGED;
        return pending && updateClear_f(treeId, tp) ? MSTP_PIM_RECEIVE : MSTP_PIM_NONE;
    }
    case MSTP_PIM_RECEIVE:
        switch (v.rcvdInfo) {
        case MSTP_RCVD_SUPERIOR_DESIGNATED:
            return MSTP_PIM_SUPERIOR_DESIGNATED;
        case MSTP_RCVD_REPEATED_DESIGNATED:
            return MSTP_PIM_REPEATED_DESIGNATED;
        case MSTP_RCVD_ROOT:
            return MSTP_PIM_ROOT;
        default:
            return MSTP_PIM_OTHER;
        }
    default:
        return MSTP_PIM_NONE;
    }
}

uint32_t mstpPimRun(uint32_t treeId, absPortNumT port)
{
    return mstpTreeMachineStep(treeId, port, MSTP_PIM_DISABLED, mstpPimEnter, mstpPimTransition);
}
