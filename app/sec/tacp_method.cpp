// TACACS+ as a method of the authentication service: the service's copies
// of terminal-login requests it takes and holds while the login dialogue
// waits for them, the logoff and end of a session, and the check of a
// password of a session logged in through TACACS+.
#include <array>

#include "tacp_loginint.h"
#include "tty.h"
#include "user_authint.h"
#include "userint.h"

namespace {

// The copy the dialogue of each TTY waits for: at most one, ended exactly
// once (userAuthenticateDone), by the login's answer or by its withdrawal.
std::array<userAuthRequestT *, TTY_LIMIT> held_f{};

// Security-command checks accepted: the answer goes to the waiting prompt
// on the next tick, once userLoginCheck's caller has started to wait.
std::array<uint8_t, TTY_LIMIT> answerDue_f{};
utlTimerT answerTimer_f{};

// A withdrawn copy's answer reaches nobody: the dialogue waits for a later
// request of its session, or the session has gone.
void unheard_f(uintptr_t, userAuthResultT *) {}

void answersDeliver_f(uintptr_t)
{
    for (uint32_t tty = 0; tty < TTY_LIMIT; ++tty) {
        if (answerDue_f[tty] == 0)
            continue;
        answerDue_f[tty] = 0;
        userSecurityPasswordAnswer(tty, 1);
    }
}

void answerSchedule_f(uint32_t tty)
{
    if (answerTimer_f.tag != UTL_TIMER_TAG)
        utlTimerInit(&answerTimer_f, UTL_TIMER_TICK_100MS, answersDeliver_f, 0);
    answerDue_f[tty] = 1;
    if (utlTimerIsRunning(&answerTimer_f) == 0) {
        utlTimerTimeoutSet(&answerTimer_f, 1);
        utlTimerStart(&answerTimer_f);
    }
}

// A not-logged-in entry of the session's earlier login attempt.
void staleEntriesDelete_f(uint32_t tty)
{
    for (utlQueueT *link = tacpUserList_g.next; link != nullptr && link != &tacpUserList_g;) {
        auto *entry = reinterpret_cast<tacpUserT *>(link);
        link = link->next;
        if (entry->tty == tty && entry->loggedIn == 0)
            tacpUserDelete(entry);
    }
}

}  // namespace

userAuthRequestT *tacpHeldTake(uint32_t tty)
{
    if (tty >= TTY_LIMIT)
        return nullptr;
    userAuthRequestT *copy = held_f[tty];
    held_f[tty] = nullptr;
    return copy;
}

void tacpHeldEnd(userAuthRequestT *copy, uint32_t code)
{
    if (copy == nullptr)
        return;
    copy->result->code = code;
    copy->result->source = code == USER_AUTH_OK ? USER_METHOD_TACACS_PLUS : 0;
    copy->result->serviceType = 0;
    userAuthenticateDone(copy->result, copy);
}

void tacpHeldWithdraw(uint32_t tty)
{
    userAuthRequestT *copy = tacpHeldTake(tty);
    if (copy == nullptr)
        return;
    copy->callback = unheard_f;
    // A final code: the service tries no other method for it, and writes
    // no failure for a login that was not refused.
    tacpHeldEnd(copy, USER_AUTH_OK);
}

uint32_t tacpAuthenticateStart(userAuthRequestT *request)
{
    if (request == nullptr || request->result == nullptr || request->tty == 0 || request->tty >= TTY_LIMIT ||
        request->requester != USER_REQUESTER_LOGIN || request->name[0] == '\0' ||
        !tacpRequestTypeTaken(request->authType) || tacpIsEnabled() == 0)
        return 0;
    const uint32_t tty = request->tty;
    const tacpUserT *entry = tacpUserFind(tty, request->name);
    // A session logged in already is not logging in again here.
    if (entry != nullptr && entry->loggedIn != 0)
        return 0;
    const bool promptFetch = request->password[0] == '\0';
    // A typed password goes to TACACS+ only when a server answers, or the
    // server that gave its prompt waits for it.
    if (!promptFetch && entry == nullptr && tacpIsUsable() == 0)
        return 0;
    tacpHeldWithdraw(tty);
    if (promptFetch)
        staleEntriesDelete_f(tty);
    held_f[tty] = request;
    if (promptFetch)
        tacpUserGetPasswordPrompt(request);
    else
        tacpUserAuthenticateUser(request);
    return 1;
}

void tacpSessionLogoff(uint32_t tty)
{
    const char *name = ttyLoginNameGet(tty);
    if (name != nullptr)
        tacpUserLogoff(tty, name);
}

void tacpSessionEnded(uint32_t tty)
{
    for (utlQueueT *link = tacpUserList_g.next; link != nullptr && link != &tacpUserList_g;) {
        auto *entry = reinterpret_cast<tacpUserT *>(link);
        link = link->next;
        if (entry->tty == tty)
            tacpUserDelete(entry);
    }
    tacpHeldWithdraw(tty);
    if (tty < TTY_LIMIT)
        answerDue_f[tty] = 0;
}

uint32_t tacpLoginCheckStart(uint32_t tty, uintptr_t, uint32_t requester, const char *name, const char *password)
{
    if (tty >= TTY_LIMIT || tacpIsUsable() == 0 || tacpUserPasswordCheck(tty, name, password) == 0)
        return USER_CHECK_UNKNOWN;
    if (requester == USER_REQUESTER_TTY)
        answerSchedule_f(tty);
    return USER_CHECK_ACCEPTED;
}
