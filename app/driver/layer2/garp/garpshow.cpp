// GARP's displays: the ports' modes and debug settings, the GID states of
// every attribute on every port, the connected ring, and GVRP's database
// and registered values. Port names are padded to a fixed width.
#include <cstring>

#include "garpcmdint.h"
#include "utlsprint.h"
#include "vlan.h"

namespace {

constexpr uint32_t NAME_WIDTH = 4;
constexpr uint32_t RING_PER_LINE = 8;
constexpr uint32_t STATES_PER_LINE = 4;
constexpr const char *STATES_RULE =
    "   -------------------------------------------------------------------------";

void appLine_f(const garpApplicationT *app, uint32_t out)
{
    utlPrint(out, "\r\n GARP Application: %s     ", garpAppName(app));
    if (app->kind == GARP_KIND_GVRP) {
        utlPrint(out, "STP: %s\r\n", app->stpName);
        return;
    }
    uint32_t vid = 0;
    std::memcpy(&vid, app->stpName, sizeof vid);
    utlPrint(out, "VLAN ID: %u\r\n", vid);
}

void portList_f(uint32_t out, const char *label, uint32_t dots, const switchPortMapT *ports)
{
    char text[SWITCH_PORT_STRING_LIMIT];
    text[0] = '\0';
    switchMakePortString(ports, text, sizeof text);
    utlPrint(out, label, '.', static_cast<int32_t>(dots), text);
}

// True when some port has the index in another state than idle (or
// registered, with registeredOnly).
bool used_f(const garpApplicationT *app, uint32_t index, bool registeredOnly)
{
    bool used = false;
    garpEachPort(app->ports, [&](garpPortT *record) {
        const garpGidMachineT &machine = record->machines[index];
        used = used || (registeredOnly ? garpGidRegistered(machine.registrar) : !garpGidIdle(&machine));
    });
    return used;
}

}  // namespace

void garpPortNameFormat(absPortNumT port, uint32_t width, bool leftAlign, uint32_t out)
{
    char name[32];
    utlSnprint(name, sizeof name, "%P", switchPortGetDisplayNum(port));
    const uint32_t length = static_cast<uint32_t>(std::strlen(name));
    const char *shown = length > width ? name + (length - width) : name;
    const int32_t pad = static_cast<int32_t>(width - std::strlen(shown));
    if (!leftAlign && pad > 0)
        utlPrint(out, "%r", ' ', pad);
    utlPrint(out, "%s", shown);
    if (leftAlign && pad > 0)
        utlPrint(out, "%r", ' ', pad);
}

void garpShowPortModes(const garpApplicationT *app, uint32_t out)
{
    switchPortMapT none{};
    switchPortMapT normal{};
    switchPortMapT debugOff{};
    switchPortMapT debugOn{};
    garpEachPort(app->ports, [&](garpPortT *record) {
        if (record->mode == GARP_MODE_NONE)
            switchPortMapAddPort(&none, record->port);
        else if (record->mode == GARP_MODE_NORMAL)
            switchPortMapAddPort(&normal, record->port);
        switchPortMapAddPort(record->debug == 0 ? &debugOff : &debugOn, record->port);
    });
    portList_f(out, "   Mode NONE %r %s\r\n", 19 - 4, &none);
    portList_f(out, "   Mode NORMAL %r %s\r\n", 19 - 6, &normal);
    portList_f(out, "   Show Debug OFF %r %s\r\n", 13 - 3, &debugOff);
    portList_f(out, "   Show Debug ON %r %s\r\n", 13 - 2, &debugOn);
}

void garpShowGidStates(const garpApplicationT *app, uint32_t out)
{
    appLine_f(app, out);
    if (app->ports == nullptr) {
        utlPrint(out, "   No ports have been assigned\r\n");
        return;
    }
    utlPrint(out, "   GID | Port  App  Reg | Port  App  Reg | Port  App  Reg | Port  App  Reg |\r\n");
    utlPrint(out, "%s\r\n", STATES_RULE);
    if (app->lastGidUsed >= GARP_GID_NONE) {
        utlPrint(out, "   No attributes have been registered\r\n");
        return;
    }
    for (uint32_t index = 0; index <= app->lastGidUsed; ++index) {
        utlPrint(out, "   %U |", index, 3);
        uint32_t onLine = 0;
        absPortNumT cursor = SWITCH_PORT_START;
        absPortNumT port = 0;
        while (switchPortGetNext(SWITCH_SCOPE_ALL, &cursor, &port) != 0) {
            garpPortT *record = nullptr;
            if (garpPortFind(app->ports, port, &record) == 0)
                continue;
            if (onLine == STATES_PER_LINE) {
                utlPrint(out, "\r\n       |");
                onLine = 0;
            }
            utlPrint(out, " ");
            garpPortNameFormat(port, NAME_WIDTH, true, out);
            utlPrint(out, "  %s  %s |", garpApplicantName(&record->machines[index]),
                     garpRegistrarName(record->machines[index].registrar));
            ++onLine;
        }
        utlPrint(out, "\r\n%s", STATES_RULE);
    }
    utlPrint(out, "\r\n");
}

void garpShowConnectedRing(const garpApplicationT *app, uint32_t out)
{
    appLine_f(app, out);
    if (app->ports == nullptr) {
        utlPrint(out, "  No ports have been assigned\r\n");
        return;
    }
    utlPrint(out, "  Connected Ring:");
    const garpPortT *first = nullptr;
    uint32_t ports = 0;
    garpEachPort(app->ports, [&](garpPortT *record) {
        if (first == nullptr && record->connected != 0)
            first = record;
        ++ports;
    });
    if (first == nullptr) {
        utlPrint(out, "\r\n  No ports are connected\r\n");
        return;
    }
    uint32_t shown = 0;
    const garpPortT *record = first;
    do {
        if (shown % RING_PER_LINE == 0)
            utlPrint(out, "\r\n  ");
        garpPortNameFormat(record->port, NAME_WIDTH, true, out);
        utlPrint(out, " -> ");
        ++shown;
        record = record->nextConnected;
    } while (record != first && shown < ports);
    utlPrint(out, "%P\r\n", switchPortGetDisplayNum(first->port));
}

void garpGvrShowDatabase(const garpApplicationT *app, uint32_t out)
{
    utlPrint(out, "\r\n GARP Application: %s     STP: %s\r\n", garpAppName(app), app->stpName);
    utlPrint(out, "   GID index  Attribute             Used%rGID index  Attribute             Used\r\n", ' ', 3);
    utlPrint(out, "   -------------------------------------%r-------------------------------------\r\n", ' ', 3);
    if (app->lastGidUsed >= GARP_GID_NONE) {
        utlPrint(out, "   No attributes have been registered\r\n");
        return;
    }
    for (uint32_t index = 0; index <= app->lastGidUsed; ++index) {
        const bool lineStart = index % 2 == 0;
        utlPrint(out, lineStart ? "   " : "%r", ' ', 3);
        utlPrint(out, "%U       ", index, 4);
        app->callbacks->printAttribute(app, out, index);
        utlPrint(out, "                  %s", used_f(app, index, false) ? "Yes " : "No  ");
        if (!lineStart || index == app->lastGidUsed)
            utlPrint(out, "\r\n");
    }
}

void garpGvrShowValues(const garpApplicationT *app, uint32_t out)
{
    bool any = false;
    for (uint32_t index = 0; app->lastGidUsed < GARP_GID_NONE && index <= app->lastGidUsed; ++index) {
        if (!used_f(app, index, true))
            continue;
        if (!any)
            utlPrint(out, "   VLAN Identifier(s) %r ", '.', 6);
        else
            utlPrint(out, "%r", ' ', 29);
        any = true;
        const uint32_t vid = app->gvd.vids[index];
        const vlanRecordT *vlan = vlanGetVlanPt(vid);
        if (vlan != nullptr)
            utlPrint(out, "%u (%s)\r\n", vid, vlan->name);
        else
            utlPrint(out, "%u - WARNING: VLAN not created\r\n", vid);
    }
    if (!any)
        utlPrint(out, "   None\r\n");
}
