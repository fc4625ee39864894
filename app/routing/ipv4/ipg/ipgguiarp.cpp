// GUI object type 12: the ARP cache in ascending address order. The walk
// asks the cache for the entry after the last address it showed, so entries
// that change while it yields do not disturb it; it stops as soon as the GUI
// engine refuses an object.
#include <cstring>

#include "gui.h"
#include "ipg.h"
#include "ipgarp.h"
#include "ipggui.h"
#include "ipgguiint.h"

namespace {

const char *typeText_f(uint32_t entryType)
{
    switch (entryType) {
    case 0:
        return "       ";
    case IP_ARP_TYPE_OTHER:
        return "Other  ";
    case IP_ARP_TYPE_INVALID:
        return "Invalid";
    case IP_ARP_TYPE_DYNAMIC:
        return "Dynamic";
    case IP_ARP_TYPE_STATIC:
        return "Static ";
    default:
        return "";
    }
}

void linkAddressField_f(const ipArpEntryT *entry)
{
    switch (entry->hwType) {
    case IP_ARP_HW_DLCI: {
        uint32_t dlci = 0;
        std::memcpy(&dlci, entry->hwAddress, sizeof dlci);
        guiAddNumber(180, dlci);
        break;
    }
    case IP_ARP_HW_ETHERNET:
    case IP_ARP_HW_SWITCH_PORT:
        guiAddMac(180, entry->hwAddress);
        break;
    case IP_ARP_HW_CIRCUIT: {
        const char *name = ipArpCircuitNameGet(entry->interfaceId, entry->circuitIndex);
        guiAddText(180, name != nullptr ? name : "");
        break;
    }
    default:
        guiAddText(180, "Unknown");
        break;
    }
}

uint32_t entryBuild_f(const ipArpEntryT *entry)
{
    const ipIntT *ipInt = ipArpEntryIntGet(entry);
    const interfaceIdT ifId = ipInt != nullptr ? ipInt->ifId : entry->interfaceId;
    guiStartObject(IP_MODULE_ID, IP_GUI_ARP);
    ipGuiRow(1);
    guiAddInterface(41, ifId, entry->logIntNumber);
    if (ipIfIdType(ifId) == IP_IF_TYPE_VLAN || entry->hwType == IP_ARP_HW_SWITCH_PORT) {
        ipGuiTextf(184, "%P", entry->port);
        guiAddNumber(181, entry->port & 0xFF);
        guiAddNumber(183, (entry->port >> 8) & 0xF);
    } else {
        guiAddText(184, "-");
        guiAddNumber(181, entry->port);
        guiAddNumber(183, 0);
    }
    guiAddAddress(43, entry->ipAddress);
    linkAddressField_f(entry);
    guiAddText(179, "Active");
    guiAddText(182, typeText_f(entry->entryType));
    return guiEndObject();
}

}  // namespace

void ipGuiArpBuild()
{
    ipArpEntryT *entry = nullptr;
    uint32_t address = 0;
    while (ipArpGetNextByAddress(address, &entry) != 0) {
        address = entry->ipAddress;
        if ((entryBuild_f(entry) & GUI_END_ERROR) != 0)
            return;
        guiYieldCheck();
    }
}
