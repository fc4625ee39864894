// ENABLE, DISABLE and PURGE PORTAUTH PORT: a port takes an 802.1X role and
// its settings, or gives them back. Every listed port is checked before
// any is changed, so a refused command changes no port.
#include <cstring>

#include "if_table.h"
#include "lacp.h"
#include "pacmdint.h"
#include "pamacint.h"
#include "swiportop.h"
#include "vlan.h"

namespace {

constexpr uint32_t SWITCH_MSG_LACP_DISABLED = 376;

struct keywordIdT {
    uint8_t id;
    const char *name;
};
// The settings of one role that the other may not be given.
constexpr keywordIdT SUPPLICANT_ONLY_f[] = {
    {PA_P_USERNAME, "USERNAME"},     {PA_P_METHOD, "METHOD"},         {PA_P_ENCRYPTION, "ENCRYPTION"},
    {PA_P_HELDPERIOD, "HELDPERIOD"}, {PA_P_AUTHPERIOD, "AUTHPERIOD"}, {PA_P_STARTPERIOD, "STARTPERIOD"},
    {PA_P_MAXSTART, "MAXSTART"},
};
constexpr keywordIdT AUTHENTICATOR_ONLY_f[] = {
    {PA_P_MODE, "MODE"},
    {PA_P_CONTROL, "CONTROL"},
    {PA_P_PIGGYBACK, "PIGGYBACK"},
    {PA_P_QUIETPERIOD, "QUIETPERIOD"},
    {PA_P_REAUTHMAX, "REAUTHMAX"},
    {PA_P_TXPERIOD, "TXPERIOD"},
    {PA_P_REAUTHPERIOD, "REAUTHPERIOD"},
    {PA_P_REAUTHENABLED, "REAUTHENABLED"},
    {PA_P_SUPPTIMEOUT, "SUPPTIMEOUT"},
    {PA_P_SERVERTIMEOUT, "SERVERTIMEOUT"},
    {PA_P_MAXREQ, "MAXREQ"},
    {PA_P_SECUREVLAN, "SECUREVLAN"},
    {PA_P_MIBRESET, "MIBRESET"},
    {PA_P_TRAP, "TRAP"},
    {PA_P_VLANASSIGNMENT, "VLANASSIGNMENT"},
    {PA_P_GUESTVLAN, "GUESTVLAN"},
};

template <size_t N>
bool anyGiven_f(const paCmdParamsT *block, const keywordIdT (&list)[N])
{
    for (const keywordIdT &entry : list) {
        if (paCmdGiven(block, entry.id))
            return true;
    }
    return false;
}

bool authenticatorRole_f(uint32_t role)
{
    return role == PA_ROLE_AUTHENTICATOR || role == PA_ROLE_BOTH;
}

// VLAN port assignment serves the supplicants an authenticator port
// authorises: on by default, or for a guest VLAN named.
bool assignmentWanted_f(const paCmdParamsT *block)
{
    if (paCmdValue(block, PA_P_TYPE) == PA_ROLE_SUPPLICANT)
        return false;
    return paCmdValue(block, PA_P_VLANASSIGNMENT) != PA_OFF ||
           (paCmdGiven(block, PA_P_GUESTVLAN) && block->guestVid != 0);
}

// One port of ENABLE: every refusal that depends on the port.
bool enableCheck_f(const cmdContextT *context, const paCmdParamsT *block, uint32_t ifIndex, const paPortT *port)
{
    if (port == nullptr) {
        paCmdError(context, PA_CMN_BAD_RANGE, "PORT");
        return false;
    }
    if (port->role != PA_ROLE_NONE) {
        paCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, PA_MSG_EXISTS, "Port authentication PAE",
                 "Please use the SET\r\ncommand to modify this port's PAE");
        return false;
    }
    const bool multi = paCmdValue(block, PA_P_MODE) == PA_MODE_MULTI;
    if (!multi) {
        for (const keywordIdT &entry : {keywordIdT{PA_P_MIBRESET, "MIBRESET"}, keywordIdT{PA_P_SECUREVLAN, "SECUREVLAN"}}) {
            if (paCmdGiven(block, entry.id)) {
                paCmdError(context, PA_MSG_MULTI_ONLY, entry.name);
                return false;
            }
        }
    } else if (paCmdGiven(block, PA_P_GUESTVLAN)) {
        paCmdError(context, PA_MSG_SINGLE_ONLY, "GUESTVLAN");
        return false;
    }
    if (paCmdPortEnableCheck(ifIndex, block, context->handle) == 0)
        return false;
    absPortNumT switchPort = 0;
    if (paCmdIsSwitchPort(ifIndex, &switchPort)) {
        if (assignmentWanted_f(block) && vlanAssignPortCheckEnable(switchPort, context->handle) == 0)
            return false;
        return paCmdGuestVlanCheck(context, block, switchPort);
    }
    for (const keywordIdT &entry : {keywordIdT{PA_P_VLANASSIGNMENT, "VLANASSIGNMENT"},
                                    keywordIdT{PA_P_SECUREVLAN, "SECUREVLAN"}, keywordIdT{PA_P_GUESTVLAN, "GUESTVLAN"}}) {
        if (paCmdGiven(block, entry.id)) {
            paCmdError(context, PA_MSG_VLAN_PORTS_ONLY, entry.name);
            return false;
        }
    }
    return true;
}

void enableApply_f(const paCmdParamsT *block, uint32_t ifIndex, paPortT *port, switchPortMapT *lacpPorts)
{
    absPortNumT switchPort = 0;
    const bool isSwitch = paCmdIsSwitchPort(ifIndex, &switchPort);
    if (isSwitch && lacpApiLacpEnabledGet() != 0) {
        const switchPortT *record = switchPortGet(switchPort);
        if (record != nullptr && lacpApiPortManagedByLacpGet(record) != 0) {
            lacpApiToggleInPortAuth(switchPort, 1);
            switchPortMapAddPort(lacpPorts, switchPort);
        }
    }
    paCmdPortParamsApply(port, block);
    if (!isSwitch)
        paEthEapolAttach(port);
    const bool enabled = paModule_g.systemAuthControl == PA_SYSTEM_ENABLED;
    if (port->mode != PA_MODE_MULTI) {
        if (enabled && isSwitch && authenticatorRole_f(port->role))
            pamacPortAddrFlush(switchPort);
        paPortMachinesRun(port, 0);
    } else if (isSwitch) {
        if (enabled)
            pamacPortAddrFlush(switchPort);
        paPortHwAuthSet(port, PA_KIND_ATTACHED, PA_STATUS_UNAUTHORISED, 1, 0, nullptr);
    }
    if (isSwitch && assignmentWanted_f(block)) {
        vlanAssignPortEnable(switchPort);
        port->vlanAssignEnabledByPa = 1;
        paGuestVlanApply(port, 1);
    }
    ifOwnerClaim(ifIndex, PA_MODULE_ID, paIfStateCallback);
    paCmdConfigLog(ifIndex, "enabled");
}

// One port of DISABLE: no role, or authenticated supplicants, or settings
// kept for its supplicants, refuse.
bool disableCheck_f(const cmdContextT *context, const paCmdParamsT *block, uint32_t ifIndex, const paPortT *port)
{
    if (port == nullptr) {
        paCmdError(context, PA_CMN_BAD_RANGE, "PORT");
        return false;
    }
    if (port->role == PA_ROLE_NONE) {
        if (block->allGiven != 0)
            return true;
        paCmdError(context, PA_CMN_ALREADY_DISABLED);
        return false;
    }
    if ((port->mode != PA_MODE_MULTI && paCmdPortAuthenticated(port)) || paCmdAnyAttachedAuthenticated(port)) {
        paCmdError(context, PA_MSG_AUTHENTICATED);
        utlPrint(context->handle, "Please use parameter \"CONTROL=UNAUTHORISED\" to allow removal of\r\n");
        utlPrint(context->handle, "currently authenticated supplicants.\r\n");
        return false;
    }
    if (paCmdPortHasSuppConfig(ifIndex)) {
        paCmdError(context, PA_MSG_SUPP_CONFIGS, "Multiple");
        utlPrint(context->handle, "Please use command \"SET PORTAUTH PORT DEFAULT\" to remove.\r\n");
        return false;
    }
    return true;
}

// What DISABLE and PURGE share: the port leaves the switch's and the
// VLANs' port authentication, its timers and buffers go, and the interface
// and LACP get it back.
void release_f(uint32_t ifIndex, paPortT *port)
{
    if (port->role == PA_ROLE_SUPPLICANT || port->role == PA_ROLE_BOTH)
        paCmdSupplicantLogoff(port);
    absPortNumT switchPort = 0;
    const bool isSwitch = paCmdIsSwitchPort(ifIndex, &switchPort);
    if (isSwitch && paModule_g.systemAuthControl == PA_SYSTEM_ENABLED && authenticatorRole_f(port->role)) {
        pamacPortAddrFlush(switchPort);
        paPortHwAuthSet(port, PA_KIND_PORT, PA_STATUS_AUTHORISED, 1, 1, nullptr);
    }
    if (isSwitch && port->vlanAssignEnabledByPa != 0) {
        paGuestVlanApply(port, 0);
        vlanAssignPortDisable(switchPort);
        port->vlanAssignEnabledByPa = 0;
    }
    paPortTimersStop(port);
    paPortBuffersFree(port);
    paCmdConfigLog(ifIndex, "disabled");
    if (!isSwitch)
        paEthEapolDetach(port);
    ifOwnerRelease(ifIndex, PA_MODULE_ID);
    if (isSwitch) {
        const switchPortT *record = switchPortGet(switchPort);
        if (record != nullptr && lacpApiPortManagedByLacpGet(record) != 0)
            lacpApiToggleInPortAuth(switchPort, 0);
    }
}

}  // namespace

void paCmdSupplicantLogoff(paPortT *port)
{
    port->userLogoff = 1;
    paSuppPaeRun(port, 0);
    port->userLogoff = 0;
}

bool paCmdIsSwitchPort(uint32_t ifIndex, absPortNumT *port)
{
    return switchPortFindByIfIndex(ifIndex, port) != 0;
}

bool paCmdRoleParamsCheck(cmdContextT *context, paCmdParamsT *block, bool enable)
{
    if (!paCmdGiven(block, PA_P_TYPE)) {
        paCmdError(context, PA_CMN_REQUIRED, "TYPE");
        return false;
    }
    const uint32_t type = paCmdValue(block, PA_P_TYPE);
    const bool multi = paCmdGiven(block, PA_P_MODE) && paCmdValue(block, PA_P_MODE) == PA_MODE_MULTI;
    if (multi && paCmdGiven(block, PA_P_PIGGYBACK)) {
        paCmdError(context, PA_MSG_PIGGYBACK_MULTI);
        return false;
    }
    if (multi && type == PA_ROLE_BOTH) {
        paCmdError(context, PA_MSG_BOTH_MULTI);
        return false;
    }
    return paCmdCredentialsPairCheck(context, block, enable);
}

uint32_t paCmdEnablePort(cmdContextT *context, paCmdParamsT *block)
{
    if (paCmdMacBased(block))
        return pamacCmdEnablePort(context, block);
    if (!paCmdRoleParamsCheck(context, block, true))
        return 0;
    const uint32_t type = paCmdValue(block, PA_P_TYPE);
    if (!paCmdEachPort(block, [&](uint32_t ifIndex, paPortT *port) {
            return enableCheck_f(context, block, ifIndex, port);
        }))
        return 0;
    if ((type == PA_ROLE_AUTHENTICATOR && anyGiven_f(block, SUPPLICANT_ONLY_f)) ||
        (type == PA_ROLE_SUPPLICANT && anyGiven_f(block, AUTHENTICATOR_ONLY_f))) {
        paCmdError(context, PA_MSG_COMBINATION);
        return 0;
    }
    if (!paCmdPortRequired(context, block))
        return 0;
    switchPortMapT lacpPorts{};
    paCmdEachPort(block, [&](uint32_t ifIndex, paPortT *port) {
        enableApply_f(block, ifIndex, port, &lacpPorts);
        return true;
    });
    switchPortMapT none{};
    if (std::memcmp(&lacpPorts, &none, sizeof none) != 0) {
        char text[SWITCH_PORT_STRING_LIMIT];
        switchMakePortString(&lacpPorts, text, sizeof text);
        switchMsg(context->handle, UTL_MSG_SEVERITY_WARNING, SWITCH_MSG_LACP_DISABLED, text);
    }
    paCmdSuccess(context);
    paCmdDisabledNote(context);
    return 1;
}

uint32_t paCmdDisablePort(cmdContextT *context, paCmdParamsT *block)
{
    if (paCmdMacBased(block))
        return pamacCmdDisablePort(context, block);
    if (!paCmdEachPort(block, [&](uint32_t ifIndex, paPortT *port) {
            return disableCheck_f(context, block, ifIndex, port);
        }))
        return 0;
    if (!paCmdPortRequired(context, block))
        return 0;
    paCmdEachPort(block, [&](uint32_t ifIndex, paPortT *port) {
        if (port->role == PA_ROLE_NONE)
            return true;
        if (port->mode == PA_MODE_MULTI)
            paPortSuppsRemove(ifIndex);
        release_f(ifIndex, port);
        paPortInit(port, port->ifEntry, port->isEth);
        paPortMachinesRun(port, 0);
        return true;
    });
    paCmdSuccess(context);
    return 1;
}

uint32_t paCmdPurgePort(cmdContextT *context, paCmdParamsT *block)
{
    if (paCmdMacBased(block))
        return pamacCmdPurgePort(context, block);
    if (!paCmdEachPort(block, [&](uint32_t, paPortT *port) {
            if (port == nullptr) {
                paCmdError(context, PA_CMN_BAD_RANGE, "PORT");
                return false;
            }
            if (block->allGiven == 0 && port->role == PA_ROLE_NONE) {
                paCmdError(context, PA_CMN_NONE_CONFIGURED, "PORT");
                return false;
            }
            return true;
        }))
        return 0;
    if (!paCmdPortRequired(context, block))
        return 0;
    paCmdEachPort(block, [&](uint32_t ifIndex, paPortT *port) {
        paPortSuppsRemove(ifIndex);
        paCmdSuppConfigsRemove(ifIndex);
        if (port->role == PA_ROLE_NONE)
            return true;
        release_f(ifIndex, port);
        paPortInit(port, port->ifEntry, port->isEth);
        return true;
    });
    paCmdSuccess(context);
    paCmdDisabledNote(context);
    return 1;
}
