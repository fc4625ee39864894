// The security gate of commands: which commands may run on a session in
// secure mode, and the entry of a security command. In secure mode only a
// security officer may run them, and only while the session's security
// window is open; the window opens at login or after the password prompt
// and closes when the security-delay timer expires.
#include "cmd.h"
#include "mono_app_main.h"
#include "tty.h"
#include "tty_login.h"
#include "user.h"
#include "user_rso.h"
#include "userint.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t ASYN_MODULE_ID = 43;
// Common messages of a refused security officer.
constexpr uint32_t MSG_NEEDS_OFFICER = 64;
constexpr uint32_t MSG_OFFICER_TIMED_OUT = 65;
// The module's message of a session security commands do not come from.
constexpr uint32_t MSG_INVALID_PORT = 299;
// The command context's non-interactive flag.
constexpr uint32_t NON_INTERACTIVE = 1;

bool secureMode_f()
{
    return monoAppSecurityMode_g != 0;
}

bool securityModule_f(const cmdContextT *context)
{
    const uint32_t module = context->module & 0xFF;
    return module == USER_MODULE_ID || module == ASYN_MODULE_ID;
}

// The session's user is a security officer: the account's flag, or for a
// login without an account the session's own attribute.
bool officer_f(uint32_t tty)
{
    if (const userRecordT *record = ttyGetUserEntry(tty); record != nullptr)
        return record->securityOfficer != 0;
    uint16_t officer = 0;
    ttySecurityOfficerGet(tty, &officer);
    return officer != 0;
}

bool windowOpen_f(uint32_t tty)
{
    uint16_t active = 0;
    ttySecOffActiveGet(tty, &active);
    return active != 0;
}

// The command as it was entered, for message 65.
void timedOutPrint_f(const cmdContextT *context)
{
    char text[CMD_LINE_LENGTH_LIMIT + 1] = "";
    if (context->record != nullptr) {
        const uint32_t length = cmdLineLengthGet(context->record->text);
        for (uint32_t i = 0; i < length; ++i)
            text[i] = context->record->text[i];
        text[length] = '\0';
    }
    utlMsgPrint(context->handle, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, context->module, MSG_OFFICER_TIMED_OUT),
                text);
}

void needsOfficerPrint_f(const cmdContextT *context)
{
    utlMsgPrint(context->handle, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, context->module, MSG_NEEDS_OFFICER));
}

// Security commands come in secure mode only from the console port, from
// SSH (which restricts its own users' addresses) and from a network
// session that the remote security officer's list admits.
bool sessionAdmitted_f(uint32_t tty)
{
    uint32_t context = 0;
    uint16_t kind = 0;
    uint32_t owner = 0;
    if (ttySessionOwnerGet(tty, &context, &kind, &owner) == 0)
        return false;
    if ((kind == TTY_KIND_ASYN && context == 0) || kind == TTY_KIND_SSH)
        return true;
    return userRsoCheck(tty) == USER_RSO_ACCEPT;
}

}  // namespace

uint32_t userSecurityOfficerCheck(cmdContextT *context)
{
    if (context->cmdFromScript == NON_INTERACTIVE || !secureMode_f())
        return 1;
    const uint32_t tty = context->handle;
    // A line without a session of its own (a remote unit's) is judged there.
    if (tty >= TTY_REMOTE_FIRST && !ttySessionExists(tty))
        return 1;
    if (!sessionAdmitted_f(tty)) {
        utlMsgPrint(context->handle, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, USER_MODULE_ID, MSG_INVALID_PORT));
        return 0;
    }
    if (!officer_f(tty)) {
        needsOfficerPrint_f(context);
        return 0;
    }
    if (!windowOpen_f(tty)) {
        timedOutPrint_f(context);
        return 0;
    }
    return 1;
}

int32_t userSecurityCmdPasswordPrompt(cmdContextT *context, void *argument, userSecurityHandlerT handler)
{
    if (context->cmdFromScript != 0 || (!secureMode_f() && !securityModule_f(context)))
        return handler(context, argument);
    const uint32_t tty = context->handle;
    uint8_t method = 0;
    ttyLoggedInGet(tty, &method);
    if (method == 0) {
        utlMsgPrint(tty, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, USER_MODULE_ID, USER_MSG_NOT_LOGGED_IN));
        return 0;
    }
    if (!secureMode_f())
        return handler(context, argument);
    if (windowOpen_f(tty)) {
        if (tty < TTY_REMOTE_FIRST)
            ttySecureDelayTimerStart(tty);
        return handler(context, argument);
    }
    if (!officer_f(tty)) {
        needsOfficerPrint_f(context);
        return 0;
    }
    if (tty >= TTY_REMOTE_FIRST) {
        timedOutPrint_f(context);
        return 1;
    }
    return userSecurityCommandHold(context, argument, handler);
}
