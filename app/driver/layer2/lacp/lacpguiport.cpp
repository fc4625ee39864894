// LACP GUI page 2: for every port with an LACP record, its actor settings
// and state, counters, place in a trunk group and selection, and what it
// knows of its partner (empty texts while it knows no partner).
#include "gui.h"
#include "guiobject.h"
#include "lacp.h"
#include "lacpguiint.h"
#include "lacpint.h"
#include "switrunk.h"
#include "utlsprint.h"

namespace {

constexpr char SOURCE[] = "lacpgui";
constexpr uint8_t PAGE_PORTS = 2;
constexpr uint32_t TEXT_SIZE = 32;

const char *yesNo_f(uint32_t on)
{
    return on != 0 ? "yes" : "no ";
}

const char *selectedText_f(uint32_t selected)
{
    switch (selected) {
    case LACP_UNSELECTED:
        return "Unselected";
    case LACP_SELECTED:
        return "Selected";
    case LACP_STANDBY:
        return "Standby";
    default:
        return "";
    }
}

// The state bits after Aggregation, in field order.
constexpr uint32_t STATE_FLAGS[] = {LACP_STATE_SYNCHRONIZATION, LACP_STATE_COLLECTING, LACP_STATE_DISTRIBUTING,
                                    LACP_STATE_DEFAULTED, LACP_STATE_EXPIRED};

void actorFields_f(const lacpPortT *record, const switchPortT *switchPort)
{
    guiAddText(201, yesNo_f(record->portLacpEnabled));
    guiAddNumberShort(202, lacpPortActorKeyGet(record));
    guiAddNumberShort(203, record->actorAdminKey);
    guiAddText(204, lacpPortActorStateGet(record, LACP_STATE_ACTIVITY) != 0 ? "Active" : "Passive");
    guiAddText(205, lacpPortActorStateGet(record, LACP_STATE_TIMEOUT) != 0 ? "Fast" : "Slow");
    guiAddNumberShort(206, record->actorPortPriority);
    guiAddNumber(207, record->pdusReceived);
    guiAddNumber(208, record->pdusTransmitted);
    guiAddNumber(209, record->pdusInvalid);
    const uint32_t instance = switchPort->switchInstPt != nullptr ? switchPort->switchInstPt->index : 0;
    const uint32_t display = switchPortGetDisplayNum(record->port);
    guiAddNumberByte(210, instance);
    guiAddNumberShort(211, display);
    char text[TEXT_SIZE];
    utlSprint(text, instance == 0 ? "0.%P" : "%P", display);
    guiAddText(212, text);
    char trunk[SWITCH_TRUNK_NAME_SIZE] = {};
    if (switchPortGetTrunkName(record->port, trunk, sizeof trunk) == 0)
        trunk[0] = '\0';
    guiAddText(213, trunk);
    guiAddText(214, selectedText_f(record->selected));
    guiAddNumber(215, display);
    guiAddText(216, yesNo_f(lacpPortIsIndividual(record)));
    uint32_t field = 217;
    for (uint32_t flag : STATE_FLAGS)
        guiAddText(field++, yesNo_f(lacpPortActorStateGet(record, flag)));
}

void partnerFields_f(const lacpPortT *record)
{
    if (record->partnerPortNumber == 0) {
        for (uint32_t field = 222; field <= 233; ++field)
            guiAddText(field, "");
        return;
    }
    guiAddNumberShort(222, record->partnerPortNumber);
    guiAddMac(223, record->partnerSystem);
    guiAddNumberShort(224, record->partnerKey);
    guiAddNumberShort(225, record->partnerPortPriority);
    guiAddText(226, lacpPortPartnerStateGet(record, LACP_STATE_ACTIVITY) != 0 ? "Active" : "Passive");
    guiAddText(227, lacpPortPartnerStateGet(record, LACP_STATE_TIMEOUT) != 0 ? "Fast" : "Slow");
    guiAddText(228, yesNo_f(lacpPortPartnerStateGet(record, LACP_STATE_AGGREGATION) == 0 ? 1 : 0));
    uint32_t field = 229;
    for (uint32_t flag : STATE_FLAGS)
        guiAddText(field++, yesNo_f(lacpPortPartnerStateGet(record, flag)));
}

}  // namespace

void lacpGuiPortsPage()
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        const lacpPortT *record = lacpMainPortRecordGet(port);
        if (record == nullptr)
            continue;
        const switchPortT *switchPort = switchPortGet(port);
        lacpAssert(switchPort != nullptr, SOURCE, __LINE__);
        guiStartObject(LACP_MODULE_ID, PAGE_PORTS);
        actorFields_f(record, switchPort);
        partnerFields_f(record);
        guiEndObject();
        guiYieldCheck();
    }
}
