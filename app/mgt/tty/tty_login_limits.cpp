// The TACACS+ limits of a session: an idle time reloaded by input and a
// session time after which the user is logged off or loses privilege,
// counted down once a second; and their display.
#include "tty_int.h"
#include "tty_login.h"
#include "user.h"
#include "utlprint.h"

namespace {

constexpr uint8_t LOGIN_TACACS_PLUS = 4;
constexpr uint32_t SECONDS_PER_MINUTE = 60;

uint32_t timeoutAction_f = TTY_TIMEOUT_DISCONNECT;

// The session countdown ran out.
void sessionTimeoutReached_f(ttySessionT *session)
{
    const uint32_t tty = session->ttyNumber;
    if (timeoutAction_f == TTY_TIMEOUT_REDUCE_PRIVILEGE && (session->privilege != 0 || session->securityOfficer != 0)) {
        session->privilege = 0;
        session->securityOfficer = 0;
        session->sessionRemaining = session->sessionTimeout;
        return;
    }
    userLogoff(tty);
}

void printMinutes_f(uint32_t tty, const char *label, uint32_t seconds)
{
    utlPrint(tty, "  %s: %u minutes %u seconds\r\n", label, seconds / SECONDS_PER_MINUTE,
             seconds % SECONDS_PER_MINUTE);
}

}  // namespace

void ttyTimeoutActionSet(uint32_t action)
{
    timeoutAction_f = action;
}

uint32_t ttyTimeoutActionGet()
{
    return timeoutAction_f;
}

void ttySessionTimeoutSet(uint32_t tty, uint32_t seconds)
{
    if (ttySessionT *session = ttySessionFind(tty); session != nullptr) {
        session->sessionTimeout = seconds;
        session->sessionRemaining = seconds;
    }
}

void ttyIdleLimitSet(uint32_t tty, uint32_t seconds)
{
    if (ttySessionT *session = ttySessionFind(tty); session != nullptr) {
        session->idleLimit = seconds;
        session->idleRemaining = seconds;
    }
}

void ttySessionLimitsClear(uint32_t tty)
{
    if (ttySessionT *session = ttySessionFind(tty); session != nullptr) {
        session->idleLimit = 0;
        session->sessionTimeout = 0;
    }
}

void ttyIdleLimitReload(uint32_t tty)
{
    if (ttySessionT *session = ttySessionFind(tty); session != nullptr)
        session->idleRemaining = session->idleLimit;
}

void ttySessionLimitTick(uint32_t tty)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr)
        return;
    if (session->idleRemaining != 0 && session->idleLimit != 0) {
        if (--session->idleRemaining == 0) {
            userLogoff(tty);
            // The logoff may have ended the session.
            session = ttySessionFind(tty);
            if (session == nullptr)
                return;
        }
    }
    if (session->sessionRemaining != 0 && session->sessionTimeout != 0) {
        if (--session->sessionRemaining == 0)
            sessionTimeoutReached_f(session);
    }
}

void ttySessionLimitsTick()
{
    for (uint32_t tty = 0; tty < TTY_TABLE_SIZE; ++tty) {
        const ttySessionT *session = ttySessionTable_g[tty];
        if (session != nullptr && (session->idleLimit != 0 || session->sessionTimeout != 0))
            ttySessionLimitTick(tty);
    }
}

void ttySessionTimersShow(uint32_t tty)
{
    if (ttySessionFind(tty) == nullptr)
        return;
    for (uint32_t number = 0; number < TTY_TABLE_SIZE; ++number) {
        const ttySessionT *session = ttySessionTable_g[number];
        if (session == nullptr || session->loginMethod != LOGIN_TACACS_PLUS)
            continue;
        utlPrint(tty, "\r\n  TTY Instance = %u\r\n", number);
        utlPrint(tty, "  %s\r\n", "----------------------------------------------------------------------------");
        printMinutes_f(tty, "Idle Time        ", session->idleLimit);
        printMinutes_f(tty, "Timeout          ", session->sessionTimeout);
        printMinutes_f(tty, "Timeout Remaining", session->sessionRemaining);
        utlPrint(tty, "  Timeout Action   : %s\r\n\n",
                 timeoutAction_f == TTY_TIMEOUT_DISCONNECT ? "Disconnect" : "Reduce Privilege");
    }
}
