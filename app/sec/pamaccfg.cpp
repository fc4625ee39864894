// The MAC-based configuration lines, after the 802.1X ones: the system's
// state, each enabled port as the ENABLE line that makes it with the
// settings that differ from their defaults, then each configured
// supplicant as the SET line of the settings it owns. Learned supplicants
// are never written. A CPU Ethernet interface takes no VLAN settings, so
// none is written for it: the lines replay without a refusal.
#include "pamaccmdint.h"
#include "pashowint.h"
#include "utllayout.h"
#include "utlstr.h"

namespace {

// A control given by the operator other than auto; what the system's
// state puts in force is not written.
bool controlWritten_f(uint32_t configuredControl)
{
    return configuredControl == PA_CONTROL_FORCE_UNAUTH || configuredControl == PA_CONTROL_FORCE_AUTH;
}

void trapWrite_f(utlPrintHandleT handle, uint32_t trap)
{
    char lower[16];
    utlStrToLowerCopy(lower, paShowTrapName(trap));
    utlPrint(handle, " trap=%s", lower);
}

void portWrite_f(utlPrintHandleT handle, const pamacPortT *port)
{
    char name[PA_PORT_NAME_MAX];
    paPortNameGet(pamacPortIfIndexGet(port), name);
    utlPrint(handle, "enable portauth=macbased port=%s", name);
    if (port->reAuthEnabled == PA_TRUE)
        utlPrint(handle, " reauthenabled=true");
    if (port->reAuthPeriod != PAMAC_REAUTH_PERIOD_DEFAULT)
        utlPrint(handle, " reauthperiod=%u", port->reAuthPeriod);
    if (port->quietPeriod != PAMAC_QUIET_PERIOD_DEFAULT)
        utlPrint(handle, " quietperiod=%u", port->quietPeriod);
    if (controlWritten_f(port->configuredControl))
        utlPrint(handle, " control=%s", paCfgControlName(port->configuredControl));
    if (port->isEth == 0 && port->secureVlan != PA_ON)
        utlPrint(handle, " securevlan=off");
    if (port->mibReset != PA_ON)
        utlPrint(handle, " mibreset=disabled");
    if (port->trap != PA_TRAP_NONE)
        trapWrite_f(handle, port->trap);
    if (port->isEth == 0 && port->vlanAssignment != PA_ON)
        utlPrint(handle, " vlanassignment=disabled");
    utlPrint(handle, "\r\n");
}

void suppWrite_f(utlPrintHandleT handle, const pamacPortT *port, const pamacSuppT *supp)
{
    char name[PA_PORT_NAME_MAX];
    paPortNameGet(pamacPortIfIndexGet(port), name);
    utlPrint(handle, "set portauth=macbased port=%s supplicantmac=%E", name, supp->mac);
    const uint32_t *set = supp->set;
    if (set[PAMAC_SET_REAUTH_ENABLED] != 0)
        utlPrint(handle, " reauthenabled=%s", supp->reAuthEnabled == PA_TRUE ? "true" : "false");
    if (set[PAMAC_SET_REAUTH_PERIOD] != 0)
        utlPrint(handle, " reauthperiod=%u", supp->reAuthPeriod);
    if (set[PAMAC_SET_QUIET_PERIOD] != 0)
        utlPrint(handle, " quietperiod=%u", supp->quietPeriod);
    if (set[PAMAC_SET_CONTROL] != 0 && supp->configuredControl != PA_CONTROL_NEVER_SET)
        utlPrint(handle, " control=%s", paCfgControlName(supp->configuredControl));
    if (port->isEth == 0 && set[PAMAC_SET_SECURE_VLAN] != 0)
        utlPrint(handle, " securevlan=%s", supp->secureVlan == PA_ON ? "on" : "off");
    if (set[PAMAC_SET_MIB_RESET] != 0)
        utlPrint(handle, " mibreset=%s", supp->mibReset == PA_ON ? "enabled" : "disabled");
    if (set[PAMAC_SET_TRAP] != 0)
        trapWrite_f(handle, supp->trap);
    if (port->isEth == 0 && set[PAMAC_SET_VLAN_ASSIGNMENT] != 0)
        utlPrint(handle, " vlanassignment=%s", supp->vlanAssignment == PA_ON ? "enabled" : "disabled");
    utlPrint(handle, "\r\n");
}

}  // namespace

void pamacConfigWrite(uint16_t handle)
{
    printConfigHeader(handle, "MAC Based Auth");
    if (pamacModule_g.systemAuthControl == PA_SYSTEM_ENABLED)
        utlPrint(handle, "enable portauth=macbased\r\n");
    for (const pamacPortT *port = pamacPortNext(nullptr); port != nullptr; port = pamacPortNext(port)) {
        if (port->enabled != 0)
            portWrite_f(handle, port);
    }
    for (const pamacPortT *port = pamacPortNext(nullptr); port != nullptr; port = pamacPortNext(port)) {
        for (const pamacSuppT *supp = pamacSuppNext(port, nullptr); supp != nullptr; supp = pamacSuppNext(port, supp)) {
            if (port->enabled != 0 && supp->configured != 0)
                suppWrite_f(handle, port, supp);
        }
    }
}
