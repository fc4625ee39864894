// The actions of ENABLE, DISABLE, SET and SHOW SSL. ENABLE and SET run
// through the security command prompt and need the security officer;
// DISABLE and SHOW run at once.
#include "sslcmd.h"
#include "sslmain.h"
#include "user.h"
#include "utlmsg.h"
#include "utlparam.h"

namespace {

constexpr uint32_t COMMON_MSG_SUCCESS = 3;
constexpr uint32_t COMMON_MSG_MISSING = 7;
constexpr uint32_t COMMON_MSG_EXCLUSIVE = 46;
constexpr uint32_t COMMON_MSG_REQUIRED = 59;

bool given_f(const sslCmdParamsT *params, uint32_t slot) { return params->given[slot] != 0; }

int32_t success_f(const cmdContextT *context)
{
    sslCmdMessage(context, UTL_MSG_SEVERITY_INFO, COMMON_MSG_SUCCESS);
    return 1;
}

bool debugGiven_f(const cmdContextT *context, const sslCmdParamsT *params)
{
    if (given_f(params, SSL_PARAM_DEBUG))
        return true;
    utlCmdParamError(context, COMMON_MSG_REQUIRED, "DEBUG");
    return false;
}

// ENABLE SSL DEBUG: the flags on, and every debug line to the session
// that typed it.
int32_t sslEnableApply(cmdContextT *context, void *)
{
    const sslCmdParamsT *params = sslCmdParams(context);
    if (!debugGiven_f(context, params))
        return 0;
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    sslGlobal_g.debugFlags |= params->debugMask;
    sslGlobal_g.debugOutput = context->handle;
    return success_f(context);
}

int32_t sslSetApply(cmdContextT *context, void *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const sslCmdParamsT *params = sslCmdParams(context);
    bool any = false;
    if (given_f(params, SSL_PARAM_CACHETIMEOUT)) {
        sslGlobal_g.cacheTimeout = params->cacheTimeout;
        any = true;
    }
    if (given_f(params, SSL_PARAM_DEBUGIPADDRESS)) {
        sslGlobal_g.debugIpAddress = params->debugIpAddress;
        any = true;
    }
    if (given_f(params, SSL_PARAM_MAXSESSIONS)) {
        sslGlobal_g.maxSessions = params->maxSessions;
        any = true;
    }
    if (!any) {
        sslCmdMessage(context, UTL_MSG_SEVERITY_INFO, COMMON_MSG_MISSING);
        return 0;
    }
    return success_f(context);
}

}  // namespace

int32_t sslEnableCmd(cmdContextT *context, const utlCmdRecordT *)
{
    return userSecurityCmdPasswordPrompt(context, nullptr, sslEnableApply);
}

int32_t sslDisableCmd(cmdContextT *context, const utlCmdRecordT *)
{
    const sslCmdParamsT *params = sslCmdParams(context);
    if (!debugGiven_f(context, params))
        return 0;
    sslGlobal_g.debugFlags &= ~params->debugMask;
    return success_f(context);
}

int32_t sslSetCmd(cmdContextT *context, const utlCmdRecordT *)
{
    return userSecurityCmdPasswordPrompt(context, nullptr, sslSetApply);
}

int32_t sslShowCmd(cmdContextT *context, const utlCmdRecordT *)
{
    const sslCmdParamsT *params = sslCmdParams(context);
    const bool counters = given_f(params, SSL_PARAM_COUNTERS);
    const bool sessions = given_f(params, SSL_PARAM_SESSIONS);
    if (counters && sessions) {
        utlCmdParamError(context, COMMON_MSG_EXCLUSIVE, "COUNTERS and SESSIONS");
        return 0;
    }
    if (counters)
        sslCountersShow(context->handle);
    else if (sessions)
        sslSessionsShow(context->handle);
    else
        sslShow(context->handle);
    return 1;
}
