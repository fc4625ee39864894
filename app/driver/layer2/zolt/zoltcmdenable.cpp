// The handlers of ENABLE and DISABLE ZOLT, for domains and for their
// debugging.
#include "user.h"
#include "utltimer.h"
#include "zoltcmdint.h"

namespace {

int32_t enable_f(cmdContextT *context, const zoltCmdParamsT *params)
{
    zoltDomainT *domains[ZOLT_DOMAINS];
    const uint32_t count = zoltCmdDomains(context, params, domains);
    if (count == 0)
        return 0;
    const bool all = zoltCmdAllNamed(params);
    for (uint32_t i = 0; i < count; ++i) {
        zoltDomainT *domain = domains[i];
        if (domain->enabled != 0) {
            if (all)
                continue;
            return zoltCmdError(context, ZOLT_MSG_ALREADY_ENABLED, domain->name);
        }
        if (zoltDomainEnable(domain, context->handle) == 0)
            return 0;
    }
    return zoltCmdSuccess(context);
}

// OUTPUT, or else the session that typed the line (a line from the echo
// handle changes nothing), the modes OR-ed in, and the debug timer.
void debugApply_f(const cmdContextT *context, const zoltCmdParamsT *params, zoltDomainT *domain)
{
    if (zoltCmdSeen(params, ZOLT_ITEM_OUTPUT))
        domain->debugOutput = zoltCmdValue(params, ZOLT_ITEM_OUTPUT);
    else if (context->handle == ZOLT_CMD_OUTPUT_ECHO)
        return;
    else
        domain->debugOutput = context->handle;
    domain->debugFlags |= zoltCmdValue(params, ZOLT_ITEM_DEBUG);
    if (zoltCmdSeen(params, ZOLT_ITEM_TIMEOUT)) {
        domain->debugTimeout = zoltCmdValue(params, ZOLT_ITEM_TIMEOUT);
        if (domain->debugTimeout == 0) {
            utlTimerStop(&domain->debugTimer);
            return;
        }
        utlTimerTimeoutSet(&domain->debugTimer, domain->debugTimeout);
        utlTimerStart(&domain->debugTimer);
    } else if (domain->debugTimeout != 0) {
        utlTimerTimeoutSet(&domain->debugTimer, domain->debugTimeout);
        utlTimerStart(&domain->debugTimer);
    }
}

int32_t enableDebug_f(cmdContextT *context, const zoltCmdParamsT *params)
{
    if (!zoltCmdSeen(params, ZOLT_ITEM_DEBUG))
        return zoltCmdError(context, ZOLT_CMSG_MISSING);
    zoltDomainT *domains[ZOLT_DOMAINS];
    const uint32_t count = zoltCmdDomains(context, params, domains);
    if (count == 0)
        return 0;
    for (uint32_t i = 0; i < count; ++i)
        debugApply_f(context, params, domains[i]);
    return zoltCmdSuccess(context);
}

int32_t disable_f(cmdContextT *context, const zoltCmdParamsT *params)
{
    zoltDomainT *domains[ZOLT_DOMAINS];
    const uint32_t count = zoltCmdDomains(context, params, domains);
    if (count == 0)
        return 0;
    const bool all = zoltCmdAllNamed(params);
    const bool debug = zoltCmdSeen(params, ZOLT_ITEM_DEBUG);
    for (uint32_t i = 0; i < count; ++i) {
        zoltDomainT *domain = domains[i];
        if (debug) {
            utlTimerStop(&domain->debugTimer);
            domain->debugFlags &= ~zoltCmdValue(params, ZOLT_ITEM_DEBUG);
            continue;
        }
        if (domain->enabled == 0) {
            if (all)
                continue;
            return zoltCmdError(context, ZOLT_MSG_ALREADY_DISABLED, domain->name);
        }
        if (zoltDomainDisable(domain, context->handle) == 0)
            return 0;
    }
    return zoltCmdSuccess(context);
}

}  // namespace

int32_t zoltCmdEnable(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    return enable_f(context, zoltCmdParams(context));
}

int32_t zoltCmdEnableDebug(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    return enableDebug_f(context, zoltCmdParams(context));
}

int32_t zoltCmdDisable(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    return disable_f(context, zoltCmdParams(context));
}
