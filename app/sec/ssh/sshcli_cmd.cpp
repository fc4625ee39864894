// The `SSH` command: a remote shell, or one remote command, on an SSH
// server, from the terminal the command was typed on.
#include "cmd.h"
#include "sshcliint.h"
#include "tty.h"
#include "utl_memory.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MSG_PARAMETERS_MISSING = 7;

int32_t connect_f(cmdContextT *context, const sshCmdParamsT *params)
{
    const uint32_t tty = context->handle;
    if (params->given[SSH_PARAM_USER] == 0 || params->family == SSH_FAMILY_NONE) {
        utlMsgPrint(context->handle, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, SSH_MODULE_ID, MSG_PARAMETERS_MISSING));
        return 0;
    }
    if (ttyConnectionSlotFreeGet(tty) == 0) {
        sshCliRefuse(tty, SSH_MSG_NO_FREE_SESSIONS, nullptr);
        return 0;
    }
    const bool withKey = params->given[SSH_PARAM_KEYID] != 0;
    const uint32_t method = withKey ? SSH_AUTH_RSA : SSH_AUTH_PASSWORD;
    const int32_t keyId = withKey ? static_cast<int32_t>(params->keyId) : SSH_KEY_NONE;
    const char *command = params->given[SSH_PARAM_COMMAND] != 0 ? params->command : "";
    const char *password = params->given[SSH_PARAM_PASSWORD] != 0 ? params->password : "";
    // A session not made has had its refusal printed.
    return sshClientConnect(tty, params->family, params->address, params->ipv6Interface, params->user, method,
                            password, keyId, command, 1, nullptr) != nullptr
               ? 1
               : 0;
}

}  // namespace

int32_t sshCliCommand(cmdContextT *context, const utlCmdRecordT *)
{
    auto *params = static_cast<sshCmdParamsT *>(context->valueArea);
    if (params == nullptr) {
        utlMsgPrint(context->handle, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, SSH_MODULE_ID, MSG_PARAMETERS_MISSING));
        return 0;
    }
    // The session keeps its own copy of the password until it is sent.
    const int32_t done = connect_f(context, params);
    UtlMemWipe(params->password, sizeof params->password);
    return done;
}
