// Port Protocol Migration: whether a port sends RST/MST BPDUs or 802.1D
// Configuration BPDUs, from what its neighbour sends and the force version.
#include "mstpint.h"
#include "mstpmachint.h"

namespace {

constexpr uint32_t MIGRATE_TIME = 3;  // seconds of mdelayWhile

bool stpCompatible_f()
{
    return mstpForceVersionGet() < MSTP_FORCE_RSTP;
}

// Something was heard while the migration delay runs: the Sending states
// stay where they are and forget it.
bool heardDuringDelay_f(const mstpPortT &p)
{
    return p.mdelayWhile != 0 && (p.rcvdSTP != 0 || p.rcvdRSTP != 0);
}

constexpr mstpPortMachineT PPM = {MSTP_PPM_INIT, mstpPpmEnter, mstpPpmTransition};

}  // namespace

uint32_t mstpPpmEnter(absPortNumT port, uint32_t state)
{
    mstpPortT *p = mstpPortGet(port);
    if (p == nullptr || mstpStateMachine(state) != MSTP_MACH_PPM || mstpStateIndex(state) == 0 ||
        mstpStateIndex(state) > MSTP_PPM_STATES)
        return 0;
    p->ppmState = state;
    mstpDebugStateLine(MSTP_CIST_ID, port, state);
    switch (state) {
    case MSTP_PPM_INIT:
        p->initPm = 1;
        p->mcheck = 0;
        break;
    case MSTP_PPM_SEND_RSTP:
        p->mdelayWhile = MIGRATE_TIME;
        p->mcheck = 0;
        p->initPm = 0;
        p->sendRSTP = 1;
        break;
    case MSTP_PPM_SENDING_RSTP:
    case MSTP_PPM_SENDING_STP:
        p->rcvdRSTP = 0;
        p->rcvdSTP = 0;
        break;
    default:  // Send STP
        p->mdelayWhile = MIGRATE_TIME;
        p->sendRSTP = 0;
        p->initPm = 0;
        break;
    }
    return 0;
}

uint32_t mstpPpmTransition(absPortNumT port)
{
    const mstpPortT *p = mstpPortGet(port);
    if (p == nullptr || mstpBeginGet() != 0)
        return MSTP_PPM_NONE;
    if (p->portEnabled == 0 && p->initPm == 0)
        return MSTP_PPM_INIT;
    switch (p->ppmState) {
    case MSTP_PPM_NONE:
        return MSTP_PPM_INIT;
    case MSTP_PPM_INIT:
        if (p->portEnabled == 0)
            return MSTP_PPM_NONE;
        return stpCompatible_f() ? MSTP_PPM_SEND_STP : MSTP_PPM_SEND_RSTP;
    case MSTP_PPM_SEND_RSTP:
        return MSTP_PPM_SENDING_RSTP;
    case MSTP_PPM_SENDING_RSTP:
        if (heardDuringDelay_f(*p))
            return MSTP_PPM_SENDING_RSTP;
        if (p->mcheck != 0)
            return MSTP_PPM_SEND_RSTP;
        if ((p->mdelayWhile == 0 && p->rcvdSTP != 0) || stpCompatible_f())
            return MSTP_PPM_SEND_STP;
        return MSTP_PPM_NONE;
    case MSTP_PPM_SEND_STP:
        return MSTP_PPM_SENDING_STP;
    case MSTP_PPM_SENDING_STP:
        if (heardDuringDelay_f(*p))
            return MSTP_PPM_SENDING_STP;
        if (p->mcheck != 0 || (p->mdelayWhile == 0 && p->rcvdRSTP != 0))
            return MSTP_PPM_SEND_RSTP;
        return MSTP_PPM_NONE;
    default:
        return MSTP_PPM_NONE;
    }
}

uint32_t mstpPpmRun(absPortNumT port)
{
    return mstpPortMachineRun(port, PPM);
}
