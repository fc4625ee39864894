// How a TACACS+ login ends: accepted (the session logged in with the
// privilege of its level and its limits), rejected, given up after the
// last server, timed out, or logged off.
#include <cstring>

#include "log.h"
#include "sys.h"
#include "tacp_loginint.h"
#include "tty.h"
#include "tty_login.h"
#include "userint.h"
#include "utldate.h"
#include "utlprint.h"

namespace {

constexpr char LOG_SOURCE[] = "tacpmain";
constexpr uint32_t LOG_ACCEPTED = 1;
constexpr uint32_t LOG_REJECTED = 2;
constexpr char TEXT_TIMED_OUT[] = "\r\nTACACS+ user login timed out\r\n";

void authenticationLog_f(const tacpUserT *entry, uint32_t subtype, const char *outcome)
{
    const userDeviceNameT device = userDeviceNameGet(entry->tty);
    const uint32_t address = entry->server != nullptr ? entry->server->address : 0;
    logMessageGenerate(LOG_SOURCE, __LINE__, USER_MODULE_ID, USER_LOG_TYPE, subtype, USER_LOG_SEVERITY_NOTICE,
                       entry->name, entry->tty, 0, "TACACS+ %s %s from %I for %s on %s%u", "Authentication",
                       outcome, address, 0u, entry->name, device.word, device.number);
}

// The privilege the level gives a session logging in.
void privilegeOfLevel_f(uint32_t tty, uint8_t level)
{
    ttySecurityOfficerSet(tty, level >= TACP_LEVEL_OFFICER ? 1 : 0);
    ttyPrivilegeSet(tty, level >= TACP_LEVEL_MANAGER ? 1 : 0);
}

// The entry timer of a logged-in entry: its TACACS+ timeout (twice that
// when the timeout only reduces privilege), or none.
void loginTimerStart_f(tacpUserT *entry)
{
    utlTimerStop(&entry->timer);
    if (entry->timeout == 0)
        return;
    const uint32_t factor = ttyTimeoutActionGet() == TTY_TIMEOUT_REDUCE_PRIVILEGE ? 2 : 1;
    tacpEntryTimerRestart(entry, entry->timeout * TACP_TICKS_PER_SECOND * factor);
}

// The server whose list holds the session, or nullptr.
tacpServerT *serverOfSession_f(const tacpSessionT *session)
{
    for (tacpServerT *server = tacpServerFirstGet(); server != nullptr; server = tacpServerNextGet(server))
        for (const utlQueueT *at = server->sessions.next; at != nullptr && at != &server->sessions; at = at->next)
            if (at == &session->links)
                return server;
    return nullptr;
}

}  // namespace

void tacpEnableEnd(tacpUserT *entry)
{
    loginTimerStart_f(entry);
    const uint32_t tty = entry->tty;
    if (!ttySessionExists(tty))
        return;
    ttyEchoSet(tty, 1);
    ttyPromptModeSet(tty, TTY_PROMPT_RESTORE);
    ttyPromptTimerStart(tty);
}

void tacpPasswordPromptAgain(uint32_t tty)
{
    tacpHeldWithdraw(tty);
    if (!ttySessionExists(tty))
        return;
    userLoginPasswordPrompt(tty);
    ttyPromptTimerStart(tty);
}

void tacpAuthenSuccess(tacpUserT *entry)
{
    tacpDebug(TACP_DEBUG_TRACE, "\r\ntacpAuthenSuccess: username=%s priv=%u idletime=%u timeout=%u", entry->name,
              static_cast<uint32_t>(entry->privLevel), entry->idleTime, entry->timeout);
    if (entry->requestType != TACP_REQUEST_LOGIN && entry->requestType != TACP_REQUEST_ENABLE)
        return;
    const uint32_t tty = entry->tty;
    const bool newLogin = entry->loggedIn == 0;
    // The server's prompt belonged to this exchange: later password
    // prompts of the session (a security command's) are the session's own.
    tacpPromptTextFree(tty);
    if (newLogin) {
        entry->loggedIn = TACP_LOGGED_IN;
        ttySetUserEntry(tty, nullptr);
        ttyLoggedInSet(tty, TACP_LOGGED_IN);
        privilegeOfLevel_f(tty, entry->privLevel);
        loginTimerStart_f(entry);
        ttyIdleLimitSet(tty, entry->idleTime);
        ttySessionTimeoutSet(tty, entry->timeout);
    }
    ttyPromptModeSet(tty, TTY_PROMPT_RESTORE);
    ttyEchoSet(tty, 1);
    ttyPromptTimerStart(tty);
    authenticationLog_f(entry, LOG_ACCEPTED, "accepted");
    if (!newLogin || entry->requester != USER_REQUESTER_LOGIN) {
        ++userCountersGet()->logins;
        return;
    }
    // The dialogue that waits for the answer completes the login (login
    // time, count, userLoginSuccess); without it the login completes here.
    if (userAuthRequestT *copy = tacpHeldTake(tty); copy != nullptr) {
        tacpHeldEnd(copy, USER_AUTH_OK);
        return;
    }
    ++userCountersGet()->logins;
    utlDateTimeT now{};
    rtcDateTimeGet(&now);
    ttyLoginTimeSet(tty, &now);
    char name[TACP_NAME_MAX + 1];
    std::memcpy(name, entry->name, sizeof name);
    userLoginSuccess(tty, name, 0);
}

void tacpAuthenFail(tacpUserT *entry)
{
    tacpDebug(TACP_DEBUG_TRACE, "\r\ntacpAuthenFail: username=%s ", entry->name);
    if (entry->requestType == TACP_REQUEST_LOGIN)
        authenticationLog_f(entry, LOG_REJECTED, "rejected");
}

void tacpUserLoginTerminate(tacpUserT *entry)
{
    tacpDebug(TACP_DEBUG_TRACE, "\r\ntacpUserLoginTerminate: ");
    const uint32_t tty = entry->tty;
    // An ENABLE that ends keeps the session's login as it was.
    if (entry->loggedIn != 0) {
        tacpEnableEnd(entry);
        return;
    }
    const bool terminal = entry->requester == USER_REQUESTER_LOGIN;
    userAuthRequestT *copy = tacpHeldTake(tty);
    tacpUserDelete(entry);
    if (ttySessionExists(tty)) {
        ttyPromptTimerStart(tty);
        ttyEchoSet(tty, 1);
        ttyLoggedInSet(tty, 0);
    }
    // The dialogue that waits hears of the failure and goes back to the
    // login prompt; one at the password prompt is sent back there.
    if (copy != nullptr)
        tacpHeldEnd(copy, USER_AUTH_BAD_PASSWORD);
    else if (terminal && ttySessionExists(tty))
        userLoginFailedPrompt(tty);
}

void tacpSessionTimeout(uintptr_t argument)
{
    auto *session = reinterpret_cast<tacpSessionT *>(argument);
    tacpDebug(TACP_DEBUG_TRACE, "\r\ntacpSessionTimeout: session %x", session->sessionId, 8u);
    tacpServerT *server = serverOfSession_f(session);
    if (server == nullptr)
        return;
    tacpUserT *entry = session->user;
    if (entry == nullptr) {
        tacpSessionClose(server, session);
        server->status = 2;
        return;
    }
    tacpPacketChainFree(entry->txChain);
    entry->txChain = nullptr;
    utlTimerStart(&entry->timer);
    const uint8_t type = session->type;
    tacpSessionClose(server, session);
    server->status = 2;
    entry->server = server;
    const bool last = entry->onLastServer == TACP_ON_LAST_SERVER;
    if (type == TACP_TYPE_AUTHEN) {
        if (!last) {
            tacpAuthenNextServer(entry);
        } else if (entry->loggedIn != 0) {
            tacpEnableEnd(entry);
        } else {
            // No server answered: the login goes on without TACACS+, so the
            // password typed next is the other methods'.
            const uint32_t tty = entry->tty;
            tacpUserDelete(entry);
            tacpPasswordPromptAgain(tty);
        }
        return;
    }
    if (type != TACP_TYPE_AUTHOR)
        return;
    // Authorisation is asked of the next server; after the last the user
    // gets level 1.
    if (!last) {
        entry->server = tacpServerNextGet(server);
        if (entry->server != nullptr && tacpAuthorMakeRequest(entry) != 0)
            return;
        entry->server = server;
    }
    entry->privLevel = TACP_LEVEL_USER;
    if (entry->loggedIn == 0)
        tacpAuthenSuccess(entry);
    else
        tacpEnableEnd(entry);
}

void tacpUserTimeout(uintptr_t argument)
{
    auto *entry = reinterpret_cast<tacpUserT *>(argument);
    tacpDebug(TACP_DEBUG_TRACE, "\r\nuser %s timed out", entry->name);
    const uint32_t tty = entry->tty;
    const bool waitingForUser =
        entry->authenStatus == TACP_AUTHEN_GETUSER || entry->authenStatus == TACP_AUTHEN_GETPASS;
    if (waitingForUser && ttySessionExists(tty))
        utlPrint(tty, TEXT_TIMED_OUT);
    if (entry->loggedIn != 0) {
        // An ENABLE password never typed, or an ENABLE exchange that
        // stalled: the command prompt back, and the login stays. Otherwise
        // the login's TACACS+ timeout has passed.
        if (waitingForUser || entry->timeout == 0) {
            entry->authenStatus = 0;
            if (ttySessionExists(tty))
                ttyInputHandlerSet(tty, nullptr, 0);
            tacpEnableEnd(entry);
            return;
        }
        tacpUserDelete(entry);
        return;
    }
    const bool terminal = entry->requester == USER_REQUESTER_LOGIN;
    userAuthRequestT *copy = tacpHeldTake(tty);
    tacpUserDelete(entry);
    // A login the dialogue waits for, or whose password was never typed,
    // goes back to the login prompt as a failed login.
    if (copy != nullptr)
        tacpHeldEnd(copy, USER_AUTH_BAD_PASSWORD);
    else if (waitingForUser && terminal && ttySessionExists(tty))
        userLoginFailedPrompt(tty);
}

void tacpUserLogoff(uint32_t tty, const char *name)
{
    if (tacpUserT *entry = tacpUserFind(tty, name); entry != nullptr) {
        entry->loggedIn = 0;
        tacpUserDelete(entry);
    }
    ttySessionLimitsClear(tty);
}
