// MSTP's GUI objects of the ports: each port in the CIST, each port in
// each MSTI and each port's BPDU counters, for the ports of the plain scope
// that MSTP holds.
#include "guiobject.h"
#include "mstpguiint.h"
#include "mstpmachint.h"
#include "switrunk.h"

namespace {

// The port and board fields the CIST and MSTI port objects share.
struct boardFieldsT {
    uint32_t first;      // the first port's display number
    uint32_t last;       // the display number of instance 0's port count
    uint32_t count;      // instance 0's ports from the first port on
    uint32_t keyField;   // "0.<display number>"
};

// A trunk member gives its trunk's first port, any other port itself.
absPortNumT firstPort_f(absPortNumT port)
{
    absPortNumT first = port;
    return switchPortGetTrunkFirstPort(port, &first) != 0 ? first : port;
}

void boardFields_f(absPortNumT port, const boardFieldsT &fields)
{
    const absPortNumT first = firstPort_f(port);
    const switchInstanceT *instance = switchInstTable_g[0];
    const uint32_t portCount = instance != nullptr ? instance->portCount : 0;
    guiAddNumber(fields.first, switchPortGetDisplayNum(first));
    guiAddNumber(fields.last, switchPortGetDisplayNum(portCount));
    // A port past instance 0's ports counts none rather than wrapping round.
    guiAddNumber(fields.count, first <= portCount ? portCount - first + 1 : 0);
    mstpGuiTextf(fields.keyField, "%u.%u", 0u, switchPortGetDisplayNum(port));
}

const char *enabledText_f(uint32_t on)
{
    return on != 0 ? "Enabled" : "Disabled";
}

const char *edgeText_f(const mstpPortT &record)
{
    if (record.operEdge != 0)
        return "Yes";
    return record.adminEdge != 0 ? "No (Forced)" : "No";
}

const char *pointToPointText_f(const mstpPortT &record)
{
    if (record.operPointToPointMAC != 0)
        return "Yes";
    return record.adminPointToPointMAC == MSTP_P2P_AUTO ? "(Auto)" : " ";
}

void cistPortObject_f(absPortNumT port, const mstpPortT &record, const mstpTreePortT &treePort)
{
    const mstpTreePortVarsT &v = treePort.vars;
    mstpGuiStart(MSTP_GUI_CIST_PORT);
    guiAddNumber(401, switchPortGetDisplayNum(port));
    guiAddNumberByte(402, treePort.portPriority);
    guiAddText(403, enabledText_f(v.portEnabled));
    guiAddText(406, enabledText_f(record.mcheck));
    guiAddText(409, mstpRoleNameGet(v.role));
    guiAddText(410, mstpStateNameGet(v.pstState));
    guiAddText(404, edgeText_f(record));
    guiAddText(405, pointToPointText_f(record));
    guiAddNumber(407, treePort.externalPathCost);
    guiAddNumber(408, treePort.internalPathCost);
    guiAddNumber(411, 0);
    boardFields_f(port, {413, 414, 412, 415});
    guiAddText(416, record.sendRSTP != 0 ? "MSTP" : "STP");
    mstpGuiEnd();
}

void mstiPortObject_f(const mstpTreeT *msti, absPortNumT port, const mstpTreePortT &treePort)
{
    const mstpTreePortVarsT &v = treePort.vars;
    mstpGuiStart(MSTP_GUI_MSTI_PORT);
    guiAddNumber(501, msti->mstiId);
    guiAddNumber(502, switchPortGetDisplayNum(port));
    guiAddNumberByte(503, treePort.portPriority);
    guiAddText(504, enabledText_f(v.portEnabled));
    guiAddText(506, mstpRoleNameGet(v.role));
    guiAddText(507, mstpStateNameGet(v.pstState));
    guiAddNumber(505, treePort.internalPathCost);
    guiAddNumber(508, 0);
    boardFields_f(port, {510, 511, 509, 512});
    mstpGuiEnd();
}

// Counter fields 602 to 614 in field order, by counter index.
constexpr uint32_t COUNTER_FIELDS[][2] = {
    {602, MSTP_CNT_RX_ANY},      {603, MSTP_CNT_RX_MST},     {604, MSTP_CNT_RX_RST},
    {605, MSTP_CNT_RX_CONFIG},   {606, MSTP_CNT_RX_INVALID}, {607, MSTP_CNT_TX_ANY},
    {608, MSTP_CNT_TX_MST},      {609, MSTP_CNT_TX_RST},     {610, MSTP_CNT_TX_CONFIG},
    {611, MSTP_CNT_RX_DISCARD},  {612, MSTP_CNT_BAD_PROTOCOL}, {613, MSTP_CNT_BAD_TYPE},
    {614, MSTP_CNT_TOO_SHORT},
};

void counterObject_f(absPortNumT port)
{
    mstpGuiStart(MSTP_GUI_COUNTERS);
    guiAddNumber(601, switchPortGetDisplayNum(port));
    for (const auto &[field, counter] : COUNTER_FIELDS)
        guiAddNumber(field, mstpPortCounterGet(port, counter));
    mstpGuiEnd();
}

}  // namespace

void mstpGuiCistPortObjects()
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        const mstpPortT *record = mstpPortGet(port);
        const mstpTreePortT *treePort = mstpCistPortGet(port);
        if (record != nullptr && treePort != nullptr)
            cistPortObject_f(port, *record, *treePort);
    }
}

void mstpGuiMstiPortObjects(const mstpTreeT *msti)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        const mstpTreePortT *treePort = mstpMstiPortGet(msti->mstiId, port);
        if (treePort != nullptr)
            mstiPortObject_f(msti, port, *treePort);
    }
}

void mstpGuiCounterObjects()
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (mstpPortValid(port))
            counterObject_f(port);
    }
}
