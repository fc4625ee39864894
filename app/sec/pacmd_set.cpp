// SET PORTAUTH PORT with TYPE: a port's role, its single or multi mode and
// its settings change, the machines restarted in the order the change
// needs. Every listed port is checked before any changes.
#include "pacmdint.h"
#include "vlan.h"

namespace {

struct keywordIdT {
    uint8_t id;
    const char *name;
};
constexpr keywordIdT SUPPLICANT_ONLY_f[] = {
    {PA_P_USERNAME, "USERNAME"},     {PA_P_PASSWORD, "PASSWORD"},     {PA_P_METHOD, "METHOD"},
    {PA_P_ENCRYPTION, "ENCRYPTION"}, {PA_P_HELDPERIOD, "HELDPERIOD"}, {PA_P_AUTHPERIOD, "AUTHPERIOD"},
    {PA_P_STARTPERIOD, "STARTPERIOD"}, {PA_P_MAXSTART, "MAXSTART"},
};
constexpr uint8_t AUTHENTICATOR_ONLY_f[] = {
    PA_P_MODE,          PA_P_CONTROL,       PA_P_PIGGYBACK,     PA_P_QUIETPERIOD, PA_P_REAUTHMAX,
    PA_P_TXPERIOD,      PA_P_REAUTHPERIOD,  PA_P_REAUTHENABLED, PA_P_SUPPTIMEOUT, PA_P_SERVERTIMEOUT,
    PA_P_MAXREQ,        PA_P_SECUREVLAN,    PA_P_MIBRESET,      PA_P_TRAP,        PA_P_VLANASSIGNMENT,
    PA_P_GUESTVLAN,     PA_P_DEFAULT,
};

bool authenticatorRole_f(uint32_t role)
{
    return role == PA_ROLE_AUTHENTICATOR || role == PA_ROLE_BOTH;
}

void authenticatedLines_f(const cmdContextT *context)
{
    paCmdError(context, PA_MSG_AUTHENTICATED);
    utlPrint(context->handle, "Please use the \"SET PORTAUTH PORT\" command first with \"CONTROL=UNAUTHORISED\"\r\n");
    utlPrint(context->handle, "parameter to allow removal of currently authenticated supplicants.\r\n");
}

// A setting other than TYPE, PORT, PIGGYBACK and the selector.
bool anySetting_f(const paCmdParamsT *block)
{
    for (uint32_t id = 0; id < PA_CMD_SLOTS; ++id) {
        if (id == PA_P_PORT || id == PA_P_TYPE || id == PA_P_DEFAULT || id == PA_P_PIGGYBACK || id == PA_P_PORTAUTH)
            continue;
        if (paCmdGiven(block, id))
            return true;
    }
    return false;
}

bool setCheck_f(const cmdContextT *context, const paCmdParamsT *block, uint32_t ifIndex, const paPortT *port)
{
    if (port == nullptr) {
        paCmdError(context, PA_CMN_BAD_RANGE, "PORT");
        return false;
    }
    if (port->role == PA_ROLE_NONE) {
        paCmdError(context, PA_CMN_NONE_CONFIGURED, "PORT");
        return false;
    }
    const uint32_t type = paCmdValue(block, PA_P_TYPE);
    const bool modeGiven = paCmdGiven(block, PA_P_MODE);
    const uint32_t mode = modeGiven ? paCmdValue(block, PA_P_MODE) : port->mode;
    if (type == PA_ROLE_BOTH && !modeGiven && port->mode == PA_MODE_MULTI) {
        paCmdError(context, PA_MSG_BOTH_MULTI);
        return false;
    }
    if (type == PA_ROLE_BOTH && (paCmdGiven(block, PA_P_GUESTVLAN) || paCmdGiven(block, PA_P_VLANASSIGNMENT)))
        paCmdMsg(context->handle, UTL_MSG_SEVERITY_WARNING, PA_MSG_BOTH_VLAN);
    if (mode != PA_MODE_MULTI) {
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
    const bool toSingle = modeGiven && paCmdValue(block, PA_P_MODE) == PA_MODE_SINGLE;
    if (authenticatorRole_f(port->role) && port->mode == PA_MODE_MULTI) {
        const bool losesAssignment = port->vlanAssignment != 0 && paCmdGiven(block, PA_P_VLANASSIGNMENT) &&
                                     paCmdValue(block, PA_P_VLANASSIGNMENT) == 0;
        if ((toSingle || losesAssignment) && paCmdAnyAttachedAuthenticated(port)) {
            authenticatedLines_f(context);
            return false;
        }
        if (toSingle && paCmdPortHasSuppConfig(ifIndex)) {
            paCmdError(context, PA_MSG_SUPP_CONFIGS, "Multiple");
            utlPrint(context->handle, "Please use the SET PORTAUTH PORT DEFAULT command to remove.\r\n");
            return false;
        }
    }
    const bool toMulti = modeGiven && paCmdValue(block, PA_P_MODE) == PA_MODE_MULTI;
    if (authenticatorRole_f(port->role) && port->mode != PA_MODE_MULTI && paCmdPortAuthenticated(port) &&
        (type == PA_ROLE_SUPPLICANT || toMulti)) {
        authenticatedLines_f(context);
        return false;
    }
    if (paCmdGiven(block, PA_P_DEFAULT) && authenticatorRole_f(port->role) && port->mode != PA_MODE_MULTI) {
        paCmdError(context, PA_MSG_MULTI_ONLY, "DEFAULT");
        return false;
    }
    if (!paCmdCredentialsMethodCheck(context, block, port->passwordMethod, false) ||
        !paCmdCredentialsMethodCheck(context, block, port->passwordMethod, true))
        return false;
    if (paCmdPortEnableCheck(ifIndex, block, context->handle) == 0)
        return false;
    absPortNumT switchPort = 0;
    if (paCmdIsSwitchPort(ifIndex, &switchPort)) {
        const bool assignOn = paCmdGiven(block, PA_P_VLANASSIGNMENT) && paCmdValue(block, PA_P_VLANASSIGNMENT) != 0;
        const bool guest = paCmdGiven(block, PA_P_GUESTVLAN) && block->guestVid != 0;
        if ((assignOn || guest) && port->vlanAssignEnabledByPa == 0 &&
            vlanAssignPortCheckEnable(switchPort, context->handle) == 0)
            return false;
        return true;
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

void guest_f(paPortT *port, bool isSwitch, uint32_t enter)
{
    if (isSwitch)
        paGuestVlanApply(port, enter);
}

void initializeRun_f(paPortT *port, uint32_t value)
{
    port->initialize = value != 0 ? PA_TRUE : PA_FALSE;
    paPortMachinesRun(port, 0);
}

// The transitions of a port that is, or becomes, single.
void singlePath_f(const paCmdParamsT *block, paPortT *port, bool isSwitch)
{
    const uint32_t now = port->role;
    const uint32_t type = paCmdValue(block, PA_P_TYPE);
    if (port->mode == PA_MODE_MULTI) {
        paPortSuppsRemove(port->ifIndex);
        initializeRun_f(port, 1);
        paCmdPortDefaultsSet(port, PA_ROLE_BOTH);
        paCmdPortParamsApply(port, block);
        port->mode = PA_MODE_SINGLE;
        initializeRun_f(port, 0);
        if (type == PA_ROLE_AUTHENTICATOR)
            guest_f(port, isSwitch, 1);
        return;
    }
    if (now == type) {
        const bool guestChange = paCmdGiven(block, PA_P_GUESTVLAN) && block->guestVid != port->guestVid;
        if (guestChange)
            guest_f(port, isSwitch, 0);
        paCmdPortParamsApply(port, block);
        paPortMachinesRun(port, 0);
        if (port->guestVid != 0)
            guest_f(port, isSwitch, 1);
        return;
    }
    const bool authenticatorLeaves = type == PA_ROLE_SUPPLICANT;
    const uint32_t reset = type == PA_ROLE_AUTHENTICATOR
                               ? (now == PA_ROLE_BOTH ? PA_ROLE_SUPPLICANT : PA_ROLE_BOTH)
                               : (type == PA_ROLE_BOTH ? (now == PA_ROLE_AUTHENTICATOR ? PA_ROLE_SUPPLICANT
                                                                                      : PA_ROLE_AUTHENTICATOR)
                                                       : PA_ROLE_BOTH);
    initializeRun_f(port, 1);
    paCmdPortDefaultsSet(port, reset);
    paCmdPortParamsApply(port, block);
    if (authenticatorLeaves || (now == PA_ROLE_AUTHENTICATOR && type == PA_ROLE_BOTH))
        guest_f(port, isSwitch, 0);
    initializeRun_f(port, 0);
    if (type == PA_ROLE_AUTHENTICATOR)
        guest_f(port, isSwitch, 1);
}

// A port that is, or becomes, multi.
void multiPath_f(const paCmdParamsT *block, paPortT *port, bool isSwitch, absPortNumT switchPort)
{
    const bool enabled = paModule_g.systemAuthControl == PA_SYSTEM_ENABLED;
    if (port->mode != PA_MODE_MULTI) {
        if (isSwitch && enabled) {
            guest_f(port, isSwitch, 0);
            pamacPortAddrFlush(switchPort);
            paPortHwAuthSet(port, PA_KIND_PORT, PA_STATUS_UNAUTHORISED, 1, port->piggyback, nullptr);
        }
        initializeRun_f(port, 1);
        paCmdPortDefaultsSet(port, PA_ROLE_BOTH);
        paCmdPortParamsApply(port, block);
        initializeRun_f(port, 0);
        return;
    }
    const uint32_t oldControl = port->portControl;
    const bool controlChanged = paCmdGiven(block, PA_P_CONTROL) && paCmdValue(block, PA_P_CONTROL) != oldControl;
    paCmdPortParamsApply(port, block);
    paCmdEachAttached(port, [&](paAttachedSuppT *supp) {
        paSuppParamsApplyAttached(supp, block);
        paAttachedSuppMachinesRun(port, supp);
    });
    const bool forced = paCmdGiven(block, PA_P_CONTROL) && paCmdValue(block, PA_P_CONTROL) != PA_CONTROL_AUTO;
    const bool mibReset = paCmdGiven(block, PA_P_MIBRESET) && paCmdValue(block, PA_P_MIBRESET) != 0 &&
                          port->portControl != PA_CONTROL_AUTO;
    paCmdEachAttached(port, [&](paAttachedSuppT *supp) {
        if (paSuppMacCfgExists(supp) != 0)
            return;
        if ((forced && supp->mibReset != 0) || mibReset)
            paAttachedSuppDestroy(supp);
    });
    if (controlChanged && isSwitch && enabled && oldControl != PA_CONTROL_AUTO)
        pamacPortAddrFlush(switchPort);
}

void setApply_f(const paCmdParamsT *block, paPortT *port)
{
    absPortNumT switchPort = 0;
    const bool isSwitch = paCmdIsSwitchPort(port->ifIndex, &switchPort);
    if (paCmdGiven(block, PA_P_USERNAME) && paCmdGiven(block, PA_P_PASSWORD) && block->userName[0] == '\0' &&
        block->password[0] == '\0') {
        port->passwordMethod = PA_METHOD_STANDARD;
        port->otpHash = PA_OTP_MD5;
    }
    if (port->mode == PA_MODE_MULTI && paCmdGiven(block, PA_P_DEFAULT)) {
        paCmdEachAttached(port, [&](paAttachedSuppT *supp) {
            if (paSuppMacCfgT *config = paSuppMacCfgFind(supp->ifIndex, supp->suppMac); config != nullptr)
                paSuppMacCfgDestroy(config);
            if (paCmdAttachedAuthenticated(supp))
                paSuppCopyPortSettings(port, supp);
            else
                paAttachedSuppDestroy(supp);
        });
        return;
    }
    const bool assignOn = paCmdGiven(block, PA_P_VLANASSIGNMENT) && paCmdValue(block, PA_P_VLANASSIGNMENT) != 0;
    const bool guest = paCmdGiven(block, PA_P_GUESTVLAN) && block->guestVid != 0;
    if (isSwitch && (assignOn || guest) && port->vlanAssignEnabledByPa == 0) {
        vlanAssignPortEnable(switchPort);
        port->vlanAssignEnabledByPa = 1;
    }
    const bool modeGiven = paCmdGiven(block, PA_P_MODE);
    const bool single = paCmdValue(block, PA_P_TYPE) == PA_ROLE_SUPPLICANT ||
                        (modeGiven ? paCmdValue(block, PA_P_MODE) == PA_MODE_SINGLE : port->mode != PA_MODE_MULTI);
    if (single) {
        singlePath_f(block, port, isSwitch);
        if (paModule_g.systemAuthControl == PA_SYSTEM_ENABLED && isSwitch) {
            pamacPortAddrFlush(switchPort);
            paPortReapplyTimerStart(port);
        }
    } else {
        multiPath_f(block, port, isSwitch, switchPort);
    }
}

// The port leaves VLAN port assignment when nothing on it needs it.
void assignRelease_f(paPortT *port)
{
    absPortNumT switchPort = 0;
    if (!paCmdIsSwitchPort(port->ifIndex, &switchPort) || port->vlanAssignEnabledByPa == 0)
        return;
    if (port->vlanAssignment != 0 || paPortSuppVpaCount(port) != 0 || port->guestVid != 0)
        return;
    bool authorised = false;
    paCmdEachAttached(port, [&](paAttachedSuppT *supp) {
        authorised = authorised || supp->portStatus == PA_STATUS_AUTHORISED;
    });
    if (authorised || (port->mode != PA_MODE_MULTI && port->portStatus == PA_STATUS_AUTHORISED))
        return;
    vlanAssignPortDisable(switchPort);
    port->vlanAssignEnabledByPa = 0;
}

}  // namespace

uint32_t paCmdSetPort(cmdContextT *context, paCmdParamsT *block)
{
    if (paCmdMacBasedRefused(context, block))
        return 0;
    if (!paCmdGiven(block, PA_P_TYPE)) {
        paCmdError(context, PA_CMN_REQUIRED, "TYPE");
        return 0;
    }
    const uint32_t type = paCmdValue(block, PA_P_TYPE);
    const bool multi = paCmdGiven(block, PA_P_MODE) && paCmdValue(block, PA_P_MODE) == PA_MODE_MULTI;
    if (multi && paCmdGiven(block, PA_P_PIGGYBACK)) {
        paCmdError(context, PA_MSG_PIGGYBACK_MULTI);
        return 0;
    }
    if (multi && type == PA_ROLE_BOTH) {
        paCmdError(context, PA_MSG_BOTH_MULTI);
        return 0;
    }
    if (!paCmdCredentialsPairCheck(context, block, false))
        return 0;
    bool combination = false;
    if (type == PA_ROLE_AUTHENTICATOR) {
        for (const keywordIdT &entry : SUPPLICANT_ONLY_f)
            combination = combination || paCmdGiven(block, entry.id);
    } else if (type == PA_ROLE_SUPPLICANT) {
        for (const uint8_t id : AUTHENTICATOR_ONLY_f)
            combination = combination || paCmdGiven(block, id);
    }
    if (combination || (paCmdGiven(block, PA_P_DEFAULT) && anySetting_f(block))) {
        paCmdError(context, PA_MSG_COMBINATION);
        return 0;
    }
    if (!paCmdEachPort(block, [&](uint32_t ifIndex, paPortT *port) {
            return setCheck_f(context, block, ifIndex, port);
        }))
        return 0;
    if (!paCmdGiven(block, PA_P_PORT)) {
        paCmdError(context, PA_MSG_NOT_SPECIFIED, "PORT");
        return 0;
    }
    paCmdEachPort(block, [&](uint32_t, paPortT *port) {
        setApply_f(block, port);
        assignRelease_f(port);
        return true;
    });
    paCmdSuccess(context);
    paCmdDisabledNote(context);
    return 1;
}
