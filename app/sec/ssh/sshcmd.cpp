// The actions of ADD, DELETE, DISABLE, ENABLE, SET and SHOW SSH: each runs
// through the security command prompt; every one but SHOW then needs the
// security officer. The keyword after SSH chooses the command, and a
// parameter of another command on the line is refused by name.
#include <cstring>

#include "ssh.h"
#include "sshcmd.h"
#include "sshint.h"
#include "telnet.h"
#include "user.h"
#include "utl_memory.h"
#include "utlmsg.h"
#include "utlparam.h"

namespace {

constexpr uint32_t COMMON_MSG_SUCCESS = 3;
constexpr uint32_t COMMON_MSG_MISSING = 7;
constexpr uint32_t COMMON_MSG_NOT_RECOGNISED = 12;
// The Telnet listener's holder bit of the SSH server.
constexpr uint32_t TELNET_HOLD_SSH = 0x2;

constexpr uint32_t bit_f(uint32_t id) { return 1u << id; }

// The parameters each command takes, besides SSH and its own keyword.
constexpr uint32_t USER_ADD_f = bit_f(SSH_PARAM_USER) | bit_f(SSH_PARAM_PASSWORD) | bit_f(SSH_PARAM_KEYID) |
                                bit_f(SSH_PARAM_IPADDRESS) | bit_f(SSH_PARAM_MASK);
constexpr uint32_t USER_ONLY_f = bit_f(SSH_PARAM_USER);
constexpr uint32_t SESSION_ONLY_f = bit_f(SSH_PARAM_SESSION);
constexpr uint32_t DEBUG_ONLY_f = bit_f(SSH_PARAM_DEBUG);
constexpr uint32_t SERVER_ONLY_f = bit_f(SSH_PARAM_SERVER);
constexpr uint32_t SERVER_ENABLE_f = SERVER_ONLY_f | bit_f(SSH_PARAM_HOSTKEY) | bit_f(SSH_PARAM_SERVERKEY) |
                                     bit_f(SSH_PARAM_EXPIRYTIME) | bit_f(SSH_PARAM_LOGINTIMEOUT) |
                                     bit_f(SSH_PARAM_SCP);
constexpr uint32_t SERVER_SET_f = SERVER_ENABLE_f | bit_f(SSH_PARAM_IDLETIMEOUT) | bit_f(SSH_PARAM_MAXSESSIONS);
constexpr uint32_t CLIENT_SET_f = bit_f(SSH_PARAM_CLIENT) | bit_f(SSH_PARAM_IDLETIMEOUT) |
                                  bit_f(SSH_PARAM_LOGINTIMEOUT) | bit_f(SSH_PARAM_PRESERVEMTIME);

// The parameters' names as messages print them, by parameter number.
constexpr const char *NAMES_f[SSH_PARAM_COUNT] = {
    "SSH",       "USER",         "PASSWORD",    "KEYID",         "COMMAND",  "SERVER",        "CLIENT",
    "DEBUG",     "HOST",         "HOSTKEY",     "SERVERKEY",     "EXPIRYTIME", "LOGINTIMEOUT", "IPADDRESS",
    "MASK",      "IDLETIMEOUT",  "MAXSESSIONS", "SCP",           "PRESERVEMTIME", "SESSION",   "COUNTER",
};

bool given_f(const sshCmdParamsT *params, uint32_t id) { return params->given[id] != 0; }

// Common 12 for the first parameter on the line that the command does not take.
bool belongs_f(const cmdContextT *context, const sshCmdParamsT *params, uint32_t allowed)
{
    allowed |= bit_f(SSH_PARAM_SSH);
    for (uint32_t id = 0; id < SSH_PARAM_COUNT; ++id) {
        if (params->given[id] == 0 || (allowed & bit_f(id)) != 0)
            continue;
        const char *name = NAMES_f[id] != nullptr ? NAMES_f[id] : "";
        utlCmdParamError(context, COMMON_MSG_NOT_RECOGNISED, name, static_cast<uint32_t>(std::strlen(name)),
                         static_cast<uint32_t>(SSH_CMD_COMMAND_MAX));
        return false;
    }
    return true;
}

int32_t success_f(const cmdContextT *context)
{
    sshCmdMessage(context, UTL_MSG_SEVERITY_INFO, COMMON_MSG_SUCCESS);
    return 1;
}

int32_t missing_f(const cmdContextT *context)
{
    sshCmdMessage(context, UTL_MSG_SEVERITY_ERROR, COMMON_MSG_MISSING);
    return 0;
}

// ENABLE SSH SERVER: both keys named; once enabled, the SCP service as
// asked and the Telnet listener closed while SSH serves.
int32_t serverEnable_f(cmdContextT *context, const sshCmdParamsT *params)
{
    if (!given_f(params, SSH_PARAM_HOSTKEY) || !given_f(params, SSH_PARAM_SERVERKEY)) {
        sshCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SSH_MSG_KEYID_REQUIRED);
        return 0;
    }
    const uint32_t done = sshServerEnable(context->handle, params->hostKey, params->serverKey, params->lifetime,
                                          params->loginTimeout, params->idleTimeout, params->maxSessions);
    // A refused enable leaves the server, SCP and Telnet as they were.
    if (done == 0)
        return 0;
    sshScpServiceSet(params->scp);
    telnetListenClose(TELNET_HOLD_SSH);
    return 1;
}

// SET SSH SERVER: the given settings over the current ones (the server
// enabled when it was not), and the SCP service once they are taken; the
// Telnet listener is left as it is.
int32_t serverSet_f(cmdContextT *context, const sshCmdParamsT *params)
{
    const uint32_t done = sshServerEnable(context->handle, params->hostKey, params->serverKey, params->lifetime,
                                          params->loginTimeout, params->idleTimeout, params->maxSessions);
    if (done == 0)
        return 0;
    sshScpServiceSet(params->scp);
    return 1;
}

int32_t serverDisable_f(cmdContextT *context)
{
    sshServerDisable(context->handle);
    sshScpServiceSet(0);
    if (sshServer_g.enabled == 0)
        telnetListenOpen(TELNET_HOLD_SSH);
    return 1;
}

int32_t clientSet_f(cmdContextT *context, const sshCmdParamsT *params)
{
    if (given_f(params, SSH_PARAM_LOGINTIMEOUT))
        sshServer_g.clientLoginTimeout = params->loginTimeout;
    if (given_f(params, SSH_PARAM_IDLETIMEOUT))
        sshServer_g.clientIdleTimeout = params->idleTimeout;
    if (given_f(params, SSH_PARAM_PRESERVEMTIME))
        sshScpPreserveSet(params->preserve);
    return success_f(context);
}

// ENABLE and DISABLE SSH DEBUG: enabling sends all SSH and SCP traces to
// the session that typed it.
int32_t debugSwitch_f(cmdContextT *context, const sshCmdParamsT *params, bool on)
{
    const uint32_t bits = params->valued[SSH_PARAM_DEBUG] != 0 ? params->debug : SSH_DEBUG_SSH;
    if (on) {
        sshServer_g.debugFlags |= bits;
        sshServer_g.debugHandle = context->handle;
    } else {
        sshServer_g.debugFlags &= ~bits;
    }
    return success_f(context);
}

// The line's password is wiped once the action has used it (ADD and SET
// SSH USER keep its digest only).
int32_t passwordWiped_f(cmdContextT *context, int32_t done)
{
    sshCmdParamsT *params = sshCmdParams(context);
    UtlMemWipe(params->password, sizeof params->password);
    return done;
}

int32_t addAction_f(cmdContextT *context)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const sshCmdParamsT *params = sshCmdParams(context);
    if (!given_f(params, SSH_PARAM_USER))
        return missing_f(context);
    if (!belongs_f(context, params, USER_ADD_f))
        return 0;
    return sshCmdUserAdd(context);
}

int32_t add_f(cmdContextT *context, void *) { return passwordWiped_f(context, addAction_f(context)); }

int32_t delete_f(cmdContextT *context, void *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const sshCmdParamsT *params = sshCmdParams(context);
    if (given_f(params, SSH_PARAM_SESSION))
        return belongs_f(context, params, SESSION_ONLY_f) ? sshCmdSessionDelete(context) : 0;
    if (given_f(params, SSH_PARAM_USER))
        return belongs_f(context, params, USER_ONLY_f) ? sshCmdUserDelete(context) : 0;
    return missing_f(context);
}

int32_t enable_f(cmdContextT *context, void *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const sshCmdParamsT *params = sshCmdParams(context);
    if (given_f(params, SSH_PARAM_SERVER))
        return belongs_f(context, params, SERVER_ENABLE_f) ? serverEnable_f(context, params) : 0;
    if (given_f(params, SSH_PARAM_USER))
        return belongs_f(context, params, USER_ONLY_f) ? sshCmdUserSwitch(context, true) : 0;
    if (given_f(params, SSH_PARAM_DEBUG))
        return belongs_f(context, params, DEBUG_ONLY_f) ? debugSwitch_f(context, params, true) : 0;
    return missing_f(context);
}

int32_t disable_f(cmdContextT *context, void *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const sshCmdParamsT *params = sshCmdParams(context);
    if (given_f(params, SSH_PARAM_SERVER))
        return belongs_f(context, params, SERVER_ONLY_f) ? serverDisable_f(context) : 0;
    if (given_f(params, SSH_PARAM_USER))
        return belongs_f(context, params, USER_ONLY_f) ? sshCmdUserSwitch(context, false) : 0;
    if (given_f(params, SSH_PARAM_DEBUG))
        return belongs_f(context, params, DEBUG_ONLY_f) ? debugSwitch_f(context, params, false) : 0;
    return missing_f(context);
}

int32_t setAction_f(cmdContextT *context)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const sshCmdParamsT *params = sshCmdParams(context);
    if (given_f(params, SSH_PARAM_SERVER))
        return belongs_f(context, params, SERVER_SET_f) ? serverSet_f(context, params) : 0;
    if (given_f(params, SSH_PARAM_CLIENT))
        return belongs_f(context, params, CLIENT_SET_f) ? clientSet_f(context, params) : 0;
    if (given_f(params, SSH_PARAM_USER))
        return belongs_f(context, params, USER_ADD_f) ? sshCmdUserSet(context) : 0;
    return missing_f(context);
}

int32_t set_f(cmdContextT *context, void *) { return passwordWiped_f(context, setAction_f(context)); }

// SHOW SSH: sessions, then users, then counters, else the configuration;
// SESSION with COUNTER shows nothing.
int32_t show_f(cmdContextT *context, void *)
{
    const sshCmdParamsT *params = sshCmdParams(context);
    const uint32_t handle = context->handle;
    if (given_f(params, SSH_PARAM_SESSION)) {
        if (!given_f(params, SSH_PARAM_COUNTER))
            sshShowSessions(handle, params->selector);
        return 1;
    }
    if (given_f(params, SSH_PARAM_USER)) {
        if (params->valued[SSH_PARAM_USER] == 0) {
            sshShowUsers(handle);
            return 1;
        }
        if (sshShowUser(handle, params->user) != 0)
            return 1;
        sshCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SSH_MSG_BAD_USER);
        return 0;
    }
    if (given_f(params, SSH_PARAM_COUNTER)) {
        sshShowCounters(handle, params->selector);
        return 1;
    }
    sshShowConfig(handle);
    return 1;
}

}  // namespace

int32_t sshCmdAdd(cmdContextT *context, const utlCmdRecordT *)
{
    return userSecurityCmdPasswordPrompt(context, nullptr, add_f);
}

int32_t sshCmdDelete(cmdContextT *context, const utlCmdRecordT *)
{
    return userSecurityCmdPasswordPrompt(context, nullptr, delete_f);
}

int32_t sshCmdEnable(cmdContextT *context, const utlCmdRecordT *)
{
    return userSecurityCmdPasswordPrompt(context, nullptr, enable_f);
}

int32_t sshCmdDisable(cmdContextT *context, const utlCmdRecordT *)
{
    return userSecurityCmdPasswordPrompt(context, nullptr, disable_f);
}

int32_t sshCmdSet(cmdContextT *context, const utlCmdRecordT *)
{
    return userSecurityCmdPasswordPrompt(context, nullptr, set_f);
}

int32_t sshCmdShow(cmdContextT *context, const utlCmdRecordT *)
{
    return userSecurityCmdPasswordPrompt(context, nullptr, show_f);
}
