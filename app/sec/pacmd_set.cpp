// SET PORTAUTH PORT with TYPE: a port's role, its single or multi mode and
// its settings change, the machines restarted in the order the change
// needs. Every listed port is checked before any changes.
#include "if_table.h"
#include "pacmdint.h"
#include "pamacint.h"
#include "vlan.h"

namespace {

constexpr uint32_t IF_OPER_UP = 1;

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
    // PORT=ALL passes over the ports without a role.
    if (port->role == PA_ROLE_NONE) {
        if (block->allGiven != 0)
            return true;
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

// The steps of a role or mode change, run in the order a transition lists them.
enum stepT : uint8_t {
    INIT_TRUE,       // initialize TRUE
    INIT_FALSE,      // initialize FALSE
    RUN,             // the port's machines
    AUTH_MACHINES,   // authenticator PAE, reauthentication timer, backend, once each
    AUTH_PAE,        // the authenticator PAE once
    SUPP_PAE,        // the supplicant PAE once
    LOGOFF,          // the supplicant logs off
    RESET_BOTH,      // the defaults of both roles' settings
    RESET_SUPP,
    RESET_AUTH,
    APPLY,           // the command's settings
    GUEST_OUT,       // switch ports only
    GUEST_IN,
    DROP_SUPPS,      // every attached supplicant
    END,
};

struct transitionT {
    uint8_t now;    // the port's role
    uint8_t multi;  // the port is multi now
    uint8_t type;   // the command's TYPE
    stepT steps[10];
};

// A port that is, or stays, single after the command.
constexpr transitionT SINGLE_f[] = {
    {PA_ROLE_AUTHENTICATOR, 0, PA_ROLE_SUPPLICANT,
     {INIT_TRUE, RUN, RESET_BOTH, APPLY, GUEST_OUT, RUN, INIT_FALSE, RUN, END}},
    {PA_ROLE_AUTHENTICATOR, 0, PA_ROLE_BOTH,
     {RESET_SUPP, APPLY, GUEST_OUT, INIT_TRUE, SUPP_PAE, INIT_FALSE, SUPP_PAE, END}},
    {PA_ROLE_BOTH, 0, PA_ROLE_SUPPLICANT, {INIT_TRUE, AUTH_MACHINES, RESET_BOTH, APPLY, INIT_FALSE, RUN, END}},
    {PA_ROLE_SUPPLICANT, 0, PA_ROLE_BOTH, {RESET_AUTH, APPLY, INIT_TRUE, AUTH_MACHINES, INIT_FALSE, RUN, END}},
    {PA_ROLE_SUPPLICANT, 0, PA_ROLE_AUTHENTICATOR,
     {LOGOFF, INIT_TRUE, SUPP_PAE, RESET_BOTH, APPLY, GUEST_IN, RUN, INIT_FALSE, RUN, END}},
    {PA_ROLE_BOTH, 0, PA_ROLE_AUTHENTICATOR, {LOGOFF, INIT_TRUE, SUPP_PAE, RESET_SUPP, APPLY, INIT_FALSE, GUEST_IN, END}},
    {PA_ROLE_AUTHENTICATOR, 1, PA_ROLE_AUTHENTICATOR,
     {DROP_SUPPS, INIT_TRUE, RESET_BOTH, APPLY, RUN, INIT_FALSE, RUN, GUEST_IN, END}},
    {PA_ROLE_AUTHENTICATOR, 1, PA_ROLE_SUPPLICANT, {DROP_SUPPS, INIT_TRUE, RESET_BOTH, APPLY, RUN, INIT_FALSE, RUN, END}},
    {PA_ROLE_AUTHENTICATOR, 1, PA_ROLE_BOTH, {DROP_SUPPS, INIT_TRUE, RESET_BOTH, APPLY, RUN, INIT_FALSE, RUN, END}},
};
// A single port that becomes multi.
constexpr transitionT TO_MULTI_f[] = {
    {PA_ROLE_AUTHENTICATOR, 0, PA_ROLE_AUTHENTICATOR,
     {INIT_TRUE, RUN, RESET_BOTH, APPLY, AUTH_PAE, INIT_FALSE, AUTH_PAE, END}},
    {PA_ROLE_SUPPLICANT, 0, PA_ROLE_AUTHENTICATOR, {LOGOFF, INIT_TRUE, SUPP_PAE, RESET_BOTH, APPLY, INIT_FALSE, END}},
    {PA_ROLE_BOTH, 0, PA_ROLE_AUTHENTICATOR, {LOGOFF, INIT_TRUE, RUN, RESET_BOTH, APPLY, INIT_FALSE, END}},
};

void stepRun_f(stepT step, const paCmdParamsT *block, paPortT *port, bool isSwitch)
{
    switch (step) {
    case INIT_TRUE:
    case INIT_FALSE:
        port->initialize = step == INIT_TRUE ? PA_TRUE : PA_FALSE;
        break;
    case RUN:
        paPortMachinesRun(port, 0);
        break;
    case AUTH_MACHINES:
        paAuthPaeRun(port, 0);
        paReauthTimerRun(port, 0);
        paBackendRun(port, 0);
        break;
    case AUTH_PAE:
        paAuthPaeRun(port, 0);
        break;
    case SUPP_PAE:
        paSuppPaeRun(port, 0);
        break;
    case LOGOFF:
        paCmdSupplicantLogoff(port);
        break;
    case RESET_BOTH:
        paCmdPortDefaultsSet(port, PA_ROLE_BOTH);
        break;
    case RESET_SUPP:
        paCmdPortDefaultsSet(port, PA_ROLE_SUPPLICANT);
        break;
    case RESET_AUTH:
        paCmdPortDefaultsSet(port, PA_ROLE_AUTHENTICATOR);
        break;
    case APPLY:
        paCmdPortParamsApply(port, block);
        break;
    case GUEST_OUT:
    case GUEST_IN:
        if (isSwitch)
            paGuestVlanApply(port, step == GUEST_IN ? 1 : 0);
        break;
    case DROP_SUPPS:
        paPortSuppsRemove(port->ifIndex);
        break;
    case END:
        break;
    }
}

// The steps of the port's transition; false when the table has none.
template <size_t N>
bool transitionRun_f(const transitionT (&table)[N], const paCmdParamsT *block, paPortT *port, bool isSwitch)
{
    const uint8_t multi = port->mode == PA_MODE_MULTI ? 1 : 0;
    const uint32_t type = paCmdValue(block, PA_P_TYPE);
    for (const transitionT &entry : table) {
        if (entry.now != port->role || entry.multi != multi || entry.type != type)
            continue;
        for (const stepT step : entry.steps) {
            if (step == END)
                break;
            stepRun_f(step, block, port, isSwitch);
        }
        return true;
    }
    return false;
}

// A port that is, or becomes, single: its transition, or with the same
// role a change of settings (the guest VLAN left first when it changes).
void singlePath_f(const paCmdParamsT *block, paPortT *port, bool isSwitch)
{
    if (transitionRun_f(SINGLE_f, block, port, isSwitch))
        return;
    const bool guestChange = paCmdGiven(block, PA_P_GUESTVLAN) && block->guestVid != port->guestVid;
    if (guestChange)
        stepRun_f(GUEST_OUT, block, port, isSwitch);
    paCmdPortParamsApply(port, block);
    paPortMachinesRun(port, 0);
    if (port->guestVid != 0)
        stepRun_f(GUEST_IN, block, port, isSwitch);
}

// A port that is, or becomes, multi.
void multiPath_f(const paCmdParamsT *block, paPortT *port, bool isSwitch, absPortNumT switchPort)
{
    const bool enabled = paModule_g.systemAuthControl == PA_SYSTEM_ENABLED;
    if (port->mode != PA_MODE_MULTI) {
        if (isSwitch && enabled) {
            paGuestVlanApply(port, 0);
            pamacPortAddrFlush(switchPort);
            paPortHwAuthSet(port, PA_KIND_ATTACHED, PA_STATUS_UNAUTHORISED, 1, 0, nullptr);
        }
        transitionRun_f(TO_MULTI_f, block, port, isSwitch);
        return;
    }
    const uint32_t oldControl = port->portControl;
    const bool controlChanged = paCmdGiven(block, PA_P_CONTROL) && paCmdValue(block, PA_P_CONTROL) != oldControl;
    paCmdPortParamsApply(port, block);
    paCmdEachAttached(port, [&](paAttachedSuppT *supp) {
        paSuppParamsApplyAttached(supp, block);
        if (const paSuppMacCfgT *config = paSuppMacCfgFind(supp->ifIndex, supp->suppMac))
            paSuppMacCfgApply(config, supp);
        paAttachedSuppMachinesRun(port, supp);
    });
    const bool forced = paCmdGiven(block, PA_P_CONTROL) && paCmdValue(block, PA_P_CONTROL) != PA_CONTROL_AUTO;
    const bool mibReset = paCmdGiven(block, PA_P_MIBRESET) && paCmdValue(block, PA_P_MIBRESET) != PA_OFF &&
                          (port->portControl != PA_CONTROL_AUTO || ifOperStatusGet(port->ifIndex) != IF_OPER_UP);
    paCmdEachAttached(port, [&](paAttachedSuppT *supp) {
        if (paSuppMacCfgExists(supp) != 0)
            return;
        if ((forced && supp->mibReset != PA_OFF) || mibReset)
            paAttachedSuppDestroy(supp);
    });
    if (!controlChanged || !isSwitch || !enabled)
        return;
    if (oldControl == PA_CONTROL_AUTO) {
        paCmdEachAttached(port, [&](paAttachedSuppT *supp) {
            if (supp->portStatus != PA_STATUS_AUTHORISED)
                pamacPortAuthMacRemove(switchPort, supp->suppMac);
        });
        return;
    }
    pamacPortAddrFlush(switchPort);
    paCmdEachAttached(port, [&](paAttachedSuppT *supp) {
        if (supp->portStatus == PA_STATUS_AUTHORISED)
            paPortHwAuthSet(port, PA_KIND_ATTACHED, PA_STATUS_AUTHORISED, 0, 0, supp->suppMac);
    });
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
    if (paCmdMacBased(block))
        return pamacCmdSetPort(context, block);
    if (!paCmdRoleParamsCheck(context, block, false))
        return 0;
    const uint32_t type = paCmdValue(block, PA_P_TYPE);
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
    if (block->checkOnly != 0)
        return 1;
    paCmdEachPort(block, [&](uint32_t, paPortT *port) {
        if (port->role == PA_ROLE_NONE)
            return true;
        setApply_f(block, port);
        assignRelease_f(port);
        return true;
    });
    paCmdSuccess(context);
    paCmdDisabledNote(context);
    return 1;
}
