// A PORTAUTH=MACBASED parameter block onto the MAC-based records: the
// CONTROL rule and the eight settings of a port's defaults or of one
// supplicant, which the commands and the MIB's writes share, and the
// checks every port command makes of the block and of a port.
#include <utility>

#include "pamaccmdint.h"
#include "vlan.h"

namespace {

// The 802.1X-only parameters, GUESTVLAN last.
constexpr uint8_t DOT1X_ONLY_f[] = {
    PA_P_AUTHPERIOD, PA_P_HELDPERIOD, PA_P_MAXREQ,   PA_P_MAXSTART,  PA_P_MODE,     PA_P_REAUTHMAX,
    PA_P_SERVERTIMEOUT, PA_P_STARTPERIOD, PA_P_SUPPTIMEOUT, PA_P_TYPE, PA_P_TXPERIOD, PA_P_USERNAME,
    PA_P_METHOD,     PA_P_ENCRYPTION, PA_P_PASSWORD, PA_P_PIGGYBACK, PA_P_GUESTVLAN,
};

// The block's slot of each of the eight settings, by PAMAC_SET_* index.
constexpr uint8_t SETTING_SLOT_f[PAMAC_SETTINGS] = {
    PA_P_QUIETPERIOD, PA_P_REAUTHENABLED, PA_P_REAUTHPERIOD, PA_P_CONTROL,
    PA_P_SECUREVLAN,  PA_P_MIBRESET,      PA_P_TRAP,         PA_P_VLANASSIGNMENT,
};

bool systemEnabled_f() { return pamacModule_g.systemAuthControl == PA_SYSTEM_ENABLED; }

// The setting of index `which` of a port's defaults or of a supplicant.
template <typename recordT>
auto *setting_f(recordT *record, uint32_t which)
{
    switch (which) {
    case PAMAC_SET_QUIET_PERIOD:
        return &record->quietPeriod;
    case PAMAC_SET_REAUTH_ENABLED:
        return &record->reAuthEnabled;
    case PAMAC_SET_REAUTH_PERIOD:
        return &record->reAuthPeriod;
    case PAMAC_SET_SECURE_VLAN:
        return &record->secureVlan;
    case PAMAC_SET_MIB_RESET:
        return &record->mibReset;
    case PAMAC_SET_TRAP:
        return &record->trap;
    case PAMAC_SET_VLAN_ASSIGNMENT:
        return &record->vlanAssignment;
    default:
        return &record->portControl;
    }
}

// CONTROL given: it is the configured control, in force while the system
// is enabled (disabled, everything passes). Not given: a control never
// given becomes auto, and the system's state decides what is in force.
template <typename recordT>
void controlApply_f(recordT *record, const paCmdParamsT *block)
{
    if (paCmdGiven(block, PA_P_CONTROL)) {
        record->configuredControl = paCmdValue(block, PA_P_CONTROL);
        record->portControl = systemEnabled_f() ? record->configuredControl : PA_CONTROL_FORCE_AUTH;
        return;
    }
    if (record->configuredControl == PA_CONTROL_NEVER_SET) {
        record->configuredControl = PA_CONTROL_AUTO;
        if (systemEnabled_f())
            record->portControl = PA_CONTROL_AUTO;
    }
    if (!systemEnabled_f())
        record->portControl = PA_CONTROL_FORCE_AUTH;
}

// The block onto a supplicant: `own` marks what it stores as the
// supplicant's own; otherwise settings it owns already are left alone.
void suppApply_f(pamacSuppT *supp, const paCmdParamsT *block, bool own)
{
    for (uint32_t which = 0; which < PAMAC_SETTINGS; ++which) {
        if (!own && supp->set[which] != 0)
            continue;
        if (which == PAMAC_SET_CONTROL) {
            controlApply_f(supp, block);
        } else if (paCmdGiven(block, SETTING_SLOT_f[which])) {
            *setting_f(supp, which) = paCmdValue(block, SETTING_SLOT_f[which]);
        } else {
            continue;
        }
        if (own && paCmdGiven(block, SETTING_SLOT_f[which]))
            supp->set[which] = 1;
    }
    // A forced control holds no timer: the machines will not wait on one.
    const uint32_t control = paCmdValue(block, PA_P_CONTROL);
    if (own && paCmdGiven(block, PA_P_CONTROL) && systemEnabled_f() && control != PA_CONTROL_AUTO)
        pamacSuppTimersStop(supp);
}

}  // namespace

bool pamacCmdDot1xOnlyGiven(const paCmdParamsT *block, bool guestAllowed)
{
    for (const uint8_t id : DOT1X_ONLY_f) {
        if (paCmdGiven(block, id) && !(guestAllowed && id == PA_P_GUESTVLAN))
            return true;
    }
    return false;
}

bool pamacCmdSettingGiven(const paCmdParamsT *block)
{
    for (const uint8_t id : SETTING_SLOT_f) {
        if (paCmdGiven(block, id))
            return true;
    }
    return false;
}

void pamacCmdDisabledNote(const cmdContextT *context)
{
    if (!systemEnabled_f())
        paCmdMsg(context->handle, UTL_MSG_SEVERITY_INFO, PA_MSG_NOT_ENABLED, PAMAC_CMD_NAME);
}

bool pamacCmdPortsKnown(const cmdContextT *context, const paCmdParamsT *block)
{
    return pamacCmdEachPort(block, [&](uint32_t, const pamacPortT *port) {
        if (port != nullptr)
            return true;
        paCmdError(context, PA_CMN_BAD_RANGE, "PORT");
        return false;
    });
}

bool pamacCmdVlanParamsCheck(const cmdContextT *context, const paCmdParamsT *block, const pamacPortT *port,
                             bool wanted)
{
    if (port->isEth != 0) {
        for (const auto &[id, name] : {std::pair<uint8_t, const char *>{PA_P_VLANASSIGNMENT, "VLANASSIGNMENT"},
                                       std::pair<uint8_t, const char *>{PA_P_SECUREVLAN, "SECUREVLAN"}}) {
            if (paCmdGiven(block, id)) {
                paCmdError(context, PA_MSG_VLAN_PORTS_ONLY, name);
                return false;
            }
        }
        return true;
    }
    return !wanted || vlanAssignPortCheckEnable(port->portNumber, context->handle) != 0;
}

void pamacCmdVlanAssignOn(pamacPortT *port)
{
    if (port->isEth != 0 || port->vlanAssignEnabledHere != 0)
        return;
    vlanAssignPortEnable(port->portNumber);
    port->vlanAssignEnabledHere = 1;
}

void pamacCmdVlanAssignRelease(pamacPortT *port)
{
    if (port->isEth != 0 || port->vlanAssignEnabledHere == 0 || port->vlanAssignment == PA_ON ||
        port->authorisedCount != 0)
        return;
    for (const pamacSuppT *supp = pamacSuppNext(port, nullptr); supp != nullptr; supp = pamacSuppNext(port, supp)) {
        if (supp->vlanAssignment == PA_ON)
            return;
    }
    vlanAssignPortDisable(port->portNumber);
    port->vlanAssignEnabledHere = 0;
}

bool pamacCmdFlushes(const pamacPortT *port)
{
    return port->isEth == 0 && port->enabled != 0 && systemEnabled_f();
}

uint32_t pamacCmdPortCheck(uint32_t ifIndex, utlPrintHandleT handle)
{
    if (paPortRoleConfigured(ifIndex) != 0) {
        paCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, PA_MSG_MAC_BASED_PORT);
        return 0;
    }
    return paCmdPortAuthenticatorCheck(ifIndex, handle);
}

void pamacPortParamsApply(pamacPortT *port, const paCmdParamsT *block)
{
    controlApply_f(port, block);
    for (uint32_t which = 0; which < PAMAC_SETTINGS; ++which) {
        if (which != PAMAC_SET_CONTROL && paCmdGiven(block, SETTING_SLOT_f[which]))
            *setting_f(port, which) = paCmdValue(block, SETTING_SLOT_f[which]);
    }
}

void pamacSuppParamsApply(pamacSuppT *supp, const paCmdParamsT *block)
{
    suppApply_f(supp, block, true);
}

void pamacSuppParamsInherit(pamacSuppT *supp, const paCmdParamsT *block)
{
    suppApply_f(supp, block, false);
}

void pamacPortSuppParamsInherit(pamacPortT *port, const paCmdParamsT *block)
{
    pamacCmdEachSupp(port, [&](pamacSuppT *supp) {
        pamacSuppParamsInherit(supp, block);
        pamacSuppMachinesRun(supp);
    });
}

void pamacSuppDefaultsCopy(const pamacPortT *port, pamacSuppT *supp)
{
    for (uint32_t which = 0; which < PAMAC_SETTINGS; ++which) {
        *setting_f(supp, which) = *setting_f(port, which);
        supp->set[which] = 0;
    }
    supp->configuredControl = port->configuredControl;
    supp->configured = 0;
}
