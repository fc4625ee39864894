// The terminal side of logging in: failed logins counted per session (per
// peer address for network logins) and the lockout after too many, the
// login-failure trap, the TACACS+ idle and session limits, and the warning
// of one user logged in on two sessions.
#pragma once

#include <cstdint>

// Results given to ttyLoginAttemptRecord.
inline constexpr uint32_t TTY_LOGIN_FAILED = 1;
inline constexpr uint32_t TTY_LOGIN_SUCCEEDED = 2;  // a successful login or a logoff

// TACACS+ timeout actions.
inline constexpr uint32_t TTY_TIMEOUT_DISCONNECT = 0;
inline constexpr uint32_t TTY_TIMEOUT_REDUCE_PRIVILEGE = 1;

// Counts a failed login (result 1) or clears the count (result 2): the
// session's own count, or for a network login its peer address's count
// across connections (userTtyPeerCountedGet). The MANPWDFAIL-th failure
// raises the login-failure trap; the LOGINFAIL-th locks the device (a peer
// counted by address goes on the lockout list), prints the lockout line,
// logs it, counts it and ends the session, and every other session of a
// locked-out address still at the login dialogue ends with the lockout line
// too. Nothing for a TTY without a session. The session may be gone when
// this returns.
void ttyLoginAttemptRecord(uint32_t tty, uint32_t result, const char *name);
// Sends the login-failure trap; nothing when the SNMP agent has no
// variable-binding list to give.
void ttyLoginFailureTrap(const char *name, uint32_t address, uint32_t count);

// The device lockout of a session: whether it is locked out, the end of the
// lockout (flag cleared), and the lockout timer started when not running.
uint32_t ttyLockedOutGet(uint32_t tty);
void ttyLockedOutClear(uint32_t tty);
void ttyLockoutTimerStart(uint32_t tty);
// Starts and stops the session's security-command interval timer.
void ttySecureDelayTimerStart(uint32_t tty);
void ttySecureDelayTimerStop(uint32_t tty);
// The fixed timeouts (100 ms ticks) of the sessions' lockout queue and of
// the security-command queue.
void ttyLockoutQueueTimeoutSet(uint32_t ticks);
void ttySecurityQueueTimeoutSet(uint32_t ticks);

// TACACS+ limits of a session.
void ttyTimeoutActionSet(uint32_t action);
// The action ttyTimeoutActionSet stored (TTY_TIMEOUT_DISCONNECT at start-up).
uint32_t ttyTimeoutActionGet();
void ttySessionTimeoutSet(uint32_t tty, uint32_t seconds);
void ttyIdleLimitSet(uint32_t tty, uint32_t seconds);
void ttySessionLimitsClear(uint32_t tty);
// Input arrived on the session: its idle countdown starts again.
void ttyIdleLimitReload(uint32_t tty);
// Once a second: one second of the limits of every session that has one.
void ttySessionLimitsTick();
void ttySessionLimitTick(uint32_t tty);
// Prints the limits of every session logged in through TACACS+ on `tty`.
void ttySessionTimersShow(uint32_t tty);

// Warns both sessions when `name` is already logged in on another session.
void ttyDuplicateLoginWarn(const char *name, uint32_t tty);
