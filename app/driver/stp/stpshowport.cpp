// SHOW STP PORT: each selected port's spanning-tree information in every
// instance that holds it.
#include "stpdebug.h"
#include "stpshowint.h"

namespace {

constexpr uint32_t PTP_AUTO = 2;
constexpr uint32_t COUNTER_WIDTH = 10;

const char *trunkNote_f(const stpPortT *record)
{
    return (record->disableReasons & STP_DISABLED_TRUNK_MEMBER) != 0 ? " - Port in trunk group" : "";
}

void identifier_f(uint32_t out, const char *label, uint32_t dots, const uint8_t *id)
{
    utlPrint(out, "     %s %r %u : %E\r\n", label, '.', dots, stpShowIdPriority(id), stpShowIdMac(id));
}

// A fixed setting shows as it is; AUTO shows the value detected.
const char *pointToPoint_f(const stpRapidPortT &v)
{
    if (v.adminPointToPointMAC == PTP_AUTO)
        return v.operPointToPointMAC != 0 ? "Yes (Auto)" : "No (Auto)";
    return v.adminPointToPointMAC != 0 ? "Yes" : "No";
}

// The designated values a port holds: in rapid mode those of its port
// priority vector.
struct designatedT {
    const uint8_t *root;
    uint32_t cost;
    const uint8_t *bridge;
    uint16_t port;
};

designatedT designated_f(const stpPortT *record, bool rapid)
{
    if (rapid) {
        const stprVectorT &vector = record->rapidVars.portPriority;
        return {vector.rootId, vector.rootPathCost, vector.designatedBridgeId, vector.designatedPortId};
    }
    const stpPortVariantT &plain = record->plain;
    return {plain.designatedRoot, plain.designatedCost, plain.designatedBridge, plain.designatedPort};
}

void port_f(uint32_t out, const stpInstanceT *instance, absPortNumT port, const stpPortT *record)
{
    const bool rapid = instance->protocolMode == STP_MODE_RAPID;
    const stpPortVariantT &values = rapid ? record->rapid : record->plain;
    const stpRapidPortT &v = record->rapidVars;
    utlPrint(out, "   Port %r %P\r\n", '.', 18, switchPortGetDisplayNum(port));
    if (rapid)
        utlPrint(out, "     RSTP Port Role %r %s%s%s\r\n", '.', 6, stprRoleName(v.role),
                 v.loopbackBlocked != 0 ? " (Loopback Disabled)" : "", trunkNote_f(record));
    utlPrint(out, "     State %r %s%s\r\n", '.', 15, stpPortStateName(record->state, instance->protocolMode),
             trunkNote_f(record));
    if (rapid)
        utlPrint(out, "     Point To Point %r %s\r\n", '.', 6, pointToPoint_f(v));
    const uint32_t priority = rapid ? (values.portId >> 12) * 16 : values.portId >> 8;
    utlPrint(out, "     Port Priority %r %u\r\n", '.', 7, priority);
    utlPrint(out, "     Port Identifier %r %x\r\n", '.', 5, values.portId, 4);
    utlPrint(out, "     Pathcost %r %u%s\r\n", '.', 12, values.pathCost,
             record->pathCostSetByUser != 0 ? " (set by user)" : " (auto configured)");
    const designatedT held = designated_f(record, rapid);
    identifier_f(out, "Designated Root", 5, held.root);
    utlPrint(out, "     Designated Cost %r %u\r\n", '.', 5, held.cost);
    identifier_f(out, "Designated Bridge", 3, held.bridge);
    utlPrint(out, "     Designated Port %r %x\r\n", '.', 5, held.port, 4);
    if (rapid)
        utlPrint(out, "     EdgePort %r %s\r\n", '.', 12, stprEdgeDisplayText(record));
    if (stpLimitEnabled_g != 0)
        utlPrint(out, "     VLAN membership %r %u\r\n", '.', 5, stpPortInstanceVlanCount(instance, port));
    if (rapid) {
        utlPrint(out, "     Counters:\r\n");
        utlPrint(out, "       Loopback Disabled   %U\r\n", v.loopbackEvents, COUNTER_WIDTH);
    }
    utlPrint(out, "\r\n");
}

// The instance's block for the selected ports; 1 when it printed a port.
bool instancePorts_f(uint32_t out, const stpInstanceT *instance, const switchPortMapT *ports)
{
    bool printed = false;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        const stpPortT *record = stpInstancePortGet(instance, port);
        if (record == nullptr || (ports != nullptr && switchPortMapIsMember(ports, port) == 0))
            continue;
        if (!printed) {
            utlPrint(out, " STP %r %s\r\n", '.', 21, instance->name);
            utlPrint(out, "   STP Status %r %s\r\n\r\n", '.', 12, instance->status == STP_STATUS_ENABLED ? "ON" : "OFF");
        }
        printed = true;
        port_f(out, instance, port, record);
    }
    return printed;
}

}  // namespace

int32_t stpShowPort(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    const uint32_t out = stpCmdOut(context);
    utlPrint(out, "\r\n STP Port Information\r\n%r\r\n", '-', STP_SHOW_RULE_WIDTH);
    stpInstanceT *instances[STP_INSTANCE_MAX];
    const uint32_t count = stpShowChosen(context, instances);
    if (count == 0)
        return 0;
    const stpCmdParamsT *params = stpCmdParams(context);
    const switchPortMapT *ports = params->slot[STP_P_PORT].valueGiven != 0 ? &params->ports : nullptr;
    bool printed = false;
    for (uint32_t i = 0; i < count; ++i)
        printed = instancePorts_f(out, instances[i], ports) || printed;
    if (!printed)
        utlPrint(out, "   No port(s) to display.\r\n");
    utlPrint(out, "%r\r\n", '-', STP_SHOW_RULE_WIDTH);
    return 1;
}
