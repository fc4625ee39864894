// Port Receive and the arrival of a BPDU: a received BPDU waits on its port
// (the trunk's master for a trunk member) as the pending BPDU until PRX
// classifies, counts and decodes it and runs the trees' machines on it, or
// drops it on a disabled port.
#include "mstpbpduint.h"
#include "mstpint.h"
#include "mstpmachint.h"
#include "mstptreeint.h"
#include "switrunk.h"
#include "utlprint.h"

namespace {

void count_f(mstpPortT *p, uint32_t index)
{
    if (index < MSTP_COUNTERS)
        ++p->counters[index];
}

void pendingFree_f(mstpPortT *p)
{
    monoAppBufferChainFree(p->pendingBpdu);
    p->pendingBpdu = nullptr;
}

// 1 when some tree of the port still holds a message it has not taken in.
bool messagePending_f(absPortNumT port)
{
    const mstpTreePortVarsT *cist = mstpTreePortVarsGet(MSTP_CIST_ID, port);
    if (cist != nullptr && cist->rcvdMsg != 0)
        return true;
    if (mstpBridge_g.mstiList == nullptr)
        return false;
    utlListIterT it{};
    for (utlListIterInit(&it, mstpBridge_g.mstiList); utlListIterValid(&it);) {
        const auto *msti = reinterpret_cast<const mstpTreeT *>(utlListIterGet(&it));
        if (msti->ports[port] != nullptr && msti->ports[port]->vars.rcvdMsg != 0)
            return true;
    }
    return false;
}

void validCount_f(mstpPortT *p, uint32_t kind)
{
    switch (kind) {
    case MSTP_BPDU_IS_MST:
        count_f(p, MSTP_CNT_RX_MST);
        break;
    case MSTP_BPDU_IS_RST:
        count_f(p, MSTP_CNT_RX_RST);
        break;
    default:
        count_f(p, MSTP_CNT_RX_CONFIG);
        break;
    }
    count_f(p, MSTP_CNT_RX_ANY);
}

// Marks a classified MST BPDU with type 4 for the decode and the trees.
void mstMark_f(switchPktT *packet)
{
    mstpBpduViewT view{};
    if (mstpBpduViewGet(packet, &view) != 0 && view.length > MSTP_BPDU_TYPE_AT)
        packet->data[(view.bpdu - view.frame) + MSTP_BPDU_TYPE_AT] = MSTP_TYPE_MST;
}

// A valid BPDU: the records take it in, then every tree of the port runs
// on it and the ports transmit once everything has settled.
void process_f(absPortNumT port, mstpPortT *p, switchPktT *packet, uint32_t kind)
{
    validCount_f(p, kind);
    if (kind == MSTP_BPDU_IS_CONFIG || kind == MSTP_BPDU_IS_TCN)
        p->rcvdSTP = 1;
    else
        p->rcvdRSTP = 1;
    if (kind == MSTP_BPDU_IS_MST)
        mstMark_f(packet);
    p->rcvdInternal = kind == MSTP_BPDU_IS_MST ? mstpBpduRegionTest(port, packet) : 0;
    mstpBpduDecode(port, packet);
    mstpBpduFlagsRecord(port, packet);
    p->rcvdBpdu = 0;
    mstpTransmitGateSet(0);
    const mstpTreePortVarsT *cist = mstpTreePortVarsGet(MSTP_CIST_ID, port);
    const uint32_t roleBefore = cist->role;
    mstpMachinesRunAllTrees(port, MSTP_BITS_RECEIVED);
    if (p->rcvdInternal == 0 && cist->role != roleBefore)
        mstpPrsMstiAllForce();
    mstpTransmitGateSet(1);
    mstpMachinesRunAllPorts(MSTP_CIST_ID, MSTP_BIT_PTX);
}

void receive_f(absPortNumT port, mstpPortT *p)
{
    switchPktT *packet = p->pendingBpdu;
    if (packet == nullptr) {
        utlPrint(MSTP_CONSOLE, "Receive called with no packet in receive state TEMPORARY MESSAGE\n\r");
        p->rcvdBpdu = 0;
        return;
    }
    mstpBpduDebugPacket(port, packet, MSTP_BPDU_IN);
    const uint32_t kind = mstpBpduClassify(port, packet);
    if ((kind & MSTP_BPDU_REJECTED) != 0) {
        count_f(p, mstpBpduRejectCounter(kind));
        count_f(p, MSTP_CNT_RX_INVALID);
        count_f(p, MSTP_CNT_RX_ANY);
        p->rcvdBpdu = 0;
    } else {
        process_f(port, p, packet, kind);
    }
    // The machines ran other ports, never this port's receive: the packet
    // is still the pending one.
    pendingFree_f(p);
}

constexpr mstpPortMachineT PRX = {MSTP_PRX_DISCARD, mstpPrxEnter, mstpPrxTransition};

}  // namespace

uint32_t mstpPendingBpduDrop(absPortNumT port)
{
    mstpPortT *p = mstpPortGet(port);
    if (p == nullptr || p->pendingBpdu == nullptr)
        return 0;
    pendingFree_f(p);
    count_f(p, MSTP_CNT_RX_DISCARD);
    count_f(p, MSTP_CNT_RX_ANY);
    return 1;
}

uint32_t mstpPrxEnter(absPortNumT port, uint32_t state)
{
    mstpPortT *p = mstpPortGet(port);
    if (p == nullptr || (state != MSTP_PRX_DISCARD && state != MSTP_PRX_RECEIVE))
        return 0;
    p->prxState = state;
    mstpDebugStateLine(MSTP_CIST_ID, port, state);
    if (state == MSTP_PRX_RECEIVE) {
        receive_f(port, p);
        return 0;
    }
    p->rcvdRSTP = 0;
    p->rcvdSTP = 0;
    p->rcvdBpdu = 0;
    mstpPortVarSetAllTrees(port, MSTP_VAR_RCVD_MSG, 0);
    mstpPendingBpduDrop(port);
    return 0;
}

uint32_t mstpPrxTransition(absPortNumT port)
{
    const mstpPortT *p = mstpPortGet(port);
    if (p == nullptr || p->rcvdBpdu == 0 || mstpBeginGet() != 0)
        return MSTP_PRX_NONE;
    switch (p->prxState) {
    case MSTP_PRX_DISCARD:
        return p->portEnabled != 0 ? MSTP_PRX_RECEIVE : MSTP_PRX_DISCARD;
    case MSTP_PRX_RECEIVE:
        if (p->portEnabled == 0)
            return MSTP_PRX_DISCARD;
        return messagePending_f(port) ? MSTP_PRX_NONE : MSTP_PRX_RECEIVE;
    default:
        return MSTP_PRX_NONE;
    }
}

uint32_t mstpPrxRun(absPortNumT port)
{
    return mstpPortMachineRun(port, PRX);
}

uint32_t mstpBpduArrive(switchPktT *packet, absPortNumT port)
{
    absPortNumT master = port;
    if (switchPortGetTrunkMasterPort(port, &master) == 1 && mstpPortValid(master))
        port = master;
    mstpPortT *p = mstpPortGet(port);
    if (p == nullptr) {
        monoAppBufferChainFree(packet);
        return 0;
    }
    // A BPDU still waiting (some tree of the port has not taken in the last
    // one) gives its place to the newer one and counts as dropped.
    mstpPendingBpduDrop(port);
    p->pendingBpdu = packet;
    p->rcvdBpdu = 1;
    mstpBdtRun(port);
    mstpMachinesRun(MSTP_CIST_ID, port, MSTP_BIT_PRX);
    return 1;
}
