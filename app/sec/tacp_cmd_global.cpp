// The module-wide TACPLUS commands: SET TACPLUS KEY, TELNET and
// TIMEOUTACTION, ENABLE and DISABLE TACPLUS (the client or its debug
// modes), and the bare ENABLE of a TACACS+ user.
#include <cstring>

#include "cmd.h"
#include "tacp_cmdint.h"
#include "tty.h"
#include "tty_login.h"
#include "utlmsg.h"

int32_t tacpCmdKeySet(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    // Servers keep the keys they were given.
    std::memcpy(tacpGlobalKey_g, tacpParams(context)->key, sizeof tacpGlobalKey_g);
    tacpGlobalKey_g[TACP_KEY_MAX] = '\0';
    tacpCmdChanged(context);
    return 1;
}

int32_t tacpCmdTelnetSet(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    tacpTelnetLevel_g = tacpParams(context)->telnet;
    tacpCmdChanged(context);
    return 1;
}

int32_t tacpCmdTimeoutActionSet(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    ttyTimeoutActionSet(tacpParams(context)->timeoutAction);
    tacpCmdChanged(context);
    return 1;
}

int32_t tacpCmdEnable(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const tacpParamBlockT *block = tacpParams(context);
    if (block->present[TACP_P_DEBUG] != 0) {
        tacpDebugFlags_g |= block->debug & TACP_DEBUG_ALL;
        tacpCmdMsg(context, UTL_MSG_SEVERITY_INFO, TACP_MSG_SUCCESS);
        return 1;
    }
    if (tacpEnabled_g != 0) {
        tacpCmdMsg(context, UTL_MSG_SEVERITY_INFO, TACP_MSG_ALREADY_ENABLED, TACP_MODULE_ID);
        return 0;
    }
    tacpEnabled_g = 1;
    tacpCmdMsg(context, UTL_MSG_SEVERITY_INFO, TACP_MSG_SUCCESS);
    return 1;
}

int32_t tacpCmdDisable(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const tacpParamBlockT *block = tacpParams(context);
    if (block->present[TACP_P_DEBUG] != 0) {
        tacpDebugFlags_g &= ~block->debug;
        tacpCmdMsg(context, UTL_MSG_SEVERITY_INFO, TACP_MSG_SUCCESS);
        return 1;
    }
    if (tacpEnabled_g == 0) {
        tacpCmdMsg(context, UTL_MSG_SEVERITY_INFO, TACP_MSG_ALREADY_DISABLED, TACP_MODULE_ID);
        return 0;
    }
    // Logins under way and users logged in through TACACS+ stay as they are.
    tacpEnabled_g = 0;
    tacpCmdMsg(context, UTL_MSG_SEVERITY_INFO, TACP_MSG_SUCCESS);
    return 1;
}

int32_t tacpEnableCommand(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    const uint32_t tty = context->handle;
    const char *name = ttyLoginNameGet(tty);
    tacpUserEnableUser(tty, name != nullptr ? name : "");
    return 1;
}
