// The machine scheduler: runs the machines named by a bit set for one tree
// and port in a fixed pass order until no machine is left to run, with the
// role-selection and transmit gates; its all-ports and all-trees forms; and
// the run operation the port machines share.
#include "mstpint.h"
#include "mstpmachint.h"

namespace {

// A tree and port the machines can run on: the tree, its tree port and the
// port record all exist.
bool runnable_f(uint32_t treeId, absPortNumT port)
{
    return mstpPortGet(port) != nullptr && mstpTreePortGet(treeId, port) != nullptr;
}

// One pass in the scheduler's order; each bit is cleared before its machine
// runs and the bits the machine returns are added.
uint32_t pass_f(uint32_t treeId, absPortNumT port, uint32_t bits)
{
    if ((bits & MSTP_BIT_PRX) != 0) {
        bits &= ~MSTP_BIT_PRX;
        bits |= mstpPrxRun(port);
    }
    if ((bits & MSTP_BIT_PIM) != 0) {
        bits &= ~MSTP_BIT_PIM;
        bits |= mstpPimRun(treeId, port);
    }
    if ((bits & MSTP_BIT_TCM) != 0) {
        bits &= ~MSTP_BIT_TCM;
        bits |= mstpTcmRun(treeId, port);
    }
    if ((bits & MSTP_BIT_PPM) != 0) {
        bits &= ~MSTP_BIT_PPM;
        bits |= mstpPpmRun(port);
    }
    if ((bits & MSTP_BIT_PRS) != 0) {
        bits &= ~MSTP_BIT_PRS;
        if (mstpRoleSelectionGateGet() == 1)
            bits |= mstpPrsRun(treeId);
    }
    if ((bits & MSTP_BIT_PRT) != 0) {
        bits &= ~MSTP_BIT_PRT;
        bits |= mstpPrtRun(treeId, port);
    }
    if ((bits & MSTP_BIT_PST) != 0) {
        bits &= ~MSTP_BIT_PST;
        bits |= mstpPstRun(treeId, port);
    }
    // Transmission waits until every other machine has settled.
    if (bits == MSTP_BIT_PTX) {
        bits = 0;
        if (mstpTransmitGateGet() == 1)
            bits |= mstpPtxRun(port);
    }
    return bits;
}

}  // namespace

uint32_t mstpMachinesRun(uint32_t treeId, absPortNumT port, uint32_t bits)
{
    if (!runnable_f(treeId, port))
        return 0;
    for (uint32_t passes = 0; bits != 0 && bits <= MSTP_BITS_MAX && passes < MSTP_RUN_PASSES_MAX; ++passes)
        bits = pass_f(treeId, port, bits);
    return 1;
}

uint32_t mstpMachinesRunAllPortsExcept(uint32_t treeId, uint32_t bits, absPortNumT skipPort)
{
    if (mstpTreeGet(treeId) == nullptr)
        return 0;
    for (absPortNumT port = 0; port < MSTP_PORTS_MAX; ++port) {
        if (port != skipPort && mstpPortValid(port))
            mstpMachinesRun(treeId, port, bits);
    }
    return 1;
}

uint32_t mstpMachinesRunAllPorts(uint32_t treeId, uint32_t bits)
{
    return mstpMachinesRunAllPortsExcept(treeId, bits, MSTP_PORTS_MAX);
}

uint32_t mstpMachinesRunAllTrees(absPortNumT port, uint32_t bits)
{
    if (!mstpPortValid(port))
        return 0;
    mstpMachinesRun(MSTP_CIST_ID, port, bits);
    if (mstpBridge_g.mstiList == nullptr)
        return 1;
    utlListIterT it{};
    for (utlListIterInit(&it, mstpBridge_g.mstiList); utlListIterValid(&it);) {
        const auto *msti = reinterpret_cast<const mstpTreeT *>(utlListIterGet(&it));
        mstpMachinesRun(msti->mstiId, port, bits);
    }
    return 1;
}

uint32_t mstpPortMachineRun(absPortNumT port, const mstpPortMachineT &machine)
{
    mstpPortT *record = mstpPortGet(port);
    if (record == nullptr)
        return 0;
    if (mstpBeginGet() != 0)
        return machine.enter(port, machine.initialState);
    uint32_t bits = 0;
    for (uint32_t step = 0; step < MSTP_RUN_STEPS_MAX; ++step) {
        const uint32_t next = machine.transition(port);
        if (mstpStateIndex(next) == 0)
            break;
        bits |= machine.enter(port, next);
    }
    return bits;
}
