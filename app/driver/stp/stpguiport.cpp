// The spanning-tree GUI page's port objects: each port in each instance
// that holds it, each instance's ports counted board by board, and the
// rapid machines' states of each port.
#include <array>

#include "guiobject.h"
#include "stpdebug.h"
#include "stpguiint.h"
#include "stpint.h"
#include "stprint.h"
#include "sysmod.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t TYPE_PORT = 3;
constexpr uint32_t TYPE_BOARD = 5;
constexpr uint32_t TYPE_MACHINES = 9;
constexpr uint32_t PTP_AUTO = 2;

// The switch instance a port is on.
uint32_t switchInstanceOf_f(absPortNumT port)
{
    const switchPortT *record = switchPortGet(port);
    return record != nullptr && record->switchInstPt != nullptr ? record->switchInstPt->index : 0;
}

// A fixed setting as it is set; AUTO as detected.
const char *pointToPoint_f(const stpRapidPortT &v)
{
    if (v.adminPointToPointMAC == PTP_AUTO)
        return v.operPointToPointMAC != 0 ? "Yes (Auto)" : "No (Auto)";
    return v.adminPointToPointMAC != 0 ? "Yes" : "No";
}

void portObject_f(const stpInstanceT *instance, absPortNumT port, const stpPortT *record)
{
    const bool rapid = instance->protocolMode == STP_MODE_RAPID;
    const stpPortVariantT &values = rapid ? record->rapid : record->plain;
    const stpRapidPortT &v = record->rapidVars;
    const uint32_t display = switchPortGetDisplayNum(port);
    const uint32_t switchInstance = switchInstanceOf_f(port);
    char portKey[STP_GUI_TEXT_SIZE];
    utlSnprint(portKey, sizeof portKey, "%u-%s", display, instance->name);
    stpGuiStart(TYPE_PORT);
    stpGuiTextf(149, "%u.%u.%s", sysHostIdGet(), switchInstance, portKey);
    stpGuiTextf(125, "%P", display);
    guiAddText(101, instance->name);
    guiAddFlagByte(102, instance->status == STP_STATUS_ENABLED ? 1 : 0);
    if (rapid)
        guiAddText(168, stprRoleName(v.role));
    guiAddText(126, stpPortStateName(record->state, instance->protocolMode));
    if (rapid)
        guiAddText(169, pointToPoint_f(v));
    guiAddNumberByte(127, rapid ? (values.portId >> 12) * 16 : values.portId >> 8);
    guiAddNumberShort(128, values.portId);
    guiAddNumber(129, values.pathCost);
    if (rapid) {
        const stprVectorT &held = v.portPriority;
        stpGuiIdentifier(108, 109, held.rootId);
        guiAddNumber(130, held.rootPathCost);
        stpGuiIdentifier(106, 107, held.designatedBridgeId);
        guiAddNumberShort(131, held.designatedPortId);
        guiAddText(170, stprEdgeDisplayText(record));
    } else {
        stpGuiIdentifier(108, 109, values.designatedRoot);
        guiAddNumber(130, values.designatedCost);
        stpGuiIdentifier(106, 107, values.designatedBridge);
        guiAddNumberShort(131, values.designatedPort);
    }
    stpGuiTextf(132, "%u", switchInstance);
    stpGuiTextf(148, "0.%P", display);
    stpGuiEnd();
}

// The ports of one board that the instance holds, counted as the walk
// passes them.
struct boardTallyT {
    bool used;
    uint32_t board;  // the board record's number
    uint32_t switchInstance;
    const char *model;
    const char *description;
    uint32_t lastPort;  // display number
    uint32_t count;
    uint32_t first;
    uint32_t highest;
};

void boardObject_f(const stpInstanceT *instance, boardTallyT *tally)
{
    stpGuiStart(TYPE_BOARD);
    stpGuiTextf(149, "%u.%u.%s", sysHostIdGet(), tally->switchInstance, instance->name);
    guiAddNumber(174, sysHostIdGet());
    guiAddText(101, instance->name);
    guiAddNumber(119, tally->switchInstance);
    guiAddText(133, tally->model);
    guiAddText(134, tally->description);
    guiAddNumber(103, tally->count);
    guiAddNumber(120, tally->first);
    guiAddNumber(121, tally->highest);
    stpGuiEnd();
    tally->count = 0;
}

// The tally of the port's board, begun when the walk first meets the
// board; null for a port on a board the switch layer does not describe.
boardTallyT *tallyOf_f(std::array<boardTallyT, SWITCH_INST_MAX> &tallies, absPortNumT port)
{
    const uint32_t switchInstance = switchInstanceOf_f(port);
    const switchDevConfigT *device = switchDevConfigGet(switchInstance);
    if (device == nullptr)
        return nullptr;
    for (boardTallyT &tally : tallies)
        if (tally.used && tally.board == device->unitNumber)
            return &tally;
    for (boardTallyT &tally : tallies) {
        if (tally.used)
            continue;
        uint32_t ports = 0;
        uint32_t devices = 0;
        if (switchBoardDescGet(device->boardType, &tally.model, &tally.description, &ports, &devices,
                               &tally.lastPort) == 0)
            return nullptr;
        tally.used = true;
        tally.board = device->unitNumber;
        tally.switchInstance = switchInstance;
        return &tally;
    }
    return nullptr;
}

}  // namespace

void stpGuiPortObjects()
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        // With the STP limit off a port counts in the first instance holding it only.
        for (const stpInstanceT *instance = stpPortNextInstance(port, nullptr); instance != nullptr;
             instance = stpLimitEnabled_g != 0 ? stpPortNextInstance(port, instance) : nullptr)
            portObject_f(instance, port, stpInstancePortGet(instance, port));
    }
}

void stpGuiBoardObjects(const stpInstanceT *instance)
{
    std::array<boardTallyT, SWITCH_INST_MAX> tallies{};
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        boardTallyT *tally = tallyOf_f(tallies, port);
        if (tally == nullptr)
            continue;
        const uint32_t display = switchPortGetDisplayNum(port);
        if (stpInstancePortGet(instance, port) != nullptr) {
            if (tally->count++ == 0)
                tally->first = display;
            tally->highest = display > tally->highest ? display : tally->highest;
        }
        if (display == tally->lastPort && tally->count != 0)
            boardObject_f(instance, tally);
    }
    // A port numbered past its board's last port (a plug-in module's) still counts.
    for (boardTallyT &tally : tallies)
        if (tally.used && tally.count != 0)
            boardObject_f(instance, &tally);
}

void stpGuiMachineObjects(const stpInstanceT *instance)
{
    struct machineFieldT {
        uint32_t field;
        uint32_t machine;
        uint32_t stpRapidPortT::*state;
    };
    static constexpr machineFieldT MACHINES[] = {
        {160, STPR_PIM, &stpRapidPortT::pimState}, {161, STPR_PRT, &stpRapidPortT::prtState},
        {162, STPR_PST, &stpRapidPortT::pstState}, {163, STPR_TCM, &stpRapidPortT::tcmState},
        {164, STPR_PPM, &stpRapidPortT::ppmState}, {165, STPR_PTX, &stpRapidPortT::ptxState},
    };
    absPortNumT cursor = SWITCH_PORT_START;
    stpPortT *record = nullptr;
    while (stpInstancePortNext(instance, &cursor, &record) != 0) {
        stpGuiStart(TYPE_MACHINES);
        guiAddText(149, instance->name);
        // The key names the instance only: the port says which of its ports this is.
        stpGuiTextf(125, "%P", switchPortGetDisplayNum(record->port));
        for (const machineFieldT &m : MACHINES)
            guiAddText(m.field, stpGuiStateName(m.machine, record->rapidVars.*m.state));
        stpGuiEnd();
    }
}
