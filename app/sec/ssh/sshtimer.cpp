// The login and idle timers of SSH connections and the idle timeout's
// change.
#include "sshint.h"
#include "sys.h"
#include "user.h"

namespace {

constexpr uint32_t TICKS_PER_SECOND_f = SYS_UPTIME_TICKS_PER_SECOND;

sshSessionT *connection_f(uintptr_t number)
{
    if (number >= SSH_SESSION_SLOTS)
        return nullptr;
    sshSessionT *session = sshSessionGet(static_cast<uint32_t>(number));
    return session != nullptr && session->listener == 0 ? session : nullptr;
}

// Seconds since the last receive notification (the unsigned difference
// holds across a wrap of the tick counter).
uint32_t idleSeconds_f(const sshSessionT *session)
{
    return (sysUptimeTicksGet() - session->lastRxTime) / TICKS_PER_SECOND_f;
}

// A session whose receive is off: in state 4 a last DISCONNECT without a
// reason, and a second later, or in any other state, the connection
// closes, so that a peer that never closes does not keep the slot.
void closeDown_f(sshSessionT *session)
{
    if (session->protocolState == SSH_STATE_OPEN && session->counters.txMSGDisconnect < 2) {
        sshDisconnect(session, nullptr);
        utlTimerTimeoutSet(&session->idleTimer, 1);
        utlTimerStart(&session->idleTimer);
        return;
    }
    sshConnectionClose(session);
}

}  // namespace

void sshLoginTimerStop(sshSessionT *session)
{
    if (sshSessionValid(session) != 0)
        utlTimerStop(&session->loginTimer);
}

void sshLoginTimerExpiry(uintptr_t number)
{
    sshDebugPrint(SSH_DEBUG_SSH, "SSH login timer handler running: session=%u\r\n", static_cast<uint32_t>(number));
    sshSessionT *session = connection_f(number);
    if (session == nullptr)
        return;
    if (session->protocolState == SSH_STATE_OPEN && session->serviceMode == SSH_MODE_CMD) {
        sshExitStatusSend(session, 1);
        return;
    }
    if (session->serverRole == 0 && session->protocolState == SSH_STATE_INITIAL) {
        sshConnectionClose(session);
        return;
    }
    sshDisconnect(session, "login timeout");
}

void sshIdleTimerExpiry(uintptr_t number)
{
    sshDebugPrint(SSH_DEBUG_SSH, "SSH idle timer handler running: session=%u\r\n", static_cast<uint32_t>(number));
    sshSessionT *session = connection_f(number);
    if (session == nullptr)
        return;
    if (session->rxEnabled == 0) {
        closeDown_f(session);
        return;
    }
    const uint32_t timeout =
        session->serverRole != 0 ? sshServer_g.idleTimeout : sshServer_g.clientIdleTimeout;
    const uint32_t idle = idleSeconds_f(session);
    // After EXITSTATUS only the peer's confirmation is awaited: the
    // connection closes once the queued output has gone, or when the peer
    // has stayed idle for the idle timeout with output still queued.
    if (session->serverRole != 0 && session->lastMsgSent == SSH_SMSG_EXITSTATUS) {
        if (session->txQueue == nullptr || (timeout != 0 && idle >= timeout)) {
            sshConnectionClose(session);
            return;
        }
        utlTimerTimeoutSet(&session->idleTimer, 1);
        utlTimerStart(&session->idleTimer);
        return;
    }
    if (timeout == 0)
        return;
    if (idle < timeout) {
        utlTimerTimeoutSet(&session->idleTimer, timeout - idle);
        utlTimerStart(&session->idleTimer);
        return;
    }
    // The user's logoff ends the TTY, and the TTY's end the session.
    if (session->serverRole != 0 && session->tty != 0) {
        userLogoff(session->tty);
        return;
    }
    sshConnectionClose(session);
}

void sshIdleTimeoutApply(uint32_t seconds)
{
    if (seconds == sshServer_g.idleTimeout)
        return;
    sshServer_g.idleTimeout = seconds;
    for (uint32_t n = SSH_SLOT_FIRST; n < SSH_SESSION_SLOTS; ++n) {
        sshSessionT *session = sshSessionGet(n);
        // A session past EXITSTATUS keeps its close-down.
        if (session == nullptr || session->listener != 0 || session->serverRole == 0 || session->rxEnabled == 0 ||
            session->lastMsgSent == SSH_SMSG_EXITSTATUS)
            continue;
        if (seconds == 0) {
            utlTimerStop(&session->idleTimer);
            continue;
        }
        utlTimerTimeoutSet(&session->idleTimer, seconds);
        utlTimerStart(&session->idleTimer);
    }
}
