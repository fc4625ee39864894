// A GID port's timers and transmit opportunities: the action point, the
// join, hold, leave and LeaveAll timers, the choice of the messages one
// PDU carries (and the undo of one that did not fit), and the enabling,
// disabling and resetting of the port.
#include "garpint.h"
#include "stp.h"

namespace {

garpPortT *port_f(uintptr_t argument)
{
    return reinterpret_cast<garpPortT *>(argument);
}

}  // namespace

void garpGidDoActions(garpPortT *port)
{
    garpTrace(port, "\r\ngarpGidDoActions: Port %P begin\r\n", switchPortGetDisplayNum(port->port));
    if (port->cstartJoinTimer != 0) {
        garpTrace(port, "garpGidDoActions: Port %P cstart_join_timer was TRUE\r\n",
                  switchPortGetDisplayNum(port->port));
        port->txPending = 1;
        port->cstartJoinTimer = 0;
    }
    // A port's timers run only while it is enabled: what is due waits for
    // its first transmit opportunity after the enable.
    if (port->enabled == 0)
        return;
    if (utlTimerIsRunning(&port->holdTimer) == 0) {
        if (port->cscheduleTxNow != 0) {
            utlTimerStop(&port->joinTimer);
            port->cscheduleTxNow = 0;
            garpGidJoinTimerExpired(reinterpret_cast<uintptr_t>(port));
        } else if ((port->txPending != 0 || port->leaveAllCountdown == 0) &&
                   utlTimerIsRunning(&port->joinTimer) == 0) {
            garpTimerStart(&port->joinTimer, port->joinTimeout);
            garpTrace(port, "garpGidDoActions: Port %P started joinTimer\r\n", switchPortGetDisplayNum(port->port));
        }
    }
    if (port->cstartLeaveTimer != 0 && utlTimerIsRunning(&port->leaveTimer) == 0) {
        garpTimerStart(&port->leaveTimer, port->leaveStep);
        port->cstartLeaveTimer = 0;
    }
}

void garpGidJoinTimerExpired(uintptr_t argument)
{
    garpPortT *port = port_f(argument);
    garpApplicationT *app = port->app;
    if (app->callbacks->transmit != nullptr)
        app->callbacks->transmit(app->context, port);
    garpTimerStart(&port->holdTimer, port->holdTimeout);
    garpTrace(port, "garpGidJoinTimerExpired: Port %P started holdTimer\r\n", switchPortGetDisplayNum(port->port));
}

void garpGidHoldTimerExpired(uintptr_t argument)
{
    garpGidDoActions(port_f(argument));
}

void garpGidLeaveTimerExpired(uintptr_t argument)
{
    garpPortT *port = port_f(argument);
    garpApplicationT *app = port->app;
    bool left = false;
    for (uint32_t index = 0; app->lastGidUsed != GARP_GID_NONE && index <= app->lastGidUsed; ++index) {
        if (!garpGidRegistered(port->machines[index].registrar))
            continue;
        if (garpGidttLeaveTimer(port, index) != GARP_IND_LEAVE)
            continue;
        left = true;
        if (app->callbacks->leaveIndication != nullptr)
            app->callbacks->leaveIndication(app->context, port, index, 0);
        garpGipPropagateLeave(port, index);
    }
    if (left) {
        garpTrace(port, "\r\ngarpGidLeaveTimerExpired: Port %P, calling garpGipDoActions\r\n",
                  switchPortGetDisplayNum(port->port));
        garpGipDoActions(port);
    }
    if (port->cstartLeaveTimer != 0) {
        garpTimerStart(&port->leaveTimer, port->leaveStep);
        port->cstartLeaveTimer = 0;
    }
}

void garpGidLeaveAllTimerExpired(uintptr_t argument)
{
    garpPortT *port = port_f(argument);
    if (port->leaveAllCountdown > 0)
        --port->leaveAllCountdown;
    if (port->leaveAllCountdown != 0) {
        garpTimerStart(&port->leaveAllTimer, port->leaveAllStep);
        return;
    }
    garpGidLeaveAll(port);
    if (utlTimerIsRunning(&port->joinTimer) != 0 || utlTimerIsRunning(&port->holdTimer) != 0)
        return;
    garpTimerStart(&port->joinTimer, port->joinTimeout);
    if (port->app->lastGidUsed != GARP_GID_NONE) {
        port->txPending = 1;
        port->cstartJoinTimer = 0;
    }
    garpTrace(port, "garpGidLeaveAllTimerExpired: Port %P started joinTimer\r\n", switchPortGetDisplayNum(port->port));
}

void garpGidTxStart(garpPortT *port)
{
    port->lastToTransmit = port->lastTransmitted;
    port->firstChecked = GARP_GID_NONE;
}

uint32_t garpGidNextTx(garpPortT *port, uint32_t *index)
{
    if (utlTimerIsRunning(&port->holdTimer) != 0) {
        garpTrace(port, "garpGidNextTx: hold timer running\r\n");
        return 0;
    }
    if (port->leaveAllCountdown == 0) {
        port->leaveAllCountdown = GARP_LEAVEALL_COUNTDOWN;
        garpTimerStart(&port->leaveAllTimer, port->leaveAllStep);
        garpTrace(port, "garpGidNextTx: LeaveAll timer expired, restarted timer\r\n");
        return GARP_EV_TX_LEAVEALL;
    }
    const uint32_t last = port->app->lastGidUsed;
    if ((port->cscheduleTxNow == 0 && port->txPending == 0) || last == GARP_GID_NONE) {
        garpTrace(port, "garpGidNextTx: cschedule and tx_pending FALSE; no attributes registered");
        return 0;
    }
    uint32_t check = port->lastTransmitted == GARP_GID_NONE ? 0 : port->lastTransmitted + 1;
    if (check > last)
        check = 0;
    // Every index is looked at once at most, whatever the cursor fields hold.
    for (uint32_t looked = 0; looked <= last; ++looked) {
        garpTrace(port, "garpGidNextTx: Loop start: check_index = %u, last_gid_used = %u\r\n", check, last);
        if (check == port->firstChecked) {
            garpTrace(port, "garpGidNextTx: Loop equal: check_index = %u, firstChecked = %u\r\n", check,
                      port->firstChecked);
            port->txPending = 0;
            return 0;
        }
        const garpGidMachineT saved = port->machines[check];
        if (port->firstChecked == GARP_GID_NONE)
            port->firstChecked = check;
        if (const uint32_t event = garpGidttTx(port, check); event != 0) {
            garpTrace(port, "garpGidNextTx: Loop tx: check_index = %u\r\n", check);
            *index = check;
            port->lastTransmitted = check;
            port->machines[GARP_GID_UNTX] = saved;
            return event;
        }
        check = check >= last ? 0 : check + 1;
    }
    port->txPending = 0;
    return 0;
}

void garpGidUntx(garpPortT *port, uint32_t event)
{
    if (event == GARP_EV_TX_LEAVEALL || port->lastTransmitted >= GARP_GID_COUNT)
        return;
    port->machines[port->lastTransmitted] = port->machines[GARP_GID_UNTX];
    if (port->lastTransmitted != 0)
        --port->lastTransmitted;
    else
        port->lastTransmitted = port->lastToTransmit == GARP_GID_NONE ? GARP_GID_NONE : port->app->lastGidUsed;
    port->txPending = 1;
}

void garpGidPortEnable(garpPortT *port)
{
    garpApplicationT *app = port->app;
    port->enabled = 1;
    if (stpPortCanForwardByName(app->stpName, port->port) != 0)
        garpGipConnectPort(app, port->port);
    port->leaveAllCountdown = GARP_LEAVEALL_COUNTDOWN;
    garpTimerStart(&port->leaveAllTimer, port->leaveAllStep);
}

void garpGidPortDisable(garpPortT *port)
{
    garpGidPortReset(port);
    if (port->connected != 0)
        garpGipDisconnectPort(port->app, port->port);
    port->enabled = 0;
}

void garpGidPortReset(garpPortT *port)
{
    garpApplicationT *app = port->app;
    utlTimerStop(&port->joinTimer);
    utlTimerStop(&port->leaveTimer);
    utlTimerStop(&port->leaveAllTimer);
    utlTimerStop(&port->holdTimer);
    for (uint32_t index = 0; index < GARP_GID_COUNT; ++index) {
        const uint32_t registrar = port->machines[index].registrar;
        if (garpGidRegistered(registrar) && registrar != GARP_REG_FIX && app->callbacks->leaveIndication != nullptr)
            app->callbacks->leaveIndication(app->context, port, index, 1);
    }
    for (uint32_t index = 0; index < GARP_GID_COUNT; ++index)
        garpGidMachineReset(port, index);
    port->cscheduleTxNow = 0;
    port->cstartJoinTimer = 0;
    port->cstartLeaveTimer = 0;
    port->txPending = 0;
    port->firstChecked = GARP_GID_NONE;
    port->lastTransmitted = GARP_GID_NONE;
    port->lastToTransmit = GARP_GID_NONE;
    port->leaveAllCountdown = GARP_LEAVEALL_COUNTDOWN;
}
