// SHOW MSTP MSTI: the summary of every MSTI (no value), the full block of
// every MSTI (ALL) or of one, and the ports of one MSTI (PORT, every port
// or a list).
#include "mstpcmdint.h"
#include "mstpmachint.h"
#include "mstpshowint.h"
#include "sys.h"
#include "utlprint.h"

namespace {

constexpr uint32_t UPTIME_TICKS_PER_SECOND = 100;
constexpr uint32_t PORT_NUMBER_MASK = 0xFFF;
constexpr uint32_t PORT_PRIORITY_MASK = 0xF0;
constexpr uint32_t VLAN_INDENT = 36;
constexpr uint32_t CMSG_NO_VALUE = 10;
constexpr uint32_t CMSG_BAD_VALUE = 87;
constexpr char ALL_TEXT[] = "ALL";
constexpr uint32_t ALL_LENGTH = sizeof ALL_TEXT - 1;

void bridgeLine_f(uint32_t out, const char *label, uint32_t dots, const mstpBridgeIdT &id)
{
    utlPrint(out, "%s %r %u : %E\r\n", label, '.', dots, mstpShowIdPriority(id), id.mac);
}

// A designated port identifier: its priority bits, then its port number.
void portIdValue_f(uint32_t out, const uint8_t *portId)
{
    const uint32_t id = mstpGet16(portId);
    utlPrint(out, "%u:%u\r\n", (id >> 8) & PORT_PRIORITY_MASK, id & PORT_NUMBER_MASK);
}

void summary_f(uint32_t out, const mstpTreeT *msti)
{
    utlPrint(out, "\r\nMSTI %r %u\r\n", '.', 30, msti->mstiId);
    bridgeLine_f(out, "  Bridge Identifier", 15, msti->bridgeId);
    utlPrint(out, "  Bridge Role %r %s\r\n", '.', 21, mstpShowBridgeRoleName(msti->mstiId));
    utlPrint(out, "  VLAN members %r ", '.', 20);
    mstpShowVlanList(out, msti->mstiId, VLAN_INDENT);
    utlPrint(out, "\r\n");
}

// The topology-change lines: their values while MSTP runs, "N/A" while it
// is disabled.
void topology_f(uint32_t out, const mstpTreeT *msti)
{
    utlPrint(out, "  Topology Changes:\r\n");
    if (mstpEnabledGet() == 0) {
        utlPrint(out, "    Time Since Topology Change %r N/A\r\n", '.', 4);
        utlPrint(out, "    Topology Change Count %r N/A\r\n", '.', 9);
        utlPrint(out, "    Topology Change %r N/A\r\n", '.', 15);
        return;
    }
    const mstpTopologyChangeT &change = msti->topologyChange;
    const uint32_t now = sysUptimeTicksGet() / UPTIME_TICKS_PER_SECOND;
    const uint32_t since = now >= change.lastChange ? now - change.lastChange : 0;
    utlPrint(out, "    Time Since Topology Change %r %u\r\n", '.', 4, since);
    utlPrint(out, "    Topology Change Count %r %u\r\n", '.', 9, change.count);
    utlPrint(out, "    Topology Change %r %s\r\n", '.', 15, change.current != 0 ? "TRUE" : "FALSE");
}

void detail_f(uint32_t out, const mstpTreeT *msti)
{
    summary_f(out, msti);
    const mstpPriorityVectorT &root = msti->rootPriority;
    bridgeLine_f(out, "  Regional Root Identifier", 8, root.regionalRootId);
    bridgeLine_f(out, "  Designated Bridge", 15, root.designatedBridgeId);
    utlPrint(out, "  Root Path Cost %r %u\r\n", '.', 18, mstpGet32(root.internalRootPathCost));
    const bool regionalRoot = mstpShowBridgeRole(msti->mstiId) == MSTP_BRIDGE_ROLE_REGIONAL_ROOT;
    utlPrint(out, "  Root Port %r ", '.', 23);
    if (regionalRoot || msti->rootPortId == MSTP_ROOT_PORT_NONE)
        utlPrint(out, "N/A\r\n");
    else
        utlPrint(out, "%u\r\n", mstpGet16(root.receivingPortId) & PORT_NUMBER_MASK);
    utlPrint(out, "  Designated Port %r ", '.', 17);
    if (regionalRoot)
        utlPrint(out, "N/A\r\n");
    else
        portIdValue_f(out, root.designatedPortId);
    topology_f(out, msti);
}

void port_f(uint32_t out, const mstpTreePortT *treePort)
{
    const absPortNumT port = treePort->port;
    const uint32_t display = switchPortGetDisplayNum(port);
    const mstpTreePortVarsT &vars = treePort->vars;
    const mstpPriorityVectorT &vector = treePort->portPriorityVector;
    utlPrint(out, "\r\nPort Number %r %P\r\n", '.', 28, display);
    utlPrint(out, "  Port Identifier %r %u:%u\r\n", '.', 22, treePort->portPriority, display);
    utlPrint(out, "  Port Role %r %s\r\n", '.', 28, mstpRoleNameGet(vars.role));
    utlPrint(out, "  Port State %r %s\r\n", '.', 27, mstpStateNameGet(vars.pstState));
    utlPrint(out, "  Switch Port State %r %s\r\n", '.', 20, switchPortIsEnabled(port) != 0 ? "Enabled" : "Disabled");
    utlPrint(out, "  Link Status %r %s\r\n", '.', 26, switchPortIsLinkUp(port) != 0 ? "Up" : "Down");
    utlPrint(out, "  Port Path Cost %r %u\r\n", '.', 23, treePort->internalPathCost);
    bridgeLine_f(out, "  Designated Bridge", 20, vector.designatedBridgeId);
    utlPrint(out, "  Designated Port %r ", '.', 22);
    portIdValue_f(out, vector.designatedPortId);
    utlPrint(out, "  Regional Root Path Cost %r %u\r\n", '.', 14, mstpGet32(vector.internalRootPathCost));
}

// The MSTI's ports in the switch's order: every port, or those of the list.
void ports_f(uint32_t out, const mstpCmdParamsT *params, uint32_t mstiId)
{
    const bool listed = params->slot[MSTP_P_PORT].valueGiven != 0;
    utlPrint(out, "\r\nMSTI %u Port Information\r\n", mstiId);
    mstpShowRule(out, false);
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (listed && switchPortMapIsMember(&params->ports, port) == 0)
            continue;
        if (const mstpTreePortT *treePort = mstpMstiPortGet(mstiId, port); treePort != nullptr)
            port_f(out, treePort);
    }
    mstpShowRule(out, false);
}

void summaries_f(uint32_t out)
{
    utlPrint(out, "\r\nMultiple Spanning Tree Instances\r\n");
    mstpShowRule(out, false);
    const mstpTreeT *msti = mstpMstiNext(nullptr);
    if (msti == nullptr)
        utlPrint(out, "\r\nNo MSTIs currently defined\r\n");
    for (; msti != nullptr; msti = mstpMstiNext(msti))
        summary_f(out, msti);
    mstpShowRule(out, true);
}

// ALL: every MSTI's full block; else the one MSTI's.
void details_f(uint32_t out, uint32_t chosen)
{
    const bool all = chosen == MSTP_CMD_ALL;
    utlPrint(out, "\r\nMultiple Spanning Tree Instance%s\r\n", all ? "s" : "");
    mstpShowRule(out, false);
    if (!all) {
        detail_f(out, mstpMstiFind(chosen));
    } else {
        const mstpTreeT *msti = mstpMstiNext(nullptr);
        if (msti == nullptr)
            utlPrint(out, "\r\nNo MSTIs currently defined\r\n");
        for (; msti != nullptr; msti = mstpMstiNext(msti))
            detail_f(out, msti);
    }
    mstpShowRule(out, true);
}

}  // namespace

int32_t mstpCmdShowMsti(cmdContextT *context, const utlCmdRecordT *)
{
    const mstpCmdParamsT *params = mstpCmdParams(context);
    const uint32_t out = mstpCmdOut(context);
    const mstpCmdSlotT &msti = params->slot[MSTP_P_MSTI];
    if (mstpCmdGiven(params, MSTP_P_PORT)) {
        if (msti.valueGiven == 0)
            return mstpCmdError(context, CMSG_NO_VALUE, "MSTI");
        if (msti.value == MSTP_CMD_ALL)
            return mstpCmdError(context, CMSG_BAD_VALUE, "MSTI", ALL_TEXT, ALL_LENGTH, ALL_LENGTH);
        if (!mstpCmdMstiKnown(context, msti.value))
            return 0;
        ports_f(out, params, msti.value);
        return 1;
    }
    if (msti.valueGiven == 0) {
        summaries_f(out);
        return 1;
    }
    if (msti.value != MSTP_CMD_ALL && !mstpCmdMstiKnown(context, msti.value))
        return 0;
    details_f(out, msti.value);
    return 1;
}
