// A port's link went down: the registrations learnt on it in every enabled
// application leave at once (the VLAN memberships learnt there go, and the
// other connected ports withdraw what only this port registered), without
// waiting for the leave timers. Fixed registrations stay. Link up changes
// nothing here: spanning tree connects the port again once it forwards.
#include "garpint.h"

void garpPortLinkStateChanged(absPortNumT port, uint32_t up)
{
    if (up != 0)
        return;
    garpEachApp(garpApplicationList_f, [port](garpApplicationT *app) {
        if (app->enabled == 0)
            return;
        garpPortT *record = garpPortRecord(app, port);
        if (record == nullptr)
            return;
        garpTrace(record, "\r\ngarpPortLinkStateChanged: GVRP = %s, Port %P -> LINK DOWN\r\n", app->stpName,
                  switchPortGetDisplayNum(port));
        bool cleared = false;
        for (uint32_t index = 0; app->lastGidUsed != GARP_GID_NONE && index <= app->lastGidUsed; ++index) {
            const uint32_t registrar = record->machines[index].registrar;
            if (!garpGidRegistered(registrar) || registrar == GARP_REG_FIX)
                continue;
            garpGidMachineReset(record, index);
            if (app->callbacks->leaveIndication != nullptr)
                app->callbacks->leaveIndication(app->context, record, index, 0);
            garpGipPropagateLeave(record, index);
            cleared = true;
        }
        if (cleared)
            garpGipDoActions(record);
    });
}
