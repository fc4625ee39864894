// RESET and ACTIVATE PORTAUTH=MACBASED PORT: supplicants start again from
// INITIALISE, unauthenticated learned ones are dropped (MULTIMIB), or
// authenticated ones ask the server again (REAUTHENTICATE).
#include "if_table.h"
#include "pamaccmdint.h"

namespace {

bool systemEnabled_f() { return pamacModule_g.systemAuthControl == PA_SYSTEM_ENABLED; }

bool interfaceUp_f(const pamacPortT *port)
{
    return port->interface != nullptr && port->interface->ifOperStatus == IF_STATUS_UP;
}

// The supplicant a command names: with SUPPLICANTMAC only that MAC's.
bool named_f(const paCmdParamsT *block, const pamacSuppT *supp)
{
    if (!paCmdGiven(block, PA_P_SUPPLICANTMAC))
        return true;
    for (uint32_t i = 0; i < sizeof supp->mac; ++i) {
        if (supp->mac[i] != block->suppMac[i])
            return false;
    }
    return true;
}

// Some supplicant of the port that the command names, authenticated when asked.
bool anyNamed_f(const paCmdParamsT *block, const pamacPortT *port, bool authenticated)
{
    for (const pamacSuppT *supp = pamacSuppNext(port, nullptr); supp != nullptr; supp = pamacSuppNext(port, supp)) {
        if (named_f(block, supp) && (!authenticated || supp->authPaeState == PAMAC_AUTH_AUTHENTICATED))
            return true;
    }
    return false;
}

bool resetCheck_f(const cmdContextT *context, const paCmdParamsT *block, const pamacPortT *port)
{
    if (port == nullptr) {
        paCmdError(context, PA_CMN_BAD_RANGE, "PORT");
        return false;
    }
    if (port->enabled == 0) {
        paCmdError(context, PA_CMN_NONE_CONFIGURED, "PORT");
        return false;
    }
    if (!anyNamed_f(block, port, false)) {
        paCmdError(context, PA_MSG_NO_INSTANCES);
        return false;
    }
    return true;
}

bool activateCheck_f(const cmdContextT *context, const paCmdParamsT *block, const pamacPortT *port)
{
    if (port == nullptr) {
        paCmdError(context, PA_CMN_BAD_RANGE, "PORT");
        return false;
    }
    if (!interfaceUp_f(port)) {
        paCmdError(context, PA_MSG_PORT_DOWN);
        return false;
    }
    if (!anyNamed_f(block, port, true)) {
        paCmdError(context, PA_MSG_NOT_AUTHENTICATED);
        return false;
    }
    return true;
}

}  // namespace

uint32_t pamacCmdReset(cmdContextT *context, paCmdParamsT *block)
{
    if (paCmdGiven(block, PA_P_MULTIMIB))
        return pamacCmdResetLearned(context, block);
    if (block->allGiven == 0 &&
        !pamacCmdEachPort(block, [&](uint32_t, const pamacPortT *port) { return resetCheck_f(context, block, port); }))
        return 0;
    if (!paCmdPortRequired(context, block))
        return 0;
    pamacCmdEachPort(block, [&](uint32_t, pamacPortT *port) {
        if (port == nullptr || port->enabled == 0)
            return true;
        if (!paCmdGiven(block, PA_P_SUPPLICANTMAC) && pamacCmdFlushes(port))
            pamacPortAddrFlush(port->portNumber);
        pamacCmdEachSupp(port, [&](pamacSuppT *supp) {
            if (!named_f(block, supp))
                return;
            pamacSuppTimersStop(supp);
            pamacSuppInitialize(supp);
        });
        return true;
    });
    paCmdSuccess(context);
    pamacCmdDisabledNote(context);
    return 1;
}

uint32_t pamacCmdResetLearned(cmdContextT *context, paCmdParamsT *block)
{
    if (paCmdGiven(block, PA_P_SUPPLICANTMAC)) {
        paCmdError(context, PA_MSG_COMBINATION);
        return 0;
    }
    if (block->allGiven == 0 && !pamacCmdPortsKnown(context, block))
        return 0;
    if (!paCmdPortRequired(context, block))
        return 0;
    pamacCmdEachPort(block, [&](uint32_t, pamacPortT *port) {
        if (port == nullptr)
            return true;
        pamacCmdEachSupp(port, [&](pamacSuppT *supp) {
            if (supp->authPaeState != PAMAC_AUTH_AUTHENTICATED && supp->configured == 0)
                pamacSuppRemove(supp);
        });
        return true;
    });
    paCmdSuccess(context);
    pamacCmdDisabledNote(context);
    return 1;
}

uint32_t pamacCmdActivate(cmdContextT *context, paCmdParamsT *block)
{
    if (!systemEnabled_f()) {
        paCmdError(context, PA_MSG_NOT_ENABLED, PAMAC_CMD_NAME);
        return 0;
    }
    if (block->allGiven == 0 && !pamacCmdEachPort(block, [&](uint32_t, const pamacPortT *port) {
            return activateCheck_f(context, block, port);
        }))
        return 0;
    if (!paCmdPortRequired(context, block))
        return 0;
    if (!paCmdGiven(block, PA_P_REAUTHENABLED)) {
        paCmdError(context, PA_CMN_REQUIRED, "REAUTHENTICATE");
        return 0;
    }
    const bool done = pamacCmdEachPort(block, [&](uint32_t, pamacPortT *port) {
        if (block->allGiven != 0 && (port == nullptr || port->enabled == 0 || !interfaceUp_f(port)))
            return true;
        bool touched = false;
        pamacCmdEachSupp(port, [&](pamacSuppT *supp) {
            if (!named_f(block, supp))
                return;
            touched = true;
            pamacSuppTimersStop(supp);
            supp->reAuthenticate = 1;
            pamacSuppMachinesRun(supp);
        });
        if (!touched)
            paCmdError(context, PA_MSG_NO_INSTANCES);
        return touched;
    });
    if (!done)
        return 0;
    paCmdSuccess(context);
    return 1;
}
