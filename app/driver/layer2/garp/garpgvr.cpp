// GVRP, the application whose attributes are VIDs: its callback table, the
// handling of one received message, static registrations of configured
// memberships, reset and reorganisation of the database, its ports as the
// spanning-tree instance's ports change, and its value printers.
#include "garpint.h"
#include "stp.h"
#include "vlan.h"

namespace {

// The GID receive event of a PDU event (LeaveAll has none).
constexpr uint32_t rxEvents_f[GARP_PDU_EVENTS] = {
    GARP_EV_NULL,         GARP_EV_RX_JOIN_EMPTY, GARP_EV_RX_JOIN_IN, GARP_EV_RX_LEAVE_EMPTY,
    GARP_EV_RX_LEAVE_IN, GARP_EV_RX_EMPTY,
};

// A new database entry for the VID; when full, the lowest index idle on
// every port is given up for it. 1 with the index, else 0.
uint32_t makeRoom_f(garpApplicationT *app, garpPortT *traced, uint32_t vid, uint32_t *index, const char *op)
{
    if (garpGvdCreateEntry(app, vid, index) != 0)
        return 1;
    garpTrace(traced, "%s: DB full, attempt to delete one entry\r\n", op);
    uint32_t unused = 0;
    if (garpGidFindUnused(app, 0, &unused) == 0)
        return 0;
    garpGvdDeleteEntry(app, unused);
    garpTrace(traced, "%s: deleted GID index %u\r\n", op, unused);
    return garpGvdCreateEntry(app, vid, index);
}

void printAttribute_f(const garpApplicationT *app, uint32_t out, uint32_t index)
{
    utlPrint(out, "%U", static_cast<uint32_t>(index < GARP_GID_COUNT ? app->gvd.vids[index] : 0), -4);
}

void printPduValue_f(uint32_t out, uint32_t length, const uint8_t *value)
{
    if (length == 0) {
        utlPrint(out, "n/a");
        return;
    }
    if (length == 2) {
        utlPrint(out, "%u", static_cast<uint32_t>(value[0] << 8 | value[1]));
        return;
    }
    for (uint32_t i = 0; i < length; ++i)
        utlPrint(out, i % 4 == 0 && i != 0 ? " %x" : "%x", static_cast<uint32_t>(value[i]), 2);
}

}  // namespace

const garpAppCallbacksT garpGvrCallbacks = {
    garpGvrJoinIndication, garpGvrLeaveIndication, nullptr,         nullptr,          garpGvrTx,
    garpGvrRcvPdu,         nullptr,                nullptr,         printAttribute_f, printPduValue_f,
    garpGvrReset,          garpGvrReorganise,
};

void garpGvrRcvMsg(garpApplicationT *app, garpPortT *port, const garpMsgT *msg)
{
    if (msg->event == GARP_PDU_LEAVEALL) {
        garpGidRcvLeaveall(port);
        return;
    }
    if (msg->event >= GARP_PDU_EVENTS)
        return;
    uint32_t index = GARP_GID_NONE;
    if (garpGvdFindEntry(&app->gvd, msg->vid, &index) == 0) {
        if (msg->event != GARP_PDU_JOIN_IN && msg->event != GARP_PDU_JOIN_EMPTY)
            return;
        garpTrace(port, "garpGvrRcvMsg: register a new attribute ...\r\n");
        if (vlanTableIsFull() != 0) {
            utlPrint(app->debugOutput, "\r\nWARNING: Join message ignored, maximum number of VLANs reached\r\n");
            return;
        }
        if (makeRoom_f(app, port, msg->vid, &index, "garpGvrRcvMsg") == 0) {
            garpTrace(port, "garpGvrRcvMsg: deletion failed, no available indexes\r\n");
            ++app->counters.rxDatabaseFull;
            ++port->failures;
            return;
        }
    }
    garpGidRcvMsg(port, index, rxEvents_f[msg->event]);
}

void garpGvrRegisterVlanAttribute(garpApplicationT *app, uint32_t vid, absPortNumT port)
{
    garpPortT *record = garpPortRecord(app, port);
    uint32_t index = GARP_GID_NONE;
    if (garpGvdFindEntry(&app->gvd, vid, &index) == 0) {
        garpTrace(record, "\r\ngarpGvrRegisterVlanAttribute: Port %P, register a new attribute ...\r\n",
                  switchPortGetDisplayNum(port));
        if (makeRoom_f(app, record, vid, &index, "garpGvrRegisterVlanAttribute") == 0) {
            garpTrace(record, "garpGvrRegisterVlanAttribute: DB full, all attributes used\r\n");
            return;
        }
    }
    if (record == nullptr)
        return;
    garpTrace(record, "garpGvrRegisterVlanAttribute: call GID Join Request\r\n");
    garpGidJoinRequest(record, index);
    garpGipPropagateJoin(record, index);
    garpTrace(record, "garpGvrRegisterVlanAttribute: make registration static\r\n");
    garpGidManageSingleAttribute(app, index, port, GARP_EV_RM_FIXED);
    garpGidDoActions(record);
}

void garpGvrDeregisterVlanAttribute(garpApplicationT *app, uint32_t vid, absPortNumT port)
{
    garpPortT *record = garpPortRecord(app, port);
    uint32_t index = GARP_GID_NONE;
    if (garpGvdFindEntry(&app->gvd, vid, &index) == 0) {
        garpTrace(record, "garpGvrDeregisterVlanAttribute: Port %P, VID does not exist in DB!!\r\n",
                  switchPortGetDisplayNum(port));
        return;
    }
    if (record == nullptr)
        return;
    garpTrace(record, "garpGvrDeregisterVlanAttribute: make registration non-static\r\n");
    garpGidManageSingleAttribute(app, index, port, GARP_EV_RM_NORMAL);
    garpGidLeaveRequest(record, index, 1);
    garpGipPropagateLeave(record, index);
    garpGidDoActions(record);
}

void garpGvrReset(void *context)
{
    auto *app = static_cast<garpApplicationT *>(context);
    if (app->ports != nullptr) {
        garpEachPort(app->ports, [](garpPortT *record) { garpGidPortReset(record); });
        garpGvrReorganise(app);
        garpEachPort(app->ports, [app](garpPortT *record) { garpGipDisconnectPort(app, record->port); });
        if (app->enabled != 0) {
            garpEachPort(app->ports, [app](garpPortT *record) {
                if (stpPortCanForwardByName(app->stpName, record->port) != 0)
                    garpGipConnectPort(app, record->port);
            });
            garpEachPort(app->ports, [](garpPortT *record) {
                if (record->enabled == 0)
                    return;
                record->leaveAllCountdown = GARP_LEAVEALL_COUNTDOWN;
                garpTimerStart(&record->leaveAllTimer, record->leaveAllStep);
            });
        }
    }
    app->counters = garpCountersT{};
}

void garpGvrReorganise(garpApplicationT *app)
{
    uint8_t kept[GARP_GID_COUNT] = {};
    for (uint32_t index = 0; index < GARP_GID_COUNT; ++index)
        kept[index] = garpGidAttrUsed(app, index, 0) != 0 ? 1 : 0;
    app->lastGidUsed = garpGvdReorganise(&app->gvd, kept);
    garpGidReorganise(app, kept);
    if (app->lastGidUsed == GARP_GID_NONE)
        garpGidCursorsReset(app);
}

void garpGvrAddPorts(garpApplicationT *app, const switchPortMapT *ports)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (switchPortMapIsMember(ports, port) == 0 || garpPortAdd(app, port) == 0)
            continue;
        garpPortT *record = garpPortRecord(app, port);
        garpTrace(record, "garpGvrAddPorts: added port %P\r\n", switchPortGetDisplayNum(port));
        if (app->enabled != 0)
            garpGidPortEnable(record);
    }
}

void garpGvrDeletePorts(garpApplicationT *app, const switchPortMapT *ports)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (switchPortMapIsMember(ports, port) == 0 || stpPortMemberByName(app->stpName, port) != 0)
            continue;
        garpPortT *record = garpPortRecord(app, port);
        if (record == nullptr)
            continue;
        garpTrace(record, "garpGvrDeletePorts: destroy port %P\r\n", switchPortGetDisplayNum(port));
        garpPortRemove(app, port);
    }
}
