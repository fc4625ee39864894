// GUI pages 9 and 10: the ports with MAC-based authentication enabled and
// every MAC-based supplicant, with their settings and the control in force.
// Port records live as long as the unit; a supplicant may go while the page
// yields, so the supplicant walk keeps its place by MAC.
#include <cstring>

#include "guiobject.h"
#include "if_table.h"
#include "paguiint.h"
#include "pamacint.h"
#include "pashowint.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t PAGE_PORTS_f = 9;
constexpr uint32_t PAGE_SUPPLICANTS_f = 10;

// Fields 116 and 128 (the control in force), 118, 125 and 124, then 159 to
// 162, of a port's defaults or a supplicant's own settings.
template <typename recordT>
void settingsFields_f(const recordT &record)
{
    paGuiControlFields(record.portControl);
    guiAddNumber(PA_GUI_QUIET_PERIOD, record.quietPeriod);
    guiAddText(PA_GUI_REAUTH_ENABLED, paGuiEnabled(record.reAuthEnabled == PA_TRUE));
    guiAddNumber(PA_GUI_REAUTH_PERIOD, record.reAuthPeriod);
    guiAddText(PA_GUI_SECURE_VLAN, paGuiEnabled(record.secureVlan == PA_ON));
    guiAddText(PA_GUI_VLAN_ASSIGNMENT, paGuiEnabled(record.vlanAssignment == PA_ON));
    guiAddText(PA_GUI_MIB_RESET, paGuiEnabled(record.mibReset == PA_ON));
    guiAddText(PA_GUI_TRAP, paShowTrapName(record.trap));
}

// The port's supplicant after `mac` in MAC order (null: the first), found
// afresh from the start of its list.
const pamacSuppT *suppAfter_f(const pamacPortT *port, const uint8_t *mac)
{
    const pamacSuppT *supp = pamacSuppNext(port, nullptr);
    while (mac != nullptr && supp != nullptr && std::memcmp(supp->mac, mac, sizeof supp->mac) <= 0)
        supp = pamacSuppNext(port, supp);
    return supp;
}

void portBuild_f(paGuiTextsT *texts, const pamacPortT *port)
{
    const uint32_t ifIndex = pamacPortIfIndexGet(port);
    paPortNameGet(ifIndex, texts->portName);
    guiStartObject(PA_MODULE_ID, PAGE_PORTS_f);
    guiAddText(PA_GUI_KEY, port->interface != nullptr ? port->interface->ifName : texts->portName);
    guiAddText(PA_GUI_PORT_NAME, texts->portName);
    guiAddText(PA_GUI_MACBASED_PORT, paGuiEnabled(port->enabled));
    settingsFields_f(*port);
    paGuiObjectEnd();
}

void suppBuild_f(paGuiTextsT *texts, const pamacSuppT *supp)
{
    utlSprint(texts->mac, "%E", supp->mac);
    paPortNameGet(pamacSuppIfIndexGet(supp), texts->portName);
    utlSprint(texts->key, "%s.%s", texts->portName, texts->mac);
    guiStartObject(PA_MODULE_ID, PAGE_SUPPLICANTS_f);
    guiAddText(PA_GUI_KEY, texts->key);
    guiAddText(PA_GUI_MAC, texts->mac);
    guiAddText(PA_GUI_PORT_NAME, texts->portName);
    settingsFields_f(*supp);
    paGuiObjectEnd();
}

}  // namespace

void paGuiMacPortsBuild(paGuiTextsT *texts)
{
    for (const pamacPortT *port = pamacPortNext(nullptr); port != nullptr; port = pamacPortNext(port)) {
        if (port->enabled != 0)
            portBuild_f(texts, port);
    }
}

void paGuiMacSuppsBuild(paGuiTextsT *texts)
{
    for (const pamacPortT *port = pamacPortNext(nullptr); port != nullptr; port = pamacPortNext(port)) {
        for (const pamacSuppT *supp = suppAfter_f(port, nullptr); supp != nullptr;) {
            uint8_t mac[6];
            std::memcpy(mac, supp->mac, sizeof mac);
            suppBuild_f(texts, supp);
            supp = suppAfter_f(port, mac);
        }
    }
}
