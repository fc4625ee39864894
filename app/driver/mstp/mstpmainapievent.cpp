// The port events MSTP takes from the spanning-tree services, each before
// their own handling: received BPDUs, link and speed changes, trunk
// membership, and the VLAN layer's requests to give a tree's ports to the
// switch chips again.
#include "mono.h"
#include "mstpint.h"
#include "mstpmachint.h"
#include "mstpsvcint.h"

namespace {

constexpr uint32_t REDERIVE_BITS = MSTP_BIT_PIM | MSTP_BIT_PPM;

bool nonMaster_f(const mstpPortT *record)
{
    return (record->disableReasons & MSTP_REASON_NON_MASTER) != 0;
}

// The port's PIM and PPM run again in every tree while MSTP runs.
void rederive_f(absPortNumT port)
{
    if (mstpEnabledGet() != 0)
        mstpMachinesRunAllTrees(port, REDERIVE_BITS);
}

// The path costs of a tree port as they stand, to tell whether the speed's
// defaults changed them.
uint64_t costs_f(uint32_t tree, absPortNumT port)
{
    const mstpTreePortT *treePort = mstpTreePortGet(tree, port);
    if (treePort == nullptr)
        return 0;
    return (static_cast<uint64_t>(treePort->externalPathCost) << 32) | treePort->internalPathCost;
}

}  // namespace

uint32_t mstpApiBpduReceive(switchPktT *packet, absPortNumT port)
{
    if (packet == nullptr)
        return 0;
    // The machines stand still while MSTP is disabled: nothing would ever
    // take the packet.
    if (mstpEnabledGet() == 0) {
        monoAppBufferChainFree(packet);
        return 0;
    }
    return mstpBpduArrive(packet, port);
}

uint32_t mstpApiPortLinkChange(absPortNumT port, uint32_t up)
{
    mstpPortT *record = mstpPortGet(port);
    if (record == nullptr)
        return 0;
    mstpApiPortPathCostUpdate(port);
    mstpPortReasonSet(port, up != 0 ? 1 : 0, MSTP_REASON_LINK_DOWN);
    mstpBdtRun(port);
    mstpPortOperP2PUpdate(port);
    rederive_f(port);
    if (up != 0 && nonMaster_f(record))
        mstpPortStateAllTreesApply(port, MSTP_STATE_NON_MASTER);
    return 1;
}

uint32_t mstpApiPortPathCostUpdate(absPortNumT port)
{
    if (mstpPortGet(port) == nullptr)
        return 0;
    if (switchPortIsLinkUp(port) == 0)
        return 1;
    uint32_t ids[MSTP_MSTI_MAX + 1];
    const uint32_t count = mstpTreeIdsCollect(ids);
    for (uint32_t n = 0; n < count; ++n) {
        const uint64_t before = costs_f(ids[n], port);
        mstpPortPathCostDefaultsApply(ids[n], port);
        // A cost the protocol already used is only taken into account by a
        // new role selection: the neighbours' repeated BPDUs never ask for one.
        if (costs_f(ids[n], port) != before)
            mstpChangeRequest(MSTP_CHANGE_TREE, ids[n]);
    }
    return 1;
}

uint32_t mstpApiTrunkPortUpdate(absPortNumT port, uint32_t master)
{
    mstpPortT *record = mstpPortGet(port);
    if (record == nullptr)
        return 0;
    const bool enabled = mstpEnabledGet() != 0;
    if (master != 0) {
        if (!nonMaster_f(record))
            return 1;
        mstpPortReasonSet(port, 1, MSTP_REASON_NON_MASTER);
        mstpPortOperP2PUpdate(port);
        if (enabled)
            mstpPortStateAllTreesApply(port, MSTP_STATE_BLOCKING);
        rederive_f(port);
        return 1;
    }
    if (!nonMaster_f(record)) {
        mstpPortReasonSet(port, 0, MSTP_REASON_NON_MASTER);
        mstpPortOperP2PUpdate(port);
        rederive_f(port);
    }
    if (enabled)
        mstpPortStateAllTreesApply(port, MSTP_STATE_NON_MASTER);
    return 1;
}

uint32_t mstpApiTrunkPortDelete(absPortNumT port)
{
    mstpPortT *record = mstpPortGet(port);
    if (record == nullptr)
        return 0;
    const bool had = nonMaster_f(record);
    mstpPortReasonSet(port, 1, MSTP_REASON_NON_MASTER);
    mstpPortOperP2PUpdate(port);
    if (had && mstpEnabledGet() != 0)
        mstpPortStateAllTreesApply(port, MSTP_STATE_BLOCKING);
    rederive_f(port);
    return 1;
}

uint32_t mstpApiTreePortsRefresh(const char *name)
{
    uint32_t tree = 0;
    if (mstpTreeNameParse(name, &tree) == 0)
        return 0;
    return mstpTreeVlanPortsApply(tree);
}

uint32_t mstpApiTreePortsVlanMoveRefresh(const char *name)
{
    if (mstpApiTreePortsRefresh(name) == 0)
        return 0;
    return mstpTreeVlanPortsApply(mstpVidTreeGet(1));
}
