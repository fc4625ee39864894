// Port Transmit: the periodic and the event-driven BPDUs of a port, at
// most MSTP_TX_HOLD_COUNT in each second, of the kind PPM chose.
#include "mstpbpduint.h"
#include "mstpint.h"
#include "mstpmachint.h"

namespace {

// The hello timer restarts from the CIST root times' hello time. A peer's
// hello time of 0 would give a timer that is always due: the port would
// step between Idle and Periodic and never send, so it counts as 1.
uint32_t helloTime_f()
{
    const mstpTimesT *root = mstpTreeTimesGet(MSTP_CIST_ID, MSTP_KIND_ROOT);
    return root != nullptr && root->helloTime != 0 ? root->helloTime : 1;
}

// Information to send on a port that is a selected, up-to-date Root or
// Designated port of the tree it is for.
bool rstpDue_f(const mstpPortT &p, absPortNumT port)
{
    if (p.newInfo != 0 && (mstpCistRootSelected(port) != 0 || mstpCistDesignatedSelected(port) != 0))
        return true;
    return p.newInfoMsti != 0 && (mstpMstiRootSelected(port) != 0 || mstpMstiDesignatedSelected(port) != 0);
}

constexpr mstpPortMachineT PTX = {MSTP_PTX_INIT, mstpPtxEnter, mstpPtxTransition};

}  // namespace

uint32_t mstpPtxEnter(absPortNumT port, uint32_t state)
{
    mstpPortT *p = mstpPortGet(port);
    if (p == nullptr || mstpStateMachine(state) != MSTP_MACH_PTX || mstpStateIndex(state) == 0 ||
        mstpStateIndex(state) > MSTP_PTX_STATES)
        return 0;
    p->ptxState = state;
    mstpDebugStateLine(MSTP_CIST_ID, port, state);
    switch (state) {
    case MSTP_PTX_INIT:
        p->newInfo = 0;
        p->newInfoMsti = 0;
        p->helloWhen = 0;
        p->txCount = 0;
        break;
    case MSTP_PTX_PERIODIC:
        if (mstpCistDesignated(port) != 0 || mstpCistRootTcWhile(port) != 0)
            p->newInfo = 1;
        if (mstpMstiDesignated(port) != 0 || mstpMstiRootTcWhile(port) != 0)
            p->newInfoMsti = 1;
        p->helloWhen = helloTime_f();
        break;
    case MSTP_PTX_CONFIG:
        p->newInfo = 0;
        p->newInfoMsti = 0;
        mstpTxConfig(port);
        ++p->txCount;
        p->tcAck = 0;
        break;
    case MSTP_PTX_TCN:
        p->newInfo = 0;
        p->newInfoMsti = 0;
        mstpTxTcn(port);
        ++p->txCount;
        break;
    case MSTP_PTX_RSTP:
        p->newInfo = 0;
        p->newInfoMsti = 0;
        if (mstpTxMstp(port) != 0)
            ++p->txCount;
        p->tcAck = 0;
        break;
    default:  // Idle
        break;
    }
    return 0;
}

uint32_t mstpPtxTransition(absPortNumT port)
{
    const mstpPortT *p = mstpPortGet(port);
    if (p == nullptr || mstpBeginGet() != 0)
        return MSTP_PTX_NONE;
    switch (p->ptxState) {
    case MSTP_PTX_INIT:
    case MSTP_PTX_PERIODIC:
    case MSTP_PTX_CONFIG:
    case MSTP_PTX_TCN:
    case MSTP_PTX_RSTP:
        return MSTP_PTX_IDLE;
    case MSTP_PTX_IDLE:
        break;
    default:
        return MSTP_PTX_NONE;
    }
    if (p->helloWhen == 0)
        return MSTP_PTX_PERIODIC;
    if (p->txCount >= MSTP_TX_HOLD_COUNT)
        return MSTP_PTX_NONE;
    if (p->sendRSTP != 0)
        return rstpDue_f(*p, port) ? MSTP_PTX_RSTP : MSTP_PTX_NONE;
    if (p->newInfo == 0)
        return MSTP_PTX_NONE;
    if (mstpCistRootSelected(port) != 0)
        return MSTP_PTX_TCN;
    if (mstpCistDesignatedSelected(port) != 0)
        return MSTP_PTX_CONFIG;
    return MSTP_PTX_NONE;
}

uint32_t mstpPtxRun(absPortNumT port)
{
    return mstpPortMachineRun(port, PTX);
}
