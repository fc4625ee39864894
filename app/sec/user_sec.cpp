// The security gate of commands: which commands may run on a session, and
// the entry of a security command. The system runs in normal mode, where a
// security officer's privilege is not needed.
#include "cmd.h"
#include "tty.h"
#include "user.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t ASYN_MODULE_ID = 43;

bool securityCommand_f(const cmdContextT *context)
{
    const uint32_t module = context->module & 0xFF;
    return module == USER_MODULE_ID || module == ASYN_MODULE_ID;
}

}  // namespace

uint32_t userSecurityOfficerCheck(cmdContextT *)
{
    return 1;
}

int32_t userSecurityCmdPasswordPrompt(cmdContextT *context, void *argument, userSecurityHandlerT handler)
{
    if (context->cmdFromScript != 0 || !securityCommand_f(context))
        return handler(context, argument);
    uint8_t method = 0;
    ttyLoggedInGet(context->handle, &method);
    if (method == 0) {
        utlMsgPrint(context->handle, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, USER_MODULE_ID, USER_MSG_NOT_LOGGED_IN));
        return 0;
    }
    return handler(context, argument);
}
