// LOGIN and LOGON: the session's user logs off and the login dialogue
// starts again on the session, at the password when the command names the
// user.
#include <cstring>

#include "tty.h"
#include "tty_login.h"
#include "user_cmdint.h"
#include "utlval.h"

namespace {

// Input modes of the login dialogue and the prompts that go with them.
constexpr uint32_t MODE_NAME = 2;
constexpr uint32_t MODE_PASSWORD = 3;
constexpr uint32_t PROMPT_LOGIN = 3;
constexpr uint32_t PROMPT_PASSWORD = 4;

}  // namespace

int32_t userLoginCommand(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    const uint32_t tty = context->handle;
    if (ttyLockedOutGet(tty) != 0) {
        utlMsgPrint(tty, utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, USER_MODULE_ID, USER_MSG_LOCKED));
        return 0;
    }
    // The name is read before the logoff, which may end a network session.
    char name[USER_NAME_MAX + 1] = "";
    utlCmdItemT word{};
    if (utlCmdTokenGet(context, &word) != 0) {
        if (word.par.length > USER_NAME_MAX || utlCmdEndCheck(context, 1) == 0) {
            if (word.par.length > USER_NAME_MAX)
                userCmdMsg(context, USER_MSG_NAME_INVALID);
            return 0;
        }
        utlCmdTokenCopy(&word.par, USER_NAME_MAX, name);
    }
    uint8_t method = 0;
    ttyLoggedInGet(tty, &method);
    if (method != 0)
        userLogoff(tty);
    if (!ttySessionExists(tty))
        return 1;
    if (name[0] != '\0') {
        ttyLoginNameSet(tty, name);
        ttyInputHandlerSet(tty, userLoginInput, MODE_PASSWORD);
        ttyPromptModeSet(tty, PROMPT_PASSWORD);
        ttyEchoSet(tty, false);
    } else {
        ttyInputHandlerSet(tty, userLoginInput, MODE_NAME);
        ttyEchoSet(tty, true);
        ttyLoginNameSet(tty, "");
        ttyPromptModeSet(tty, PROMPT_LOGIN);
    }
    ttyLoginAttemptRecord(tty, TTY_LOGIN_SUCCEEDED, nullptr);
    ttyPromptPrint(tty);
    return 1;
}
