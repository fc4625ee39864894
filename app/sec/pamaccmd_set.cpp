// SET PORTAUTH=MACBASED PORT: a port's default settings, which its
// supplicants follow where they have none of their own, or with
// SUPPLICANTMAC one supplicant's own settings (making it a configured
// supplicant); DEFAULT drops what the supplicants were given. The MIB's
// writes come through these two handlers as well.
#include <cstring>

#include "if_table.h"
#include "pamaccmdint.h"

namespace {

bool systemEnabled_f() { return pamacModule_g.systemAuthControl == PA_SYSTEM_ENABLED; }

// Checks both forms make of each port: enabled, and the VLAN parameters it takes.
bool portCheck_f(const cmdContextT *context, const paCmdParamsT *block, const pamacPortT *port)
{
    if (port == nullptr) {
        paCmdError(context, PA_CMN_BAD_RANGE, "PORT");
        return false;
    }
    if (port->enabled == 0) {
        paCmdError(context, PA_CMN_NONE_CONFIGURED, "PORT");
        return false;
    }
    const bool switchOn = paCmdGiven(block, PA_P_VLANASSIGNMENT) && paCmdValue(block, PA_P_VLANASSIGNMENT) == PA_ON &&
                          port->vlanAssignEnabledHere == 0;
    return pamacCmdVlanParamsCheck(context, block, port, switchOn);
}

// A supplicant that DEFAULT takes its settings from: an authenticated one
// follows the port from now on, any other goes.
void suppDefault_f(const pamacPortT *port, pamacSuppT *supp)
{
    if (supp->authPaeState != PAMAC_AUTH_AUTHENTICATED) {
        pamacSuppRemove(supp);
        return;
    }
    pamacSuppDefaultsCopy(port, supp);
    pamacSuppMachinesRun(supp);
}

void vlanAssignmentApply_f(const paCmdParamsT *block, pamacPortT *port)
{
    if (port->isEth != 0 || !paCmdGiven(block, PA_P_VLANASSIGNMENT))
        return;
    if (paCmdValue(block, PA_P_VLANASSIGNMENT) == PA_ON)
        pamacCmdVlanAssignOn(port);
    else
        pamacCmdVlanAssignRelease(port);
}

void removeLearned_f(pamacPortT *port, bool mibResetOnly)
{
    pamacCmdEachSupp(port, [&](pamacSuppT *supp) {
        if (supp->configured == 0 && (!mibResetOnly || supp->mibReset == PA_ON))
            pamacSuppRemove(supp);
    });
}

void portSettingsApply_f(const paCmdParamsT *block, pamacPortT *port)
{
    const bool controlGiven = paCmdGiven(block, PA_P_CONTROL);
    const uint32_t control = paCmdValue(block, PA_P_CONTROL);
    if (controlGiven && control != port->portControl && port->isEth == 0 && systemEnabled_f())
        pamacPortAddrFlush(port->portNumber);
    pamacPortParamsApply(port, block);
    if (controlGiven && control != PA_CONTROL_AUTO)
        removeLearned_f(port, true);
    const bool down = port->interface != nullptr && port->interface->ifOperStatus == IF_STATUS_DOWN;
    if ((port->portControl != PA_CONTROL_AUTO || down) && paCmdGiven(block, PA_P_MIBRESET) &&
        paCmdValue(block, PA_P_MIBRESET) == PA_ON)
        removeLearned_f(port, false);
    pamacPortSuppParamsInherit(port, block);
    vlanAssignmentApply_f(block, port);
}

// 0 after common 1 when a new supplicant's record cannot be had.
bool suppSettingsApply_f(const cmdContextT *context, const paCmdParamsT *block, pamacPortT *port)
{
    pamacSuppT *supp = pamacSuppFind(port, block->suppMac);
    if (supp == nullptr) {
        if (pamacModule_g.suppCount < PAMAC_SUPP_MAX)
            supp = pamacSuppCreate(port, block->suppMac, 1);
        if (supp == nullptr) {
            paCmdError(context, PA_CMN_INTERNAL);
            return false;
        }
    }
    pamacSuppParamsApply(supp, block);
    supp->configured = 1;
    vlanAssignmentApply_f(block, port);
    pamacSuppMachinesRun(supp);
    return true;
}

}  // namespace

uint32_t pamacCmdSetPort(cmdContextT *context, paCmdParamsT *block)
{
    const bool byDefault = paCmdGiven(block, PA_P_DEFAULT);
    if (pamacCmdDot1xOnlyGiven(block, true) || (byDefault && pamacCmdSettingGiven(block))) {
        paCmdError(context, PA_MSG_COMBINATION);
        return 0;
    }
    if (block->allGiven == 0 &&
        !pamacCmdEachPort(block, [&](uint32_t, const pamacPortT *port) { return portCheck_f(context, block, port); }))
        return 0;
    if (!paCmdPortRequired(context, block))
        return 0;
    if (block->checkOnly != 0)
        return 1;
    pamacCmdEachPort(block, [&](uint32_t, pamacPortT *port) {
        if (port == nullptr || port->enabled == 0)
            return true;
        if (byDefault) {
            pamacCmdEachSupp(port, [&](pamacSuppT *supp) { suppDefault_f(port, supp); });
            pamacCmdVlanAssignRelease(port);
        } else {
            portSettingsApply_f(block, port);
        }
        return true;
    });
    paCmdSuccess(context);
    pamacCmdDisabledNote(context);
    return 1;
}

uint32_t pamacCmdSetSupplicant(cmdContextT *context, paCmdParamsT *block)
{
    const bool byDefault = paCmdGiven(block, PA_P_DEFAULT);
    const bool settings = pamacCmdSettingGiven(block);
    const bool dot1xOnly = paCmdGiven(block, PA_P_MAXREQ) || paCmdGiven(block, PA_P_REAUTHMAX) ||
                           paCmdGiven(block, PA_P_SERVERTIMEOUT) || paCmdGiven(block, PA_P_SUPPTIMEOUT) ||
                           paCmdGiven(block, PA_P_TXPERIOD);
    if (dot1xOnly || (byDefault && settings)) {
        paCmdError(context, PA_MSG_COMBINATION);
        return 0;
    }
    if (!paCmdGiven(block, PA_P_SUPPLICANTMAC) || (!byDefault && !settings)) {
        paCmdError(context, PA_CMN_MISSING);
        return 0;
    }
    // A group address is never a frame's source, and the all-zero one keys
    // the MIB's default rows: no supplicant can have either.
    constexpr uint8_t zero[sizeof block->suppMac] = {};
    if ((block->suppMac[0] & 0x01) != 0 || std::memcmp(block->suppMac, zero, sizeof zero) == 0) {
        paCmdError(context, PA_MSG_NOT_SPECIFIED, "SUPPLICANTMAC");
        return 0;
    }
    uint32_t newOnes = 0;
    if (block->allGiven == 0 && !pamacCmdEachPort(block, [&](uint32_t, const pamacPortT *port) {
            if (!portCheck_f(context, block, port))
                return false;
            const bool exists = pamacSuppFind(port, block->suppMac) != nullptr;
            if (byDefault && !exists) {
                paCmdError(context, PA_MSG_NOT_SPECIFIED, "SUPPLICANTMAC");
                return false;
            }
            newOnes += exists ? 0 : 1;
            return true;
        }))
        return 0;
    if (pamacModule_g.suppCount + newOnes > PAMAC_SUPP_MAX) {
        paCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, PA_MSG_SUPPLICANTS_MAX, "MAC Based", PAMAC_SUPP_MAX);
        return 0;
    }
    if (!paCmdPortRequired(context, block))
        return 0;
    if (block->checkOnly != 0)
        return 1;
    const bool done = pamacCmdEachPort(block, [&](uint32_t, pamacPortT *port) {
        if (port == nullptr || port->enabled == 0)
            return true;
        if (!byDefault)
            return suppSettingsApply_f(context, block, port);
        pamacSuppT *supp = pamacSuppFind(port, block->suppMac);
        if (supp != nullptr) {
            supp->configured = 0;
            suppDefault_f(port, supp);
            pamacCmdVlanAssignRelease(port);
        }
        return true;
    });
    if (!done)
        return 0;
    paCmdSuccess(context);
    pamacCmdDisabledNote(context);
    return 1;
}
