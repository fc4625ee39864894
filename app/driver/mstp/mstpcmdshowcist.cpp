// SHOW MSTP CIST [PORT[=list]]: the CIST's bridge, root and times; with
// PORT, six lines for every port; with PORT=list, those and the port's
// costs, designated vector, edge, link type and region boundary.
#include "mstpcmdint.h"
#include "mstpmachint.h"
#include "mstpshowint.h"
#include "sys.h"
#include "utlprint.h"

namespace {

constexpr char DOT = '.';
constexpr uint32_t UPTIME_TICKS_PER_SECOND = 100;
// The column at which the CIST display prints its values.
constexpr uint32_t CIST_VALUE_COLUMN = 44;
constexpr uint32_t PORT_NUMBER_MASK = 0xFFF;
constexpr uint32_t PORT_PRIORITY_MASK = 0xF0;

void bridgeId_f(uint32_t out, const char *format, uint32_t dots, const mstpBridgeIdT &id)
{
    utlPrint(out, format, DOT, dots, mstpShowIdPriority(id), id.mac);
}

// A designated port identifier: its priority, then its port number.
void portId_f(uint32_t out, const uint8_t *identifier)
{
    const uint32_t value = mstpGet16(identifier);
    utlPrint(out, "%u:%u\r\n", (value >> 8) & PORT_PRIORITY_MASK, value & PORT_NUMBER_MASK);
}

void topologyChange_f(uint32_t out, const mstpTreeT *cist)
{
    utlPrint(out, "\r\nTopology Changes:\r\n");
    if (mstpEnabledGet() == 0) {
        utlPrint(out, "  Time Since Topology Change %r N/A\r\n", DOT, 14);
        utlPrint(out, "  Topology Change Count %r N/A\r\n", DOT, 19);
        utlPrint(out, "  Topology Change %r N/A\r\n", DOT, 25);
        return;
    }
    const mstpTopologyChangeT &change = cist->topologyChange;
    const uint32_t now = sysUptimeTicksGet() / UPTIME_TICKS_PER_SECOND;
    utlPrint(out, "  Time Since Topology Change %r %u\r\n", DOT, 14, now - change.lastChange);
    utlPrint(out, "  Topology Change Count %r %u\r\n", DOT, 19, change.count);
    utlPrint(out, "  Topology Change %r %s\r\n", DOT, 25, change.current != 0 ? "TRUE" : "FALSE");
}

void bridge_f(uint32_t out)
{
    const mstpTreeT *cist = mstpCistGet();
    const mstpPriorityVectorT &root = cist->rootPriority;
    // The root bridge has no root port; neither has a bridge that has not
    // chosen one yet.
    const bool noRootPort = mstpShowBridgeRole(MSTP_CIST_ID) == MSTP_BRIDGE_ROLE_ROOT ||
                            cist->rootPortId == MSTP_ROOT_PORT_NONE;
    utlPrint(out, "\r\nCommon Internal Spanning Tree\r\n");
    mstpShowRule(out, true);
    bridgeId_f(out, "Bridge Identifier %r %u : %E\r\n", 25, cist->bridgeId);
    utlPrint(out, "Bridge Role %r %s\r\n", DOT, 31, mstpShowBridgeRoleName(MSTP_CIST_ID));
    utlPrint(out, "VLAN Members %r ", DOT, 30);
    mstpShowVlanList(out, MSTP_CIST_ID, CIST_VALUE_COLUMN);
    utlPrint(out, "\r\n");
    bridgeId_f(out, "CIST Root Bridge %r %u : %E\r\n", 26, root.rootId);
    bridgeId_f(out, "CIST Regional Root Bridge %r %u : %E\r\n", 17, root.regionalRootId);
    bridgeId_f(out, "Designated Bridge %r %u : %E\r\n", 25, root.designatedBridgeId);
    utlPrint(out, "Root Port %r ", DOT, 33);
    if (noRootPort)
        utlPrint(out, "N/A\r\n");
    else
        utlPrint(out, "%u\r\n", mstpGet16(root.receivingPortId) & PORT_NUMBER_MASK);
    utlPrint(out, "Designated Port %r ", DOT, 27);
    if (noRootPort)
        utlPrint(out, "N/A\r\n");
    else
        portId_f(out, root.designatedPortId);
    utlPrint(out, "External Root Path Cost %r %u\r\n", DOT, 19, mstpGet32(root.externalRootPathCost));
    utlPrint(out, "Internal Root Path Cost %r %u\r\n", DOT, 19, mstpGet32(root.internalRootPathCost));
    const mstpTimesT &rootTimes = cist->rootTimes;
    const mstpTimesT &bridgeTimes = cist->bridgeTimes;
    utlPrint(out, "\r\nPerformance:\r\n");
    utlPrint(out, "  Max Age %r %u\r\n", DOT, 33, rootTimes.maxAge);
    utlPrint(out, "  Hello Time %r %u\r\n", DOT, 30, rootTimes.helloTime);
    utlPrint(out, "  Forward Delay %r %u\r\n", DOT, 27, rootTimes.forwardDelay);
    utlPrint(out, "  Max Hops %r %u\r\n", DOT, 32, rootTimes.remainingHops);
    utlPrint(out, "  Bridge Max Age %r %u\r\n", DOT, 26, bridgeTimes.maxAge);
    utlPrint(out, "  Bridge Hello Time %r %u\r\n", DOT, 23, bridgeTimes.helloTime);
    utlPrint(out, "  Bridge Forward Delay %r %u\r\n", DOT, 20, bridgeTimes.forwardDelay);
    utlPrint(out, "  Bridge Max Hops %r %u\r\n", DOT, 25, bridgeTimes.remainingHops);
    utlPrint(out, "  Transmission Limit %r %u\r\n", DOT, 22, MSTP_TX_HOLD_COUNT);
    topologyChange_f(out, cist);
    mstpShowRule(out, true);
}

// The six lines every port shows.
void portSummary_f(uint32_t out, absPortNumT port, const mstpTreePortT *treePort)
{
    const uint32_t display = switchPortGetDisplayNum(port);
    utlPrint(out, "\r\nPort Number %r %P\r\n", DOT, 28, display);
    utlPrint(out, "  Port Identifier %r %u:%u\r\n", DOT, 22, treePort->portPriority, display);
    utlPrint(out, "  Port Role %r %s\r\n", DOT, 28, mstpRoleNameGet(treePort->vars.role));
    utlPrint(out, "  Port State %r %s\r\n", DOT, 27, mstpStateNameGet(treePort->vars.pstState));
    utlPrint(out, "  Switch Port State %r %s\r\n", DOT, 20, switchPortIsEnabled(port) != 0 ? "Enabled" : "Disabled");
    utlPrint(out, "  Link Status %r %s\r\n", DOT, 26, switchPortIsLinkUp(port) != 0 ? "Up" : "Down");
}

const char *edgeName_f(const mstpPortT *record)
{
    if (record->operEdge != 0)
        return "Yes";
    return record->adminEdge != 0 ? "No (Forced)" : "No";
}

// The lines a listed port shows after its summary.
void portDetail_f(uint32_t out, const mstpTreePortT *treePort, const mstpPortT *record)
{
    const mstpPriorityVectorT &vector = treePort->portPriorityVector;
    utlPrint(out, "  Port Path Cost %r %u\r\n", DOT, 23, treePort->internalPathCost);
    utlPrint(out, "  External Port Path Cost %r %u\r\n", DOT, 14, treePort->externalPathCost);
    bridgeId_f(out, "  Designated Bridge %r %u : %E\r\n", 20, vector.designatedBridgeId);
    utlPrint(out, "  Designated Port %r ", DOT, 22);
    portId_f(out, vector.designatedPortId);
    utlPrint(out, "  Regional Root Path Cost %r %u\r\n", DOT, 14, mstpGet32(vector.internalRootPathCost));
    utlPrint(out, "  External Root Path Cost %r %u\r\n", DOT, 14, mstpGet32(vector.externalRootPathCost));
    utlPrint(out, "  Edge Port %r %s\r\n", DOT, 28, edgeName_f(record));
    utlPrint(out, "  Point to Point Link %r %s %s\r\n", DOT, 18, record->operPointToPointMAC != 0 ? "Yes" : "No",
             record->adminPointToPointMAC == MSTP_P2P_AUTO ? "(Auto)" : "");
    utlPrint(out, "  Boundary Port %r %s\r\n", DOT, 24, record->rcvdInternal != 0 ? "No" : "Yes");
}

// Every port of the switch, or only those of the map with their details.
void ports_f(uint32_t out, const switchPortMapT *listed)
{
    utlPrint(out, "\r\nCIST Port Information\r\n");
    mstpShowRule(out, false);
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (listed != nullptr && switchPortMapIsMember(listed, port) == 0)
            continue;
        const mstpTreePortT *treePort = mstpCistPortGet(port);
        const mstpPortT *record = mstpPortGet(port);
        if (treePort == nullptr || record == nullptr)
            continue;
        portSummary_f(out, port, treePort);
        if (listed != nullptr)
            portDetail_f(out, treePort, record);
    }
    mstpShowRule(out, listed == nullptr);
}

}  // namespace

int32_t mstpCmdShowCist(cmdContextT *context, const utlCmdRecordT *)
{
    const mstpCmdParamsT *params = mstpCmdParams(context);
    const uint32_t out = mstpCmdOut(context);
    if (!mstpCmdGiven(params, MSTP_P_PORT))
        bridge_f(out);
    else if (params->slot[MSTP_P_PORT].valueGiven == 0)
        ports_f(out, nullptr);
    else
        ports_f(out, &params->ports);
    return 1;
}
