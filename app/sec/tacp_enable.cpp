// ENABLE of a session logged in through TACACS+: the server's password
// prompt is asked for again, and the password typed at it goes to the
// server; authorisation then raises the session's privilege.
#include <cstring>

#include "tacp_loginint.h"
#include "tty.h"
#include "utlmsg.h"

namespace {

// Common message 7 of the command handler.
constexpr uint32_t COMMAND_MODULE_ID = 35;
constexpr uint32_t MSG_PARAMETERS_MISSING = 7;
constexpr uint8_t PROMPT_KIND_PASSWORD = 1;

// The request an ENABLE hands to the exchange (its password typed, or
// empty when the prompt is asked for).
userAuthRequestT requestOf_f(uint32_t tty, const char *name, const tacpUserT *entry, const char *password,
                             uint32_t length)
{
    userAuthRequestT request{};
    request.tty = tty;
    std::strncpy(request.name, name, USER_NAME_MAX);
    if (length > USER_AUTH_PASSWORD_MAX)
        length = USER_AUTH_PASSWORD_MAX;
    std::memcpy(request.password, password, length);
    request.methods = USER_METHOD_TACACS_PLUS;
    request.requester = USER_REQUESTER_LOGIN;
    request.authType = entry->promptKind == PROMPT_KIND_PASSWORD ? TACP_REQUEST_ENABLE : TACP_REQUEST_LOGIN;
    request.callbackArg = tty;
    return request;
}

}  // namespace

void tacpUserEnableUser(uint32_t tty, const char *name)
{
    tacpDebug(TACP_DEBUG_TRACE, "\r\ntacpUserEnableUser:");
    uint8_t kind = 0;
    ttyLoggedInGet(tty, &kind);
    uint16_t privilege = 0;
    ttyPrivilegeGet(tty, &privilege);
    tacpUserT *entry = name != nullptr ? tacpUserFind(tty, name) : nullptr;
    if (name == nullptr || name[0] == '\0' || tacpIsEnabled() == 0 || kind != TACP_LOGGED_IN ||
        (entry != nullptr && privilege != 0) || tacpIsUsable() == 0) {
        utlMsgPrint(tty, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, COMMAND_MODULE_ID, MSG_PARAMETERS_MISSING));
        return;
    }
    if (entry == nullptr) {
        entry = tacpUserAdd(tty, name, nullptr);
        entry->loggedIn = TACP_LOGGED_IN;
    }
    const userAuthRequestT request = requestOf_f(tty, name, entry, "", 0);
    tacpUserGetPasswordPrompt(&request);
}

uint32_t tacpEnableHandler(uint32_t tty, const char *line)
{
    tacpDebug(TACP_DEBUG_TRACE, "\r\ntacpEnableHandler:");
    const uint32_t length = line != nullptr ? static_cast<uint32_t>(std::strlen(line)) : 0;
    const char *name = ttyLoginNameGet(tty);
    if (length <= 1 || name == nullptr || name[0] == '\0')
        return 0;
    const tacpUserT *entry = tacpUserFind(tty, name);
    if (entry == nullptr)
        return 0;
    userAuthRequestT request = requestOf_f(tty, name, entry, line, length - 1);
    tacpUserAuthenticateUser(&request);
    std::memset(request.password, 0, sizeof request.password);
    ttyEchoSet(tty, 1);
    ttyPromptModeSet(tty, TTY_PROMPT_RESTORE);
    ttyInputHandlerSet(tty, nullptr, 0);
    ttyPromptTimerStop(tty);
    return 0;
}
