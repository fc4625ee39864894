// The BOOTP relay commands' handlers: destinations, start and stop, option
// 82 processing and debugging, purge, and SET with its port settings.
#include "bootpcmd.h"

namespace {

constexpr const char *OPTION82_f = "OPTION82";
constexpr const char *REQUIRED_f = "SUBSCRIBERID or TRUSTED";

int32_t statusAnswer_f(const cmdContextT *context, uint32_t status)
{
    bootpCmdStatusPrint(context->handle, status);
    return status == BOOTP_OK ? 1 : 0;
}

}  // namespace

int32_t bootpCmdAdd(cmdContextT *context, const utlCmdRecordT *)
{
    const uint32_t address = bootpCmdParams(context)->relay;
    return statusAnswer_f(context, address == 0 ? BOOTP_BAD_DESTINATION : bootpRelayDestAdd(address));
}

int32_t bootpCmdDelete(cmdContextT *context, const utlCmdRecordT *)
{
    return statusAnswer_f(context, bootpRelayDestDelete(bootpCmdParams(context)->relay));
}

int32_t bootpCmdPurge(cmdContextT *context, const utlCmdRecordT *)
{
    return statusAnswer_f(context, bootpRelayPurge());
}

int32_t bootpCmdEnable(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    return statusAnswer_f(context, bootpRelayEnable(1));
}

int32_t bootpCmdDisable(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    return statusAnswer_f(context, bootpRelayEnable(0));
}

// Option 82 processing may be switched on while the relay is stopped: it
// then acts from the next start, and the warning says so.
int32_t bootpCmdOption82Enable(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    if (bootpCmdSwitchCheck(context, OPTION82_f) == 0)
        return 0;
    if (bootp_g.relayEnabled != 0)
        bootpCmdDone(context);
    else
        bootpCmdMessage(context, UTL_MSG_SEVERITY_WARNING, BOOTP_MSG_NOT_ENABLED);
    bootp_g.option82Insertion = 1;
    return 1;
}

int32_t bootpCmdOption82Disable(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    if (bootpCmdSwitchCheck(context, OPTION82_f) == 0)
        return 0;
    bootp_g.option82Insertion = 0;
    return bootpCmdDone(context);
}

// Every debug line of the module goes to the terminal that asked last. The
// debug switches cover the whole relay and DISABLE DEBUG runs the disable
// on every board, so neither needs switch ports.
int32_t bootpCmdDebugEnable(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    bootp_g.debugFlags = BOOTP_DEBUG_ALL;
    bootp_g.debugHandle = context->handle;
    return bootpCmdDone(context);
}

int32_t bootpCmdDebugDisable(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    bootp_g.debugFlags = 0;
    return bootpCmdDone(context);
}

// Every check comes before the first change, so a refused SET changes nothing.
int32_t bootpCmdSet(cmdContextT *context, const utlCmdRecordT *)
{
    const bootpCmdParamsT *params = bootpCmdParams(context);
    const uint8_t *given = params->given;
    if ((given[BOOTP_P_CHECK] != 0 || given[BOOTP_P_POLICY] != 0 || given[BOOTP_P_SUBSCRIBERID] != 0 ||
         given[BOOTP_P_TRUSTED] != 0) &&
        bootpCmdSwitchCheck(context, OPTION82_f) == 0)
        return 0;
    if (given[BOOTP_P_PORT] != 0 && given[BOOTP_P_SUBSCRIBERID] == 0 && given[BOOTP_P_TRUSTED] == 0) {
        bootpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, BOOTP_CMSG_REQUIRED, REQUIRED_f);
        return 0;
    }
    if (given[BOOTP_P_MAXHOPS] != 0)
        bootp_g.maxHops = static_cast<uint16_t>(params->maxHops);
    if (given[BOOTP_P_CHECK] != 0)
        bootp_g.option82Check = params->check;
    if (given[BOOTP_P_POLICY] != 0)
        bootp_g.option82Policy = params->policy;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    uint32_t ifIndex = 0;
    while (given[BOOTP_P_SUBSCRIBERID] != 0 && bootpCmdPortNext(&params->ports, &cursor, &port, &ifIndex) != 0)
        bootpIfInfoSubscriberIdSet(ifIndex, params->subscriberId);
    cursor = SWITCH_PORT_START;
    while (given[BOOTP_P_TRUSTED] != 0 && bootpCmdPortNext(&params->ports, &cursor, &port, &ifIndex) != 0)
        bootpIfInfoTrustedSet(ifIndex, params->trusted);
    return bootpCmdDone(context);
}
