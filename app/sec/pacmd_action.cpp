// The port actions: ACTIVATE PORTAUTH PORT REAUTHENTICATE (authenticated
// supplicants authenticate again), RESET PORTAUTH PORT (an initialize
// pulse) and RESET PORTAUTH PORT MULTIMIB (unauthenticated supplicants of
// multi-supplicant ports dropped).
#include <cstring>

#include "if_table.h"
#include "pacmdint.h"
#include "pamacint.h"

namespace {

constexpr uint32_t IF_OPER_DOWN = 2;

bool macGiven_f(const paCmdParamsT *block)
{
    return paCmdGiven(block, PA_P_SUPPLICANTMAC);
}

bool macMatches_f(const paCmdParamsT *block, const paAttachedSuppT *attached)
{
    return !macGiven_f(block) || std::memcmp(attached->suppMac, block->suppMac, sizeof block->suppMac) == 0;
}

bool activateCheck_f(const cmdContextT *context, const paCmdParamsT *block, uint32_t ifIndex, const paPortT *port)
{
    if (port == nullptr || port->role == PA_ROLE_NONE) {
        paCmdError(context, PA_MSG_NOT_AUTHENTICATED);
        return false;
    }
    if (ifOperStatusGet(ifIndex) == IF_OPER_DOWN) {
        paCmdError(context, PA_MSG_PORT_DOWN);
        return false;
    }
    if (port->role == PA_ROLE_SUPPLICANT) {
        paCmdError(context, PA_MSG_SUPPLICANT_MODE);
        return false;
    }
    if (port->mode != PA_MODE_MULTI) {
        if (!paCmdPortAuthenticated(port)) {
            paCmdError(context, PA_MSG_NOT_AUTHENTICATED);
            return false;
        }
        if (macGiven_f(block)) {
            paCmdError(context, PA_MSG_MAC_SINGLE);
            return false;
        }
        return true;
    }
    bool found = false;
    paCmdEachAttached(port, [&](paAttachedSuppT *attached) {
        found = found || (macMatches_f(block, attached) && paCmdAttachedAuthenticated(attached));
    });
    if (!found)
        paCmdError(context, PA_MSG_NOT_AUTHENTICATED);
    return found;
}

bool resetCheck_f(const cmdContextT *context, const paCmdParamsT *block, const paPortT *port, bool multiMib)
{
    if (port == nullptr) {
        paCmdError(context, PA_CMN_BAD_RANGE, "PORT");
        return false;
    }
    if (block->allGiven != 0)
        return true;
    if (port->role == PA_ROLE_NONE) {
        paCmdError(context, PA_CMN_NONE_CONFIGURED, "PORT");
        return false;
    }
    if (port->mode != PA_MODE_MULTI) {
        if (multiMib || macGiven_f(block)) {
            paCmdError(context, PA_MSG_MULTI_ONLY, multiMib ? "MULTIMIB" : "SUPPLICANTMAC");
            return false;
        }
        return true;
    }
    if (multiMib)
        return true;
    bool found = false;
    paCmdEachAttached(port, [&](paAttachedSuppT *attached) { found = found || macMatches_f(block, attached); });
    if (!found)
        paCmdError(context, PA_MSG_NO_INSTANCES);
    return found;
}

uint32_t resetMultiMib_f(cmdContextT *context, paCmdParamsT *block)
{
    if (macGiven_f(block)) {
        paCmdError(context, PA_MSG_COMBINATION);
        return 0;
    }
    if (!paCmdEachPort(block, [&](uint32_t, paPortT *port) { return resetCheck_f(context, block, port, true); }) ||
        !paCmdPortRequired(context, block))
        return 0;
    paCmdEachPort(block, [&](uint32_t, paPortT *port) {
        paCmdEachAttached(port, [&](paAttachedSuppT *attached) {
            if (paCmdAttachedAuthenticated(attached))
                return;
            if (const paSuppMacCfgT *config = paSuppMacCfgFind(attached->ifIndex, attached->suppMac))
                paSuppMacCfgApply(config, attached);
            else
                paAttachedSuppDestroy(attached);
        });
        return true;
    });
    paCmdSuccess(context);
    paCmdDisabledNote(context);
    return 1;
}

}  // namespace

uint32_t paCmdActivatePort(cmdContextT *context, paCmdParamsT *block)
{
    if (paCmdMacBased(block))
        return pamacCmdActivate(context, block);
    if (paModule_g.systemAuthControl != PA_SYSTEM_ENABLED) {
        paCmdError(context, PA_MSG_NOT_ENABLED, "802.1X");
        return 0;
    }
    if (block->allGiven == 0 && !paCmdEachPort(block, [&](uint32_t ifIndex, paPortT *port) {
            return activateCheck_f(context, block, ifIndex, port);
        }))
        return 0;
    if (!paCmdPortRequired(context, block))
        return 0;
    if (!paCmdGiven(block, PA_P_REAUTHENABLED)) {
        paCmdError(context, PA_CMN_REQUIRED, "REAUTHENTICATE");
        return 0;
    }
    const bool all = paCmdEachPort(block, [&](uint32_t ifIndex, paPortT *port) {
        if (port == nullptr || port->role == PA_ROLE_NONE || port->role == PA_ROLE_SUPPLICANT ||
            ifOperStatusGet(ifIndex) == IF_OPER_DOWN || port->portStatus != PA_STATUS_AUTHORISED)
            return true;
        paPortTimersStop(port);
        port->reAuthenticate = PA_TRUE;
        paPortMachinesRun(port, 0);
        if (port->mode != PA_MODE_MULTI)
            return true;
        bool matched = false;
        paCmdEachAttached(port, [&](paAttachedSuppT *attached) {
            if (!macMatches_f(block, attached))
                return;
            matched = true;
            paAttachedSuppTimersStop(attached);
            attached->reAuthenticate = PA_TRUE;
            paAttachedSuppMachinesRun(port, attached);
        });
        if (!matched)
            paCmdError(context, PA_MSG_NO_INSTANCES);
        return matched;
    });
    if (!all)
        return 0;
    paCmdSuccess(context);
    return 1;
}

uint32_t paCmdResetPort(cmdContextT *context, paCmdParamsT *block)
{
    if (paCmdMacBased(block))
        return pamacCmdReset(context, block);
    if (paCmdGiven(block, PA_P_MULTIMIB))
        return resetMultiMib_f(context, block);
    if (!paCmdEachPort(block, [&](uint32_t, paPortT *port) { return resetCheck_f(context, block, port, false); }) ||
        !paCmdPortRequired(context, block))
        return 0;
    paCmdEachPort(block, [&](uint32_t ifIndex, paPortT *port) {
        if (port->role == PA_ROLE_NONE)
            return true;
        absPortNumT switchPort = 0;
        const bool authenticator = port->role == PA_ROLE_AUTHENTICATOR || port->role == PA_ROLE_BOTH;
        if (!macGiven_f(block) && paModule_g.systemAuthControl == PA_SYSTEM_ENABLED && authenticator &&
            paCmdIsSwitchPort(ifIndex, &switchPort))
            pamacPortAddrFlush(switchPort);
        if (port->mode == PA_MODE_MULTI) {
            paCmdEachAttached(port, [&](paAttachedSuppT *attached) {
                if (!macMatches_f(block, attached))
                    return;
                paAttachedSuppTimersStop(attached);
                paAttachedSuppInitialize(attached);
            });
        }
        if (port->mode != PA_MODE_MULTI || port->role == PA_ROLE_BOTH) {
            paPortTimersStop(port);
            paPortInitialize(port);
        }
        return true;
    });
    paCmdSuccess(context);
    paCmdDisabledNote(context);
    return 1;
}
