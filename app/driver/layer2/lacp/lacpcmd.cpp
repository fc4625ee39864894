// The handlers of ADD, DELETE, DISABLE, ENABLE, PURGE, RESET and SET LACP.
// Each prints one numbered message for its outcome and changes nothing
// when it fails; every one of them changes configuration and so first asks
// for security-officer rights.
#include "lacp.h"
#include "lacpcmdint.h"
#include "lacpint.h"
#include "layer2.h"
#include "log.h"
#include "user.h"

namespace {

constexpr char SOURCE[] = "lacpcmd";
constexpr uint32_t LOG_TYPE_LACP = 70;
constexpr uint32_t LOG_SUBTYPE_STATUS = 1;
constexpr uint32_t LOG_SEVERITY_STATUS = 3;

// The first port of the map that ring protection holds, or none (0 found).
uint32_t ringPortFind_f(const switchPortMapT *ports, absPortNumT *found)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0)
        if (switchPortMapIsMember(ports, port) != 0 && zoltApiIsRingPort(port) != 0) {
            *found = port;
            return 1;
        }
    return 0;
}

void statusLog_f(uint32_t number)
{
    logMessageGenerate(SOURCE, __LINE__, LACP_MODULE_ID, LOG_TYPE_LACP, LOG_SUBTYPE_STATUS, LOG_SEVERITY_STATUS,
                       nullptr, 0, 0, "%s", lacpMsgText(number));
}

int32_t add_f(cmdContextT *context, const lacpCmdParamsT *params)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpCmdAddPostHandler");
    if (!lacpCmdEntered(params, LACP_P_PORT))
        return lacpCmdError(context, LACP_CMSG_MISSING);
    absPortNumT ring = 0;
    if (lacpMainLacpEnabledGet() != 0 && ringPortFind_f(&params->ports, &ring) != 0)
        return lacpCmdError(context, LACP_MSG_RING_PORT, switchPortGetDisplayNum(ring));
    lacpMainAddPortsCheck(context->handle, &params->ports);
    lacpMainAddPorts(&params->ports, params->slot[LACP_P_ADMINKEY].entered, lacpCmdValue(params, LACP_P_ADMINKEY),
                     params->slot[LACP_P_PRIORITY].entered, lacpCmdValue(params, LACP_P_PRIORITY),
                     params->slot[LACP_P_MODE].entered, lacpCmdValue(params, LACP_P_MODE),
                     params->slot[LACP_P_PERIODIC].entered, lacpCmdValue(params, LACP_P_PERIODIC), context->handle);
    return lacpCmdSuccess(context);
}

int32_t delete_f(cmdContextT *context, const lacpCmdParamsT *params)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpCmdDeletePostHandler");
    if (!lacpCmdEntered(params, LACP_P_PORT))
        return lacpCmdError(context, LACP_CMSG_MISSING);
    lacpMainDeletePortsCheck(context->handle, &params->ports);
    lacpMainDeletePorts(&params->ports, context->handle);
    return lacpCmdSuccess(context);
}

int32_t disable_f(cmdContextT *context, const lacpCmdParamsT *params)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpCmdDisablePostHandler");
    if (lacpCmdEntered(params, LACP_P_DEBUG)) {
        lacpDebugDisable(lacpCmdValue(params, LACP_P_DEBUG));
        return lacpCmdSuccess(context);
    }
    if (lacpMainLacpEnabledGet() == 0) {
        lacpCmdInfo(context, LACP_CMSG_ALREADY_DISABLED);
        return 0;
    }
    lacpMainLacpDisable(context->handle);
    lacpCmdInfo(context, LACP_CMSG_DISABLED);
    statusLog_f(LACP_MSG_DISABLED_LOG);
    return 1;
}

}  // namespace

int32_t lacpCmdAddPostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    return add_f(context, lacpCmdParams(context));
}

int32_t lacpCmdDeletePostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    return delete_f(context, lacpCmdParams(context));
}

int32_t lacpCmdDisablePostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    return disable_f(context, lacpCmdParams(context));
}

int32_t lacpCmdEnablePostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpCmdEnablePostHandler");
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const lacpCmdParamsT *params = lacpCmdParams(context);
    if (lacpCmdEntered(params, LACP_P_DEBUG)) {
        lacpDebugEnable(context->handle, lacpCmdValue(params, LACP_P_DEBUG));
        return lacpCmdSuccess(context);
    }
    if (lacpMainLacpEnabledGet() != 0) {
        lacpCmdInfo(context, LACP_CMSG_ALREADY_ENABLED);
        return 0;
    }
    switchPortMapT managed{};
    lacpMainManagedPortsGet(&managed);
    absPortNumT ring = 0;
    if (ringPortFind_f(&managed, &ring) != 0)
        return lacpCmdError(context, LACP_MSG_RING_PORT, switchPortGetDisplayNum(ring));
    lacpMainLacpEnable(context->handle);
    lacpCmdInfo(context, LACP_CMSG_ENABLED);
    statusLog_f(LACP_MSG_ENABLED_LOG);
    return 1;
}

int32_t lacpCmdPurgePostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpCmdPurgePostHandler");
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    // The steps print to a handle that shows nothing: only the purge's own
    // message reaches the user.
    const uint16_t out = context->handle;
    context->handle = LACP_HANDLE_SILENT;
    lacpCmdParamsT steps{};
    disable_f(context, &steps);

    steps.slot[LACP_P_PORT].entered = 1;
    steps.allPorts = 1;
    lacpMainManagedPortsGet(&steps.ports);
    delete_f(context, &steps);

    steps = lacpCmdParamsT{};
    steps.slot[LACP_P_PORT].entered = 1;
    steps.allPorts = 1;
    const struct {
        uint32_t slot;
        uint32_t value;
    } defaults[] = {{LACP_P_ADMINKEY, LACP_DEFAULT_ADMIN_KEY},
                    {LACP_P_PRIORITY, LACP_DEFAULT_PORT_PRIORITY},
                    {LACP_P_MODE, LACP_MODE_ACTIVE},
                    {LACP_P_PERIODIC, LACP_PERIODIC_FAST}};
    for (const auto &item : defaults)
        steps.slot[item.slot] = lacpCmdSlotT{item.value, 1, 1};
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0)
        if (switchPortGet(port) != nullptr)
            switchPortMapAddPort(&steps.ports, port);
    add_f(context, &steps);
    lacpMainSystemPrioritySet(LACP_DEFAULT_SYSTEM_PRIORITY);
    context->handle = out;
    return lacpCmdInfo(context, LACP_CMSG_PURGED);
}

int32_t lacpCmdResetPortPostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpCmdResetPortPostHandler");
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    lacpCmdParamsT *params = lacpCmdParams(context);
    if (!lacpCmdEntered(params, LACP_P_COUNTER))
        return lacpCmdError(context, LACP_CMSG_MISSING);
    if (lacpCmdManagedPortsCheck(context, params) == 0)
        return 0;
    lacpPortResetPortCounters(&params->ports);
    return lacpCmdSuccess(context);
}

int32_t lacpCmdSetPortPostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpCmdSetPortPostHandler");
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    lacpCmdParamsT *params = lacpCmdParams(context);
    if (!lacpCmdEntered(params, LACP_P_ADMINKEY) && !lacpCmdEntered(params, LACP_P_MODE) &&
        !lacpCmdEntered(params, LACP_P_PRIORITY) && !lacpCmdEntered(params, LACP_P_PERIODIC))
        return lacpCmdError(context, LACP_CMSG_MISSING);
    if (lacpCmdManagedPortsCheck(context, params) == 0)
        return 0;
    lacpMainSetPorts(&params->ports, params->slot[LACP_P_ADMINKEY].entered, lacpCmdValue(params, LACP_P_ADMINKEY),
                     params->slot[LACP_P_PRIORITY].entered, lacpCmdValue(params, LACP_P_PRIORITY),
                     params->slot[LACP_P_MODE].entered, lacpCmdValue(params, LACP_P_MODE),
                     params->slot[LACP_P_PERIODIC].entered, lacpCmdValue(params, LACP_P_PERIODIC));
    return lacpCmdSuccess(context);
}

int32_t lacpCmdSetPostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpCmdSetPostHandler");
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const lacpCmdParamsT *params = lacpCmdParams(context);
    const bool priority = lacpCmdEntered(params, LACP_P_PRIORITY);
    const bool action = lacpCmdEntered(params, LACP_P_THRASHACTION);
    const bool timeout = lacpCmdEntered(params, LACP_P_THRASHTIMEOUT);
    if (!priority && !action && !timeout)
        return lacpCmdError(context, LACP_CMSG_MISSING);
    if (timeout && lacpCmdValue(params, LACP_P_THRASHTIMEOUT) == 0) {
        uint32_t actionThen = 0;
        lacpMainThrashActionGet(&actionThen);
        if (action)
            actionThen = lacpCmdValue(params, LACP_P_THRASHACTION);
        if (actionThen == LACP_THRASH_LEARN_DISABLE)
            return lacpCmdError(context, LACP_CMSG_CANNOT_WHILE, "The THRASHTIMEOUT parameter", "set to NONE",
                                "THRASHACTION is LEARNDISABLE");
    }
    if (priority)
        lacpMainSystemPrioritySet(lacpCmdValue(params, LACP_P_PRIORITY));
    if (action)
        lacpMainThrashActionSet(lacpCmdValue(params, LACP_P_THRASHACTION), context->handle);
    if (timeout)
        lacpMainThrashTimeoutSet(lacpCmdValue(params, LACP_P_THRASHTIMEOUT));
    return lacpCmdSuccess(context);
}
