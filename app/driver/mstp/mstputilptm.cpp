// Port Timers: once a second each port counts down its own timers and
// those of its tree ports, and runs the machines the expiries concern.
#include "mstpint.h"
#include "mstpmachint.h"

namespace {

// Decrements a running timer; true when it was running.
bool countDown_f(uint32_t *timer)
{
    if (*timer == 0)
        return false;
    --*timer;
    return true;
}

// The port record's timers. A port held back by the transmit hold count
// with information still to send may send again once the count drops.
uint32_t portTimers_f(mstpPortT *p)
{
    uint32_t bits = 0;
    if (countDown_f(&p->helloWhen) && p->helloWhen == 0)
        bits |= MSTP_BIT_PTX;
    countDown_f(&p->mdelayWhile);
    const bool held = p->txCount >= MSTP_TX_HOLD_COUNT;
    if (countDown_f(&p->txCount) && held && (p->newInfo != 0 || p->newInfoMsti != 0))
        bits |= MSTP_BIT_PTX;
    return bits;
}

// A tree port's timers, and the machines their expiry concerns.
uint32_t treePortTimers_f(uint32_t treeId, mstpTreePortVarsT *v)
{
    uint32_t bits = 0;
    if (countDown_f(&v->tcWhile) && v->tcWhile == 0)
        mstpTreeTopologyChangeFlagClear(treeId);
    if (countDown_f(&v->fdWhile))
        bits |= MSTP_BIT_PRT;
    if (countDown_f(&v->rcvdInfoWhile) && v->rcvdInfoWhile == 0)
        bits |= MSTP_BIT_PIM;
    if (countDown_f(&v->rrWhile))
        bits |= MSTP_BIT_PRT;
    if (countDown_f(&v->rbWhile))
        bits |= MSTP_BIT_PRT;
    return bits;
}

void treeTick_f(uint32_t treeId, absPortNumT port, uint32_t bits)
{
    mstpTreePortVarsT *v = mstpTreePortVarsGet(treeId, port);
    if (v == nullptr)
        return;
    bits |= treePortTimers_f(treeId, v);
    if (bits != 0)
        mstpMachinesRun(treeId, port, bits);
}

}  // namespace

void mstpPtmTick(uintptr_t argument)
{
    const auto port = static_cast<absPortNumT>(argument);
    mstpPortT *p = mstpPortGet(port);
    if (p == nullptr)
        return;
    mstpDebugStateLine(MSTP_CIST_ID, port, MSTP_PTM_TICK);
    if (mstpBeginGet() == 0) {
        treeTick_f(MSTP_CIST_ID, port, portTimers_f(p));
        if (mstpBridge_g.mstiList != nullptr) {
            utlListIterT it{};
            for (utlListIterInit(&it, mstpBridge_g.mstiList); utlListIterValid(&it);) {
                const auto *msti = reinterpret_cast<const mstpTreeT *>(utlListIterGet(&it));
                treeTick_f(msti->mstiId, port, 0);
            }
        }
    }
    utlTimerStart(&p->portTimer);
}
