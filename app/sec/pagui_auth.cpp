// GUI pages 4 and 5: the authenticator settings of the authenticator ports
// and of each attached supplicant, their configured control and their
// authenticator PAE state.
#include "guiobject.h"
#include "paguiint.h"
#include "pashowint.h"

namespace {

constexpr uint32_t PAGE_PORTS_f = 4;
constexpr uint32_t PAGE_ATTACHED_f = 5;

// Fields 116, 128, 117, 113, 118 to 122, 125, 123 and 124.
template <typename recordT>
void settingsFields_f(const recordT &record)
{
    paGuiControlFields(record.configuredControl);
    guiAddText(PA_GUI_MODE, record.mode == PA_MODE_MULTI ? "Multi" : "Single");
    guiAddText(PA_GUI_PAE_STATE, paAuthPaeStateName(record.authPaeState));
    guiAddNumber(PA_GUI_QUIET_PERIOD, record.quietPeriod);
    guiAddNumber(PA_GUI_TX_PERIOD, record.txPeriod);
    guiAddNumber(PA_GUI_SUPP_TIMEOUT, record.suppTimeout);
    guiAddNumber(PA_GUI_SERVER_TIMEOUT, record.serverTimeout);
    guiAddNumber(PA_GUI_MAX_REQ, record.maxReq);
    guiAddText(PA_GUI_REAUTH_ENABLED, paGuiEnabled(record.reAuthEnabled == PA_TRUE));
    guiAddNumber(PA_GUI_REAUTH_MAX, record.reAuthMax);
    guiAddNumber(PA_GUI_REAUTH_PERIOD, record.reAuthPeriod);
}

// Fields 159 to 162.
template <typename recordT>
void vlanFields_f(const recordT &record)
{
    guiAddText(PA_GUI_SECURE_VLAN, paGuiEnabled(record.secureVlan == PA_ON));
    guiAddText(PA_GUI_VLAN_ASSIGNMENT, paGuiEnabled(record.vlanAssignment == PA_ON));
    guiAddText(PA_GUI_MIB_RESET, paGuiEnabled(record.mibReset == PA_ON));
    guiAddText(PA_GUI_TRAP, paShowTrapName(record.trap));
}

void portFields_f(const paPortT *port)
{
    settingsFields_f(*port);
    if (port->guestVid == 0)
        guiAddText(PA_GUI_GUEST_VLAN, "NONE");
    else
        guiAddNumber(PA_GUI_GUEST_VLAN, port->guestVid);
    vlanFields_f(*port);
}

void attachedFields_f(const paAttachedSuppT *attached)
{
    settingsFields_f(*attached);
    vlanFields_f(*attached);
}

}  // namespace

void paGuiAuthenticatorBuild(paGuiTextsT *texts)
{
    paGuiPortsWalk(texts, PAGE_PORTS_f, [](const paPortT *port) { return paShowAuthenticator(port->role); },
                   portFields_f);
}

void paGuiAttachedBuild(paGuiTextsT *texts)
{
    paGuiAttachedWalk(texts, PAGE_ATTACHED_f, attachedFields_f);
}
