// The GID machines: the applicant and registrar tables, the event,
// transmit and leave-timer transitions, requests and received messages,
// static management of one attribute, and the machine-wide utilities
// (reset, use, the lowest unused index, reorganisation).
#include "garpint.h"

namespace {

constexpr uint8_t J = 0x80;  // the transition asks for the join timer (applicant) or leave timer (registrar)
constexpr uint8_t IJ = 0x40;  // registrar: Join indication
constexpr uint8_t IL = 0x20;  // registrar: Leave indication
constexpr uint8_t STATE = 0x1F;

enum : uint8_t { Va, Aa, Qa, La, Vp, Ap, Qp, Vo, Ao, Qo, Lo };
enum : uint8_t { In, Lv, L3, L2, L1, Mt, Fix, For };

constexpr uint32_t TABLE_EVENTS = GARP_EV_RM_FORBIDDEN + 1;

// New applicant state by event (row) and old state (column).
constexpr uint8_t applicant_f[TABLE_EVENTS][GARP_APP_STATES] = {
    /* null     */ {Va, Aa, Qa, La, Vp, Ap, Vp, Vo, Ao, Qo, Lo},
    /* rx LE    */ {Vp, Vp, Vp | J, Vo, Vp, Vp, Vp | J, Lo | J, Lo | J, Lo | J, Vo},
    /* rx LI    */ {Va, Va, Vp | J, La, Vp, Vp, Vp | J, Lo | J, Lo | J, Lo | J, Vo},
    /* rx Empty */ {Va, Va, Va | J, La, Vp, Vp, Vp | J, Vo, Vo, Vo, Vo},
    /* rx JE    */ {Va, Va, Va | J, Vo, Vp, Vp, Vp | J, Vo, Vo, Vo, Vo},
    /* rx JI    */ {Aa, Qa, Qa, La, Ap, Qp, Qp, Ao, Qo, Qo, Ao},
    /* join     */ {Va, Aa, Qa, Va, Vp, Ap, Qp, Vp | J, Ap | J, Qp, Vp},
    /* leave    */ {La, La, La | J, La, Vo, Ao, Qo, Vo, Ao, Qo, Lo},
    /* AM norm  */ {Va, Aa, Qa, La, Vp, Ap, Qp, Vo, Ao, Qo, Lo},
    /* AM nonp  */ {Va, Aa, Qa, La, Vp, Ap, Vp, Vo, Ao, Qo, Lo},
    /* RM norm  */ {Va, Aa, Qa, La, Vp, Ap, Vp, Vo, Ao, Qo, Lo},
    /* RM fixed */ {Va, Aa, Qa, La, Vp, Ap, Vp, Vo, Ao, Qo, Lo},
    /* RM forb  */ {Va, Aa, Qa, La, Vp, Ap, Vp, Vo, Ao, Qo, Lo},
};

constexpr uint8_t SAME[GARP_REG_STATES] = {In, Lv, L3, L2, L1, Mt, Fix, For};
constexpr uint8_t LEAVE[GARP_REG_STATES] = {Lv | J, Lv, L3, L2, L1, Mt, Fix, For};
constexpr uint8_t JOIN[GARP_REG_STATES] = {In, In, In, In, In, In | IJ, Fix, For};

struct registrarRowT {
    uint8_t cells[GARP_REG_STATES];
};
constexpr registrarRowT row_f(const uint8_t (&cells)[GARP_REG_STATES])
{
    registrarRowT row{};
    for (uint32_t i = 0; i < GARP_REG_STATES; ++i)
        row.cells[i] = cells[i];
    return row;
}

constexpr registrarRowT registrar_f[TABLE_EVENTS] = {
    row_f(SAME), row_f(LEAVE), row_f(LEAVE), row_f(SAME), row_f(JOIN), row_f(JOIN), row_f(SAME), row_f(SAME),
    row_f(SAME), row_f(SAME),
    /* RM normal    */ {{In, Lv, L3, L2, L1, Mt, In, Mt}},
    /* RM fixed     */ {{Fix, Fix, Fix, Fix, Fix, Fix | IJ, Fix, Fix | IJ}},
    /* RM forbidden */ {{For | IL, For | IL, For | IL, For | IL, For | IL, For, For | IL, For}},
};

// The applicant at a transmit opportunity: new state, message, join timer.
enum : uint8_t { NONE, JOIN_MSG, LEAVE_MSG, EMPTY_MSG };
struct txCellT {
    uint8_t state;
    uint8_t message;
};
constexpr txCellT transmit_f[GARP_APP_STATES] = {
    {Aa | J, JOIN_MSG}, {Qa, JOIN_MSG}, {Qa, NONE}, {Vo, LEAVE_MSG}, {Aa | J, JOIN_MSG}, {Qa, JOIN_MSG},
    {Qp, NONE},         {Vo, NONE},     {Ao, NONE}, {Qo, NONE},      {Vo, EMPTY_MSG},
};

// The registrar at a leave-timer expiry.
constexpr uint8_t leaveTimer_f[GARP_REG_STATES] = {In, L3 | J, L2 | J, L1 | J, Mt | IL, Mt, Fix, For};

constexpr const char *applicantNames_f[GARP_APP_STATES][2] = {
    {"Va ", "Van"}, {"Aa ", "Aan"}, {"Qa ", "Qan"}, {"La ", "Lan"}, {"Vp ", "Vpn"}, {"Ap ", "Apn"},
    {"Qp ", "Qpn"}, {"Vo ", "Von"}, {"Ao ", "Aon"}, {"Qo ", "Qon"}, {"Lo ", "Lon"},
};
constexpr const char *registrarNames_f[GARP_REG_STATES] = {"In ", "Lv ", "L3 ", "L2 ", "L1 ", "Mt ", "Fix", "For"};
constexpr const char *eventNames_f[GARP_EV_COUNT] = {
    "NULL         ", "Rx LeaveEmpty", "Rx LeaveIn   ", "Rx Empty     ", "Rx JoinEmpty ", "Rx JoinIn    ",
    "Join Request ", "Leave Request", "AM - Normal  ", "AM - Non-Part", "RM - Normal  ", "RM - Fixed   ",
    "RM - Forbid. ", "Rx LeaveAll  ", "Rx LeaveRange", "Tx LeaveEmpty", "Tx LeaveIn   ", "Tx Empty     ",
    "Tx JoinEmpty ", "Tx JoinIn    ", "Tx LeaveAll  ",
};

const char *management_f(uint32_t management)
{
    return management == GARP_MGMT_NONPART ? "NonP" : "Norm";
}

const char *bool_f(uint32_t value)
{
    return value != 0 ? "TRUE" : "FALSE";
}

bool stateDebug_f(const garpPortT *port)
{
    return port->debug != 0 && (port->app->debugModes & GARP_DEBUG_STATE) != 0;
}

void stateHead_f(const garpPortT *port, uint32_t index)
{
    const garpApplicationT *app = port->app;
    utlPrint(app->debugOutput, "\r\n%s  Port%P:  Attribute: ", garpAppName(app), switchPortGetDisplayNum(port->port));
    if (app->callbacks->printAttribute != nullptr)
        app->callbacks->printAttribute(app, app->debugOutput, index);
}

void applicantLine_f(const garpPortT *port, const garpGidMachineT &before, const garpGidMachineT &after)
{
    utlPrint(port->app->debugOutput, "  Applicant State Machine.  Old State: %s- %s  New State: %s- %s\r\n",
             applicantNames_f[before.applicant][0], management_f(before.management),
             applicantNames_f[after.applicant][0], management_f(after.management));
}

void registrarLine_f(const garpPortT *port, uint32_t before, uint32_t after)
{
    utlPrint(port->app->debugOutput, "  Registrar State Machine.  Old State: %s  New State: %s\r\n",
             registrarNames_f[before], registrarNames_f[after]);
}

bool indexBad_f(const garpPortT *port, uint32_t index, const char *operation)
{
    if (index < GARP_GID_COUNT)
        return false;
    utlPrint(port->app->debugOutput, "%s: ERROR, invalid index %u\r\n", operation, index);
    return true;
}

}  // namespace

const char *garpApplicantName(const garpGidMachineT *machine)
{
    return applicantNames_f[machine->applicant][machine->management == GARP_MGMT_NONPART ? 1 : 0];
}

const char *garpRegistrarName(uint32_t registrar)
{
    return registrar < GARP_REG_STATES ? registrarNames_f[registrar] : "   ";
}

const char *garpGidEventName(uint32_t event)
{
    return event < GARP_EV_COUNT ? eventNames_f[event] : "";
}

bool garpGidRegistered(uint32_t registrar)
{
    return registrar <= GARP_REG_L1 || registrar == GARP_REG_FIX;
}

bool garpGidIdle(const garpGidMachineT *machine)
{
    return machine->applicant == GARP_APP_VO && machine->registrar == GARP_REG_MT;
}

garpGidMachineT garpGidMachineInitial()
{
    return {GARP_APP_VO, GARP_MGMT_NORMAL, GARP_REG_MT, 0};
}

void garpGidMachineInit(garpGidMachineT *machine)
{
    *machine = garpGidMachineInitial();
}

uint32_t garpGidttEvent(garpPortT *port, uint32_t index, uint32_t event)
{
    if (indexBad_f(port, index, "garpGidttEvent") || event >= TABLE_EVENTS)
        return GARP_IND_NONE;
    garpGidMachineT &machine = port->machines[index];
    const garpGidMachineT before = machine;
    const uint8_t a = applicant_f[event][machine.applicant];
    const uint8_t r = registrar_f[event].cells[machine.registrar];
    machine.applicant = a & STATE;
    if (event == GARP_EV_AM_NONPART)
        machine.management = GARP_MGMT_NONPART;
    else if (event == GARP_EV_AM_NORMAL)
        machine.management = GARP_MGMT_NORMAL;
    machine.registrar = r & STATE;
    if (event == GARP_EV_RX_JOIN_EMPTY || event == GARP_EV_RX_JOIN_IN)
        machine.emptyCount = 0;
    if (stateDebug_f(port)) {
        stateHead_f(port, index);
        utlPrint(port->app->debugOutput, "  Event: %s\r\n", eventNames_f[event]);
        applicantLine_f(port, before, machine);
        registrarLine_f(port, before.registrar, machine.registrar);
    }
    if ((a & J) != 0) {
        if (event == GARP_EV_JOIN) {
            port->cscheduleTxNow = 1;
            garpTrace(port, "garpGidttEvent: Port %P cschedule_tx_now = TRUE\r\n", switchPortGetDisplayNum(port->port));
        }
        port->cstartJoinTimer = 1;
    }
    if ((r & J) != 0)
        port->cstartLeaveTimer = 1;
    garpTrace(port, "garpGidttEvent: Port %P Event = %u: cstart_join_timer = %s, cstart_leave_timer = %s\r\n",
              switchPortGetDisplayNum(port->port), event, bool_f(port->cstartJoinTimer),
                                      bool_f(port->cstartLeaveTimer));
    if ((r & IL) != 0)
        return GARP_IND_LEAVE;
    return (r & IJ) != 0 ? GARP_IND_JOIN : GARP_IND_NONE;
}

uint32_t garpGidttTx(garpPortT *port, uint32_t index)
{
    if (indexBad_f(port, index, "garpGidttTx"))
        return 0;
    garpGidMachineT &machine = port->machines[index];
    const garpGidMachineT before = machine;
    const txCellT cell = transmit_f[machine.applicant];
    machine.applicant = cell.state & STATE;
    if ((cell.state & J) != 0)
        port->cstartJoinTimer = 1;
    if (stateDebug_f(port)) {
        stateHead_f(port, index);
        utlPrint(port->app->debugOutput, "  Event: transmit PDU\r\n");
        applicantLine_f(port, before, machine);
        registrarLine_f(port, machine.registrar, machine.registrar);
    }
    uint32_t event = 0;
    if (machine.management == GARP_MGMT_NORMAL) {
        switch (cell.message) {
        case JOIN_MSG:
            event = machine.registrar == GARP_REG_IN || machine.registrar == GARP_REG_FIX ? GARP_EV_TX_JOIN_IN
                                                                                          : GARP_EV_TX_JOIN_EMPTY;
            break;
        case LEAVE_MSG:
            event = GARP_EV_TX_LEAVE_EMPTY;
            break;
        case EMPTY_MSG:
            if (machine.emptyCount <= 3) {
                event = GARP_EV_TX_EMPTY;
                ++machine.emptyCount;
            }
            break;
        default:
            break;
        }
    }
    garpTrace(port, "garpGidttTx: Port %P msg = %u, cstart_join_timer = %s\r\n", switchPortGetDisplayNum(port->port),
              event,
              bool_f(port->cstartJoinTimer));
    return event;
}

uint32_t garpGidttLeaveTimer(garpPortT *port, uint32_t index)
{
    if (indexBad_f(port, index, "garpGidttLeaveTimer"))
        return GARP_IND_NONE;
    garpGidMachineT &machine = port->machines[index];
    const uint32_t before = machine.registrar;
    const uint8_t r = leaveTimer_f[before];
    machine.registrar = r & STATE;
    if ((r & J) != 0)
        port->cstartLeaveTimer = 1;
    if (stateDebug_f(port)) {
        stateHead_f(port, index);
        utlPrint(port->app->debugOutput, "  Event: Leave Timer expiry\r\n");
        registrarLine_f(port, before, machine.registrar);
    }
    return (r & IL) != 0 ? GARP_IND_LEAVE : GARP_IND_NONE;
}

void garpGidJoinRequest(garpPortT *port, uint32_t index)
{
    if (indexBad_f(port, index, "garpGidJoinRequest"))
        return;
    garpGidttEvent(port, index, GARP_EV_JOIN);
}

void garpGidLeaveRequest(garpPortT *port, uint32_t index, uint32_t immediate)
{
    if (indexBad_f(port, index, "garpGidLeaveRequest"))
        return;
    garpGidMachineT &machine = port->machines[index];
    if (machine.registrar == GARP_REG_FIX) {
        garpTrace(port, "garpGidLeaveRequest: Leave ignored because of Fixed registration\r\n");
        return;
    }
    garpGidttEvent(port, index, GARP_EV_LEAVE);
    if (immediate == 1) {
        port->cscheduleTxNow = 1;
        port->cstartLeaveTimer = 0;
        machine.registrar = GARP_REG_MT;
        machine.emptyCount = 0;
        garpTrace(port, "garpGidLeaveRequest: Port %P cschedule_tx_now = TRUE, cstart_leave_timer = FALSE",
                  switchPortGetDisplayNum(port->port));
    }
}

void garpGidRcvMsg(garpPortT *port, uint32_t index, uint32_t event)
{
    if (indexBad_f(port, index, "garpGidRcvMsg"))
        return;
    if (garpGidttEvent(port, index, event) != GARP_IND_JOIN)
        return;
    garpApplicationT *app = port->app;
    if (app->callbacks->joinIndication != nullptr)
        app->callbacks->joinIndication(app->context, port, index);
    garpGipPropagateJoin(port, index);
}

void garpGidRcvLeaveall(garpPortT *port)
{
    port->leaveAllCountdown = GARP_LEAVEALL_COUNTDOWN;
    garpTimerStart(&port->leaveAllTimer, port->leaveAllStep);
    garpTrace(port, "garpGidRcvLeaveall: Port %P started leaveAllTimer", switchPortGetDisplayNum(port->port));
    garpGidLeaveAll(port);
}

void garpGidLeaveAll(garpPortT *port)
{
    const uint32_t last = port->app->lastGidUsed;
    if (last == GARP_GID_NONE)
        return;
    for (uint32_t index = 0; index <= last; ++index)
        garpGidttEvent(port, index, GARP_EV_RX_LEAVE_EMPTY);
}

void garpGidManageSingleAttribute(garpApplicationT *app, uint32_t index, absPortNumT port, uint32_t directive)
{
    garpPortT *record = nullptr;
    if (garpPortFind(app->ports, port, &record) == 0) {
        utlPrint(app->debugOutput, "garpGidManageSingleAttribute: ERROR, non-existent port %P\r\n",
                 switchPortGetDisplayNum(port));
        return;
    }
    if (directive < GARP_EV_AM_NORMAL || directive > GARP_EV_RM_FORBIDDEN) {
        utlPrint(app->debugOutput, "garpGidManageSingleAttribute: ERROR, invalid directive\r\n");
        return;
    }
    if (indexBad_f(record, index, "garpGidManageSingleAttribute") || app->lastGidUsed == GARP_GID_NONE ||
        index > app->lastGidUsed)
        return;
    const uint32_t indication = garpGidttEvent(record, index, directive);
    if (indication == GARP_IND_JOIN)
        garpGipPropagateJoin(record, index);
    else if (indication == GARP_IND_LEAVE)
        garpGipPropagateLeave(record, index);
    if (indication != GARP_IND_NONE)
        garpGipDoActions(record);
}

void garpGidMachineReset(garpPortT *port, uint32_t index)
{
    if (index >= GARP_GID_COUNT)
        return;
    garpGidMachineT &machine = port->machines[index];
    if (machine.management == GARP_MGMT_NONPART || machine.registrar == GARP_REG_FIX ||
        machine.registrar == GARP_REG_FOR)
        return;
    machine.applicant = GARP_APP_VO;
    machine.registrar = GARP_REG_MT;
    machine.emptyCount = 0;
}

uint32_t garpGidAttrUsed(garpApplicationT *app, uint32_t index, uint32_t registeredOnly)
{
    if (index >= GARP_GID_COUNT) {
        utlPrint(app->debugOutput, "garpGidAttrUsed: ERROR, invalid index %u\r\n", index);
        return 0;
    }
    uint32_t used = 0;
    garpEachPort(app->ports, [&](garpPortT *record) {
        const garpGidMachineT &machine = record->machines[index];
        if (registeredOnly != 0 ? garpGidRegistered(machine.registrar) : !garpGidIdle(&machine))
            used = 1;
    });
    return used;
}

uint32_t garpGidFindUnused(garpApplicationT *app, uint32_t first, uint32_t *index)
{
    if (first >= GARP_GID_COUNT || app->lastGidUsed == GARP_GID_NONE || first > app->lastGidUsed) {
        utlPrint(app->debugOutput, "garpGidFindUnused: ERROR, invalid index %u\r\n", first);
        return 0;
    }
    if (app->ports == nullptr) {
        utlPrint(app->debugOutput, "garpGidFindUnused: ERROR, GARP application has no ports\r\n");
        return 0;
    }
    for (uint32_t at = first; at <= app->lastGidUsed; ++at) {
        if (garpGidAttrUsed(app, at, 0) == 0) {
            *index = at;
            return 1;
        }
    }
    return 0;
}

void garpGidSetMachines(garpPortT *entry, const garpGidMachineT *value, uint32_t index)
{
    if (entry == nullptr || index >= GARP_GID_COUNT) {
        utlPrint(entry != nullptr ? entry->app->debugOutput : GARP_OUTPUT_DEFAULT,
                 "garpGidSetMachines: ERROR, invalid portInst or gidIndex\r\n");
        return;
    }
    garpEachPort(entry, [&](garpPortT *record) { record->machines[index] = *value; });
}

void garpGidReorganise(garpApplicationT *app, const uint8_t kept[GARP_GID_COUNT])
{
    garpEachPort(app->ports, [&](garpPortT *record) {
        uint32_t to = 0;
        for (uint32_t from = 0; from < GARP_GID_COUNT; ++from) {
            if (kept[from] != 0)
                record->machines[to++] = record->machines[from];
        }
        for (; to < GARP_GID_COUNT; ++to)
            garpGidMachineInit(&record->machines[to]);
    });
}

void garpGidCursorsReset(garpApplicationT *app)
{
    garpEachPort(app->ports, [](garpPortT *record) {
        record->firstChecked = GARP_GID_NONE;
        record->lastTransmitted = GARP_GID_NONE;
        record->lastToTransmit = GARP_GID_NONE;
    });
}
