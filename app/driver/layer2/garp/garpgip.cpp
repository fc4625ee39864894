// GIP: registrations carried between the connected ports of one
// application (those in forwarding state), the connected ring in port
// order, and the action point run over the whole ring.
#include "garpint.h"

namespace {

// Walks the other ports of the port's connected ring.
template <typename F>
void eachOther_f(garpPortT *port, F f)
{
    for (garpPortT *other = port->nextConnected; other != port; other = other->nextConnected)
        f(other);
}

bool registered_f(const garpPortT *port, uint32_t index)
{
    return garpGidRegistered(port->machines[index].registrar);
}

// Another connected port than `except` has the attribute registered.
bool registeredElsewhere_f(garpPortT *port, uint32_t index, const garpPortT *except)
{
    bool found = except != port && registered_f(port, index);
    eachOther_f(port, [&](garpPortT *other) {
        if (other != except && registered_f(other, index))
            found = true;
    });
    return found;
}

void joinPropagated_f(garpPortT *to, uint32_t index)
{
    garpGidJoinRequest(to, index);
    garpApplicationT *app = to->app;
    if (app->callbacks->joinPropagated != nullptr)
        app->callbacks->joinPropagated(app->context, to, index);
}

void leavePropagated_f(garpPortT *to, uint32_t index)
{
    garpGidLeaveRequest(to, index, 0);
    garpApplicationT *app = to->app;
    if (app->callbacks->leavePropagated != nullptr)
        app->callbacks->leavePropagated(app->context, to, index);
}

garpPortT *connectedRecord_f(garpApplicationT *app, absPortNumT port, uint32_t connected)
{
    garpPortT *record = nullptr;
    if (app->gipEnabled == 0 || garpPortFind(app->ports, port, &record) == 0 || record->enabled == 0 ||
        record->connected != connected)
        return nullptr;
    return record;
}

}  // namespace

void garpGipDoActions(garpPortT *port)
{
    garpGidDoActions(port);
    if (port->app->gipEnabled == 0)
        return;
    eachOther_f(port, [](garpPortT *other) { garpGidDoActions(other); });
}

void garpGipPropagateJoin(garpPortT *port, uint32_t index)
{
    if (port->app->gipEnabled == 0 || port->connected == 0)
        return;
    garpTrace(port, "\r\ngarpGipPropagateJoin: Port %P joining_members = %u begin\r\n",
              switchPortGetDisplayNum(port->port), 1u);
    eachOther_f(port, [index](garpPortT *other) { joinPropagated_f(other, index); });
}

void garpGipPropagateLeave(garpPortT *port, uint32_t index)
{
    if (port->app->gipEnabled == 0 || port->connected == 0)
        return;
    garpTrace(port, "\r\ngarpGipPropagateLeave: Port %P begin\r\n", switchPortGetDisplayNum(port->port));
    eachOther_f(port, [port, index](garpPortT *other) {
        if (!registeredElsewhere_f(port, index, other))
            leavePropagated_f(other, index);
    });
}

void garpGipConnectPort(garpApplicationT *app, absPortNumT port)
{
    garpPortT *record = connectedRecord_f(app, port, 0);
    if (record == nullptr)
        return;
    garpTrace(record, "\r\ngarpGipConnectPort: connect Port %P begin\r\n", switchPortGetDisplayNum(port));
    const uint32_t last = app->lastGidUsed;
    bool own[GARP_GID_COUNT] = {};
    for (uint32_t index = 0; last != GARP_GID_NONE && index <= last; ++index) {
        own[index] = registered_f(record, index);
        garpTrace(record, "    attributeReg[%u] = %s\r\n", index, own[index] ? "TRUE" : "FALSE");
    }
    // The ring is the one of the first connected port met from the entry.
    garpPortT *ring = nullptr;
    garpPortT *at = app->ports;
    do {
        if (at != record && at->connected != 0) {
            ring = at;
            break;
        }
        at = at->next;
    } while (at != app->ports);
    record->nextConnected = record;
    if (ring != nullptr)
        garpRingInsert(ring, record, true);
    record->connected = 1;
    if (ring == nullptr || last == GARP_GID_NONE) {
        garpTrace(record, "\r\ngarpGipConnectPort: connect Port %P early end\r\n", switchPortGetDisplayNum(port));
        return;
    }
    for (uint32_t index = 0; index <= last; ++index) {
        if (registeredElsewhere_f(record, index, record)) {
            garpTrace(record, "garpGipConnectPort: garpGipPropagatesTo() is TRUE\r\n");
            joinPropagated_f(record, index);
        }
        if (own[index]) {
            garpTrace(record, "garpGipConnectPort: propagating gidIndex %u to connected ring\r\n", index);
            eachOther_f(record, [index](garpPortT *other) { joinPropagated_f(other, index); });
        }
    }
    garpGipDoActions(record);
}

void garpGipDisconnectPort(garpApplicationT *app, absPortNumT port)
{
    garpPortT *record = connectedRecord_f(app, port, 1);
    if (record == nullptr)
        return;
    garpTrace(record, "\r\ngarpGipDisconnectPort: disconnect Port %P begin\r\n", switchPortGetDisplayNum(port));
    const uint32_t last = app->lastGidUsed;
    if (last != GARP_GID_NONE) {
        for (uint32_t index = 0; index <= last; ++index) {
            if (!registered_f(record, index) || registeredElsewhere_f(record, index, record))
                continue;
            garpTrace(record, "garpGipDisconnectPort: propagating gidIndex %u to connected ring\r\n", index);
            eachOther_f(record, [index](garpPortT *other) { leavePropagated_f(other, index); });
        }
        garpGipDoActions(record);
    }
    garpPortT *prev = garpRingPrev(record, true);
    prev->nextConnected = record->nextConnected;
    record->nextConnected = record;
    record->connected = 0;
}
